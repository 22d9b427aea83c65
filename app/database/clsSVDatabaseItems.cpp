#include "app/database/clsSVDatabaseItems.h"

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <limits>
#include <memory>

namespace {

// Seeks reference on the HDReference index of a clone of cursor; true with the match's
// ItemNumber when a row has it.
bool seekReference(const jet::RecordsetPtr& cursor, const QString& reference, int32_t& itemNumber)
{
    if (!cursor)
        vbrt::Raise(91);
    std::unique_ptr<jet::Recordset> copy = cursor->Clone();
    copy->SetIndex(QStringLiteral("HDReference"));
    copy->Seek(QStringLiteral("="), {reference});
    const bool found = !copy->NoMatch();
    if (found)
        itemNumber = copy->Value(QStringLiteral("ItemNumber")).toInt();
    copy->Close();
    return found;
}

} // namespace

int32_t FindHDItemInDatabase(clsSVDatabase& database, QString HDRef, bool& IsSong)
{
    HDRef = vbrt::Trim(HDRef);
    if (HDRef.isEmpty())
        return 0;
    int32_t itemNumber = 0;
    if (seekReference(database.tbSongs, HDRef, itemNumber)) {
        IsSong = true;
        return itemNumber;
    }
    if (seekReference(database.tbLinks, HDRef, itemNumber)) {
        IsSong = false;
        return itemNumber;
    }
    return 0;
}

// ---- Numbering and deletion -------------------------------------------------------------------

int32_t clsSVDatabase::suggestNewNumber(const jet::RecordsetPtr& items)
{
    if (!items)
        vbrt::Raise(vbrt::errObjectNotSet);
    std::unique_ptr<jet::Recordset> copy = items->Clone();
    copy->SetIndex(QStringLiteral("Main"));
    int32_t next = 1;
    if (copy->RecordCount() != 0) {
        copy->MoveFirst();
        copy->MoveLast();
        if (copy->HasCurrent()) {
            const qlonglong highest = copy->Value(QStringLiteral("ItemNumber")).toLongLong();
            if (highest >= std::numeric_limits<int32_t>::max())
                vbrt::Raise(vbrt::errOverflow);
            next = static_cast<int32_t>(highest + 1);
        }
    }
    copy->Close();
    return next;
}

int32_t clsSVDatabase::SuggestNewSongNumber()
{
    return suggestNewNumber(tbSongs);
}

int32_t clsSVDatabase::SuggestNewLinkNumber()
{
    return suggestNewNumber(tbLinks);
}

bool clsSVDatabase::DeleteSong(int32_t ItemNumber, bool& bPromptDeleteAudio)
{
    return deleteItem(true, ItemNumber, bPromptDeleteAudio);
}

bool clsSVDatabase::DeleteLink(int32_t ItemNumber, bool& bPromptDeleteAudio)
{
    return deleteItem(false, ItemNumber, bPromptDeleteAudio);
}

bool clsSVDatabase::deleteItem(bool song, int32_t itemNumber, bool promptDeleteAudio)
{
    const QString word = song ? QStringLiteral("Song") : QStringLiteral("Link");
    jet::RecordsetPtr& items = song ? tbSongs : tbLinks;
    if (!items)
        return false;
    try {
        if (items->CurrentIndex().compare(QLatin1String("Main"), Qt::CaseInsensitive) != 0)
            items->SetIndex(QStringLiteral("Main"));
        items->Seek(QStringLiteral("="), {itemNumber});
        if (items->NoMatch())
            return false;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return false;
    }

    // The question comes before anything is changed.
    QString audioToDelete;
    if (promptDeleteAudio && PromptDeleteAudioAfterDBEdit != 0) {
        const QString reference = items->Value(QStringLiteral("HDReference")).toString();
        if (!vbrt::Trim(reference).isEmpty()) {
            const int answer = ui::MsgBox(QStringLiteral("Do you want to delete the ") + State().HardDiskItemWord +
                                              QStringLiteral(" used by this ") + word + QStringLiteral(" - ") +
                                              vbrt::Trim(reference) + u'?',
                                          ui::vbQuestion | ui::vbYesNoCancel | ui::vbDefaultButton2, ui::AppTitle());
            if (answer == ui::vbCancel)
                return false;
            if (answer == ui::vbYes)
                audioToDelete = reference;
        }
    }

    // The steps' own reports wait until the transaction is over.
    ProblemList reports;
    const size_t firstReport = m_pendingDeckReports.size();
    QString failure;
    int32_t failureNumber = 0;
    ui::SetMousePointer(ui::vbHourglass);
    {
        jet::Transaction transaction(*SVDatabase);
        try {
            int16_t code = song ? RemoveSongFromCollections(itemNumber, &reports)
                                : RemoveLinkFromCollections(itemNumber, &reports);
            if (code == 0)
                code = song ? RemoveSongFromDeck(itemNumber) : RemoveLinkFromDeck(itemNumber);
            if (code != 0) {
                failureNumber = code;
                failure = vbrt::StandardErrorText(code);
            } else {
                items->Seek(QStringLiteral("="), {itemNumber});
                if (!items->NoMatch()) {
                    items->Delete();
                    items->MoveNext();
                }
                SVDatabase->Execute(song ? QStringLiteral("DELETE FROM SongHistory WHERE ItemNumber = ?")
                                         : QStringLiteral("DELETE FROM LinkHistory WHERE ItemNumber = ?"),
                                    {itemNumber});
                transaction.Commit();
            }
        } catch (const vbrt::VbError& e) {
            failureNumber = e.number() != 0 ? e.number() : -1;
            failure = e.description();
            reports.Add(GeneralFunctions::ReportError(
                            QStringLiteral("deleting ") + word + u' ' + QString::number(itemNumber), e.number(), true),
                        song ? ProblemItemKind::Song : ProblemItemKind::Link, itemNumber);
            vbrt::Err().Clear();
        }
    }
    if (failureNumber == 0) {
        if (song)
            UpdateSongsLastUpdated();
        else
            UpdateLinksLastUpdated();
    }
    ui::SetMousePointer(ui::vbDefault);
    showPendingDeckReports(firstReport, [&](const QString& text, int32_t number) {
        reports.Add(text, song ? ProblemItemKind::Song : ProblemItemKind::Link, number);
    });
    reports.ShowAsBoxes();

    if (failureNumber == 0 && !audioToDelete.isEmpty() && State().PrimaryPlayoutSystem &&
        (State().PrimaryAudioFlags & afSaveableAudio) != 0) {
        try {
            State().PrimaryPlayoutSystem->DeleteHardDiskItem(audioToDelete, true);
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
    }

    QString notes = QString::number(itemNumber);
    if (failureNumber != 0)
        notes += QStringLiteral(" - ") + (failure.isEmpty() ? QStringLiteral("error %1").arg(failureNumber) : failure);
    Sonavel_FN::AddDirectoryHistory(64, song ? 33 : 43,
                                    song ? QStringLiteral("Song Deleted") : QStringLiteral("Link Deleted"), notes,
                                    failureNumber == 0 ? 1 : 0);
    return failureNumber == 0;
}
