#!/usr/bin/env bash
# Draws the pictures of the Get Parameters, Get Parameters By Manual and Online Check dialogs (run
# once; the .bmp files are kept in the repository). Faces are drawn at the size of their dialogs.
set -eu
cd "$(dirname "$0")"
F=DejaVu-Sans
FB=DejaVu-Sans-Bold
out() { local name=$1; shift; convert "$@" -alpha off -type TrueColor "BMP3:$name"; }
source ./dialog-face.sh

states=("normal:#d8e2f4:#1c2c50" "hover:#eef3fc:#1c2c50" "pressed:#9fb4dc:#ffffff" "disabled:#c8c8c8:#8a8a8a")
for s in "${states[@]}"; do
  IFS=: read -r state bg fg <<<"$s"
  out "parameters_start_${state}.bmp" -size 52x24 "xc:$bg" -fill none -stroke '#30406a' \
      -draw "rectangle 0,0 51,23" -stroke none -fill "$fg" -font $FB -pointsize 11 -gravity center \
      -annotate +0+0 Start
done

# Dialog faces in pixels: file, width, height, title, then label x y text triples.
face() {
  local file=$1 w=$2 h=$3 title=$4; shift 4
  local args=()
  while [ $# -ge 3 ]; do args+=( -annotate "+$1+$2" "$3" ); shift 3; done
  out "$file" -size "${w}x${h}" gradient:'#5f7fc0'-'#e8eef8' -fill '#ffffff' -font $FB -pointsize 16 \
      -gravity northwest -annotate +16+14 "$title" -fill '#1c2c50' -font $F -pointsize 12 "${args[@]}"
}
dface get_parameters_face.bmp gulim9 300 262 'Get Parameters' 10 145 'Log'
dface get_parameters_manual_face.bmp gulim9 220 158 'Get Parameters By Manual' 20 47 'Device' \
      20 69 'Port count' 20 91 'Start port'
dface online_check_face.bmp gulim9 200 128 'Online Check' 38 47 'Check the devices periodically' \
      20 73 'Period' 98 73 'min' 162 73 'sec'
