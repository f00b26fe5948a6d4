#!/usr/bin/env python3
"""Builds the redacted copy of a VN1 file from its bytes and the Results memo's lines, written
apart from the program: the minutes are found by walking the records, the periods by reading the
memo's fixed columns with the standard library's calendar.

Case file lines: "source <path>", "expected <path>", then "memo <line>" for each memo line.
Writes the expected copy, and "key value" lines to the out file: minutes_redacted, minutes.
"""
import datetime
import sys

HEADER = 1024
RECORD = 16
DAY_ZERO = datetime.datetime(1899, 12, 30)


def field(text, pos):
    part = text[pos - 1:pos + 1]
    try:
        return int(part)
    except ValueError:
        return 0


def minute_number(text, hour_pos):
    stamp = datetime.datetime(2000 + field(text, 7), field(text, 4), field(text, 1),
                              field(text, hour_pos), field(text, hour_pos + 2))
    return int((stamp - DAY_ZERO).total_seconds()) // 60


def periods_of(memo):
    lines = [line.strip() for line in memo if line.strip()]
    return [(minute_number(t, 10), minute_number(t, 16)) for t in lines[1:]]


def minutes_of(data):
    """(start, end) byte ranges of each minute: from its minute record to the next or the end record."""
    starts = []
    end = len(data)
    for at in range(HEADER, len(data) - RECORD + 1, RECORD):
        kind = data[at]
        if kind == 254:
            starts.append(at)
        elif kind == 255:
            end = at
            break
    return [(s, e) for s, e in zip(starts, starts[1:] + [end])]


def main():
    source = expected = None
    memo = []
    with open(sys.argv[1], encoding="utf-8") as case:
        for raw in case:
            key, _, value = raw.rstrip("\n").partition(" ")
            if key == "source":
                source = value
            elif key == "expected":
                expected = value
            elif key == "memo":
                memo.append(value)
    data = open(source, "rb").read()
    first = int.from_bytes(data[256:260], "big")
    last = int.from_bytes(data[260:264], "big")
    periods = [(a, b) for a, b in periods_of(memo) if a <= last and b >= first]

    out = bytearray(data[:HEADER])
    redacted = 0
    minutes = minutes_of(data)
    for i, (start, end) in enumerate(minutes):
        m = first + i
        record = bytearray(data[start:start + RECORD])
        if any(a <= m <= b for a, b in periods):
            record[10] &= 0xFF ^ 0x05
            out += record
            redacted += 1
            continue
        if any(a == m + 1 for a, _ in periods):
            record[10] &= 0xFF ^ 0x01
        out += record + data[start + RECORD:end]
    out += b"\xff" * RECORD
    open(expected, "wb").write(out)
    with open(sys.argv[2], "w") as results:
        results.write(f"minutes_redacted {redacted}\nminutes {len(minutes)}\n")


if __name__ == "__main__":
    main()
