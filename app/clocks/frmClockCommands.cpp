// The clock editor's commands that change the order and number of entries: insert, remove and
// clear, the grid's keys and its pop-up menu, drops onto the grid, the soft buttons and Clear.

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockGridModel.h"
#include "app/clocks/frmClock.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SaveQuestion.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

#include <cmath>

using namespace ClockEntries;

namespace {

// A new entry of that kind, every other field zero.
ClockEntry newEntry(int32_t kind)
{
    ClockEntry entry{};
    SetEntryType(entry, kind);
    return entry;
}

// Val reads the leading number and stops at the first character that does not fit, so "12abc"
// gives 12 and text without a leading number gives 0. Infinity and NaN also become 0, so callers
// can compare the result without checking for them.
double numericValue(const QString& text)
{
    const double value = vbrt::Val(text);
    return std::isfinite(value) ? value : 0.0;
}

// Rounds half to even, then clamps to the 16-bit range: 2.5 gives 2 and 40000 gives 32767.
int16_t categoryNumber(double value)
{
    const double rounded = vbrt::RoundHalfEven(value);
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here and never reaches the cast.
    if (!(rounded >= INT16_MIN))
        return INT16_MIN;
    return rounded > INT16_MAX ? int16_t(INT16_MAX) : static_cast<int16_t>(rounded);
}

// The order is the contract with sftAddItem_Click, which uses the button's index as the index into
// this array.
constexpr std::array<int32_t, 6> kSoftButtonKinds = {etSong, etLink, etCart, etAdvertBreak, etAbsoluteTime, etHardware};

} // namespace

// Only the last position decides: with an entry there the clock counts as full even if earlier
// rows are empty. The user is told here, so callers simply return. The 99 in the message is fixed
// text and does not follow kPositions.
bool frmClock::clockFull()
{
    if (EntryType(m_clock.Entry(ClockModel::kPositions)) == etEmpty)
        return false;
    // An insert would push the last entry off the clock.
    ui::MsgBox(QStringLiteral("This Clock is full: entry 99 is in use, so nothing can be inserted. Remove an entry "
                              "first."),
               ui::vbExclamation);
    return true;
}

// Puts the entry on the current row and moves that row and those below it down by one. It does not
// call ClearUserEdits itself; DropItem and sftAddItem_Click do so first.
void frmClock::InsertEntry(const ClockEntry& entry)
{
    const int row = Row();
    if (row < 1 || row > ClockModel::kPositions)
        return;
    if (clockFull())
        return;
    // Runs from the bottom up so that each entry is copied before its place is overwritten. With
    // 99 positions and row 97, 98 goes to 99, then 97 to 98; the other direction would repeat
    // entry 97 down to the end.
    for (int i = ClockModel::kPositions - 1; i >= row; --i)
        m_clock.SetEntry(i + 1, m_clock.Entry(i));
    m_clock.SetEntry(row, entry);
    UpdateDisplay(0);
    // The selection moves below the new entry, so several inserts in a row keep their order. On
    // the last row there is nothing below, and it stays.
    if (row < ClockModel::kPositions)
        SelectCell(row + 1, Col());
    Beenedited(true);
}

// The row is 1-based like the clock's positions, while the grid's rows count from 0. Pending
// events are processed after each step so that the new height gets painted; other handlers can
// therefore run before this returns, and callers rely on the row and height they read beforehand.
void frmClock::animateRow(int row, int from, int to)
{
    // 15 twips a step: one pixel.
    const int step = 1;
    if (from < to) {
        for (int height = step; height < to;) {
            height = std::min(height + step, to);
            grdClock->setRowHeight(row - 1, height);
            QApplication::processEvents();
        }
    } else {
        for (int height = from; height > to;) {
            height = std::max(height - step, to);
            grdClock->setRowHeight(row - 1, height);
            QApplication::processEvents();
        }
    }
}

