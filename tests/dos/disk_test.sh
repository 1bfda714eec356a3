#!/bin/sh
# SPDX-License-Identifier: MIT
# What reaches a DOS disk under DOSBox, beyond the table's cases:
# - a stream that a program leaves open is written out at its exit
#   (STAYOPEN.COM, stays_open.cpp), as the end of a C program writes it; the
#   DOS layer's exit flush is what does it, and a file left empty fails;
# - DOSBox reports a full disk of the host as success: ZELPIN.COM on a full
#   tmpfs mounted as D: ends with ERRORLEVEL 0 and an empty tag file, as the
#   manual says. DOSBox 0.74 takes the bytes into its own buffer, and its
#   write (40h), commit (68h) and close (3Eh) all clear the carry flag with
#   the full count, so the program cannot see it; the table's cases make DOS
#   report it at INT 21h instead. A DOSBox that reports it fails this test,
#   and the manual's DOS stretch is then to be changed. Mounting the tmpfs
#   needs root, in a mount namespace of the test's own; elsewhere that part
#   is left out, and the test ends as skipped, saying why.
#
#   disk_test.sh ZELPIN STAYOPEN DOSBOX DOSBOX_CONF
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
program=$1
stays_open=$2
dosbox=$3
dosbox_conf=$4

in_mount_namespace "$@"

mkdir "$scratch/c" "$scratch/d"
cp "$program" "$scratch/c/ZELPIN.COM"
cp "$stays_open" "$scratch/c/STAYOPEN.COM"

run_dosbox "$dosbox" -conf "$dosbox_conf" -c "mount c \"$scratch/c\"" -c c: -c 'STAYOPEN.COM' -c exit
printf 'left open\r\n' | cmp - "$scratch/c/LEFT.TXT" ||
    fail "the stream that STAYOPEN.COM left open was not written out at its exit"

if [ -z "${ZELPIN_MOUNT_NAMESPACE:-}" ]; then
    left_out "a full disk needs root to mount a tmpfs in a mount namespace of the test's own"
elif ! private_mount "$scratch/d"; then
    left_out "the full disk's folder cannot be made a mount of the test's own: $why"
elif ! mount -t tmpfs -o size=64k zelpin-full "$scratch/d"; then
    left_out "a tmpfs cannot be mounted here"
else
    dd if=/dev/zero of="$scratch/d/FILL" bs=1k count=128 2>/dev/null || true
    ! printf x 2>/dev/null >"$scratch/d/ONE.TXT" || fail "the tmpfs is not full: a byte reached it"
    rm -f "$scratch/d/ONE.TXT"
    run_dosbox "$dosbox" -conf "$dosbox_conf" -c "mount c \"$scratch/c\"" -c "mount d \"$scratch/d\"" -c d: \
        -c 'C:\ZELPIN.COM LETTER.TXT 5 NEW2.TAG' -c 'IF ERRORLEVEL 1 ECHO 1>C:\STATUS.TXT' \
        -c 'IF NOT ERRORLEVEL 1 ECHO 0>C:\STATUS.TXT' -c exit
    status=$(tr -d '\r\n' <"$scratch/c/STATUS.TXT")
    [ -f "$scratch/d/NEW2.TAG" ] || fail "ZELPIN.COM on a full disk left no NEW2.TAG"
    [ "$status" = 0 ] && [ ! -s "$scratch/d/NEW2.TAG" ] ||
        fail "DOSBox no longer hides a full disk: ERRORLEVEL $status (0 or 1 and more), NEW2.TAG of" \
            "$(wc -c <"$scratch/d/NEW2.TAG") bytes; change the manual's DOS stretch, which says it does"
    # The tmpfs, then the folder's bind onto itself.
    umount "$scratch/d" && umount "$scratch/d"
fi
finish "a stream left open reaches the disk at exit, and DOSBox reports a full disk as success"
