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
;; refused, with its name.  Compilation mode reads tag lines too:
;; M-x compile RET C-a C-k cat HERE.TAG RET, where C-a C-k takes away the
;; command that the prompt offers, and M-g M-n jump to the line, and so
;; does RET on the line of HERE.TAG visited in M-x compilation-mode.
;;
;; Installed as a package, this needs no setting.  Installed by hand, in a
;; directory on `load-path', it needs this line in the init file:
;;
;;   (require 'zelpin)
;;
;; A tag line holds the bytes of the file name as they were given: UTF-8
;; or Shift JIS from Linux, code page 932 from Japanese Windows.  Both
;; `zelpin-find-tag' and compilation mode read them as Emacs reads the names
;; of files, so that they reach the file whose name has those bytes; where
;; that file does not exist, they read them as cp932, then as Shift JIS,
;; which has other characters for a few of cp932's bytes, and take the
;; first name that a file has.  So the tag files of every platform are read
;; in one session with no setting.  This line in the init file has every
;; tag line read as cp932 alone:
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
  "The one coding system that a tag line's file name is decoded by.
Nil reads the name as Emacs decodes the names of files, by
`file-name-coding-system' or else `default-file-name-coding-system', and
where no file has that name, as `zelpin-tag-readings' say.  A coding
system, such as `cp932' for the tag files of Japanese Windows, decodes
every tag line by it alone, whatever `file-name-coding-system' is; the
name is then found as Emacs names files."
  :type '(choice (const :tag "As the names of files, then as each reading" nil)
                 (coding-system :tag "Coding system"))
  :group 'zelpin)

(defconst zelpin-tag-readings '(cp932 japanese-shift-jis)
  "The coding systems that a tag line's name is read by, in turn.
They are tried where no file has the name as the names of files are
read, and the first name that a file has is taken.  Shift JIS, after
cp932, has other characters for a few of its bytes: 0x81 0x60 is U+301C
there, U+FF5E in cp932.")

(defun zelpin--file-name (bytes)
  "The file name that the bytes BYTES of a tag line name.
With `zelpin-tag-coding-system' set, BYTES decoded by it.  Otherwise,
the first reading of BYTES as the names of files are read, then by each
of `zelpin-tag-readings', that names a file, relative to
`default-directory'; where none does, the first."
  (if zelpin-tag-coding-system
      (decode-coding-string bytes zelpin-tag-coding-system)
    (let ((readings (mapcar (lambda (coding) (decode-coding-string bytes coding))
                            (cons (or file-name-coding-system
                                      default-file-name-coding-system)
                                  zelpin-tag-readings))))
      (or (car (delq nil (mapcar (lambda (name) (and (file-exists-p name) name))
                                 readings)))
          (car readings)))))

(defun zelpin--compilation-file ()
  "The file name of the tag line that compilation mode has matched.
Compilation mode has decoded the line as text: a name that names a file
is taken as it is, and any other is read again from its bytes, as
`zelpin--file-name' reads them."
  (let ((name (match-string-no-properties 1)))
    (list (if (file-exists-p name)
              name
            (zelpin--file-name
             (encode-coding-string name (or file-name-coding-system
                                            default-file-name-coding-system)))))))

;;;###autoload
(defun zelpin-add-compilation-entry ()
  "Let compilation mode read a zelpin tag line as a file and a line.
The entry is named `zelpin'; adding it again changes nothing."
  (add-to-list 'compilation-error-regexp-alist-alist
               (list 'zelpin zelpin-tag-line-regexp #'zelpin--compilation-file 2))
  (add-to-list 'compilation-error-regexp-alist 'zelpin))

;; Compilation mode runs this hook before it reads any line, so the entry
;; is there in time, and neither file is loaded before it is needed.
;;;###autoload
(add-hook 'compilation-mode-hook #'zelpin-add-compilation-entry)

(defun zelpin--read-tag-line (tag-file)
  "Return the file name and the line number that TAG-FILE points at.
The value is a cons (FILE-NAME . LINE-NUMBER).  The tag file is read
as bytes, and the name is decoded by `zelpin--file-name'."
  (let ((tag (with-temp-buffer
               (set-buffer-multibyte nil)
               (insert-file-contents-literally tag-file)
               (goto-char (point-min))
               (unless (looking-at zelpin-tag-line-regexp)
                 (user-error "No tag line in %s" tag-file))
               (cons (match-string 1) (string-to-number (match-string 2))))))
    (cons (zelpin--file-name (car tag)) (cdr tag))))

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
