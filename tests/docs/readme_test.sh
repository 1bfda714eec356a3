#!/bin/sh
# SPDX-License-Identifier: MIT
# Every Linux command that README.md shows runs as it is written there,
# against this build, in a scratch home and folder: each install and its
# uninstall, which must leave the program, its manual and the editors' files
# where the README says and then take every one away; the editors' settings
# for each install, in their order, after which Vim and Neovim, in a
# terminal, and Emacs jump to the tag's file and line; the usage's examples,
# with the bytes they write; and the recipes, on real files, a broken C++ one
# for g++ among them. Every other command of the kinds that run here (sh,
# elisp, vim, make) runs after its section's earlier ones (run_unclaimed).
# The Windows and DOS commands run in tests/windows/ and tests/dos/. A
# command that fails, a block of no known kind, or a README of over 200 lines
# fails the test; so does a name in the README that holds another version
# than the build's (expect_version_names).
#
# The installs that change the system (the .deb through apt-get, the tarball
# and the source to /usr/local) run as root in a mount namespace of their own,
# with an overlay over /usr, /var and /etc, so that the machine is left as it
# was, and a copy of dpkg's state over /var/lib/dpkg, taken under dpkg's own
# locks, so that an apt or dpkg that runs on the machine meanwhile neither
# hands the test a half-written state nor sees the test's installs. Each
# folder is bound onto itself and made private before the overlay goes over
# it, on every machine: in a chroot, whose / is no mount point, the
# propagation of the namespace's mounts cannot be changed as a whole. The
# test checks that the machine's mount table holds none of its mounts, that
# apt's own records went to the overlay over /var, and, for the .deb, that
# the paths of the package (dpkg-deb's list) are as they were before, so
# that another apt run meanwhile changes nothing that the test compares.
# Where the mounts cannot be made, the rest still runs, and the test then
# exits 77, a skip, saying why.
#
# The README's table of exit statuses is the case table's: each status and
# its message that a row gives, some case ends with; each status that a case
# ends with, a row gives (zelpin_test --outcomes). Its table of downloads is
# the release's: each file of a row, one for each name of its <placeholder>
# that the row gives in backticks, is one that tools/release --list names,
# and each of those the README names.
#
#   readme_test.sh BUILD VERSION DOS_FOLDER ZELPIN_TEST ARG...
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
in_mount_namespace "$@"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
# shellcheck source=readme_blocks.sh
. "$(dirname "$0")/readme_blocks.sh"
build=$(cd "$1" && pwd)
version=$2
require_tool vim vim
require_tool vim.tiny vim-tiny
require_tool nvim neovim
require_tool emacs emacs-nox
require_tool g++ g++
require_tool make make
require_tool man man-db
require_tool sudo sudo

read_blocks "$readme"
# The README's commands that the checks below run, each known by its text.
example='zelpin LETTER.TXT 42 HERE.TAG*cat HERE.TAG*vim *'
checksums='sha256sum -c *'
deb_install='*apt-get install ./zelpin_*.deb'
deb_remove='*apt-get remove zelpin'
tarball_install_usr_local='tar -xzf * /usr/local/*'
tarball_install_home='tar -xzf * ~/.local/*'
tarball_remove_usr_local='sudo rm /usr/local/bin/zelpin *'
tarball_remove_home='rm ~/.local/bin/zelpin *'
path_home='export PATH="$HOME/.local/bin:$PATH"'
vim_remove='rm ~/.vim/compiler/zelpin.vim && *'
source_install_usr_local='*cmake --install build/release --prefix /usr/local*'
source_install_home='*cmake --install build/release --prefix ~/.local*'
source_remove_usr_local='sudo xargs rm -f < build/release/install_manifest.txt*'
source_remove_home='xargs rm -f < build/release/install_manifest.txt*'
usage_examples="zelpin 'MY LETTER.TXT' 42 HERE.TAG*"
usage_text='ZELPIN ver.*'
vim_jump="vim --cmd 'compiler! zelpin' -q HERE.TAG"
nvim_jump="nvim --cmd 'compiler! zelpin' -q HERE.TAG"
vim_usr_local='mkdir -p ~/.vim/* /usr/local/*'
vim_home='mkdir -p ~/.vim/* ~/.local/*'
emacs_deb="(require 'zelpin)"
emacs_prefix="(add-to-list 'load-path*"
recipe_grep='rm -f HERE.TAG; LC_ALL=C grep -Hn *'
recipe_compiler='rm -f HERE.TAG; *g++ -c *'
recipe_make='todo: *'
# The set-up of a checkout, which CI runs as .ci/run: no test here runs it.
mark_ran "$setup_build" bound
mark_ran "$setup_test" bound
expect_version_names "$version" "$3"
shift 3

