#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every command that the contributors' guides show works here, and each
guide and paragraph is short.

    guides_test.py SOURCE [GUIDE...]

The guides are SOURCE's CONTRIBUTING.md and every docs/*.md, or the GUIDEs
given. Each fenced block is cut at its blank lines into chunks, as the
README's tests cut the README's (tests/docs/readme_blocks.sh), and each chunk is
checked by its block's kind, the word after its ```; a block of another
kind, or an indented one, which names none, fails at its line:

- elisp, Emacs Lisp: each variable that it sets with
  setq is bound once zelpin.el is loaded (emacs -Q --batch, boundp), and the
  whole chunk then evaluates without an error;
- emacs, keys typed in Emacs, "M-x COMMAND ...": COMMAND is an interactive
  command once zelpin.el is loaded;
- vim, Ex commands: as the --cmd and -c commands of vim below;
- text, output or a file's contents: nothing;
- sh, shell: each simple command of it, between &&, ||, ;, |
  and parentheses, is checked by its program. A preset that cmake, ctest,
  cpack or tools/release names, as --preset NAME, build/NAME/ or
  --only=A,B, is one that cmake --list-presets lists, of its kind; a -DNAME=
  is a cache variable of the build; a variable set for cmake is one that the
  presets or a file of the tree read from the environment, and a toolchain
  file that the presets make of its value exists; a script of the tree exists and takes
  each word and option given to it in its own option parsing, and reads each
  variable set for it; a program below build/PRESET/ is one that the folder's
  source builds; the --cmd and -c commands of vim and nvim set only options
  that Vim has (exists('+name')) and name only compilers that it finds, and
  the programs that only read (cmake --list-presets, dpkg-architecture,
  apt-cache policy, ls, grep) are run, and must succeed. Any other program
  must be on PATH.

Each path of the tree that a guide names, below one of its folders, is there.
Each guide is at most 300 lines, and each paragraph, list item or table row
at most 12. So a porter's command that names a preset arm-hf, a trial release with
--only=msdos, an Emacs line that sets a variable that does not exist, or a
file named where it was before it moved each fail here, naming the guide's
line.
"""
import atexit
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1])
# zelpin.el for Emacs to load, made of zelpin.el.in as the build makes it: its
# one placeholder is in a comment.
LISP = tempfile.mkdtemp()
atexit.register(shutil.rmtree, LISP)
shutil.copy(os.path.join(SOURCE, 'editors/emacs/zelpin.el.in'), os.path.join(LISP, 'zelpin.el'))
os.environ['ZELPIN_LISP'] = LISP
for tool, package in (('emacs', 'emacs-nox'), ('vim', 'vim')):
    if not shutil.which(tool):
        print(f"skipped: no {tool} on this machine; install Debian's {package}")
        sys.exit(77)
# The programs whose every use only reads, which the test runs as written.
READ_ONLY = {'dpkg-architecture', 'apt-cache', 'ls', 'grep'}
SHELL_WORDS = {'cd', 'export', 'set', 'test', '[', 'true', 'false'}
faults = []


def fault(where, text):
    faults.append(f'{where}: {text}')


KINDS = ('sh', 'vim', 'elisp', 'emacs', 'text')


def chunks(path, where):
    """Each chunk of PATH's fenced blocks, cut at their blank lines: its first
    line's number, its kind and its text. A block of no kind of KINDS, or an
    indented one, which names none, is a fault at its line."""
    found, lines, start, kind, fence_indent, list_indent, previous_blank = [], [], 0, None, 0, 0, True
    with open(path, encoding='utf-8') as guide:
        text = guide.read().split('\n')

    def close():
        nonlocal lines
        if lines:
            found.append((start, kind, '\n'.join(lines)))
        lines = []

    for number, line in enumerate(text, 1):
        indent = len(line) - len(line.lstrip(' '))
        if kind is not None:
            if line.strip() == '```' and indent <= fence_indent:
                close()
                kind = None
            elif not line.strip():
                close()
            else:
                if not lines:
                    start = number
                lines.append(line[fence_indent:])
            continue
        if line.lstrip().startswith('```'):
            fence_indent, kind = indent, line.strip()[3:].split(' ', 1)[0]
            if kind not in KINDS:
                fault(f'{where}:{number}', f'a block of the kind "{kind}", which no check reads: name one of '
                      f'{", ".join(KINDS)} after its ```')
        elif line.strip():
            if previous_blank and indent >= list_indent + 4:
                fault(f'{where}:{number}', 'an indented block, which names no kind: fence it, ```sh and the like')
            item = re.match(r' *([-*]|\d+\.) ', line)
            list_indent = len(item.group(0)) if item else 0 if indent == 0 else list_indent
        previous_blank = not line.strip()
    return found


def presets():
    """The presets that cmake lists, by kind: configure, build, test, workflow."""
    listed = {}
    for kind in ('configure', 'build', 'test', 'workflow'):
        out = subprocess.run(['cmake', f'--list-presets={kind}'], cwd=SOURCE, capture_output=True, text=True,
                             check=True).stdout
        listed[kind] = set(re.findall(r'^\s+"([^"]+)"', out, re.M))
    return listed


PRESETS = presets()


def cmake_sources():
    """The text of every CMake file of the tree, the builds' own left out."""
    text = ''
    for base, folders, files in os.walk(SOURCE):
        folders[:] = [folder for folder in folders if folder not in ('build', 'dist', '.git')]
        for name in files:
            if name == 'CMakeLists.txt' or name.endswith('.cmake'):
                with open(os.path.join(base, name), encoding='utf-8') as f:
                    text += f.read() + '\n'
    return text


