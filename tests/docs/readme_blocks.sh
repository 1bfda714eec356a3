# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# shellcheck disable=SC2154 # $scratch is lib.sh's and $readme the test's, which source this file
# The code blocks of a Markdown document, for the tests that run them: each
# fenced block, its kind the word of its info string (sh, bat, dos, vim,
# elisp, make, text), cut at its blank lines into chunks, each a command as a
# user types it. The tests source this file after lib.sh.
#
# A test runs each chunk of its kinds: some in a setting of its own, with
# checks of what they must do (run_chunk, chunk PATTERN), and every other one
# as well (run_unclaimed), so that a new command runs with no change to a
# test. A block of no known kind, or an indented one, which names none, fails
# naming its document and line.

# The kinds that some test runs: sh in a Linux shell, bat in Wine's cmd, dos
# in DOSBox, vim as Ex commands, elisp in Emacs, make as a makefile; text is
# output or a file's contents, and runs nowhere.
readme_kinds='sh bat dos vim elisp make text'

# The README's two set-up commands of a checkout, which CI runs (.ci/run) on
# a fresh Debian, and the README's test therefore does not: the test one runs
# every test that CI runs, tools/run-tests, and no quicker part of it.
# shellcheck disable=SC2034 # read by .ci/run and the README's test
setup_build='tools/install-dependencies build && cmake --workflow --preset release && *'
# shellcheck disable=SC2034 # read by .ci/run and the README's test
setup_test='tools/install-dependencies test && tools/run-tests'

# read_blocks DOCUMENT: the chunks of DOCUMENT below $scratch/blocks, one file
# a chunk, numbered in their order, the fence's indent taken off, and
# $scratch/blocks/index, a line per chunk: its number, its document's line,
# its kind and its section, the heading above it (blanks as _).
read_blocks() {
    blocks_dir="$scratch/blocks"
    rm -rf "$blocks_dir" && mkdir -p "$blocks_dir"
    blocks_document=${1##*/}
    : >"$blocks_dir/ran" && : >"$blocks_dir/bound"
    awk -v dir="$blocks_dir" -v kinds=" $readme_kinds " -v name="${1##*/}" '
        function end_chunk() { if (open) { close(file); open = 0 } }
        function wrong(text) { print name ":" NR ": " text > (dir "/wrong") }
        BEGIN { section = "-" }
        fenced && /^ *```[ \t]*$/ && match($0, /^ */) && RLENGTH <= indent { end_chunk(); fenced = 0; blank = 0; next }
        fenced && /^[ \t]*$/ { end_chunk(); next }
        fenced {
            if (!open) {
                count++; open = 1; file = sprintf("%s/%03d", dir, count)
                print sprintf("%03d", count), NR, kind, section > (dir "/index")
            }
            print substr($0, indent + 1) > file; next
        }
        match($0, /^ *```/) {
            indent = RLENGTH - 3; kind = substr($0, RLENGTH + 1); sub(/[ \t].*/, "", kind)
            if (kind == "") wrong("a block that names no kind: name one of" kinds "after its ```")
            else if (index(kinds, " " kind " ") == 0) wrong("a block of the kind " kind ", which no test runs: name one of" kinds)
            fenced = 1; next
        }
        /^#+ / { section = $0; sub(/^#+ /, "", section); gsub(/[ \t]+/, "_", section) }
        /^[ \t]*$/ { blank = 1; next }
        {
            lead = $0; sub(/[^ ].*/, "", lead)
            if (blank && length(lead) >= list_indent + 4) wrong("an indented block, which names no kind: fence it, ```sh and the like")
            if (match($0, /^ *([-*]|[0-9]+\.) /)) list_indent = RLENGTH
            else if (lead == "") list_indent = 0
            blank = 0
        }
    ' "$1"
    [ ! -s "$blocks_dir/wrong" ] || fail "$(cat "$blocks_dir/wrong")"
    [ -s "$blocks_dir/index" ] || fail "$1 shows no code block"
}

# chunk_number PATTERN: the number of the one chunk whose text matches the
# shell pattern PATTERN; fails where none does, or more than one.
chunk_number() (
    found=
    while read -r number _ _ _; do
        # shellcheck disable=SC2254
        case $(cat "$scratch/blocks/$number") in
        $1) found="$found $number" ;;
        esac
    done <"$scratch/blocks/index"
    case $found in
    '') fail "no block shows a command that matches $1 any more: change its check with it" ;;
    ' '*' '*) fail "more than one block matches $1: chunks$found" ;;
    esac
    echo "${found# }"
)

# chunk PATTERN: the text of the one chunk that matches PATTERN.
chunk() (
    number=$(chunk_number "$1") && cat "$scratch/blocks/$number"
)

# where NUMBER: the line of chunk NUMBER, as DOCUMENT:LINE.
where() {
    echo "$blocks_document:$(awk -v number="$1" '$1 == number { print $2 }' "$scratch/blocks/index")"
}

