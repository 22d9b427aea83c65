#!/usr/bin/env python3
"""Writes a dBASE III table (.dbf) from a JSON description read on standard input.

    dbase3_writer.py OUTPUT.dbf < description.json

The description:
    {"fields": [{"name": "CUT", "type": "C", "length": 8},
                {"name": "LEN", "type": "N", "length": 8, "decimals": 2},
                {"name": "AIRED", "type": "D"},          # length 8
                {"name": "OK", "type": "L"}],            # length 1
     "records": [["A1", 12.5, "2004-03-15", true],
                 {"deleted": true, "values": ["B2", null, null, null]},
                 {"raw": ["C3", "junk", "20041399", "?"]}],
     "count": 3,          # the record count the header states (default: the records written)
     "cut": 5}            # bytes left off the end of the file (a short last record)

Values: C is text (Windows-1252) padded behind with blanks; N a number written right-aligned
with the field's decimals; D a date "YYYY-MM-DD" or "YYYYMMDD"; L true, false or null ("?");
null leaves a field blank. A record given as {"raw": [...]} puts each text into its field as
it stands (padded or cut to the width), for values no writer of the format would make.
"""
import datetime
import json
import struct
import sys


def field_bytes(field, value, raw):
    kind = field["type"].upper()
    width = field_width(field)
    if raw:
        text = "" if value is None else str(value)
        data = text.encode("cp1252")
    elif value is None:
        data = b""
    elif kind == "C":
        data = str(value).encode("cp1252")
    elif kind == "N":
        decimals = int(field.get("decimals", 0))
        data = ("%.*f" % (decimals, float(value))).rjust(width).encode("ascii")
    elif kind == "D":
        data = str(value).replace("-", "").encode("ascii")
    elif kind == "L":
        data = b"T" if value is True else b"F" if value is False else b"?"
    else:
        data = str(value).encode("cp1252")
    return data[:width].ljust(width, b" ")


def field_width(field):
    kind = field["type"].upper()
    if kind == "D":
        return 8
    if kind == "L":
        return 1
    return int(field.get("length", 10))


def main():
    path = sys.argv[1]
    spec = json.load(sys.stdin)
    fields = spec["fields"]
    records = spec.get("records", [])
    record_length = 1 + sum(field_width(f) for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    count = int(spec.get("count", len(records)))
    today = datetime.date.today()
    out = bytearray()
    out += struct.pack("<BBBBIHH20x", 0x03, today.year - 1900, today.month, today.day, count, header_length,
                       record_length)
    for f in fields:
        name = f["name"].encode("ascii")[:10].ljust(11, b"\0")
        out += struct.pack("<11sc4xBB14x", name, f["type"].upper().encode("ascii"), field_width(f),
                           int(f.get("decimals", 0)))
    out += b"\r"
    for record in records:
        deleted = False
        raw = False
        values = record
        if isinstance(record, dict):
            deleted = bool(record.get("deleted", False))
            if "raw" in record:
                raw = True
                values = record["raw"]
            else:
                values = record["values"]
        out += b"*" if deleted else b" "
        for i, f in enumerate(fields):
            out += field_bytes(f, values[i] if i < len(values) else None, raw)
    out += b"\x1a"
    cut = int(spec.get("cut", 0))
    if cut > 0:
        out = out[:-cut]
    with open(path, "wb") as handle:
        handle.write(out)


if __name__ == "__main__":
    main()