# expect_status_table ZELPIN_TEST ARG...: the README's exit statuses, a row
# each: its status, what standard error shows (a message in backticks, the
# usage text, or nothing), and what happened, are those of the case table.
expect_status_table() {
    "$@" --outcomes >"$scratch/outcomes" || fail "$* --outcomes failed"
    usage=$(chunk "ZELPIN ver.*" | head -n 1)
    sed -n 's/^| \([0-9][0-9]*\) | \([^|]*[^ ]\) | .*/\1 \2/p' "$readme" >"$scratch/rows"
    [ -s "$scratch/rows" ] || fail "the README shows no table of exit statuses"
    while read -r status shown; do
        case $shown in
        nothing) message= ;;
        'the usage text') message=$usage ;;
        '`'*'`') message=${shown#\`} message=${message%\`} ;;
        *) fail "the README's status $status shows $shown on standard error: a message in backticks, the usage text or nothing" ;;
        esac
        grep -qxF -- "$status $message" "$scratch/outcomes" ||
            fail "the README's status $status with $shown on standard error is no case's: the cases end with$(sort -u "$scratch/outcomes" | sed 's/^/ | /')"
    done <"$scratch/rows"
    for status in $(cut -d ' ' -f 1 "$scratch/outcomes" | sort -un); do
        grep -q "^$status " "$scratch/rows" || fail "cases end with status $status, and the README's table of exit statuses has no row for it"
    done
}
expect_status_table "$@"

# expect_download_table: the README's table of downloads names the files
# that a release makes, and no other.
expect_download_table() {
    "$(dirname "$readme")/tools/release" --list >"$scratch/released" || fail "tools/release --list failed"
    awk '/^## / { install = ($0 == "## Install") } install' "$readme" |
        sed -n 's/^| `\([^`]*\)` | \(.*\) |$/\1|\2/p' | while IFS='|' read -r file words; do
        case $file in
        *'<'*'>'*)
            # The names of the row in backticks, outside parentheses; a
            # command in backticks, which has a blank, is none.
            printf '%s\n' "$words" | sed 's/([^)]*)//g' | grep -o '`[^` ]*`' | tr -d '`' | while read -r word; do
                echo "$file" | sed "s/<[^>]*>/$word/"
            done
            ;;
        *) echo "$file" ;;
        esac
    done >"$scratch/tabled"
    [ -s "$scratch/tabled" ] || fail "the README shows no table of downloads"
    while read -r file; do
        grep -qxF -- "$file" "$scratch/released" || fail "the README's table of downloads names $file, which no release makes:" \
            "tools/release --list names $(tr '\n' ' ' <"$scratch/released")"
    done <"$scratch/tabled"
    while read -r file; do
        grep -qxF -- "$file" "$scratch/tabled" || grep -qF -- "\`$file\`" "$readme" ||
            fail "a release makes $file, and the README names it nowhere"
    done <"$scratch/released"
}
expect_download_table
# The README is for users, and short: what one platform's user alone needs
# is in that platform's manual.
[ "$(wc -l <"$readme")" -le 200 ] || fail "README.md has $(wc -l <"$readme") lines, over 200: move a platform's details to its manual"

# dpkg's state as of one moment, copied to FOLDER while the test holds
# dpkg's locks, the frontend's and dpkg's own, as apt and dpkg take them.
copy_dpkg_state() {
    /usr/bin/python3 - "$1" <<'PYTHON'
import fcntl, os, shutil, signal, sys
signal.alarm(120)
for lock in ('/var/lib/dpkg/lock-frontend', '/var/lib/dpkg/lock'):
    fcntl.lockf(os.open(lock, os.O_RDWR | os.O_CREAT, 0o640), fcntl.LOCK_EX)
shutil.copytree('/var/lib/dpkg', sys.argv[1], symlinks=True)
PYTHON
}

