#pragma once
// A reader of mdb-export's CSV output, for tests that compare what we read or copy with it: fields
// quoted with ", quotes doubled, line breaks inside quotes; an unquoted empty field is Null.

#include <QString>
#include <QVariant>
#include <QVector>

namespace testsupport {

inline QVector<QVector<QVariant>> ParseMdbExportCsv(const QString& text)
{
    QVector<QVector<QVariant>> rows;
    QVector<QVariant> row;
    QString field;
    bool quoted = false, inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            inQuotes = quoted = true;
        } else if (c == u',' || c == u'\n') {
            row.push_back(quoted || !field.isEmpty() ? QVariant(field) : QVariant());
            field.clear();
            quoted = false;
            if (c == u'\n') {
                rows.push_back(row);
                row.clear();
            }
        } else {
            field += c;
        }
    }
    return rows;
}

} // namespace testsupport
