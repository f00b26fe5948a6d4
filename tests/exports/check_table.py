"""Checks an exported table as a spreadsheet user's pandas would read it.

    check_table.py TABLE HEADER [SEPARATOR]

TABLE is the table as the program wrote it (file bytes or clipboard text). HEADER is a file whose
first line is the header row the table must start with, its fields separated by SEPARATOR (a tab
unless given, e.g. ","). The table fails unless every line ends in CR LF, its header row is exactly
HEADER's, every line has the header's number of fields, pandas reads it with one row per data line,
and no field is a number written with ',' as its decimal separator. Prints what is wrong and exits 1;
exits 0 when the table is sound.
"""
import csv
import io
import re
import sys

import pandas

COMMA_DECIMAL = re.compile(r"^\s*[-+]?\d+,\d+\s*$")


def problems(table_bytes, header_line, sep):
    found = []
    text = table_bytes.decode("utf-8")
    if not text:
        return ["the table is empty"]
    lines = text.split("\r\n")
    if lines[-1] != "":
        found.append("the last line does not end in CR LF")
    lines = lines[:-1] if lines[-1] == "" else lines
    for n, line in enumerate(lines, 1):
        if "\r" in line or "\n" in line:
            found.append(f"line {n} has a line break that is not CR LF")
    rows = list(csv.reader(io.StringIO("\n".join(lines)), delimiter=sep))
    expected = next(csv.reader(io.StringIO(header_line), delimiter=sep))
    if rows[0] != expected:
        found.append(f"header row {rows[0]!r} is not {expected!r}")
    for n, row in enumerate(rows[1:], 2):
        if len(row) != len(expected):
            found.append(f"line {n} has {len(row)} fields, the header {len(expected)}")
        for field in row:
            if COMMA_DECIMAL.match(field):
                found.append(f"line {n}: {field!r} has a ',' decimal")
    try:
        frame = pandas.read_csv(io.StringIO(text), sep=sep, dtype=str, keep_default_na=False,
                                skip_blank_lines=False)
        if len(frame) != len(rows) - 1:
            found.append(f"pandas reads {len(frame)} rows, the table has {len(rows) - 1} data lines")
        if len(frame.columns) != len(expected):
            found.append(f"pandas reads {len(frame.columns)} columns, the header has {len(expected)}")
    except Exception as e:  # pandas' parser errors carry their own reason
        found.append(f"pandas cannot read the table: {e}")
    return found


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sep = sys.argv[3] if len(sys.argv) == 4 else "\t"
    with open(sys.argv[1], "rb") as f:
        table = f.read()
    with open(sys.argv[2], encoding="utf-8", newline="") as f:
        header = f.read().split("\r\n")[0].split("\n")[0]
    found = problems(table, header, sep)
    for p in found[:20]:
        print(p)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
