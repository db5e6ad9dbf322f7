; Flashes the screen once through with R.O.B.'s command 0110.

PPU_STATUS  = $2002
PPU_ADDRESS = $2006
PPU_DATA    = $2007

O = $0F
I = $20

        ldx #0
frame:  bit PPU_STATUS
        bpl frame
        ldy #0
        lda #$3F
        sta PPU_ADDRESS
        sty PPU_ADDRESS
        lda flashes,x
halt:   beq halt
        sta PPU_DATA
        sty PPU_ADDRESS
        sty PPU_ADDRESS
        inx
        bne frame

flashes:
        .byte O, O                      ; While the picture unit warms up.
        .byte O, O, O, I, O, I
        .byte O, I, I, I, I, I, O       ; A flash stands between each two bits of the code.
        .byte 0
