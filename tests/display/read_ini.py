"""Reads a settings file as Python's configparser does (keys kept as spelt, no interpolation, a
repeated section or key is an error) and writes one line per key, section, key and value separated
by the unit separator (0x1F), in file order, for the test to compare."""
import configparser
import sys

parser = configparser.ConfigParser(interpolation=None, strict=True)
parser.optionxform = str
with open(sys.argv[1], encoding="utf-8", newline="") as settings:
    parser.read_file(settings)
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for section in parser.sections():
        for key, value in parser.items(section):
            out.write("\x1f".join((section, key, value)) + "\n")
