#!/usr/bin/env bash
# Draws HollixManager's bitmaps (run once; the .bmp files are kept in the repository).
set -eu
cd "$(dirname "$0")"
F=DejaVu-Sans
FB=DejaVu-Sans-Bold
out() { local name=$1; shift; convert "$@" -alpha off -type TrueColor "BMP3:$name"; }
source ./dialog-face.sh

# Buttons: normal, hover, pressed, disabled faces with a label.
button() { # file w h label bg fg
  out "$1" -size "$2x$3" "xc:$5" -fill none -stroke '#30406a' -draw "rectangle 0,0 $(($2-1)),$(($3-1))" \
      -stroke none -fill "$6" -font $FB -pointsize 11 -gravity center -annotate +0+0 "$4"
}
button ok_normal.bmp 52 24 OK '#d8e2f4' '#1c2c50'
button ok_hover.bmp 52 24 OK '#eef3fc' '#1c2c50'
button ok_pressed.bmp 52 24 OK '#9fb4dc' '#ffffff'
button cancel_normal.bmp 52 24 Cancel '#d8e2f4' '#1c2c50'
button cancel_hover.bmp 52 24 Cancel '#eef3fc' '#1c2c50'
button cancel_pressed.bmp 52 24 Cancel '#9fb4dc' '#ffffff'
button change_normal.bmp 52 24 Change '#d8e2f4' '#1c2c50'
button change_hover.bmp 52 24 Change '#eef3fc' '#1c2c50'
button change_pressed.bmp 52 24 Change '#9fb4dc' '#ffffff'
button save_normal.bmp 52 24 Save '#d8e2f4' '#1c2c50'
button save_hover.bmp 52 24 Save '#eef3fc' '#1c2c50'
button save_pressed.bmp 52 24 Save '#9fb4dc' '#ffffff'
button save_disabled.bmp 52 24 Save '#c8c8c8' '#8a8a8a'
button close_normal.bmp 52 24 Close '#d8e2f4' '#1c2c50'
button close_hover.bmp 52 24 Close '#eef3fc' '#1c2c50'
button close_pressed.bmp 52 24 Close '#9fb4dc' '#ffffff'
button close_disabled.bmp 52 24 Close '#c8c8c8' '#8a8a8a'

# Dialog faces.
dface login_face.bmp arial9 214 100 'Hollix Manager Log-in' 100 56 'Password'
dface password_face.bmp system10 187 94 'Change password' 45 33 'Current' 45 45 'New' 45 57 'Confirm'
dface memo_face.bmp arial9 260 200 'Memo'
dface sender_face.bmp arial9 187 94 'Command Sender'

# Splash, basic-view picture and memo-pane decorations.
out splash.bmp -size 420x240 gradient:'#203870'-'#6488ce' -fill '#ffffff' -font $FB -pointsize 32 \
    -gravity center -annotate +0-20 'Hollix Manager' -font $F -pointsize 14 -annotate +0+25 'Parvane'
out picture.bmp -size 160x60 "xc:rgb(100,136,206)" -fill '#dfe8f8' -font $FB -pointsize 20 \
    -gravity center -annotate +0+0 'HOLLIX'
out memo_left.bmp -size 120x20 'xc:#f5e4da' -fill '#184a9a' -font $FB -pointsize 12 -gravity west -annotate +4+0 'Memo'
out memo_right.bmp -size 20x20 'xc:#f5e4da' -fill '#184a9a' -draw 'circle 10,10 10,4'

# The port list's, the tool bar's and the device tree's pictures are drawn by make-icons.sh. The
# tool bar resource's own strip stays blank: the bar shows the image list the frame gives it.
out toolbar16.bmp -size 144x15 'xc:#c0c0c0'

# Program icon (also the command sender's).
convert -size 32x32 'xc:#203870' -fill '#ffffff' -font $FB -pointsize 22 -gravity center -annotate +0+0 'H' \
    \( -clone 0 -resize 16x16 \) HollixManager.ico
