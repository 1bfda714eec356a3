# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# shellcheck disable=SC2154 # $scratch is lib.sh's, which the tests source first
# What the tests of the RPM and of the Arch package share: the README's own
# install and removal commands for a package, and a scratch root where a
# package is installed as its users install it, used, and removed. The tests
# source this file after lib.sh.

readme_path() {
    echo "$(cd "$(dirname "$0")/../.." && pwd)/README.md"
}

# readme_command WORDS: the one command of the README, written between
# backquotes, that holds WORDS, "dnf install" say, with its sudo taken off;
# fails where the README has none, or more than one.
readme_command() (
    commands=$(grep -o '`sudo [^`]*`' "$(readme_path)" | tr -d '`' | grep -F -- "$1" || true)
    case $commands in
    '') fail "the README shows no command with '$1'" ;;
    *"
"*) fail "the README shows more than one command with '$1': $commands" ;;
    esac
    echo "${commands#sudo }"
)

# readme_load_path_line: the README's line that puts the packages' Emacs
# folder below /usr/share on load-path, which the RPM's and the Arch
# package's users need before (require 'zelpin); fails where it has none.
readme_load_path_line() (
    line=$(grep -o "\`(add-to-list 'load-path \"/usr/share/[^\"]*\")\`" "$(readme_path)" | tr -d '`' | sort -u)
    [ -n "$line" ] || fail "the README gives no load-path line for a package's /usr/share"
    echo "$line"
)

# expect_program_for PROGRAM MACHINE: PROGRAM is a program for MACHINE, by
# the name that the RPM and Arch distributions give the processors that
# they ship for.
expect_program_for() (
    case $2 in
    x86_64) machine='ELF64, little endian, Advanced Micro Devices X86-64' ;;
    aarch64) machine='ELF64, little endian, AArch64' ;;
    armv7hl) machine='ELF32, little endian, ARM, hard-float' ;;
    i686) machine='ELF32, little endian, Intel 80386' ;;
    *) fail "the package is for $2, none of x86_64, aarch64, armv7hl and i686" ;;
    esac
    [ "$(elf_header "$1")" = "$machine" ] || fail "the $2 package holds a program for $(elf_header "$1"), not $machine"
)

# root_state ROOT DATABASE...: every path below ROOT, with its type and
# mode, a line each, but for the package manager's DATABASE paths.
root_state() (
    root=$1
    shift
    (
        cd "$root" || exit
        find . | LC_ALL=C sort | while IFS= read -r path; do
            for database; do
                case $path in "./$database" | "./$database"/*) continue 2 ;; esac
            done
            stat -c '%n %F %a' "$path"
        done
    )
)

# expect_root_as_it_was ROOT BEFORE WHAT DATABASE...: ROOT holds what the
# file BEFORE says it held, once WHAT is removed.
expect_root_as_it_was() (
    root=$1 before=$2 what=$3
    shift 3
    root_state "$root" "$@" >"$scratch/after"
    diff "$before" "$scratch/after" >"$scratch/left" ||
        fail "$what left the root other than it was (< before, > after):
$(cat "$scratch/left")"
)

# expect_editors_find ROOT: zelpin's editor files, installed in ROOT where the
# distribution's editors look, are found there as each editor looks with no
# setting of ours: Vim's :compiler! zelpin in $VIM/vimfiles, $VIM being
# /usr/share/vim; Neovim's in nvim/site of XDG_DATA_DIRS, /usr/share; and
# Emacs's package through the README's load-path line for the packages. Each lands on the
# line of a tag that ROOT's zelpin wrote, run by LAUNCHER where one is given.
expect_editors_find() (
    root=$1 launcher=${2:-}
    mkdir -p "$scratch/home" "$scratch/jump"
    seq 100 >"$scratch/jump/MY LETTER.TXT"
    (cd "$scratch/jump" && ${launcher:+"$launcher"} "$root/usr/bin/zelpin" 'MY LETTER.TXT' 42 HERE.TAG) ||
        fail "the installed zelpin exited with status $?"
    runtime=$(vim -Nu NONE -i NONE -es --cmd 'call writefile([$VIMRUNTIME], "/dev/stdout")' --cmd 'qa!' </dev/null)
    report='call writefile([expand("%"), line(".")], "landed") | qa!'
    for editor in vim nvim; do
        rm -f "$scratch/jump/landed"
        (
            cd "$scratch/jump"
            HOME=$scratch/home VIM=$root/usr/share/vim VIMRUNTIME=$runtime XDG_DATA_DIRS=$root/usr/share \
                "$editor" -Nu NONE -i NONE -n -es --cmd 'compiler! zelpin' -q HERE.TAG -c "$report" </dev/null
        ) || fail "$editor did not find the compiler plugin in the root: status $?"
        [ "$(cat "$scratch/jump/landed")" = "$(printf 'MY LETTER.TXT\n42')" ] ||
            fail "$editor landed on $(cat "$scratch/jump/landed"), not line 42 of MY LETTER.TXT"
    done
    load_path=$(readme_load_path_line) || exit
    lisp_folder=$(echo "$load_path" | sed 's/^[^"]*"//; s/".*//')
    (
        cd "$scratch/jump"
        HOME=$scratch/home emacs --batch -Q --eval "(progn
            (add-to-list 'load-path \"$root$lisp_folder\")
            (require 'zelpin)
            (princ (locate-library \"zelpin\")))"
    ) >"$scratch/emacs.out" 2>"$scratch/emacs.log" ||
        fail "Emacs did not load zelpin from the root: $(cat "$scratch/emacs.log")"
    case $(cat "$scratch/emacs.out") in
    "$root/"*) ;;
    *) fail "Emacs loaded zelpin from $(cat "$scratch/emacs.out"), not from the root" ;;
    esac
)

# expect_manual_found ROOT: man finds the manual page below ROOT's
# /usr/share/man, and formats it; the page is the one for the distribution
# packages: it names no one distribution's package, nor the tarball, whose
# page tells of the tarball's folder, and it gives the README's load-path
# line for Emacs, without which the package's users cannot load zelpin.el.
expect_manual_found() (
    page=$(MANPATH=$1/usr/share/man man -w zelpin) || fail "man finds no page zelpin in the root"
    [ "$page" = "$1/usr/share/man/man1/zelpin.1.gz" ] || fail "man finds the page $page"
    MANPATH=$1/usr/share/man MANWIDTH=80 man zelpin 2>&1 | sed "s/.$(printf '\b')//g" >"$scratch/man.txt"
    grep -q '^EXIT STATUS' "$scratch/man.txt" || fail "man does not format the page in the root"
    ! grep -n -i -w -e Debian -e RPM -e Arch -e tarball "$scratch/man.txt" >"$scratch/man.words" ||
        fail "the package's page speaks of one distribution's package, or of the tarball:
$(cat "$scratch/man.words")"
    load_path=$(readme_load_path_line) || exit
    grep -qF -e "$load_path" "$scratch/man.txt" ||
        fail "the package's page does not give the README's Emacs line $load_path"
)