# The system that the installs change, below an overlay whose changes go to
# $scratch/layers and are gone with the namespace, and dpkg's state, a copy
# of its own.
system=
if [ -n "${ZELPIN_MOUNT_NAMESPACE:-}" ]; then
    require_tool /usr/bin/python3 python3
    system=overlay
    copy_dpkg_state "$scratch/dpkg" 2>"$scratch/copy.log" || {
        system=
        why="no copy of dpkg's state: $(cat "$scratch/copy.log")"
    }
    for folder in usr var etc; do
        [ -n "$system" ] || break
        if ! private_mount "/$folder"; then
            system=
            break
        fi
        mkdir -p "$scratch/layers/$folder/upper" "$scratch/layers/$folder/work"
        mount -t overlay overlay -o "lowerdir=/$folder,upperdir=$scratch/layers/$folder/upper,workdir=$scratch/layers/$folder/work" \
            "/$folder" 2>"$scratch/mount.log" || {
            system=
            why="no overlay over /$folder: $(cat "$scratch/mount.log")"
            break
        }
        awk -v folder="/$folder" '$5 == folder' /proc/self/mountinfo | tail -n 1 | grep -qv ' shared:' ||
            fail "the overlay over /$folder is shared with the machine's mounts"
        ! grep -qF "$scratch/layers" /proc/1/mountinfo 2>/dev/null ||
            fail "the machine's mount table holds the overlay over /$folder"
    done
    if [ -n "$system" ]; then
        mount --bind "$scratch/dpkg" /var/lib/dpkg || fail "the copy of dpkg's state cannot be put over /var/lib/dpkg"
        # The overlay takes what is written below /usr, and the machine does not see it.
        touch /usr/local/zelpin-overlay-probe
        [ -e "$scratch/layers/usr/upper/local/zelpin-overlay-probe" ] || fail "the overlay over /usr does not hold what is written there"
        rm /usr/local/zelpin-overlay-probe
    fi
elif [ "$(id -u)" -ne 0 ]; then
    why="not root, so the .deb and the installs to /usr/local cannot be tried in a namespace of their own"
else
    why="unshare cannot make a mount namespace here"
fi

export HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DATA_DIRS XDG_STATE_HOME XDG_CACHE_HOME VIMINIT EXINIT MANPATH
# ~/.local/bin as Debian's ~/.profile puts it on PATH, once it exists.
PATH="$HOME/.local/bin:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
export PATH
! command -v zelpin >/dev/null ||
    skip "a zelpin is installed on this machine already, $(command -v zelpin); the README's installs cannot be told from it"
landed="$scratch/landed"

# The interactive editors, as the commands call them, run in a terminal and
# quit once their screen has settled, writing down their file and line.
editors_prelude "$landed" >"$scratch/prelude"

# run_chunk PATTERN FOLDER [ANSWER]: the README's command that PATTERN
# matches, run by sh in FOLDER under the umask $user_umask, its output in
# $scratch/out and $scratch/err; ANSWER, where given, is what the user types
# when it asks. An editor that it starts shows no error on its screen.
user_umask=$(umask)
run_chunk() {
    { cat "$scratch/prelude" && chunk "$1"; } >"$scratch/run.sh"
    rm -f "$landed" "$landed.screen"
    printf '%s\n' "${3:-}" >"$scratch/answer"
    (umask "$user_umask" && cd "$2" && sh -e "$scratch/run.sh" <"$scratch/answer") >"$scratch/out" 2>"$scratch/err" ||
        fail "the README's command at $(where "$(chunk_number "$1")") failed with status $?:
$(chunk "$1")
$(cat "$scratch/err")"
    ! grep -E '^E[0-9]+:|^Error' "$landed.screen" 2>/dev/null ||
        fail "the editor that the README's command at $(where "$(chunk_number "$1")") starts shows an error: $(cat "$landed.screen")"
    mark_ran "$1" ${bound:+bound}
}

# run_bound PATTERN FOLDER [ANSWER]: run_chunk, of a command that runs in a
# setting of its own: an install, an uninstall, a link to a plugin that an
# install put there.
run_bound() {
    bound=yes
    run_chunk "$@"
    bound=
}
bound=

# expect_landed WHAT FILE LINE: the editor that WHAT started was on line LINE
# of FILE.
expect_landed() {
    [ "$(cat "$landed" 2>/dev/null)" = "$(printf '%s\n%s' "$2" "$3")" ] ||
        fail "$1 landed on $(cat "$landed" 2>/dev/null | tr '\n' ' ' || echo nothing), not line $3 of $2"
}

# fresh_folder NAME: an empty folder below $scratch, its path.
fresh_folder() {
    rm -rf "${scratch:?}/$1" && mkdir -p "$scratch/$1" && echo "$scratch/$1"
}

# The files that the README names the user's, as the release names them.
downloads=$(fresh_folder downloads)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
cp "$scratch/package"/zelpin_*.deb "$downloads/"
# The Linux tarball, laid out as tools/release lays it out.
tarball=$(basename "$(linux_tarball_tree "$build" "$version" "$(dirname "$readme")" "$scratch")")
tar -czf "$downloads/$tarball.tar.gz" -C "$scratch" "$tarball"
# SHA256SUMS, as tools/release writes it, over every download, the zips too,
# which are not here: the README's check passes on those that are, one OK
# line each, and fails on a download that lost a byte.
(cd "$downloads" && sha256sum -- * &&
    printf '%064d  zelpin-%s-win64.zip\n%064d  zelpin-%s-dos.zip\n' 0 "$version" 0 "$version") >"$scratch/SHA256SUMS"
