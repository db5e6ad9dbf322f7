; A tune of 32 steps: melody and arpeggio on the pulses, bass on the triangle, noise for a hi-hat and a sampled drum.

.export start_music, play_music

PULSE_1       = $4000
PULSE_2       = $4004
TRIANGLE      = $4008
NOISE         = $400C
DMC           = $4010
APU_STATUS    = $4015
FRAME_COUNTER = $4017

TONES_ON = %01111
ALL_ON   = %11111

FRAMES_PER_STEP = 10
STEPS           = 32

.zeropage
step:  .res 1
delay: .res 1

.code
.proc start_music
        lda #TONES_ON
        sta APU_STATUS
        ldx #0
:       lda voices, x
        sta PULSE_1, x
        inx
        cpx #voices_end - voices
        bne :-
        lda #$40                ; no frame interrupt
        sta FRAME_COUNTER
        lda #STEPS - 1
        sta step
        lda #1
        sta delay
        rts
.endproc

; Starts the note whose number is in Y.
.macro strike channel
        lda period_low, y
        sta channel + 2
        lda period_high, y
        sta channel + 3
.endmacro

.proc play_music
        dec delay
        bne done
        lda #FRAMES_PER_STEP
        sta delay
        inc step
        lda step
        and #STEPS - 1
        tax

        ldy melody, x
        bmi :+
        strike PULSE_1
:       ldy arpeggio, x
        strike PULSE_2
        txa
        and #%11000             ; the arpeggio's first note in this bar, which the triangle plays an octave down
        tax
        ldy arpeggio, x
        strike TRIANGLE
        lda #$08
        sta NOISE + 3

        lda step
        and #3
        bne done
        lda #TONES_ON
        sta APU_STATUS
        lda #ALL_ON
        sta APU_STATUS
done:   rts
.endproc

.rodata
voices: .byte %10000111, $08, 0, 0      ; square wave, slow decay, no sweep
        .byte %01000001, $08, 0, 0      ; narrower wave, quick decay
        .byte $FF, 0, 0, 0              ; held
        .byte %00000000, 0, $03, 0      ; quickest decay, bright
        .byte $0C, $40, <((drum - $C000) / 64), (drum_end - drum) / 16
voices_end:

.enum
        F3
        G3
        A3
        B3
        C4
        D4
        E4
        G4
        A4
        B4
        C5
        D5
        E5
.endenum
HOLD = $80

; The timer periods of those notes, from their pitches in tenths of a hertz.
.macro periods part
        .repeat 13, note
                tenths .set .mid(2 * note, 1, {1746,1960,2200,2469,2616,2937,3296,3920,4400,4939,5233,5873,6593})
                .byte part((17897727 / 8 / tenths + 1) / 2 - 1)
        .endrepeat
.endmacro
period_low:  periods .lobyte
period_high: periods .hibyte

melody:   .byte E5, HOLD, D5, C5, G4, HOLD, C5, D5
          .byte E5, HOLD, C5, HOLD, A4, HOLD, HOLD, B4
          .byte C5, HOLD, A4, C5, D5, HOLD, C5, A4
          .byte B4, HOLD, G4, B4, D5, HOLD, HOLD, HOLD
arpeggio: .byte C4, E4, G4, E4, C4, E4, G4, E4
          .byte A3, C4, E4, C4, A3, C4, E4, C4
          .byte F3, A3, C4, A3, F3, A3, C4, A3
          .byte G3, B3, D4, B3, G3, B3, D4, B3

; A thump that falls in pitch: each swing of the level is held a little longer than the one before.
.segment "SAMPLES"
drum:
.repeat 16, swing
        .byte $FF
        .res swing / 2 + 3, $55
        .byte $00, $00
        .res swing / 2 + 3, $55
        .byte $FF
.endrepeat
        .byte $55
drum_end:
