/*
 * Looks a cut up in the scheduler's database and, on a match, copies the song's or link's identity
 * and card values into the log entry.
 */
#include "app/playout/PlayLogWork.h"

#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"

namespace playlogwork {

void IdentifyCut(LogEntry& e, clsSVDatabase* database, const QString& cut)
{
    if (!database)
        return;
    try {
        bool isSong = false;
        const int32_t number = FindHDItemInDatabase(*database, cut, isSong);
        // The lookup sets isSong, which chooses the table that the number belongs to.
        jet::Recordset* card = isSong ? database->tbSongs.get() : database->tbLinks.get();
        if (number > 0 && card) {
            card->SetIndex(QStringLiteral("Main"));
            card->Seek(QStringLiteral("="), {number});
            // The entry is first written after the seek has found its card, so a miss changes
            // nothing.
            if (!card->NoMatch()) {
                e.Kind = isSong ? kEntrySong : kEntryLink;
                e.Number = number;
                Sonavel_LogFiles::FillLogEntryFromCard(e, card);
            }
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

} // namespace playlogwork
