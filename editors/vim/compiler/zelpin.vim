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
"
" The setting is the buffer's, as every compiler's is; :compiler! zelpin
" makes it the session's, so that :cfile reads a tag in any buffer.

if exists("current_compiler")
  finish
endif
let current_compiler = "zelpin"

" The file is read with Vim's own 'cpoptions', whatever the user's are: a
" --cmd runs while Vim is still 'compatible', whose "C" would leave the
" lines that a backslash continues unjoined. The functions are defined
" under it too, which is when their lines are joined.
let s:cpo_save = &cpo
set cpo&vim

" An older Vim has no :CompilerSet, and sets a compiler's options locally.
if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet errorformat=%f\ %l:%\\r%\\=

" A tag line holds the bytes of the name as zelpin was given them: UTF-8 or
" Shift JIS from Linux, code page 932 from Japanese Windows. Vim reads them
" as they are, unless 'makeencoding' names one reading. Where it does not,
" each tag's file that does not exist is looked for by its name read as
" cp932, then as Shift JIS, which has other characters for a few of cp932's
" bytes (0x8160 is U+301C there, U+FF5E in cp932); and Vim's reading, which
" drops the blanks that begin a name, is put right. This runs after :cfile
" and the like have read the tag file and before they jump, and for -q, which
" runs no autocommand, when Vim has started.
let s:errorformat = &errorformat
" A tag line ends in its line number's field; the name is the bytes before
" it, taken by their place, since a pattern would drop those that are no
" character of 'encoding'.
let s:line_number_field = '. \d\+:\r\=$'

" The name of the file that the bytes RAW name: the first reading of them
" that names a file, or '' where none does.
function! s:ExistingName(raw) abort
  for name in [a:raw, iconv(a:raw, 'cp932', &encoding), iconv(a:raw, 'shift_jis', &encoding)]
    if name !=# '' && getftype(name) !=# ''
      return name
    endif
  endfor
  return ''
endfunction

" The entries of ITEMS, a list read from the tag file, each named as its
" tag line names it; v:false where every one is named so already.
function! s:Renamed(items) abort
  if &makeencoding !=# '' || !filereadable(&errorfile)
    return v:false
  endif
  let names = map(filter(readfile(&errorfile, 'b'), 'v:val =~# s:line_number_field'),
        \ 'strpart(v:val, 0, strridx(v:val, '' ''))')
  let items = filter(copy(a:items), 'v:val.valid')
  let renamed = v:false
  for [item, raw] in map(range(min([len(items), len(names)])), '[items[v:val], names[v:val]]')
    let taken = bufname(item.bufnr)
    if raw !~# '^\s' && getftype(taken) !=# ''
      continue
    endif
    let name = s:ExistingName(raw)
    let name = name ==# '' && raw =~# '^\s' ? raw : name
    if name !=# '' && fnamemodify(name, ':p') !=# fnamemodify(taken, ':p')
      call remove(item, 'bufnr')
      let item.filename = name
      let renamed = v:true
    endif
  endfor
  return renamed ? a:items : v:false
endfunction

" After :cfile, :cgetfile, :lfile or :lgetfile read the tag file with this
" compiler's errorformat.
function! s:AfterRead(command) abort
  if &errorformat !=# s:errorformat
    return
  endif
  if a:command =~# '^l'
    let items = s:Renamed(getloclist(0))
    if items isnot v:false
      call setloclist(0, items, 'r')
    endif
  else
    let items = s:Renamed(getqflist())
    if items isnot v:false
      call setqflist(items, 'r')
    endif
  endif
endfunction

" Once Vim has started, after -q has read the tag file and jumped: the jump
" again, where the entry was renamed, and the buffer that the first jump
" opened for Vim's reading of the name wiped out, unless it was changed or
" an entry still names it: an empty one where no file had that reading, or
" a file's that the tag does not name, as "lead.c" is for " lead.c".
function! s:AfterStart() abort
  let items = s:Renamed(getqflist())
  if items is v:false
    return
  endif
  let left = bufnr('%')
  call setqflist(items, 'r')
  cfirst
  if bufnr('%') != left && !getbufvar(left, '&modified')
        \ && index(map(getqflist(), 'v:val.bufnr'), left) < 0
    execute 'bwipeout' left
  endif
endfunction

augroup zelpin
  autocmd!
  autocmd QuickFixCmdPost cfile,cgetfile,lfile,lgetfile call s:AfterRead(expand('<amatch>'))
  if !v:vim_did_enter
    autocmd VimEnter * call s:AfterStart()
  endif
augroup END

let &cpo = s:cpo_save
unlet s:cpo_save
