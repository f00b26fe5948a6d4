"""Checks an exported table as a spreadsheet user's pandas would read it.

    check_table.py TABLE HEADER [SEPARATOR [COLUMNS]]
    check_table.py --each LABEL TABLE HEADER SEPARATOR COLUMNS [LABEL TABLE HEADER SEPARATOR COLUMNS ...]

TABLE is the table as the program wrote it (file bytes or clipboard text). HEADER is a file whose
first line is the header row the table must start with, its fields separated by SEPARATOR (a tab
unless given, e.g. ","). COLUMNS, when given, is a file that names the typed columns, one a line:
a kind, one blank and the column's name as the header spells it (trailing blanks included). The
kinds are

    number      every field is empty or a number ("-" for negatives, "." decimals, an exponent)
    dmy         every field is empty or a date d/m/yyyy hh:mm
    ymd         every field is empty or a date yyyy/m/d hh:mm
    ymd-hm      every field is empty or a date yyyy/m/d h:m
    text        no check (to keep a column out of "number *")
    marker      NAME is no column but a text that the table writes in place of values (such as
                "not opened"): it passes in every typed column
    rows        NAME "may end early": a row may stop short of the header's last fields, for a
                table that has always written short rows (pandas reads them as missing)

and the name "*" stands for every column that no other line names. A named column that the header
lacks fails the check, so that a misspelt name cannot pass unchecked.

The table fails unless every line ends in CR LF, its header row is exactly HEADER's, every line has
the header's number of fields, pandas reads it with one row per data line, no field is a number
written with ',' as its decimal separator, and every field of a typed column parses as its kind.
Prints what is wrong and exits 1; exits 0 when the table is sound. With --each, several tables are
checked in one run (pandas is slow to load), COLUMNS "-" types none, and each complaint starts with
its table's LABEL.
"""
import csv
import datetime
import io
import re
import sys

import pandas

COMMA_DECIMAL = re.compile(r"^\s*[-+]?\d+,\d+\s*$")
NUMBER = re.compile(r"^-?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$")
# Each date kind: the exact shape of its text and the groups' order (year, month, day, hour, minute).
DATES = {
    "dmy": (re.compile(r"^(\d{1,2})/(\d{1,2})/(\d{4}) (\d{2}):(\d{2})$"), (3, 2, 1, 4, 5)),
    "ymd": (re.compile(r"^(\d{4})/(\d{1,2})/(\d{1,2}) (\d{2}):(\d{2})$"), (1, 2, 3, 4, 5)),
    "ymd-hm": (re.compile(r"^(\d{4})/(\d{1,2})/(\d{1,2}) (\d{1,2}):(\d{1,2})$"), (1, 2, 3, 4, 5)),
}
KINDS = {"number", "text", "marker", "rows"} | set(DATES)


def is_number(field):
    if not NUMBER.match(field):
        return False
    try:
        float(field)
    except ValueError:
        return False
    return True


def is_date(field, kind):
    shape, order = DATES[kind]
    m = shape.match(field)
    if not m:
        return False
    try:
        datetime.datetime(*(int(m.group(g)) for g in order))
    except ValueError:  # a day, month, hour or minute out of range
        return False
    return True


def read_kinds(kinds_text):
    """The (kind, name) pairs of a COLUMNS file; a line that is no such pair is an error."""
    pairs = []
    for n, line in enumerate(kinds_text.split("\n"), 1):
        line = line.rstrip("\r")
        if not line:
            continue
        kind, blank, name = line.partition(" ")
        # A column may be unnamed (a table of row labels); a marker or a row rule may not.
        if kind not in KINDS or not blank or (not name and kind in ("marker", "rows")):
            raise ValueError(f"columns line {n} {line!r} is not 'KIND NAME' with KIND one of {sorted(KINDS)}")
        pairs.append((kind, name))
    return pairs


