#!/bin/sh
# SPDX-License-Identifier: MIT
# Emacs's compilation-mode, given the entry that the README and the manual
# show, reads a tag file, and both next-error and RET land on the tag's file
# and line, for a file name with blanks too. Exits 77, a skip, when Emacs is not installed.
. "$(dirname "$0")/lib.sh"
zelpin=$1
entry=$2

command -v emacs >/dev/null || { echo "skipped: no emacs on this machine"; exit 77; }

cd "$scratch"
for name in LETTER.TXT 'MY LETTER.TXT'; do
    seq 100 >"$name"
    "$zelpin" "$name" 42 HERE.TAG || fail "zelpin exited with status $?"
    # M-x compile RET cat HERE.TAG, then M-g M-n; and the tag file visited in
    # compilation-mode, RET on its line.
    for jump in '(progn (compile "cat HERE.TAG")
                        (while (get-buffer-process "*compilation*") (accept-process-output nil 0.05))
                        (next-error))' \
                '(progn (find-file "HERE.TAG") (compilation-mode) (compile-goto-error))'; do
        rm -f landed
        emacs --batch -Q -l "$entry" --eval "$jump" --eval '
            (with-current-buffer (window-buffer (selected-window))
              (write-region (format "%s\n%d" (buffer-name) (line-number-at-pos)) nil "landed"))' \
            </dev/null 2>emacs.log || fail "emacs exited with status $?: $(cat emacs.log)"
        [ "$(cat landed)" = "$(printf '%s\n42' "$name")" ] || fail "$jump with $name landed on $(cat landed)"
    done
done
echo "emacs lands on the tag"
