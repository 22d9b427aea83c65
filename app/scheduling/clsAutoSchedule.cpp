// The scheduler object: its lifetime, the deck sizes and the history cursors.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Closes a cursor with every failure ignored (its database may have gone already).
void closeQuietly(jet::RecordsetPtr& cursor)
{
    if (!cursor)
        return;
    try {
        cursor->Close();
    } catch (...) {
        vbrt::Err().Clear();
    }
    cursor.reset();
}

} // namespace

void TestedItem::ClearForWalk()
{
    Passed = false;
    OnFail = 0;
    SkipReasons = 0;
    LastDetail = 0;
    BrokenCount = {};
    TitleNumber = 0;
    ArtistNumber = {};
    Category = 0;
    Type = 0;
    Gender = 0;
    Styles = QString(64, QLatin1Char(' '));
    Characteristic = {};
}

void TestedItem::ClearForLevel()
{
    Passed = false;
    OnFail = 0;
    SkipReasons = 0;
    LastDetail = 0;
}

void TestedItem::ClearForCandidate()
{
    BrokenCount = {};
    Record = TILRecord();
    FailureRecorded = false;
    TitleNumber = 0;
    ArtistNumber = {};
    Category = 0;
    Type = 0;
}

clsAutoSchedule::clsAutoSchedule() : cProgress(&m_silentProgress), DefaultCategoryRules(65), CurrentCategoryRules(65)
{
}

clsAutoSchedule::~clsAutoSchedule()
{
    EndRunScope();
    closeQuietly(tbArtistHistory);
    closeQuietly(tbArtistGroupHistory);
    closeQuietly(tbLinkHistory);
    closeQuietly(tbSongHistory);
    closeQuietly(tbSongTitleHistory);
    closeQuietly(tbScheduleHistory);
    cProgress = nullptr;
    cDatabase = nullptr;
}

void clsAutoSchedule::LoadSettings()
{
    if (!cDatabase || !cDatabase->SVDatabase)
        return;
    // The look-ups kept for a run belong to the database they were made on.
    EndRunScope();
    CountDecks();

    jet::Database& db = *cDatabase->SVDatabase;
    const auto open = [&db](jet::RecordsetPtr& cursor, const QString& table) {
        jet::RecordsetPtr opened = db.OpenTable(table);
        opened->SetIndex(QStringLiteral("Main"));
        closeQuietly(cursor);
        cursor = std::move(opened);
    };
    open(tbSongHistory, QStringLiteral("SongHistory"));
    open(tbSongTitleHistory, QStringLiteral("SongTitleHistory"));
    open(tbArtistHistory, QStringLiteral("ArtistHistory"));
    open(tbArtistGroupHistory, QStringLiteral("ArtistGroupHistory"));
    open(tbLinkHistory, QStringLiteral("LinkHistory"));
    open(tbScheduleHistory, QStringLiteral("ScheduleHistory"));
}

void clsAutoSchedule::CountDecks()
{
    if (!cDatabase || !cDatabase->SVDatabase)
        return;
    NoSongDecks = 0;
    NoLinkDecks = 0;
    for (int16_t c = 1; c <= 32; ++c) {
        NoSongsInDeck[size_t(c)] = cDatabase->GetNumberOfSongsInDeck(c);
        if (NoSongsInDeck[size_t(c)] > 0)
            ++NoSongDecks;
        NoLinksInDeck[size_t(c)] = cDatabase->GetNumberOfLinksInDeck(c);
        if (NoLinksInDeck[size_t(c)] > 0)
            ++NoLinkDecks;
    }
}

void clsAutoSchedule::BeginRunScope()
{
    m_run = std::make_unique<RunScope>();
}

void clsAutoSchedule::EndRunScope()
{
    m_run.reset();
}

namespace {

template <class Held> void giveBack(Held& held)
{
    Held().swap(held);
}

} // namespace

void clsAutoSchedule::ReleasePassesMemory()
{
    if (!m_run)
        return;
    RunScope& run = *m_run;
    giveBack(run.Songs);
    giveBack(run.Links);
    giveBack(run.Artists);
    for (std::unordered_map<int32_t, PlayBracket>& kept : run.Brackets)
        giveBack(kept);
    giveBack(run.Refusals);
    for (std::unordered_map<int32_t, uint32_t>& written : run.PlaysWritten)
        giveBack(written);
    giveBack(run.PlayMinutes);
    for (DeckRowItems& items : run.DeckItems)
        giveBack(items.ByRow);
    // The walks' rows and the throws' rows; the moves held for the squash stay.
    for (std::unique_ptr<DeckRowCopy>& held : run.HeldDecks)
        held.reset();
    if (cDatabase)
        cDatabase->ReleaseHeldDeckRows();
#if defined(__GLIBC__)
    // The cards and maps lie between the engine's pages, where the merge's day logs do not fit:
    // their free pages go back to the system rather than wait in the heap.
    malloc_trim(0);
#endif
}
