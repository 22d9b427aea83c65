/*
 * Collects the category codes used in a file and sets them out in numbered rows for mapping. The
 * card scan starts with all 62 default codes in place and marks the rows whose code turns up,
 * found through CardRowOf. The line and workbook scans start empty and feed FreeRows, which
 * appends new codes and sorts out blank, repeated, refused and surplus ones. Both text scans get
 * their lines from TextLines, so they see the same cleaning. Nothing is kept between calls.
 */
#include "app/admin/CategoryCodeScan.h"

#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"

namespace CategoryCodeScan {

namespace {

const QString kWorkbookConnect = QStringLiteral("Excel 8.0; IMEX=1;");
// A line counts as a separator when its first 50 characters are dashes; whatever follows them does
// not matter.
constexpr int kSeparatorLength = 50;

QString cleaned(const QByteArray& raw)
{
    QByteArray line = raw;
    line.replace('\r', QByteArray());
    // The last NUL decides: the bytes "AB", NUL, 1, 2, "C" become 1, 2, "C" here and "C" after the
    // loop below.
    const qsizetype nul = line.lastIndexOf('\0');
    if (nul >= 0)
        line.remove(0, nul + 1);
    qsizetype start = 0;
    // The limit is decimal 20, so tabs go and blanks (32) stay. One character is always kept: a
    // line of control characters alone does not become empty, which matters because an empty line
    // ends a card.
    while (line.size() - start > 1 && static_cast<unsigned char>(line[start]) < 20)
        ++start;
    return vbrt::FromAnsi(line.constData() + start, line.size() - start);
}

// A leading "0", another character and an empty line all give 0, so 0 means "no type of interest".
int lineType(const QString& line)
{
    if (line.isEmpty())
        return 0;
    const QChar c = line.at(0);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

bool isSeparator(const QString& line)
{
    if (line.size() < kSeparatorLength)
        return false;
    for (int i = 0; i < kSeparatorLength; ++i)
        if (line.at(i) != QLatin1Char('-'))
            return false;
    return true;
}

ScanResult emptyRows()
{
    return ScanResult();
}

// Places a code of the one-line layout or a workbook in the next free row.
class FreeRows {
public:
    explicit FreeRows(ScanResult& result) : m_result(result) {}
    // `test` only decides whether the code is blank; `code` is stored untouched. ScanCodes relies
    // on this: " A" is tested as "A" but placed with its leading blank.
    void Add(const QString& code, const QString& test)
    {
        if (test.isEmpty())
            return;
        if (!IsCodeAllowed(code)) {
            if (!m_result.Refused.contains(code))
                m_result.Refused << code;
            return;
        }
        for (int row = 1; row < m_next; ++row)
            if (m_result.Rows[static_cast<size_t>(row)].Code == code)
                return;
        // Comes after the search for duplicates, so a code already placed is not reported as
        // surplus when it appears again with all rows full.
        if (m_next > kRows) {
            if (!m_result.Beyond.contains(code))
                m_result.Beyond << code;
            return;
        }
        ScannedRow& row = m_result.Rows[static_cast<size_t>(m_next++)];
        row.Code = code;
        row.Shown = code;
        row.Bold = true;
    }

private:
    ScanResult& m_result;
    // The next free row, from 1 to 63; the rows below it are filled, and 63 means full.
    int m_next = 1;
};

} // namespace

// Row 2 gives "B", row 28 "b" and row 54 "2". A row outside 1 to 62 gives an empty string.
QString DefaultCode(int row)
{
    if (row >= 1 && row <= 26)
        return QString(QChar('A' + row - 1));
    if (row >= 27 && row <= 52)
        return QString(QChar('a' + row - 27));
    if (row >= 53 && row <= 61)
        return QString(QChar('1' + row - 53));
    if (row == 62)
        return QStringLiteral("0");
    return QString();
}

// Upper and lower case share categories: rows 2 and 28 both give 2. A row outside the range gives
// 0.
int DefaultCategory(int row)
{
    if (row >= 1 && row <= 26)
        return row;
    if (row >= 27 && row <= 52)
        return row - 26;
    if (row >= 53 && row <= 61)
        return row - 52;
    return row == 62 ? 10 : 0;
}

// The inverse of DefaultCode: "B" is 66 - 64 = 2, "b" is 98 - 70 = 28 and "2" is 2 + 52 = 54.
int CardRowOf(QChar code)
{
    const char16_t c = code.unicode();
    if (c >= 'A' && c <= 'Z')
        return c - 64;
    if (c >= 'a' && c <= 'z')
        return c - 70;
    if (c >= '1' && c <= '9')
        return c - '0' + 52;
    return c == '0' ? 62 : 0;
}

bool IsCodeAllowed(const QString& code)
{
    if (code.contains(QLatin1Char('=')) || code.contains(QLatin1Char('"')))
        return false;
    // Blanks at the ends are tolerated, so " A" passes and "A B" does not.
    return !code.trimmed().contains(QLatin1Char(' '));
}

QStringList TextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            // Bytes ending in a line feed give an empty last line, and empty input gives one empty
            // line.
            lines << cleaned(bytes.mid(start));
            break;
        }
        lines << cleaned(bytes.mid(start, end - start));
        start = end + 1;
    }
    return lines;
}

