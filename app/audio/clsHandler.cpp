/*
 * Keeps song and link cards in step with carts that are imported, moved or deleted, and keeps a
 * station database's content folder in step with its database file. An import choice is stored in
 * members first, either by the toolbar button or by PreImportAudio, and AudioImported then reads
 * it for each cart. The delete answer works the same way: MassDeleteQuery stores it and
 * CartDeleted acts on it, so the question has to come before the deletions. The cart handlers
 * answer false on refusal or failure, while the database handlers return nothing and report their
 * errors instead.
 */
#include "app/audio/clsHandler.h"

#include "app/audio/frmMassImportCarts.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QFileInfo>

#include <cerrno>
#include <vector>

using namespace GeneralFunctions;

namespace {

// More carts than this cannot be imported with a review of each.
constexpr int kMostReviewed = 50;

// The item numbers of the songs (or links) whose audio reference is the text.
std::vector<int32_t> itemsUsing(clsSVDatabase& database, bool songs, const QString& reference)
{
    // The numbers are gathered and the recordset closed before returning, so callers can update or
    // delete the rows while looping without disturbing an open query. An unused reference gives an
    // empty list.
    std::vector<int32_t> numbers;
    jet::RecordsetPtr rows = database.SVDatabase->OpenSnapshot(
        songs ? QStringLiteral("SELECT ItemNumber FROM Songs WHERE HDReference = ? ORDER BY ItemNumber")
              : QStringLiteral("SELECT ItemNumber FROM Links WHERE HDReference = ? ORDER BY ItemNumber"),
        {reference});
    for (; !rows->IsEOF(); rows->MoveNext())
        numbers.push_back(rows->Value(QStringLiteral("ItemNumber")).toInt());
    rows->Close();
    return numbers;
}

bool IsStationDatabase(int32_t type)
{
    return type == 1 || type == 11;
}

// The content folder beside a station database file: the path without its extension. Empty when
// the file has no extension (the folder would be the file itself) or the folder's name is not a
// plain database name or is the backups' folder.
QString contentFolder(const QString& fileName)
{
    // Both separators are accepted. With no separator the index is -1, so the name below starts at
    // position 0.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Refuses a missing extension, a dot that belongs to a parent folder, and a name that is only
    // an extension. In "C:\Data\Station.mdb" the slash is at 7 and the dot at 15, giving
    // "C:\Data\Station"; in "C:\Data\.mdb" the dot at 8 is not beyond 7 + 1, so the result is
    // empty.
    if (dot <= slash + 1)
        return QString();
    QString folder = fileName.left(dot);
    const QString name = folder.mid(slash + 1);
    // This check guards the folder operations below: an empty result makes the delete and copy
    // handlers do nothing, so a reserved or odd name never reaches them.
    if (!ADO_DatabaseFunctions::IsPlainDatabaseName(name) || ADO_DatabaseFunctions::IsReservedDatabaseName(name))
        return QString();
    return folder;
}

} // namespace

clsHandler::clsHandler(QWidget* owner) : m_owner(owner)
{
}

// A callback in m_ask, when set, takes the place of the form, so the import paths can run without
// showing it.
MassImportChoice clsHandler::ask()
{
    return m_ask ? m_ask(m_owner) : frmMassImportCarts::Ask(m_owner);
}

void clsHandler::takeChoice(const MassImportChoice& choice)
{
    m_importSongCategory = choice.ImportIntoSongCategory;
    m_importLinkCategory = choice.ImportIntoLinkCategory;
    m_reviewAfterImport = choice.ReviewAfterImport;
}

bool clsHandler::ButtonClick(const QString& buttonKey, const QStringList& selectedKeys)
{
    // Other buttons are not handled here and count as success.
    if (buttonKey != QStringLiteral("ImportIntoSV"))
        return true;
    const MassImportChoice choice = ask();
    if (choice.Cancelled || choice.DontImport)
        return true;
    takeChoice(choice);
    // The limit applies only with review on: 50 carts pass, 51 are refused, and without review the
    // number is not limited. This is the one path that answers false.
    if (selectedKeys.size() > kMostReviewed && m_reviewAfterImport) {
        ui::MsgBox(QStringLiteral("You cannot import AND review more than 50 carts at a time") +
                       QStringLiteral("\n\n") +
                       QStringLiteral("Either import fewer tracks, or turn off 'Review each cart before saving'"),
                   ui::vbExclamation);
        return false;
    }
    for (const QString& key : selectedKeys) {
        // The first character of a key is a prefix and not part of the cart reference, so "C123"
        // yields "123".
        const QString reference = key.mid(1);
        // A link category above 0 takes precedence over the song category. With neither chosen, no
        // card is opened.
        if (m_importLinkCategory > 0)
            MainWindow::OpenOrCreateLinkCardForAudio(reference, m_importLinkCategory, m_reviewAfterImport);
        else if (m_importSongCategory != 0)
            MainWindow::OpenOrCreateSongCardForAudio(reference, m_importSongCategory, m_reviewAfterImport);
    }
    return true;
}

bool clsHandler::PreImportAudio()
{
    const MassImportChoice choice = ask();
    if (choice.Cancelled)
        return false;
    // Declining cards still lets the audio import go ahead. The stored choice must be zeroed, or
    // AudioImported would make cards using the categories of an earlier import.
    if (choice.DontImport) {
        m_importSongCategory = 0;
        m_importLinkCategory = 0;
        m_reviewAfterImport = false;
        return true;
    }
    takeChoice(choice);
    return true;
}

