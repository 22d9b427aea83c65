#!/usr/bin/env python3
"""Checks an installed copyright file: Debian's machine-readable form (a header paragraph naming the
format, then paragraphs of Files, Copyright and License), whose licences are those the AppStream
metainfo gives: its project_license for every file, its metadata_license for the metainfo itself.
Prints what is wrong and exits 1.

    scripts/check-copyright.py COPYRIGHT METAINFO
"""
import re
import sys
import xml.etree.ElementTree as ET

FORMAT = 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
METAINFO_SOURCE = 'desktop/com.veltrane.sonavel.metainfo.xml.in'


def paragraphs(text):
    """The file's paragraphs as dictionaries of fields; a continuation line starts with a blank."""
    read = []
    for block in re.split(r'\n[ \t]*\n', text.strip()):
        fields, last = {}, None
        for line in block.split('\n'):
            if line[:1] in (' ', '\t') and last:
                fields[last] += '\n' + line.strip()
            elif re.match(r'^[A-Za-z][A-Za-z-]*:', line):
                last, value = line.split(':', 1)
                fields[last] = value.strip()
            else:
                raise ValueError('not a field: ' + line)
        read.append(fields)
    return read


def problems(text, metainfo):
    try:
        header, *files = paragraphs(text)
    except ValueError as error:
        return [str(error)]
    found = []
    if header.get('Format') != FORMAT:
        found.append('the first paragraph names no machine-readable format')
    for paragraph in files:
        found += ['a paragraph lacks %s: %r' % (field, paragraph)
                  for field in ('Files', 'Copyright', 'License') if not paragraph.get(field)]
    licences = {p.get('Files'): p.get('License', '').split('\n')[0] for p in files}
    root = ET.parse(metainfo).getroot()
    wanted = {'*': root.findtext('project_license'), METAINFO_SOURCE: root.findtext('metadata_license')}
    for pattern, licence in wanted.items():
        if licences.get(pattern) != licence:
            found.append('%s: licence %r, the metainfo gives %r' % (pattern, licences.get(pattern), licence))
    return found


def main():
    copyright_file, metainfo = sys.argv[1:3]
    try:
        text = open(copyright_file, encoding='utf-8').read()
    except OSError as error:
        print(error)
        return 1
    found = problems(text, metainfo)
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