ScanResult ScanCardLayout(const QByteArray& bytes)
{
    ScanResult result;
    for (int row = 1; row <= kRows; ++row) {
        ScannedRow& r = result.Rows[static_cast<size_t>(row)];
        r.Code = DefaultCode(row);
        r.Shown = r.Code;
    }
    std::array<bool, kRows + 1> found{};
    const QStringList lines = TextLines(bytes);
    qsizetype next = 0;
    while (next < lines.size()) {
        QString line = lines.at(next++);
        QString code;
        QString name;
        // One round reads one card. An empty line, a separator, a line of type 9 or the end of the
        // file closes it; with several lines of type 5 the last one counts.
        while (!line.isEmpty() && !isSeparator(line)) {
            const int type = lineType(line);
            if (type == 5) {
                code = line.mid(12, 1);
                name = line.mid(55, 15).trimmed();
            } else if (type == 9) {
                break;
            }
            if (next >= lines.size())
                break;
            line = lines.at(next++);
        }
        // Groups without a code, such as headings or runs of empty lines, end here. A short line
        // of type 5 also leaves the code empty.
        if (code.trimmed().isEmpty())
            continue;
        const int row = CardRowOf(code.at(0));
        // A character without a row is passed over and not listed as refused.
        if (row == 0 || found[static_cast<size_t>(row)])
            continue;
        found[static_cast<size_t>(row)] = true;
        ScannedRow& r = result.Rows[static_cast<size_t>(row)];
        r.Shown = code + QStringLiteral(" (") + name + QStringLiteral(")");
        r.Bold = true;
    }
    return result;
}

ScanResult ScanLineLayout(const QByteArray& bytes)
{
    ScanResult result = emptyRows();
    FreeRows rows(result);
    const QStringList lines = TextLines(bytes);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A line of eight characters or fewer gives an empty code, which Add drops.
        const QString code = lines.at(i).mid(8, 8).trimmed();
        rows.Add(code, code);
    }
    return result;
}

ScanResult ScanCodes(const QStringList& codes)
{
    ScanResult result = emptyRows();
    FreeRows rows(result);
    for (const QString& code : codes)
        rows.Add(code, code.trimmed());
    return result;
}

ScanResult ScanWorkbook(const QString& path, const std::function<bool(const QString& table)>& ask)
{
    const jet::DatabasePtr workbook = jet::OpenDatabase(path, jet::OpenOptions{true, false, -1}, kWorkbookConnect);
    QStringList codes;
    for (const QString& table : workbook->TableNames()) {
        if (!ask(table))
            continue;
        try {
            const jet::RecordsetPtr rows = workbook->OpenTable(table);
            const int field =
                rows->HasField(QStringLiteral("Category")) ? rows->FieldIndex(QStringLiteral("Category")) : -1;
            if (field >= 0) {
                for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
                    const QVariant value = rows->Value(field);
                    // A Null becomes an empty string, which Add later drops, so it takes up no
                    // row.
                    codes << (value.isValid() && !value.isNull() ? value.toString() : QString());
                }
            }
            rows->Close();
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        // Also reached after an error, so a sheet that fails does not lead to another being
        // offered.
        break;
    }
    workbook->Close();
    return ScanCodes(codes);
}

} // namespace CategoryCodeScan
