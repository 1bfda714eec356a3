#!/bin/sh
# SPDX-License-Identifier: MIT
# The Emacs package, as cmake --install lays it out, loaded from its site-lisp
# directory and installed by package.el, and the manual's entry for those who
# cannot install it, read from the page as its reader sees it: M-x
# zelpin-find-tag, M-x compile's next-error and RET in a tag file visited in
# compilation-mode, and visited literally, its CR kept, which fails where the
# entry's pattern takes no CR, each land on the tag's file and line,
# for every tag line of the editors' cases, a Shift JIS name reaching the file
# of its bytes with no setting, the blanks that begin or end a name kept. In
# one session with no setting, tags marked one after another land by each
# jump: a UTF-8 name, the cp932 bytes of one, as zelpin.exe writes them on
# Japanese Windows, a cp932 name whose file has the Shift JIS reading's
# characters (波〜線.c), a Windows folder's backslash. With the manual's line
# that reads every tag as cp932, file-name-coding-system set or not, tag lines
# in cp932 reach files of UTF-8 names where a file of the bytes is there
# too, and the "No file" error names the coding, for a relative and an
# absolute name. Every variable that the manual, the README and the
# package's commentary set is Emacs's, and the manual's compilation-mode
# recipe, typed on a terminal, lands.
# zelpin-find-tag asks for HERE.TAG by default, and takes a tag line
# that ends in CR LF, LF or nothing, and a tag file kept in another
# directory, whose relative name is taken from Emacs's own.
# The package byte-compiles without a warning, and checkdoc and package-lint
# find nothing in it. package.el installs it as the build's version. Emacs
# runs in batch, -Q, where it reads a result whole, but for the recipe,
# typed into Emacs started as typed in a terminal. Exits 77, a skip, when
# Emacs or package-lint is missing.
#
#   emacs_test.sh PREFIX VERSION   (the installed tree, as tests/packages/install_tree.cmake lays it out)
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=editor_cases.sh
. "$(dirname "$0")/editor_cases.sh"
prefix=$1
version=$2
source=$(cd "$(dirname "$0")/../.." && pwd)

require_tool emacs emacs-nox

site_lisp="$prefix/share/emacs/site-lisp/zelpin"
package="$site_lisp/zelpin.el"
elpa="$scratch/elpa"
emacs --batch -Q --eval "(progn (setq package-user-dir \"$elpa\") (package-initialize)
                                (package-install-file \"$package\"))" </dev/null >"$scratch/install.log" 2>&1 ||
    fail "package-install-file: $(cat "$scratch/install.log")"
[ -d "$elpa/zelpin-$version" ] || fail "package.el installed the package as $(ls "$elpa"), not as version $version"

# How each way of installing it sets Emacs up.
from_site_lisp="(progn (add-to-list 'load-path \"$site_lisp\") (require 'zelpin))"
from_package="(progn (setq package-user-dir \"$elpa\") (package-initialize))"
# The manual's entry for those who cannot install the package, as its
# reader sees it and types it into the init file; groff makes the page plain
# text as the build makes the Windows zip's.
require_tool groff groff-base
from_manual=$(gzip -dc "$prefix/share/man/man1/zelpin.1.gz" | groff -mandoc -Tascii -P-cbou |
    sed -n "/^ *(with-eval-after-load 'compile\$/,/'zelpin))\$/p")
[ -n "$from_manual" ] || fail "the manual gives no (with-eval-after-load 'compile ... 'zelpin))"

# The ways to jump. Compilation mode reads the tag file as text, so it is read
# as the case's tag-coding, as C-x RET c CODING RET would: raw-text for the
# bytes of a Shift JIS name, since Emacs would take them for Shift JIS text
# and find a file of UTF-8 name, and cp932 for a tag file from Windows.
find_tag='(zelpin-find-tag "HERE.TAG")'
ask='(call-interactively (function zelpin-find-tag))'
compile='(let ((coding-system-for-read tag-coding))
           (compile "cat HERE.TAG")
           (while (get-buffer-process "*compilation*") (accept-process-output nil 0.05))
           (next-error))'
visit='(progn (let ((coding-system-for-read tag-coding)) (find-file "HERE.TAG"))
              (compilation-mode)
              (compile-goto-error))'
# M-x find-file-literally reads the tag file as its bytes, and keeps the CR
# of its CR LF, which the entry must take.
literally='(progn (find-file-literally "HERE.TAG")
                  (compilation-mode)
                  (compile-goto-error))'