// Opens a blank row at the current position and, unlike InsertEntry, does not move the selection
// on. The result is true even when nothing was inserted, so it does not tell success.
bool frmClock::InsertLine()
{
    ClearUserEdits();
    const int row = Row();
    if (row < 1 || row > ClockModel::kPositions)
        return true;
    if (clockFull())
        return true;
    for (int i = ClockModel::kPositions - 1; i >= row; --i)
        m_clock.SetEntry(i + 1, m_clock.Entry(i));
    m_clock.SetEntry(row, ClockEntry{});
    // Must be read before the row is collapsed, as the grid would report 0 afterwards.
    const int height = grdClock->rowHeight(row - 1);
    grdClock->setRowHeight(row - 1, 0);
    UpdateDisplay(0);
    animateRow(row, 0, height);
    // Sets the exact height whatever the animation did: for a height of 1 animateRow takes no step
    // and would leave the row at 0.
    grdClock->setRowHeight(row - 1, height);
    Beenedited(true);
    return true;
}

bool frmClock::RemoveEntry()
{
    ClearUserEdits();
    const int row = Row();
    if (row < 1 || row > ClockModel::kPositions)
        return true;
    const int height = grdClock->rowHeight(row - 1);
    // Comes before the entries move, so the shrinking row still shows the entry being removed.
    animateRow(row, height, 0);
    // Runs from the top down, the reverse of inserting, so each entry is read before it is
    // overwritten. The last position is then emptied, or its entry would stand there twice.
    for (int i = row; i < ClockModel::kPositions; ++i)
        m_clock.SetEntry(i, m_clock.Entry(i + 1));
    m_clock.SetEntry(ClockModel::kPositions, m_emptyEntry);
    grdClock->setUpdatesEnabled(false);
    grdClock->setRowHeight(row - 1, height);
    UpdateDisplay(0);
    Beenedited(true);
    return true;
}

// Works from the current row to the other end of the selection and shifts no entries, whereas
// RemoveEntry closes the gap.
bool frmClock::ClearEntry()
{
    ClearUserEdits();
    const int row = Row();
    if (row < 1 || row > ClockModel::kPositions)
        return true;
    m_clock.ClearEntries(row, RowSel());
    UpdateDisplay(0);
    Beenedited(true);
    return true;
}

// Only a show rules entry has something to open here; for other kinds, or no valid row, it does
// nothing and still returns true.
bool frmClock::EditEntry()
{
    const int row = Row();
    if (row >= 1 && row <= ClockModel::kPositions && EntryType(m_clock.Entry(row)) == etShowRules)
        EditFormat();
    return true;
}

// Does not check the row: the caller must make sure it holds a show rules entry, whose text is the
// reference of the rules to open.
void frmClock::EditFormat()
{
    const QString reference = Text(m_clock.Entry(Row()));
    Sonavel_FN::OpenRulesSet(QStringLiteral("frmShowRules"), reference);
}

void frmClock::toggleEFlag()
{
    const int row = Row();
    if (row < 1)
        return;
    ClockEntry e = m_clock.Entry(row);
    if (EntryType(e) == etEmpty)
        return;
    // The bitwise complement turns 0 into -1 and -1 into 0. It is a toggle only for these two
    // values; 1 would become -2 and still count as set.
    SetEFlag(e, static_cast<int16_t>(~EFlag(e)));
    m_clock.SetEntry(row, e);
    UpdateDisplay(0);
    Beenedited(true);
}

// True means the key was dealt with here. Combinations with Ctrl or Alt are left alone.
bool frmClock::grdClock_KeyDown(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_F2:
        if (Col() == colE)
            toggleEFlag();
        else
            grdClock_Click();
        return true;
    case Qt::Key_Space:
        if (Col() == colE) {
            toggleEFlag();
            return true;
        }
        // In other columns the space is left as a typed character, which grdClock_KeyPress
        // accepts.
        return false;
    case Qt::Key_Delete: {
        const int row = Row();
        if (row < 1)
            return true;
        // Empties the current row alone, whatever the selection spans, and moves nothing up.
        m_clock.SetEntry(row, m_emptyEntry);
        UpdateDisplay(0);
        Beenedited(true);
        return true;
    }
    default:
        return false;
    }
}

