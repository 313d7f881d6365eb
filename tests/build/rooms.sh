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
# The room of an included path: the first two folders under manager/telnet, the first two under
# manager, else the first.
room_of() {
  local path=$1 a b c
  IFS=/ read -r a b c _ <<< "$path"
  case "$a/$b" in
    manager/telnet) room="$a/$b/$c" ;;
    manager/*) room="$a/$b" ;;
    *) room="$a" ;;
  esac
}
faults=0
for from in "${!may[@]}"; do
  [ -d "$src/$from" ] || { echo "missing room: $from"; faults=$((faults + 1)); continue; }
  while IFS= read -r hit; do
    file=${hit%%:*}
    target=${hit#*#include \"}
    target=${target%%\"*}
    [[ "$target" == */* ]] || continue
    room_of "$target"
    case " ${may[$from]} " in *" $room "*) ;; *)
      echo "${file#"$src"/}: includes $target ($room is not below $from)"
      faults=$((faults + 1)) ;;
    esac
  done < <(grep -rH --include='*.h' --include='*.cpp' '^#include "' "$src/$from")
done
# The terminal's folder holds its rooms, nothing else of its own.
stray=$(find "$src/manager/telnet" -maxdepth 1 -type f ! -name CMakeLists.txt ! -name README.md)
[ -z "$stray" ] || { echo "files outside the terminal's rooms: $stray"; faults=$((faults + 1)); }
[ $faults -eq 0 ] && echo "every room includes only the rooms below it"
exit $((faults > 0))
