#!/usr/bin/python3
"""Writes a day play log (.PLY) of the playout system from a JSON description on stdin.

Usage: play_log_writer.py OUTPUT.PLY < description.json

The file is a sequence of 512-byte records with no header, numbers little-endian, texts
single-byte (cp1252) padded with blanks:

  offset bytes  field
    0     32    CartNumberText   text
   32     20    LoginName        text
   52      8    PlayDayText      text (day number, day 0 = 30 December 1899)
   60      4    PlayFlags        int32
   64    300    Cart             bytes (the cart's 300-byte record; blanks unless given as hex)
  364      2    PlayerNumber     int16
  366      4    StartTimeOfDay   float32, seconds after midnight
  370      4    SecondsPlayed    float32
  374      2    ComputerNumber   int16
  376      8    ShortUserName    text
  384      8    MazzleReference  float64
  392     20    PlayReference    text
  412     30    ExtraText1       text
  442     30    ExtraText2       text
  472     40    HardwareLines    bytes (one bit per line 1..300, lowest bit first)

The description is {"records": [...], "tail": N}: each record an object of the field names above
(missing ones blank or 0; "CartNumberText" may also be a number; "StartTimeOfDay" and
"SecondsPlayed" may be the texts "nan" or "inf"; "HardwareLines" a list of line numbers); "tail"
appends that many bytes of a record cut short (a part record), blanks.
"""

import json
import struct
import sys

TEXTS = [
    ("CartNumberText", 0, 32),
    ("LoginName", 32, 20),
    ("PlayDayText", 52, 8),
    ("ShortUserName", 376, 8),
    ("PlayReference", 392, 20),
    ("ExtraText1", 412, 30),
    ("ExtraText2", 442, 30),
]
RECORD = 512


def text(value, size):
    data = str(value).encode("cp1252")[:size]
    return data + b" " * (size - len(data))


def number(value):
    if isinstance(value, str):
        return float(value)
    return float(value)


def record(fields):
    data = bytearray(b" " * RECORD)
    for name, offset, size in TEXTS:
        if name in fields:
            data[offset:offset + size] = text(fields[name], size)
    struct.pack_into("<i", data, 60, int(fields.get("PlayFlags", 0)))
    cart = bytes.fromhex(fields["Cart"]) if "Cart" in fields else b" " * 300
    data[64:364] = (cart + b" " * 300)[:300]
    struct.pack_into("<h", data, 364, int(fields.get("PlayerNumber", 0)))
    struct.pack_into("<f", data, 366, number(fields.get("StartTimeOfDay", 0)))
    struct.pack_into("<f", data, 370, number(fields.get("SecondsPlayed", 0)))
    struct.pack_into("<h", data, 374, int(fields.get("ComputerNumber", 0)))
    struct.pack_into("<d", data, 384, number(fields.get("MazzleReference", 0)))
    lines = bytearray(40)
    for line in fields.get("HardwareLines", []):
        lines[(line - 1) // 8] |= 1 << ((line - 1) % 8)
    data[472:512] = lines
    assert len(data) == RECORD
    return bytes(data)


def main():
    description = json.load(sys.stdin)
    with open(sys.argv[1], "wb") as out:
        for fields in description.get("records", []):
            out.write(record(fields))
        out.write(b" " * int(description.get("tail", 0)))


if __name__ == "__main__":
    main()
