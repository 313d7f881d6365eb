#!/usr/bin/env bash
# Draws the pictures of the Get Parameters, Get Parameters By Manual and Online Check dialogs (run
# once; the .bmp files are kept in the repository). Faces are drawn at the size of their dialogs.
set -eu
cd "$(dirname "$0")"
F=DejaVu-Sans
FB=DejaVu-Sans-Bold
out() { local name=$1; shift; convert "$@" -alpha off -type TrueColor "BMP3:$name"; }

states=("normal:#d8e2f4:#1c2c50" "hover:#eef3fc:#1c2c50" "pressed:#9fb4dc:#ffffff" "disabled:#c8c8c8:#8a8a8a")
for s in "${states[@]}"; do
  IFS=: read -r state bg fg <<<"$s"
  out "parameters_start_${state}.bmp" -size 52x24 "xc:$bg" -fill none -stroke '#30406a' \
      -draw "rectangle 0,0 51,23" -stroke none -fill "$fg" -font $FB -pointsize 11 -gravity center \
      -annotate +0+0 Start
done

# Dialog faces: file, width, height, title, then label x y text triples.
face() {
  local file=$1 w=$2 h=$3 title=$4; shift 4
  local args=()
  while [ $# -ge 3 ]; do args+=( -annotate "+$1+$2" "$3" ); shift 3; done
  out "$file" -size "${w}x${h}" gradient:'#5f7fc0'-'#e8eef8' -fill '#ffffff' -font $FB -pointsize 16 \
      -gravity northwest -annotate +16+14 "$title" -fill '#1c2c50' -font $F -pointsize 12 "${args[@]}"
}
face get_parameters_face.bmp 543 475 'Get Parameters' 18 252 'Log'
face get_parameters_manual_face.bmp 398 286 'Get Parameters By Manual' 36 74 'Device' 36 114 'Port count' \
     36 154 'Start port'
face online_check_face.bmp 362 232 'Online Check' 68 76 'Check the devices periodically' \
     36 122 'Period' 176 122 'min' 290 122 'sec'
