#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""PLATFORM's manual page holds exactly PLATFORM's stretches of SOURCE.

    manual_stretches_test.py SOURCE PAGE NAMES [VARIABLE=VALUE...]

SOURCE, man/zelpin.1.in, its @VARIABLE@s filled in with these VALUEs, keeps a
stretch between '.\\" if NAME...' and '.\\" endif' on the pages that answer to
one of its names alone. NAMES are the page's, joined by commas: its platform
first, linux, windows or dos, then any of its own, as package or tarball
for Linux's two pages, the distribution packages' and the tarball's. PLATFORM below is the
page's platform, and a name of the page's stands for it. What each page must
and must not show is derived from SOURCE, whatever it says today:

- every stretch that names PLATFORM is in PAGE, line by line;
- no line of a stretch that does not name PLATFORM is in PAGE, but for lines
  that PLATFORM's own text holds too;
- no stretch names every platform;
- a stretch's marks are checked against its names: a name (Windows,
  USERPROFILE, ANSI, CONFIG.SYS, write-protected) that SOURCE uses, outside
  the stretches that name several platforms, only in the stretches of one
  other platform than PLATFORM, is that platform's, and PAGE must not use it,
  in whatever stretch it is. So a Windows or DOS paragraph marked for Linux
  too fails, as do Windows's lines marked for DOS, and the Emacs lines of
  Windows and Linux marked for DOS too. Plain words are left out: a shared
  stretch takes them from any platform's text ("mode", "vim"). A name of one
  of a platform's own pages alone is no other platform's: which of those
  pages holds which stretch, the lines tell.
"""
import re
import sys

# The platforms that a page is for, each with a page of its own; a stretch
# for all three belongs in the text that every page holds.
PLATFORMS = frozenset({'linux', 'windows', 'dos'})
# The names of a platform's own pages, each with its platform.
PAGE_PLATFORM = {'package': 'linux', 'tarball': 'linux'}
OPENING = re.compile(r'^\.\\" if ([a-z ]+)$')
CLOSING = '.\\" endif'


def read_source(path):
    """The source as pieces: (None, lines) for text that every platform
    keeps, (platforms, lines) for a stretch, each line with its number."""
    pieces = [(None, [])]
    platforms = None
    with open(path, encoding='utf-8') as source:
        for number, line in enumerate(source.read().split('\n'), 1):
            opening = OPENING.match(line)
            if opening:
                if platforms is not None:
                    sys.exit(f'{path}:{number}: a stretch opens inside another')
                platforms = frozenset(opening.group(1).split())
                pieces.append((platforms, []))
            elif line == CLOSING:
                if platforms is None:
                    sys.exit(f'{path}:{number}: an endif closes no stretch')
                platforms = None
                pieces.append((None, []))
            else:
                pieces[-1][1].append((number, line))
    if platforms is not None:
        sys.exit(f'{path}: a stretch is not closed')
    return pieces


def filled(line, values):
    """LINE with its @VARIABLE@s filled in, as the build fills them."""
    def value(match):
        if match.group(1) not in values:
            sys.exit(f'no value given for @{match.group(1)}@')
        return values[match.group(1)]
    return re.sub(r'@([A-Za-z_]+)@', value, line)


def words(line):
    """The words of a source or page line, without its macro, its quotes and
    its punctuation, and without the words of the comments."""
    if line.startswith('.\\"'):
        return []
    tokens = line.split()
    if tokens and tokens[0].startswith('.'):
        tokens = tokens[1:]
    found = []
    for token in tokens:
        token = token.strip('.,;:()"\'?')
        if re.search(r'[A-Za-z]', token) and not re.fullmatch(r'[A-Z][a-z]', token):
            found.append(token)
    return found


def is_name(word, first_words):
    """A name, not a plain word: it holds a mark or a digit, it is all
    capitals, or it is capitalized where no sentence begins."""
    return bool(re.search(r'[^A-Za-z]', word) or re.fullmatch(r'[A-Z]{2,}', word)
                or (word[0].isupper() and word not in first_words))


def alone_words(pieces):
    """Each name that belongs to one platform alone, and that platform: the
    name is in no text that every platform keeps, and the stretches of one
    platform alone that use it are all that platform's."""
    common, first_words, uses = set(), set(), {}
    for platforms, lines in pieces:
        for _, line in lines:
            line_words = words(line)
            # A text line's first word may begin a sentence.
            if line.strip() and not line.startswith('.'):
                first_words.add(line.split()[0].strip('.,;:()"\'?'))
            if not platforms:
                common.update(line_words)
        if platforms and len(platforms) == 1:
            (platform,) = platforms
            for word in {word for _, line in lines for word in words(line)}:
                counts = uses.setdefault(word, {})
                counts[platform] = counts.get(platform, 0) + 1
    alone = {}
    for word, counts in uses.items():
        if word in common or len(counts) != 1:
            continue
        ((platform, _),) = counts.items()
        if is_name(word, first_words):
            alone[word] = platform
    return alone


