" Vim compiler file
" Compiler:	zelpin tag file
" Maintainer:	zelpin developers <zelpin@example.org>
" License:	MIT
"
" A tag line is "FILENAME LINE_NUMBER:" and CR LF. The line number is the
" last field: the pattern is anchored at the line's end, where only the CR,
" or nothing, may follow the colon, so %f takes everything before the last
" blank, blanks, colons and digits included ("x 3:y.txt 7:" is line 7 of
" "x 3:y.txt"), and the entry's message is empty.

if exists("current_compiler")
  finish
endif
let current_compiler = "zelpin"

" An older Vim has no :CompilerSet, and sets a compiler's options locally.
if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet errorformat=%f\ %l:%\\r%\\=
