;;; zelpin.el --- jump to the line that a zelpin tag file points at  -*- lexical-binding: t -*-
;; SPDX-License-Identifier: MIT

;;; Commentary:
;; A tag line is "FILENAME LINE_NUMBER:" and CR LF.  With this loaded, open
;; the tag file, M-x compilation-mode, and M-g M-n jumps to the line.  The
;; file name may hold blanks: the line number is the last field.

;;; Code:
(require 'compile)

(add-to-list 'compilation-error-regexp-alist-alist
             '(zelpin "^\\(.+\\) \\([0-9]+\\):\r?$" 1 2))
(add-to-list 'compilation-error-regexp-alist 'zelpin)

(provide 'zelpin)
;;; zelpin.el ends here
