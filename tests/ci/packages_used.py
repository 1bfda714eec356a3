# SPDX-License-Identifier: MIT
"""Every program that the project runs comes from a package that
tools/install-dependencies test (or, for CI's own scripts, ci) installs, or
that a fresh Debian 12 has, so that a package dropped from that list fails
here, on a machine that has everything installed as on one that has not. The programs are found where
they are used, and their packages by dpkg, which installed them:

  scripts ROOT    the programs that the shell scripts below ROOT run: each
                  word in a command's place in tools/, .ci/ and tests/, that
                  is a program on this machine
  cache CACHE     what the build of CACHE (its CMakeCache.txt) found: its
                  compilers and emulators, and its libraries' files
  hosts ROOT      every package that the list asks for, on each host that
                  apt knows (the machine's architecture and the ones it
                  added for the platforms' musl), is one that Debian has

A fresh Debian 12 is debootstrap's minbase: the packages of priority
required, and apt.
"""
import os
import re
import shlex
import subprocess
import sys

CLEAN_PATH = '/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin'
KEYWORDS = {'if', 'then', 'elif', 'else', 'do', 'while', 'until', '!', 'time', '-p', '{', '(', '$('}
# A command that runs the command after its options.
WRAPPERS = {'exec', 'env', 'xargs', 'sudo', 'as_root', 'fakeroot', 'command', 'nice', 'nohup', 'timeout'}
SEPARATORS = {';', '&', '|', '||', '&&', '\n', '(', ')', '{', '}', ';;', '$('}


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, PATH=CLEAN_PATH))


def listed(root, host=None, job='test'):
    option = ['--host=' + host] if host else []
    result = run(os.path.join(root, 'tools/install-dependencies'), '--list', *option, job)
    if result.returncode != 0:
        sys.exit('FAIL: tools/install-dependencies --list %s failed: %s' % (job, result.stderr))
    return result.stdout.split()


NATIVE = subprocess.run(['dpkg', '--print-architecture'], capture_output=True, text=True).stdout.strip()


def plain(package):
    """PACKAGE, without the qualifier of the machine's own architecture."""
    name, _, architecture = package.partition(':')
    return name if architecture in ('', NATIVE, 'all') else package


def installed():
    """Each installed package's source and the packages it depends on."""
    fields = run('dpkg-query', '-W', '-f=${binary:Package}\t${source:Package}\t${Priority}\t${Pre-Depends}, ${Depends}\n')
    packages = {}
    for line in fields.stdout.splitlines():
        package, source, priority, depends = line.split('\t')
        # Of each alternative the first; a version or an architecture is no name.
        names = [re.split(r'[ :(]', choice.split('|')[0].strip())[0] for choice in depends.split(',')]
        packages[plain(package)] = (source, priority, [name for name in names if name])
    return packages


def available(root, transitive):
    """What the list and a fresh machine hold: with all that they depend on
    where TRANSITIVE (a compiler's own assembler and linker); else what the
    list names itself, and the packages of the same source that those depend
    on (python3's python3-minimal), so that no program that a script runs is
    there only because some other package happens to need it."""
    packages = installed()
    # CI's own machine runs .ci/run and tools/fresh-debian, with the ci job's.
    listed_packages = [plain(package) for package in listed(root) + listed(root, job='ci')]
    fresh = [package for package, (_, priority, _) in packages.items() if priority == 'required'] + ['apt']
    have = set()
    todo = fresh + (listed_packages if transitive else [])
    while todo:
        package = todo.pop()
        if package not in have:
            have.add(package)
            todo += packages.get(package, ('', '', []))[2]
    for package in listed_packages:
        have.add(package)
        source = packages.get(package, ('',))[0]
        have |= {depend for depend in packages.get(package, ('', '', []))[2] if packages.get(depend, ('',))[0] == source}
    return have


def owners(paths):
    """The package of each path that dpkg installed."""
    found = {}
    for path in paths:
        # On a merged /usr, dpkg has many a program's path below /bin or /sbin.
        for candidate in (path, os.path.realpath(path), re.sub(r'^/usr/(s?bin)/', r'/\1/', path)):
            result = run('dpkg-query', '-S', candidate)
            packages = [line.split(': ')[0] for line in result.stdout.splitlines() if not line.startswith('diversion ')]
            if result.returncode == 0 and packages:
                found[path] = plain(packages[0].split(',')[0].strip())
                break
    return found