CMAKE = cmake_sources()


def tree_text():
    """The text of every file of the tree but the builds', the guides' and the
    CMake files, whose ${NAME} is no environment variable."""
    text = []
    for base, folders, files in os.walk(SOURCE):
        folders[:] = [folder for folder in folders if folder not in ('build', 'dist', '.git', 'docs')]
        for name in files:
            if not name.endswith(('.md', '.cmake', '.json')) and name != 'CMakeLists.txt':
                with open(os.path.join(base, name), encoding='utf-8', errors='replace') as f:
                    text.append(f.read())
    return '\n'.join(text)


TREE = tree_text()
TEST_NAMES = set(re.findall(r'add_test\(NAME (\S+)', CMAKE))


def expect_preset(where, kind, name):
    if name not in PRESETS[kind]:
        fault(where, f'names the {kind} preset {name}, which cmake --list-presets={kind} does not list: '
              f'{" ".join(sorted(PRESETS[kind]))}')


def expect_build_folder(where, path):
    """PATH, below build/, is in the folder of a configure preset."""
    match = re.match(r'build/([^/]+)', path)
    if match:
        expect_preset(where, 'configure', match.group(1))


def preset_strings():
    """Each (key, string) of CMakePresets.json."""
    import json
    found = []

    def walk(node, key=None):
        if isinstance(node, dict):
            for k, v in node.items():
                walk(v, k)
        elif isinstance(node, list):
            for v in node:
                walk(v, key)
        elif isinstance(node, str):
            found.append((key, node))
    with open(os.path.join(SOURCE, 'CMakePresets.json'), encoding='utf-8') as f:
        walk(json.load(f))
    return found


def check_cmake_environment(where, settings):
    """Each variable set for cmake is one that the presets or the build read,
    and a toolchain file that the presets make of its value exists."""
    strings = preset_strings()
    for name, value in settings:
        uses = [(key, text) for key, text in strings if f'$env{{{name}}}' in text]
        read = rf'getenv\("{name}"\)|\${name}\b|\$\{{{name}[}}:-]|environ.{{0,3}}{name}\b'
        if not uses and not re.search(rf'ENV\{{{name}\}}', CMAKE) and not re.search(read, TREE):
            fault(where, f'sets {name} for cmake, which neither the presets nor a file of the tree reads '
                  f'from the environment')
        if re.fullmatch(r'<[^>]*>', value):
            continue
        for key, text in uses:
            path = text.replace(f'$env{{{name}}}', value).replace('${sourceDir}', SOURCE)
            if key == 'toolchainFile' and not os.path.isfile(path):
                fault(where, f'sets {name}={value}, and the presets then take the toolchain file '
                      f'{os.path.relpath(path, SOURCE)}, which does not exist')


