"""Writes the list of steps of the durable-replace floor for one export: as
many runs of replace_file as the export's list of bare starts holds, each
replacing one file with as many bytes as the exported document has.

    replace_list.py REPLACE-PROGRAM STARTS-LIST EXPORTED-DOCUMENT TARGET OUTPUT-LIST
"""

import os
import sys


def main():
    program, starts, exported, target, output = sys.argv[1:]
    with open(starts, "rb") as f:
        runs = f.read().count(b"\0\0")
    size = str(os.path.getsize(exported))
    command = b"".join(arg.encode() + b"\0" for arg in (program, target, size)) + b"\0"
    with open(output, "wb") as f:
        f.write(command * runs)


if __name__ == "__main__":
    main()
