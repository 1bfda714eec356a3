# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Helpers for the shell tests. Each test script sources this file.

set -eu

# A function whose variables are its own has its body in parentheses, a
# subshell, since sh has no local; such a function sets nothing for its
# caller.

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# skip REASON: ends the test as skipped, with CTest's status 77 (each test
# that may skip has SKIP_RETURN_CODE 77) and the one line "skipped: REASON".
# Every skip of a test takes this way, and tools/run-tests fails on each one
# that tests/ci/allowed-skips does not name.
skip() {
    echo "skipped: $*"
    exit 77
}

# require_tool COMMAND PACKAGE: skips the test where COMMAND is missing,
# naming the Debian package that has it. PACKAGE is written out, since the
# test dependencies checks it against tools/install-dependencies test.
require_tool() {
    command -v "$1" >/dev/null || skip "no $1 on this machine; install Debian's $2"
}

# have_locale LOCALE: true where the machine has LOCALE; locale -a spells
# UTF-8 as utf8.
have_locale() {
    locale -a | grep -qix "${1%.*}\.utf-\?8"
}

# require_locale LOCALE: skips the test where the machine lacks LOCALE, which
# tools/install-dependencies test makes; fails it where LOCALE, a UTF-8 one,
# was made with another character set, which would test that one instead.
require_locale() {
    have_locale "$1" || skip "no locale $1 on this machine; make it with tools/install-dependencies test"
    charmap=$(LC_ALL=$1 locale charmap 2>/dev/null) || true
    [ "$charmap" = UTF-8 ] ||
        fail "the locale $1 has the character set ${charmap:-none}, not UTF-8; make it again with tools/install-dependencies test"
}

# have_tool COMMAND PACKAGE: true where COMMAND is on this machine; where it
# is not, the test goes on without the part that needs it and ends as
# skipped (finish), naming the Debian package that has it.
have_tool() {
    command -v "$1" >/dev/null && return 0
    left_out "no $1 on this machine; install Debian's $2"
    return 1
}

# left_out REASON: the test goes on without a part, for REASON, and ends as
# skipped (finish).
left_out() {
    parts_left_out="${parts_left_out:+$parts_left_out; }$*"
}

# finish MESSAGE: the test's last line: MESSAGE where every part ran, a skip
# naming what was left out where one was not.
finish() {
    [ -z "${parts_left_out:-}" ] || skip "$parts_left_out; every other check passed"
    echo "$*"
}

# A fresh scratch folder, removed when the script exits.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelpin-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# quoted WORD: WORD as one shell word, for the keys of in_terminal.
quoted() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

# settled_after SCREEN: the tenths of a second that SCREEN must stay as it
# is to have settled: one second, or five where it is blank, as it is while
# a program starts.
settled_after() {
    if [ -n "$(printf '%s' "$1" | tr -d ' \n')" ]; then echo 10; else echo 50; fi
}

