; Saves the first eight bytes of battery RAM to tape or, if the first is 0, loads them. A bit is a pulse: long for 1,
; short for 0.

PORT    = $4016
MESSAGE = $6000

LOW     = $04                   ; OUT2 keeps the keyboard, and with it the deck, switched on.
HIGH    = $05

.zeropage
bits:   .res 1

.code
        lda #LOW
        sta PORT
        ldx #0
        lda MESSAGE
        beq load

save:   lda MESSAGE,x
        sec                     ; A marker follows the bits out,
        rol a
next:   sta bits
        ldy #20
        jsr wait
        lda #HIGH
        sta PORT
        ldy #20
        bcc :+
        ldy #60
:       jsr wait
        lda #LOW
        sta PORT
        lda bits
        asl a
        bne next
        inx
        cpx #8
        bne save
halt:   jmp halt

load:   lda #1                  ; and leads them in.
        sta MESSAGE,x
        lda #$02
pulse:  ldy #0
:       bit PORT
        beq :-
:       iny
        bit PORT
        bne :-
        cpy #23
        rol MESSAGE,x
        bcc pulse
        inx
        cpx #8
        bne load
        beq halt

wait:   dey
        bne wait
        rts
