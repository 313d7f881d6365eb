#!/usr/bin/env bash
# Draws HollixSysLog's bitmaps (run once; the .bmp files are kept in the repository).
set -eu
cd "$(dirname "$0")"
F=DejaVu-Sans
FB=DejaVu-Sans-Bold
out() { local name=$1; shift; convert "$@" -alpha off -type TrueColor "BMP3:$name"; }
face() { local name=$1; shift; convert "$@" -alpha off -colors 256 -type Palette -compress None "BMP3:$name"; }

button() { # file w h label bg fg
  out "$1" -size "$2x$3" "xc:$5" -fill none -stroke '#6a3030' -draw "rectangle 0,0 $(($2-1)),$(($3-1))" \
      -stroke none -fill "$6" -font $FB -pointsize 11 -gravity center -annotate +0+0 "$4"
}
button close_normal.bmp 70 24 Close '#f4dcd8' '#501c1c'
button close_hover.bmp 70 24 Close '#fcf0ee' '#501c1c'
button close_pressed.bmp 70 24 Close '#dca49f' '#ffffff'
button close_disabled.bmp 70 24 Close '#c8c8c8' '#8a8a8a'
button forward_normal.bmp 70 24 Forward '#f4dcd8' '#501c1c'
button forward_hover.bmp 70 24 Forward '#fcf0ee' '#501c1c'
button forward_pressed.bmp 70 24 Forward '#dca49f' '#ffffff'
button forward_disabled.bmp 70 24 Forward '#c8c8c8' '#8a8a8a'

# The detection dialog's face at the size of its dialog: 355 x 240 dialog units of the 9-point
# dialog font make 621 x 420 pixels under the Korean locale (7 x 14 pixels for 4 x 8 units); each
# label sits left of its field, centred on its row. The dialog stretches the face to any other size.
face detect_face.bmp -size 621x420 gradient:'#b04a3a'-'#f6e6e2' -fill '#ffffff' -font $FB -pointsize 15 \
    -gravity northwest -annotate +14+10 'Detect Pattern' \
    -fill '#3a1410' -font $F -pointsize 11 -annotate +18+52 'Device' -annotate +333+52 'Port' \
    -annotate +18+83 'Date' -annotate +333+83 'Pattern'

# Program icon.
convert -size 32x32 'xc:#b04a3a' -fill '#ffffff' -font $FB -pointsize 20 -gravity center -annotate +0+0 'S' \
    \( +clone -resize 16x16 \) HollixSysLog.ico
