; Tiles, colours and the one screen of landscape.

.export colours, landscape
.exportzp BALL

.linecont +

; One row of one bit plane of a tile. A pixel is a dot for the backdrop, or its colour's digit.
.macro tile_row pixels, tile, plane
        bits .set 0
        .repeat 8, column
                pixel .set .strat(pixels, 9 * tile + column)
                bits .set bits << 1 | (pixel <> '.') & (pixel >> plane)
        .endrepeat
        .byte bits
.endmacro

; Tiles drawn side by side, with a space between each two.
.macro tiles row0, row1, row2, row3, row4, row5, row6, row7
        .repeat (.strlen(row0) + 1) / 9, tile
                .repeat 2, plane
                        tile_row row0, tile, plane
                        tile_row row1, tile, plane
                        tile_row row2, tile, plane
                        tile_row row3, tile, plane
                        tile_row row4, tile, plane
                        tile_row row5, tile, plane
                        tile_row row6, tile, plane
                        tile_row row7, tile, plane
                .endrepeat
        .endrepeat
.endmacro

.segment "TILES"
tiles   "........ 33333332 ........ ..3333.. ........ .......1 1....... 22222222 22222222 33333331 ..1111..", \
        "........ 32222221 ........ .333333. ........ ......12 21...... 22222222 22222222 22222221 .133221.", \
        "........ 32222221 .....333 33333333 33...... .....122 221..... 22222222 22322322 22222221 13322221", \
        "........ 32222221 ...33333 33333333 3333.... ....1222 2221.... 22222222 22233222 11111111 13222221", \
        "........ 32222221 ..333333 33333333 333333.. ...12222 22221... 22222222 22222222 33313333 12222221", \
        "........ 32222221 .3333333 33333333 3333333. ..122222 222221.. 22222222 22222222 22212222 12222221", \
        "........ 32222221 .2333323 33233332 3333232. .1222222 2222221. 22222222 22222222 22212222 .122221.", \
        "........ 21111111 ..2222.2 22.2222. 2222.2.. 12222222 22222221 22222222 22222222 11111111 ..1111.."

BALL = 10

.rodata
SKY = $21
colours:
        .byte SKY, $07, $27, $38        ; letters
        .byte SKY, $11, $31, $30        ; clouds
        .byte SKY, $0A, $1A, $29        ; hills
        .byte SKY, $0F, $17, $27        ; bricks
        .byte SKY, $06, $16, $30        ; the four colours of ball
        .byte SKY, $02, $12, $30
        .byte SKY, $08, $28, $30
        .byte SKY, $04, $24, $30

; The landscape's characters, in the order of their tiles.
.repeat 10, tile
        .charmap .strat(" #(~)<>:v=", tile), tile
.endrepeat

landscape:
        .byte "                                "
        .byte "                                "
        .byte "                                "
        .byte "  ### ##  ### # #  #  #  # ###  "
        .byte "   #  # # #   # # # # ## # #    "
        .byte "   #  ##  ##  # # ### # ## ##   "
        .byte "   #  # # #   # # # # #  # #    "
        .byte "   #  # # ###  #  # # #  # ###  "
        .byte "                                "
        .byte "                                "
        .byte "                       (~~)     "
        .byte "    (~)                         "
        .byte "                                "
        .byte "              (~~~)             "
        .byte "                            (~) "
        .byte "                                "
        .byte "                                "
        .byte "       <>                       "
        .byte "      <::>                      "
        .byte "     <:v::>              <>     "
        .byte "    <::::::>            <::>    "
        .byte "   <::::v:::>    <>    <v:::>   "
        .byte "  <:v::::::::>  <::>  <::::::>  "
        .byte " <::::::::v:::><:v::><::::v:::> "
        .byte "================================"
        .byte "================================"
        .byte "================================"
        .byte "================================"
        .byte "================================"
        .byte "================================"

        ; The attributes: one palette for each band of four rows.
        .res 2 * 8, $00
        .res 2 * 8, $55
        .res 2 * 8, $AA
        .res 2 * 8, $FF
