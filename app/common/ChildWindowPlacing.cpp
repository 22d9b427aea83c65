#include "app/common/ChildWindowPlacing.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"

#include <QChildEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ChildWindowPlacing {

namespace {

// The scrolled part of ScrollingBody: as large as its body would like, as narrow as the body
// allows with a vertical scroll bar beside it, and as low as a few lines.
class BodyScroller final : public QScrollArea {
public:
    explicit BodyScroller(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("scrollBody"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return {widget()->minimumSizeHint().width() + bar, 4 * fontMetrics().lineSpacing()};
    }
};

} // namespace

QVBoxLayout* ScrollingBody(QVBoxLayout* column)
{
    QWidget* window = column->parentWidget();
    auto* scroller = new BodyScroller(window);
    auto* body = new QWidget(scroller);
    body->setObjectName(QStringLiteral("body"));
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(column->spacing());
    scroller->setWidget(body);
    column->addWidget(scroller, 1);
    return inner;
}

QMdiSubWindow* FrameOf(const QWidget* window)
{
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

void Show(QWidget* window, QMdiSubWindow*& frame)
{
    if (QMdiArea* area = State().MainMdiArea; area && !frame && !window->parentWidget()) {
        frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose, window->testAttribute(Qt::WA_DeleteOnClose));
    }
    if (frame)
        frame->show();
    window->show();
}

void BringToFront(QWidget* window, QMdiSubWindow* frame)
{
    if (frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    window->raise();
    window->activateWindow();
    window->setFocus();
}

void KeepFocusOnActivation(QWidget* window)
{
    if (window->isActiveWindow())
        return;
    // The top-level window gives the focus back to the control that last had it; that is this
    // window's now, so its frame stays the area's active one.
    QWidget* inner = window->focusWidget();
    (inner ? inner : window)->setFocus();
}

void PlaceOverOpener(QWidget* window, const QWidget* opener)
{
    const QMdiArea* area = State().MainMdiArea;
    const QWidget* client = area ? area->viewport() : nullptr;
    if (!client || !client->isVisible())
        return;
    const QRect inside(client->mapToGlobal(QPoint(0, 0)), client->size());
    const QWidget* over = client;
    if (opener && opener->isVisible())
        over = FrameOf(opener) ? FrameOf(opener) : opener;
    // The size the window takes when it is first shown.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect placed(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
    placed.moveCenter(QRect(over->mapToGlobal(QPoint(0, 0)), over->size()).center());
    // Inside the area; one larger than the area starts at its top left corner.
    placed.moveRight(std::min(placed.right(), inside.right()));
    placed.moveBottom(std::min(placed.bottom(), inside.bottom()));
    placed.moveLeft(std::max(placed.left(), inside.left()));
    placed.moveTop(std::max(placed.top(), inside.top()));
    window->move(placed.topLeft());
}

void Close(QWidget* window, QMdiSubWindow* frame)
{
    if (frame)
        frame->close();
    else
        window->close();
}

void FixFrameButtons(QWidget* window)
{
    if (QMdiSubWindow* frame = FrameOf(window))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

void KeepInsideOnFirstShow(QWidget* window, bool& placed)
{
    if (placed)
        return;
    if (QMdiSubWindow* frame = FrameOf(window); frame && frame->mdiArea()) {
        placed = true;
        Sonavel_FN::KeepFormInsideMDI(frame->mdiArea(), window);
    }
}

QMdiSubWindow* FrameOnFirstShow(QWidget* window, bool& shownOnce)
{
    if (shownOnce)
        return nullptr;
    shownOnce = true;
    QMdiSubWindow* frame = FrameOf(window);
    return frame && frame->mdiArea() ? frame : nullptr;
}

QRect InsideArea(const QRect& frame, const QSize& minimum, const QSize& area)
{
    // One axis: the start and length of the frame along it.
    const auto fit = [](int start, int length, int least, int room) {
        if (length > room)
            return std::pair{0, std::max(least, room)};
        return std::pair{std::clamp(start, 0, room - length), length};
    };
    const auto [x, width] = fit(frame.x(), frame.width(), minimum.width(), area.width());
    const auto [y, height] = fit(frame.y(), frame.height(), minimum.height(), area.height());
    return {x, y, width, height};
}

void KeepInside(QMdiSubWindow* frame)
{
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMinimized() || frame->isMaximized())
        return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty())
        return;
    const QRect inside =
        InsideArea(frame->geometry(),
                   frame->minimumSizeHint().expandedTo(frame->minimumSize()).boundedTo(frame->geometry().size()), room);
    if (inside != frame->geometry())
        frame->setGeometry(inside);
}

namespace {
constexpr const char* kPanelButton = "opensPanel";
} // namespace

void MarkPanelButton(QObject* button)
{
    if (button)
        button->setProperty(kPanelButton, true);
}

bool IsPanelButton(const QObject* button)
{
    return button && button->property(kPanelButton).toBool();
}

void KeepInsideAfterGrowing(QWidget* window)
{
    if (QMdiSubWindow* frame = window ? FrameOf(window) : nullptr)
        KeepInside(frame);
}

namespace {

// The width the vertical scroll bar of a header's view takes from its columns once the view lays
// out its rows (a view just filled shows the bar only then): none when it shows the bar already
// or its rows fit its height.
int scrollBarToCome(const QHeaderView* header)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
    if (!view || !view->model() || view->verticalScrollBar()->isVisibleTo(view) ||
        view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return 0;
    int rows = 0;
    if (const auto* table = qobject_cast<const QTableView*>(view)) {
        rows = table->verticalHeader()->length();
    } else {
        const int count = view->model()->rowCount(view->rootIndex());
        rows = count > 0 ? count * std::max(0, view->sizeHintForRow(0)) : 0;
    }
    if (rows <= view->viewport()->height())
        return 0;
    return view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
}

} // namespace

void WidenToHeadings(QMdiSubWindow* frame)
{
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    QWidget* window = frame ? frame->widget() : nullptr;
    if (!area || !window || frame->isMinimized() || frame->isMaximized())
        return;
    // A grid that shares the window's width with others takes only part of each widening: a few
    // steps, each laid out at once.
    for (int step = 0; step < 16; ++step) {
        int need = 0;
        for (const QHeaderView* header : window->findChildren<QHeaderView*>())
            if (header->orientation() == Qt::Horizontal && header->isVisibleTo(window))
                need = std::max(need, header->length() - header->width() + scrollBarToCome(header));
        const int width = std::min(frame->width() + need, area->viewport()->width());
        if (need <= 0 || width <= frame->width())
            break;
        frame->resize(width, frame->height());
    }
    KeepInside(frame);
}

namespace {

// Set on a frame shown with its window in it.
constexpr const char* kHeldWindow = "heldWindow";
// Set on a frame when its window comes into it with a size its maker gave it (the size it was
// designed at), which the frame's layout would otherwise replace by the window's size hint.
constexpr const char* kMadeSize = "madeSize";

// Once the frame's first showing is laid out: its window takes the size it was made at (no
// smaller than it is), unless it placed itself since it was shown (a saved size, say).
void TakeMadeSize(QMdiSubWindow* frame, const QSize& shown)
{
    QWidget* window = frame->widget();
    const QSize made = frame->property(kMadeSize).toSize();
    if (!window || !made.isValid() || frame->size() != shown || frame->isMinimized() || frame->isMaximized())
        return;
    const QSize chrome = frame->size() - window->size();
    const QSize size = made.expandedTo(window->size());
    if (size != window->size())
        frame->resize(size + chrome);
}

// The area's shown frames (not minimised or maximised) that fit its visible part, each put inside
// it by KeepInside (which then only moves them).
void KeepFittingFramesInside(QMdiArea* area)
{
    const QSize room = area->viewport()->size();
    for (QMdiSubWindow* frame : area->subWindowList())
        if (frame->isVisible() && !frame->isMinimized() && !frame->isMaximized() && frame->width() <= room.width() &&
            frame->height() <= room.height())
            KeepInside(frame);
}

// Watches an area's viewport for new frames and for its getting smaller, and each frame for its
// showing and for its window leaving it.
class InsideKeeper : public QObject {
public:
    explicit InsideKeeper(QMdiArea* area) : QObject(area)
    {
        area->viewport()->installEventFilter(this);
        for (QMdiSubWindow* frame : area->subWindowList())
            frame->installEventFilter(this);
    }

private:
    QMdiArea* area() const { return static_cast<QMdiArea*>(parent()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == area()->viewport()) {
            // The visible part got smaller (a strip of the main window appearing below it): every
            // frame that still fits is moved back inside once the area is laid out, so that its
            // bottom buttons show; one that no longer fits keeps its place and the scroll bars.
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().height() < resize->oldSize().height() ||
                resize->size().width() < resize->oldSize().width())
                QTimer::singleShot(0, area(), [area = area()] { KeepFittingFramesInside(area); });
        } else if (event->type() == QEvent::ChildAdded && qobject_cast<QMdiSubWindow*>(watched)) {
            // A window coming into its frame still has the size its maker gave it.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (auto* window = qobject_cast<QWidget*>(child); window && window->testAttribute(Qt::WA_Resized))
                watched->setProperty(kMadeSize, window->size());
        } else if (event->type() == QEvent::ChildAdded) {
            // A frame is still being made when it is added (it is not yet a frame to a cast), so
            // every new child is watched and the frames are told apart when they are shown.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) {
                child->removeEventFilter(this);
                child->installEventFilter(this);
            }
        } else if (event->type() == QEvent::ChildRemoved) {
            // A window that goes (deleted on its close, or taken out) takes its frame with it; the
            // frame is closed once the window has left it, so no empty frame stays behind. (A
            // window being deleted is no longer the frame's widget when it leaves.)
            auto* frame = qobject_cast<QMdiSubWindow*>(watched);
            if (frame && frame->property(kHeldWindow).toBool())
                QTimer::singleShot(0, frame, [frame] {
                    if (frame->widget())
                        return;
                    frame->close();
                    if (!frame->testAttribute(Qt::WA_DeleteOnClose))
                        frame->deleteLater();
                });
        } else if (event->type() == QEvent::Show) {
            if (auto* frame = qobject_cast<QMdiSubWindow*>(watched)) {
                const bool first = frame->widget() && !frame->property(kHeldWindow).toBool();
                if (first)
                    frame->setProperty(kHeldWindow, true);
                KeepInside(frame);
                QTimer::singleShot(0, frame, [frame, first, shown = frame->size()] {
                    if (first)
                        TakeMadeSize(frame, shown);
                    if (first)
                        WidenToHeadings(frame);
                    else
                        KeepInside(frame);
                });
            }
        }
        return false;
    }
};

} // namespace

