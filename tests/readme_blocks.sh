# SPDX-License-Identifier: MIT
# The commands that README.md shows, for the tests that run them: each
# 4-space-indented code block, cut at its blank lines into chunks, and each
# chunk named by what it does. The tests source this file after lib.sh,
# with $readme the README's path.
#
# A chunk is named by its text alone, so that the README reads as a user
# reads it, with no marks for the tests: a chunk that no name fits is a
# command that no test runs, and fails every test that reads the README.

# read_readme: the chunks below $scratch/readme, one file a chunk, numbered in
# their order, the 4 spaces of the block's indent taken off; and
# $scratch/readme/roles, a line per chunk: its number and its name.
read_readme() {
    local dir="$scratch/readme"
    mkdir -p "$dir"
    awk -v dir="$dir" '
        function close_chunk() { if (lines > 0) { close(file); lines = 0 } }
        /^    / && (previous_blank || in_block) {
            if (lines == 0) { count++; file = sprintf("%s/%03d", dir, count) }
            print substr($0, 5) > file
            lines++; in_block = 1; previous_blank = 0; next
        }
        /^[ \t]*$/ { close_chunk(); previous_blank = 1; next }
        { close_chunk(); in_block = 0; previous_blank = 0 }
        BEGIN { previous_blank = 1 }
    ' "$readme"
    local chunk role
    : >"$dir/roles"
    for chunk in "$dir"/[0-9][0-9][0-9]; do
        role=$(chunk_role "$(cat "$chunk")")
        echo "${chunk##*/} $role" >>"$dir/roles"
    done
}

# chunk_role TEXT: the name of the chunk TEXT; "unknown" where no name fits.
chunk_role() {
    case $1 in
    # The set-up commands of a checkout, which CI runs: the tests do not.
    'tools/install-dependencies build && cmake --workflow --preset release && (cd build/release && ./zelpin LETTER.TXT 42 HERE.TAG)') echo setup-build ;;
    'tools/install-dependencies test && tools/run-tests') echo setup-test ;;
    'zelpin LETTER.TXT 42 HERE.TAG'*'cat HERE.TAG'*'vim '*) echo example ;;
    *'apt-get install ./zelpin_'*'.deb') echo deb-install ;;
    *'apt-get remove zelpin') echo deb-remove ;;
    'tar -xzf '*' /usr/local/'*) echo tarball-install-usr-local ;;
    'tar -xzf '*' ~/.local/'*) echo tarball-install-home ;;
    'cd zelpin-'*' sudo rm /usr/local/'*) echo tarball-remove-usr-local ;;
    'cd zelpin-'*' rm ~/.local/'*) echo tarball-remove-home ;;
    *'cmake --install build/release --prefix /usr/local'*) echo source-install-usr-local ;;
    *'cmake --install build/release --prefix ~/.local'*) echo source-install-home ;;
    'sudo xargs rm -f < build/release/install_manifest.txt'*) echo source-remove-usr-local ;;
    'xargs rm -f < build/release/install_manifest.txt'*) echo source-remove-home ;;
    'export PATH="$HOME/.local/bin:$PATH"') echo path-home ;;
    'rm ~/.vim/compiler/zelpin.vim && '*) echo vim-remove ;;
    'sha256sum -c '*) echo checksums ;;
    # The Windows and DOS commands are named with or without a prompt
    # before them, and their tests run them as they stand, so that one
    # pasted with its prompt fails there.
    'cd /d "%USERPROFILE%"'* | 'C:\> cd /d "%USERPROFILE%"'*) echo windows-install ;;
    'rmdir /s /q '* | 'C:\> rmdir /s /q '*) echo windows-remove ;;
    'SET PATH=%PATH%;'* | 'C:\> SET PATH=%PATH%;'*) echo dos-path ;;
    'DEL '* | 'C:\> DEL '*) echo dos-remove ;;
    "zelpin 'MY LETTER.TXT' 42 HERE.TAG"*) echo usage-examples ;;
    'ZELPIN ver.'*) echo usage-text ;;
    "vim --cmd 'compiler! zelpin' -q HERE.TAG") echo vim-jump ;;
    "nvim --cmd 'compiler! zelpin' -q HERE.TAG") echo nvim-jump ;;
    'mkdir -p ~/.vim/'*' /usr/local/'*) echo vim-usr-local ;;
    'mkdir -p ~/.vim/'*' ~/.local/'*) echo vim-home ;;
    "(require 'zelpin)") echo emacs-deb ;;
    "(add-to-list 'load-path \"/usr/local/"*"(add-to-list 'load-path \"~/.local/"*"(require 'zelpin)") echo emacs-prefix ;;
    'rm -f HERE.TAG; LC_ALL=C grep -Hn '*) echo recipe-grep ;;
    'rm -f HERE.TAG; '*'g++ -c '*) echo recipe-compiler ;;
    'todo: '*) echo recipe-make ;;
    *) echo unknown ;;
    esac
}

