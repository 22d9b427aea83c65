// The decks of the song and link categories: the names and texts of the song and link twins,
// the generator of the draws, the reports held while a transaction is open, the count of a deck
// and its last position. Every song operation has a link twin that differs only in its tables,
// cursors, setting names and texts (DeckNames); the operations on the decks are in the files
// clsSVDatabaseDecks*.cpp of their own.

#include "app/database/clsSVDatabaseDecksShared.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/RandomGenerator.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

using namespace SVDecks;

// The texts are matched to the members of DeckNames by position, so their order matters. Several
// are fragments that enclose an item number, which is why some end in a space and others start
// with an apostrophe. The object is built on the first call and shared by later ones, so
// references to it stay valid.
const clsSVDatabase::DeckNames& clsSVDatabase::songNames()
{
    static const DeckNames names{
        false,
        "SongDeck",
        "Song.Category",
        "re-setting song ",
        "'s position in the song deck",
        "The Song Decks have been squashed",
        "updating song ",
        "'s position in the song deck",
        "The Song Category Decks have been shuffled",
        "The song could not be found, so it could not be added to the deck",
        "removing the song from it's old category",
        "removing Song Number ",
    };
    return names;
}

// The entries must stay in the same order as in songNames, since the shared routines read either
// set through the same members.
const clsSVDatabase::DeckNames& clsSVDatabase::linkNames()
{
    static const DeckNames names{
        true,
        "LinkDeck",
        "Link.Category",
        "re-setting Link ",
        "'s position in the Link deck",
        "The Link Decks have been squashed",
        "updating Link ",
        "'s position in the Link deck",
        "The Link Category Decks have been shuffled",
        "The Link could not be found, so it could not be added to the deck",
        "removing the Link from it's old category",
        "removing Link Number ",
    };
    return names;
}

// ---- The generator and the reports ---------------------------------------------------------------

RandomGenerator& clsSVDatabase::Random()
{
    // Created on first use and then kept, so later draws continue one sequence instead of starting
    // a new generator each time.
    if (!m_random)
        m_random = std::make_shared<RandomGenerator>();
    return *m_random;
}

// A null pointer installs a fresh generator, so m_random is set after this call in either case. A
// reference obtained earlier from Random() may no longer be used unless something else still owns
// the old generator.
void clsSVDatabase::SetRandom(std::shared_ptr<RandomGenerator> generator)
{
    m_random = generator ? std::move(generator) : std::make_shared<RandomGenerator>();
}

// A database that is closed raises the same error as one that is not set, so callers can use the
// result without checking it.
jet::Database& clsSVDatabase::deckDatabase()
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    return *SVDatabase;
}

namespace {

bool transactionOpen(const jet::DatabasePtr& db)
{
    return db && db->IsOpen() && db->TransactionLevel() > 0;
}

} // namespace

// While a transaction is open the report is only queued, to be shown later by
// showPendingDeckReports. The item number is kept for that later showing; the immediate path does
// not use it.
void clsSVDatabase::deckReport(const QString& context, int32_t number, const QString& description, int32_t itemNumber)
{
    if (transactionOpen(SVDatabase)) {
        m_pendingDeckReports.push_back(PendingDeckReport{true, context, number, description, itemNumber});
        vbrt::Err().Clear();
        return;
    }
    // Err is filled from the arguments first, so ReportError runs with this report's number and
    // description even if Err has changed since the failure. It is cleared afterwards so that no
    // stale error remains.
    vbrt::Err().Set(number, description);
    GeneralFunctions::ReportError(context, number, false);
    vbrt::Err().Clear();
}

// The text is joined from the two fragments and the number: "updating song ", 12 and "'s position
// in the song deck" read as one sentence. If the item number is not a whole value, the report
// carries 0 as its item.
void clsSVDatabase::reportRefusedEntry(const char* entry, const char* deck, const QVariant& itemNumber,
                                       const vbrt::VbError& failure)
{
    const std::optional<int64_t> item = wholeValue(itemNumber);
    deckReport(QString::fromLatin1(entry) + numberText(itemNumber) + QString::fromLatin1(deck), failure.number(),
               failure.description(), item ? static_cast<int32_t>(*item) : 0);
}

