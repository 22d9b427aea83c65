// The pad window: its rows, buttons, layout, drops, moves and removals, the times it shows, and
// the window's own events. The run engine is PadRunEngine; the pad menu, cart lists and the
// export are in frmPadFiles.cpp.

#include "app/audio/pad/frmPad.h"

#include "app/audio/clsCopyAudioFile.h"
#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/ItemDrag.h"
#include "app/common/ProgramState.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/common/frmChooseOption.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

using cartpad::PadDrop;
using cartpad::PadRow;

namespace {

int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}

// The whole number a tag text reads as; 0 for none or one past 32 bits.
int32_t tagNumber(const QString& tag)
{
    double value = 0;
    // A text that Val cannot convert counts as 0. Err is cleared so that the handled error does
    // not stay set for code that looks at it later.
    try {
        value = vbrt::RoundHalfEven(vbrt::Val(tag));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    // Converting a double outside the range of int32_t is undefined in C++, so infinities, NaN and
    // too large values are turned away before the cast.
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
        return 0;
    return static_cast<int32_t>(value);
}

const QColor kDropGreen(0, 255, 0);
const QColor kLoopRed(255, 0, 0);
const QColor kHookGreen(0, 255, 0);
const QColor kRunGreen(0, 192, 0);

PadDrop dropOf(const QDropEvent* event)
{
    // A drop that carries no item comes back with its Source unset, which the callers test before
    // they act on it.
    PadDrop drop;
    const std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(event->mimeData());
    if (!item)
        return drop;
    drop.Source = item->Source;
    drop.Tag = item->Tag;
    drop.CartNumber = tagNumber(item->Tag);
    // The event's source is a widget of this program or null, so a drag from elsewhere leaves
    // FromRow and FromPad unset. The pad is found by walking up the row's parents, which tells a
    // move within one pad from a drop out of another.
    if (const auto* row = dynamic_cast<const PadRow*>(event->source())) {
        drop.FromRow = row->Index();
        for (const QWidget* w = row; w && !drop.FromPad; w = w->parentWidget())
            drop.FromPad = qobject_cast<const frmPad*>(w);
    }
    return drop;
}

} // namespace

// ---- Rows ---------------------------------------------------------------------------------------

PadRow::PadRow(frmPad* pad, int16_t index, QWidget* parent) : QLabel(parent), m_pad(pad), m_index(index)
{
    setObjectName(QStringLiteral("lblPadEntry%1").arg(index));
    setAcceptDrops(true);
    // A QLabel fills its background with the palette's Window colour only with this set;
    // SetRowColours relies on it.
    setAutoFillBackground(true);
}

void PadRow::mousePressEvent(QMouseEvent* event)
{
    // Remembers the press but starts nothing yet; mouseMoveEvent turns it into a drag once the
    // pointer has moved far enough, so a plain click or double click stays one.
    m_pressed = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    m_pressAt = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void PadRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & (Qt::LeftButton | Qt::RightButton)))
        return;
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag runs, because exec has its own event loop and the row may not see
    // the button's release.
    m_pressed = false;
    const cartpad::PadList& list = m_pad->List();
    // A blank row below the last entry has nothing to drag. With base 4, row 3 stands for entry 7,
    // which must not exceed Count().
    if (list.padVisibleBase + m_index > list.Count())
        return;
    ItemDrag::Item item;
    item.Source = QStringLiteral("lblPadEntry");
    item.Key = QString::number(m_index);
    // The tag carries the cart number, so another target can take the cart without knowing this
    // pad. A pause travels as -1.
    item.Tag = QString::number(list.Cart(list.padVisibleBase + m_index));
    auto* drag = new QDrag(this);
    drag->setMimeData(ItemDrag::ToMimeData(item));
    // Blocks until the drag ends. Qt deletes the QDrag object afterwards, so it is not deleted
    // here.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void PadRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press also set m_pressed; without this, a small movement before the release could
    // start a drag of an entry that has just been removed.
    m_pressed = false;
    m_pad->RowDoubleClicked(m_index);
    event->accept();
}

