#include "app/reports/CopyrightExport.h"

#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QSaveFile>

namespace CopyrightExport {

using namespace CopyrightPlays;

namespace {

// Indexes the rows directly, so the row must exist. A summary row stands for many plays and has no
// date; a day of 0 or less, or one that cannot be converted, also gives an empty field.
QString DateField(const RowSet& rows, int32_t row)
{
    if (rows.Summary)
        return QString();
    const int32_t day = rows.Rows[size_t(row)].Day;
    if (day <= 0)
        return QString();
    try {
        const QDate date = vbrt::OleDayToDate(day);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    } catch (const vbrt::VbError&) {
        // Clears the error state so that one bad day does not leave an error behind for later code
        // to find.
        vbrt::Err().Clear();
        return QString();
    }
}

// Two outcomes: code D gives S, and anything else, an empty code included, gives I.
QString UsageLetter(const QString& code)
{
    return code == QStringLiteral("D") ? QStringLiteral("S") : QStringLiteral("I");
}

QString TypeLetter(const QString& code)
{
    if (code == QStringLiteral("C"))
        return QStringLiteral("C");
    return code == QStringLiteral("D") ? QStringLiteral("S") : QStringLiteral("I");
}

// Free text goes through `text`, which blanks separators; `cell` passes numbers, times and codes
// unchanged. The empty strings hold the place of header fields for which the rows have no data,
// such as Arrangers and TuneCode; dropping one would shift the fields after it.
QString RowLine(const RowSet& rows, int32_t row, int layout)
{
    const auto cell = [&](int column) { return rows.Cell(row, column); };
    const auto text = [&](int column) { return FieldText(rows.Cell(row, column)); };
    QStringList fields;
    switch (layout) {
    case layUkPrs:
        fields << QString() << DateField(rows, row) << QStringLiteral("Programme") << cell(colAirTime)
               << UsageLetter(cell(colCode)) << text(colMusicTitle) << text(colPerformer) << text(colComposer)
               << text(colPublisher) << QString() << text(colRecordLabel) << text(colRecordNumber)
               << cell(colPlayedDuration) << cell(colPlayCount) << QString();
        return fields.join(QLatin1Char(','));
    case layImroCommercial:
        fields << cell(colCartNumber) << DateField(rows, row) << cell(colAirTime) << text(colProductTitle)
               << text(colMusicTitle) << text(colPerformer) << text(colComposer) << text(colPublisher) << QString()
               << text(colRecordLabel) << text(colRecordNumber) << cell(colMusicDur) << cell(colPlayedDuration);
        return fields.join(QLatin1Char(','));
    case layImroMusic:
        fields << DateField(rows, row) << cell(colAirTime) << TypeLetter(cell(colCode)) << text(colMusicTitle)
               << text(colPerformer) << text(colComposer) << text(colPublisher) << QString() << text(colRecordLabel)
               << text(colRecordNumber) << cell(colMusicDur) << cell(colPlayedDuration);
        return fields.join(QLatin1Char(','));
    default:
        // All grid columns in grid order. The air date comes from Cell here, so it has the
        // report's short date form and not that of DateField.
        for (int column = 0; column < kColumnCount; ++column)
            fields << text(column);
        return fields.join(QStringLiteral(", "));
    }
}

} // namespace

QString FileTypes()
{
    // Pairs of description and pattern. Their order must follow the Layout values, so that the
    // position chosen in the dialog, counted from 1, is the layout number.
    return QStringLiteral("UK PRS File Format (*.CSV)|*.CSV|IMRO Commercial+Ident Copyright format (*.CSV)|*.CSV|"
                          "IMRO Music Copyright format (*.CSV)|*.CSV|Other Comma Separated Variables (*.CSV)|*.CSV");
}

QString FieldText(const QString& text)
{
    // Works on a copy and swaps character for character, so the length stays the same: "Rock, Pop"
    // becomes "Rock", two blanks, "Pop".
    QString field = text;
    for (QChar& c : field)
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return field;
}

namespace {

QString HeaderLine(int layout)
{
    switch (layout) {
    case layUkPrs:
        return QStringLiteral("StationName,AirDate,ProgrammeName,ProgrammeStartTime,UsageIndicator,MusicTitle,Artist,"
                              "Composers,Publishers,Arrangers,RecordLabel,RecordNumber,Duration,NumberOfPlays,"
                              "TuneCode");
    case layImroCommercial:
        return QStringLiteral("CartNumber,PlayedDate,PlayedTime,ProductTitle,Title,Artist,Composers,Publishers,"
                              "Arrangers,RecordLabel,RecordNumber,FullDuration,PlayedDuration");
    case layImroMusic:
        return QStringLiteral("PlayedDate,PlayedTime,Type,Title,Artist,Composers,Publishers,Arrangers,RecordLabel,"
                              "RecordNumber,FullDuration,PlayedDuration");
    default: {
        QStringList captions;
        for (const QString& caption : ColumnCaptions())
            captions << FieldText(caption);
        return captions.join(QStringLiteral(", "));
    }
    }
}

// 0 or 9 becomes 4, while 1 to 4 pass unchanged.
int KnownLayout(int layout)
{
    return layout < layUkPrs || layout > layOther ? int(layOther) : layout;
}

} // namespace

QStringList Lines(const RowSet& rows, int layout)
{
    layout = KnownLayout(layout);
    QStringList lines;
    // One more than the rows, for the header line.
    lines.reserve(rows.Count() + 1);
    lines << HeaderLine(layout);
    for (int32_t row = 0; row < rows.Count(); ++row)
        lines << RowLine(rows, row, layout);
    return lines;
}

bool Write(const QString& path, const RowSet& rows, int layout, QString& error, bool& opening)
{
    // Stays true if the open below fails, and is cleared once the file is open, so the caller can
    // tell the two kinds of failure apart.
    opening = true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    opening = false;
    layout = KnownLayout(layout);
    QByteArray chunk = vbrt::ToAnsi(HeaderLine(layout)) + "\r\n";
    for (int32_t row = 0; row < rows.Count(); ++row) {
        chunk += vbrt::ToAnsi(RowLine(rows, row, layout));
        chunk += "\r\n";
        // Text is gathered to about 1 MB (1048576 bytes) before each write, which bounds memory
        // without a write per row. The test follows the append, so a chunk can exceed the limit by
        // part of a line.
        if (chunk.size() >= (1 << 20)) {
            // A short write ends the loop without setting the error; that is left to the commit.
            if (file.write(chunk) != chunk.size())
                break;
            chunk.clear();
        }
    }
    if (!chunk.isEmpty())
        file.write(chunk);
    // QSaveFile remembers a failed write, so commit returns false for it and does not replace the
    // target. This one check therefore covers the writes above as well as the final rename.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace CopyrightExport
