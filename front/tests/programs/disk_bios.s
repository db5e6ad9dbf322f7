; Stands in for the Disk System's BIOS and for a game that saves. It adds 1 to each of the three bytes of the first
; file on the side in the drive, waits for the disk to be changed, and does the same to side B.
; A block with a bad CRC stops it for good.

IO_ENABLE  = $4023
WRITE_DATA = $4024
CONTROL    = $4025
STATUS     = $4030
READ_DATA  = $4031
DRIVE      = $4032

STOP       = $26
READ       = $25
WRITE      = $21
CRC        = $10
TRANSFER   = $40

DATA_LENGTH = 4                 ; The block code and three bytes.

.zeropage
wanted: .res 2                  ; The disk identifier that the game is looking for.
block:  .res 56

.code
.org $E000
        lda #1
        sta IO_ENABLE
        lda #<any_side
        ldx #>any_side
        jsr update_file

        lda #1
:       bit DRIVE               ; Until the disk is out,
        beq :-
:       bit DRIVE               ; and until one is in.
        bne :-
        lda #<side_b
        ldx #>side_b
        jsr update_file
halt:   jmp halt

any_side: .res 10, $FF
side_b:   .byte $FF, $FF, $FF, $FF, $FF, $FF, 1, $FF, $FF, $FF

; One pass over the disk reads the file, and a second one writes it.
update_file:
        sta wanted
        stx wanted + 1
        jsr find_file
        ldy #DATA_LENGTH
        jsr read_block
        ldx #DATA_LENGTH - 1
:       lda block,x
        clc
        adc #1
        pha
        dex
        bne :-

        jsr find_file
        lda #WRITE
        sta CONTROL
        ldy #15                 ; A gap a little longer than an image's.
:       dex
        bne :-
        dey
        bne :-
        lda #WRITE | TRANSFER
        sta CONTROL
        lda #$80
        jsr send
        lda #4
        jsr send
        ldx #DATA_LENGTH - 1
:       pla
        jsr send
        dex
        bne :-
        lda #WRITE | TRANSFER | CRC
        sta CONTROL
        jsr send
        jsr send
        lda #STOP
        sta CONTROL
        rts

; From the start of the track to the end of the first file's header.
find_file:
        lda #STOP
        sta CONTROL
        lda #READ
        sta CONTROL
        jsr check_header
        ldy #2
        jsr read_block
        ldy #16

; Reads Y bytes into `block`, and leaves X at 0.
read_block:
        lda #READ | TRANSFER
        sta CONTROL
        ldx #0
:       jsr receive
        sta block,x
        inx
        dey
        bne :-
        jsr receive
        lda #READ | TRANSFER | CRC
        sta CONTROL
        jsr receive
        lda STATUS
        and #$10
:       bne :-
        tax
        lda #READ
        sta CONTROL
        rts

receive:
        bit STATUS
        bpl receive
        lda READ_DATA
        rts

send:   sta WRITE_DATA
:       bit STATUS
        bpl :-
        rts

; The side switcher knows this routine by its address.
        .res $E445 - *
check_header:
        ldy #56
        jmp read_block
