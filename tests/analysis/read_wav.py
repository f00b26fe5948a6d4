"""Reads a .wav file with Python's wave module: its format on the first line, then every sample."""
import struct
import sys
import wave


def main(src, dst):
    with wave.open(src, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = w.readframes(frames)
    samples = struct.unpack(f"<{len(data) // 2}h", data)
    with open(dst, "w") as out:
        out.write(f"{channels} {width} {rate} {frames}\n")
        out.write("\n".join(str(s) for s in samples) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
