#!/usr/bin/env python3
"""Prints hyperfine's figures for the search benchmark with each tool's ratio
to grep and to ripgrep on its default threads, whose time inkpress (on as many
threads as there are cores) is to match.
Usage: report.py <case-sensitive.json> <case-insensitive.json>"""

import json
import sys

TARGET = 1.0  # inkpress / ripgrep (default threads), wall clock


def report(title, path):
    results = {r["command"]: r for r in json.load(open(path))["results"]}
    grep, rg = results["grep"], results["ripgrep"]
    cpu = {name: r["user"] + r["system"] for name, r in results.items()}
    print(f"\n{title}: mean of {len(grep['times'])} runs")
    print(f"  {'tool':<12} {'wall (s)':>16} {'vs grep':>8} {'vs rg':>7} {'cpu (s)':>9} {'vs grep':>8}")
    for name, r in results.items():
        print(f"  {name:<12} {r['mean']:>8.3f} ± {r['stddev']:<5.3f} {r['mean'] / grep['mean']:>7.2f}x"
              f" {r['mean'] / rg['mean']:>6.2f}x {cpu[name]:>9.3f} {cpu[name] / cpu['grep']:>7.2f}x")
    ratio = results["inkpress"]["mean"] / rg["mean"]
    verdict = "met" if ratio <= TARGET else "NOT met"
    print(f"  target: inkpress within {TARGET}x of ripgrep on its default threads (wall) -> {ratio:.2f}x, {verdict}")


report("case-sensitive", sys.argv[1])
report("case-insensitive", sys.argv[2])
