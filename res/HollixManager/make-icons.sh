#!/usr/bin/env bash
# Draws the tool bar's command pictures (toolbar.bmp and its greyed toolbar_disabled.bmp, 20 x 20
# each, grey 192,192,192 transparent), the device tree's item pictures (tree.bmp, 16 x 15 each,
# magenta transparent) and the port list's row pictures (ports.bmp, 16 x 16, magenta), one tile a
# picture, left to right in the order of the image indices the code uses, and the session windows'
# icons (run once; the .bmp and .ico files are kept in the repository).
# Drawn pixel by pixel without smoothing: a smoothed edge would mix with the transparent colour and
# leave a halo. No tile may use its strip's transparent colour for anything it means to show.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tile file w h background draw-arguments...
tile() { local file=$1 w=$2 h=$3 bg=$4; shift 4; convert -size "${w}x$h" "xc:$bg" +antialias "$@" "$work/$file"; }
strip() { local out=$1; shift; convert "$@" +append -alpha off -type TrueColor "BMP3:$out"; }

# win x0 y0 x1 y1: adds a small window (outline, title bar, white body) to the drawing in $WIN.
win() {
  WIN+=( -fill '#1e2e58' -draw "rectangle $1,$2 $3,$4"
         -fill '#ffffff' -draw "rectangle $(($1+1)),$(($2+3)) $(($3-1)),$(($4-1))"
         -fill '#3a6ad8' -draw "rectangle $(($1+1)),$(($2+1)) $(($3-1)),$(($2+2))" )
}

# --- Tool bar: log in, probe, get parameters, command sender, cascade, tile horizontally,
# tile vertically, manager log, about.
T=20 TB='#c0c0c0'
# A key: the ring with a hole, the shaft and two bits.
tile t0.png $T $T $TB -fill '#6b4c00' -draw 'circle 6,10 6,4' -fill '#f0c030' -draw 'circle 6,10 6,5' \
    -fill '#6b4c00' -draw 'rectangle 10,8 19,12' -draw 'rectangle 14,12 15,15' -draw 'rectangle 17,12 18,16' \
    -fill '#f0c030' -draw 'rectangle 10,9 18,11' -draw 'rectangle 17,12 17,15' -draw 'rectangle 14,12 14,14' \
    -fill '#fff2b0' -draw 'rectangle 4,7 5,8' -fill "$TB" -draw 'rectangle 5,9 7,11'
# A magnifying glass: finding the devices on the network.
tile t1.png $T $T $TB -fill '#1e2e58' -draw 'circle 8,8 8,1' -fill '#bfe0ff' -draw 'circle 8,8 8,3' \
    -fill '#ffffff' -draw 'rectangle 5,5 6,6' -stroke '#6b3a10' -strokewidth 3 -draw 'line 13,13 17,17' \
    -stroke none -fill '#1e2e58' -draw 'rectangle 12,12 13,13'
# A page of settings with a green arrow down into it: the parameters fetched from the device.
tile t2.png $T $T $TB -fill '#1e2e58' -draw 'rectangle 7,3 18,19' -fill '#ffffff' -draw 'rectangle 8,4 17,18' \
    -fill '#3a6ad8' -draw 'rectangle 10,7 15,7' -draw 'rectangle 10,10 15,10' -draw 'rectangle 10,13 15,13' \
    -draw 'rectangle 10,16 13,16' -fill '#0a6a1a' -draw 'rectangle 1,0 6,7' -draw 'polygon 0,7 7,7 3,12 3,12' \
    -fill '#30c040' -draw 'rectangle 2,1 5,7' -draw 'polygon 1,8 6,8 3,11 3,11'
# A terminal with a prompt, sending to every session (three arrows).
ARROWS=()
for y in 4 9 14; do
  ARROWS+=( -draw "rectangle 13,$y 16,$y" -draw "rectangle 16,$((y-2)) 16,$((y+2))"
            -draw "rectangle 17,$((y-1)) 17,$((y+1))" -draw "point 18,$y" )
