#include "app/common/Sonavel_FNDirectory.h"

#include "app/common/ProgramState.h"

#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"

#include <QCoreApplication>
#include <QPointer>

namespace Sonavel_FN {

namespace {

QPointer<VTDirectory::clsVTDirectoryLocal> g_directory;

} // namespace

// The directory's history as the program's activity history.
class DirectoryActivityHistory : public ActivityHistory {
public:
    bool AddEntry(const ActivityHistoryEntry& e) override
    {
        VTDirectory::clsVTDirectoryLocal* directory = Directory();
        if (!directory)
            return false;
        return directory->History().AddEntry(e.ApplicationCode, e.ActionCode, e.ActionText, e.Notes, e.Result, 0) != 0;
    }
    int32_t AddEntries(const std::vector<ActivityHistoryEntry>& entries) override
    {
        VTDirectory::clsVTDirectoryLocal* directory = Directory();
        if (!directory)
            return 0;
        QVector<VTDirectory::HistoryEntry> batch;
        batch.reserve(static_cast<qsizetype>(entries.size()));
        for (const ActivityHistoryEntry& e : entries) {
            VTDirectory::HistoryEntry entry;
            entry.Application = e.ApplicationCode;
            entry.ActionCode = e.ActionCode;
            entry.Action = e.ActionText;
            entry.Notes = e.Notes;
            entry.Success = e.Result;
            batch.append(entry);
        }
        return directory->History().AddEntries(batch);
    }
};

void SetDirectory(VTDirectory::clsVTDirectoryLocal* directory)
{
    g_directory = directory;
    State().DirectoryHistory = directory ? std::make_shared<DirectoryActivityHistory>() : nullptr;
}

VTDirectory::clsVTDirectoryLocal* Directory()
{
    return g_directory.data();
}

bool LoginUser(bool autoLogin, const VTDirectory::ContactPtr& contact)
{
    VTDirectory::clsVTDirectoryLocal* directory = Directory();
    if (!directory)
        return false;
    const QString product = QCoreApplication::applicationName();
    if (contact)
        directory->LoginContact(contact, kDirectoryApplication, product);
    if (directory->IsLoggedIn())
        return true;
    return directory->Login(kDirectoryApplication, product, autoLogin, 0) == 0;
}

void ContactLoginRequest(const VTDirectory::ContactPtr& contact, bool& cancel)
{
    if (!contact) {
        // A login whose contact cannot be found is refused.
        cancel = true;
        return;
    }
    if (!contact->ProgramRights.CanUse) {
        ui::MsgBox(QStringLiteral("You have not been given the right permissions to use Sonavel"), ui::vbExclamation);
        cancel = true;
    }
}

void AttachLoginRequest(VTDirectory::clsVTDirectoryLocal* directory, QObject* receiver)
{
    if (!directory)
        return;
    QObject::connect(directory, &VTDirectory::clsVTDirectoryLocal::ContactLoginRequest, receiver,
                     [](const VTDirectory::ContactPtr& contact, bool* cancel) {
                         if (cancel)
                             ContactLoginRequest(contact, *cancel);
                     });
}

namespace {

// Before the program-wide state: clearing the directory also clears the state's activity history.
const vbrt::HolderReset resetDirectory(
    QStringLiteral("Sonavel_FN::Directory"), [] { SetDirectory(nullptr); }, vbrt::ResetStage::Services);

} // namespace

} // namespace Sonavel_FN
