#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a platform's manual page says holds for the artefact that ships it,
and for the platform's case table.

    manual_words_test.py PAGE ROOT STATUSES

PAGE is the platform's page in mdoc, as the build configures it; ROOT the
artefact's files as its user unpacks them: the .deb's tree, or the one folder
of the Linux tarball, the Windows zip or the DOS zip; STATUSES what the
platform's table gives each case, from zelpin_test --statuses, a line each:
"RUN CASE STATUS", RUN the Windows code page or "-", STATUS "skip" where the
run skips it. It checks that

- every path that PAGE names by .Pa below /usr/ (the .deb), or whose first
  part is an entry of ROOT (the tarball and the zips, once a %VARIABLE% or a
  drive before it is taken off), is in ROOT; so is every relative path of the
  paragraph that names ROOT's folder and says what it holds;
  and every file of a tarball or a zip is named on PAGE: a plugin named at a
  path where the zip has none, or a file that the page leaves out, fails;
- every sentence that gives an exit status, "status N" or "status is N", has
  on a line before it the comment '.\\" status CASE...', CASE@RUN for one
  Windows code page's run, and each named case that a run of the platform
  takes has status N there, and some run takes one (a case of another
  platform's table alone is passed over): a status that the manual
  gives and the table does not, such as 11 for a tag name that DOSBox cannot
  create, fails;
- every interactive command of the Emacs package in ROOT is on PAGE as
  "M-x NAME", and every Vim compiler plugin in ROOT as "compiler NAME": a page
  that lost the paragraph of its editors' files fails.
"""
import os
import re
import subprocess
import sys


def page_lines(path):
    with open(path, encoding='utf-8') as page:
        return page.read().split('\n')


def unescaped(text):
    """TEXT with mdoc's escapes as the reader sees them."""
    return text.replace('\\e', '\\').replace('\\&', '').replace('\\%', '')


def named_path(line):
    """The path of a .Pa line, without its closing punctuation."""
    rest = line[len('.Pa '):].strip()
    if rest.startswith('"'):
        return unescaped(rest[1:rest.index('"', 1)])
    return unescaped(rest.split()[0])


def in_layout(path):
    """PATH as the artefact lays it out, / for \\, without the %VARIABLE% or
    the drive that it is below."""
    path = path.replace('\\', '/')
    return re.sub(r'^(%[A-Z]+%|[A-Z]:)/', '', path)


def is_relative(path):
    return not re.match(r'[/~$%]|[A-Z]:', path)


def paragraphs(lines):
    """The page's paragraphs, each a list of its lines."""
    found, current = [], []
    for line in lines:
        if re.match(r'\.(Pp|Sh|Ss|Bd|Ed|Bl|El|It)\b', line):
            found.append(current)
            current = []
        else:
            current.append(line)
    found.append(current)
    return found


def check_paths(lines, root, faults):
    folder = os.path.basename(root)
    top = set(os.listdir(root))
    is_deb = top == {'usr'}

    def exists(path):
        full = os.path.join(root, path.lstrip('/'))
        return os.path.isdir(full) if path.endswith('/') else os.path.lexists(full)

    def is_folder_name(path):
        return re.fullmatch(re.escape(path).replace('MACHINE', '[^/]+'), folder) is not None

    named = []
    for number, line in enumerate(lines, 1):
        if line.startswith('.Pa '):
            named.append((number, named_path(line), in_layout(named_path(line))))
    holds = [line for paragraph in paragraphs(lines)
             if any(line.startswith('.Pa ') and is_folder_name(in_layout(named_path(line))) for line in paragraph)
             and any(re.search(r'\bholds\b', line) for line in paragraph)
             for line in paragraph]
    if not is_deb and not holds:
        faults.append(f'no paragraph names the folder {folder} and what it holds')
    # What the paragraph says the artefact holds, as it names it: a path
    # below a variable or a drive is where the user copies it to.
    holds_paths = {named_path(line) for line in holds if line.startswith('.Pa ')}
    for number, written, path in named:
        if is_folder_name(path):
            continue
        checked = path.startswith('/usr/') if is_deb else \
            is_relative(path) and (path.split('/')[0] in top or (written in holds_paths and is_relative(written)))
        if checked and not exists(path):
            faults.append(f'line {number} names {path}, and the artefact holds no {path}')
    if is_deb:
        return
    paths = {path.rstrip('/') for _, _, path in named}
    for base, _, files in os.walk(root):
        for name in files:
            entry = os.path.relpath(os.path.join(base, name), root)
            if entry not in paths:
                faults.append(f'the artefact holds {entry}, and the page does not name it')


def read_statuses(path):
    statuses = {}
    with open(path, encoding='utf-8') as listing:
        for line in listing:
            run, case, status = line.split()
            statuses.setdefault(case, {})[run] = status
    return statuses


def check_statuses(lines, statuses, faults):
    pending = None
    for number, line in enumerate(lines, 1):
        mark = re.match(r'\.\\" status (.+)$', line)
        if mark:
            pending = (number, mark.group(1).split())
            continue
        if line.startswith('.\\"'):
            continue
        for given in re.findall(r'\bstatus (?:is )?(\d+)', line):
            if pending is None:
                faults.append(f'line {number} gives status {given}, with no \'.\\" status CASE...\' before it '
                              f'that names the cases of the table that show it')
                continue
            _, cases = pending
            pending = None
            shown = False
            for named in cases:
                case, _, only_run = named.partition('@')
                # A case of another platform's table alone is that platform's.
                for run, status in statuses.get(case, {}).items():
                    if (only_run and run != only_run) or status == 'skip':
                        continue
                    shown = True
                    if status != given:
                        in_run = f' in the run of code page {run}' if run != '-' else ''
                        faults.append(f'line {number} gives status {given}, and the case {case}{in_run} '
                                      f'ends with status {status}')
            if not shown:
                faults.append(f'line {number} gives status {given}, and no run of this platform\'s table runs '
                              f'any of {" ".join(cases)}')


def check_editor_files(lines, root, faults):
    text = ' '.join(unescaped(line) for line in lines)
    text = re.sub(r'\s+', ' ', re.sub(r'^\.[A-Z][a-z] ', '', text))
    for base, _, files in os.walk(root):
        for name in files:
            full = os.path.join(base, name)
            if name.endswith('.el'):
                listed = subprocess.run(
                    ['emacs', '-Q', '--batch', '--eval',
                     f'(progn (load "{full}" nil t) (mapatoms (lambda (s) (when (and (commandp s) '
                     f'(equal (symbol-file s \'defun) "{full}")) (princ (format "%s\\n" s))))))'],
                    capture_output=True, text=True, check=True, stdin=subprocess.DEVNULL).stdout.split()
                for command in listed:
                    if f'M-x {command}' not in text:
                        faults.append(f'the artefact ships {os.path.relpath(full, root)}, and the page does not '
                                      f'say M-x {command}')
            elif name.endswith('.vim') and os.path.basename(base) == 'compiler':
                compiler = name[:-len('.vim')]
                # :compiler! sets it for the session, :compiler for a buffer.
                if not re.search(rf'compiler!? {re.escape(compiler)}\b', text):
                    faults.append(f'the artefact ships {os.path.relpath(full, root)}, and the page does not '
                                  f'say compiler {compiler}')


def main():
    page_path, root, statuses_path = sys.argv[1:]
    lines = page_lines(page_path)
    faults = []
    check_paths(lines, root, faults)
    check_statuses(lines, read_statuses(statuses_path), faults)
    check_editor_files(lines, root, faults)
    if faults:
        print(f'FAIL: {page_path} says what {root} and its table do not:', *faults, sep='\n  ')
        sys.exit(1)
    print(f'{page_path} names the paths of {root}, the statuses of its table and its editors\' commands')


main()
