#pragma once
// Excel 97-2003 workbooks for tests, written by python3's xlwt from a plain description: sheets
// of rows of cells, each cell a text, a number, a date, a time, a date and time, or empty.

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
wb.save(sys.argv[1])
)PY";

// Writes the workbook; returns xlwt's complaint (empty when it was written).
inline QString WriteWorkbook(const QString& path, const QVector<Sheet>& sheets)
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
    QProcess python;
    python.start(Python(), {QStringLiteral("-c"), QString::fromLatin1(kWriter), path});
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
