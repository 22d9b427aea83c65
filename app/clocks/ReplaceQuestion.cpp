/*
 * Finds the reference stored in a table and asks before a save overwrites another record;
 * StoredUnder's answer is what MayReplace takes as `existing`.
 */
#include "app/clocks/ReplaceQuestion.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"

namespace ReplaceQuestion {

QString StoredUnder(clsSVDatabase& database, const QString& table, const QString& reference)
{
    jet::RecordsetPtr rows = database.SVDatabase->OpenTable(table);
    rows->SetIndex(QStringLiteral("Main"));
    // The field is read back, so the caller gets the stored spelling, or an empty string for no
    // match.
    rows->Seek(QStringLiteral("="), {reference});
    QString existing;
    if (!rows->NoMatch())
        existing = rows->Value(QStringLiteral("Reference")).toString();
    rows->Close();
    return existing;
}

bool MayReplace(const QString& what, const QString& existing, const QString& own)
{
    // Existing "ROCK" with own "Rock" is the same record: no question.
    if (existing.isEmpty() || QString::compare(existing, own, Qt::CaseInsensitive) == 0)
        return true;
    return ui::MsgBox(what + QStringLiteral(" with the Reference \"") + existing +
                          QStringLiteral("\" already exists. Do you want to replace it?"),
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
}

} // namespace ReplaceQuestion
