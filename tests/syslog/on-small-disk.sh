#!/usr/bin/env bash
# Runs a test program under Wine with a small disk of its own: a 64 KiB tmpfs mounted in a mount
# namespace of the test (nothing else of the machine sees it), named in HX_SMALL_DISK, which Wine
# reaches through its drive Z:.
#   tests/syslog/on-small-disk.sh test.exe
set -u
if [ -z "${HX_IN_MOUNTNS:-}" ]; then
  # Root makes the namespace directly; anyone else through a user namespace of their own.
  if [ "$(id -u)" = 0 ]; then ns=-m; else ns=-rm; fi
  exec unshare $ns --propagation private env HX_IN_MOUNTNS=1 bash "$0" "$@"
fi
disk=$(mktemp -d "${TMPDIR:-/tmp}/hxdisk.XXXXXX") || exit 1
mount -t tmpfs -o size=64k,mode=0777 hxdisk "$disk" || { rmdir "$disk"; exit 1; }
HX_SMALL_DISK=$disk "$HX_WINE_RUN" "$@"
rc=$?
umount "$disk"
rmdir "$disk"
exit $rc
