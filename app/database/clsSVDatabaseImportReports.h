#pragma once
// The reports of another scheduler that the song and link imports read: the card layout (a block
// of numbered lines for each item) and the one-line layout (a heading, then one song a line).
// ReportBlockReader turns the lines of a file into blocks of fields as the imports take them;
// clsSVDatabase::ImportSongsFromReport and ImportLinksFromReport (clsSVDatabaseImportReports.cpp)
// write them.

#include "app/database/clsSVDatabaseImportLines.h"

#include <QString>

#include <array>
#include <cstdint>

enum class ReportLayout {
    SongCards, // lines of types 1 to 9, a line of type 9 ending the block
    SongLines, // a heading line, then one song a line
    LinkCards, // lines of types 1 to 5
};

// The fields of one block as read, trimmed where the layout says so; numbers still as text.
struct ReportBlock {
    int64_t FirstLine = 0; // the number of its first line
    QString FirstLineText; // that line, cleaned
    bool HasData = false;  // a line of a type the layout reads was in it
    QString Title;
    QString Artist1, Artist2; // songs
    QString OtherInformation; // links
    QString RecordingFirst, RecordingSecond;
    QString Composer, Publisher, RecordLabel;
    QString ThrowText;
    QString CharacteristicDigit; // upper-cased
    QString TempoLetters;        // upper-cased, the two columns 7 and 8
    QString GenderField;         // upper-cased
    QString CategoryCode;        // untrimmed (one line: trimmed)
    QString CategoryName;
    QString SoundCodes;
    QString IntroText;
    QString EndingField; // upper-cased (one line: trimmed, lower-cased)
    QString LengthText;  // as the layout reads it: the card's seven columns untrimmed, the line's trimmed
    QString Cart;
    QString OtherLocations;
    QString ExternalReference;
    QString YearText;               // the last year field of the block
    std::array<QString, 10> Themes; // slots 1 to 10
};

class ReportBlockReader {
public:
    ReportBlockReader(ReportLineReader& lines, ReportLayout layout, bool readCategoryNames);
    // The next block; false once the file is read to its end (the block is then empty).
    bool Next(ReportBlock& block);

private:
    void fill(ReportBlock& block, const QString& line, int type);

    ReportLineReader& m_lines;
    ReportLayout m_layout;
    bool m_readCategoryNames;
    bool m_firstLine = true;
};

// A field (start from 1, length) of a line: shorter when the line ends inside it, empty when it
// ends before its start.
QString ReportField(const QString& line, int start, int length);
// The type of a card line: the value of its first character (0 for anything but a digit).
int ReportLineType(const QString& line);
// Whether the line is the separator: its first 50 characters are hyphens.
bool IsReportSeparator(const QString& line);
