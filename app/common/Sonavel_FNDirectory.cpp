#include "app/common/Sonavel_FNDirectory.h"

#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QPointer>

namespace Sonavel_FN {

namespace {

QPointer<VTDirectory::clsVTDirectoryLocal> g_directory;

} // namespace

void SetDirectory(VTDirectory::clsVTDirectoryLocal* directory)
{
    g_directory = directory;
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
                     [](VTDirectory::ContactPtr contact, bool* cancel) {
                         if (cancel)
                             ContactLoginRequest(contact, *cancel);
                     });
}

bool AddDirectoryHistory(int32_t application, int32_t action, const QString& actionText, const QString& notes,
                         int32_t success)
{
    VTDirectory::clsVTDirectoryLocal* directory = Directory();
    if (!directory)
        return false;
    return directory->History().AddEntry(application, action, actionText, notes, success, 0) != 0;
}

} // namespace Sonavel_FN