bool clsHandler::AudioImported(const QString&, int32_t CartNumber)
{
    // The cart's own category (-1) is taken as the list import takes it.
    const QString reference = QString::number(CartNumber);
    if (m_importLinkCategory > 0)
        MainWindow::OpenOrCreateLinkCardForAudio(reference, m_importLinkCategory, m_reviewAfterImport);
    else if (m_importSongCategory > 0 || m_importSongCategory == -1)
        MainWindow::OpenOrCreateSongCardForAudio(reference, m_importSongCategory, m_reviewAfterImport);
    return true;
}

QString clsHandler::BlockMovePrompt() const
{
    return QStringLiteral("If any of the ") + State().HardDiskItemWord +
           QStringLiteral("s are listed in this Sonavel Database, the Song or Link cards will be updated to match "
                          "the new location");
}

bool clsHandler::CartMoved(int32_t OriginalCartNumber, int32_t NewCartNumber)
{
    // Moving a cart onto itself would find nothing to change, so it succeeds without needing a
    // database.
    if (OriginalCartNumber == NewCartNumber)
        return true;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return false;
    const QString from = QString::number(OriginalCartNumber);
    const QString to = QString::number(NewCartNumber);
    try {
        // Each song and link of the old cart once: one that cannot be changed fails the move.
        for (const bool songs : {true, false}) {
            for (const int32_t number : itemsUsing(*database, songs, from)) {
                // Repeating the old reference in the WHERE clause means a card that was altered or
                // removed since the list was read matches no row. The count is then 0 instead of
                // 1, and the move is reported as failed.
                const qint64 changed = database->SVDatabase->Execute(
                    songs ? QStringLiteral("UPDATE Songs SET HDReference = ? WHERE ItemNumber = ? AND HDReference = ?")
                          : QStringLiteral("UPDATE Links SET HDReference = ? WHERE ItemNumber = ? AND HDReference = ?"),
                    {to, number, from});
                if (changed != 1)
                    return false;
            }
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return false;
    }
    return true;
}

// A copy leaves the original cart in place, so existing cards keep their reference and need no
// update.
bool clsHandler::CartCopied(int32_t, int32_t)
{
    return true;
}

bool clsHandler::MassDeleteQuery()
{
    // Cleared before asking, so that No or Cancel cannot leave an earlier Yes in force. Yes and No
    // both let the deletion proceed; only Cancel stops it.
    m_deleteCards = false;
    const int answer =
        ui::MsgBox(QStringLiteral("Do you want any Songs or Link cards that use these carts to be deleted as well?"),
                   ui::vbQuestion | ui::vbYesNoCancel);
    if (answer == ui::vbYes) {
        m_deleteCards = true;
        return true;
    }
    return answer == ui::vbNo;
}

bool clsHandler::CartDeleted(int32_t CartNumber)
{
    // Without a Yes the cards are left as they are, and no database is needed.
    if (!m_deleteCards)
        return true;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return false;
    const QString reference = QString::number(CartNumber);
    try {
        for (const bool songs : {true, false}) {
            for (const int32_t number : itemsUsing(*database, songs, reference)) {
                // The cart is gone already: nothing is asked about its audio.
                bool promptDeleteAudio = false;
                const bool deleted = songs ? database->DeleteSong(number, promptDeleteAudio)
                                           : database->DeleteLink(number, promptDeleteAudio);
                if (!deleted)
                    return false;
            }
            // A deletion that reported success but left the row is a failure too.
            if (!itemsUsing(*database, songs, reference).empty())
                return false;
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return false;
    }
    return true;
}

void clsHandler::DatabaseRenamed(int32_t DatabaseType, const QString& OldFilename, const QString& NewFileName)
{
    if (!IsStationDatabase(DatabaseType))
        return;
    try {
        const QString from = contentFolder(OldFilename);
        const QString to = contentFolder(NewFileName);
        // Having no content folder is normal and is not reported.
        if (from.isEmpty() || !FolderExists(from))
            return;
        // An unusable new name is turned into EINVAL so that it is reported like a failed rename.
        // EEXIST is reported as 58, anything else as 75.
        const int err = to.isEmpty() ? EINVAL : paths::RenameNoReplace(paths::Resolve(from), paths::ToLocal(to));
        if (err != 0)
            ReportError(QStringLiteral("renaming the database's directory"), err == EEXIST ? 58 : 75, false);
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        ReportError(QStringLiteral("renaming the database's directory"), e, false);
    }
}

void clsHandler::DatabaseDeleted(int32_t DatabaseType, const QString& FileName)
{
    if (!IsStationDatabase(DatabaseType))
        return;
    try {
        const QString folder = contentFolder(FileName);
        if (folder.isEmpty() || !FolderExists(folder))
            return;
        if (ShellDeleteFiles(folder, QStringLiteral("Deleting Database Directory..."), 0, false) != 0)
            ReportError(QStringLiteral("deleting the database's directory"), 0, false);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        ReportError(QStringLiteral("deleting the database's directory"), 0, false);
    }
}

void clsHandler::DatabaseCopied(int32_t DatabaseType, const QString& SourceFilename, const QString& DestFileName)
{
    if (SourceFilename.isEmpty() || DestFileName.isEmpty() || !IsStationDatabase(DatabaseType))
        return;
    try {
        const QString source = contentFolder(SourceFilename);
        const QString destination = contentFolder(DestFileName);
        // A folder already at the destination is left untouched instead of being merged with the
        // source's content.
        if (source.isEmpty() || destination.isEmpty() || !FolderExists(source) || FolderExists(destination))
            return;
        if (ShellCopyFiles(source, destination, QStringLiteral("Copying Database Directory..."), 0, false, false) != 0)
            ReportError(QStringLiteral("copying the database's directory"), 0, false);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        ReportError(QStringLiteral("copying the database's directory"), 0, false);
    }
}