// Starts editing by typing: the click handler runs first, then the character goes to the editor
// now visible, so the first keystroke is not lost.
bool frmClock::grdClock_KeyPress(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    if (text.size() != 1 || !GeneralFunctions::IsValidCharacters(text, GeneralFunctions::ccDigitsLettersAndSpace))
        return false;
    grdClock_Click();
    const QChar c = text.at(0).toUpper();
    // In the type column S, L and A pick song, link and advert break directly. If the list does
    // not offer that kind, the key is swallowed without a change.
    if (Col() == colItemType && (c == QLatin1Char('S') || c == QLatin1Char('L') || c == QLatin1Char('A'))) {
        const int32_t kind = c == QLatin1Char('S') ? etSong : c == QLatin1Char('L') ? etLink : etAdvertBreak;
        const int index = comboEntryType->findData(kind);
        if (index >= 0) {
            // The list applies its rule to the selected entries as they are now.
            if (comboEntryType->isHidden())
                snapshotKindList();
            comboEntryType->setCurrentIndex(index);
        }
        return true;
    }
    if (QWidget* editor = VisibleEditor()) {
        QWidget* target = editor;
        // An editable combo box takes its text in its inner line edit, so the key has to go there.
        if (auto* box = qobject_cast<QComboBox*>(editor); box && box->isEditable())
            target = box->lineEdit();
        QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), text);
        QApplication::sendEvent(target, &copy);
    }
    return true;
}

void frmClock::grdClock_MouseDown(QMouseEvent* event)
{
    // The row under the mouse is selected first, because setPopupStates and the menu's commands
    // work on the current row.
    GeneralFunctions::GridSelectRowAtY(*grdClock, static_cast<float>(event->position().y()), true);
    ClearUserEdits();
    QMenu* menu = MainWindow::PopupMenu(QStringLiteral("mnuClock"));
    if (!menu)
        return;
    setPopupStates(menu);
    menu->popup(event->globalPosition().toPoint());
}

// Actions are recognised by object name; one not named here keeps its state. Insert and remove
// stay enabled on an empty row, since removing it closes a gap.
void frmClock::setPopupStates(QMenu* menu)
{
    const int row = Row();
    const bool used = row >= 1 && row <= ClockModel::kPositions && EntryType(m_clock.Entry(row)) != etEmpty;
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QStringLiteral("mnuROEdit")) {
            action->setEnabled(used);
            menu->setDefaultAction(action);
        } else if (name == QStringLiteral("mnuROInsertLine") || name == QStringLiteral("mnuRORemove")) {
            action->setEnabled(true);
        } else if (name == QStringLiteral("mnuROClear")) {
            action->setEnabled(used);
        } else if (name == QStringLiteral("mnuROCut") || name == QStringLiteral("mnuROCopy") ||
                   name == QStringLiteral("mnuROPaste") || name == QStringLiteral("mnuROInsert")) {
            action->setEnabled(false);
        }
    }
}

// ---- Drops -----------------------------------------------------------------------------------

std::optional<ClockEntry> frmClock::entryOfTreeKey(const QString& key)
{
    // A number right after the first character means a one-letter prefix, otherwise the prefix has
    // four letters. "s12" gives "s" and 12; in "song12" the rest "ong12" reads as 0, so it gives
    // "song" and 12.
    const QString prefix = (numericValue(key.mid(1)) > 0 ? key.left(1) : key.left(4)).toLower();
    const double number = numericValue(key.mid(prefix.size()));
    if (prefix == QStringLiteral("type")) {
        // Only a kind this clock may hold.
        const int32_t kind = static_cast<int32_t>(number);
        // Comparing with the truncated value rejects fractions such as 2.5.
        if (number != kind || kind <= 0 || comboEntryType->findData(kind) < 0)
            return std::nullopt;
        return newEntry(kind);
    }
    if (prefix == QStringLiteral("song") || prefix == QStringLiteral("s")) {
        ClockEntry entry = newEntry(etSong);
        SetNumber(entry, number);
        return entry;
    }
    if (prefix == QStringLiteral("link") || prefix == QStringLiteral("l")) {
        ClockEntry entry = newEntry(etLink);
        SetNumber(entry, number);
        return entry;
    }
    if (prefix == QStringLiteral("scat") || prefix == QStringLiteral("lcat")) {
        ClockEntry entry = newEntry(prefix == QStringLiteral("scat") ? etSong : etLink);
        SetCategory(entry, categoryNumber(number));
        return entry;
    }
    // An unknown key gives a blank entry, which DropItem still inserts; only nullopt inserts
    // nothing.
    return ClockEntry{};
}

