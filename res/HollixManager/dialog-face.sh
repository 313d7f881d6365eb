# Sourced by the bitmap scripts (after F, FB and out are set): dface draws a dialog's face.

# A face drawn at the size its dialog really has on the target system's font: file, font of the
# template (gulim9, arial9, arial10 or system10, measured under the Korean locale), width and
# height in dialog units (rounded to pixels as the system rounds them), title, then label
# triples: left edge and vertical centre in dialog units, and text. The dialog stretches a face that does not fit (another font), so it still covers it.
dface() {
  local file=$1 font=$2 w=$3 h=$4 title=$5; shift 5
  local sx sy
  case $font in
    gulim9|arial9) sx=1750; sy=1750 ;;
    arial10|system10) sx=2000; sy=1875 ;;
    *) echo "dface: unknown font $font" >&2; return 1 ;;
  esac
  local args=()
  while [ $# -ge 3 ]; do
    args+=( -annotate "+$((($1 * sx + 500) / 1000))+$((($2 * sy + 500) / 1000 - 8))" "$3" ); shift 3
  done
  out "$file" -size "$(((w * sx + 500) / 1000))x$(((h * sy + 500) / 1000))" gradient:'#5f7fc0'-'#e8eef8' -fill '#ffffff' \
      -font $FB -pointsize 16 -gravity northwest -annotate +16+12 "$title" -fill '#1c2c50' -font $F \
      -pointsize 12 "${args[@]}"
}
