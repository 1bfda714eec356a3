#!/bin/sh
# SPDX-License-Identifier: MIT
# The Emacs package, as cmake --install lays it out, loaded from its site-lisp
# directory and installed by package.el, and the README's entry for those who
# cannot install it: M-x zelpin-find-tag, M-x compile's next-error and RET in
# a tag file visited in compilation-mode each land on the tag's file and line,
# for every tag line of the editors' cases, with a Shift JIS name read as
# cp932. zelpin-find-tag asks for HERE.TAG by default, and takes a tag line
# that ends in CR LF, LF or nothing, and a tag file kept in another
# directory, whose relative name is taken from Emacs's own.
# The package byte-compiles without a warning, and checkdoc and package-lint
# find nothing in it. Exits 77, a skip, when Emacs or package-lint is missing.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/editor_cases.sh"
build=$1

require_tool emacs emacs-nox

install_tree "$build"
site_lisp="$prefix/share/emacs/site-lisp/zelpin"
package="$site_lisp/zelpin.el"
elpa="$scratch/elpa"
emacs --batch -Q --eval "(progn (setq package-user-dir \"$elpa\") (package-initialize)
                                (package-install-file \"$package\"))" </dev/null >"$scratch/install.log" 2>&1 ||
    fail "package-install-file: $(cat "$scratch/install.log")"

# How each way of installing it sets Emacs up.
from_site_lisp="(progn (add-to-list 'load-path \"$site_lisp\") (require 'zelpin))"
from_package="(progn (setq package-user-dir \"$elpa\") (package-initialize))"
from_readme="(with-eval-after-load 'compile
               (add-to-list 'compilation-error-regexp-alist-alist
                            '(zelpin \"^\\\\(.+\\\\) \\\\([0-9]+\\\\):\\r?\$\" 1 2))
               (add-to-list 'compilation-error-regexp-alist 'zelpin))"

# The ways to jump. Compilation mode reads the tag file as text, so for a
# Shift JIS name it is read as cp932, as C-x RET c cp932 RET would.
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
    [ "$(cat landed)" = "$(printf '%s\n%s\n%s' "$name_in_utf8" "$line" "$line")" ] ||
        fail "$1 $2 with $name_in_utf8 landed on $(cat landed)"
}

while read -r line name; do
    make_case "$prefix/bin/zelpin" "$line" "$name"
    if printf '%s' "$name" | LC_ALL=C grep -q '[^ -~]'; then
        coding="(setq file-name-coding-system 'cp932 tag-coding 'cp932)"
    else
        coding="(setq tag-coding nil)"
    fi
    name_in_utf8=$(printf '%s' "$name" | iconv -f CP932 -t UTF-8)

    for setup in "$from_site_lisp" "$from_package"; do
        lands "$setup" "$find_tag"
        lands "$setup" "$ask" ''
        lands "$setup" "$compile"
        lands "$setup" "$visit"
    done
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
