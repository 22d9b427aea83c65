// The main window's client area as a drop target: an item dragged from another window opens the
// window that belongs to it.

#include "app/main/frmMain.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ItemDrag.h"
#include "app/common/MainServices.h"
#include "app/common/ResultsItemKey.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// The sources whose tag is an audio reference.
const QStringList& audioSources()
{
    static const QStringList sources = {
        QStringLiteral("lblcartnumber"), QStringLiteral("lblcartname"),   QStringLiteral("lvwcarts"),
        QStringLiteral("pnlcart"),       QStringLiteral("pnlcartnumber"), QStringLiteral("lblpadentry"),
        QStringLiteral("lviewitems"),    QStringLiteral("hditem"),        QStringLiteral("lvwhditems")};
    return sources;
}

// The number a text starts with (as Val reads it) when it is a whole number above 0 that fits;
// 0 otherwise.
int32_t positiveNumber(const QString& text)
{
    double value = 0;
    try {
        value = vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    if (!std::isfinite(value) || value < 1 || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

// Takes the program's own item drags on the client area and hands them to the main window.
class DropFilter : public QObject {
public:
    DropFilter(frmMain* owner, QWidget* viewport) : QObject(owner), m_owner(owner)
    {
        viewport->setAcceptDrops(true);
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData() && drag->mimeData()->hasFormat(QString::fromLatin1(ItemDrag::kMimeType))) {
                drag->acceptProposedAction();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(drop->mimeData());
            if (!item)
                return false;
            drop->acceptProposedAction();
            m_owner->DropItem(*item);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    frmMain* m_owner;
};

} // namespace

void frmMain::InstallDropTarget()
{
    if (MdiArea())
        new DropFilter(this, MdiArea()->viewport());
}

void frmMain::DropItem(const ItemDrag::Item& item)
{
    const QString source = item.Source.toLower();
    if (audioSources().contains(source)) {
        const QString reference = item.Tag;
        bool isSong = false;
        int32_t number = 0;
        if (clsSVDatabase* database = ProgramDatabase()) {
            try {
                number = FindHDItemInDatabase(*database, reference, isSong);
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                number = 0;
            }
        }
        if (number <= 0)
            MainWindow::OpenOrCreateCardForAudio(reference);
        else if (isSong)
            Sonavel_FN::OpenSongCard(number);
        else
            Sonavel_FN::OpenLinkCard(number);
        return;
    }
    if (source == QStringLiteral("lvwitems") || source == QStringLiteral("treeitems")) {
        if (item.Key.isEmpty())
            return;
        Sonavel_FN::OpenItemOfLetter(item.Key.at(0).toLower(), ResultsItemNumber(item.Key));
        return;
    }
    if (source == QStringLiteral("lvwlog")) {
        int32_t number = positiveNumber(item.Info);
        if (number <= 0)
            return;
        const int32_t type = positiveNumber(item.ItemTypeNo);
        if (type == 3)
            Sonavel_FN::OpenLinkCard(number);
        else if (type == 7)
            Sonavel_FN::OpenSongCard(number);
    }
}

QString frmMain::PickAudioItem(QWidget* owner, const QString& reference)
{
    QPointer<QWidget> picker = PickerAudioBrowser;
    auto* browser = dynamic_cast<iAudioBrowser*>(picker.data());
    if (!browser) {
        GeneralFunctions::DebugLog(QStringLiteral("The audio item picker is not available"), 5);
        return QString();
    }
    QPointer<QWidget> caller = owner;
    if (caller)
        caller->setEnabled(false);
    if (!reference.isEmpty())
        browser->JumpToItem(reference);
    QWidget* frame = picker;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(picker->parentWidget()))
        frame = sub;
    frame->show();
    frame->raise();
    picker->show();
    picker->activateWindow();
    // The user works in the browser; other windows and the menus keep working meanwhile.
    QEventLoop wait;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &wait, [&] {
        if (!picker || !picker->isVisible() || bUnloading)
            wait.quit();
    });
    watch.start();
    if (picker->isVisible() && !bUnloading)
        wait.exec();
    watch.stop();
    if (bUnloading)
        return QString();
    if (caller) {
        caller->setEnabled(true);
        caller->setFocus();
    }
    return picker ? browser->Tag() : QString();
}
