"""Writes "dayN d/m/yyyy" for each day number in the case file (days since 30 December 1899)."""
import datetime
import sys

with open(sys.argv[1]) as case, open(sys.argv[2], "w") as out:
    for word in case.read().split():
        day = datetime.date(1899, 12, 30) + datetime.timedelta(days=int(word))
        out.write("day%s %d/%d/%d\n" % (word, day.day, day.month, day.year))
