"""Reads a classifier settings file as Python's configparser reads an INI file and writes its
sections and keys back in file order, one "section<US>key<US>value" line each (US = 0x1F)."""
import configparser
import sys

parser = configparser.ConfigParser(interpolation=None)
parser.optionxform = str  # keys as the file spells them
with open(sys.argv[1], encoding="utf-8") as f:
    parser.read_file(f)
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for section in parser.sections():
        for key, value in parser.items(section):
            out.write("\x1f".join((section, key, value)) + "\n")