folder=$(fresh_folder checksums)
cp "$downloads"/* "$scratch/SHA256SUMS" "$folder/"
run_chunk "$checksums" "$folder"
[ "$(sed 's/: OK$//' "$scratch/out")" = "$(cd "$downloads" && ls)" ] ||
    fail "the README's checksums command printed: $(cat "$scratch/out")"
truncate -s -1 "$folder/$tarball.tar.gz"
! (cd "$folder" && chunk "$checksums" | sh) >"$scratch/out" 2>&1 ||
    fail "the README's checksums command passed a tarball that lost a byte: $(cat "$scratch/out")"
grep -qx "$tarball.tar.gz: FAILED" "$scratch/out" || fail "the README's checksums command said of a broken tarball: $(cat "$scratch/out")"

# A checkout whose build/release is this build.
checkout=$(fresh_folder checkout)
mkdir "$checkout/build" && ln -s "$build" "$checkout/build/release"

# installed WHERE PROGRAM MANUAL: the install WHERE put the program on PATH
# as PROGRAM, and man finds its manual page as MANUAL. Of the files that it
# put below PROGRAM's prefix, the program alone may be run: its mode is 0755,
# every other's 0644; every folder that holds one, up to the prefix, is 0755,
# for every user to read, whatever $user_umask was.
installed() {
    [ "$(sh -c 'command -v zelpin')" = "$2" ] || fail "after $1, zelpin is $(sh -c 'command -v zelpin' || echo missing), not $2"
    # Debian's /usr/local/man is a link to /usr/local/share/man.
    [ "$(readlink -f "$(man -w zelpin 2>&1)")" = "$(readlink -f "$3")" ] || fail "after $1, man finds $(man -w zelpin 2>&1), not $3"
    modes=$(find "${2%/bin/zelpin}" -path '*zelpin*' -type f ! -path "$2" ! -perm 0644 -printf '%m %p\n')
    [ -z "$modes" ] && [ "$(stat -c %a "$2")" = 755 ] ||
        fail "after $1, the program's mode is $(stat -c %a "$2"), and these files' modes are not 644: $modes"
    prefix=${2%/bin/zelpin}
    find "$prefix" -path '*zelpin*' -type f | while IFS= read -r file; do
        folder=$(dirname "$file")
        while [ "$folder" != "$prefix" ]; do
            [ "$(stat -c %a "$folder")" = 755 ] || fail "after $1 under umask $user_umask, $folder has mode $(stat -c %a "$folder"), not 755"
            folder=$(dirname "$folder")
        done
    done || exit 1
}

# removed WHERE FOLDER: nothing of zelpin's is left below FOLDER, and none on
# PATH; below FOLDER and ~/.vim, where Vim's link was, every file and folder
# is as it was before the install, and no other.
removed() {
    ! sh -c 'command -v zelpin' >/dev/null || fail "after $1 was removed, zelpin is still $(sh -c 'command -v zelpin')"
    left=$([ ! -e "$2" ] || find "$2" -name '*zelpin*' ! -type d)
    [ -z "$left" ] || fail "after $1 was removed, these are left: $left"
    listing "$2" >"$scratch/after"
    diff "$scratch/before" "$scratch/after" >"$scratch/changes" ||
        fail "after $1 was removed, $2 and ~/.vim are not as they were before: $(cat "$scratch/changes")"
}

# jumps WHERE: the editors, set as the README says for WHERE, land on the tag.
jumps() {
    case=$(fresh_folder "jump $1")
    seq 100 >"$case/MY LETTER.TXT"
    (cd "$case" && zelpin 'MY LETTER.TXT' 42 HERE.TAG)
    run_chunk "$vim_jump" "$case"
    expect_landed "Vim after $1" "$case/MY LETTER.TXT" 42
    run_chunk "$nvim_jump" "$case"
    expect_landed "Neovim after $1" "$case/MY LETTER.TXT" 42
    # In a running editor, as the README has it: :compiler! zelpin, :cfile HERE.TAG.
    for editor in vim nvim; do
        rm -f "$landed"
        (cd "$case" && . "$scratch/prelude" && $editor -c 'compiler! zelpin' -c 'cfile HERE.TAG') ||
            fail "$editor with :compiler! zelpin and :cfile HERE.TAG exited with status $?"
        expect_landed "$editor's :cfile after $1" "$case/MY LETTER.TXT" 42
    done
    # M-x zelpin-find-tag RET, which takes the HERE.TAG that it offers.
    rm -f "$landed"
    (cd "$case" && printf '\n' | emacs --batch -l "$HOME/.emacs" --eval "(progn (call-interactively #'zelpin-find-tag)
        (write-region (format \"%s\n%d\" buffer-file-name (line-number-at-pos)) nil \"$landed\"))") \
        >/dev/null 2>"$scratch/err" || fail "Emacs after $1 failed: $(cat "$scratch/err")"
    expect_landed "Emacs after $1" "$case/MY LETTER.TXT" 42
}

# listing FOLDER: the paths below FOLDER and ~/.vim, where they are, a line
# each, sorted. Below /usr, which another apt run may change meanwhile, the
# .deb's own paths alone, as dpkg-deb lists them.
listing() {
    {
        if [ "$1" = /usr ]; then
            dpkg-deb --fsys-tarfile "$downloads"/zelpin_*.deb | tar -t | sed -n 's|^\./\(.*[^/]\)/\{0,1\}$|/\1|p' |
                while read -r path; do [ ! -e "$path" ] || echo "$path"; done
        elif [ -e "$1" ]; then
            find "$1"
        fi
        [ ! -e "$HOME/.vim" ] || find "$HOME/.vim"
    } | LC_ALL=C sort
}

# settings VIM EMACS FOLDER [USER_FILE...]: a fresh home with the user's own
# files USER_FILE, paths below it (an empty folder where the path ends in
# a slash), its Emacs init file EMACS and the README's
# Vim setting VIM (or none); what is below FOLDER and ~/.vim before the Vim
# setting and the install is listed in $scratch/before.
settings() {
    rm -rf "$HOME" && mkdir "$HOME"
    chunk "$2" >"$HOME/.emacs"
    mark_ran "$2" bound
    vim=$1 folder=$3
    shift 3
    for file in "$@"; do
        case $file in
        */) mkdir -p "$HOME/$file" ;;
        *) mkdir -p "$(dirname "$HOME/$file")" && echo "the user's own" >"$HOME/$file" ;;
        esac
    done
    listing "$folder" >"$scratch/before"
    # The README's links in their order, up to VIM's: the second replaces
    # the first.
    [ "$vim" != "$vim_home" ] || run_bound "$vim_usr_local" "$HOME"
    [ -z "$vim" ] || run_bound "$vim" "$HOME"
}

