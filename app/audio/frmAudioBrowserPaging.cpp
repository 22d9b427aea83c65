// The Audio Browser's paging and jumping, its keys, the list's and the item controls' mouse
// events, opening and playing items, and the drag of an item's reference.
#include "app/audio/Belvora_Audio.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ItemDrag.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iEditHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "controls/harddisk/HardDiskItem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/InputCodes.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// Moves the Audio Browser through its pages, turns keys and mouse events into commands, and starts
// the drag of an item's reference. The navigation buttons and page keys meet in NavigationClicked,
// and the page itself comes from DisplayHDItems, with the text of txtJumpTo shared between them.
// eventFilter hands window-wide keys to HandleWindowKey and treats the rest by the control they
// were meant for. List rows and item controls share one drag path: a press stores DragStartX and
// DragStartY, a move far enough calls StartDrag, and -1 means that no drag is armed. While bBusy
// is set, paging and clicks are ignored and Escape only asks for a stop.
bool NumericReferences()
{
    return (State().PrimaryAudioFlags & afNumericReference) != 0;
}

iPlayoutSystem* Playout()
{
    return State().PrimaryPlayoutSystem.get();
}

// The value of a text: its leading whole number, 0 when it has none (kept within 32 bits).
int64_t ValueOf(const QString& text)
{
    // Spaces at either end are dropped first, then one sign is accepted and reading stops at the
    // first character that is not a digit: " -12a" gives -12, and "A12" gives 0.
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // The running value is capped at 2^40 after each digit, so the next multiplication by ten
    // still fits in 64 bits however long the text is.
    int64_t value = 0;
    for (; i < t.size() && t[i].isDigit(); ++i)
        value = std::min<int64_t>(value * 10 + t[i].digitValue(), 1LL << 40);
    return negative ? -value : value;
}

QString JumpRangeMessage(const QString& reference)
{
    return QStringLiteral("You cannot jump to ") + HDItemWord() + QStringLiteral(" ") + reference +
           QStringLiteral(" because it is not in the range you have specified");
}

// Whether two points (twips) lie within `tolerance` of each other on each axis.
bool IsNearPoint(double x1, double y1, double x2, double y2, double tolerance)
{
    // The tolerance holds for each axis apart, not for the straight distance: with 30, a shift of
    // 30 by 30 is still near, and 31 on one axis alone is not.
    return std::abs(x1 - x2) <= tolerance && std::abs(y1 - y2) <= tolerance;
}

