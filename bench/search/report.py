#!/usr/bin/env python3
"""Prints hyperfine's figures for the search benchmark with each tool's ratio
to grep. Usage: report.py <case-sensitive.json> <case-insensitive.json>"""

import json
import sys

TARGETS = {"case-sensitive": 1.0, "case-insensitive": 1.5}


def report(title, path):
    results = {r["command"]: r for r in json.load(open(path))["results"]}
    grep = results["grep"]
    grep_cpu = grep["user"] + grep["system"]
    print(f"\n{title}: mean of {len(grep['times'])} runs")
    print(f"  {'tool':<10} {'wall (s)':>16} {'vs grep':>8} {'cpu (s)':>9} {'vs grep':>8}")
    for name, r in results.items():
        cpu = r["user"] + r["system"]
        print(f"  {name:<10} {r['mean']:>8.3f} ± {r['stddev']:<5.3f} {r['mean'] / grep['mean']:>7.2f}x"
              f" {cpu:>9.3f} {cpu / grep_cpu:>7.2f}x")
    ratio = results["inkpress"]["mean"] / grep["mean"]
    target = TARGETS[title]
    verdict = "met" if ratio <= target else "NOT met"
    print(f"  target: inkpress within {target}x of grep (wall) -> {ratio:.2f}x, {verdict}")


report("case-sensitive", sys.argv[1])
report("case-insensitive", sys.argv[2])
