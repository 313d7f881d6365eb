#!/usr/bin/env bash
# Records what a real program writes to an xterm of a fixed size, and the screen another terminal
# (tmux) makes of it, as a pair of fixtures for ProgramScreenTest.cpp:
#   NAME.bytes   everything the program wrote, from its start
#   NAME.screen  tmux's screen afterwards, one line a row (capture-pane)
#
#   record.sh NAME COLSxROWS 'KEYS AFTER START' COMMAND...
# e.g. record.sh htop-80x24 80x24 '' htop -d 600
#      record.sh mc-help-80x24 80x24 'F1' mc -u
# Keys are tmux send-keys names, given once the output has settled. Runs in the C locale unless
# LANG is given in the environment of this script as REC_LANG.
set -eu
name=$1 size=$2 keys=$3
shift 3
cols=${size%x*} rows=${size#*x}
here=$(cd "$(dirname "$0")" && pwd)
sock=hxrec$$
work=$(mktemp -d)
mkdir "$work/home"
trap 'tmux -L $sock kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
lang=${REC_LANG:-C}

# The pane waits for a line before it starts the program, so that the pipe sees every byte.
printf '%q ' "$@" > "$work/cmd"
tmux -L "$sock" -f /dev/null new-session -d -x "$cols" -y "$rows" \
    "stty -echo; read go; cd '$work/home'; exec env TERM=xterm LANG=$lang LC_ALL=$lang HOME='$work/home' $(cat "$work/cmd")"
tmux -L "$sock" set-option -g status off
tmux -L "$sock" resize-window -x "$cols" -y "$rows"
tmux -L "$sock" pipe-pane -O "cat > '$work/out'"
tmux -L "$sock" send-keys Enter

settle() {
    local last=-1 now
    for _ in $(seq 1 100); do
        sleep 0.3
        now=$(stat -c %s "$work/out" 2>/dev/null || echo 0)
        if [ "$now" = "$last" ] && [ "$now" != 0 ]; then return 0; fi
        last=$now
    done
    echo "output did not settle" >&2
    return 1
}
settle
for k in $keys; do
    tmux -L "$sock" send-keys "$k"
    settle
done
tmux -L "$sock" capture-pane -p -t 0 > "$here/$name.screen"
tmux -L "$sock" pipe-pane
sleep 0.3
cp "$work/out" "$here/$name.bytes"
echo "$name: $(wc -c < "$here/$name.bytes") bytes"
