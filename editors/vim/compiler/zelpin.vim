" Vim compiler file
" Compiler:	zelpin tag file
" Maintainer:	zelpin developers <zelpin@example.org>
" License:	MIT
"
" A tag line is "FILENAME LINE_NUMBER:" and CR LF. The file name may hold
" blanks, since the line number is the last field; %.%# takes the CR, so the
" entry's message is empty.

if exists("current_compiler")
  finish
endif
let current_compiler = "zelpin"

" An older Vim has no :CompilerSet, and sets a compiler's options locally.
if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet errorformat=%f\ %l:%.%#
