"""Writes the list of steps of the durable-replace floor for one export: as
many runs of replace_file as the export's list of bare starts holds, each
replacing one file with as many bytes as the exported document has.

    replace_list.py REPLACE-PROGRAM STARTS-LIST EXPORTED-DOCUMENT TARGET OUTPUT-LIST
"""

import os
import sys

from make_documents import command_list


def main():
    program, starts, exported, target, output = sys.argv[1:]
    with open(starts, "rb") as f:
        runs = f.read().count(b"\0\0")
    size = str(os.path.getsize(exported))
    with open(output, "wb") as f:
        f.write(command_list([[program, target, size]] * runs))


if __name__ == "__main__":
    main()
