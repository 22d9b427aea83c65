#include "app/main/frmMain.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

void frmMain::ContactLogin()
{
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    const VTDirectory::ContactPtr user = directory ? directory->CurrentUser() : nullptr;
    if (!user)
        return;
    SetItemEnabled(QStringLiteral("mnuChangeDB"), true);
    SetItemEnabled(QStringLiteral("mnuSettings"), user->ProgramRights.CanAdminister);
    SetItemEnabled(QStringLiteral("mnuBackupRestore"), user->ProgramRights.CanAdminister);
    SetItemEnabled(QStringLiteral("mnuUsers"), user->DirectoryRights.CanEditContacts);
}

void frmMain::mnuLogin_Click()
{
    if (!CloseDBWindows())
        return;
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
        directory->Logout();
    HideDatabaseControls();
    if (Sonavel_FN::LoginUser(false, nullptr)) {
        clsSVDatabase* database = ProgramDatabase();
        if (!database || database->Filename.isEmpty())
            return;
        const DAO_DatabaseFunctions::DatabaseInformation info = database->DatabaseInformation();
        if (info.FullName.isEmpty())
            return;
        ShowDatabaseControls(info.Description);
    } else {
        ExitCode = MainWindow::exitLoginFailed;
        close();
        if (!Unloaded())
            Unload();
    }
}

QWidget* frmMain::OpenContactWindow(const VTDirectory::ContactPtr& contact)
{
    if (!contact)
        return nullptr;
    int contactWindows = 0;
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* window : all) {
        auto* shown = dynamic_cast<iContactWindow*>(window);
        if (!shown)
            continue;
        ++contactWindows;
        if (shown->ContactReference() != 0 && shown->ContactReference() == contact->Reference) {
            QWidget* frame = window;
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                frame = sub;
                m_mdi->setActiveSubWindow(sub);
            }
            frame->show();
            frame->raise();
            window->setFocus();
            return window;
        }
    }
    if (contactWindows >= 10) {
        ui::MsgBox(QStringLiteral("You cannot have more than 10 Contact windows open simultaneously"),
                   ui::vbExclamation);
        return nullptr;
    }
    int loaded = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!top->isHidden())
            ++loaded;
    loaded += static_cast<int>(m_mdi->subWindowList().size());
    if (loaded > 40) {
        ui::MsgBox(QStringLiteral("You must close some windows first"), ui::vbInformation);
        return nullptr;
    }
    if (!Sonavel_FN::Directory())
        return nullptr;
    QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmContact"));
    if (!window)
        return nullptr;
    if (auto* card = dynamic_cast<iContactWindow*>(window))
        card->SetContactReference(contact->Reference);
    QMdiSubWindow* sub = ShowChild(window);
    if (sub) {
        sub->showNormal();
        sub->setGeometry(0, 0, m_mdi->viewport()->width(), m_mdi->viewport()->height());
    }
    return window;
}