# Where Emacs has landed: the file, as a name in UTF-8 from the case's
# directory, the line's number and the line.
report='(with-current-buffer (window-buffer (selected-window))
          (let ((case-directory command-line-default-directory)
                (coding-system-for-write (quote utf-8-unix)))
            (write-region (format "%s\n%d\n%s" (file-relative-name buffer-file-name case-directory)
                                  (line-number-at-pos)
                                  (buffer-substring (line-beginning-position) (line-end-position)))
                          nil (expand-file-name "landed" case-directory))))'

# lands SETUP JUMP [ANSWER]: Emacs, set up and told to jump, lands on the
# case's line; batch Emacs reads the ANSWER to a question from its input.
lands() {
    rm -f landed
    printf '%s\n' "${3:-}" |
        emacs --batch -Q --eval "$coding" --eval "$1" --eval "$2" --eval "$report" >/dev/null 2>emacs.log ||
        fail "emacs exited with status $?: $(cat emacs.log)"
    [ "$(cat landed)" = "$(printf '%s\n%s\n%s' "$landed_name" "$line" "$line")" ] ||
        fail "$1 $2 with $landed_name landed on $(cat landed)"
}

# lands_every_way: Emacs lands on the case's line with the package loaded
# from its folder and installed as a package, by each of the four jumps.
lands_every_way() {
    for setup in "$from_site_lisp" "$from_package"; do
        lands "$setup" "$find_tag"
        lands "$setup" "$ask" ''
        lands "$setup" "$compile"
        lands "$setup" "$visit"
        lands "$setup" "$literally"
    done
}

while IFS= read -r case; do
    case_fields "$case"
    make_case "$prefix/bin/zelpin" "$line" "$name"
    if printf '%s' "$name" | LC_ALL=C grep -q '[^ -~]'; then
        coding="(setq tag-coding 'raw-text)"
    else
        coding="(setq tag-coding nil)"
    fi
    landed_name=$name

    lands_every_way
    lands "$from_manual" "$compile"
    lands "$from_manual" "$visit"
    lands "$from_manual" "$literally"

    for line_end in '\n' ''; do
        printf "%s %s:$line_end" "$name" "$line" >HERE.TAG
        lands "$from_site_lisp" "$find_tag"
    done

    # A tag file kept in another directory: the relative name in it is taken
    # from the directory that Emacs is in, where zelpin ran, not the tag
    # file's.
    tags=$(mktemp -d "$scratch/tags-XXXXXX")
    mv HERE.TAG "$tags/"
    lands "$from_site_lisp" "$ask" "$tags/HERE.TAG"
done <<EOF
$(editor_cases)
EOF

# manual_text: the editors' text of the manual's source, its escaped
# backslashes as they are typed.
manual_text() {
    sed 's/\\e/\\/g' "$source/man/zelpin.1.in"
}

