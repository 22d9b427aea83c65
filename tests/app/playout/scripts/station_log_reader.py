#!/usr/bin/python3
"""A second reader of the Log table of a version 2.6 station database, as the playout system walks
it: the rows in QIndex order, each hour from its Hour Start row (kind 98) to the next one.

Usage: station_log_reader.py STATION

Prints one JSON object: "rows", every row as an object of its columns (texts as stored, numbers as
SQLite holds them, with "Day" and "Hour" of the hour the row belongs to and "Row", its place in
the hour from 0), and "errors", a text for every rule of the row layout a row breaks:

- the first row of the station log, and of every hour, is an Hour Start row (kind 98) whose key is
  the hour's start: (day - 36525) + hour / 24, day being the scheduler's day number;
- each further row of an hour has the key of the row before plus 30 seconds, a second being
  1 / 86400 of a day in single precision, the step added in double precision;
- an hour holds at most 120 rows (its keys stay before the next hour's start);
- row kinds are 98, 1 to 8 (no 6 from anything but Show Rules), 11, 12, 13 and 14;
- statuses are 1 or 2;
- the scheduled end type is 0, 50 or 100; the actual end type is 100, 50 or the scheduled one;
- a row's scheduled length is a number (never Null); Description1 to 4 hold at most 255
  characters and InformationString1 and 2 at most 250;
- EntryFlags of an Hour Start row is 1 or -32767; of any other row 0 to 3;
- OriginalEntryFlags is Null; PreCueOverride, ExtroOverride, PlayedDate, PlayedTime,
  PlayedLength, AutoFadeStart and AutoFadeLength are 0; DAB_Text, RDS_Text and SegueCodes empty.
"""

import json
import math
import sqlite3
import struct
import sys

SECOND = struct.unpack('<f', struct.pack('<f', 1.0 / 86400.0))[0]
STEP = 30.0 * SECOND
KINDS = {98, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}
ZEROS = ['PreCueOverride', 'ExtroOverride', 'PlayedDate', 'PlayedTime', 'PlayedLength', 'AutoFadeStart',
         'AutoFadeLength']
EMPTIES = ['DAB_Text', 'RDS_Text', 'SegueCodes']


def main():
    con = sqlite3.connect('file:%s?mode=ro' % sys.argv[1], uri=True)
    con.row_factory = sqlite3.Row
    rows = [dict(r) for r in con.execute('SELECT * FROM Log ORDER BY QIndex')]
    errors = []
    hour_key = None
    expected_key = None
    place = 0
    day = hour = None
    for r in rows:
        key = r['QIndex']
        where = 'row at %r' % key
        if r['EntryType'] == 98 and (expected_key is None or abs(key - expected_key) > 1e-9):
            hour_key = key
            whole = math.floor(key + 1e-9)
            day = whole + 36525
            hour = round((key - whole) * 24)
            if abs(whole + hour / 24.0 - key) > 1e-9:
                errors.append('%s: an Hour Start row off the start of an hour' % where)
            place = 0
        elif hour_key is None:
            errors.append('%s: a row before the first Hour Start row' % where)
        elif key != expected_key:
            errors.append('%s: key %r where %r was expected' % (where, key, expected_key))
        if place >= 120:
            errors.append('%s: more than 120 rows in the hour' % where)
        r['Day'] = day
        r['Hour'] = hour
        r['Row'] = place
        expected_key = key + STEP
        place += 1

        if r['EntryType'] not in KINDS:
            errors.append('%s: kind %r' % (where, r['EntryType']))
        if r['EntryStatus'] not in (1, 2):
            errors.append('%s: status %r' % (where, r['EntryStatus']))
        if r['ScheduledEndType'] not in (0, 50, 100):
            errors.append('%s: scheduled end type %r' % (where, r['ScheduledEndType']))
        if r['ActualEndType'] not in (100, 50, r['ScheduledEndType']):
            errors.append('%s: actual end type %r' % (where, r['ActualEndType']))
        if r['ScheduledLength'] is None:
            errors.append('%s: no scheduled length' % where)
        for n in range(1, 5):
            if len(r['Description%d' % n] or '') > 255:
                errors.append('%s: Description%d too long' % (where, n))
        for n in (1, 2):
            if len(r['InformationString%d' % n] or '') > 250:
                errors.append('%s: InformationString%d too long' % (where, n))
        flags = r['EntryFlags']
        if r['EntryType'] == 98:
            if flags not in (1, -32767):
                errors.append('%s: Hour Start flags %r' % (where, flags))
        elif flags not in (0, 1, 2, 3):
            errors.append('%s: flags %r' % (where, flags))
        if r['OriginalEntryFlags'] is not None:
            errors.append('%s: OriginalEntryFlags set' % where)
        for name in ZEROS:
            if r[name] != 0:
                errors.append('%s: %s is %r' % (where, name, r[name]))
        for name in EMPTIES:
            if r[name] != '':
                errors.append('%s: %s is %r' % (where, name, r[name]))
    for r in rows:
        for k, v in list(r.items()):
            if isinstance(v, bytes):
                r[k] = v.decode('utf-8', errors='replace')
    print(json.dumps({'rows': rows, 'errors': errors}))


if __name__ == '__main__':
    main()