# in_terminal QUIT_KEYS COMMAND_LINE: runs COMMAND_LINE, as a user types it,
# through bash in a terminal of 100 columns and 30 lines, in the current
# folder, and prints the screen once it has settled: once it has not changed
# for a second, five where it is blank, or the command has ended.
# Then it sends QUIT_KEYS, tmux send-keys arguments as shell words, such as
# "Escape :qa! Enter" or "Escape ':w saved' Enter", and waits for the
# command to end. The terminal is a tmux server of its own (its own -L
# socket, no configuration), removed whatever happens. The command gets the
# test's environment, but for DISPLAY and WAYLAND_DISPLAY, and TERM=screen.
# Fails where the screen does not settle within 30 s, or the command does
# not end within 20 s of the keys.
in_terminal() (
    socket=$(basename "$(mktemp -u "$scratch/terminal-XXXXXX")")
    # tmux leaves its socket when the server is killed; below $scratch, it
    # goes with the rest.
    export TMUX_TMPDIR="$scratch"
    # The terminal is all that the command has: no display of its own.
    unset TMUX DISPLAY WAYLAND_DISPLAY
    terminal="tmux -L $socket -f /dev/null"
    trap '$terminal kill-server 2>/dev/null || true' EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    # The pane is kept once the command has ended, with no word of tmux's
    # on it, so that its last screen can be read.
    $terminal set-option -g remain-on-exit on \; set-option -g remain-on-exit-format '' \; \
        new-session -d -x 100 -y 30 -c "$PWD" bash -c "$2"
    last='' still=0
    for _ in $(seq 300); do
        sleep 0.1
        screen=$($terminal capture-pane -p)
        if [ "$($terminal display-message -p '#{pane_dead}')" = 1 ]; then
            break
        elif [ "$screen" = "$last" ]; then
            still=$((still + 1))
            [ "$still" -lt "$(settled_after "$screen")" ] || break
        else
            last=$screen still=0
        fi
    done
    [ "$still" -ge "$(settled_after "$screen")" ] || [ "$($terminal display-message -p '#{pane_dead}')" = 1 ] ||
        fail "the terminal never settled, running $2: $screen"
    printf '%s\n' "$screen"
    [ "$($terminal display-message -p '#{pane_dead}')" = 1 ] && return 0
    eval "$terminal send-keys $1"
    for _ in $(seq 200); do
        [ "$($terminal display-message -p '#{pane_dead}')" = 1 ] && return 0
        sleep 0.1
    done
    fail "$2 did not end on $1: $($terminal capture-pane -p)"
)

# linux_tarball_tree BUILD VERSION SOURCE FOLDER: the folder of the Linux
# tarball, laid out as tools/release lays it out, from BUILD's install and
# SOURCE's README.md and LICENSE, below FOLDER; prints its path.
linux_tarball_tree() (
    tree=$4/zelpin-$2-linux-$(uname -m)
    cmake --install "$1" --prefix "$4/install" --strip >/dev/null
    mkdir -p "$tree/share"
    cp "$4/install/bin/zelpin" "$1/tarball/zelpin.1" "$3/README.md" "$3/LICENSE" "$tree/"
    cp -R "$4/install/share/vim" "$4/install/share/nvim" "$4/install/share/emacs" "$tree/share/"
    echo "$tree"
)

# in_mount_namespace ARG...: as root, runs the test again with ARG... in a
# mount namespace of its own, so that what it mounts goes with it, and with
# ZELPIN_MOUNT_NAMESPACE set; elsewhere, and in it, returns. In a chroot,
# whose / is no mount point, the propagation of the namespace's mounts cannot
# be changed as a whole: each mount is then made private on its own
# (private_mount) before the test mounts over it.
in_mount_namespace() {
    [ "$(id -u)" -eq 0 ] && [ -z "${ZELPIN_MOUNT_NAMESPACE:-}" ] || return 0
    for propagation in private unchanged; do
        if unshare --mount --propagation "$propagation" true 2>/dev/null; then
            rm -rf "$scratch"
            ZELPIN_MOUNT_NAMESPACE=$propagation exec unshare --mount --propagation "$propagation" sh "$0" "$@"
        fi
    done
}

# private_mount FOLDER: FOLDER is bound onto itself, and that mount made
# private, so that what is mounted over it is this namespace's alone. Where
# the bind comes out shared, the mount that holds / is shared with the
# machine's, and the bind was seen there too: it is taken away again (which
# the machine sees as well), and the test goes without, $why saying why.
# shellcheck disable=SC2034 # $why is the caller's, which it reads where this fails
private_mount() {
    mount --bind "$1" "$1" 2>"$scratch/mount.log" || {
        why="no bind of $1 onto itself: $(cat "$scratch/mount.log")"
        return 1
    }
    if awk -v folder="$1" '$5 == folder' /proc/self/mountinfo | tail -n 1 | grep -q ' shared:'; then
        umount "$1"
        why="/ is no mount point, and the mount that holds it is shared with the machine's, so no mount here would be this namespace's alone"
        return 1
    fi
    mount --make-rprivate "$1"
}