def main():
    source_path, page_path, names, *settings = sys.argv[1:]
    names = names.split(',')
    platform, names = names[0], frozenset(names)
    values = dict(setting.split('=', 1) for setting in settings)
    pieces = read_source(source_path)
    # A value of several lines, as a batch file's, fills several lines.
    pieces = [(platforms, [(number, part) for number, line in lines for part in filled(line, values).split('\n')])
              for platforms, lines in pieces]
    every_platform = PLATFORMS
    if platform not in set().union(*(p for p, _ in pieces if p)):
        sys.exit(f'{source_path} marks no stretch for {platform}; its platforms are {sorted(every_platform)}')
    with open(page_path, encoding='utf-8') as page_file:
        page = page_file.read().split('\n')
    faults = []

    def found(lines):
        """LINES are in the page, in a row."""
        wanted = [line for _, line in lines]
        return any(page[at:at + len(wanted)] == wanted for at in range(len(page) - len(wanted) + 1))

    # A stretch for every platform is no platform's own: its marks are wrong,
    # or it belongs in the text that every page holds.
    for platforms, lines in pieces:
        if platforms and platforms >= every_platform:
            faults.append(f'the stretch at {source_path}:{lines[0][0] if lines else "?"} names every platform, '
                          f'{" ".join(sorted(platforms))}')

    # Each stretch of the platform's, in the page in a row.
    for platforms, lines in pieces:
        if platforms and platforms & names and lines and not found(lines):
            faults.append(f'the stretch at {source_path}:{lines[0][0]}, for {" ".join(sorted(platforms))}, '
                          f'is not in the page, line by line')

    # No other platform's lines, but those that the platform's text holds too.
    own_lines = {line for platforms, lines in pieces if not platforms or platforms & names for _, line in lines}
    for platforms, lines in pieces:
        if not platforms or platforms & names:
            continue
        for number, line in lines:
            if line in own_lines or not line.strip():
                continue
            if line in page:
                faults.append(f'line {page.index(line) + 1} of the page is {source_path}:{number}, '
                              f'of the stretch for {" ".join(sorted(platforms))}: {line}')

    # No word of another platform's alone, in whatever stretch it is.
    alone = alone_words(pieces)
    for at, line in enumerate(page, 1):
        for word in dict.fromkeys(words(line)):
            if word in alone and alone[word] != platform and alone[word] not in PAGE_PLATFORM:
                faults.append(f'line {at} of the page uses "{word}", a word of {alone[word]} alone: {line}')

    if faults:
        print(f'FAIL: {page_path} is not the {",".join(sorted(names))} page of {source_path}:', *faults, sep='\n  ')
        sys.exit(1)
    print(f"{page_path} holds the stretches of {source_path} for {' '.join(sorted(names))}, and no other's")


main()
