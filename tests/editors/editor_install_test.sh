#!/bin/sh
# SPDX-License-Identifier: MIT
# Vim, Neovim and Emacs each find zelpin's files where each way of installing
# it puts them, set up with exactly what the README's table says, in a home
# of their own: the Debian package below /usr, with no setting but Emacs's
# (require 'zelpin); a tarball or source install below /usr/local, with a
# link to Vim's plugin in ~/.vim/compiler and Emacs's load-path line; and
# below ~/.local, likewise. The link is not a package's folder in
# ~/.vim/pack/*/start: Vim puts that on its runtime path only after the
# --cmd commands have run, so --cmd 'compiler zelpin' would not find it.
# Each is installed with cmake --install --prefix into a scratch directory
# that stands for its prefix, and the editors are pointed at it as the
# system points them at the real one: Vim's $VIM at the scratch /usr's
# share/vim, Neovim's XDG_DATA_DIRS at the scratch /usr/local/share and
# /usr/share, its XDG_DATA_HOME at ~/.local/share. Each editor jumps to a tag
# with the plugin that it read from that very place: Vim and Neovim started
# by the README's command line, and started plainly with its :compiler and
# :cfile typed, Emacs started with the table's init file and M-x
# zelpin-find-tag typed, each in a terminal, with nothing else on the
# screen; a plugin that fails read as --cmd reads it fails here. Emacs's M-x
# compile is run in batch Emacs, which waits for the command to end before
# it jumps, where keys typed at once would not. Exits 77, a skip, when an
# editor is missing.
#
#   editor_install_test.sh BUILD
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=editor_cases.sh
. "$(dirname "$0")/editor_cases.sh"
build=$(cd "$1" && pwd)

require_tool vim vim
require_tool nvim neovim
require_tool emacs emacs-nox

# Vim's own runtime files, where $VIM, moved for Vim alone, no longer finds
# them; Neovim keeps its own.
vim_runtime=$(vim -Nu NONE -i NONE -es --cmd 'call writefile([$VIMRUNTIME], "/dev/stdout")' --cmd 'qa!' </dev/null)
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DATA_DIRS

# A fresh root for each way: $root/usr and $root/usr/local stand for /usr
# and /usr/local, and HOME is $root/home.
new_root() {
    root=$(mktemp -d "$scratch/root-XXXXXX")
    mkdir "$root/home"
    export HOME="$root/home" XDG_DATA_DIRS="$root/usr/local/share:$root/usr/share"
}