def check_cmake(where, args):
    if any(arg.startswith('--list-presets') for arg in args):
        run(where, ['cmake'] + args)
        return
    kind = 'workflow' if '--workflow' in args else 'build' if '--build' in args else 'configure'
    for at, arg in enumerate(args):
        if arg == '--preset' and at + 1 < len(args):
            expect_preset(where, kind, args[at + 1])
        elif arg.startswith('--preset='):
            expect_preset(where, kind, arg.split('=', 1)[1])
        elif arg in ('--install', '--build', '-B') and at + 1 < len(args):
            expect_build_folder(where, args[at + 1])
        elif arg.startswith('-D'):
            variable = arg[2:].split('=', 1)[0].split(':', 1)[0]
            if not re.search(rf'option\({variable}\b|set\({variable}\b[^)]*\bCACHE\b', CMAKE):
                fault(where, f'sets {variable}, which is no option or cache variable of the build')


def check_ctest(where, args):
    for at, arg in enumerate(args[:-1]):
        following = args[at + 1]
        if arg == '--preset':
            expect_preset(where, 'test', following)
        elif arg == '--test-dir':
            expect_build_folder(where, following)
        elif arg == '-R' and not any(re.search(following, name) for name in TEST_NAMES):
            fault(where, f'runs the tests that {following} matches, and no add_test names one')


def check_script(where, path, args, assignments):
    """A script of the tree: it exists, takes each argument, reads each variable."""
    full = os.path.join(SOURCE, path)
    if not (os.path.isfile(full) and os.access(full, os.X_OK)):
        fault(where, f'runs {path}, which is no program of the tree')
        return
    with open(full, encoding='utf-8') as f:
        text = f.read()
    for arg in args:
        if '=' in arg and arg.startswith('-'):
            option, value = arg.split('=', 1)
            if option + '=' not in text:
                fault(where, f'gives {path} the option {option}=, which its option parsing does not take')
            if option == '--only':
                # A workflow preset, or a shipped Linux platform, by its file.
                for name in value.split(','):
                    platform = os.path.join(SOURCE, 'cmake', 'linux', name + '.cmake')
                    if not (os.path.isfile(platform) and 'ZELPIN_RELEASE_MACHINE' in open(platform).read()):
                        expect_preset(where, 'workflow', name)
        elif not re.search(rf'(^|[\s|(]){re.escape(arg)}\)', text, re.M):
            fault(where, f'gives {path} {arg}, which its option parsing does not take')
    for name in assignments:
        if not re.search(rf'\b{name}\b', text):
            fault(where, f'sets {name} for {path}, which does not read it')


def check_built_program(where, path):
    """A program below build/PRESET/: its source folder builds one of that name."""
    expect_build_folder(where, path)
    folder, name = os.path.split(path.split('/', 2)[2]) if path.count('/') >= 2 else ('', path)
    source_folder = os.path.join(SOURCE, folder)
    cmake_lists = os.path.join(source_folder, 'CMakeLists.txt')
    text = open(cmake_lists, encoding='utf-8').read() if os.path.isfile(cmake_lists) else ''
    if name not in text and not os.path.isfile(os.path.join(source_folder, name.split('_', 1)[-1] + '.cpp')):
        fault(where, f'runs {path}, which {folder or "the top folder"} does not build')


VIM_CHECKS = []  # (where, Vim expression that is 1 where all is well, what is wrong otherwise)


def check_vim_command(where, command):
    """An Ex command of a --cmd or -c, or typed after ':'."""
    words = command.lstrip(':').split(None, 1)
    if not words:
        return
    # A '!' after the command is a form of the command: :compiler! sets the
    # compiler for the session.
    verb, rest = words[0].rstrip('!'), words[1] if len(words) > 1 else ''
    if verb == 'set':
        for setting in re.findall(r'(?:\\.|\S)+', rest):
            option = re.match(r'[a-z]*', setting).group(0)
            # A bare "noname" or "invname" switches the option "name".
            expression = f"exists('+{option}')"
            if option.startswith(('no', 'inv')) and option == setting:
                expression += f" || exists('+{option[2:] if option.startswith('no') else option[3:]}')"
            VIM_CHECKS.append((where, expression, f'sets the Vim option {option}, which Vim has not'))
    elif verb == 'compiler':
        compiler = rest.strip()
        if not os.path.isfile(f'{SOURCE}/editors/vim/compiler/{compiler}.vim'):
            VIM_CHECKS.append((where, f"!empty(globpath(&rtp, 'compiler/{compiler}.vim'))",
                               f'names the compiler {compiler}, which neither editors/vim nor Vim has'))
    else:
        VIM_CHECKS.append((where, f"exists(':{verb}') == 2", f'runs :{verb}, which is no command of Vim'))


