;;; zelpin.el --- jump to the line that a zelpin tag file points at  -*- lexical-binding: t -*-
;; SPDX-License-Identifier: MIT

;;; Commentary:
;; A tag line is "FILENAME LINE_NUMBER:" and CR LF; the file name may hold
;; blanks, since the line number is the last field.  With this in the init
;; file, M-x compile RET cat HERE.TAG RET and M-g M-n jump to the line, and
;; so does RET on the line of HERE.TAG visited in M-x compilation-mode.

;;; Code:
(with-eval-after-load 'compile
  (add-to-list 'compilation-error-regexp-alist-alist
               '(zelpin "^\\(.+\\) \\([0-9]+\\):\r?$" 1 2))
  (add-to-list 'compilation-error-regexp-alist 'zelpin))

;;; zelpin.el ends here
