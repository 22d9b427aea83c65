#pragma once
// The window catalogue: every window the program can make, opened the way the program opens it
// and filled the way its callers fill it, over a main window that has started on a station. The
// text-fits test and the screenshots program walk the same list.
//
// The list is the window makers of the services holder (MainWindow::Services().WindowMakers, so a
// window added there later is in the catalogue at once), then the windows and dialogs that are
// opened in other ways: the main window itself, the splash, the Schedule window, the shared dialogs
// of the common helpers, the directory's dialogs, the playout windows, the database chooser, the
// profile dialogs and the printer set-up.
//
// A dialog that the program shows modally is opened by the program's own route (the call that
// shows it and waits); the catalogue takes the first window that comes up, looks at it once the
// event loop has nothing left to do, and closes it, as its Cancel would. Any later window the
// route shows on the way out is closed unseen.

#include "platform/ui/Dialogs.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;
class frmMain;

namespace windowcatalogue {

// A look at one page of an open window: the window (its own widget, not the frame around a child
// window) and the page shown: empty as the window opens, else the caption of the tab brought up,
// or PanelPage of a button that opened a panel or an expander of the window (the window grown by
// it; the window is looked at once with each such button pressed).
using Look = std::function<void(QWidget* window, const QString& page)>;

struct CatalogueWindow {
    // The window's name, with the form it is shown in after a dot ("frmGoodInputBox.List").
    QString Name;
    // Opens the window over the main window, looks at each of its pages and closes it again (a
    // child window by its Cancel or Close button when it has one, as a user would, else by its
    // frame's close box). False when the window did not come up.
    std::function<bool(frmMain& main, const Look& look)> Open;
    // Whether it shows what the station's playout system played: it comes up only on a station with
    // a cart store and its play logs.
    bool NeedsPlays = false;
};

// The page name of a look with a panel or an expander open (the button's tool tip, else its
// object name), and whether a page is one.
QString PanelPage(const QString& button);
bool IsPanelPage(const QString& page);

// Every window of the catalogue, the window makers first (by name), then the fixed list.
std::vector<CatalogueWindow> Windows();
// Their names, in the same order.
QStringList WindowNames();
// Opens the named window (see CatalogueWindow::Open); false when there is no such window or it
// did not come up.
bool OpenWindow(const QString& name, frmMain& main, const Look& look);
// Whether the named window needs a station with a cart store and its play logs (see NeedsPlays).
bool NeedsPlays(const QString& name);

// The size a window of the makers' registry was given when it was made, before it was first shown
// (the size it was designed at); an empty size for a window made without one or opened otherwise.
QSize MadeSize(const QWidget* window);

// The picture of an open window as the user sees it: a child window of the main window's area
// with its frame and title bar, any other window as it is drawn.
QImage Picture(QWidget* window);

// Lets every posted event (layouts, polish, paints) run until nothing is left.
void Settle();

// While it lives, every message box is answered unseen with its first button (OK, Yes, Abort or
// Retry) and its text kept; every other dialog is cancelled.
class OkAnswers final : public ui::Answerer {
public:
    OkAnswers() : m_before(ui::CurrentAnswerer()) { ui::SetAnswerer(this); }
    ~OkAnswers() override { ui::SetAnswerer(m_before); }
    OkAnswers(const OkAnswers&) = delete;
    OkAnswers& operator=(const OkAnswers&) = delete;
    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }

    // The texts of the message boxes answered, in order.
    QStringList Texts;

private:
    ui::Answerer* m_before;
};

} // namespace windowcatalogue
