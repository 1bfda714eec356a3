#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What the users' documents say of code page 932 and Shift JIS is what the
codecs give.

    code_page_words_test.py FILE...

Each FILE is a document in mdoc or Markdown. It checks that

- each "0xHH 0xHH is U+XXXX in Shift JIS and U+YYYY in cp932" holds for
  Python's shift_jis and cp932 codecs: the two readings swapped fail;
- each "U+XXXX, written as 0xHH 0xHH" holds for the cp932 codec, which
  reads those bytes as that character, and strict Shift JIS refuses them, as
  the text around it says;
- the list that follows the comment line '.\\" cp932 lacks', a line
  ".It U+XXXX NAME Ta U+YYYY NAME" for each character, is exactly the
  characters that a Shift JIS reader gives for a code of JIS X 0208 and that
  cp932 has nowhere, each beside the character that cp932 reads that code
  as, with their Unicode names. The Shift JIS readers are Python's shift_jis
  and glibc's SHIFT_JIS and SHIFT_JISX0213, which differ for 0x81 0x5C: a
  character left out of the list, or a wrong one to use instead, fails.

A FILE that makes none of these claims fails too: the test would check
nothing.
"""
import re
import subprocess
import sys
import unicodedata

READERS = ('SHIFT_JIS', 'SHIFT_JISX0213')


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def character(code_point):
    return chr(int(code_point, 16))


def code(first, second):
    return bytes([int(first, 16), int(second, 16)])


def named(text):
    return '"%s"' % text


def jis_codes():
    """Every code of two bytes that Shift JIS, that is JIS X 0208, assigns."""
    codes = []
    for first in list(range(0x81, 0xA0)) + list(range(0xE0, 0xF0)):
        for second in range(0x40, 0xFD):
            try:
                bytes([first, second]).decode('shift_jis')
            except UnicodeDecodeError:
                continue
            codes.append(bytes([first, second]))
    return codes


def iconv_readings(codes, coding):
    """What glibc's iconv reads each of CODES as, in CODING."""
    result = subprocess.run(['iconv', '-f', coding, '-t', 'UTF-8'], input=b'\n'.join(codes),
                            capture_output=True, check=False)
    if result.returncode != 0:
        fail('iconv -f %s failed: %s' % (coding, result.stderr.decode(errors='replace')))
    readings = result.stdout.decode().split('\n')
    if len(readings) != len(codes):
        fail('iconv -f %s read %d codes as %d characters' % (coding, len(codes), len(readings)))
    return readings


def cp932_repertoire():
    characters = set()
    for first in range(0x100):
        for second in [None] + list(range(0x40, 0x100)):
            raw = bytes([first]) if second is None else bytes([first, second])
            try:
                characters.add(raw.decode('cp932'))
            except UnicodeDecodeError:
                pass
    return characters


def cp932_lacks():
    """{character that cp932 lacks: the character that cp932 reads its code as}."""
    codes = jis_codes()
    repertoire = cp932_repertoire()
    readings = [[raw.decode('shift_jis') for raw in codes]] + [iconv_readings(codes, name) for name in READERS]
    lacks = {}
    for index, raw in enumerate(codes):
        for reading in readings:
            read = reading[index]
            if len(read) == 1 and read not in repertoire:
                lacks[read] = raw.decode('cp932')
    return lacks


def listed_lacks(lines):
    """The list after '.\\" cp932 lacks': {character: (its name, the one to use, its name)}."""
    try:
        start = lines.index('.\\" cp932 lacks') + 1
    except ValueError:
        return None
    listed = {}
    for line in lines[start:]:
        if line == '.El':
            return listed
        match = re.fullmatch(r'\.It U\+([0-9A-F]{4,6}) (.+) Ta U\+([0-9A-F]{4,6}) (.+)', line)
        if not match:
            fail('the list of what cp932 lacks has the line %s' % named(line))
        listed[character(match[1])] = (match[2], character(match[3]), match[4])
    fail('the list of what cp932 lacks has no .El')
    return None


def check_readings(text, where):
    """The claims of how Shift JIS and cp932 read a code; their count."""
    claims = re.findall(r'0x([0-9A-F]{2}) 0x([0-9A-F]{2}) is U\+([0-9A-F]{4}) in Shift JIS,? (?:and )?'
                        r'U\+([0-9A-F]{4}) in cp932', text)
    for first, second, shift_jis, cp932 in claims:
        raw = code(first, second)
        for coding, said in (('shift_jis', shift_jis), ('cp932', cp932)):
            read = raw.decode(coding)
            if read != character(said):
                fail('%s says that %s reads 0x%s 0x%s as U+%s; it reads U+%04X' %
                     (where, coding, first, second, said, ord(read)))
    return len(claims)


def check_written(text, where):
    """The claims of how cp932 writes a character; their count."""
    claims = re.findall(r'U\+([0-9A-F]{4}), written as 0x([0-9A-F]{2}) 0x([0-9A-F]{2})', text)
    for said, first, second in claims:
        raw = code(first, second)
        # Python's cp932 writes some of the IBM characters at their NEC
        # codes; Windows writes them as the case table has them. Both read
        # back as the one character.
        read = raw.decode('cp932', errors='replace')
        if read != character(said):
            fail('%s says that cp932 writes U+%s as 0x%s 0x%s; it reads those as U+%04X' % (where, said, first, second, ord(read)))
        try:
            raw.decode('shift_jis')
            fail('%s gives U+%s as a character that strict Shift JIS refuses; shift_jis reads 0x%s 0x%s' %
                 (where, said, first, second))
        except UnicodeDecodeError:
            pass
    return len(claims)


def check_lacks(listed, where):
    expected = cp932_lacks()
    for lacked, instead in sorted(expected.items()):
        if lacked not in listed:
            fail('%s does not list U+%04X %s, which cp932 lacks; cp932 has U+%04X %s in its place' %
                 (where, ord(lacked), unicodedata.name(lacked), ord(instead), unicodedata.name(instead)))
    for lacked, (name, instead, instead_name) in listed.items():
        if lacked not in expected:
            fail('%s lists U+%04X as a character that cp932 lacks; it has it, or no Shift JIS reader gives it' %
                 (where, ord(lacked)))
        if instead != expected[lacked]:
            fail('%s gives U+%04X for U+%04X; cp932 reads its code as U+%04X' %
                 (where, ord(instead), ord(lacked), ord(expected[lacked])))
        for point, said in ((lacked, name), (instead, instead_name)):
            if said != unicodedata.name(point):
                fail('%s names U+%04X %s; its name is %s' % (where, ord(point), named(said), unicodedata.name(point)))


def main(paths):
    for path in paths:
        with open(path, encoding='utf-8') as document:
            lines = document.read().split('\n')
        # A claim may run across lines.
        text = re.sub(r'\s+', ' ', '\n'.join(line for line in lines if not line.startswith('.\\"')))
        checked = check_readings(text, path) + check_written(text, path)
        listed = listed_lacks(lines)
        if listed is not None:
            check_lacks(listed, path)
            checked += 1
        if not checked:
            fail('%s says nothing of cp932 or Shift JIS that this test checks' % path)
    print('what the documents say of cp932 and Shift JIS holds')


main(sys.argv[1:])