// Source names are lowered before comparison, so the names listed here must be in lower case.
std::optional<ClockEntry> frmClock::EntryOfDrop(const ItemDrag::Item& item)
{
    const QString source = item.Source.toLower();
    if (source == QStringLiteral("treeitems"))
        return entryOfTreeKey(item.Key);
    if (source == QStringLiteral("lvwitems")) {
        const QString letter = item.Key.left(1).toLower();
        const double number = numericValue(item.Key.mid(1));
        if (letter == QStringLiteral("s")) {
            ClockEntry entry = newEntry(etSong);
            SetNumber(entry, number);
            return entry;
        }
        if (letter == QStringLiteral("l")) {
            ClockEntry entry = newEntry(etLink);
            SetNumber(entry, number);
            return entry;
        }
        if (letter == QStringLiteral("t")) {
            ui::MsgBox(QStringLiteral("You cannot add a Song Collection to a Clock"), ui::vbExclamation);
            return std::nullopt;
        }
        if (letter == QStringLiteral("m")) {
            ui::MsgBox(QStringLiteral("You cannot add a Link Collection to a Clock"), ui::vbExclamation);
            return std::nullopt;
        }
        return ClockEntry{};
    }
    static const QStringList cartSources = {
        QStringLiteral("lblcartnumber"), QStringLiteral("lblcartname"),   QStringLiteral("lvwcarts"),
        QStringLiteral("pnlcart"),       QStringLiteral("pnlcartnumber"), QStringLiteral("lblpadentry"),
        QStringLiteral("lviewitems"),    QStringLiteral("hditem"),        QStringLiteral("lvwhditems")};
    if (cartSources.contains(source)) {
        bool isSong = false;
        int32_t number = 0;
        try {
            number = FindHDItemInDatabase(*database(), item.Tag, isSong);
        } catch (const vbrt::VbError& error) {
            // A failed lookup abandons the drop. It must not fall through to the cart entry below,
            // which is meant for a cart the database does not know as song or link.
            GeneralFunctions::ReportError(QStringLiteral("looking up the dropped cart"), error.number(), false);
            vbrt::Err().Clear();
            return std::nullopt;
        }
        if (number > 0) {
            ClockEntry entry = newEntry(isSong ? etSong : etLink);
            SetNumber(entry, number);
            return entry;
        }
        ClockEntry entry = newEntry(etCart);
        SetText(entry, item.Tag.trimmed());
        return entry;
    }
    if (source == QStringLiteral("lvwlog")) {
        const double kind = numericValue(item.ItemTypeNo);
        const double number = numericValue(item.Info);
        // Of the log's rows only songs and links can be dropped; other kinds are ignored without a
        // message.
        if (kind == etSong || kind == etLink) {
            ClockEntry entry = newEntry(static_cast<int32_t>(kind));
            SetNumber(entry, number);
            return entry;
        }
        return std::nullopt;
    }
    // A source the clock does not know gives nothing.
    return std::nullopt;
}

void frmClock::DropItem(const ItemDrag::Item& item)
{
    ClearUserEdits();
    if (std::optional<ClockEntry> entry = EntryOfDrop(item))
        InsertEntry(*entry);
}

// ---- Buttons ---------------------------------------------------------------------------------

void frmClock::sftAddItem_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(kSoftButtonKinds.size()))
        return;
    ClearUserEdits();
    InsertEntry(newEntry(kSoftButtonKinds[static_cast<size_t>(index)]));
}

void frmClock::sftDeleteItem_Click()
{
    RemoveEntry();
}

void frmClock::cmdClear_Click()
{
    ClearUserEdits();
    if (m_clock.Edited()) {
        // Clearing would lose the changes: the save question first.
        const int answer =
            AskToSaveChanges(QStringLiteral("This Clock has been changed, Do you want to save the changes?"),
                             QStringLiteral("Sonavel is closing, and this Clock has been changed, Do you want to "
                                            "save the changes?"));
        if (answer == ui::vbCancel)
            return;
        // A failed save stops the command too, so the changes stay in the window. The clock is
        // replaced only if it was unchanged, was saved, or the user declined to save.
        if (answer == ui::vbYes && !SaveClock())
            return;
    }
    LoadClock(QString());
}
