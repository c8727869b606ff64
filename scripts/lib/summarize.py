#!/usr/bin/env python3
"""Sums test results over every layer and prints the closing line.

Arguments are result files: gtest JSON (--gtest_output=json:FILE) or JUnit XML
(pytest --junitxml=FILE). A layer that produced no file counts as one failure,
so a crashed test binary can never look like a green run.
"""
import json
import sys
import xml.etree.ElementTree as ET


def gtest(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    passed = failed = skipped = 0
    for suite in data.get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("result") == "SKIPPED" or case.get("status") == "NOTRUN":
                skipped += 1
            elif case.get("failures"):
                failed += 1
            else:
                passed += 1
    return passed, failed, skipped


def junit(path):
    root = ET.parse(path).getroot()
    passed = failed = skipped = 0
    for case in root.iter("testcase"):
        if case.find("skipped") is not None:
            skipped += 1
        elif case.find("failure") is not None or case.find("error") is not None:
            failed += 1
        else:
            passed += 1
    return passed, failed, skipped


def main():
    total = [0, 0, 0]
    for arg in sys.argv[1:]:
        label, _, path = arg.partition("=")
        try:
            counts = gtest(path) if path.endswith(".json") else junit(path)
        except (OSError, ValueError, ET.ParseError) as e:
            print(f"{label}: no results ({e})")
            counts = (0, 1, 0)
        print(f"{label}: {counts[0]} passed, {counts[1]} failed, {counts[2]} skipped")
        total = [t + c for t, c in zip(total, counts)]
    print(f"{total[0]} passed, {total[1]} failed, {total[2]} skipped")
    return 1 if total[1] else 0


if __name__ == "__main__":
    sys.exit(main())