def words(text):
    """Each word that stands in a command's place in the shell TEXT, with
    its line: the first word of each command, past assignments, keywords and
    the commands that run another (sudo, env, xargs and the like), and the
    first word of each $(...) within a quoted word."""
    # A here-document's body is another language's text.
    text = re.sub(r"<<-?\s*'?(\w+)'?[^\n]*\n.*?\n\s*\1\n", '\n', text, flags=re.S)
    lexer = shlex.shlex(text, posix=True, punctuation_chars=';&|()<>')
    lexer.whitespace = ' \t\r'
    lexer.wordchars += '$-./:=%+@,[]*?^~'
    lexer.commenters = '#'
    place = True
    wrapped = False
    try:
        for token in lexer:
            line = lexer.lineno
            for inner in re.findall(r'\$\(\s*([A-Za-z0-9_.+-]+)', token):
                yield line, inner
            if token in SEPARATORS or token.endswith('\n'):
                place = True
                continue
            if not place:
                continue
            if token in KEYWORDS or re.match(r'^[A-Za-z_][A-Za-z0-9_]*=', token):
                continue
            if wrapped and (token.startswith('-') or re.match(r'^[0-9.]+[smhd]?$', token)):
                continue
            yield line, token
            wrapped = token in WRAPPERS
            place = wrapped
    except ValueError:
        pass  # an unbalanced quote in a text that is not the shell's


def scripts(root):
    # tools/install-dependencies is the list itself: its words are packages'.
    files = [os.path.join(root, 'tools', name) for name in sorted(os.listdir(os.path.join(root, 'tools')))
             if name != 'install-dependencies']
    files.append(os.path.join(root, '.ci/run'))
    for folder, _, names in sorted(os.walk(os.path.join(root, 'tests'))):
        files += [os.path.join(folder, name) for name in sorted(names) if name.endswith('.sh')]
    texts = {path: open(path, encoding='utf-8', errors='replace').read() for path in files}
    functions = set()
    for text in texts.values():
        functions |= set(re.findall(r'^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\(\)', text, flags=re.M))
    uses = {}
    for path, text in texts.items():
        for line, word in words(text):
            if word in functions or not re.match(r'^[A-Za-z0-9_.+/-]+$', word):
                continue
            found = run('sh', '-c', 'command -v "$1"', 'sh', word).stdout.strip()
            if found.startswith('/'):
                uses.setdefault(found, []).append('%s:%d' % (os.path.relpath(path, root), line))
    return uses


def cache(path):
    uses = {}
    for line in open(path, encoding='utf-8'):
        # The project's own finds and CMake's toolchain; CTest's module looks
        # for tools of its own (valgrind, gcov) that no test of ours runs.
        match = re.match(r'^((?:ZELPIN|CMAKE)_[A-Za-z0-9_]+):(FILEPATH|PATH|STRING)=(/.+)$', line.strip())
        if match and os.path.exists(match.group(3)) and not os.path.isdir(match.group(3)):
            uses.setdefault(match.group(3), []).append(match.group(1))
    return uses


def check(uses, have):
    problems = []
    for path, package in sorted(owners(uses).items()):
        if package not in have:
            problems.append('%s (%s, from %s) is not in tools/install-dependencies test or ci, nor on a fresh Debian 12'
                            % (path, ', '.join(uses[path][:3]), package))
    return problems


def hosts(root):
    """Every name that the list gives on some host is a package of Debian's:
    named for an architecture, of that one; else of the host's own, or, where
    Debian builds it for other hosts alone (a cross compiler to the host's own
    architecture's neighbours), of one of those."""
    platforms = {name[:-len('.cmake')] for name in os.listdir(os.path.join(root, 'cmake/linux'))}
    known = [run('dpkg', '--print-architecture').stdout.strip()] + run('dpkg', '--print-foreign-architectures').stdout.split()
    checked = [host for host in known if host in platforms]
    wanted = {}
    for host in checked:
        for package in listed(root, host):
            wanted.setdefault(package, host)
    candidates = {package if ':' in package else package + ':' + host for package in wanted for host in checked}
    shown = run('apt-cache', 'show', '--no-all-versions', *sorted(candidates)).stdout
    there = set()
    for name, architecture in re.findall(r'^Package: (\S+)\n(?:[^\n]+\n)*?Architecture: (\S+)', shown, flags=re.M):
        there |= {name, name + ':' + architecture}
    problems = ['for a host of %s, tools/install-dependencies test asks for %s, which is no package of Debian\'s'
                % (host, package) for package, host in sorted(wanted.items()) if package not in there]
    return checked, problems


def main():
    mode, target = sys.argv[1], sys.argv[2]
    if mode == 'hosts':
        checked, problems = hosts(target)
        summary = 'every package of tools/install-dependencies test is Debian\'s, on a host of ' + ', '.join(checked)
    else:
        uses = scripts(target) if mode == 'scripts' else cache(target)
        root = target if mode == 'scripts' else sys.argv[3]
        problems = check(uses, available(root, transitive=mode == 'cache'))
        summary = '%d programs and files that %s uses come from what tools/install-dependencies test installs' % (
            len(uses), 'the scripts' if mode == 'scripts' else 'this build')
    for problem in problems:
        print('FAIL: ' + problem, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(summary)


main()