void PadRow::dragEnterEvent(QDragEnterEvent* event)
{
    // Leaving the event unaccepted for other data tells Qt that this row takes no such drop.
    if (!event->mimeData()->hasFormat(QString::fromLatin1(ItemDrag::kMimeType)))
        return;
    m_pad->RowDragOver(m_index, true);
    event->acceptProposedAction();
}

void PadRow::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_pad->RowDragOver(m_index, false);
    QLabel::dragLeaveEvent(event);
}

void PadRow::dropEvent(QDropEvent* event)
{
    const PadDrop drop = dropOf(event);
    event->acceptProposedAction();
    // Qt sends no leave event after a drop, so the green mark has to be removed here. DropOnRow
    // does that itself before it looks at the item.
    if (!drop.Source.isEmpty())
        m_pad->DropOnRow(m_index, drop);
    else
        m_pad->RowDragOver(m_index, false);
}

// ---- The window ---------------------------------------------------------------------------------

frmPad::frmPad(QWidget* parent) : QWidget(parent), m_engine(m_list, m_view)
{
    setObjectName(QStringLiteral("frmPad"));
    setWindowTitle(QStringLiteral("Pad"));
    setFocusPolicy(Qt::StrongFocus);

    HWndGrab1 = new WindowSizeLimiter(this);
    HWndGrab1->SetMinWidth(2550);
    HWndGrab1->SetMaxWidth(4575);
    HWndGrab1->SetMinHeight(3675);
    HWndGrab1->SetMaxHeight(20000);

    // A scroll bar of one pixel that FocusHolder gives the keyboard focus to. It must stay visible
    // and enabled, or the focus remains on the button pressed.
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(0, 0, 1, 1);
    HScroll1->setFocusPolicy(Qt::StrongFocus);

    brdPad = new QFrame(this);
    brdPad->setObjectName(QStringLiteral("brdPad"));
    brdPad->setFrameShape(QFrame::Panel);
    brdPad->setFrameShadow(QFrame::Raised);
    brdPad->setAcceptDrops(true);
    // Drops on the border between and below the rows reach eventFilter through this, as do those
    // on the top picture.
    brdPad->installEventFilter(this);

    pnlPadTop = new QFrame(brdPad);
    pnlPadTop->setObjectName(QStringLiteral("pnlPadTop"));
    pnlPadTop->setFrameShape(QFrame::Panel);
    pnlPadTop->setFrameShadow(QFrame::Raised);
    picPadTop = new QLabel(pnlPadTop);
    picPadTop->setObjectName(QStringLiteral("picPadTop"));
    picPadTop->setPixmap(ui::Picture(QStringLiteral("pad"), QSize(16, 16)));
    picPadTop->setToolTip(QStringLiteral("Export, load or save the pad"));
    picPadTop->setAcceptDrops(true);
    picPadTop->installEventFilter(this);
    picPadTop->setCursor(Qt::PointingHandCursor);

    // Rows are numbered from 1 like the entries, so base plus row is the entry number; element 0
    // is not filled here.
    for (int16_t i = 1; i <= kRows; ++i)
        lblPadEntry[size_t(i)] = new PadRow(this, i, brdPad);

    brdPadControls = new QFrame(brdPad);
    brdPadControls->setObjectName(QStringLiteral("brdPadControls"));
    brdPadControls->setFrameShape(QFrame::Panel);
    brdPadControls->setFrameShadow(QFrame::Sunken);
    auto button = [this](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, brdPadControls);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoFillBackground(true);
        return b;
    };
    cmdRunPad = button(QStringLiteral("cmdRunPad"), QString(), QStringLiteral("Run or stop the pad"));
    cmdRunPad->setIcon(ui::PictureIcon(QStringLiteral("play"), QSize(16, 16)));
    cmdPausePad = button(QStringLiteral("cmdPausePad"), QStringLiteral("Pause"), QStringLiteral("Add a pause"));
    cmdClearPad = button(QStringLiteral("cmdClearPad"), QStringLiteral("Clear"), QStringLiteral("Clear the pad"));
    cmdUpPad = button(QStringLiteral("cmdUpPad"), QStringLiteral("Up"), QStringLiteral("Scroll up"));
    cmdDownPad = button(QStringLiteral("cmdDownPad"), QStringLiteral("Down"), QStringLiteral("Scroll down"));
    cmdLoopPad = button(QStringLiteral("cmdLoopPad"), QStringLiteral("Loop"), QStringLiteral("Loop the pad"));
    cmdHookPad = button(QStringLiteral("cmdHookPad"), QStringLiteral("Hook"),
                        QStringLiteral("Only play the hooks of the carts on the pad."));
    lblPadTime = new QLabel(QStringLiteral("Pad Length:"), brdPadControls);
    lblPadTime->setObjectName(QStringLiteral("lblPadTime"));
    lblPadTimeRemain = new QLabel(brdPadControls);
    lblPadTimeRemain->setObjectName(QStringLiteral("lblPadTimeRemain"));
    lblPadTimeRemain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progProgress = new QProgressBar(brdPadControls);
    progProgress->setObjectName(QStringLiteral("progProgress"));
    progProgress->setRange(0, 100);
    progProgress->setTextVisible(false);
    progProgress->hide();

    connect(cmdRunPad, &QPushButton::clicked, this, &frmPad::ClickRun);
    connect(cmdPausePad, &QPushButton::clicked, this, &frmPad::ClickPause);
    connect(cmdClearPad, &QPushButton::clicked, this, &frmPad::ClickClear);
    connect(cmdUpPad, &QPushButton::clicked, this, &frmPad::ClickUp);
    connect(cmdDownPad, &QPushButton::clicked, this, &frmPad::ClickDown);
    connect(cmdLoopPad, &QPushButton::clicked, this, &frmPad::ClickLoop);
    connect(cmdHookPad, &QPushButton::clicked, this, &frmPad::ClickHook);

    // Only set up here: SetRunLook starts and stops it, so an idle pad takes no steps.
    tmrPad = new QTimer(this);
    tmrPad->setInterval(1000);
    connect(tmrPad, &QTimer::timeout, this, [this] { m_engine.Step(); });

    // The engine keeps a reference to m_view, so the callbacks can be filled in after it was
    // constructed. They capture this window and must not be called once it is gone.
    m_view.UpdateDisplay = [this] { UpdateDisplay(); };
    m_view.DisplayTime = [this] { DisplayPadTimeInformation(); };
    m_view.RunLook = [this](bool running) { SetRunLook(running); };
    m_view.ChooseOption = [](const std::array<QString, 7>& captions) {
        return frmChooseOption::Shared().Display(captions);
    };

    // The narrowest pad still shows every button's text whole.
    int widest = 0;
    // Four button columns have to fit side by side. A widest button of 56 pixels at 15 twips each
    // is 840 twips, so the pad needs 4 * 840 + 320 = 3680 twips and the 2550 set above is raised
    // to that.
    for (const QPushButton* b : {cmdPausePad, cmdClearPad, cmdUpPad, cmdDownPad, cmdLoopPad, cmdHookPad})
        widest = std::max(widest, b->fontMetrics().horizontalAdvance(b->text()) + 16);
    const auto narrowest = static_cast<int32_t>(std::ceil(ui::PixelsToTwipsX(widest) * 4 + 140 + 120 + 60));
    HWndGrab1->SetMinWidth(std::max<int32_t>(2550, narrowest));
    // A wide font can push the minimum past 4575, and the maximum must not fall below it.
    HWndGrab1->SetMaxWidth(std::max<int32_t>(4575, HWndGrab1->MinWidth()));
    setMinimumSize(px(HWndGrab1->MinWidth()) - 12, py(3675) - 30);
    m_defaultSize = QSize(std::max(px(3600), px(HWndGrab1->MinWidth())), py(6000));
    resize(m_defaultSize);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // asked for directly. It also sets the number of visible rows, which UpdateDisplay needs.
    LayoutPad();
    Belvora_Audio::RegisterPlayerNoticeForm(this, 251);
    UpdatePadTimeInformation();
    UpdateDisplay();
}

