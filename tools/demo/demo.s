; The demo cartridge: a scrolling landscape, a helix of 64 sprites and a tune on all five channels.
; The direction pad moves the helix, and A hurries the landscape.

.import colours, landscape, start_music, play_music
.importzp BALL

PPU_CTRL    = $2000
PPU_MASK    = $2001
PPU_STATUS  = $2002
OAM_ADDRESS = $2003
PPU_SCROLL  = $2005
PPU_ADDRESS = $2006
PPU_DATA    = $2007
OAM_DMA     = $4014
JOYPAD      = $4016

NMI_ON   = %10000000
SHOW_ALL = %00011110

; In the order in which the pad sends them, the first in bit 0.
BUTTON_A     = $01
BUTTON_UP    = $10
BUTTON_DOWN  = $20
BUTTON_LEFT  = $40
BUTTON_RIGHT = $80

sprites = $0200

; Battery-backed RAM, which is how tests see what the program has seen.
starts  = $6000         ; power-ons and resets, over the life of the battery
frames  = $6001         ; two bytes: frames since the last of them
buttons = $6003

.segment "HEADER"
        .byte "NES", $1A
        .byte 1, 1      ; 16 KiB of PRG, 8 KiB of CHR
        .byte $02, $08  ; mapper 0 with a battery and horizontal mirroring; NES 2.0
        .byte 0, 0, $70 ; 8 KiB of battery-backed RAM

.segment "VECTORS"
        .addr nmi, reset, reset

.zeropage
pointer:  .res 2
scroll:   .res 1
helix_x:  .res 1
helix_y:  .res 1
angle:    .res 1
row:      .res 1
report:   .res 1
prepared: .res 1        ; not 0 while a frame waits for the vertical blank

.code
.proc reset
        sei
        ldx #$FF
        txs
        lda #0
        sta PPU_CTRL
        sta PPU_MASK
        sta frames
        sta frames + 1
        sta scroll
        inc starts
        lda #124
        sta helix_x
        lda #72
        sta helix_y

        ; The picture unit ignores writes until its second vertical blank.
        bit PPU_STATUS
:       bit PPU_STATUS
        bpl :-
:       bit PPU_STATUS
        bpl :-
        jsr draw_scenery
        jsr start_music
        lda #0
        sta prepared
        bit PPU_STATUS
        lda #NMI_ON
        sta PPU_CTRL

frame:  jsr read_pad
        jsr steer
        jsr place_sprites
        jsr play_music
        inc prepared
:       lda prepared
        bne :-
        inc frames
        bne frame
        inc frames + 1
        jmp frame
.endproc

.proc nmi
        pha
        lda #0
        sta prepared
        sta OAM_ADDRESS
        lda #>sprites
        sta OAM_DMA
        lda scroll
        sta PPU_SCROLL
        lda #0
        sta PPU_SCROLL
        lda #SHOW_ALL
        sta PPU_MASK
        pla
        rti
.endproc

.proc draw_scenery
        lda #$3F
        sta PPU_ADDRESS
        ldy #0
        sty PPU_ADDRESS
:       lda colours, y
        sta PPU_DATA
        iny
        cpy #32
        bne :-

        lda #<landscape
        sta pointer
        lda #>landscape
        sta pointer + 1
        lda #$20
        sta PPU_ADDRESS
        ldy #0
        sty PPU_ADDRESS
        ldx #4
:       lda (pointer), y
        sta PPU_DATA
        iny
        bne :-
        inc pointer + 1
        dex
        bne :-
        rts
.endproc

; A sample fetch during a read can drop a bit, so the pad is read until it says the same twice.
.proc read_pad
        lda #1
        sta JOYPAD
        lsr a
        sta JOYPAD
        ldx #8
:       lda JOYPAD
        lsr a
        ror report
        dex
        bne :-
        lda report
        cmp buttons
        sta buttons
        bne read_pad
        rts
.endproc

.macro when button, action
        .local released
        lda buttons
        and #button
        beq released
        action
released:
.endmacro

.proc steer
        inc scroll
        when BUTTON_A, inc scroll
        when BUTTON_UP, dec helix_y
        when BUTTON_DOWN, inc helix_y
        when BUTTON_LEFT, dec helix_x
        when BUTTON_RIGHT, inc helix_x
        rts
.endproc

; Sprites take turns between the two strands, half a turn apart, each two lines below the last.
.proc place_sprites
        lda frames
        asl a
        sta angle
        lda helix_y
        sta row
        ldx #0
next:   lda row
        sta sprites, x
        clc
        adc #2
        sta row
        lda #BALL
        sta sprites + 1, x
        txa
        lsr a
        lsr a
        and #3
        sta sprites + 2, x
        ldy angle
        lda sine, y
        clc
        adc helix_x
        sta sprites + 3, x
        tya
        clc
        adc #128 + 4
        sta angle
        inx
        inx
        inx
        inx
        bne next
        rts
.endproc

.rodata
; One turn in 256 steps, swinging 56 pixels each way, by Bhaskara's approximation.
sine:
.repeat 256, step
        arch .set (step & 127) * (128 - (step & 127))
        .byte <((1 - step / 128 * 2) * 56 * 4 * arch / (5 * 64 * 64 - arch))
.endrepeat
