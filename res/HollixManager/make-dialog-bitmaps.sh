#!/usr/bin/env bash
# Draws the pictures of HollixManager's menu dialogs (run once; the .bmp files are kept in the
# repository). Labels live in the pictures, as the dialogs' buttons are bitmaps.
set -eu
cd "$(dirname "$0")"
F=DejaVu-Sans
FB=DejaVu-Sans-Bold
out() { local name=$1; shift; convert "$@" -alpha off -type TrueColor "BMP3:$name"; }
source ./dialog-face.sh

# A button in its four states: file prefix, width, height, label.
button4() {
  local p=$1 w=$2 h=$3 label=$4 size=${5:-11}
  local states=("normal:#d8e2f4:#1c2c50" "hover:#eef3fc:#1c2c50" "pressed:#9fb4dc:#ffffff" "disabled:#c8c8c8:#8a8a8a")
  for s in "${states[@]}"; do
    IFS=: read -r state bg fg <<<"$s"
    out "${p}_${state}.bmp" -size "${w}x${h}" "xc:$bg" -fill none -stroke '#30406a' \
        -draw "rectangle 0,0 $((w-1)),$((h-1))" -stroke none -fill "$fg" -font $FB -pointsize "$size" \
        -gravity center -annotate +0+0 "$label"
  done
}
button4 import 52 24 Import
button4 export 52 24 Export
button4 add 52 24 Add
button4 modify 52 24 Modify
button4 default 52 24 Default
button4 highlight 52 24 Highlight 9
button4 view 52 24 View
button4 remove 52 24 Remove 10
button4 delete 52 24 Delete
button4 ip 40 44 '{IP}' 10
button4 port 40 44 '{PORT}' 8
button4 browse 24 26 '...'
button4 browse_save 24 26 '...'
button4 search 24 22 'F'
rm -f browse_pressed.bmp browse_disabled.bmp browse_save_pressed.bmp browse_save_disabled.bmp \
      search_pressed.bmp search_disabled.bmp

dface import_export_face.bmp gulim9 271 249 'Import / Export' 24 63 'Import file' 24 141 'Export file'
dface log_view_face.bmp arial10 271 190 'Hollix Manager Log' 6 30 'Date' 192 30 'Search'
dface tools_face.bmp gulim9 271 278 'Tools Configurations' 24 64 'Xmanager' 24 121 'Remote Access' \
      40 182 'External Terminal' 8 221 'Parameter'
dface terminal_face.bmp gulim9 262 180 'Terminal Configurations' 20 40 'Font' 20 61 'Size' \
      20 84 'Text' 20 106 'Background'
dface syslog_config_face.bmp gulim9 271 255 'Syslog Configurations' 24 63 'Syslog folder' 24 104 'Period' \
      116 104 'days' 24 159 'Pattern'
dface syslog_view_face.bmp gulim9 417 373 'Syslog View' 20 95 'Device' 180 95 'Source' 314 95 'Date' \
      20 121 'Keyword' 300 161 'Search'

# Device discovery and upgrade.
button4 start 52 24 Start
button4 probe 52 24 Probe
dface probe_face.bmp gulim9 300 196 'Probe' 10 29 'Devices that answered'
dface probe_range_face.bmp gulim9 300 216 'Probe by Territory' 10 39 'Start address' 190 39 'Last host'
dface manual_probe_face.bmp gulim9 260 190 'Add device by manual' 10 39 'Target address' \
      10 69 'Found address' 10 87 'Device name' 10 105 'MAC address' 10 123 'Version' 10 141 'Telnet port'
dface upgrade_face.bmp gulim9 300 250 'Upgrade firmware' 10 37 'Server address' 10 55 'Firmware file'
# The list header's tick-all marker: a clear box and a ticked one, on the magenta mask.
out check_header.bmp -size 32x16 xc:'#ff00ff' -fill white -stroke '#30406a' \
    -draw 'rectangle 2,2 13,13' -draw 'rectangle 18,2 29,13' -stroke '#1c2c50' -strokewidth 2 \
    -draw 'line 20,8 23,11' -draw 'line 23,11 27,4'
# The busy picture turns; the idle one stands still.
frames=()
for i in 0 1 2 3 4 5 6 7; do
  convert -size 32x32 xc:'#e8eef8' -fill '#d8e2f4' -draw 'circle 16,16 16,3' -fill '#1c2c50' \
      -draw "translate 16,16 rotate $((i * 45)) circle 0,-10 0,-7" "/tmp/probe_busy_$i.gif"
  frames+=("/tmp/probe_busy_$i.gif")
done
convert -delay 12 -loop 0 "${frames[@]}" probe_busy.gif
convert -size 32x32 xc:'#e8eef8' -fill '#d8e2f4' -draw 'circle 16,16 16,3' probe_idle.gif
rm -f "${frames[@]}"

# The dialogs that edit device records.
dface id_password_face.bmp gulim9 187 100 'Device ID / Password' 30 32 'Login ID' 30 48 'Password' \
      30 64 'Confirm'
dface change_ip_face.bmp gulim9 220 110 'Change IP' 20 36 'Current' 20 58 'New' 176 23 'Port'
dface virtual_ports_face.bmp gulim9 360 189 'Virtual Device - Add Port' 10 26 'Source device' \
      185 26 'Virtual device'
dface nt_servers_face.bmp gulim9 297 168 'NT Device - Add Server' 10 26 'NT device' 190 53 'Title' \
      190 82 'Server IP'
