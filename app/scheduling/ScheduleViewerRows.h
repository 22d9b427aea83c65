#pragma once
// The rows of the schedule viewer's two log lists: the sixteen columns, the texts, colours and
// bold marks of one row as filled from a LogEntry (FillLogRow, with its time text from
// LogRowTimeText), and the explanation of a slot the scheduler left empty, read back from the
// row's hidden INFO text. Nothing here holds a widget; the list model shows the rows.

#include "app/scheduling/LogEntry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class iPlayoutSystem;

namespace ScheduleViewer {

// The columns of both lists, in their order.
enum Column : int {
    colIndex,
    colTime,
    colItemTypeNo,
    colItemType,
    colInfo,
    colCategoryNo,
    colCategory,
    colTypeNo,
    colType,
    colTitle,
    colArtists,
    colArtistNo1,
    colArtistNo2,
    colArtistNo3,
    colLength,
    colHdRef,
    kColumnCount
};

enum class ColumnAlign { Left, Right, Centre };
struct ColumnSpec {
    const char* Key;
    QString Caption;
    int Width; // twips at load; 0 hides the column
    ColumnAlign Align;
};
// The sixteen columns (the HDREF caption is the short name of entry kind 2).
std::array<ColumnSpec, kColumnCount> Columns();
// The column of a key ("TITLE"), compared without regard to case; -1 for none.
int ColumnOfKey(const QString& key);

// A colour number (0x00BBGGRR, or a system colour 0x80000000 + index).
using ColourNumber = uint32_t;
ColourNumber WindowTextColour();
ColourNumber GreyTextColour();

// One list row: its record number, texts, the tag of its time, colours and marks.
struct LogRow {
    int64_t Record = 0;
    std::array<QString, kColumnCount> Texts;
    float TimeTag = 0; // the seconds of the entry's hour
    bool TimeBold = false;
    ColourNumber TimeColour = 0;
    bool TextBold = false; // the title and artists
    ColourNumber TitleColour = 0;
    ColourNumber ArtistsColour = 0;
    // Drawn dimmed and locked against edits: an hour start, or a row of a reconciled hour.
    bool Ghosted = false;
    int32_t Kind() const;
};

// The database look-ups of rows, each a bound query prepared once for a run of rows. Items that
// are not found (or a station without a database) give the rows' "not found" texts.
class LogRowLookups {
public:
    LogRowLookups();
    ~LogRowLookups();
    LogRowLookups(const LogRowLookups&) = delete;
    LogRowLookups& operator=(const LogRowLookups&) = delete;

    struct Song {
        QString Title;
        std::array<int32_t, 3> Artists{};
        int16_t EndingType = 0;
    };
    struct Link {
        QString Title;
        QString OtherInformation;
        int16_t EndingType = 0;
    };
    bool FindSong(int32_t number, Song& song);
    bool FindLink(int32_t number, Link& link);
    bool FindArtist(int32_t number, QString& name);
    bool FindHardware(int32_t line, QString& description);
    bool FindShowRules(const QString& reference, QString& description);
    QString SongCategory(int16_t n);
    QString SongType(int16_t n);
    QString LinkCategory(int16_t n);
    QString LinkType(int16_t n);
    // The title of a cart's audio item from the primary playout system; false when none (any
    // failure of the system counts as none).
    bool AudioItemTitle(const QString& reference, QString& title);
    // The primary system's time descriptions, read once.
    const QStringList& TimeDescriptions();

private:
    struct Queries;
    std::unique_ptr<Queries> m_queries;
};

// The time text of a row; overrun is set when the entry starts an hour or more after its hour.
QString LogRowTimeText(const LogEntry& entry, bool& overrun);

// Fills the row's texts, tag, colours and bold marks from the entry (its record number and
// ghosted mark stay as they are).
void FillLogRow(LogRow& row, const LogEntry& entry, LogRowLookups& lookups);

// The ending mark of an item's ending type ("SF", "S", "E", "F", else two blanks).
QString EndingMark(int32_t endingType);

// An empty slot's reasons and detail, read back from its row: true when the row is one (its INFO
// is not a number above 0, its record number is, and INFO begins "click" in any case).
bool ReadEmptySlot(const LogRow& row, int32_t& reasons, int32_t& detail);
// The text of the box that explains an empty slot.
QString EmptySlotExplanation(int32_t reasons, int32_t detail);

} // namespace ScheduleViewer