# mark_ran PATTERN [bound]: the chunk that PATTERN matches was run by a check
# of its own, so run_unclaimed leaves it; "bound" where it ran in a setting
# that no other folder has (an install, an uninstall, a checkout's set-up),
# so that run_unclaimed does not run it before the chunks after it either.
mark_ran() (
    number=$(chunk_number "$1")
    echo "$number" >>"$scratch/blocks/ran"
    [ -z "${2:-}" ] || echo "$number" >>"$scratch/blocks/bound"
)

# expect_bytes FILE TEXT: FILE holds exactly TEXT, a printf format.
expect_bytes() {
    [ -f "$1" ] || fail "no $1"
    # shellcheck disable=SC2059 # TEXT is the format, as the function says
    printf -- "$2" | cmp -s - "$1" || fail "$1 holds $(od -A n -c "$1" | tr -s ' '), not $(printf -- "$2" | od -A n -c | tr -s ' ')"
}

# editors_prelude LANDED: the lines that come before a chunk in its shell:
# vim and nvim run in a terminal (in_terminal), and once the screen has
# settled, write down their file and line to LANDED, and quit. Their screen
# goes to LANDED.screen.
editors_prelude() {
    echo ". '$(cd "$(dirname "$readme")/tests/lib" && pwd)/lib.sh'"
    sed "s|LANDED|$1|g" <<'EOF'
set +u
editor_in_terminal() {
    command_line="command $1 -i NONE -n"
    shift
    for word; do command_line="$command_line $(quoted "$word")"; done
    in_terminal "Escape $(quoted ":call writefile([expand('%:p'), line('.')], 'LANDED')") Enter :qa! Enter" \
        "$command_line" >'LANDED.screen'
}
vim() { editor_in_terminal vim "$@"; }
nvim() { editor_in_terminal nvim "$@"; }
EOF
}

# run_unclaimed SETUP: each chunk that no check ran, of a kind that this
# shell runs (sh, elisp, vim, make), runs in a fresh folder that SETUP, a
# function given the folder, fills, after the chunks of its section before
# it that no setting binds, in one shell as a user types them; it must end
# with status 0. Prints the number of chunks run so.
run_unclaimed() (
    count=0
    while read -r number _ kind section; do
        grep -qx "$number" "$scratch/blocks/ran" && continue
        case $kind in sh | elisp | vim | make) ;; *) continue ;; esac
        folder="$scratch/unclaimed/$number"
        rm -rf "$folder" && mkdir -p "$folder" && "$1" "$folder"
        editors_prelude "$scratch/unclaimed/landed" >"$scratch/unclaimed/run.sh"
        awk -v number="$number" -v section="$section" '
            $1 < number && $4 == section && $3 == "sh" { print $1 }' "$scratch/blocks/index" |
            grep -vxF -f "$scratch/blocks/bound" | while read -r before; do
                cat "$scratch/blocks/$before"
            done >>"$scratch/unclaimed/run.sh"
        case $kind in
        sh) cat "$scratch/blocks/$number" >>"$scratch/unclaimed/run.sh" ;;
        elisp) printf 'emacs -Q --batch -L %s -l %s\n' "$ZELPIN_LISP" "$scratch/blocks/$number" >>"$scratch/unclaimed/run.sh" ;;
        vim) printf 'command vim -Nu NONE -i NONE -es --cmd "set rtp^=%s" -S %s -c qa!\n' "$ZELPIN_VIMFILES" \
            "$scratch/blocks/$number" >>"$scratch/unclaimed/run.sh" ;;
        make) cp "$scratch/blocks/$number" "$folder/Makefile" && echo make >>"$scratch/unclaimed/run.sh" ;;
        esac
        (cd "$folder" && sh -e "$scratch/unclaimed/run.sh") </dev/null >"$scratch/unclaimed/out" 2>&1 ||
            fail "$(where "$number"): this $kind block failed with status $?, run in the folder that $1 fills, after its section's earlier ones:
$(cat "$scratch/blocks/$number")
$(cat "$scratch/unclaimed/out")"
        count=$((count + 1))
    done <"$scratch/blocks/index"
    echo "$count"
)

# expect_version_names VERSION DOS_FOLDER: every name in the README that
# holds a version, a download's (zelpin-1.0-win64.zip, zelpin_1.0_amd64.deb),
# the DOS zip's folder (ZELPIN10) and the usage text's (ver.1.0), names the
# build's, so that a release's README names its own files and no other's.
expect_version_names() (
    names=$(grep -oE 'zelpin[-_][0-9][0-9.]*[0-9]|ZELPIN[0-9]+\b|ver\.[0-9][0-9.]*[0-9]' "$readme" | LC_ALL=C sort -u |
        grep -vxF -e "zelpin-$1" -e "zelpin_$1" -e "$2" -e "ver.$1" || true)
    [ -z "$names" ] || fail "the README names $(echo $names), and the build is version $1, its DOS folder $2:" \
        "a release's names in the README are its own"
    grep -qF "zelpin-$1" "$readme" && grep -qF "zelpin_$1" "$readme" && grep -qF "$2" "$readme" ||
        fail "the README names no download of version $1, or not the DOS folder $2"
)
