#include "app/common/Sonavel_FNOpeners.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/WindowInterfaces.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <cmath>

namespace Sonavel_FN {

QMdiSubWindow* ShowChildWindow(QWidget* window, QMdiArea* area)
{
    if (!window)
        return nullptr;
    QMdiSubWindow* sub = nullptr;
    if (area && !window->parentWidget()) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    if (sub) {
        sub->show();
        area->setActiveSubWindow(sub);
        ChildWindowPlacing::KeepFocusOnActivation(window);
    }
    return sub;
}

QMdiSubWindow* ShowChildWindow(QWidget* window)
{
    return ShowChildWindow(window, State().MainMdiArea);
}

// ---- Record editors --------------------------------------------------------------------------

namespace {

// A window counts as open while it (or its frame in the area) has not been closed or hidden.
bool IsOpen(const QWidget* window)
{
    const QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(window);
    return frame ? !frame->isHidden() : !window->isHidden();
}

} // namespace

QWidget* FindRecordEditor(const QString& name, const QString& key)
{
    const QString wanted = key.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    for (QWidget* window : QApplication::allWidgets()) {
        if (window->objectName() != name)
            continue;
        const auto* editor = dynamic_cast<const iRecordEditor*>(window);
        if (editor && IsOpen(window) && editor->EditedRecord().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

void BringWindowToFront(QWidget* window)
{
    if (!window)
        return;
    QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(window);
    if (frame && frame->isMinimized())
        frame->showNormal();
    ChildWindowPlacing::BringToFront(window, frame);
}

QWidget* OpenRecordEditor(const QString& name, const QString& key, const std::function<void(QWidget*)>& load)
{
    if (QWidget* open = FindRecordEditor(name, key)) {
        BringWindowToFront(open);
        return open;
    }
    ui::BusyPointer wait;
    QWidget* window = MainWindow::MakeWindow(name);
    if (!window)
        return nullptr;
    if (load)
        load(window);
    ShowChildWindow(window);
    return window;
}

QWidget* OpenClock(const QString& reference)
{
    return OpenRecordEditor(QStringLiteral("frmClock"), reference, [&](QWidget* window) {
        if (auto* editor = dynamic_cast<iClockEditor*>(window))
            editor->LoadClock(reference);
        QCoreApplication::processEvents();
    });
}

QWidget* OpenAssignmentGrid(const QString& reference)
{
    return OpenRecordEditor(QStringLiteral("frmClockAssignments"), reference, [&](QWidget* window) {
        if (auto* editor = dynamic_cast<iAssignmentGridEditor*>(window))
            editor->LoadDetails(reference);
    });
}

QWidget* OpenRulesSet(const QString& editorName, const QString& reference)
{
    return OpenRecordEditor(editorName, reference, [&](QWidget* window) {
        if (auto* editor = dynamic_cast<iRulesEditor*>(window))
            editor->LoadDetails(reference);
        QCoreApplication::processEvents();
    });
}

QWidget* OpenContact(int32_t reference)
{
    if (reference <= 0)
        return nullptr;
    return OpenRecordEditor(QStringLiteral("frmContact"), QString::number(reference), [&](QWidget* window) {
        if (auto* card = dynamic_cast<iContactWindow*>(window))
            card->SetContactReference(reference);
    });
}

namespace {

void OpenCollection(int32_t tab, int32_t number)
{
    QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmCollections"));
    if (auto* tabs = dynamic_cast<iCollectionsTabs*>(window)) {
        tabs->SetDisplayTab(tab);
        tabs->SelectEntry(tab, number);
    }
    ShowChildWindow(window);
}

QWidget* OpenCard(const QString& name, int32_t number, const QString& caption)
{
    if (number > 0)
        return OpenRecordEditor(name, QString::number(number), [number](QWidget* window) {
            if (auto* card = dynamic_cast<iItemCard*>(window))
                card->DisplayDetails(number);
        });
    ui::BusyPointer wait;
    QWidget* window = MainWindow::MakeWindow(name);
    if (!window)
        return nullptr;
    if (!caption.isEmpty())
        window->setWindowTitle(caption);
    if (auto* card = dynamic_cast<iItemCard*>(window))
        card->DisplayDetails(number);
    ShowChildWindow(window);
    return window;
}

void Search(const QString& dialogName, bool links)
{
    QWidget* dialogWindow = MainWindow::MakeWindow(dialogName);
    auto* dialog = dynamic_cast<iSearchDialog*>(dialogWindow);
    if (!dialog) {
        delete dialogWindow;
        return;
    }
    // A dialog of the window it blocks, which the window manager keeps it above.
    dialogWindow->setParent(ui::DialogOwner(), dialogWindow->windowFlags());
    const std::optional<SearchQuery> query = dialog->RunModal();
    if (query) {
        ui::SetMousePointer(ui::vbHourglass);
        QWidget* resultsWindow = MainWindow::MakeWindow(QStringLiteral("frmSongLinkSearchResults"));
        if (auto* results = dynamic_cast<iSearchResults*>(resultsWindow)) {
            if (links)
                results->SetIsLink(true);
            try {
                ShowChildWindow(resultsWindow);
                resultsWindow->repaint();
            } catch (...) {
            }
            results->LoadResults(*query, SearchCondition());
        } else {
            delete resultsWindow;
        }
        ui::SetMousePointer(ui::vbDefault);
    }
    delete dialogWindow;
}

} // namespace

void OpenSongCollection(int32_t& CollectionNumber)
{
    if (CollectionNumber <= 0)
        return;
    ui::BusyPointer wait;
    OpenCollection(0, CollectionNumber);
}

void OpenLinkCollection(int32_t& CollectionNumber)
{
    if (CollectionNumber <= 0)
        return;
    ui::BusyPointer wait;
    OpenCollection(1, CollectionNumber);
}

void OpenArtistGroup(int32_t ArtistGroupNumber)
{
    OpenCollection(2, ArtistGroupNumber);
}

QWidget* OpenSongCard(int32_t& SongNumber)
{
    return SongNumber <= 0 ? nullptr : OpenCard(QStringLiteral("frmSong"), SongNumber, QString());
}

QWidget* OpenLinkCard(int32_t& LinkNumber)
{
    return LinkNumber <= 0 ? nullptr : OpenCard(QStringLiteral("frmLink"), LinkNumber, QString());
}

void OpenItemOfLetter(QChar letter, int32_t number)
{
    switch (letter.unicode()) {
    case u's':
        OpenSongCard(number);
        break;
    case u'l':
        OpenLinkCard(number);
        break;
    case u't':
        OpenSongCollection(number);
        break;
    case u'm':
        OpenLinkCollection(number);
        break;
    default:
        break;
    }
}

QWidget* OpenNewSongCard()
{
    return OpenCard(QStringLiteral("frmSong"), 0, QStringLiteral("Untitled Song"));
}

QWidget* OpenNewLinkCard()
{
    return OpenCard(QStringLiteral("frmLink"), 0, QStringLiteral("Untitled Link"));
}

void OpenNewClock()
{
    ui::BusyPointer wait;
    QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmClock"));
    if (!window)
        return;
    window->setWindowTitle(QStringLiteral("Untitled Clock"));
    ShowChildWindow(window);
}

void OpenClockAssignments()
{
    ui::BusyPointer wait;
    ShowChildWindow(MainWindow::MakeWindow(QStringLiteral("frmClockAssignments")));
}

void SearchForSongs()
{
    Search(QStringLiteral("frmSearchForSong"), false);
}

void SearchForLinks()
{
    Search(QStringLiteral("frmSearchForLink"), true);
}

QRect KeepInside(const QRect& child, int32_t clientWidth, int32_t clientHeight)
{
    constexpr int32_t margin = 225;
    const int64_t right = int64_t(child.x()) + child.width();
    const int64_t bottom = int64_t(child.y()) + child.height();
    QRect moved = child;
    if (right >= clientWidth)
        moved.moveLeft(std::max(0, clientWidth - child.width() - margin));
    if (bottom >= clientHeight)
        moved.moveTop(std::max(0, clientHeight - child.height() - margin));
    return moved;
}

void KeepFormInsideMDI(QWidget* mdiParent, QWidget* child)
{
    if (!mdiParent || !child)
        return;
    QWidget* frame = child;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
        frame = sub;
    QWidget* client = frame->parentWidget() ? frame->parentWidget() : mdiParent;
    const QRect twips(
        int(std::lround(ui::PixelsToTwipsX(frame->x()))), int(std::lround(ui::PixelsToTwipsY(frame->y()))),
        int(std::lround(ui::PixelsToTwipsX(frame->width()))), int(std::lround(ui::PixelsToTwipsY(frame->height()))));
    const QRect moved = KeepInside(twips, int(std::lround(ui::PixelsToTwipsX(client->width()))),
                                   int(std::lround(ui::PixelsToTwipsY(client->height()))));
    if (moved.topLeft() != twips.topLeft())
        frame->move(ui::TwipsToPixelsX(moved.x()), ui::TwipsToPixelsY(moved.y()));
}

void EmptyHandler(const QVariant&)
{
}
void EmptyHandler2(const QVariant&, const QVariant&)
{
}

QVariant CopyVariant(const QVariant& value, const QVariant&, const QVariant&, const QVariant&)
{
    return value;
}

} // namespace Sonavel_FN