# expect_files DIR PATH...: the files below DIR are exactly these paths.
expect_files() (
    dir=$1
    shift
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    actual=$(cd "$dir" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
    [ "$actual" = "$expected" ] || fail "files below $dir:
$actual
expected:
$expected"
)

# elf_header PROGRAM: what PROGRAM is for, as readelf tells it: its class,
# byte order and machine, and its floating-point ABI where it names one:
# "ELF32, little endian, ARM, hard-float".
elf_header() {
    header=$(readelf -h "$1") || fail "$1 is no ELF program"
    field() { printf '%s\n' "$header" | sed -n "s/^ *$1: *//p"; }
    float_abi=$(field Flags | grep -o '[a-z]*-float' || true)
    echo "$(field Class), $(field Data | sed 's/.*, //'), $(field Machine)${float_abi:+, $float_abi}"
}

# expect_tag_file COMMAND...: the command, a zelpin, writes a correct tag file.
expect_tag_file() (
    dir="$scratch/tag"
    rm -rf "$dir" && mkdir "$dir"
    (cd "$dir" && "$@" 'MY LETTER.TXT' 42 HERE.TAG) || fail "$* exited with status $?"
    printf 'MY LETTER.TXT 42:\r\n' | cmp - "$dir/HERE.TAG" || fail "$* wrote a wrong tag file"
)

# unpack_zip BUILD NAME [TOP]: CPack makes NAME.zip, $zip, from the build tree
# BUILD, which is unpacked below $scratch/unpacked; $top is then its one
# directory, TOP, or NAME where TOP is not given.
unpack_zip() {
    zip="$scratch/package/$2.zip"
    cpack --config "$1/CPackConfig.cmake" -G ZIP -B "$scratch/package" >/dev/null
    [ -f "$zip" ] || fail "no $zip; cpack made: $(ls "$scratch/package")"
    mkdir "$scratch/unpacked"
    (cd "$scratch/unpacked" && cmake -E tar xf "$zip")
    # shellcheck disable=SC2034 # $top is the caller's
    top="$scratch/unpacked/${3:-$2}"
}

# zip_entries ZIP: the name of each entry of ZIP, a line each, folders with a
# slash at their end.
zip_entries() {
    cmake -E tar tf "$1"
}

# expect_crlf_text FILE: every line of FILE ends in CR LF, the last one too.
expect_crlf_text() (
    lines=$(grep -c '' "$1")
    crlf_lines=$(grep -c "$(printf '\r')\$" "$1" || true)
    [ "$lines" = "$crlf_lines" ] || fail "$1: $crlf_lines of $lines lines end in CR LF"
    [ "$(tail -c 2 "$1" | od -A n -t x1 | tr -d ' ')" = 0d0a ] || fail "$1 does not end in CR LF"
)

# expect_plain_manual FILE: FILE is the manual as plain text, with no
# overstrike backspaces or terminal escapes.
expect_plain_manual() {
    ! grep -q "$(printf '[\b\033]')" "$1" || fail "$1 is not plain text"
    grep -q '^EXIT STATUS' "$1" || fail "$1 does not hold the manual"
}

# expect_shipped_readme README LICENCE: the README that a package ships names
# LICENCE, the licence's file in that package, and says that CONTRIBUTING.md,
# which no package but the source tarball holds, is in the source tarball,
# with no link to it, which would point nowhere in the package.
expect_shipped_readme() {
    tr -d '\r' <"$1" | grep -qF "\`$2\`" || fail "$1 does not name the licence's file $2"
    tr -d '\r' <"$1" | tr -s ' \n' '  ' | grep -qF '`CONTRIBUTING.md`, in the source tarball' ||
        fail "$1 names CONTRIBUTING.md without saying that it is in the source tarball"
    ! tr -d '\r' <"$1" | grep -qF '](CONTRIBUTING.md)' || fail "$1 links CONTRIBUTING.md, which the package does not hold"
}

# run_dosbox DOSBOX ARG...: DOSBox with no display, no sound and a home of the
# test's own, writing its log to $scratch/dosbox.log. It starts in about a
# second; a program that cannot run, such as one built for a later processor
# than DOSBox's, hangs it, and that must fail in seconds, not minutes.
run_dosbox() {
    mkdir -p "$scratch/home"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$scratch/home" timeout 15 "$@" >"$scratch/dosbox.log" 2>&1 ||
        fail "DOSBox exited with status $? (124: it ran past 15 s): $(cat "$scratch/dosbox.log")"
}