frmPad::~frmPad()
{
    // Covers a pad that is deleted without a close event. After a close this does nothing, as
    // m_unloaded is already set.
    Unload();
}

frmPad* frmPad::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmPad>();
}

void frmPad::ShowPad()
{
    ChildWindowPlacing::Show(this, m_frame);
    ChildWindowPlacing::BringToFront(this, m_frame);
}

void frmPad::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    NoUnloadMessage.clear();
    // ParentForm is cleared before the owner is told, so nothing that PadClosed sets off finds the
    // owner still attached to this pad.
    if (iCartPadOwner* owner = ParentForm) {
        ParentForm = nullptr;
        owner->PadClosed(this);
    }
    // Undoes the registration made in the constructor; without it the notices would keep a pointer
    // to a deleted window.
    Belvora_Audio::UnregisterPlayerNoticeForm(this);
}

void frmPad::closeEvent(QCloseEvent* event)
{
    // Tested before bForceUnload is looked at, so even a forced unload does not close a pad in the
    // middle of an export.
    if (cpyFile) {
        // The export lets events run; the pad it works in stays until it has finished.
        ui::MsgBox(QStringLiteral("The pad is being exported as a cart: close it once the export has finished"),
                   ui::vbExclamation);
        event->ignore();
        return;
    }
    // A forced unload overrides this message, unlike the export above.
    if (!NoUnloadMessage.isEmpty() && !State().bForceUnload) {
        ui::MsgBox(NoUnloadMessage, ui::vbExclamation);
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

void frmPad::keyPressEvent(QKeyEvent* event)
{
    const CartPlayerKey key = CartPlayerKeyOf(event);
    // A result of 0 counts as a key the cart players have used; other keys go on to the usual Qt
    // handling.
    if (key.Code != 0 && CartPlayers().HandleCartPlayerKey(key.Code, key.Shift, 0) == 0) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Entries ------------------------------------------------------------------------------------

void frmPad::AppendToPad(int32_t CartNumber, bool bUpdateDisplay)
{
    // A refused cart leaves the rows, the scroll position and the times as they are.
    if (!m_list.Append(CartNumber))
        return;
    // Scrolls even without a redraw, so a caller that appends many carts with bUpdateDisplay false
    // ends at the right place and can redraw once. That caller then has to refresh the rows and
    // times itself.
    m_list.ShowNewLastEntry();
    if (bUpdateDisplay) {
        UpdateDisplay();
        UpdatePadTimeInformation();
    }
}

void frmPad::InsertPadEntry(int16_t PadEntryNumber, int32_t CartNumber)
{
    if (!m_list.Insert(PadEntryNumber, CartNumber))
        return;
    UpdateDisplay();
    UpdatePadTimeInformation();
}

void frmPad::RemoveFromPad(int16_t PadEntry)
{
    if (!m_list.Remove(PadEntry))
        return;
    UpdateDisplay();
    UpdatePadTimeInformation();
}

void frmPad::UpdatePadTimeInformation()
{
    m_engine.UpdatePadTimeInformation();
}

void frmPad::DisplayPadTimeInformation()
{
    const QString text = m_engine.TimeText();
    // While running, each position notice of the current player leads here, so the label is set
    // only when its text has changed.
    if (!m_engine.padRunning || text.trimmed() != lblPadTimeRemain->text().trimmed())
        lblPadTimeRemain->setText(text);
}

void frmPad::SetRowColours(int16_t row, bool dragOver)
{
    PadRow* label = lblPadEntry[size_t(row)];
    QPalette colours = label->palette();
    const QPalette& app = QApplication::palette();
    // With base 4, row 3 is the current row while entry 7 plays. An idle pad has no current row.
    const bool current = m_engine.padRunning && m_list.padVisibleBase + row == m_engine.padCurrentEntry &&
                         m_list.padVisibleBase + row <= m_list.Count();
    // The drop mark wins over the current entry's colours and leaves the text colour as it was.
    // Calling again with dragOver false works out the normal colours afresh, so no earlier state
    // has to be kept.
    if (dragOver) {
        colours.setColor(QPalette::Window, kDropGreen);
    } else if (current) {
        colours.setColor(QPalette::Window, app.color(QPalette::Highlight));
        colours.setColor(QPalette::WindowText, app.color(QPalette::HighlightedText));
    } else {
        colours.setColor(QPalette::Window, app.color(QPalette::Base));
        colours.setColor(QPalette::WindowText, app.color(QPalette::Text));
    }
    label->setPalette(colours);
}

void frmPad::UpdateDisplay()
{
    const int16_t rows = m_list.padNumberVisibleEntries;
    const int16_t base = m_list.padVisibleBase;
    int16_t i = 1;
    // Fills the rows that have an entry; the second loop goes on from the same i and blanks the
    // rest. Both also take off a leftover drop mark.
    for (; i <= rows && base + i <= m_list.Count(); ++i) {
        PadRow* label = lblPadEntry[size_t(i)];
        label->setText(QStringLiteral(" ") + m_list.Description(base + i).left(30));
        label->setProperty("Tag", QString::number(m_list.Cart(base + i)));
        SetRowColours(i, false);
    }
    for (; i <= rows; ++i) {
        lblPadEntry[size_t(i)]->setText(QString());
        lblPadEntry[size_t(i)]->setProperty("Tag", QString());
        SetRowColours(i, false);
    }
    cmdUpPad->setEnabled(base > 0);
    // Down stays enabled until one blank row shows below the last entry: with 10 entries and 10
    // rows it works at base 0, and at base 1 it is disabled.
    cmdDownPad->setEnabled(m_list.Count() >= base + rows);
    if (m_list.Count() == 0) {
        cmdRunPad->setEnabled(false);
        cmdClearPad->setEnabled(false);
    } else {
        // Run has to stay enabled during a run, since the same button stops it. Clear is blocked
        // then, because the engine's entry numbers point into the list.
        cmdRunPad->setEnabled(true);
        cmdClearPad->setEnabled(!m_engine.padRunning);
    }
}

// ---- Drops, moves and removals ------------------------------------------------------------------

void frmPad::RowDragOver(int16_t row, bool entering)
{
    if (row < 1 || row > kRows)
        return;
    // A place below the last entry counts as the first blank row: with 3 entries and base 0,
    // dragging over row 8 marks row 4. The result can fall outside the window, hence the second
    // range check.
    if (m_list.padVisibleBase + row > m_list.Count())
        row = static_cast<int16_t>(m_list.Count() - m_list.padVisibleBase + 1);
    if (row < 1 || row > m_list.padNumberVisibleEntries)
        return;
    SetRowColours(row, entering);
}

void frmPad::DropOnRow(int16_t row, const PadDrop& drop)
{
    const int16_t base = m_list.padVisibleBase;
    // A drop on the last entry or below it means the place after it: with 3 entries and base 0, a
    // drop on row 3 or row 8 becomes row 4.
    if (base + row >= m_list.Count())
        row = static_cast<int16_t>(m_list.Count() - base + 1);
    if (row >= 1 && row <= m_list.padNumberVisibleEntries)
        SetRowColours(row, false);
    if (m_list.Count() >= cartpad::kMaxPadEntries) {
        ui::MsgBox(QStringLiteral("You cannot add any more items to the pad"), ui::vbInformation);
        return;
    }
    // An insert at or before the current entry would shift it while the engine still holds its old
    // number. With entry 2 current, the first place allowed is 3.
    if (m_engine.padRunning && m_engine.padCurrentEntry >= base + row) {
        ui::MsgBox(QStringLiteral("You cannot alter any previous items, or the") + QChar(10) +
                       QStringLiteral("current item on the pad while it is running."),
                   ui::vbInformation);
        return;
    }
    int32_t p = std::min<int32_t>(base + row, m_list.Count() + 1);
    const QString source = drop.Source.toLower();
    // The source name was lowered above, so its capitals do not matter. A drop without a positive
    // cart number changes nothing.
    if (source == QStringLiteral("cartcontrol")) {
        if (drop.CartNumber <= 0)
            return;
        // The list is changed directly and not through InsertPadEntry, so that the scroll below is
        // settled before the one redraw at the end.
        m_list.Insert(p, drop.CartNumber);
    } else if (source == QStringLiteral("lblpadentry") && drop.FromPad == this) {
        // A row of this same pad is moved. A row of another pad goes to the last branch, which
        // inserts its cart here and leaves that pad alone.
        const int32_t from = drop.FromRow + base;
        if (from <= 0 || from > m_list.Count())
            return;
        if (m_engine.padRunning && m_engine.padCurrentEntry >= from) {
            ui::MsgBox(QStringLiteral("You cannot move any previous items, or the") + QChar(10) +
                           QStringLiteral("current item from the pad while it is running."),
                       ui::vbInformation);
            return;
        }
        // A move does not lengthen the list, so the place after the last entry becomes the last
        // entry: with 3 entries, a target of 4 turns into 3.
        const int32_t to = std::min<int32_t>(base + row, m_list.Count());
        m_list.Move(from, to);
        p = to;
    } else {
        // For other sources the cart number comes from the tag. A pause from another pad reads as
        // -1 and is not taken.
        const int32_t cart = tagNumber(drop.Tag);
        if (cart <= 0)
            return;
        m_list.Insert(p, cart);
    }
    // Keeps room below the entry just placed: with 10 rows and base 0, a drop at place 10 raises
    // the base to 1, which puts it in row 9.
    if (p - m_list.padVisibleBase >= m_list.padNumberVisibleEntries)
        ++m_list.padVisibleBase;
    UpdateDisplay();
    UpdatePadTimeInformation();
}

void frmPad::RowDoubleClicked(int16_t row)
{
    const int32_t entry = m_list.padVisibleBase + row;
    // Double clicking a blank row does nothing.
    if (entry > m_list.Count())
        return;
    // Removing the current entry or an earlier one would move the entries under the engine's
    // numbers. With entry 3 current, entry 4 can go and entries 1 to 3 cannot.
    if (m_engine.padRunning && m_engine.padCurrentEntry >= entry) {
        ui::MsgBox(QStringLiteral("You cannot remove any previous items, or the") + QChar(10) +
                       QStringLiteral("current item from the pad while it is running."),
                   ui::vbInformation);
        return;
    }
    RemoveFromPad(static_cast<int16_t>(entry));
}

int16_t frmPad::RowAtBorder(const QPoint& point) const
{
    // The rows are children of brdPad, so the point and the row's top share one coordinate system.
    // Above the second row means row 1, and anything lower means the last visible row, which the
    // drop handling moves up to the first free place if the entries end before it.
    const PadRow* second = lblPadEntry[2];
    return point.y() >= second->geometry().top() ? m_list.padNumberVisibleEntries : int16_t(1);
}

bool frmPad::eventFilter(QObject* watched, QEvent* event)
{
    const bool top = watched == picPadTop;
    if ((top || watched == brdPad) && event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // Data in another format falls through unaccepted to the default handling.
        if (e->mimeData()->hasFormat(QString::fromLatin1(ItemDrag::kMimeType))) {
            e->acceptProposedAction();
            RowDragOver(top ? int16_t(1) : RowAtBorder(e->position().toPoint()), true);
            return true;
        }
    }
    if ((top || watched == brdPad) && event->type() == QEvent::DragLeave) {
        // Which row was marked is not remembered, so all visible rows get their normal colours
        // back.
        for (int16_t i = 1; i <= m_list.padNumberVisibleEntries; ++i)
            SetRowColours(i, false);
        return false;
    }
    if ((top || watched == brdPad) && event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        // Accepted before the drop is handled, since DropOnRow may open a message box.
        e->acceptProposedAction();
        const PadDrop drop = dropOf(e);
        // The top picture stands for row 1, so a drop on it goes in at the top of the visible
        // part, not necessarily at entry 1.
        if (!drop.Source.isEmpty())
            DropOnRow(top ? int16_t(1) : RowAtBorder(e->position().toPoint()), drop);
        return true;
    }
    if (top && event->type() == QEvent::MouseButtonRelease) {
        if (picPadTop->isEnabled())
            ShowPadMenu();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Buttons ------------------------------------------------------------------------------------

void frmPad::FocusHolder()
{
    // Moves the focus off the button just clicked, as a focused push button would be pressed again
    // by the space bar.
    if (isActiveWindow() && isVisible() && HScroll1->isEnabled() && HScroll1->isVisible())
        HScroll1->setFocus();
}

void frmPad::SetToggleLook(QPushButton* button, bool on, const QColor& colour)
{
    QPalette colours = button->palette();
    // The off colour comes from the application's palette, so the button returns to the normal
    // look whatever colour it had.
    colours.setColor(QPalette::Button, on ? colour : QApplication::palette().color(QPalette::Button));
    button->setPalette(colours);
}

void frmPad::SetRunLook(bool running)
{
    SetToggleLook(cmdRunPad, running, kRunGreen);
    cmdRunPad->setIcon(ui::PictureIcon(running ? QStringLiteral("stop") : QStringLiteral("play"), QSize(16, 16)));
    lblPadTime->setText(running ? QStringLiteral("Remaining:") : QStringLiteral("Length:"));
    // The timer runs just as long as the engine's run, which calls this through RunLook at its
    // start, stop and end.
    if (running)
        tmrPad->start();
    else
        tmrPad->stop();
}

void frmPad::ClickRun()
{
    m_engine.RunPressed();
    FocusHolder();
}

void frmPad::ClickPause()
{
    AppendToPad(cartpad::kPauseEntry, true);
    FocusHolder();
}

void frmPad::ClickClear()
{
    // The button is disabled in these cases, but the rule is kept here as well so that it does not
    // rest on the button's state.
    if (m_list.Count() == 0 || m_engine.padRunning) {
        FocusHolder();
        return;
    }
    if (ui::MsgBox(QStringLiteral("Clear the Pad?"), ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
        // Going through the click handlers resets the flag and the button's colour together. They
        // toggle, so each is called only when its mode is on.
        if (m_engine.padLoop)
            ClickLoop();
        if (m_engine.padHookOnly)
            ClickHook();
        m_list.Clear();
        m_engine.padInsertedEntry = false;
        // ClickHook may have written a time for the entries that were still there, so the labels
        // and the length are reset after it.
        lblPadTimeRemain->clear();
        lblPadTime->setText(QStringLiteral("No entries"));
        m_engine.padLengthAfter = 0;
        UpdateDisplay();
        ui::SetMousePointer(ui::vbDefault);
    }
    FocusHolder();
}

void frmPad::ClickUp()
{
    // The window moves by one entry a click and stops at base 0, where entry 1 is in the top row.
    if (m_list.padVisibleBase > 0)
        --m_list.padVisibleBase;
    UpdateDisplay();
    FocusHolder();
}

void frmPad::ClickDown()
{
    // The base stays below Count(), so the last entry can reach the top row at most: with 5
    // entries it stops at 4.
    if (m_list.padVisibleBase + 1 < m_list.Count())
        ++m_list.padVisibleBase;
    UpdateDisplay();
    FocusHolder();
}

void frmPad::ClickLoop()
{
    // A step reads the flag when it picks the next entry; a cart that is already cued stays the
    // next one.
    m_engine.padLoop = !m_engine.padLoop;
    SetToggleLook(cmdLoopPad, m_engine.padLoop, kLoopRed);
    FocusHolder();
}

void frmPad::ClickHook()
{
    m_engine.padHookOnly = !m_engine.padHookOnly;
    SetToggleLook(cmdHookPad, m_engine.padHookOnly, kHookGreen);
    // Hooks and whole carts have different lengths, so the pad's time is worked out again.
    UpdatePadTimeInformation();
    FocusHolder();
}

void frmPad::PlayerStatusNotice(int32_t code, int16_t player, int32_t info)
{
    m_engine.PlayerStatusNotice(code, player, info);
}

// ---- Layout -------------------------------------------------------------------------------------

void frmPad::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The number of rows that fit depends on the height, so each resize repeats the whole layout.
    LayoutPad();
}

void frmPad::LayoutPad()
{
    brdPad->setGeometry(rect());
    const int width = brdPad->width();
    const int rowHeight = fontMetrics().height() + 2;
    const int topHeight = std::max(py(360), 20);
    pnlPadTop->setGeometry(px(30), py(30), width - px(60), topHeight);
    picPadTop->setGeometry(px(45), py(45), pnlPadTop->width() - px(90), topHeight - 2 * py(45));
    picPadTop->setAlignment(Qt::AlignCenter);

    // LayoutControls works out the same button and label heights; change both places together, or
    // the buttons no longer fit the height reserved here.
    const int buttonHeight = std::max(py(345), fontMetrics().height() + 8);
    const int labelHeight = fontMetrics().height() + 2;
    const int progressHeight = py(225);
    const int controlsHeight =
        py(30) + buttonHeight + py(30) + buttonHeight + py(30) + labelHeight + py(30) + progressHeight + py(30);
    // The controls are placed from the bottom edge and the rows fill what is left between them and
    // the top panel.
    brdPadControls->setGeometry(px(60), brdPad->height() - controlsHeight - py(30), width - px(120), controlsHeight);
    LayoutControls();

    const int limit = brdPadControls->y() - py(60);
    int top = pnlPadTop->y() + pnlPadTop->height() + py(15);
    int16_t visible = kRows;
    bool fits = true;
    for (int16_t i = 1; i <= kRows; ++i) {
        PadRow* row = lblPadEntry[size_t(i)];
        row->setGeometry(px(60), top, width - px(120), rowHeight);
        top += rowHeight + py(15);
        // The first row that would cross the limit ends the visible part. With rows 18 high, a
        // step of 19, a first top of 30 and a limit of 100, row 4 would end at 105, so 3 rows
        // show. fits stays false, which hides all later rows too.
        if (fits && row->geometry().top() + rowHeight > limit) {
            fits = false;
            visible = static_cast<int16_t>(i - 1);
        }
        row->setVisible(fits);
    }
    // Stored before the redraw, which fills and blanks just this many rows. The scroll base is
    // kept, so the top entry stays where it was.
    m_list.padNumberVisibleEntries = visible;
    UpdateDisplay();
}

void frmPad::LayoutControls()
{
    const int width = brdPadControls->width();
    // Four equal columns share the width less 140 twips for the margins and gaps: a panel of 3600
    // twips gives columns of 865.
    const int w = px(std::floor((ui::PixelsToTwipsX(width) - 140) / 4));
    const int h = std::max(py(345), fontMetrics().height() + 8);
    cmdRunPad->setGeometry(px(15), py(30), w, h);
    cmdPausePad->setGeometry(cmdRunPad->x() + w + px(30), py(30), w, h);
    cmdClearPad->setGeometry(cmdPausePad->x() + w + px(30), py(30), w, h);
    cmdUpPad->setGeometry(cmdClearPad->x() + w + px(30), py(30), w, h);
    const int second = cmdPausePad->y() + h + py(30);
    // The second line starts under Pause, so Loop, Hook and Down stand below Pause, Clear and Up,
    // and the place below Run stays free.
    cmdLoopPad->setGeometry(cmdRunPad->x() + w + px(30), second, w, h);
    cmdHookPad->setGeometry(cmdLoopPad->x() + w + px(30), second, w, h);
    cmdDownPad->setGeometry(cmdHookPad->x() + w + px(30), second, w, h);
    const int labelTop = second + h + py(30);
    const int labelHeight = fontMetrics().height() + 2;
    // Measured with the label's own font for a time of eight characters; the caption to its left
    // gets the remaining width.
    const int remainWidth = lblPadTimeRemain->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 6;
    lblPadTimeRemain->setGeometry(width - px(60) - remainWidth, labelTop, remainWidth, labelHeight);
    lblPadTime->setGeometry(px(60), labelTop, lblPadTimeRemain->x() - px(60), labelHeight);
    const int progressHeight = py(225);
    // Placed from the panel's bottom, in the strip that LayoutPad reserved with the same height of
    // 225 twips.
    progProgress->setGeometry(px(30), brdPadControls->height() - progressHeight - py(30), width - px(60),
                              progressHeight);
}
