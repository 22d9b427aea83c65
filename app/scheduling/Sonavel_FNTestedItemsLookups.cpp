// The explanation texts' look-ups over the program's open database.

#include "app/scheduling/Sonavel_FNTestedItemsLookups.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Types.h"
#include "platform/vbrt/Err.h"

namespace {

clsSVDatabase& OpenDatabase()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    return *database;
}

const char* TableName(PlayHistoryTable table)
{
    switch (table) {
    case PlayHistoryTable::SongHistory:
        return "SongHistory";
    case PlayHistoryTable::SongTitleHistory:
        return "SongTitleHistory";
    case PlayHistoryTable::ArtistHistory:
        return "ArtistHistory";
    case PlayHistoryTable::ArtistGroupHistory:
        return "ArtistGroupHistory";
    case PlayHistoryTable::LinkHistory:
        return "LinkHistory";
    }
    return "SongHistory";
}

// Closes a table cursor of its own when the look-up leaves, also on a failure.
struct ClosingCursor {
    jet::RecordsetPtr cursor;
    ~ClosingCursor()
    {
        if (cursor)
            cursor->Close();
    }
};

} // namespace

QString DatabaseRuleTextLookups::CharacteristicName(int32_t number)
{
    OpenDatabase();
    if (number < 1 || number > 5)
        vbrt::Raise(9);
    return CharacteristicNames()[size_t(number)][0];
}

std::optional<QString> DatabaseRuleTextLookups::ArtistName(int32_t artistNumber)
{
    clsSVDatabase& database = OpenDatabase();
    if (!database.tbArtists)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Recordset& artists = *database.tbArtists;
    artists.Seek(QStringLiteral("="), {artistNumber});
    if (artists.NoMatch())
        return std::nullopt;
    return artists.Value(QStringLiteral("ArtistName")).toString();
}

std::optional<QString> DatabaseRuleTextLookups::ArtistGroupName(int32_t groupNumber)
{
    ClosingCursor groups{OpenDatabase().SVDatabase->OpenTable(QStringLiteral("ArtistGroups"))};
    groups.cursor->SetIndex(QStringLiteral("Main"));
    groups.cursor->Seek(QStringLiteral("="), {groupNumber});
    if (groups.cursor->NoMatch())
        return std::nullopt;
    return groups.cursor->Value(QStringLiteral("GroupName")).toString();
}

std::optional<double> DatabaseRuleTextLookups::PlayScheduled(PlayHistoryTable table, int32_t reference)
{
    ClosingCursor history{OpenDatabase().SVDatabase->OpenTable(QString::fromLatin1(TableName(table)))};
    history.cursor->SetIndex(QStringLiteral("Reference"));
    history.cursor->Seek(QStringLiteral("="), {reference});
    if (history.cursor->NoMatch())
        return std::nullopt;
    return jet::DateValueOf(history.cursor->Value(QStringLiteral("Scheduled"))).value_or(0);
}