# chunk ROLE: the text of the one chunk named ROLE; fails where the README
# has none or more than one.
chunk() {
    local numbers
    numbers=$(awk -v role="$1" '$2 == role { print $1 }' "$scratch/readme/roles")
    case $numbers in
    '') fail "the README shows no $1 command any more: change its test with it" ;;
    *[!0-9]*) fail "the README shows more than one $1 command: $(echo $numbers)" ;;
    esac
    cat "$scratch/readme/$numbers"
}

# prompt_lines TEXT: the lines of TEXT without their prompt, "C:\> " or one
# of another folder ("C:\SRC>"), and the blank after it where there is one.
prompt_lines() {
    printf '%s\n' "$1" | sed 's/^[A-Z]:\\[^>]*> \{0,1\}//'
}

# expect_bytes FILE TEXT: FILE holds exactly TEXT, a printf format.
expect_bytes() {
    [ -f "$1" ] || fail "no $1"
    # shellcheck disable=SC2059
    printf -- "$2" | cmp -s - "$1" || fail "$1 holds $(od -A n -c "$1" | tr -s ' '), not $(printf -- "$2" | od -A n -c | tr -s ' ')"
}

# The names, by the test that runs them. CI runs the set-up commands of a
# checkout themselves: .ci/run reads them here, by their names, and runs them
# on a fresh Debian; no test runs them again.
setup_roles='setup-build setup-test'
linux_roles='example checksums deb-install deb-remove tarball-install-usr-local tarball-install-home
    tarball-remove-usr-local tarball-remove-home source-install-usr-local source-install-home
    source-remove-usr-local source-remove-home path-home vim-remove
    usage-examples usage-text vim-jump nvim-jump vim-usr-local vim-home
    emacs-deb emacs-prefix recipe-grep recipe-compiler recipe-make'
windows_roles='windows-install windows-remove'
dos_roles='dos-path dos-remove'

# expect_every_chunk_named: every chunk has a name that some test runs.
expect_every_chunk_named() {
    local number role
    while read -r number role; do
        case " $(echo $setup_roles $linux_roles $windows_roles $dos_roles) " in
        *" $role "*) ;;
        *) fail "no test runs this command of the README ($role):
$(cat "$scratch/readme/$number")" ;;
        esac
    done <"$scratch/readme/roles"
}

# expect_version_names VERSION DOS_FOLDER: every name in the README that
# holds a version, a download's (zelpin-1.0-win64.zip, zelpin_1.0_amd64.deb),
# the DOS zip's folder (ZELPIN10) and the usage text's (ver.1.0), names the
# build's, so that a release's README names its own files and no other's.
expect_version_names() {
    local names
    names=$(grep -oE 'zelpin[-_][0-9][0-9.]*[0-9]|ZELPIN[0-9]+\b|ver\.[0-9][0-9.]*[0-9]' "$readme" | LC_ALL=C sort -u |
        grep -vxF -e "zelpin-$1" -e "zelpin_$1" -e "$2" -e "ver.$1" || true)
    [ -z "$names" ] || fail "the README names $(echo $names), and the build is version $1, its DOS folder $2:" \
        "a release's names in the README are its own"
    grep -qF "zelpin-$1" "$readme" && grep -qF "zelpin_$1" "$readme" && grep -qF "$2" "$readme" ||
        fail "the README names no download of version $1, or not the DOS folder $2"
}
