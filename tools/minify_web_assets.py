#!/usr/bin/env python3
"""Copies an asset folder for the web page's data package, with every JSON file written without
whitespace (the loader reads the same values; the page downloads a quarter less of it).

  tools/minify_web_assets.py SOURCE_DIR DEST_DIR

DEST_DIR is made to hold exactly SOURCE_DIR's files: stale ones are removed, unchanged ones are
left alone (their times too, so the link does not repeat for nothing).
"""

import json
import os
import shutil
import sys


def packed(path):
    with open(path, "rb") as f:
        data = f.read()
    if not path.endswith(".json"):
        return data
    # Python's float repr reads back to the same double, and key order is kept.
    return json.dumps(json.loads(data), ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, dest = (os.path.abspath(a) for a in sys.argv[1:])
    wanted = set()
    for root, dirs, files in os.walk(source):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, source)
            wanted.add(rel)
            out = os.path.join(dest, rel)
            data = packed(full)
            try:
                with open(out, "rb") as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            os.makedirs(os.path.dirname(out), exist_ok=True)
            with open(out, "wb") as f:
                f.write(data)
    for root, dirs, files in os.walk(dest, topdown=False):
        for name in files:
            full = os.path.join(root, name)
            if os.path.relpath(full, dest) not in wanted:
                os.remove(full)
        for name in dirs:
            full = os.path.join(root, name)
            if not os.listdir(full):
                shutil.rmtree(full)


if __name__ == "__main__":
    main()