done
tile t3.png $T $T $TB -fill '#1e2e58' -draw 'rectangle 0,3 12,16' -fill '#101010' -draw 'rectangle 1,6 11,15' \
    -fill '#3a6ad8' -draw 'rectangle 1,4 11,5' -fill '#40e040' -draw 'point 3,8' -draw 'point 4,9' \
    -draw 'point 5,10' -draw 'point 4,11' -draw 'point 3,12' -draw 'rectangle 7,12 9,12' \
    -fill '#c02020' "${ARROWS[@]}"
# Windows cascaded, tiled one above the other, and tiled side by side.
WIN=(); win 0 0 11 9; win 4 5 15 14; win 8 10 19 19; tile t4.png $T $T $TB "${WIN[@]}"
WIN=(); win 0 1 19 9; win 0 10 19 18; tile t5.png $T $T $TB "${WIN[@]}"
WIN=(); win 0 1 9 18; win 10 1 19 18; tile t6.png $T $T $TB "${WIN[@]}"
# A note book with a spiral binding: the manager's own log.
tile t7.png $T $T $TB -fill '#5a3a10' -draw 'rectangle 3,1 17,19' -fill '#fff8dc' -draw 'rectangle 5,2 16,18' \
    -fill '#808080' -draw 'rectangle 7,5 14,5' -draw 'rectangle 7,8 14,8' -draw 'rectangle 7,11 14,11' \
    -draw 'rectangle 7,14 12,14' -fill '#1e2e58' -draw 'rectangle 2,3 5,4' -draw 'rectangle 2,7 5,8' \
    -draw 'rectangle 2,11 5,12' -draw 'rectangle 2,15 5,16'
# An information sign: about the program.
tile t8.png $T $T $TB -fill '#183c88' -draw 'circle 9,10 9,1' -fill '#3a78e0' -draw 'circle 9,10 9,2' \
    -fill '#ffffff' -draw 'rectangle 8,4 10,6' -draw 'rectangle 7,8 10,9' -draw 'rectangle 8,10 10,15' \
    -draw 'rectangle 7,15 11,16'
strip toolbar.bmp "$work"/t{0..8}.png
# The same pictures greyed for a command that is not available now, in light greys that keep the
# shapes apart; a grey that would fall on the transparent one is moved a step.
convert toolbar.bmp -transparent "$TB" -colorspace Gray +level 42%,92% -colorspace sRGB -fill '#bdbdbd' \
    -opaque "$TB" -background "$TB" -flatten -alpha off -type TrueColor BMP3:toolbar_disabled.bmp

# --- Device tree, by image index: 0 root, 1 "Devices", 2 its group, 3 a device that answers,
# 4 "Groups", 5 its group, 6 a virtual device, 7 "NT Device", 8 its group, 9 an NT device,
# 10 a device that does not answer. Each kind has a colour: real blue, virtual violet, NT teal;
# a branch is a rack, a group a folder in the kind's colour.
W=16 H=15 M='#ff00ff'
# A globe: the whole station.
tile g0.png $W $H $M -fill '#183c78' -draw 'circle 7,7 7,0' -fill '#3a8ae0' -draw 'circle 7,7 7,1' \
    -fill '#40b040' -draw 'polygon 3,3 7,2 8,5 5,7 4,10 2,8' -draw 'polygon 10,8 12,7 12,11 9,12' \
    -fill '#ffffff' -draw 'point 9,3' -draw 'point 10,3'