int16_t ShiftState(Qt::KeyboardModifiers modifiers)
{
    // Builds the bit mask that the cart player key handler takes: Shift adds 1, Ctrl 2 and Alt 4,
    // so Ctrl+Alt gives 6.
    int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

// The text a key press types (empty for keys that type nothing).
bool IsDigitKey(const QKeyEvent* e)
{
    const QString t = e->text();
    // Tests the typed text, not the key code, so digits of the number pad count too. Only the
    // characters 0 to 9 pass, not the digits of other scripts.
    return t.size() == 1 && t[0] >= u'0' && t[0] <= u'9';
}

bool TypesText(const QKeyEvent* e)
{
    // Ctrl and Alt combinations do not count as typing. The digit filters in eventFilter rely on
    // this to let shortcuts such as Ctrl+C through.
    return !e->text().isEmpty() && e->text().at(0).isPrint() &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// ---- Navigation ----

void frmAudioBrowser::NavigationClicked(const QString& key)
{
    if (bBusy)
        return;
    const QString k = key.toLower();
    iPlayoutSystem* playout = Playout();
    if (k == QStringLiteral("jump")) {
        DisplayHDItems();
    } else if (k == QStringLiteral("forward")) {
        PageForward();
    } else if (k == QStringLiteral("backward")) {
        PageBackward();
    }
    (void)playout;
    // After each command the jump box takes the focus back with its text selected, so that the
    // next reference typed replaces the old one.
    if (txtJumpTo->isVisible() && txtJumpTo->isEnabled()) {
        txtJumpTo->setFocus();
        txtJumpTo->selectAll();
    }
}

// Goes on from the last reference shown. When nothing has been shown, a numeric browser steps one
// page from the number in the box, and one with text references starts at the empty reference.
void frmAudioBrowser::PageForward()
{
    iPlayoutSystem* playout = Playout();
    if (!playout)
        return;
    if (NumericReferences()) {
        // With "120" shown last the target is 121. With nothing shown, "40" in the box and 20
        // items per page, it is 60.
        int64_t target = LastDisplayedReference.isEmpty() ? ValueOf(txtJumpTo->text()) + ItemsPerPage
                                                          : ValueOf(LastDisplayedReference) + 1;
        const int64_t first = ValueOf(playout->GetFirstHardDiskReference(QString()));
        const int64_t last = ValueOf(playout->GetLastHardDiskReference(QString()));
        // std::clamp needs its lower bound to be no greater than its upper one, hence the min and
        // max around the two references. A target past the end lands on the last item.
        target = std::clamp(target, std::min(first, last), std::max(first, last));
        JumpToItem(QString::number(target));
    } else {
        JumpToItem(LastDisplayedReference.isEmpty() ? QString()
                                                    : playout->GetNextHardDiskReference(LastDisplayedReference));
    }
}

void frmAudioBrowser::PageBackward()
{
    iPlayoutSystem* playout = Playout();
    if (!playout)
        return;
    // When all items are displayed, the start of the previous page is found by walking back one
    // reference at a time, up to ItemsPerPage steps. Otherwise DisplayHDItems does the walking
    // itself, told so by bDisplayBackwards.
    if (bAllItemsDisplayed) {
        const bool numeric = NumericReferences();
        const int64_t first = ValueOf(playout->GetFirstHardDiskReference(QString()));
        QString current = txtJumpTo->text();
        for (int32_t i = 0; i < ItemsPerPage; ++i) {
            // The walk ends early at the first reference, or when the playout system has no
            // previous one, so a short way back still leads to a valid start.
            if (numeric && ValueOf(current) <= first)
                break;
            const QString previous = playout->GetPreviousHardDiskReference(current);
            if (previous.isEmpty())
                break;
            current = previous;
        }
        JumpToItem(current);
        return;
    }
    // The flag must be set before DisplayHDItems reads it and cleared afterwards, or the next
    // ordinary display would run backwards too.
    bDisplayBackwards = true;
    DisplayHDItems();
    // The box takes the reference of the first item now shown, so that the next page is counted
    // from there. An empty page leaves the text as it was.
    if (std::shared_ptr<clsHardDiskItem> item = ItemOf(1); item && !item->Reference.isEmpty())
        txtJumpTo->setText(item->Reference);
    bDisplayBackwards = false;
}

void frmAudioBrowser::OnJumpTextChanged()
{
    const QString text = txtJumpTo->text();
    if (NumericReferences()) {
        iPlayoutSystem* playout = Playout();
        // Without a playout system both ends count as 0, and the buttons are still set from that.
        const int64_t first = playout ? ValueOf(playout->GetFirstHardDiskReference(QString())) : 0;
        const int64_t last = playout ? ValueOf(playout->GetLastHardDiskReference(QString())) : 0;
        const int64_t value = ValueOf(text);
        SetButtonEnabled(QStringLiteral("jump"), !text.isEmpty());
        SetButtonEnabled(QStringLiteral("backward"), value > first);
        // Forward stays enabled for up to one page beyond the last reference. With last 500 and 20
        // items per page, 519 enables it and 520 does not. Backward needs a value above the first
        // reference.
        SetButtonEnabled(QStringLiteral("forward"), value < last + ItemsPerPage);
    } else {
        // Text references cannot be compared by value here, so paging only needs some text in the
        // box, while a jump from an empty box is allowed.
        SetButtonEnabled(QStringLiteral("jump"), true);
        SetButtonEnabled(QStringLiteral("backward"), !text.isEmpty());
        SetButtonEnabled(QStringLiteral("forward"), !text.isEmpty());
    }
}

void frmAudioBrowser::JumpToItem(const QString& HDRef)
{
    // A difference in case alone leaves the text as typed. The box is set before the range test
    // below, so a refused reference stays visible there.
    if (txtJumpTo->text().compare(HDRef, Qt::CaseInsensitive) != 0)
        txtJumpTo->setText(HDRef);
    // Display mode 2 shows a range the user has entered, and both of its ends are included. With
    // 100 to 200, both 100 and 200 pass, and 201 brings the message and leaves the list as it is.
    if (NumericReferences() && DisplayMode == 2) {
        const int64_t value = ValueOf(HDRef);
        if (value < ValueOf(txtHDRangeStart->text()) || value > ValueOf(txtHDRangeEnd->text())) {
            ui::MsgBox(JumpRangeMessage(HDRef), ui::vbExclamation);
            return;
        }
    }
    DisplayHDItems();
}

// Answers Enter in the jump box and reports the key as used on every path. In display mode 2 it
// selects a row in the list instead of showing another page.
bool frmAudioBrowser::JumpBoxEnter()
{
    if (DisplayMode != 2) {
        JumpToItem(txtJumpTo->text());
        txtJumpTo->selectAll();
        return true;
    }
    const int64_t value = ValueOf(txtJumpTo->text());
    if (value < ValueOf(txtHDRangeStart->text()) || value > ValueOf(txtHDRangeEnd->text())) {
        ui::MsgBox(JumpRangeMessage(txtJumpTo->text()), ui::vbExclamation);
        txtJumpTo->selectAll();
        return true;
    }
    // The first pass searches the rows already there and fills the list only when it is empty. The
    // second pass displays the items again and searches once more, but only if the scan was not
    // complete after the first.
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2 || lvwHDItems->topLevelItemCount() == 0)
            DisplayHDItems();
        for (int r = 0; r < lvwHDItems->topLevelItemCount(); ++r) {
            QTreeWidgetItem* row = lvwHDItems->topLevelItem(r);
            const QString key = RowKey(row);
            // Takes the first row, from the top, whose number is not below the one asked for:
            // among 100, 105 and 110, a jump to 103 selects 105. The key's first character is not
            // part of the reference and is skipped.
            if (ValueOf(key.mid(1)) >= value) {
                // The old current row is deselected by hand, because making another row current
                // need not clear it when several rows can be selected.
                if (QTreeWidgetItem* current = lvwHDItems->currentItem())
                    current->setSelected(false);
                lvwHDItems->setCurrentItem(row);
                row->setSelected(true);
                lvwHDItems->scrollToItem(row);
                // The commands on selected items and the count follow, as after a click.
                UpdateSelectionCommands();
                lvwHDItems->setFocus();
                txtJumpTo->selectAll();
                return true;
            }
        }
        // A completed scan has no more rows to offer, so a second display would find nothing new.
        if (bScanCompleted)
            break;
    }
    txtJumpTo->selectAll();
    return true;
}