// The counterpart of deckReport for plain messages without an error. A box opened during a
// transaction would keep it open until the user answered, so the text is queued in that case.
void clsSVDatabase::deckMessage(const QString& text, int32_t itemNumber)
{
    if (transactionOpen(SVDatabase)) {
        m_pendingDeckReports.push_back(PendingDeckReport{false, text, 0, QString(), itemNumber});
        return;
    }
    ui::MsgBox(text, ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
}

// Handles the reports from index from onwards and leaves earlier ones queued. With five waiting
// and from at 3, those at 3 and 4 are handled and the first three stay. If a sink is given, it
// receives the texts with their item numbers, and plain messages open no box.
void clsSVDatabase::showPendingDeckReports(size_t from, const DeckProblemSink& problems)
{
    if (from >= m_pendingDeckReports.size())
        return;
    // The reports are moved to a local list and the queue is cut before the first one is shown. A
    // sink may cause new reports to be queued, which would invalidate a loop running over the
    // queue itself.
    std::vector<PendingDeckReport> reports(m_pendingDeckReports.begin() + static_cast<std::ptrdiff_t>(from),
                                           m_pendingDeckReports.end());
    m_pendingDeckReports.resize(from);
    for (const PendingDeckReport& report : reports) {
        if (!report.isError) {
            if (problems)
                problems(report.text, report.itemNumber);
            else
                ui::MsgBox(report.text, ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
            continue;
        }
        vbrt::Err().Set(report.number, report.description);
        const QString text = GeneralFunctions::ReportError(report.text, report.number, static_cast<bool>(problems));
        vbrt::Err().Clear();
        if (problems)
            problems(text, report.itemNumber);
    }
}

void clsSVDatabase::ShowPendingDeckReports(const DeckProblemSink& Problems)
{
    showPendingDeckReports(0, Problems);
}

// ---- Counting and last positions ----------------------------------------------------------

int32_t clsSVDatabase::countDeck(const DeckNames& names, int16_t category)
{
    // A table name cannot be bound as a parameter, so it is inserted from the fixed names in
    // DeckNames, while the category is bound.
    jet::RecordsetPtr rows = deckDatabase().OpenSnapshot(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Category = ?").arg(QString::fromLatin1(names.deckTable)),
        {category});
    const int32_t count = rows->IsEOF() ? 0 : rows->Value(0).toInt();
    rows->Close();
    return count;
}

int32_t clsSVDatabase::GetNumberOfSongsInDeck(int16_t Category)
{
    return countDeck(songNames(), Category);
}
int32_t clsSVDatabase::GetNumberOfLinksInDeck(int16_t Category)
{
    return countDeck(linkNames(), Category);
}

// A negative number asks for the position to be looked up: the highest Position in the deck, or 0
// if the deck is empty. A result of 0 removes the setting and a positive one is stored as text, so
// 40 is written as "40".
void clsSVDatabase::updateLastPosition(const DeckNames& names, int16_t category, int32_t lastNumber)
{
    int32_t value = lastNumber;
    if (value < 0) {
        jet::RecordsetPtr bottom = deckDatabase().OpenSnapshot(
            QStringLiteral("SELECT Position FROM %1 WHERE Category = ? ORDER BY Position DESC LIMIT 1")
                .arg(QString::fromLatin1(names.deckTable)),
            {category});
        value = 0;
        if (!bottom->IsEOF()) {
            const std::optional<int64_t> p = wholeValue(bottom->Value(0));
            value = p ? fitPosition(*p) : 0;
        }
        bottom->Close();
    }
    if (!tbSVSettings)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Recordset& settings = *tbSVSettings;
    const QString key = settingKey(names.settingPrefix, category);
    // No index is chosen here, so tbSVSettings must already be set to the index that holds the
    // setting keys.
    settings.Seek(QStringLiteral("="), {key});
    const bool exists = !settings.NoMatch();
    try {
        // Zero is expressed by having no row, which getLastPosition reads back as 0.
        if (value <= 0) {
            if (exists)
                settings.Delete();
            return;
        }
        if (exists) {
            settings.Edit();
        } else {
            settings.AddNew();
            settings.SetValue(QStringLiteral("Item"), key);
        }
        settings.SetValue(QStringLiteral("Value"), QString::number(value));
        settings.Update();
    } catch (const vbrt::VbError& e) {
        // The pending edit is dropped so that the shared settings cursor can be used again. The
        // error goes to deckReport and not to the caller.
        cancelEdit(settings);
        deckReport(QStringLiteral("updating the last position number of category ") + QString::number(category) +
                       QStringLiteral(" in the database"),
                   e.number(), e.description(), 0);
    }
}

void clsSVDatabase::UpdateLastSongPosition(int16_t Category, int32_t LastNumber)
{
    updateLastPosition(songNames(), Category, LastNumber);
}

void clsSVDatabase::UpdateLastLinkPosition(int16_t Category, int32_t LastNumber)
{
    updateLastPosition(linkNames(), Category, LastNumber);
}

int32_t clsSVDatabase::getLastPosition(const DeckNames& names, int16_t category)
{
    if (!tbSVSettings)
        vbrt::Raise(vbrt::errObjectNotSet);
    tbSVSettings->Seek(QStringLiteral("="), {settingKey(names.settingPrefix, category)});
    if (tbSVSettings->NoMatch())
        return 0;
    // The position is stored as text. Val reads the number at its start, so "40" gives 40 and a
    // text without a leading number gives 0.
    return vbrt::CLng(vbrt::Val(tbSVSettings->Value(QStringLiteral("Value")).toString()));
}

int32_t clsSVDatabase::GetLastSongPosition(int16_t Category)
{
    return getLastPosition(songNames(), Category);
}
int32_t clsSVDatabase::GetLastLinkPosition(int16_t Category)
{
    return getLastPosition(linkNames(), Category);
}