# path_now: the README's PATH for the running shell, after an install to
# ~/.local, in this shell's PATH, which lacks ~/.local/bin until then.
path_now() {
    PATH=$(chunk "$path_home" | cat - "$scratch/print-path" | sh -e) || fail "the README's path-home command failed"
    mark_ran "$path_home" bound
}

# The usage's examples and the recipes, with the zelpin of an install on PATH.
usage_and_recipes() {
    folder=$(fresh_folder usage)
    run_chunk "$usage_examples" "$folder"
    expect_bytes "$folder/HERE.TAG" 'MY LETTER.TXT 42:\r\n'
    expect_bytes "$folder/y" '-h x:\r\n'
    expect_bytes "$folder/NOTES.TAG" 'NOTES.TXT 7:\r\n'
    for option in --help --version; do
        status=0
        zelpin $option >"$scratch/out" 2>"$scratch/err" || status=$?
        [ $status = 1 ] || fail "zelpin $option exited with status $status, not 1"
        [ ! -s "$scratch/out" ] || fail "zelpin $option wrote to standard output"
        chunk "$usage_text" | cmp -s - "$scratch/err" || fail "zelpin $option wrote $(cat "$scratch/err"), not the README's usage text"
    done
    mark_ran "$usage_text"

    folder=$(fresh_folder example)
    seq 100 >"$folder/LETTER.TXT"
    run_chunk "$example" "$folder"
    printf 'LETTER.TXT 42:\r\n' | cmp -s - "$scratch/out" || fail "the example's cat printed $(od -A n -c "$scratch/out")"
    expect_landed "the example's Vim" "$folder/LETTER.TXT" 42

    # The first TODO is on line 3 of the first file that the glob names.
    # Once there is none, the run after it leaves no tag file.
    folder=$(fresh_folder grep)
    printf 'int a;\nint b;\n/* TODO: c */\n' >"$folder/a file.c"
    printf '/* TODO: d */\n' >"$folder/b.c"
    run_chunk "$recipe_grep" "$folder"
    expect_bytes "$folder/HERE.TAG" 'a file.c 3:\r\n'
    printf 'int c;\n' >"$folder/a file.c"
    printf 'int d;\n' >"$folder/b.c"
    finds_nothing "$recipe_grep" "$folder" 'no TODO found'
    # A Shift JIS source, 表示.c, under a UTF-8 locale, where grep would take
    # its text for binary data, beside an ASCII one that holds no TODO.
    have_locale ja_JP.UTF-8 || fail "no locale ja_JP.UTF-8; tools/install-dependencies test makes it"
    folder=$(fresh_folder grep-shift-jis)
    printf 'int a;\n/* TODO: \225\134\216\246 */\n' >"$folder/$(printf '\225\134\216\246.c')"
    printf 'int b;\n' >"$folder/b.c"
    (LC_ALL=ja_JP.UTF-8 && export LC_ALL && run_chunk "$recipe_grep" "$folder")
    expect_bytes "$folder/HERE.TAG" '\225\134\216\246.c 2:\r\n'
    # The manual's setting for Vim to show that source's Shift JIS as such.
    setting=$(sed -n 's/^\(set fileencodings=[^ ]*\)$/\1/p' "$build/zelpin.1")
    [ -n "$setting" ] || fail "the manual gives no :set fileencodings= for Shift JIS contents"
    encoding=$(cd "$folder" && LC_ALL=ja_JP.UTF-8 command vim -i NONE -n -u NONE -es --cmd "$setting" \
        -c 'call writefile([&fileencoding], "/dev/stdout")' -c 'qa!' "$(printf '\225\134\216\246.c')" </dev/null)
    [ "$encoding" = cp932 ] || fail "Vim with the manual's :$setting reads a Shift JIS source as ${encoding:-nothing}, not cp932"
    # The README's word on a colon in a name: it is cut there.
    folder=$(fresh_folder grep-colon)
    printf 'int a;\n/* TODO */\n' >"$folder/x:3.c"
    run_chunk "$recipe_grep" "$folder"
    expect_bytes "$folder/HERE.TAG" 'x 3.c:\r\n'

    folder=$(fresh_folder make)
    printf 'int a;\nint b;\n/* TODO: c */\n' >"$folder/a file.c"
    chunk "$recipe_make" >"$folder/Makefile"
    (cd "$folder" && make todo) >/dev/null 2>"$scratch/err" || fail "make todo failed: $(cat "$scratch/err")"
    mark_ran "$recipe_make"
    expect_bytes "$folder/HERE.TAG" 'a file.c 3:\r\n'
    # make's own line follows the recipe's, in the user's language: Error 1
    # in English, エラー 1 in Japanese, as the README says.
    printf 'int c;\n' >"$folder/a file.c"
    for language in en_US.UTF-8:'Error 1' ja_JP.UTF-8:'エラー 1'; do
        status=0
        (cd "$folder" && LANG=${language%%:*} LC_ALL='' LANGUAGE='' make todo) >/dev/null 2>"$scratch/err" || status=$?
        [ $status != 0 ] || fail "make todo that finds nothing exited with status 0"
        [ "$(head -n 1 "$scratch/err")" = 'no TODO found' ] || fail "make todo that finds nothing said: $(cat "$scratch/err")"
        tail -n 1 "$scratch/err" | grep -qF "${language#*:}" ||
            fail "make todo that finds nothing, in ${language%%:*}, ended with: $(tail -n 1 "$scratch/err"), not ${language#*:}"
        grep -qF "\`${language#*:}\`" "$readme" || fail "the README does not give make's message in ${language%%:*}, \`${language#*:}\`"
        [ ! -e "$folder/HERE.TAG" ] || fail "make todo that finds nothing left HERE.TAG: $(cat "$folder/HERE.TAG")"
    done

    # g++ says in which function, then gives its first error, on line 4.
    folder=$(fresh_folder compiler)
    printf '#include <cstdio>\nint f(int);\nint main()\n{ return f(undeclared); }\nint g() { return nor_this; }\n' >"$folder/my prog.cpp"
    run_chunk "$recipe_compiler" "$folder"
    expect_bytes "$folder/HERE.TAG" 'my prog.cpp 4:\r\n'
    # A missing header is GCC's one fatal error, on line 2.
    printf 'int f(int);\n#include "missing.h"\n' >"$folder/my prog.cpp"
    run_chunk "$recipe_compiler" "$folder"
    expect_bytes "$folder/HERE.TAG" 'my prog.cpp 2:\r\n'
    printf 'int f(int x) { return x; }\n' >"$folder/my prog.cpp"
    finds_nothing "$recipe_compiler" "$folder" 'no error found'
    # Under ja_JP.UTF-8, on a source named in Shift JIS, ポート.cpp, which grep
    # would take for binary data, and with GCC speaking Japanese, whose
    # "エラー:" no "error:" matches.
    folder=$(fresh_folder compiler-japanese)
    shift_jis_name=$(printf '\203\174\201\133\203\147.cpp')
    printf 'int f(int);\nint g() { return f(undeclared); }\n' >"$folder/$shift_jis_name"
    cp "$folder/$shift_jis_name" "$folder/my prog.cpp"
    LANG=ja_JP.UTF-8 LC_ALL='' LANGUAGE='' g++ -c "$folder/my prog.cpp" -o /dev/null 2>&1 | grep -q 'エラー:' ||
        fail "g++ under LANG=ja_JP.UTF-8 does not speak Japanese; tools/install-dependencies test installs gcc-12-locales"
    (LANG=ja_JP.UTF-8 LC_ALL='' LANGUAGE='' && export LANG LC_ALL LANGUAGE && run_chunk "$recipe_compiler" "$folder")
    expect_bytes "$folder/HERE.TAG" 'my prog.cpp 2:\r\n'
    rm "$folder/HERE.TAG"
    { cat "$scratch/prelude" && chunk "$recipe_compiler" | sed "s/'my prog.cpp'/'$shift_jis_name'/"; } >"$scratch/run.sh"
    (cd "$folder" && LC_ALL=ja_JP.UTF-8 sh -e "$scratch/run.sh") >/dev/null 2>"$scratch/err" ||
        fail "the compiler recipe on a Shift JIS name under ja_JP.UTF-8 failed: $(cat "$scratch/err")"
    expect_bytes "$folder/HERE.TAG" '\203\174\201\133\203\147.cpp 2:\r\n'
    # A colon in a name, as for grep.
    folder=$(fresh_folder compiler-colon)
    printf 'int f(int);\nint g() { return f(undeclared); }\n' >"$folder/x:3.cpp"
    { cat "$scratch/prelude" && chunk "$recipe_compiler" | sed "s/'my prog.cpp'/'x:3.cpp'/"; } >"$scratch/run.sh"
    (cd "$folder" && sh -e "$scratch/run.sh") >/dev/null 2>&1 || fail "the compiler recipe on x:3.cpp failed with status $?"
    expect_bytes "$folder/HERE.TAG" 'x 3.cpp:\r\n'
}