// ---- Highlight ----

void frmAudioBrowser::HighlightItem(int32_t index)
{
    // Index 0 is never a control, as the items count from 1. An index out of range or an empty
    // slot hides the highlight.
    if (index < 1 || index >= static_cast<int32_t>(hdItem.size()) || !hdItem[static_cast<size_t>(index)]) {
        shpHighlight->hide();
        return;
    }
    const QRect r = hdItem[static_cast<size_t>(index)]->geometry();
    const int dx = ui::TwipsToPixelsX(15);
    const int dy = ui::TwipsToPixelsY(15);
    // The frame starts 15 twips above and to the left and is 45 twips larger than the control.
    // Where 15 twips make one pixel, a control at x 100 and 200 wide gets a frame at 99 and 203
    // wide.
    shpHighlight->setGeometry(r.x() - dx, r.y() - dy, r.width() + ui::TwipsToPixelsX(45),
                              r.height() + ui::TwipsToPixelsY(45));
    shpHighlight->show();
    // The order matters: the frame is raised above the neighbouring controls, then the control
    // above the frame, so that only the frame's rim shows.
    shpHighlight->raise();
    hdItem[static_cast<size_t>(index)]->raise();
}

// ---- Keys ----

void frmAudioBrowser::keyPressEvent(QKeyEvent* event)
{
    if (HandleWindowKey(event))
        return;
    QWidget::keyPressEvent(event);
}

// Returns true when the key is used up. On false the caller lets the key go on to its control or
// to the base class.
bool frmAudioBrowser::HandleWindowKey(QKeyEvent* event)
{
    const int key = event->key();
    // Escape comes before the busy test because it is the way to stop a running display. When idle
    // it cancels the pick in mini browser mode and otherwise unloads the window.
    if (key == Qt::Key_Escape) {
        if (bBusy)
            bStopRequested = true;
        else if (bMiniBrowserMode)
            CancelPick();
        else
            Unload();
        return true;
    }
    if (bBusy)
        return false;
    if (const int16_t code = ui::VirtualKeyCode(key); code != 0) {
        const int16_t answer = Belvora_Audio::HandleCartPlayerKey(code, ShiftState(event->modifiers()), 0);
        // An answer of 0 means that the cart player keys have used the press. Any other answer
        // lets the browser's own keys below have their turn.
        if (answer == 0)
            return true;
    }
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (ctrl && key == Qt::Key_A) {
        lvwHDItems->selectAll();
        tmrUpdateSelectedCount->start();
        return true;
    }
    // In display mode 2, or with the button disabled, the page keys are not used here and fall
    // through, so the focused control can scroll by itself.
    if (key == Qt::Key_PageDown && DisplayMode != 2 && ButtonEnabled(QStringLiteral("forward"))) {
        NavigationClicked(QStringLiteral("forward"));
        return true;
    }
    if (key == Qt::Key_PageUp && DisplayMode != 2 && ButtonEnabled(QStringLiteral("backward"))) {
        NavigationClicked(QStringLiteral("backward"));
        return true;
    }
    if (key == Qt::Key_Insert && !ctrl) {
        DoCommand(QStringLiteral("edit"));
        return true;
    }
    if (key == Qt::Key_Delete && ctrl) {
        DoCommand(QStringLiteral("delete"));
        return true;
    }
    return false;
}