def column_kinds(header, pairs):
    """The kind of each header position (None: unchecked) and the complaints about the pairs."""
    found = []
    kinds = [None] * len(header)
    rest = None
    for kind, name in pairs:
        if kind in ("marker", "rows"):
            if kind == "rows" and name != "may end early":
                found.append(f"rows {name!r}: only 'may end early' is known")
            continue
        if name == "*":
            rest = kind
            continue
        positions = [i for i, h in enumerate(header) if h == name]
        if not positions:
            found.append(f"typed column {name!r} is not in the header")
        for i in positions:
            kinds[i] = kind
    if rest is not None:
        kinds = [rest if k is None else k for k in kinds]
    return kinds, found


def field_complaint(field, kind, markers=()):
    if field == "" or kind in (None, "text") or field in markers:
        return None
    if kind == "number":
        return None if is_number(field) else "is not a number"
    return None if is_date(field, kind) else f"is not a {kind} date"


def problems(table_bytes, header_line, sep, pairs=()):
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
    kinds, unknown = column_kinds(expected, pairs)
    found += unknown
    markers = {name for kind, name in pairs if kind == "marker"}
    short_rows = ("rows", "may end early") in pairs
    for n, row in enumerate(rows[1:], 2):
        if len(row) > len(expected) or (len(row) < len(expected) and not short_rows):
            found.append(f"line {n} has {len(row)} fields, the header {len(expected)}")
        for i, field in enumerate(row):
            if COMMA_DECIMAL.match(field):
                found.append(f"line {n}: {field!r} has a ',' decimal")
            complaint = field_complaint(field, kinds[i] if i < len(kinds) else None, markers)
            if complaint:
                found.append(f"line {n}, column {expected[i]!r}: {field!r} {complaint}")
    try:
        frame = pandas.read_csv(io.StringIO(text), sep=sep, dtype=str, keep_default_na=False,
                                skip_blank_lines=False)
        if len(frame) != len(rows) - 1:
            found.append(f"pandas reads {len(frame)} rows, the table has {len(rows) - 1} data lines")
        if len(frame.columns) != len(expected):
            found.append(f"pandas reads {len(frame.columns)} columns, the header has {len(expected)}")
        # What a user's script does with a number column: every field that is not empty converts.
        for i, kind in enumerate(kinds):
            if kind == "number" and i < len(frame.columns):
                column = frame.iloc[:, i]
                filled = column[(column != "") & ~column.isin(markers) & column.notna()]
                bad = pandas.to_numeric(filled, errors="coerce").isna()
                if bad.any():
                    found.append(f"pandas cannot read column {expected[i]!r} as numbers: "
                                 f"{list(filled[bad])[:3]!r}")
    except Exception as e:  # pandas' parser errors carry their own reason
        found.append(f"pandas cannot read the table: {e}")
    return found


def check_one(table_path, header_path, sep, columns_path):
    with open(table_path, "rb") as f:
        table = f.read()
    with open(header_path, encoding="utf-8", newline="") as f:
        header = f.read().split("\r\n")[0].split("\n")[0]
    pairs = []
    if columns_path and columns_path != "-":
        with open(columns_path, encoding="utf-8", newline="") as f:
            try:
                pairs = read_kinds(f.read())
            except ValueError as e:
                return [str(e)]
    return problems(table, header, sep, pairs)


def main():
    args = sys.argv[1:]
    if args[:1] == ["--each"]:
        groups = args[1:]
        if not groups or len(groups) % 5:
            sys.exit(__doc__)
        found = []
        for i in range(0, len(groups), 5):
            label, table, header, sep, columns = groups[i:i + 5]
            found += [f"{label}: {p}" for p in check_one(table, header, sep, columns)[:20]]
    elif len(args) in (2, 3, 4):
        found = check_one(args[0], args[1], args[2] if len(args) >= 3 else "\t", args[3] if len(args) == 4 else None)
        found = found[:20]
    else:
        sys.exit(__doc__)
    for p in found:
        print(p)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