# finds_nothing PATTERN FOLDER MESSAGE: the README's recipe that PATTERN matches, run in FOLDER
# where it finds nothing, fails, says MESSAGE and nothing else on standard
# error, and leaves no tag file, though an earlier run had written one.
finds_nothing() {
    [ -e "$2/HERE.TAG" ] || fail "no HERE.TAG in $2 before the run that finds nothing"
    { cat "$scratch/prelude" && chunk "$1"; } >"$scratch/run.sh"
    status=0
    (cd "$2" && sh -e "$scratch/run.sh") >"$scratch/out" 2>"$scratch/err" || status=$?
    [ $status != 0 ] || fail "the README's command at $(where "$(chunk_number "$1")"), finding nothing, exited with status 0"
    [ "$(cat "$scratch/err")" = "$3" ] || fail "the README's command at $(where "$(chunk_number "$1")"), finding nothing, said: $(cat "$scratch/err")"
    [ ! -e "$2/HERE.TAG" ] || fail "the README's command at $(where "$(chunk_number "$1")"), finding nothing, left HERE.TAG: $(cat "$2/HERE.TAG")"
}

# For oneself, below ~/.local: the tarball, into a home with nothing there,
# then the source, into one where the user's own files are in folders that
# the install uses, which stay with them. Until the README's export, the
# shell's PATH does not have ~/.local/bin.
printf 'printf %%s "$PATH"\n' >"$scratch/print-path"
path_before_install=$PATH
settings "$vim_home" "$emacs_prefix" "$HOME/.local"
PATH=$(echo "$PATH" | sed "s|$HOME/.local/bin:||")
user_umask=027
run_bound "$tarball_install_home" "$downloads"
path_now
installed "the tarball to ~/.local" "$HOME/.local/bin/zelpin" "$HOME/.local/share/man/man1/zelpin.1"
jumps "the tarball to ~/.local"
# The README's word on vim-tiny's vi: it has no -q, and says so.
status=0
(cd "$case" && chunk "$vim_jump" | sed 's/^vim /vim.tiny /' | sh) </dev/null >"$scratch/out" 2>&1 || status=$?
[ $status = 1 ] && grep -q 'Unknown option argument: "-q"' "$scratch/out" ||
    fail "vim.tiny with the README's -q exited with status $status: $(cat "$scratch/out")"