bool frmAudioBrowser::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The hover picture only follows the import button here. False is returned so that the button
    // still gets its own move and show events.
    if (watched == m_importButton) {
        if (type == QEvent::Move || type == QEvent::Show)
            MoveHoverOverImport();
        return false;
    }
    // Selecting is put off until the event loop runs again, because the mouse click that gives the
    // focus also places the cursor and would undo the selection. The box is the timer's context,
    // so the call is dropped if the box goes first.
    if (type == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        else if (watched == comboSearch && comboSearch->lineEdit())
            QTimer::singleShot(0, comboSearch->lineEdit(), [this] { comboSearch->lineEdit()->selectAll(); });
        return false;
    }
    if (type == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // The window sees every key first.
        if (e->key() == Qt::Key_Escape || (!enter && watched != lvwHDItems && HandleWindowKeyFirst(e)))
            return HandleWindowKey(e);
        // In the list a key the window does not use goes on to the tests below, and in the end to
        // the list itself.
        if (watched == lvwHDItems && HandleWindowKeyFirst(e) && HandleWindowKey(e))
            return true;
        // During a display Enter is swallowed, since it would start another one. Other keys still
        // reach their control.
        if (bBusy)
            return enter;
        if (watched == txtJumpTo) {
            if (enter)
                return JumpBoxEnter();
            // With numeric references, printable characters other than digits are swallowed.
            // Backspace, arrows and Ctrl shortcuts pass, because TypesText is false for them.
            if (NumericReferences() && TypesText(e) && !IsDigitKey(e))
                return true;
            return false;
        }
        if (watched == txtHDRangeStart || watched == txtHDRangeEnd) {
            if (enter) {
                DisplayHDItems();
                return true;
            }
            // The range boxes let the full stop through as well as digits.
            if (NumericReferences() && TypesText(e) && !IsDigitKey(e) && e->text() != QStringLiteral("."))
                return true;
            return false;
        }
        if (watched == comboSearch || (comboSearch->lineEdit() && watched == comboSearch->lineEdit())) {
            if (enter) {
                DisplayHDItems();
                return true;
            }
            return false;
        }
        if (watched == lvwHDItems && enter) {
            OnListDoubleClicked();
            return true;
        }
        return false;
    }
    if (watched == lvwHDItems->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            // The drag is armed only when the press lands on a row. Positions are kept in twips,
            // as in the item controls, so that both share one tolerance.
            if (e->button() == Qt::LeftButton && lvwHDItems->itemAt(e->position().toPoint())) {
                DragStartX = ui::PixelsToTwipsX(e->position().toPoint().x());
                DragStartY = ui::PixelsToTwipsY(e->position().toPoint().y());
            }
            return false;
        }
        if (type == QEvent::MouseButtonRelease) {
            DragStartX = -1;
            DragStartY = -1;
            return false;
        }
        if (type == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (lvwHDItems->topLevelItemCount() > 0 && (e->buttons() & Qt::LeftButton) && DragStartX >= 0 &&
                lvwHDItems->currentItem()) {
                const double x = ui::PixelsToTwipsX(e->position().toPoint().x());
                const double y = ui::PixelsToTwipsY(e->position().toPoint().y());
                // The pointer must move more than 30 twips on one axis before a drag starts, which
                // keeps a slightly shaky click from becoming one.
                if (!IsNearPoint(x, y, DragStartX, DragStartY, 30)) {
                    const QString key = RowKey(lvwHDItems->currentItem());
                    StartDrag(lvwHDItems, key.mid(1));
                    // The move that started the drag is kept from the list, which would otherwise
                    // treat it as a selection by dragging.
                    return true;
                }
            }
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only names the keys that HandleWindowKey should see ahead of the focused control, and has no
// effect itself. The function keys are included for the cart players.
bool frmAudioBrowser::HandleWindowKeyFirst(const QKeyEvent* e) const
{
    const int key = e->key();
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    return (ctrl && key == Qt::Key_A) || key == Qt::Key_PageDown || key == Qt::Key_PageUp || key == Qt::Key_Insert ||
           (ctrl && key == Qt::Key_Delete) || (key >= Qt::Key_F1 && key <= Qt::Key_F24);
}

// ---- The list ----

void frmAudioBrowser::OnColumnClicked(int column)
{
    if (bBusy)
        return;
    // Column 1 is sorted by the data of column 0, so clicking one after the other counts as the
    // same column and turns the order round.
    const int sortBy = column == 1 ? 0 : column;
    if (sortBy == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // A new column keeps the order last used. Only a second click on the same column reverses it.
    m_sortColumn = sortBy;
    lvwHDItems->sortItems(sortBy, m_sortOrder);
}

// Also serves Enter in the list. In mini browser mode the reference is picked for the caller and
// no card is opened.
void frmAudioBrowser::OnListDoubleClicked()
{
    if (bBusy)
        return;
    QTreeWidgetItem* row = lvwHDItems->currentItem();
    if (!row)
        return;
    const QString reference = RowReference(row);
    if (bMiniBrowserMode) {
        PickReference(reference);
        return;
    }
    OpenCardOrEditor(reference);
}

void frmAudioBrowser::OpenCardOrEditor(const QString& reference)
{
    // The card that uses the reference, or the item editor; else a card existing or new.
    bool isSong = false;
    if (!MainWindow::OpenCardForAudio(reference, isSong))
        MainWindow::OpenOrCreateCardForAudio(reference);
}

// ---- Item controls ----

HardDiskItem* frmAudioBrowser::MakeItemControl(int32_t index)
{
    auto* control = new HardDiskItem(displayArea);
    control->setObjectName(QStringLiteral("hdItem%1").arg(index));
    control->SetBorderWidth(4);
    auto font = std::make_shared<QFont>(QStringLiteral("Arial"));
    font->setPointSizeF(8.25);
    control->SetMainFont(font);
    // The time font is a copy, so a later change to one font does not alter the other.
    control->SetTimeFont(std::make_shared<QFont>(*font));
    // The flags are read once here, so a change to them later does not reach controls already
    // made.
    const int32_t flags = State().PrimaryAudioFlags;
    control->SetCanEdit((flags & afSaveableAudio) != 0);
    control->SetCanPlay((flags & afPlayableAudio) != 0);
    connect(control, &HardDiskItem::MouseDown, this, [this, index](short& button, short& shift, float& x, float& y) {
        (void)shift;
        OnItemPressed(index, button, x, y);
    });
    connect(control, &HardDiskItem::MouseMove, this, [this, index](short& button, short& shift, float& x, float& y) {
        (void)shift;
        OnItemMoved(index, button, x, y);
    });
    // Releasing the button disarms the drag, so a later move without a press on this item cannot
    // start one.
    connect(control, &HardDiskItem::MouseUp, this, [this](short&, short&, float&, float&) {
        DragStartX = -1;
        DragStartY = -1;
        UpdateSelectionCommands();
    });
    connect(control, &HardDiskItem::DblClick, this, [this, index] { OnItemDoubleClicked(index); });
    connect(control, &HardDiskItem::EditClicked, this, [this, index] {
        if (bBusy)
            return;
        if (std::shared_ptr<clsHardDiskItem> item = ItemOf(index); item && Playout())
            Playout()->EditHardDiskItem(item->Reference, this, true);
    });
    connect(control, &HardDiskItem::PlayClicked, this, [this, index] {
        if (bBusy)
            return;
        if (std::shared_ptr<clsHardDiskItem> item = ItemOf(index))
            Belvora_Audio::CueCartInFreePlayer(static_cast<int32_t>(ValueOf(item->Reference)), 0);
    });
    connect(control, &HardDiskItem::InfoClicked, this,
            [this, index](int32_t& infoType) { OnItemInfo(index, static_cast<int16_t>(infoType), true); });
    connect(control, &HardDiskItem::TimeClicked, this,
            [this, index](int32_t& timeType) { OnItemInfo(index, static_cast<int16_t>(timeType), false); });
    return control;
}

void frmAudioBrowser::OnItemPressed(int32_t index, int16_t button, double x, double y)
{
    if (bBusy)
        return;
    std::shared_ptr<clsHardDiskItem> item = ItemOf(index);
    SelectedItemIndex = index;
    // The selection follows a press of any button. A slot without an item clears the reference,
    // and only button 1 on an item arms a drag.
    SelectedReference = item ? item->Reference : QString();
    HighlightItem(index);
    if (button == 1 && item) {
        DragStartX = x;
        DragStartY = y;
    }
}

void frmAudioBrowser::OnItemMoved(int32_t index, int16_t button, double x, double y)
{
    if (bBusy)
        return;
    std::shared_ptr<clsHardDiskItem> item = ItemOf(index);
    // Here the button is tested as a bit, so the left button counts even when another is held with
    // it.
    if (!item || !(button & 1) || DragStartX < 0)
        return;
    if (!IsNearPoint(x, y, DragStartX, DragStartY, 30))
        StartDrag(hdItem[static_cast<size_t>(index)], item->Reference);
}

void frmAudioBrowser::OnItemDoubleClicked(int32_t index)
{
    if (bBusy)
        return;
    std::shared_ptr<clsHardDiskItem> item = ItemOf(index);
    if (!item)
        return;
    if (bMiniBrowserMode) {
        PickReference(item->Reference);
        return;
    }
    OpenCardOrEditor(item->Reference);
}

// Serves both menus of the control: info is true for the information menu and false for the times.
// Type 0 is the one that opens no editor.
void frmAudioBrowser::OnItemInfo(int32_t index, int16_t type, bool info)
{
    if (bBusy)
        return;
    std::shared_ptr<clsHardDiskItem> item = ItemOf(index);
    iPlayoutSystem* playout = Playout();
    if (!item || !playout)
        return;
    if (type == 0) {
        if (info) {
            // The information menu shows the notes: the control gets the item read in full. A
            // re-read that answers none, or fails, keeps the item shown.
            std::shared_ptr<clsHardDiskItem> full;
            vbrt::IgnoringErrors([&] { full = playout->GetHardDiskItem(item->Reference, hitNonSpecific, true); });
            if (full)
                hdItem[static_cast<size_t>(index)]->SetHardDiskItem(full);
        }
        return;
    }
    std::shared_ptr<iEditHardDiskItem> editor = playout->EditHardDiskItem(item->Reference, this, false);
    if (!editor)
        return;
    // Pending events run first for the information menu, before EditInformation takes over.
    if (info)
        QCoreApplication::processEvents();
    editor->EditInformation(static_cast<enEditInfo>(type));
}

// ---- Drag ----

void frmAudioBrowser::StartDrag(QWidget* source, const QString& reference)
{
    // The start point is cleared before the drag runs, so that moves arriving meanwhile cannot
    // start a second one.
    DragStartX = -1;
    DragStartY = -1;
    if (reference.isEmpty())
        return;
    ItemDrag::Item item;
    item.Source = source == lvwHDItems ? QStringLiteral("lvwHDItems") : QStringLiteral("hdItem");
    item.Tag = reference;
    // Only a drag from the list carries a row key. One from an item control has just the reference
    // in its tag.
    if (source == lvwHDItems && lvwHDItems->currentItem())
        item.Key = RowKey(lvwHDItems->currentItem());
    source->setProperty("Tag", reference);
    m_lastDrag = item;
    // A DragRunner takes the place of the real drag. The item is already complete and stored in
    // m_lastDrag by then, so both ways leave the same record.
    if (DragRunner) {
        DragRunner(item);
        return;
    }
    auto* drag = new QDrag(source);
    drag->setMimeData(ItemDrag::ToMimeData(item));
    drag->setPixmap(ui::Picture(QStringLiteral("audio"), QSize(32, 32)));
    // exec returns only when the item has been dropped or the drag cancelled. Qt deletes the drag
    // object afterwards, so it must live on the heap and is not deleted here.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

QString frmAudioBrowser::RowKey(const QTreeWidgetItem* row)
{
    // A null row gives an empty key, and so an empty reference from RowReference, which callers
    // can test without checking the row first.
    return row ? row->data(0, kRowKeyRole).toString() : QString();
}

QString frmAudioBrowser::RowReference(const QTreeWidgetItem* row)
{
    // The key is one leading character followed by the reference, so rows must be given keys of
    // that form through SetRowKey.
    return RowKey(row).mid(1);
}

void frmAudioBrowser::SetRowKey(QTreeWidgetItem* row, const QString& key)
{
    row->setData(0, kRowKeyRole, key);
}