void KeepChildrenInside(QMdiArea* area)
{
    static const char* const kWatched = "childWindowsKeptInside";
    if (!area || area->property(kWatched).toBool())
        return;
    area->setProperty(kWatched, true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new InsideKeeper(area);
}

void Tile(QMdiArea* area, Qt::Orientation orientation)
{
    if (!area)
        return;
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : area->subWindowList(QMdiArea::CreationOrder))
        if (frame->isVisible() && !frame->isMinimized())
            frames << frame;
    const int count = int(frames.size());
    if (count == 0)
        return;
    // Up to three frames lie in one line each; more make a grid of about as many lines as frames
    // in a line, the last lines taking one frame more where they do not share out evenly.
    // Horizontal lines are rows, one above another; vertical ones columns, side by side.
    const int lines = count <= 3 ? count : int(std::ceil(std::sqrt(double(count))));
    const QRect space = area->viewport()->rect();
    const bool rows = orientation == Qt::Horizontal;
    const int across = rows ? space.height() : space.width();
    const int along = rows ? space.width() : space.height();
    int next = 0;
    for (int line = 0; line < lines; ++line) {
        const int inLine = count / lines + (line >= lines - count % lines ? 1 : 0);
        const int start = across * line / lines;
        const int depth = across * (line + 1) / lines - start;
        for (int place = 0; place < inLine && next < count; ++place, ++next) {
            QMdiSubWindow* frame = frames[next];
            if (frame->isMaximized())
                frame->showNormal();
            const int from = along * place / inLine;
            const int length = along * (place + 1) / inLine - from;
            frame->setGeometry(rows ? QRect(from, start, length, depth) : QRect(start, from, depth, length));
            KeepInside(frame);
        }
    }
}

} // namespace ChildWindowPlacing