usage_and_recipes
# The uninstall runs where the install left the user: in the unpacked folder.
run_bound "$tarball_remove_home" "$downloads/$tarball"
run_bound "$vim_remove" "$HOME"
removed "the tarball to ~/.local" "$HOME/.local"

# The user's own empty folders, where the install puts its own, stay.
settings "$vim_home" "$emacs_prefix" "$HOME/.local" .local/bin/my-tool .local/share/man/man1/my-tool.1 .vim/compiler/my.vim \
    .local/share/emacs/ .local/share/vim/
PATH=$(echo "$path_before_install" | sed "s|$HOME/.local/bin:||")
user_umask=077
run_bound "$source_install_home" "$checkout"
path_now
installed "the source to ~/.local" "$HOME/.local/bin/zelpin" "$HOME/.local/share/man/man1/zelpin.1.gz"
jumps "the source to ~/.local"
run_bound "$source_remove_home" "$checkout"
run_bound "$vim_remove" "$HOME"
removed "the source to ~/.local" "$HOME/.local"
PATH=$path_before_install

if [ -n "$system" ]; then
    settings '' "$emacs_deb" /usr
    run_bound "$deb_install" "$downloads"
    installed "the .deb" /usr/bin/zelpin /usr/share/man/man1/zelpin.1.gz
    [ -s "$scratch/layers/var/upper/log/apt/history.log" ] || fail "apt's history of the .deb's install is not in the overlay over /var"
    jumps "the .deb"
    # apt-get asks before it removes a package.
    run_bound "$deb_remove" "$downloads" y
    removed "the .deb" /usr
    ! dpkg-query -W -f='${Status}\n' zelpin 2>/dev/null | grep -q 'ok installed' || fail "the .deb is still installed"

    # Vim's link to ~/.local's plugin is still there, from an install there:
    # the README's link to /usr/local's replaces it.
    # A /usr/local with no Emacs folders, which the install makes and the
    # uninstall takes away again; the next install finds Debian's.
    mv /usr/local/share/emacs "$scratch/emacs-folders" 2>/dev/null || :
    settings "$vim_home" "$emacs_prefix" /usr/local
    run_bound "$vim_usr_local" "$HOME"
    user_umask=027
    run_bound "$tarball_install_usr_local" "$downloads"
    installed "the tarball to /usr/local" /usr/local/bin/zelpin /usr/local/share/man/man1/zelpin.1
    jumps "the tarball to /usr/local"
    run_bound "$tarball_remove_usr_local" "$downloads/$tarball"
    run_bound "$vim_remove" "$HOME"
    removed "the tarball to /usr/local" /usr/local
    [ ! -e "$scratch/emacs-folders" ] || mv "$scratch/emacs-folders" /usr/local/share/emacs

    settings "$vim_usr_local" "$emacs_prefix" /usr/local
    user_umask=077
    run_bound "$source_install_usr_local" "$checkout"
    installed "the source to /usr/local" /usr/local/bin/zelpin /usr/local/share/man/man1/zelpin.1.gz
    jumps "the source to /usr/local"
    run_bound "$source_remove_usr_local" "$checkout"
    run_bound "$vim_remove" "$HOME"
    removed "the source to /usr/local" /usr/local
