#!/usr/bin/env python3
"""Writes the list of code sections a short text-line export runs (textline.sections beside this
script), which the link of tessel_textline puts first and together.

    tessel/tools/hotsections.py <build-dir>

The tool is run under callgrind (valgrind) on the short documents the shortdocument benchmark
writes; each function it ran is looked up in the link map the build writes beside the tool
(tessel_textline.map), and the input section holding it is listed. Run it again after changes
that move much code in or out of a short export's path: a stale list costs memory, never
correctness (sections it does not name are placed after the listed ones, as before).
"""
import bisect
import os
import re
import subprocess
import sys
import tempfile

DOCUMENTS = (0, 1, 2)  # the shortdocument benchmark's thesis, report and two-column paper


def map_sections(map_path):
    """(address, size, name) of every code input section placed in the output, by address."""
    sections, pending, placed = [], None, False
    with open(map_path) as f:
        for line in f:
            if line.startswith('Memory map'):
                placed = True
                continue
            if not placed:
                continue
            m = re.match(r'^ (\.text\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S', line)
            if m:
                sections.append((int(m.group(2), 16), int(m.group(3), 16), m.group(1)))
                pending = None
                continue
            m = re.match(r'^ (\.text\S*)\s*$', line)  # a long name, its place on the next line
            if m:
                pending = m.group(1)
                continue
            m = re.match(r'^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S', line)
            if m and pending:
                sections.append((int(m.group(1), 16), int(m.group(2), 16), pending))
            pending = None
    return sorted(sections)


def function_addresses(binary):
    addresses = {}
    out = subprocess.run(['nm', '--defined-only', binary], check=True, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in 'tTwW':
            addresses.setdefault(parts[2], int(parts[0], 16))
    return addresses


def functions_run(callgrind_out, binary_name):
    """Mangled names of the functions of binary_name that the run executed."""
    objects, functions, current, names = {}, {}, None, set()
    with open(callgrind_out) as f:
        for line in f:
            m = re.match(r'^(ob|cob)=\((\d+)\)(?: (.*))?$', line.rstrip('\n'))
            if m:
                if m.group(3):
                    objects[m.group(2)] = m.group(3)
                if m.group(1) == 'ob':
                    current = objects[m.group(2)]
                continue
            m = re.match(r'^(fn|cfn)=\((\d+)\)(?: (.*))?$', line.rstrip('\n'))
            if m:
                if m.group(3):
                    functions[m.group(2)] = m.group(3)
                if m.group(1) == 'fn' and current and os.path.basename(current) == binary_name:
                    # A function run within a recursion of its own is named name'2 and so on.
                    names.add(re.sub(r"'\d+$", '', functions[m.group(2)]))
    return names


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    tool = os.path.join(build, 'bin', 'tessel_textline')
    bench = os.path.join(build, 'bin', 'shortdocument_bench')
    link_map = tool + '.map'
    names = set()
    with tempfile.TemporaryDirectory() as scratch:
        for doc in DOCUMENTS:
            pdf = os.path.join(scratch, '%d.pdf' % doc)
            subprocess.run([bench, '--write-document', str(doc), pdf], check=True)
            profile = os.path.join(scratch, '%d.callgrind' % doc)
            subprocess.run(['valgrind', '--tool=callgrind', '--demangle=no',
                            '--callgrind-out-file=' + profile, tool, pdf,
                            os.path.join(scratch, 'out.xml')],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            names |= functions_run(profile, os.path.basename(tool))
    sections = map_sections(link_map)
    starts = [s[0] for s in sections]
    addresses = function_addresses(tool)
    hot = set()
    for name in names:
        if name not in addresses:
            continue
        i = bisect.bisect_right(starts, addresses[name]) - 1
        # A plain ".text" would name the whole code of every object built without a section
        # per function (pugixml's, the unwinder's), most of which a run never touches.
        if (i >= 0 and addresses[name] < sections[i][0] + max(sections[i][1], 1) and
                sections[i][2] != '.text'):
            hot.add(sections[i][2])
    listing = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'textline.sections')
    with open(listing, 'w') as f:
        f.write(''.join(name + '\n' for name in sorted(hot)))
    print('%d of %d code sections listed in %s' % (len(hot), len(sections), listing))


if __name__ == '__main__':
    main()