# One session with no setting: the tags of make_session, each read by each
# jump from the buffer that the last one opened.
export LC_ALL=C.UTF-8
make_session "$prefix/bin/zelpin"
emacs --batch -Q --eval "$from_site_lisp" --eval "(let ((tag-coding nil))
    (dotimes (mark $marks)
      (call-process \"sh\" nil nil nil (format \"mark-%d.sh\" (1+ mark)))
      (dolist (jump (list (cons \"find_tag\" (lambda () $find_tag))
                          (cons \"compile\" (lambda () $compile))
                          (cons \"visit\" (lambda () $visit))))
        (funcall (cdr jump))
        $report
        (with-temp-buffer
          (insert-file-contents \"landed\")
          (unless (= mark 0) (goto-char (point-min)) (insert \"\n\"))
          (append-to-file nil nil (concat \"session-\" (car jump))))
        (when (get-buffer \"HERE.TAG\") (kill-buffer \"HERE.TAG\")))))" </dev/null >/dev/null 2>emacs.log ||
    fail "emacs exited with status $?: $(cat emacs.log)"
for jump in find_tag compile visit; do
    [ "$(cat "session-$jump")" = "$expected" ] || fail "emacs, by \$$jump one tag after another, landed on $(cat "session-$jump")"
done

# ポート.c and 表示.c, whose cp932 bytes are given (the second byte of 表 is
# 0x5C, a backslash's), where the names of files are UTF-8 and a file has
# those bytes too: the tag line lands on the file of those bytes with no
# setting, and on the file of the UTF-8 name with the manual's line that
# reads every tag line as cp932, file-name-coding-system set or not. Where
# the file is missing, the error says how the name was decoded, for a
# relative name and for an absolute one.
forcing=$(manual_text | grep -x "(setq [a-z-]* 'cp932)")
[ -n "$forcing" ] || fail "the manual gives no (setq VARIABLE 'cp932)"
line=7
while read -r utf8 cp932; do
    cd "$(mktemp -d "$scratch/case-XXXXXX")"
    landed_name=$(printf "$cp932")
    seq 100 >"$landed_name"
    seq 100 >"$utf8"
    printf '%s 7:\r\n' "$landed_name" >HERE.TAG
    coding="(setq tag-coding 'raw-text)"
    for jump in "$find_tag" "$compile" "$visit"; do
        lands "$from_site_lisp" "$jump"
    done

    landed_name=$utf8
    for names in nil "'utf-8-unix"; do
        coding="(setq tag-coding 'cp932 file-name-coding-system $names)"
        lands "(progn $from_site_lisp $forcing)" "$find_tag"
        lands "(progn $from_package $forcing)" "$find_tag"
        lands "(progn $from_site_lisp $forcing)" "$compile"
        lands "(progn $from_site_lisp $forcing)" "$visit"
    done

    rm "$utf8"
    for name in "$cp932" "$PWD/$cp932"; do
        printf "$name 7:\r\n" >HERE.TAG
        emacs --batch -Q --eval "$from_site_lisp" --eval "$forcing" \
            --eval "(condition-case failure $find_tag
                      (user-error (let ((coding-system-for-write 'utf-8-unix))
                                    (write-region (cadr failure) nil \"said\"))))" </dev/null >/dev/null 2>emacs.log ||
            fail "emacs exited with status $?: $(cat emacs.log)"
        case $name in
        /*) wanted="No file $PWD/$utf8 (its name decoded as cp932)" ;;
        *) wanted="No file $utf8 in * (the tag file names it relative to the folder zelpin ran in; its name decoded as cp932)" ;;
        esac
        # $wanted is a pattern.
        # shellcheck disable=SC2254 # unquoted, as a pattern
        case $(cat said) in
        $wanted) ;;
        *) fail "a missing $name said: $(cat said)" ;;
        esac
    done
done <<'EOF'
ポート.c \203\174\201\133\203\147.c
表示.c \225\134\216\246.c
EOF

# The names that the tag's bytes are read as, for every reading case of the
# editors' table, by zelpin-find-tag, with the manual's line that reads every
# tag as cp932 where the case sets it: the tag lands on the file of that
# name where it is there, and where it is missing, the error names it so.
# This fails where a missing name's error shows another reading than the
# first, such as the Shift JIS one of a UTF-8 name, or where a reading
# replaces the one that the setting gives. Batch Emacs, since the error's
# words are read whole, which the echo area would cut to its width.
export LC_ALL=C.UTF-8
while IFS= read -r case; do
    reading_fields "$case"
    make_reading_case "$prefix/bin/zelpin"
    setup=$from_site_lisp
    [ -z "$setting" ] || setup="(progn $from_site_lisp $forcing)"
    rm -f said
    emacs --batch -Q --eval "$setup" \
        --eval "(condition-case failure (progn $find_tag $report)
                  (user-error (let ((coding-system-for-write 'utf-8-unix))
                                (write-region (cadr failure) nil \"said\"))))" </dev/null >/dev/null 2>emacs.log ||
        fail "emacs exited with status $?: $(cat emacs.log)"
    if [ -e "$read_as" ]; then
        [ ! -e said ] && [ "$(cat landed)" = "$(printf '%s\n7\n7' "$read_as")" ] ||
            fail "zelpin-find-tag with $bytes landed on $(cat landed 2>&1), or said $(cat said 2>&1), not $read_as"
    else
        case $(cat said 2>&1) in
        "No file $read_as in "*) ;;
        *) fail "zelpin-find-tag with $bytes, whose file is missing, said $(cat said 2>&1), not No file $read_as in ..." ;;
        esac
    fi
done <<CASES
$(reading_cases)
CASES
unset LC_ALL

# Every variable that the manual, the README and zelpin.el's commentary set,
# by setq or add-to-list, is bound once zelpin and compile are loaded.
variables=$({ manual_text; cat "$source/README.md" "$package"; } |
    sed -n "s/.*(setq \([a-z-]*\) .*/\1/p; s/.*(add-to-list '\([a-z-]*\) .*/\1/p" | sort -u)
[ -n "$variables" ] || fail "no setq or add-to-list in the manual, the README or zelpin.el"
for variable in $variables; do
    emacs --batch -Q --eval "$from_site_lisp" --eval "(progn (require 'compile) (kill-emacs (if (boundp '$variable) 0 1)))" \
        </dev/null 2>/dev/null || fail "Emacs has no variable $variable, which the manual, the README or zelpin.el sets"
done

# The manual's compilation-mode recipe, typed as it is written into Emacs
# started as typed in a terminal, its init file the manual's lines for a
# tarball's install, here to the installed tree, then M-g M-n once the
# command has finished, lands on the tag, with no error on the screen that
# Emacs starts with: the keys are read from the manual, such names as RET
# and C-a as keys, the other words as text, a blank between two of them.
# The wait for the command to end, which the user sees, is typed as M-: of
# an expression; so is the report of where it landed. On today's prompt,
# which offers make -k, the recipe without C-a C-k runs make.
if have_tool tmux tmux; then
    make_case "$prefix/bin/zelpin" 42 'MY LETTER.TXT'
    recipe=$(manual_text | sed -n 's/^\.Ic \(M-x compile .* HERE\.TAG RET\)$/\1/p' | head -n 1)
    [ -n "$recipe" ] || fail "the manual gives no M-x compile ... HERE.TAG RET"
    mkdir -p "$scratch/emacs-home/.emacs.d"
    printf '%s\n' "$from_site_lisp" >"$scratch/emacs-home/.emacs.d/init.el"
    keys='' words=''
    for key in $recipe; do
        case $key in
        RET | SPC | [CM]-?)
            [ -z "$words" ] || keys="$keys $(quoted "$words")"
            words=''
            keys="$keys $(echo "$key" | sed 's/^RET$/Enter/; s/^SPC$/Space/')"
            ;;
        *) words="${words:+$words }$key" ;;
        esac
    done
    [ -z "$words" ] || keys="$keys $(quoted "$words")"
    waited='(while (get-buffer-process "*compilation*") (accept-process-output nil 0.05))'
    keys="$keys M-: $(quoted "$waited") Enter M-g M-n M-: $(quoted "(progn $(printf '%s' "$report" | tr '\n' ' ') (kill-emacs 0))") Enter"
    rm -f landed
    screen=$(HOME="$scratch/emacs-home" in_terminal "$keys" emacs)
    ! printf '%s\n' "$screen" | grep -qE 'Error|Warning' || fail "Emacs showed on its screen: $screen"
    [ "$(cat landed 2>&1)" = "$(printf '%s\n%s\n%s' 'MY LETTER.TXT' 42 42)" ] ||
        fail "Emacs, typed $recipe M-g M-n, landed on $(cat landed 2>&1): $screen"
fi

# byte-compile-file writes the compiled file beside the source; here it goes
# to the scratch directory, and the installed tree stays as installed.
emacs --batch -Q --eval "(progn (setq byte-compile-error-on-warn t
                                      byte-compile-dest-file-function (lambda (_) \"$scratch/zelpin.elc\"))
                                (unless (byte-compile-file \"$package\") (kill-emacs 1)))" \
    </dev/null >"$scratch/compile.log" 2>&1 || fail "byte-compile-file: $(cat "$scratch/compile.log")"

emacs --batch -Q --eval "(progn
    (require 'checkdoc)
    (let* ((complaints nil)
           (checkdoc-create-error-function
            (lambda (text start _end &optional _unfixable)
              (push (format \"%d: %s\" (line-number-at-pos start) text) complaints)
              nil)))
      (checkdoc-file \"$package\")
      (when complaints
        (message \"%s\" (mapconcat #'identity (nreverse complaints) \"\\n\"))
        (kill-emacs 1))))" </dev/null >"$scratch/checkdoc.log" 2>&1 ||
    fail "checkdoc: $(cat "$scratch/checkdoc.log")"

# Debian's elpa-package-lint is on the load path that Debian's site start-up
# sets, which -Q leaves out.
[ "$(emacs --batch --eval '(princ (locate-library "package-lint"))' </dev/null 2>/dev/null)" != nil ] ||
    skip "no package-lint for Emacs on this machine; install Debian's elpa-package-lint"
emacs --batch --eval "(require 'package-lint)" -f package-lint-batch-and-exit "$package" \
    </dev/null >"$scratch/package-lint.log" 2>&1 || fail "package-lint: $(cat "$scratch/package-lint.log")"
finish "emacs lands on every tag, and the package is clean"
