; Adds $35 to cell $42 of the 24C02 on a Bandai board.

LINES   = $800D
INPUT   = $6000                 ; SDA is bit 4.

SCL     = $20
SDA     = $40
RELEASE = $80

CELL    = $42

.macro lines levels
        lda #levels
        sta LINES
.endmacro

.zeropage
byte:   .res 1

.code
        jsr address_cell
        jsr start
        lda #$A1
        jsr send
        ldx #8
:       jsr receive_bit
        rol byte
        dex
        bne :-
        jsr receive_bit         ; No acknowledge: one byte is enough.
        jsr stop

        lda byte
        clc
        adc #$35
        pha
        jsr address_cell
        pla
        jsr send
        jsr stop
halt:   jmp halt

address_cell:
        jsr start
        lda #$A0
        jsr send
        lda #CELL

; Sends A, and goes no further unless the chip acknowledges it.
send:   sta byte
        ldx #8
:       asl byte
        lda #0
        bcc :+
        lda #SDA
:       jsr clock
        dex
        bne :--
        jsr receive_bit
        bcs halt
        rts

; One pulse of SCL with the other lines as in A. The carry is SDA as it was meanwhile.
receive_bit:
        lda #RELEASE
clock:  sta LINES
        ora #SCL
        sta LINES
        tay
        lda INPUT
        and #$10
        cmp #$10
        tya
        eor #SCL
        sta LINES
        rts

start:  lines SDA
        lines SDA | SCL
        lines SCL
        lines 0
        rts

stop:   lines 0
        lines SCL
        lines SDA | SCL
        rts