# rack file dark light: three units in a cabinet, each with a lamp.
rack() {
  tile "$1" $W $H $M -fill "$2" -draw 'rectangle 1,0 14,14' -fill "$3" -draw 'rectangle 2,1 13,4' \
      -draw 'rectangle 2,5 13,8' -draw 'rectangle 2,9 13,12' -fill "$2" -draw 'rectangle 6,2 12,3' \
      -draw 'rectangle 6,6 12,7' -draw 'rectangle 6,10 12,11' -fill '#30e030' -draw 'point 3,2' \
      -draw 'point 3,6' -draw 'point 3,10'
}
# folder file dark light: a folder with its tab.
folder() {
  tile "$1" $W $H $M -fill "$2" -draw 'rectangle 0,2 6,4' -draw 'rectangle 0,4 15,14' -fill "$3" \
      -draw 'rectangle 1,3 5,4' -draw 'rectangle 1,5 14,13' -fill '#ffffff' -draw 'rectangle 1,5 14,5'
}
# device file body lamp: a console server, its lamp and its two rows of ports.
device() {
  tile "$1" $W $H $M -fill '#101828' -draw 'rectangle 0,3 15,12' -fill "$2" -draw 'rectangle 1,4 14,11' \
      -fill '#ffffff' -draw 'rectangle 1,4 14,4' -fill "$3" -draw 'rectangle 2,6 3,7' -fill '#101828' \
      -draw 'rectangle 6,6 7,7' -draw 'rectangle 9,6 10,7' -draw 'rectangle 12,6 13,7' \
      -draw 'rectangle 6,9 7,10' -draw 'rectangle 9,9 10,10' -draw 'rectangle 12,9 13,10'
}
rack g1.png '#143070' '#5a8ae0'
folder g2.png '#8a6410' '#f0c040'
device g3.png '#3a6ad8' '#30f030'
rack g4.png '#4a2080' '#a070e0'
folder g5.png '#4a2080' '#b890f0'
# A virtual device: the device's outline, dashed, over a pale body.
tile g6.png $W $H $M -fill '#ece4ff' -draw 'rectangle 0,3 15,12' -fill '#5a28a0' \
    -draw 'rectangle 0,3 2,3' -draw 'rectangle 5,3 7,3' -draw 'rectangle 10,3 12,3' -draw 'rectangle 15,3 15,3' \
    -draw 'rectangle 0,12 2,12' -draw 'rectangle 5,12 7,12' -draw 'rectangle 10,12 12,12' \
    -draw 'rectangle 15,12 15,12' \
    -draw 'rectangle 0,6 0,8' -draw 'rectangle 15,6 15,8' -draw 'rectangle 0,11 0,11' -draw 'rectangle 15,11 15,11' \
    -draw 'rectangle 2,6 3,7' -draw 'rectangle 6,6 7,7' -draw 'rectangle 9,6 10,7' -draw 'rectangle 12,6 13,7' \
    -draw 'rectangle 6,9 7,10' -draw 'rectangle 9,9 10,10' -draw 'rectangle 12,9 13,10'
rack g7.png '#0a5050' '#40b8b0'
folder g8.png '#0a5050' '#60d0c8'
# An NT device: a computer's screen on its stand.
tile g9.png $W $H $M -fill '#102828' -draw 'rectangle 1,0 14,10' -fill '#40c8c0' -draw 'rectangle 2,1 13,9' \
    -fill '#c8fff8' -draw 'rectangle 3,2 6,3' -fill '#102828' -draw 'rectangle 6,11 9,12' -draw 'rectangle 3,13 12,14'
# A device that does not answer: grey, its lamp off, crossed in red.
tile g10.png $W $H $M -fill '#101828' -draw 'rectangle 0,3 15,12' -fill '#a8a8a8' -draw 'rectangle 1,4 14,11' \
    -fill '#505050' -draw 'rectangle 2,6 3,7' -draw 'rectangle 6,6 7,7' -draw 'rectangle 6,9 7,10' \
    -fill '#e01010' -stroke '#e01010' -strokewidth 2 -draw 'line 9,2 15,9' -draw 'line 15,2 9,9' -stroke none
strip tree.bmp "$work"/g{0..10}.png

