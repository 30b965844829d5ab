#!/usr/bin/env python3
"""Where the bytes of a wasm module go: its sections, its largest functions and the functions summed
by the namespace and class they belong to.

  tools/wasm_size_profile.py MODULE.wasm [--top N]

Function names come from the module's name section, so link the module with --profiling-funcs
(the page's size build does not otherwise keep them); they are demangled with c++filt. Sizes are
bytes of the module as it is, not compressed: code compresses to about a third, the baked PNG
atlases in the data section not at all.
"""

import argparse
import collections
import re
import subprocess
import sys

SECTIONS = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
            7: "export", 8: "start", 9: "element", 10: "code", 11: "data", 12: "datacount", 13: "tag"}


def leb(buf, pos):
    result = shift = 0
    while True:
        byte = buf[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return result, pos


def read_name(buf, pos):
    n, pos = leb(buf, pos)
    return buf[pos:pos + n].decode("utf-8", "replace"), pos + n


def parse(buf):
    if buf[:4] != b"\0asm":
        sys.exit("not a wasm module")
    pos = 8
    sections = []  # (label, size)
    imported_funcs = 0
    bodies = []  # sizes of the defined functions' bodies, in order
    names = {}
    while pos < len(buf):
        sid = buf[pos]
        size, start = leb(buf, pos + 1)
        end = start + size
        label = SECTIONS.get(sid, str(sid))
        if sid == 0:
            name, p = read_name(buf, start)
            label = "custom " + name
            if name == "name":
                while p < end:
                    sub = buf[p]
                    subsize, q = leb(buf, p + 1)
                    if sub == 1:
                        count, r = leb(buf, q)
                        for _ in range(count):
                            index, r = leb(buf, r)
                            fname, r = read_name(buf, r)
                            names[index] = fname
                    p = q + subsize
        elif sid == 2:
            count, p = leb(buf, start)
            for _ in range(count):
                _, p = read_name(buf, p)
                _, p = read_name(buf, p)
                kind = buf[p]
                p += 1
                if kind == 0:
                    _, p = leb(buf, p)
                    imported_funcs += 1
                elif kind == 1:
                    p += 1
                    flags, p = leb(buf, p)
                    _, p = leb(buf, p)
                    if flags & 1:
                        _, p = leb(buf, p)
                elif kind == 2:
                    flags, p = leb(buf, p)
                    _, p = leb(buf, p)
                    if flags & 1:
                        _, p = leb(buf, p)
                elif kind == 3:
                    p += 2
                else:  # tag
                    p += 1
                    _, p = leb(buf, p)
        elif sid == 10:
            count, p = leb(buf, start)
            for _ in range(count):
                body, q = leb(buf, p)
                bodies.append(q - p + body)
                p = q + body
        sections.append((label, end - pos))
        pos = end
    funcs = [(names.get(imported_funcs + i, "function %d" % (imported_funcs + i)), size)
             for i, size in enumerate(bodies)]
    return sections, funcs


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True)
        lines = out.stdout.split("\n")
        return lines[:len(names)] if len(lines) >= len(names) else names
    except (OSError, subprocess.CalledProcessError):
        return names


def owner(name):
    """The namespace and class of a demangled name, template arguments dropped ('engine::Scene')."""
    plain = name
    while True:  # drop template arguments and parameter lists, innermost first
        reduced = re.sub(r"<[^<>]*>", "", plain)
        reduced = re.sub(r"\([^()]*\)", "", reduced)
        if reduced == plain:
            break
        plain = reduced
    plain = re.sub(r"^.*\s(?=[\w:~]+$)", "", plain.strip())  # return types
    parts = [p for p in plain.split("::") if p]
    if parts[:2] == ["std", "__2"]:
        parts = ["std"] + parts[2:]
    if len(parts) <= 1:
        return "(free functions)" if not parts or not parts[0].startswith("$") else "(unnamed)"
    keep = 3 if parts[0] in ("std", "nlohmann") and len(parts) > 3 else 2
    return "::".join(parts[:min(keep, len(parts) - 1)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("module")
    parser.add_argument("--top", type=int, default=25)
    args = parser.parse_args()
    with open(args.module, "rb") as f:
        buf = f.read()
    sections, funcs = parse(buf)
    print("%s: %d bytes" % (args.module, len(buf)))
    print("\nsections")
    for label, size in sorted(sections, key=lambda s: -s[1]):
        print("  %9d  %s" % (size, label))
    demangled = demangle([n for n, _ in funcs])
    funcs = [(d, s) for d, (_, s) in zip(demangled, funcs)]
    code = sum(s for _, s in funcs) or 1
    print("\nby namespace and class (%d functions, %d bytes of code)" % (len(funcs), code))
    groups = collections.Counter()
    counts = collections.Counter()
    for name, size in funcs:
        groups[owner(name)] += size
        counts[owner(name)] += 1
    for group, size in groups.most_common(args.top):
        print("  %9d  %5.1f%%  %4d  %s" % (size, 100.0 * size / code, counts[group], group))
    print("\nlargest functions")
    for name, size in sorted(funcs, key=lambda f: -f[1])[:args.top]:
        print("  %9d  %s" % (size, name[:150]))


if __name__ == "__main__":
    main()
