; Stands in for the Disk System's BIOS, and for a game that waits for the other side of its disk: it stops the
; motor and then watches the drive for good.

IO_ENABLE = $4023
CONTROL   = $4025
DRIVE     = $4032

STOP      = $26

.code
        lda #1
        sta IO_ENABLE
        lda #STOP
        sta CONTROL
:       lda DRIVE
        jmp :-