fi

# Where the system was not to be had, its commands were not run.
[ -n "$system" ] || for command in "$deb_install" "$deb_remove" "$emacs_deb" "$tarball_install_usr_local" \
    "$tarball_remove_usr_local" "$vim_usr_local" "$source_install_usr_local" "$source_remove_usr_local"; do
    mark_ran "$command" bound
done

# readme_setting FOLDER: what the README's commands find: in FOLDER, the
# downloads and the files that its examples and recipes name; zelpin, in a
# fresh home, below ~/.local as the tarball has it, with Vim's link.
readme_setting() {
    cp -R "$downloads"/* "$scratch/SHA256SUMS" "$1/"
    seq 100 >"$1/LETTER.TXT"
    seq 100 >"$1/MY LETTER.TXT"
    printf 'int a;\nint b;\n/* TODO: c */\n' >"$1/a file.c"
    printf 'int f(int);\nint g() { return f(undeclared); }\n' >"$1/my prog.cpp"
    rm -rf "$HOME" && mkdir -p "$HOME/.local/bin" "$HOME/.vim/compiler"
    cp "$scratch/$tarball/zelpin" "$HOME/.local/bin/"
    cp -R "$scratch/$tarball/share" "$HOME/.local/"
    ln -s "$HOME/.local/share/vim/vimfiles/compiler/zelpin.vim" "$HOME/.vim/compiler/"
}
ZELPIN_LISP="$HOME/.local/share/emacs/site-lisp/zelpin" ZELPIN_VIMFILES="$HOME/.local/share/vim/vimfiles"
export ZELPIN_LISP ZELPIN_VIMFILES
unclaimed=$(run_unclaimed readme_setting)
[ -n "$system" ] || skip "the .deb and the installs to /usr/local were not tried: $why; every other command ran"
echo "every Linux command of the README works as it says, $unclaimed of them with no check of their own"
