#!/bin/sh
# SPDX-License-Identifier: MIT
# The release of one commit is the same bytes wherever and however it is made:
# tools/release runs on two clones of the checked-out commit, which it builds
# in folders of different path lengths, under umask 022 and 077, the second
# as user nobody where this test runs as root and nobody may run programs,
# and the two SHA256SUMS must be equal. Where a package differs, the test
# shows where its bytes part. The release is built with --skip-tables: each
# platform's tests run in their own workflows.
. "$(dirname "$0")/lib.sh"
require_tool git git
require_tool fakeroot fakeroot
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)

# nobody needs to reach its clone through the scratch folder.
chmod 755 "$scratch"
short=$scratch/a
long_top=$scratch/a-folder-whose-name-is-far-longer-than-the-first
long=$long_top/zelpin

clone() {
    git clone -q --no-checkout "$repo" "$1"
    git -C "$1" checkout -q --detach "$commit"
}

as_nobody() {
    setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups "$@"
}

# Runs the command as nobody, with the second clone and its builds nobody's.
as_nobody_in_its_clone() {
    chown -R nobody "$long_top"
    as_nobody "$@"
}

# The second release is user nobody's where this test runs as root, unless no
# program runs as nobody here, as where the root folder is root's alone.
second_user=
if [ "$(id -u)" -eq 0 ]; then
    if id nobody >/dev/null 2>&1 && as_nobody true 2>/dev/null; then
        second_user=as_nobody_in_its_clone
    else
        echo "user nobody cannot run programs here; both releases are made as root"
    fi
fi

# release FOLDER [RUNNER]: tools/release in the clone FOLDER, its output in
# FOLDER.log, its builds in FOLDER-tmp.
release() {
    mkdir "$1-tmp"
    TMPDIR=$1-tmp ${2:-} "$1/tools/release" --skip-tables >"$1.log" 2>&1 || fail "tools/release in $1 failed:
$(tail -n 30 "$1.log")"
}

# show_difference FILE OTHER: the first bytes where two packages part.
show_difference() {
    echo "$(basename "$1") differs in $(cmp -l "$1" "$2" 2>/dev/null | wc -l) bytes," \
        "and its sizes are $(stat -c %s "$1") and $(stat -c %s "$2"); the first differences" \
        "(offset from 1, octal bytes):"
    cmp -l "$1" "$2" 2>&1 | head -n 8
    first=$(cmp "$1" "$2" | sed -n 's/.* byte \([0-9]*\),.*/\1/p')
    start=$(((first - 1) / 16 * 16))
    for file in "$1" "$2"; do
        echo "$file, from byte $start:"
        od -A d -t x1z -j "$start" -N 48 "$file"
    done
}

(umask 022 && clone "$short" && release "$short")
(
    umask 077
    mkdir -p "$long_top" && clone "$long"
    release "$long" $second_user
)

if ! cmp -s "$short/dist/SHA256SUMS" "$long/dist/SHA256SUMS"; then
    diff "$short/dist/SHA256SUMS" "$long/dist/SHA256SUMS" || true
    for package in $(cut -c 67- "$short/dist/SHA256SUMS"); do
        cmp -s "$short/dist/$package" "$long/dist/$package" ||
            show_difference "$short/dist/$package" "$long/dist/$package"
    done
    fail "two releases of $commit differ"
fi
echo "two releases of $commit are the same:"
cat "$short/dist/SHA256SUMS"
