#pragma once
// Excel 97-2003 workbooks for tests, written by python3's xlwt from a plain description: sheets
// of rows of cells, each cell a text, a number, a date, a time, a date and time, or empty; and
// defined names, each with its formula's tokens (xlwt writes none of its own).

#include "tests/support/SystemPython.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

namespace workbooktest {

// One cell: Empty(), a text, a number, or Date/Time/DateTime with the value as text.
struct Cell {
    QJsonValue value;
    Cell() : value(QJsonValue::Null) {}
    Cell(const char* text) : value(QString::fromUtf8(text)) {}
    Cell(const QString& text) : value(text) {}
    Cell(double number) : value(number) {}
    Cell(int number) : value(number) {}
};
inline Cell Empty()
{
    return Cell();
}
inline Cell Tagged(const char* kind, const QString& text)
{
    Cell c;
    c.value = QJsonObject{{QString::fromLatin1(kind), text}};
    return c;
}
inline Cell Date(const QString& yyyyMmDd)
{
    return Tagged("date", yyyyMmDd);
}
inline Cell Time(const QString& hhMmSs)
{
    return Tagged("time", hhMmSs);
}
inline Cell DateTime(const QString& text)
{
    return Tagged("datetime", text);
}
inline Cell Boolean(bool value)
{
    Cell c;
    c.value = QJsonObject{{QStringLiteral("bool"), value}};
    return c;
}

using Row = QVector<Cell>;
struct Sheet {
    QString name;
    QVector<Row> rows;
};

// A defined name (a NAME record): its text, its sheet (0 for the workbook, else the sheet's
// position from 1), its option flags and its formula's tokens. The workbook's EXTERNSHEET record
// has one entry per sheet, the entry of index i standing for sheet i alone.
struct Name {
    QString name;
    QByteArray formula;
    int scope = 0;
    int options = 0;
};

// The formula tokens of a 3-D reference to one cell or one area (rows and columns from 0).
inline QByteArray RefTokens(int sheet, int row, int column)
{
    QByteArray t(1, char(0x3a));
    for (int v : {sheet, row, column | 0xc000})
        t.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    return t;
}
inline QByteArray AreaTokens(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    QByteArray t(1, char(0x3b));
    for (int v : {sheet, firstRow, lastRow, firstColumn, lastColumn})
        t.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    return t;
}

// The python3 that has xlwt: Debian's own first (a python3 earlier on PATH may lack it).
inline QString Python()
{
    return testsupport::SystemPython();
}

inline const char* kWriter = R"PY(
import sys, json, datetime, xlwt
spec = json.load(sys.stdin)
wb = xlwt.Workbook(encoding='utf-8')
fmt = {'date': xlwt.easyxf(num_format_str='YYYY-MM-DD'),
       'time': xlwt.easyxf(num_format_str='hh:mm:ss'),
       'datetime': xlwt.easyxf(num_format_str='YYYY-MM-DD hh:mm:ss')}
for sheet in spec:
    ws = wb.add_sheet(sheet['name'])
    for r, row in enumerate(sheet['rows']):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            if isinstance(cell, dict):
                kind, text = next(iter(cell.items()))
                if kind == 'bool':
                    ws.write(r, c, bool(text))
                elif kind == 'date':
                    ws.write(r, c, datetime.datetime.strptime(text, '%Y-%m-%d').date(), fmt[kind])
                elif kind == 'time':
                    ws.write(r, c, datetime.datetime.strptime(text, '%H:%M:%S').time(), fmt[kind])
                else:
                    ws.write(r, c, datetime.datetime.strptime(text, '%Y-%m-%d %H:%M:%S'), fmt[kind])
            else:
                ws.write(r, c, cell)
names = json.loads(sys.argv[2]) if len(sys.argv) > 2 else []
if names:
    import struct
    def record(rid, data):
        return struct.pack('<HH', rid, len(data)) + data
    count = len(spec)
    links = record(0x01AE, struct.pack('<HBB', count, 1, 4))
    links += record(0x0017, struct.pack('<H', count) + b''.join(struct.pack('<HHH', 0, i, i) for i in range(count)))
    for n in names:
        text = n['name'].encode('utf-16-le')
        rpn = bytes.fromhex(n['formula'])
        links += record(0x0018, struct.pack('<HBBHHHBBBB', n['options'], 0, len(n['name']), len(rpn), 0,
                                            n['scope'], 0, 0, 0, 0) + b'\x01' + text + rpn)
    wb._Workbook__all_links_rec = lambda: links
wb.save(sys.argv[1])
)PY";

// Writes the workbook; returns xlwt's complaint (empty when it was written).
inline QString WriteWorkbook(const QString& path, const QVector<Sheet>& sheets, const QVector<Name>& names = {})
{
    QJsonArray spec;
    for (const Sheet& s : sheets) {
        QJsonArray rows;
        for (const Row& r : s.rows) {
            QJsonArray cells;
            for (const Cell& c : r)
                cells.append(c.value);
            rows.append(cells);
        }
        spec.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("rows"), rows}});
    }
    QJsonArray nameSpec;
    for (const Name& n : names)
        nameSpec.append(QJsonObject{{QStringLiteral("name"), n.name},
                                    {QStringLiteral("formula"), QString::fromLatin1(n.formula.toHex())},
                                    {QStringLiteral("scope"), n.scope},
                                    {QStringLiteral("options"), n.options}});
    QProcess python;
    python.start(Python(), {QStringLiteral("-c"), QString::fromLatin1(kWriter), path,
                            QString::fromUtf8(QJsonDocument(nameSpec).toJson(QJsonDocument::Compact))});
    if (!python.waitForStarted(30000))
        return QStringLiteral("python3 did not start");
    python.write(QJsonDocument(spec).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    python.waitForFinished(300000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0 || !QFile::exists(path))
        return QString::fromUtf8(python.readAllStandardError());
    return QString();
}

} // namespace workbooktest
