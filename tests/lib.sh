# SPDX-License-Identifier: MIT
# Helpers for the shell tests. Each test script sources this file.

set -eu

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# require_tool COMMAND PACKAGE: skips the test, with CTest's status 77, where
# COMMAND is missing, naming the Debian package that has it.
require_tool() {
    command -v "$1" >/dev/null || {
        echo "skipped: no $1 on this machine; install Debian's $2"
        exit 77
    }
}

# A fresh scratch folder, removed when the script exits.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelpin-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# expect_files DIR PATH...: the files below DIR are exactly these paths.
expect_files() {
    local dir=$1
    shift
    local expected actual
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    actual=$(cd "$dir" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
    [ "$actual" = "$expected" ] || fail "files below $dir:
$actual
expected:
$expected"
}

# expect_tag_file COMMAND...: the command, a zelpin, writes a correct tag file.
expect_tag_file() {
    local dir="$scratch/tag"
    rm -rf "$dir" && mkdir "$dir"
    (cd "$dir" && "$@" 'MY LETTER.TXT' 42 HERE.TAG) || fail "$* exited with status $?"
    printf 'MY LETTER.TXT 42:\r\n' | cmp - "$dir/HERE.TAG" || fail "$* wrote a wrong tag file"
}

# unpack_zip BUILD NAME [TOP]: CPack makes NAME.zip, $zip, from the build tree
# BUILD, which is unpacked below $scratch/unpacked; $top is then its one
# directory, TOP, or NAME where TOP is not given.
unpack_zip() {
    zip="$scratch/package/$2.zip"
    cpack --config "$1/CPackConfig.cmake" -G ZIP -B "$scratch/package" >/dev/null
    [ -f "$zip" ] || fail "no $zip; cpack made: $(ls "$scratch/package")"
    mkdir "$scratch/unpacked"
    (cd "$scratch/unpacked" && cmake -E tar xf "$zip")
    top="$scratch/unpacked/${3:-$2}"
}

# zip_entries ZIP: the name of each entry of ZIP, a line each, folders with a
# slash at their end.
zip_entries() {
    cmake -E tar tf "$1"
}

# expect_crlf_text FILE: every line of FILE ends in CR LF, the last one too.
expect_crlf_text() {
    local lines crlf_lines
    lines=$(grep -c '' "$1")
    crlf_lines=$(grep -c "$(printf '\r')\$" "$1" || true)
    [ "$lines" = "$crlf_lines" ] || fail "$1: $crlf_lines of $lines lines end in CR LF"
    [ "$(tail -c 2 "$1" | od -A n -t x1 | tr -d ' ')" = 0d0a ] || fail "$1 does not end in CR LF"
}

# expect_plain_manual FILE: FILE is the manual as plain text, with no
# overstrike backspaces or terminal escapes.
expect_plain_manual() {
    ! grep -q "$(printf '[\b\033]')" "$1" || fail "$1 is not plain text"
    grep -q '^EXIT STATUS' "$1" || fail "$1 does not hold the manual"
}

# expect_shipped_readme README LICENCE: the README that a package ships names
# LICENCE, the licence's file in that package, and says that CONTRIBUTING.md,
# which no package but the source tarball holds, is in the source tarball.
expect_shipped_readme() {
    tr -d '\r' <"$1" | grep -qF "\`$2\`" || fail "$1 does not name the licence's file $2"
    tr -d '\r' <"$1" | tr -s ' \n' '  ' | grep -qF '[CONTRIBUTING.md](CONTRIBUTING.md), in the source tarball' ||
        fail "$1 links CONTRIBUTING.md without saying that it is in the source tarball"
}

# install_tree BUILD [OPTION...]: cmake --install lays out BUILD below
# $prefix, a scratch directory, as it would below /usr.
install_tree() {
    local build=$1
    shift
    prefix="$scratch/prefix"
    cmake --install "$build" --prefix "$prefix" "$@" >/dev/null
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
