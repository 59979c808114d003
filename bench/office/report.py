"""Prints the mean wall-clock and CPU (user + system) times of the export, the
bare process starts and pandoc from hyperfine's JSON, and the ratios of the
export to the other two."""

import json
import sys


def main():
    with open(sys.argv[1]) as f:
        results = {r["command"]: r for r in json.load(f)["results"]}
    print(f"{'':8} {'wall s':>8} {'cpu s':>8}")
    times = {}
    for name in ("export", "starts", "pandoc"):
        r = results[name]
        times[name] = (r["mean"], r["user"] + r["system"])
        print(f"{name:8} {times[name][0]:8.3f} {times[name][1]:8.3f}")
    for other, target in (("starts", "target at most 2"), ("pandoc", "for reference")):
        wall = times["export"][0] / times[other][0]
        cpu = times["export"][1] / times[other][1]
        print(f"export / {other}: wall {wall:.2f}x, cpu {cpu:.2f}x ({target})")


if __name__ == "__main__":
    main()
