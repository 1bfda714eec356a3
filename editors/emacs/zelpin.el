;;; zelpin.el --- Jump to the line that a zelpin tag file points at  -*- lexical-binding: t -*-

;; Copyright (c) 2026 the zelpin developers

;; Author: the zelpin developers <zelpin@example.org>
;; Version: 1.0
;; Package-Requires: ((emacs "24.3"))
;; Keywords: tools, convenience
;; URL: https://example.org/zelpin
;; SPDX-License-Identifier: MIT

;; This file is not part of GNU Emacs.

;;; Commentary:

;; zelpin writes a tag file: one line, "FILENAME LINE_NUMBER:" and CR LF,
;; that points at a line of a file.  The file name may hold blanks, since
;; the line number is the last field.
;;
;; M-x zelpin-find-tag asks for a tag file, HERE.TAG in the current
;; directory by default, and visits the file at its line.  The tag line
;; names the file as zelpin was given it, so a relative name is taken
;; from the current buffer's directory, which should be the one zelpin
;; ran in, as Vim takes it from its own; a file that does not exist is
;; refused, with its name.  Compilation mode
;; reads tag lines too: M-x compile RET cat HERE.TAG RET and M-g M-n jump
;; to the line, and so does RET on the line of HERE.TAG visited in
;; M-x compilation-mode.
;;
;; Installed as a package, this needs no setting.  Installed by hand, in a
;; directory on `load-path', it needs this line in the init file:
;;
;;   (require 'zelpin)
;;
;; A tag line holds the bytes of the file name as they were given.
;; `zelpin-find-tag' decodes them as Emacs decodes the names of files, so
;; that they reach the file whose name has those bytes, a Shift JIS name
;; too.  A tag file that zelpin.exe wrote on Japanese Windows holds its
;; names in code page 932; where the names of files are UTF-8, as on
;; Linux, have the tag line decoded as cp932 by this line in the init
;; file, which changes nothing else:
;;
;;   (setq zelpin-tag-coding-system 'cp932)

;;; Code:

(defvar compilation-error-regexp-alist)
(defvar compilation-error-regexp-alist-alist)

(defconst zelpin-tag-line-regexp "^\\(.+\\) \\([0-9]+\\):\r?$"
  "A tag line: the file name in group 1, the line number in group 2.
The file name takes everything up to the last blank, blanks included.")

(defconst zelpin-default-tag-file "HERE.TAG"
  "The tag file that `zelpin-find-tag' offers when asking for one.")

(defgroup zelpin nil
  "Jump to the line that a zelpin tag file points at."
  :group 'tools
  :prefix "zelpin-")

(defcustom zelpin-tag-coding-system nil
  "The coding system that `zelpin-find-tag' decodes a tag line's name by.
Nil decodes it as Emacs decodes the names of files, by
`file-name-coding-system' or else `default-file-name-coding-system', so
that it names the file whose name has the tag line's bytes.  A coding
system, such as `cp932' for the tag files of Japanese Windows, decodes
the tag line alone; the name is then found as Emacs names files."
  :type '(choice (const :tag "As the names of files" nil)
                 (coding-system :tag "Coding system"))
  :group 'zelpin)

;;;###autoload
(defun zelpin-add-compilation-entry ()
  "Let compilation mode read a zelpin tag line as a file and a line.
The entry is named `zelpin'; adding it again changes nothing."
  (add-to-list 'compilation-error-regexp-alist-alist
               (list 'zelpin zelpin-tag-line-regexp 1 2))
  (add-to-list 'compilation-error-regexp-alist 'zelpin))

;; Compilation mode runs this hook before it reads any line, so the entry
;; is there in time, and neither file is loaded before it is needed.
;;;###autoload
(add-hook 'compilation-mode-hook #'zelpin-add-compilation-entry)

(defun zelpin--read-tag-line (tag-file)
  "Return the file name and the line number that TAG-FILE points at.
The value is a cons (FILE-NAME . LINE-NUMBER).  The tag file is read
as bytes, so that the name is decoded only as a file name is, or by
`zelpin-tag-coding-system' where that is set."
  (with-temp-buffer
    (set-buffer-multibyte nil)
    (insert-file-contents-literally tag-file)
    (goto-char (point-min))
    (unless (looking-at zelpin-tag-line-regexp)
      (user-error "No tag line in %s" tag-file))
    (cons (decode-coding-string (match-string 1)
                                (or zelpin-tag-coding-system
                                    file-name-coding-system
                                    default-file-name-coding-system))
          (string-to-number (match-string 2)))))

;;;###autoload
(defun zelpin-find-tag (tag-file)
  "Visit the file and the line that the tag file TAG-FILE points at.
Interactively, ask for TAG-FILE; the default is `zelpin-default-tag-file'
in the current directory.  The tag line may end in CR LF, in LF or in
nothing.

The tag line holds the file name as zelpin was given it, so a relative
name is relative to the directory that zelpin ran in: it is taken from
the `default-directory' of the buffer this is called from, as Vim reads
it from its own current directory, wherever the tag file is.  Where the
file named does not exist, signal a `user-error' that names it, and
visit nothing; it says which coding system decoded the name where
`zelpin-tag-coding-system' is set."
  (interactive
   (let ((answer (read-file-name (format "Tag file (default %s): "
                                         zelpin-default-tag-file)
                                 nil zelpin-default-tag-file t)))
     ;; Without a directory put in the minibuffer, RET answers nothing.
     (list (if (equal answer "") zelpin-default-tag-file answer))))
  (let* ((tag (zelpin--read-tag-line (expand-file-name tag-file)))
         (name (car tag))
         (file (expand-file-name name)))
    (unless (file-exists-p file)
      (let ((decoded (if zelpin-tag-coding-system
                         (format "its name decoded as %s"
                                 zelpin-tag-coding-system))))
        (cond ((not (file-name-absolute-p name))
               (user-error (concat "No file %s in %s (the tag file names it"
                                   " relative to the folder zelpin ran in%s)")
                           name (abbreviate-file-name default-directory)
                           (if decoded (concat "; " decoded) "")))
              (decoded (user-error "No file %s (%s)" name decoded))
              (t (user-error "No file %s" name)))))
    (find-file file)
    (goto-char (point-min))
    (forward-line (1- (cdr tag)))))

(provide 'zelpin)

;;; zelpin.el ends here