# The table's rows: each installs below its prefix and sets the editors up
# as the table says, then names the files that the editors must read:
# $vim_plugin, $nvim_plugin and $emacs_package; $emacs_setup is what the
# init file holds.
install_deb() {
    cmake --install "$build" --prefix "$root/usr" >/dev/null
    vim_plugin="$root/usr/share/vim/vimfiles/compiler/zelpin.vim"
    nvim_plugin="$root/usr/share/nvim/site/compiler/zelpin.vim"
    emacs_package="$root/usr/share/emacs/site-lisp/zelpin/zelpin.el"
    # What Debian's site-lisp/subdirs.el does, which emacs -Q leaves out:
    # each folder of site-lisp goes on the load path.
    emacs_setup="(let ((default-directory \"$root/usr/share/emacs/site-lisp/\"))
                   (normal-top-level-add-subdirs-to-load-path))
                 (require 'zelpin)"
}
install_usr_local() {
    cmake --install "$build" --prefix "$root/usr/local" >/dev/null
    mkdir -p ~/.vim/compiler && ln -s "$root/usr/local/share/vim/vimfiles/compiler/zelpin.vim" ~/.vim/compiler/
    vim_plugin="$HOME/.vim/compiler/zelpin.vim"
    nvim_plugin="$root/usr/local/share/nvim/site/compiler/zelpin.vim"
    emacs_package="$root/usr/local/share/emacs/site-lisp/zelpin/zelpin.el"
    emacs_setup="(add-to-list 'load-path \"$root/usr/local/share/emacs/site-lisp/zelpin\")
                 (require 'zelpin)"
}
install_home_local() {
    cmake --install "$build" --prefix ~/.local >/dev/null
    mkdir -p ~/.vim/compiler && ln -s ~/.local/share/vim/vimfiles/compiler/zelpin.vim ~/.vim/compiler/
    # Neovim's own default, which a desktop session may also set.
    export XDG_DATA_HOME="$HOME/.local/share"
    vim_plugin="$HOME/.vim/compiler/zelpin.vim"
    nvim_plugin="$HOME/.local/share/nvim/site/compiler/zelpin.vim"
    emacs_package="$HOME/.local/share/emacs/site-lisp/zelpin/zelpin.el"
    emacs_setup="(add-to-list 'load-path \"~/.local/share/emacs/site-lisp/zelpin\")
                 (require 'zelpin)"
}

# Where the editor has landed, and the compiler plugin that it has read, as
# :scriptnames names it, typed once it has started.
scripts="map(split(execute('scriptnames'), '\n'), 'expand(matchstr(v:val, ''\S\+\$''))')"
report=":call writefile([expand('%'), line('.'), join(filter($scripts, 'v:val =~# ''compiler/zelpin\.vim\$'''))], 'landed') | qa!"
report_keys="$(quoted "$report") Enter"
# Vim finds its own runtime files through $VIMRUNTIME, its $VIM moved.
run_vim() (
    export VIM="$root/usr/share/vim" VIMRUNTIME="$vim_runtime"
    in_terminal "$@"
)
run_nvim() { in_terminal "$@"; }

# The README's command lines that start the editor on HERE.TAG, and its
# commands for a running editor, as the keys that type them.
source=$(cd "$(dirname "$0")/../.." && pwd)
readme_start() {
    sed -n "s/^ *\(\$ \)\{0,1\}\($1 --cmd 'compiler[^']*' -q HERE\.TAG\)\$/\2/p" "$source/README.md" | head -n 1
}
typed=$(grep -o '`:compiler[^`]*` and `:cfile HERE.TAG`' "$source/README.md" | head -n 1 |
    sed "s/^\`\([^\`]*\)\` and \`\([^\`]*\)\`\$/'\1' Enter '\2' Enter/")
[ -n "$(readme_start vim)" ] && [ -n "$(readme_start nvim)" ] && [ -n "$typed" ] ||
    fail "the README gives no vim or nvim --cmd 'compiler...' -q HERE.TAG, or no \`:compiler...\` and \`:cfile HERE.TAG\`"

# vim_lands EDITOR PLUGIN [KEYS]: EDITOR, started by the README's command
# line, or started plainly and given KEYS, as typed in a terminal, with a
# user's start-up, lands on the case's line with nothing but it on the
# screen, having read the compiler plugin from PLUGIN.
vim_lands() (
    editor=$1 plugin=$2
    start=$(readme_start "$editor")
    [ -z "${3:-}" ] || start=$editor
    rm -f landed
    screen=$("run_$editor" "${3:-} $report_keys" "$start")
    ! printf '%s\n' "$screen" | grep -qE 'Error|^E[0-9]+:|Press ENTER|-- More --' ||
        fail "$row: $start ${3:-} showed on its screen: $screen"
    [ "$(cat landed)" = "$(printf '%s\n%s\n%s' "$name" "$line" "$plugin")" ] ||
        fail "$row: $start ${3:-} landed on $(cat -A landed), not $name:$line with $plugin"
)

# emacs_lands JUMP: Emacs, set up as the init file says, lands on the case's
# line by JUMP, with zelpin-find-tag from $emacs_package.
emacs_lands() {
    rm -f landed
    emacs --batch -Q --eval "(progn $emacs_setup)" --eval "$1" --eval "
        (with-current-buffer (window-buffer (selected-window))
          (write-region (format \"%s\n%d\n%s\" (file-relative-name buffer-file-name command-line-default-directory)
                                (line-number-at-pos) (symbol-file 'zelpin-find-tag))
                        nil (expand-file-name \"landed\" command-line-default-directory)))" \
        </dev/null >emacs.log 2>&1 || fail "$row: emacs exited with status $?: $(cat emacs.log)"
    [ "$(cat landed)" = "$(printf '%s\n%s\n%s' "$name" "$line" "$emacs_package")" ] ||
        fail "$row: emacs, by $1, landed on $(cat landed), not $name:$line with $emacs_package"
}

# emacs_types_to_land: Emacs, its init file as the table says, started as
# typed in a terminal, then M-x zelpin-find-tag RET RET typed, which takes
# the HERE.TAG it offers, lands on the case's line, with zelpin-find-tag
# from $emacs_package, and nothing on the screen says "Error" or "Warning".
emacs_types_to_land() {
    mkdir -p ~/.emacs.d
    printf '%s\n' "$emacs_setup" >~/.emacs.d/init.el
    rm -f landed
    where="(progn (write-region (format \"%s\n%d\n%s\" (file-relative-name buffer-file-name \"$PWD/\")
                                     (line-number-at-pos) (symbol-file 'zelpin-find-tag))
                             nil \"$PWD/landed\")
                (kill-emacs 0))"
    screen=$(in_terminal "M-x 'zelpin-find-tag' Enter Enter M-: $(quoted "$(printf '%s' "$where" | tr '\n' ' ')") Enter" emacs)
    ! printf '%s\n' "$screen" | grep -qE 'Error|Warning' || fail "$row: emacs showed on its screen: $screen"
    [ "$(cat landed 2>&1)" = "$(printf '%s\n%s\n%s' "$name" "$line" "$emacs_package")" ] ||
        fail "$row: emacs, by M-x zelpin-find-tag RET RET, landed on $(cat landed 2>&1), not $name:$line with $emacs_package: $screen"
    rm ~/.emacs.d/init.el
}

line=42
name='sub dir/MY LETTER.TXT'
for row in deb usr_local home_local; do
    new_root
    "install_$row"
    make_case "$build/zelpin" "$line" "$name"
    for editor in vim nvim; do
        case $editor in vim) plugin=$vim_plugin ;; nvim) plugin=$nvim_plugin ;; esac
        vim_lands "$editor" "$plugin"
        vim_lands "$editor" "$plugin" "$typed"
    done
    emacs_types_to_land
    emacs_lands '(progn (compile "cat HERE.TAG")
                        (while (get-buffer-process "*compilation*") (accept-process-output nil 0.05))
                        (next-error))'
    unset XDG_DATA_HOME
done
echo "every editor finds zelpin's files where each install puts them"