def check_vim(where, args):
    for at, arg in enumerate(args[:-1]):
        if arg in ('--cmd', '-c'):
            check_vim_command(where, args[at + 1])


def run(where, argv):
    result = subprocess.run(argv if isinstance(argv, list) else ['sh', '-c', argv], cwd=SOURCE,
                            capture_output=True, text=True)
    if result.returncode != 0:
        fault(where, f'{" ".join(argv) if isinstance(argv, list) else argv} failed with status '
              f'{result.returncode}: {result.stderr.strip()}')


def simple_commands(line):
    """The simple commands of a shell line, each a list of words, and its
    words with the assignments before them taken off."""
    lexer = shlex.shlex(line, posix=True, punctuation_chars=';&|()')
    lexer.whitespace_split = True
    command, commands = [], []
    for token in lexer:
        if token and set(token) <= set(';&|()'):
            commands.append(command)
            command = []
        else:
            command.append(token)
    commands.append(command)
    return [c for c in commands if c]


def check_shell(where, text):
    line = re.sub(r'\\\n\s*', ' ', text)
    for piece in line.split('\n'):
        piece = re.sub(r'^\$ ', '', piece.strip())
        # ls /usr/bin/qemu-*: the words as the shell leaves them, globs unexpanded.
        for words in simple_commands(piece):
            settings = []
            while words and re.match(r'[A-Za-z_][A-Za-z0-9_]*=', words[0]):
                settings.append(tuple(words.pop(0).split('=', 1)))
            assignments = [name for name, _ in settings]
            if words and words[0] == 'sudo':
                words = words[1:]
            if not words:
                continue
            program, args = words[0], words[1:]
            if program == 'cmake':
                check_cmake_environment(where, settings)
                check_cmake(where, args)
            elif program == 'ctest':
                check_ctest(where, args)
            elif program == 'cpack':
                for at, arg in enumerate(args[:-1]):
                    if arg in ('--config', '-B'):
                        expect_build_folder(where, args[at + 1])
            elif program.startswith(('tools/', '.ci/')):
                check_script(where, program, args, assignments)
            elif program.startswith('build/'):
                check_built_program(where, program)
            elif program in ('vim', 'nvim'):
                check_vim(where, args)
            elif program in READ_ONLY:
                run(where, ' '.join(shlex.quote(w) if '*' not in w else w for w in words))
            elif program not in SHELL_WORDS and not shutil.which(program):
                fault(where, f'runs {program}, which is no program on PATH nor a file of the tree')


EMACS_CHECK = r'''
(progn
  (add-to-list 'load-path (getenv "ZELPIN_LISP"))
  (require 'zelpin)
  (let ((forms (with-temp-buffer
                 (insert-file-contents (car command-line-args-left))
                 (let (read-forms)
                   (condition-case nil
                       (while t (push (read (current-buffer)) read-forms))
                     (end-of-file (nreverse read-forms))))))
        (unbound nil))
    (dolist (form forms)
      (when (and (consp form) (memq (car form) '(setq setq-default)))
        (let ((pairs (cdr form)))
          (while pairs
            (unless (boundp (car pairs)) (push (car pairs) unbound))
            (setq pairs (cddr pairs))))))
    (when unbound
      (princ (format "sets %s, which no variable of Emacs or zelpin.el is" (mapconcat #'symbol-name unbound ", ")))
      (kill-emacs 1))
    (dolist (form forms) (eval form t))
    (require 'compile)))
'''


def check_emacs(where, text):
    scratch = os.path.join(os.environ.get('TMPDIR', '/tmp'), f'guides-{os.getpid()}.el')
    with open(scratch, 'w', encoding='utf-8') as f:
        f.write(text)
    result = subprocess.run(['emacs', '-Q', '--batch', '--eval', EMACS_CHECK, scratch], cwd=SOURCE,
                            capture_output=True, text=True, stdin=subprocess.DEVNULL)
    os.remove(scratch)
    if result.returncode != 0:
        fault(where, f'Emacs: {(result.stdout + result.stderr).strip()}')