# --- Session window icons, by the port a session opens: a console screen with a prompt for telnet
# (port 23), the same screen with a padlock for a secure shell's port (22). 32 x 32 with a 16 x 16
# copy, on a transparent ground.
screen() {
  convert -size 32x32 xc:none +antialias -fill '#1e2e58' -draw 'rectangle 1,3 30,24' \
      -fill '#101010' -draw 'rectangle 3,5 28,22' -fill '#1e2e58' -draw 'rectangle 12,25 19,27' \
      -draw 'rectangle 7,28 24,29' -fill '#40e040' -draw 'rectangle 6,9 7,10' -draw 'rectangle 8,11 9,12' \
      -draw 'rectangle 10,13 11,14' -draw 'rectangle 8,15 9,16' -draw 'rectangle 6,17 7,18' \
      -draw 'rectangle 14,17 20,18' "$@"
}
icon() { local out=$1; shift; screen "$@" "$work/big.png"; convert "$work/big.png" \( -clone 0 -resize 16x16 \) "$out"; }
icon session_telnet.ico
icon session_secure.ico -fill '#6b4c00' -draw 'rectangle 19,13 30,23' -fill '#f0c030' -draw 'rectangle 20,14 29,22' \
    -fill '#6b4c00' -draw 'rectangle 21,7 22,13' -draw 'rectangle 27,7 28,13' -draw 'rectangle 21,6 28,7' \
    -draw 'rectangle 24,16 25,20'

# --- Port list, by the row's enable flags: bit 1 the port is on, bit 2 it has a server address,
# bit 4 a server port; 8 a server of an NT device. A port is a serial connector, blue and lit when
# on, grey and dark when off; the server's address shows as a small screen, its port as a plug.
P=16
port() { # file body lamp address(0/1) serverport(0/1)
  local extra=()
  [ "$4" = 1 ] && extra+=( -fill '#102828' -draw 'rectangle 6,10 10,13' -fill '#40c8c0' -draw 'rectangle 7,11 9,12'
                            -fill '#102828' -draw 'rectangle 7,14 9,14' )
  [ "$5" = 1 ] && extra+=( -fill '#6b3a10' -draw 'rectangle 11,10 14,12' -fill '#f09020' -draw 'rectangle 12,11 13,11'
                            -fill '#6b3a10' -draw 'rectangle 11,13 11,14' -draw 'rectangle 14,13 14,14' )
  tile "$1" $P $P $M -fill '#101828' -draw 'polygon 1,1 14,1 12,8 3,8' -fill "$2" -draw 'polygon 2,2 13,2 11,7 4,7' \
      -fill '#101828' -draw 'point 4,3' -draw 'point 6,3' -draw 'point 8,3' -draw 'point 10,3' -draw 'point 12,3' \
      -draw 'point 5,5' -draw 'point 7,5' -draw 'point 9,5' -draw 'point 11,5' \
      -fill '#101828' -draw 'rectangle 1,10 4,13' -fill "$3" -draw 'rectangle 2,11 3,12' "${extra[@]}"
}
for flags in 0 1 2 3 4 5 6 7; do
  if [ $((flags & 1)) = 1 ]; then body='#3a78e0' lamp='#30f030'; else body='#b0b0b0' lamp='#505050'; fi
  port "p$flags.png" "$body" "$lamp" $(((flags >> 1) & 1)) $(((flags >> 2) & 1))
done
# A server of an NT device: a computer's screen on its stand, as the tree shows the NT device.
tile p8.png $P $P $M -fill '#102828' -draw 'rectangle 1,1 14,11' -fill '#40c8c0' -draw 'rectangle 2,2 13,10' \
    -fill '#c8fff8' -draw 'rectangle 3,3 6,4' -fill '#102828' -draw 'rectangle 6,12 9,13' -draw 'rectangle 3,14 12,15'
strip ports.bmp "$work"/p{0..8}.png
