#!/usr/bin/env bash
# Each room of the source tree includes only itself and the rooms below it. A room's line lists
# what it may include; an #include of any other room of ours is a fault.
set -u
src=${1:?source folder}
declare -A may=(
  [framework]="framework"
  [manager/common]="framework manager/common"
  [manager/datastore]="framework manager/common manager/datastore"
  [manager/telnet/core]="manager/telnet/core"
  [manager/telnet/net]="manager/telnet/core manager/telnet/net"
  [manager/telnet/settings]="manager/telnet/core manager/telnet/settings"
  [manager/telnet/config]="res manager/telnet/core manager/telnet/settings manager/telnet/config"
  [manager/telnet/session]="res framework manager/common manager/datastore manager/telnet/core manager/telnet/net manager/telnet/settings manager/telnet/config manager/telnet/session"
  [manager/telnet/console]="res framework manager/common manager/datastore manager/telnet/core manager/telnet/net manager/telnet/settings manager/telnet/config manager/telnet/session manager/telnet/console"
  [manager/devices]="res framework manager/common manager/datastore manager/devices"
  [manager/shell]="res framework manager/common manager/datastore manager/devices manager/telnet/core manager/telnet/net manager/telnet/settings manager/telnet/config manager/telnet/session manager/telnet/console manager/shell"
  [syslog]="res framework manager/common manager/datastore syslog"
)
room_of() {
  case "$1" in
    manager/telnet/*) echo "$1" | cut -d/ -f1-3 ;;
    manager/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}
faults=0
for room in "${!may[@]}"; do
  [ -d "$src/$room" ] || { echo "missing room: $room"; faults=$((faults + 1)); continue; }
  while IFS=: read -r file _ line; do
    target=$(echo "$line" | sed -E 's/^#include "([^"]+)".*/\1/')
    [[ "$target" == */* ]] || continue
    to=$(room_of "$target")
    case " ${may[$room]} " in *" $to "*) ;; *)
      echo "${file#$src/}: includes $target ($to is not below $room)"
      faults=$((faults + 1)) ;;
    esac
  done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$src/$room")
done
# The terminal's folder holds its rooms, nothing else of its own.
stray=$(find "$src/manager/telnet" -maxdepth 1 -type f ! -name CMakeLists.txt ! -name README.md)
[ -z "$stray" ] || { echo "files outside the terminal's rooms: $stray"; faults=$((faults + 1)); }
[ $faults -eq 0 ] && echo "every room includes only the rooms below it"
exit $((faults > 0))
