"""Reads a tab-separated table as a spreadsheet would (Python's csv) and writes its rows back, one
line per row with the cells separated by the unit separator (0x1F), for the test to compare."""
import csv
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as table, open(sys.argv[2], "w", encoding="utf-8") as out:
    for row in csv.reader(table, delimiter="\t"):
        out.write("\x1f".join(row) + "\n")
