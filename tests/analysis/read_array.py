"""Decodes a logger-array file with nothing but its documented layout.

Writes the header fields on the first line, then one line for every half cell that holds a byte
that is not zero: frame, row, column, layer (b or s) and its six bytes.
"""
import struct
import sys


def main(src, dst):
    data = open(src, "rb").read()
    header_size, cell_size, cols, rows, first, last, one, zero, two = struct.unpack(">BBBBIIBBB", data[:15])
    lines = [f"{header_size} {cell_size} {cols} {rows} {first} {last} {one} {zero} {two} {len(data)}"]
    assert data[15:200] == bytes(185), "header padding"
    frame_bytes = cols * rows * cell_size
    for frame in range(last - first + 1):
        for c in range(cols):
            for r in range(rows):
                at = 200 + frame * frame_bytes + (c * rows + r) * cell_size
                for layer, half in (("b", 0), ("s", 6)):
                    six = struct.unpack("6B", data[at + half:at + half + 6])
                    if any(six):
                        lines.append(f"{frame} {r} {c} {layer} " + " ".join(str(v) for v in six))
    open(dst, "w").write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
