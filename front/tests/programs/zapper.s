; Draws a white bar on black, from (96, 96) to (159, 103). From the start of each vertical blank it then reads the
; gun 256 times, 114 cycles apart, and keeps the light bit (0 for light) in battery RAM.

PPU_MASK    = $2001
PPU_STATUS  = $2002
PPU_SCROLL  = $2005
PPU_ADDRESS = $2006
PPU_DATA    = $2007
GUN         = $4017
READINGS    = $6000

.macro fill address, count, value
        lda #>(address)
        sta PPU_ADDRESS
        lda #<(address)
        sta PPU_ADDRESS
        lda #value
        ldx #<count
        jsr store
.endmacro

        jsr vblank
        jsr vblank
        fill $0010, 8, $FF      ; Tile 1 is all colour 1.
        .repeat 4, page
        fill $2000 + 256 * page, 256, 0
        .endrepeat
        fill $2000 + 32 * 12 + 12, 8, 1
        fill $3F00, 1, $0F
        fill $3F01, 1, $20
        fill $0000, 1, 0
        sta PPU_SCROLL
        sta PPU_SCROLL
        lda #$0A
        sta PPU_MASK

frame:  jsr vblank
watch:  lda GUN
        and #$08
        sta READINGS,x
        ldy #19
:       dey
        bne :-
        nop
        inx
        bne watch
        beq frame

vblank: bit PPU_STATUS
        bpl vblank
        rts

store:  sta PPU_DATA
        dex
        bne store
        rts
