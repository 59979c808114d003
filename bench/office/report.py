"""Prints the mean wall-clock and CPU (user + system) seconds of each export,
of its bare process starts, of as many durable replaces of its document and
of pandoc from hyperfine's JSON, and the ratios of each export to the
others."""

import json
import sys


def main():
    with open(sys.argv[1]) as f:
        results = {r["command"]: r for r in json.load(f)["results"]}
    times = {name: (r["mean"], r["user"] + r["system"]) for name, r in results.items()}

    def cell(name):
        return f"{times[name][0]:.2f} / {times[name][1]:.2f}" if name in times else "—"

    def ratio(kind, other):
        if f"{kind} {other}" not in times:
            return "—"
        export, base = times[f"{kind} export"], times[f"{kind} {other}"]
        return f"{export[0] / base[0]:.1f}×, {export[1] / base[1]:.1f}×"

    print("| export | export wall / cpu s | starts wall / cpu s | replaces wall / cpu s | pandoc wall / cpu s "
          "| ÷ starts (wall, cpu) | ÷ replaces (wall, cpu) | ÷ pandoc (wall, cpu) |")
    print("|---|---|---|---|---|---|---|---|")
    for kind in ("word", "ppt", "excel"):
        print(f"| {kind} | {cell(kind + ' export')} | {cell(kind + ' starts')} | {cell(kind + ' replaces')} "
              f"| {cell(kind + ' pandoc')} | {ratio(kind, 'starts')} | {ratio(kind, 'replaces')} | {ratio(kind, 'pandoc')} |")


if __name__ == "__main__":
    main()
