/*
 * Closes the main window and takes the program down in a fixed order. closeEvent asks the child
 * windows first, then calls QueryUnload, which refuses while printing and otherwise stops the
 * audio, and finally Unload, which releases windows, playout system, database and directory. A
 * refusal on the way leaves the program running, while m_unloaded makes sure the teardown happens
 * once.
 */
#include "app/main/frmMain.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/Sonavel_FNStartup.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace GeneralFunctions;

void frmMain::QueryUnload(bool& Cancel)
{
    if (bPrinting) {
        ui::MsgBox(QStringLiteral("You cannot quit while Sonavel is printing"), ui::vbInformation);
        Cancel = true;
        return;
    }
    // Set only after the printing test, so a refused close leaves it untouched.
    bUnloading = true;
    if (PickerAudioBrowser)
        PickerAudioBrowser->hide();
    MainWindow::MainServices& services = MainWindow::Services();
    DebugLog(QStringLiteral("Un-Register with Audio Engine"), 64);
    // Unregistered before the audio is terminated, so the engine no longer has this window to
    // notify while it stops.
    if (services.UnregisterPlayerNoticeForm)
        services.UnregisterPlayerNoticeForm(this);
    DebugLog(QStringLiteral("Terminate Audio"), 64);
    if (services.TerminateAudio)
        services.TerminateAudio();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    bool cancel = false;
    if (bPrinting) {
        // Called here just for its message: with bPrinting set it returns before touching the
        // audio, and no child window has been closed yet.
        QueryUnload(cancel);
        event->ignore();
        return;
    }
    // The child windows are asked first, knowing that the program closes (their save questions
    // then offer Yes and No only): one that refuses (an editor whose save failed) keeps the program
    // running as it was, with its audio engine and audio browser untouched.
    State().bForceUnload = true;
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        // Taken back on refusal, so that child windows closed later ask their normal questions
        // again.
        State().bForceUnload = false;
        event->ignore();
        return;
    }
    QueryUnload(cancel);
    // Can still happen when printing began while the child windows were closing.
    if (cancel) {
        State().bForceUnload = false;
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

void frmMain::Unload()
{
    if (m_unloaded)
        return;
    // Set before the work starts, so a close event arriving during the teardown is simply
    // accepted.
    m_unloaded = true;
    auto trace = [](const QString& text) { DebugLog(text, 5); };

    DockedForm = nullptr;
    trace(QStringLiteral("Un-Register with Windows"));
    UnsubclassMDIClient();
    trace(QStringLiteral("Store Window Position"));
    // A run nobody saw (unattended, on a platform with no screen) leaves the size a person chose.
    if (bFullyLoaded && !ui::Unseen())
        Registry::SaveWindowPosition(Sonavel_FN::kProgramKey, this);
    trace(QStringLiteral("Unloading HD Browser"));
    // The browser goes while the playout system and the database still exist.
    if (PickerAudioBrowser) {
        PickerAudioBrowser->close();
        delete PickerAudioBrowser.data();
        PickerAudioBrowser = nullptr;
    }
    trace(QStringLiteral("Unload windows"));
    MainWindow::UnloadCurrentSplash();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QWidget* window = *it;
        if (window == this || qobject_cast<QMdiSubWindow*>(window) || window->isAncestorOf(this))
            continue;
        // A hidden window is skipped unless it has WA_DeleteOnClose, in which case close() is what
        // gets it deleted.
        if (!window->isVisible() && !window->testAttribute(Qt::WA_DeleteOnClose))
            continue;
        trace(QStringLiteral("Unload ") + window->objectName());
        window->close();
    }
    ProgramState& state = State();
    if (state.PrimaryPlayoutSystem) {
        trace(QStringLiteral("Clearing Primary Playout System"));
        state.PrimaryPlayoutSystem.reset();
    }
    if (ProgramDatabase()) {
        trace(QStringLiteral("Close Database"));
        ProgramDatabase()->CloseSVDatabase();
        SetProgramDatabase(nullptr);
    }
    if (state.PlayoutSystemTypes.Count() > 0) {
        trace(QStringLiteral("Unloading Playout System Definitions"));
        state.PlayoutSystemTypes.Clear();
    }
    // Both connections are cut before Logout, so its signals can't call back into a window being
    // taken down.
    QObject::disconnect(m_loginLink);
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory()) {
        directory->disconnect(this);
        trace(QStringLiteral("Logging out of Veltrane Directory"));
        directory->Logout();
        // Recorded while the directory database is still open, so it has to stay before
        // CloseDirectoryDatabase.
        directory->History().ApplicationClosed(Sonavel_FN::kDirectoryApplication, QCoreApplication::instance());
        trace(QStringLiteral("Closing Veltrane Directory Database"));
        directory->CloseDirectoryDatabase();
        trace(QStringLiteral("Closing Veltrane Directory Interface"));
        // The shared pointer is cleared before the object is released, so Directory() doesn't hand
        // out a dead one.
        Sonavel_FN::SetDirectory(nullptr);
        Sonavel_FN::Startup().DirectoryObject.reset();
    }
    // Cleared only if it still points to this window's area, leaving one set by another window
    // alone.
    if (State().MainMdiArea == m_mdi)
        State().MainMdiArea = nullptr;
}
