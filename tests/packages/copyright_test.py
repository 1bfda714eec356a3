#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The package's copyright file, as Debian's own parser reads it.

    copyright_test.py COPYRIGHT

python3-debian's debian.copyright reads COPYRIGHT strictly, in the machine-
readable format, and says nothing: every warning it logs fails the test
("format not known" for a Format: other than 1.0's, "Fixing Format URL" for
an http:// one). Each Files paragraph's licence has its text in a License
paragraph of its own.
"""
import logging
import sys

import debian.copyright


class Recorder(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        self.messages.append(record.getMessage())


def main():
    path = sys.argv[1]
    recorder = Recorder()
    logging.getLogger().addHandler(recorder)
    with open(path, encoding='utf-8') as source:
        try:
            copyright = debian.copyright.Copyright(source, strict=True)
        except (debian.copyright.Error, ValueError) as error:
            sys.exit(f'FAIL: {path}: {error}')
    faults = [f'debian.copyright says: {message}' for message in recorder.messages]
    texts = {paragraph.license.synopsis for paragraph in copyright.all_license_paragraphs() if paragraph.license.text}
    files = list(copyright.all_files_paragraphs())
    if not files:
        faults.append('it has no Files paragraph')
    for paragraph in files:
        if paragraph.license.synopsis not in texts:
            faults.append(f'the licence {paragraph.license.synopsis} of Files: {" ".join(paragraph.files)} '
                          f'has no License paragraph with its text')
    if faults:
        print(f'FAIL: {path}:', *faults, sep='\n  ')
        sys.exit(1)
    print(f'{path} is a machine-readable copyright file that debian.copyright reads without a warning')


main()
