#!/usr/bin/env python3
"""Reads the fixed-column text logs of the playout systems and prints them as JSON.

    fixed_lines_reader.py simian FILE
    fixed_lines_reader.py enco FILE

The file is Windows-1252 text whose every line ends with CR LF. The answer is
    {"lines": [{...one object per line...}], "errors": ["line 3: ...", ...]}
Every rule of the layout that a line breaks is an error; the fields are given as they stand
in their columns ("raw") and without their padding.

Simian lines:
    hour header  "+" date " " hh ":00 " clock title
                 -> {"form": "hour", "date", "hour", "title"}
    colon line   ":" blanks in columns 2-14, text from column 15 (an advert break line is padded
                 to 79 and has its mark in column 80)
                 -> {"form": "colon", "text", "length"} (+ "break_text", "mark" at 80 characters)
    audio line   202 characters: "# " reference(128) blank title(33) blank second(28) two blanks
                 ending("E"/"F") five blanks mark("+"/"-")
                 -> {"form": "audio", "reference", "title", "second", "ending", "mark"}

Enco lines: 132 characters in twenty fields
    cut 1-5, function 6, delay 7-14, plays 15-16, sec 17, ter 18, segue 19, time 20-27,
    begend 28, chain 29-36, rotate 37-44, type 45, comment 46-80, lineid 81-90, then six blank
    fields of 7 (starttime, endtime, fostart, folength, fistart, filength) to column 132
    -> {"form": "record", field: value without padding, ..., "raw": {field: columns as they stand}}
"""
import json
import re
import sys

ENCO_FIELDS = [
    ("cut", 5), ("function", 1), ("delay", 8), ("plays", 2), ("sec", 1), ("ter", 1), ("segue", 1),
    ("time", 8), ("begend", 1), ("chain", 8), ("rotate", 8), ("type", 1), ("comment", 35), ("lineid", 10),
    ("starttime", 7), ("endtime", 7), ("fostart", 7), ("folength", 7), ("fistart", 7), ("filength", 7),
]
# Fields padded behind (left-aligned); the others are padded in front.
ENCO_LEFT = {"segue", "comment"}


def split_lines(data, errors):
    text = data.decode("cp1252", errors="replace")
    if text and not text.endswith("\r\n"):
        errors.append("the file does not end with CR LF")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if "\r" in line or "\n" in line:
            errors.append("line %d: a CR or LF not part of a CR LF" % number)
    return lines


def simian_line(line, number, errors):
    def bad(why):
        errors.append("line %d: %s" % (number, why))

    if line.startswith("+"):
        match = re.match(r"^\+(\S+) (\d\d):00 (.*)$", line)
        if not match:
            bad("hour header not '+date hh:00 title'")
            return {"form": "bad", "line": line}
        return {"form": "hour", "date": match.group(1), "hour": match.group(2), "title": match.group(3)}
    if line.startswith(":"):
        if len(line) < 15 or line[1:14] != " " * 13:
            bad("colon line without blanks in columns 2-14")
        result = {"form": "colon", "text": line[14:], "length": len(line)}
        if len(line) == 80 and line[79] in "+-":
            result["break_text"] = line[14:79].rstrip(" ")
            result["mark"] = line[79]
        return result
    if line.startswith("#"):
        if len(line) != 202:
            bad("audio line of %d characters" % len(line))
            return {"form": "bad", "line": line}
        if line[0:2] != "# ":
            bad("audio line not starting '# '")
        for column in (131, 165, 194, 195, 197, 198, 199, 200, 201):
            if line[column - 1] != " ":
                bad("audio line column %d not blank" % column)
        if line[195] not in "EF":
            bad("audio line ending (column 196) not E or F")
        if line[201] not in "+-":
            bad("audio line mark (column 202) not + or -")
        return {"form": "audio", "reference": line[2:130].rstrip(" "), "title": line[131:164].rstrip(" "),
                "second": line[165:193].rstrip(" "), "ending": line[195], "mark": line[201]}
    bad("line of no known form")
    return {"form": "bad", "line": line}


def enco_line(line, number, errors):
    def bad(why):
        errors.append("line %d: %s" % (number, why))

    if len(line) != 132:
        bad("record line of %d characters" % len(line))
        return {"form": "bad", "line": line}
    result = {"form": "record", "raw": {}}
    column = 0
    for name, width in ENCO_FIELDS:
        raw = line[column:column + width]
        column += width
        result["raw"][name] = raw
        # The cut is filled with zeros in front for types P and O and left-aligned otherwise.
        if name in ENCO_LEFT or (name == "cut" and line[44] not in ("P", "O")):
            value = raw.rstrip(" ")
            if raw.startswith(" ") and value:
                bad("%s not left-aligned" % name)
        elif name == "time":
            value = raw.strip(" ")
            if value and len(value) != 8:
                bad("time not 8 characters")
        else:
            value = raw.lstrip(" ")
            if raw.endswith(" ") and value:
                bad("%s not right-aligned" % name)
        result[name] = value
    for name in ("starttime", "endtime", "fostart", "folength", "fistart", "filength"):
        if result[name]:
            bad("%s not blank" % name)
    if result["type"] in ("P", "O") and " " in result["raw"]["cut"]:
        bad("cut of a P or O record not filled with 0 to five characters")
    return result


def main():
    form, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as handle:
        data = handle.read()
    errors = []
    lines = split_lines(data, errors)
    reader = simian_line if form == "simian" else enco_line
    answer = {"lines": [reader(line, n, errors) for n, line in enumerate(lines, 1)], "errors": errors}
    json.dump(answer, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
