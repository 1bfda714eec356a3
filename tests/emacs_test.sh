#!/bin/sh
# SPDX-License-Identifier: MIT
# The Emacs package, as cmake --install lays it out, loaded from its site-lisp
# directory and installed by package.el, and the README's entry for those who
# cannot install it: M-x zelpin-find-tag, M-x compile's next-error and RET in
# a tag file visited in compilation-mode each land on the tag's file and line,
# for every tag line of the editors' cases, a Shift JIS name reaching the file
# of its bytes with no setting; and with zelpin-tag-coding-system set to cp932,
# tag lines in cp932, as zelpin.exe writes them on Japanese Windows, reach
# files of UTF-8 names, and the "No file" error names the coding.
# zelpin-find-tag asks for HERE.TAG by default, and takes a tag line
# that ends in CR LF, LF or nothing, and a tag file kept in another
# directory, whose relative name is taken from Emacs's own.
# The package byte-compiles without a warning, and checkdoc and package-lint
# find nothing in it. package.el installs it as the build's version. Exits
# 77, a skip, when Emacs or package-lint is missing.
#
#   emacs_test.sh BUILD VERSION
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/editor_cases.sh"
build=$1
version=$2

require_tool emacs emacs-nox

install_tree "$build"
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
from_readme="(with-eval-after-load 'compile
               (add-to-list 'compilation-error-regexp-alist-alist
                            '(zelpin \"^\\\\(.+\\\\) \\\\([0-9]+\\\\):\\r?\$\" 1 2))
               (add-to-list 'compilation-error-regexp-alist 'zelpin))"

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
    done
}

while read -r line name; do
    make_case "$prefix/bin/zelpin" "$line" "$name"
    if printf '%s' "$name" | LC_ALL=C grep -q '[^ -~]'; then
        coding="(setq tag-coding 'raw-text)"
    else
        coding="(setq tag-coding nil)"
    fi
    landed_name=$name

    lands_every_way
    lands "$from_readme" "$compile"
    lands "$from_readme" "$visit"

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

# ポート.c and 表示.c, whose cp932 bytes are given (the second byte of 表 is
# 0x5C, a backslash's), both ways, where the names of files are UTF-8: a tag
# line of those bytes lands on the file of those bytes with no setting, and
# on the file of the UTF-8 name with the tag line decoded as cp932. Where the
# file is missing, the error says how the name was decoded.
export LC_ALL=C.UTF-8
line=7
while read -r utf8 cp932; do
    cd "$(mktemp -d "$scratch/case-XXXXXX")"
    landed_name=$(printf "$cp932")
    seq 100 >"$landed_name"
    printf '%s 7:\r\n' "$landed_name" >HERE.TAG
    coding="(setq tag-coding 'raw-text)"
    for jump in "$find_tag" "$compile" "$visit"; do
        lands "$from_site_lisp" "$jump"
    done

    cd "$(mktemp -d "$scratch/case-XXXXXX")"
    seq 100 >"$utf8"
    printf "$cp932 7:\r\n" >HERE.TAG
    landed_name=$utf8
    coding="(setq zelpin-tag-coding-system 'cp932 tag-coding 'cp932)"
    lands_every_way

    rm "$utf8"
    emacs --batch -Q --eval "$coding" --eval "$from_site_lisp" \
        --eval "(condition-case failure $find_tag
                  (user-error (let ((coding-system-for-write 'utf-8-unix))
                                (write-region (cadr failure) nil \"said\"))))" </dev/null >/dev/null 2>emacs.log ||
        fail "emacs exited with status $?: $(cat emacs.log)"
    case $(cat said) in
    "No file $utf8 in "*" (the tag file names it relative to the folder zelpin ran in; its name decoded as cp932)") ;;
    *) fail "a missing $utf8 said: $(cat said)" ;;
    esac
done <<'EOF'
ポート.c \203\174\201\133\203\147.c
表示.c \225\134\216\246.c
EOF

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
echo "emacs lands on every tag, and the package is clean"