def check_emacs_command(where, text):
    command = text.split()[1]
    result = subprocess.run(['emacs', '-Q', '--batch', '--eval',
                             f'(progn (add-to-list \'load-path (getenv "ZELPIN_LISP")) (require \'zelpin)'
                             f' (kill-emacs (if (commandp \'{command}) 0 1)))'],
                            cwd=SOURCE, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        fault(where, f'runs M-x {command}, which is no command of Emacs or zelpin.el')


def check_vim_expressions():
    """Every Vim check, in one Vim: each that fails writes its message."""
    if not VIM_CHECKS:
        return
    out = os.path.join(os.environ.get('TMPDIR', '/tmp'), f'guides-{os.getpid()}.vim')
    lines = [f"if !({expression}) | call add(g:wrong, {index}) | endif"
             for index, (_, expression, _) in enumerate(VIM_CHECKS)]
    script = ['let g:wrong = []'] + lines + [f"call writefile(map(g:wrong, 'string(v:val)'), '{out}')", 'qa!']
    subprocess.run(['vim', '-Nu', 'NONE', '-i', 'NONE', '-es'], input='\n'.join(script) + '\n', text=True,
                   capture_output=True)
    if not os.path.isfile(out):
        fault('vim', 'wrote no answer to the checks of the Vim lines')
        return
    with open(out, encoding='utf-8') as f:
        for index in f.read().split():
            where, _, message = VIM_CHECKS[int(index)]
            fault(where, message)
    os.remove(out)


def check_vim_lines(where, text):
    for line in text.split('\n'):
        check_vim_command(where, line)


# What each kind of block is checked by; text, output or a file's contents,
# by none.
CHECKS = {'sh': check_shell, 'elisp': check_emacs, 'emacs': check_emacs_command, 'vim': check_vim_lines}
MOST_LINES, MOST_PARAGRAPH_LINES = 300, 12


TOP_FOLDERS = {entry.name for entry in os.scandir(SOURCE) if entry.is_dir() and entry.name not in ('build', 'dist', '.git')}


def check_named_paths(guide, where):
    """Each path of the tree that the guide names, as `folder/...` below one of
    the tree's folders, is there, or is a program that a source of the same
    name in its folder builds (tests/windows/spawn_units.exe); one with a
    placeholder, <arch> or *, is left alone."""
    with open(guide, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for number, line in enumerate(lines, 1):
        for path in re.findall(r'`([^`\s<>*]+/[^`\s<>*]*)`', line):
            if path.split('/')[0] not in TOP_FOLDERS:
                continue
            full = os.path.join(SOURCE, path.split('#')[0])
            stem = os.path.splitext(full)[0]
            if not os.path.exists(full) and not glob.glob(glob.escape(stem) + '.*'):
                fault(f'{where}:{number}', f'names {path}, which is not in the tree')


def check_lengths(guide, where):
    """The guide is short, and so is each of its paragraphs: a list item or
    a table row starts one of its own, and a code block is none."""
    with open(guide, encoding='utf-8') as f:
        lines = f.read().split('\n')
    if len(lines) - 1 > MOST_LINES:
        fault(where, f'has {len(lines) - 1} lines, over {MOST_LINES}: split it by task')
    start, count, fenced = 0, 0, False
    for number, line in enumerate(lines + [''], 1):
        if line.lstrip().startswith('```'):
            fenced = not fenced
        starts = re.match(r'\s*([-*|]|\d+\.) ', line) or line.startswith('#')
        if fenced or not line.strip() or line.startswith('    ') and count == 0 or starts:
            if count > MOST_PARAGRAPH_LINES:
                fault(f'{where}:{start}', f'has a paragraph of {count} lines, over {MOST_PARAGRAPH_LINES}')
            start, count = number, int(bool(starts) and not fenced)
        else:
            count += 1


def main():
    guides = [os.path.abspath(guide) for guide in sys.argv[2:]] or \
        [os.path.join(SOURCE, 'CONTRIBUTING.md')] + sorted(glob.glob(os.path.join(SOURCE, 'docs', '*.md')))
    count = 0
    for guide in guides:
        check_lengths(guide, os.path.relpath(guide, SOURCE))
        name = os.path.relpath(guide, SOURCE)
        check_named_paths(guide, name)
        for number, kind, text in chunks(guide, name):
            count += 1
            CHECKS.get(kind, lambda where, text: None)(f'{name}:{number}', text)
    check_vim_expressions()
    if faults:
        print('FAIL: the guides show commands that do not work here, or run long:', *faults, sep='\n  ')
        sys.exit(1)
    print(f'every one of the {count} commands of {len(guides)} guides works here')


main()
