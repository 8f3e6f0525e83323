#!/usr/bin/env python3
"""Writes the lists of code sections that typical runs execute, which the links of the
text-line tool and of the engine's, tessel's and harrow's libraries place together
(cmake/HotSections.cmake).

    scripts/hotsections.py <build-dir>

Each list's runs go under callgrind (valgrind): the text-line tool on the short documents the
shortdocument benchmark writes; runnel in modes 1, 2 and 3 on a 20-page dissertation and in
mode 3 on a 30-page two-column paper, as runnel_pipeline_bench writes them. Each function a run
executed in the target is looked up in the link map the build keeps beside it (<target>.map),
and the input section holding it is listed. Run it again after changes that move much code in
or out of those runs: a stale list costs memory, never correctness.
"""
import base64
import bisect
import os
import re
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (list, target in the build's bin folder, the runs that profile it)
TARGETS = (
    ('tessel/tools/textline.sections', 'tessel_textline', 'textline'),
    ('platform/docora/engine.sections', 'libdocora.so', 'runnel'),
    ('tessel/tessel.sections', 'libtessel.so', 'runnel'),
    ('harrow/harrow.sections', 'libharrow.so', 'runnel'),
)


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


def functions_run(callgrind_out):
    """Mangled names of the functions each object (by file name) executed in the run."""
    objects, functions, current, names = {}, {}, None, {}
    with open(callgrind_out) as f:
        for line in f:
            m = re.match(r'^(ob|cob)=\((\d+)\)(?: (.*))?$', line.rstrip('\n'))
            if m:
                if m.group(3):
                    objects[m.group(2)] = os.path.basename(m.group(3))
                if m.group(1) == 'ob':
                    current = objects[m.group(2)]
                continue
            m = re.match(r'^(fn|cfn)=\((\d+)\)(?: (.*))?$', line.rstrip('\n'))
            if m:
                if m.group(3):
                    functions[m.group(2)] = m.group(3)
                if m.group(1) == 'fn' and current:
                    # A function run within a recursion of its own is named name'2 and so on.
                    name = re.sub(r"'\d+$", '', functions[m.group(2)])
                    names.setdefault(current, set()).add(name)
    return names


def profile(command, scratch, names):
    out = os.path.join(scratch, 'callgrind.out')
    subprocess.run(['valgrind', '--tool=callgrind', '--demangle=no',
                    '--callgrind-out-file=' + out] + command,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for obj, run in functions_run(out).items():
        names.setdefault(obj, set()).update(run)


def textline_runs(bin_dir, scratch, names):
    for doc in (0, 1, 2):  # the benchmark's thesis, report and two-column paper
        pdf = os.path.join(scratch, 'short%d.pdf' % doc)
        subprocess.run([os.path.join(bin_dir, 'shortdocument_bench'), '--write-document',
                        str(doc), pdf], check=True)
        profile([os.path.join(bin_dir, 'tessel_textline'), pdf,
                 os.path.join(scratch, 'out.xml')], scratch, names)


def runnel_runs(bin_dir, scratch, names):
    bench = os.path.join(bin_dir, 'runnel_pipeline_bench')
    thesis = os.path.join(scratch, 'thesis.pdf')
    paper = os.path.join(scratch, 'paper.pdf')
    subprocess.run([bench, '--write-document', '20', thesis], check=True)
    subprocess.run([bench, '--write-paper', '30', paper], check=True)
    encode = lambda text: base64.b64encode(text.encode()).decode()
    for pdf, mode in ((thesis, 1), (thesis, 2), (thesis, 3), (paper, 3)):
        result = os.path.join(scratch, 'result%d.xml' % mode)
        profile([os.path.join(bin_dir, 'runnel'), encode(pdf), encode(result), str(mode),
                 os.path.join(scratch, 'tounicode')], scratch, names)


def write_list(listing, binary, run):
    sections = map_sections(binary + '.map')
    starts = [s[0] for s in sections]
    addresses = function_addresses(binary)
    hot = set()
    for name in run:
        if name not in addresses:
            continue
        i = bisect.bisect_right(starts, addresses[name]) - 1
        # A plain ".text" would name the whole code of every object built without a section
        # per function (pugixml's, the unwinder's), most of which a run never touches.
        if (i >= 0 and addresses[name] < sections[i][0] + max(sections[i][1], 1) and
                sections[i][2] != '.text'):
            hot.add(sections[i][2])
    with open(listing, 'w') as f:
        f.write(''.join(name + '\n' for name in sorted(hot)))
    print('%d of %d code sections listed in %s' % (len(hot), len(sections), listing))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bin_dir = os.path.join(sys.argv[1], 'bin')
    runs = {'textline': textline_runs, 'runnel': runnel_runs}
    names = {}
    with tempfile.TemporaryDirectory() as scratch:
        for kind in sorted({kind for _, _, kind in TARGETS}):
            names[kind] = {}
            runs[kind](bin_dir, scratch, names[kind])
    for listing, target, kind in TARGETS:
        write_list(os.path.join(SOURCE, listing), os.path.join(bin_dir, target),
                   names[kind].get(target, set()))


if __name__ == '__main__':
    main()
