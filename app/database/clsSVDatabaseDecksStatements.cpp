// The statements a run keeps for the throws and the counters: whether the deck and settings
// tables are laid out as the statements assume, and the set kept for the open database.

#include "app/database/clsSVDatabaseDecksShared.h"

#include "platform/jet/Types.h"

#include <initializer_list>

using namespace SVDecks;

namespace {

bool sameFields(const jet::Index* index, std::initializer_list<const char*> fields)
{
    if (!index || index->Fields.size() != static_cast<qsizetype>(fields.size()))
        return false;
    qsizetype i = 0;
    for (const char* name : fields) {
        const jet::IndexField& field = index->Fields[i++];
        if (field.Descending || !jet::SameName(field.Name, QString::fromLatin1(name)))
            return false;
    }
    return true;
}

// Whether every index whose fields must hold values is over the one key field only, so that a
// row found by that field meets the engine's checks of a stored row.
bool onlyKeyMustHold(const jet::TableDef& table, const char* key)
{
    for (const jet::Index& index : table.Indexes) {
        if (!index.Primary && !index.Required)
            continue;
        for (const jet::IndexField& field : index.Fields)
            if (!jet::SameName(field.Name, QString::fromLatin1(key)))
                return false;
    }
    return true;
}

bool deckTableFits(const jet::TableDef& table)
{
    for (const char* name : {"Category", "Position", "ItemNumber", "CurTimesTested", "AvgTimesTestedBeforeSchedule",
                             "NumTimesInAverage"}) {
        const jet::Field* field = table.findField(QString::fromLatin1(name));
        if (!field || field->Type != jet::dbLong)
            return false;
    }
    return sameFields(table.findIndex(kPositionIndex), {"Category", "Position"}) &&
           sameFields(table.findIndex(kMain), {"ItemNumber"}) && onlyKeyMustHold(table, "ItemNumber");
}

bool settingsTableFits(const jet::TableDef& table)
{
    const jet::Field* item = table.findField(QStringLiteral("Item"));
    const jet::Field* value = table.findField(QStringLiteral("Value"));
    // The longest last position, "-2147483648", fits a text field of 11 characters.
    return item && item->Type == jet::dbText && value &&
           (value->Type == jet::dbMemo || (value->Type == jet::dbText && jet::EffectiveSize(*value) >= 11)) &&
           sameFields(table.findIndex(kMain), {"Item"}) && onlyKeyMustHold(table, "Item");
}

// A check of a table's definition; false when the definition cannot be read. The pending error
// stays as it was.
template <typename Check> bool definitionFits(Check&& check)
{
    const vbrt::ErrObject pending = vbrt::Err();
    bool fits = false;
    try {
        fits = check();
    } catch (const vbrt::VbError&) {
        fits = false;
    }
    vbrt::Err() = pending;
    return fits;
}

} // namespace

std::shared_ptr<clsSVDatabase::DeckStatements> clsSVDatabase::KeepDeckStatements(bool inMemory)
{
    std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (!kept || !SVDatabase || kept->database.lock() != SVDatabase) {
        kept = std::make_shared<DeckStatements>();
        kept->database = SVDatabase;
        m_deckStatements = kept;
    }
    kept->inMemory = kept->inMemory || inMemory;
    return kept;
}

std::shared_ptr<clsSVDatabase::DeckStatements> clsSVDatabase::keptDeckStatements()
{
    std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (!kept || !SVDatabase || kept->database.lock() != SVDatabase || !SVDatabase->IsOpen() ||
        SVDatabase->Kind() != jet::DatabaseKind::SQLite || SVDatabase->ReadOnly())
        return nullptr;
    return kept;
}

clsSVDatabase::KeptDeck* clsSVDatabase::keptDeck(DeckStatements& kept, const DeckNames& names)
{
    KeptDeck& deck = kept.decks[names.links ? 1 : 0];
    if (!deck.checked) {
        deck.checked = true;
        deck.usable = definitionFits(
            [&] { return deckTableFits(deckDatabase().GetTableDef(QString::fromLatin1(names.deckTable))); });
    }
    return deck.usable ? &deck : nullptr;
}

bool clsSVDatabase::keptSettingsUsable(DeckStatements& kept)
{
    if (!kept.settingsChecked) {
        kept.settingsChecked = true;
        kept.settingsUsable =
            definitionFits([&] { return settingsTableFits(deckDatabase().GetTableDef(QStringLiteral("Settings"))); });
    }
    // The row-at-a-time code seeks the settings cursor by its Main index.
    return kept.settingsUsable && tbSVSettings && jet::SameName(tbSVSettings->CurrentIndex(), kMain);
}
