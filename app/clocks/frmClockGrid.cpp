// The clock editor's grid: its rows drawn from the entries, its columns and the three views, the
// width of the Description column and the column chooser.

#include "app/clocks/AutoHookSettings.h"
#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockGridModel.h"
#include "app/clocks/ClockStatistics.h"
#include "app/clocks/frmClock.h"
#include "app/common/ColumnFit.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/common/frmConfigureWindow.h"
#include "app/database/clsSVDatabase.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cmath>

using namespace ClockEntries;

namespace {

// The flag marks the number as an index into the system colours, so the shade follows the
// desktop's settings. Grey stands for a cell that does not apply to the entry's kind.
QColor greyCell()
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace);
}
QColor whiteCell()
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowBackground);
}

// Returns a reference, so a kind outside 0 to kLastEntryType needs the static empty string to
// refer to. The range test must come before the cast to size_t, which would turn a negative kind
// into a huge index.
const QString& shortCaption(int32_t kind)
{
    static const QString none;
    if (kind < 0 || kind > kLastEntryType)
        return none;
    return State().EntryTypeNames[static_cast<size_t>(kind)].ShortCaption;
}

const QString& longCaption(int32_t kind)
{
    static const QString none;
    if (kind < 0 || kind > kLastEntryType)
        return none;
    return State().EntryTypeNames[static_cast<size_t>(kind)].LongCaption;
}

// A number without thousands separators and with only the decimals it has.
QString decimalText(double value)
{
    // Fifteen significant digits keep a large item number whole: 1234567 stays "1234567", where
    // the default six digits would give "1.23457e+06".
    return QString::number(value, 'g', 15);
}

// The row of the cursor's Main index with that key; false when there is none.
bool seekMain(const jet::RecordsetPtr& cursor, const QVariantList& key)
{
    // A missing table raises a VB error instead of returning false. The description lookups run
    // inside lookupText, which turns that error into the fallback text and one report.
    if (!cursor)
        vbrt::Raise(vbrt::errObjectNotSet);
    // Seek works on the current index, so the cursor must stand on Main first. It is switched only
    // when needed and stays on Main afterwards, and a successful seek leaves the cursor on the
    // found record for the caller to read.
    if (cursor->CurrentIndex().compare(QStringLiteral("Main"), Qt::CaseInsensitive) != 0)
        cursor->SetIndex(QStringLiteral("Main"));
    cursor->Seek(QStringLiteral("="), key);
    return !cursor->NoMatch();
}

// The names of the set bits joined by "/", blanks at either end dropped.
// The name of a song or link category for the grid; empty for none.
QString categoryText(clsSVDatabase* db, bool song, int16_t category)
{
    // Category numbers count from 1; zero and below mean that no category was chosen, which is not
    // the same as a chosen one whose name is gone.
    if (category < 1)
        return QString();
    const QString name =
        db ? (song ? db->SongCategory(category) : db->LinkCategory(category)).Description.trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("<Deleted Category>") : name;
}

// The name of a song or link type for the grid; empty for none.
QString typeText(clsSVDatabase* db, bool song, int16_t type)
{
    if (type < 1)
        return QString();
    const QString name = db ? (song ? db->SongType(type) : db->LinkType(type)).Description.trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("<Deleted Type>") : name;
}

// What an auto-hook entry plays, as its description cell says it.
QString autoHookSummary(const ClockEntry& e)
{
    // Any selection other than the three named ones leaves the word empty, so the text then starts
    // with the count. A random hook of 5 items with pre cart 100 reads "Random 5 items ( Pre:100
    // )".
    const AutoHookSettings settings = AutoHookSettings::Read(Text(e), 0);
    QString word;
    if (settings.Selection == AutoHookSettings::selectNext)
        word = QStringLiteral("Next ");
    else if (settings.Selection == AutoHookSettings::selectNextReversed)
        word = QStringLiteral("Next (Reversed) ");
    else if (settings.Selection == AutoHookSettings::selectRandom)
        word = QStringLiteral("Random ");
    QString summary = word + QString::number(settings.MaximumItems) + QStringLiteral(" items");
    if (!settings.PreCart.isEmpty() || !settings.SeparatorCart.isEmpty() || !settings.PostCart.isEmpty()) {
        summary += QStringLiteral(" (");
        if (!settings.PreCart.isEmpty())
            summary += QStringLiteral(" Pre:") + settings.PreCart;
        if (!settings.SeparatorCart.isEmpty())
            summary += QStringLiteral(" Sep:") + settings.SeparatorCart;
        if (!settings.PostCart.isEmpty())
            summary += QStringLiteral(" Post:") + settings.PostCart;
        if (!settings.AlternateCart.isEmpty())
            summary += QStringLiteral(" Alt:") + settings.AlternateCart;
        if (settings.Hours > 0)
            summary += QStringLiteral(" Number Hours:") + QString::number(settings.Hours);
        summary += QStringLiteral(" )");
    }
    return summary;
}

// Both bounds are included. The name callback is a template parameter, so each caller can pass its
// own lambda over a database or a name table, and it is called only for allowed values.
template <typename Name> QString joinedNames(int first, int last, const std::function<bool(int)>& allowed, Name name)
{
    QString text;
    for (int n = first; n <= last; ++n) {
        if (allowed(n))
            text += name(n) + QStringLiteral("/");
    }
    // Each name is added with its slash, so the last one leaves a slash too many: values 1 and 3
    // named A and C build "A/C/", which becomes "A/C".
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text.trimmed();
}

} // namespace

void frmClock::SetColumnProperties(int columnNumber, const QString& caption, int columnWidth, Qt::Alignment alignment)
{
    if (columnNumber < 0 || columnNumber >= kColumns)
        return;
    // The caption goes in before the width, because showColumn measures the header's caption to
    // find the least width the column may have.
    grdClockModel->SetCaption(columnNumber, caption);
    grdClockModel->SetAlignment(columnNumber, alignment);
    showColumn(columnNumber, columnWidth);
}

// Takes a column that must lie within 0 to kColumns - 1, as nothing here checks it. A width of
// zero or less hides the column.
void frmClock::showColumn(int column, int twips)
{
    // Keeps the width that was asked for, not the wider one the texts may force below.
    // SizeDescriptionColumn goes back to this value, so widening never builds up from one refresh
    // to the next.
    m_widths[static_cast<size_t>(column)] = std::max(0, twips);
    grdClock->setColumnHidden(column, twips <= 0);
    if (twips <= 0)
        return;
    // A shown column is at least as wide as its caption and the texts it holds need (the
    // description too: where the rest of the grid leaves it less, the grid scrolls).
    int pixels = ui::TwipsToPixelsX(twips);
    // The cast is for access only: QTableView makes this method protected while its base class has
    // it public. The call is virtual, so the table's own measuring still runs.
    const int texts = static_cast<const QAbstractItemView*>(grdClock)->sizeHintForColumn(column);
    // With 15 twips to the pixel, 1500 twips ask for 100 pixels; a caption needing 120 makes the
    // column 120 wide. The description is measured by its texts alone, without its caption.
    if (column != colDescription)
        pixels = std::max({pixels, grdClock->horizontalHeader()->sectionSizeHint(column), texts});
    else
        pixels = std::max(pixels, texts);
    grdClock->setColumnWidth(column, pixels);
}

// Gives the width in twips last asked for, which can be less than the column takes on screen. Zero
// means hidden or no such column.
int frmClock::ColumnWidthTwips(int column) const
{
    if (column < 0 || column >= kColumns)
        return 0;
    return m_widths[static_cast<size_t>(column)];
}

// Must run after m_viewMode or m_advancedViewColumns changes. It sets every column the view
// governs and sizes the description last, since that width depends on what the others take.
void frmClock::ApplyViewColumns()
{
    auto setWidth = [this](int column, int twips) { showColumn(column, twips); };
    switch (m_viewMode) {
    case 0:
        // The simple view only hides these columns; it gives the remaining ones no new width.
        for (int column : {16, 17, 6, 7, 8, 9, 10, 14, 15, 11, 12, 13})
            setWidth(column, 0);
        cmdSelectColumns->setEnabled(false);
        break;
    case 1:
        for (int p = 1; p <= 18; ++p) {
            // Character p - 1 of the string stands for column p, and a space or a missing
            // character hides it. "X X" shows columns 1 and 3 and hides 2 and 4 to 18. Column 0 is
            // not governed by the string.
            const bool shown = p <= m_advancedViewColumns.size() && m_advancedViewColumns.at(p - 1) != QLatin1Char(' ');
            setWidth(p, shown ? m_standardWidths[static_cast<size_t>(p)] : 0);
        }
        cmdSelectColumns->setEnabled(true);
        break;
    default:
        for (int p = 1; p <= 18; ++p)
            setWidth(p, m_standardWidths[static_cast<size_t>(p)]);
        cmdSelectColumns->setEnabled(false);
        break;
    }
    SizeDescriptionColumn();
}

// Sizes every visible column, not just the description. Run it again whenever cell texts change,
// because the least widths come from those texts.
void frmClock::SizeDescriptionColumn()
{
    // The other columns at the widths their view set (a fit below may have changed them).
    int used = 255;
    // Each column is set back to its asked width and then measured in pixels as it really stands,
    // so a column widened by its texts counts in full against the room left for the description.
    for (int column = 0; column < kColumns; ++column) {
        if (column != colDescription && !grdClock->isColumnHidden(column)) {
            showColumn(column, m_widths[static_cast<size_t>(column)]);
            used += static_cast<int>(ui::PixelsToTwipsX(grdClock->columnWidth(column)));
        }
    }
    // This value holds for the view with chosen columns, where a hidden description has width 0
    // here and so stays hidden.
    int width = m_widths[colDescription];
    if (m_viewMode == 2)
        width = 2000;
    else if (m_viewMode == 0)
        width = GeneralFunctions::MaxLong(static_cast<int32_t>(ui::PixelsToTwipsX(picClock->width())) - used, 0);
    showColumn(colDescription, width);
    // Columns so set that run past the grid take what their captions and texts need and share
    // the grid's width by the widths their view set: the grid scrolls sideways only where their
    // texts need more than it has.
    if (grdClock->horizontalHeader()->length() > grdClock->viewport()->width()) {
        // One share for each column, in column order. Hidden columns get 0 so that they claim no
        // part of the width, and the shares come from the asked widths rather than the widened
        // ones.
        std::vector<int> shares;
        shares.reserve(kColumns);
        for (int column = 0; column < kColumns; ++column)
            shares.push_back(
                grdClock->isColumnHidden(column) ? 0 : ui::TwipsToPixelsX(m_widths[static_cast<size_t>(column)]));
        ColumnFit::Fit(grdClock, shares);
    }
}

void frmClock::cmdSelectColumns_Click()
{
    // Pending edits are dropped before the dialog opens, since the layout beneath them may change.
    ClearUserEdits();
    frmConfigureWindow chooser(this);
    chooser.UpdateDisplay(*grdClock, m_advancedViewColumns);
    chooser.exec();
    // An empty string from the chooser leaves the layout as it was. The test is on the string, not
    // on the result of exec.
    if (!chooser.VisibleString.isEmpty()) {
        m_advancedViewColumns = chooser.VisibleString;
        ApplyViewColumns();
    }
}

// ---- Rows ------------------------------------------------------------------------------------

int frmClock::Row() const
{
    const QModelIndex current = grdClock->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int frmClock::Col() const
{
    const QModelIndex current = grdClock->currentIndex();
    return current.isValid() ? current.column() : 0;
}

// The row at the other end of the selected block from the cursor. With rows 3 to 6 selected, it is
// 6 when the cursor stands on 3 and 3 when it stands on 6. Without a range around the cursor it
// equals Row().
int frmClock::RowSel() const
{
    const QModelIndex current = grdClock->currentIndex();
    if (!current.isValid())
        return 0;
    for (const QItemSelectionRange& range : grdClock->selectionModel()->selection()) {
        if (range.contains(current))
            return (current.row() == range.top() ? range.bottom() : range.top()) + 1;
    }
    return current.row() + 1;
}

// The sideways twin of RowSel. Columns are not shifted by one as rows are, so 0 is returned both
// for column 0 and for no current cell.
int frmClock::ColSel() const
{
    const QModelIndex current = grdClock->currentIndex();
    if (!current.isValid())
        return 0;
    for (const QItemSelectionRange& range : grdClock->selectionModel()->selection()) {
        if (range.contains(current))
            return current.column() == range.left() ? range.right() : range.left();
    }
    return current.column();
}

// Takes rows from 1 and columns from 0, just as Row, Col, RowSel and ColSel return them. A
// negative far end means the single cell.
void frmClock::SelectCell(int row, int column, int rowSel, int colSel)
{
    if (rowSel < 0)
        rowSel = row;
    if (colSel < 0)
        colSel = column;
    QItemSelectionModel* selection = grdClock->selectionModel();
    const QModelIndex current = grdClockModel->index(row - 1, column);
    // Moves only the cursor; NoUpdate leaves the selection alone, so that the next call can
    // replace it with the whole block in one step.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const QModelIndex other = grdClockModel->index(rowSel - 1, colSel);
    selection->select(QItemSelection(current, other), QItemSelectionModel::ClearAndSelect);
}

// Redraws one position, or all of them when lineNumber is below 1. The cursor and selection are
// read first and put back at the end.
void frmClock::UpdateDisplay(int lineNumber)
{
    const int row = Row();
    const int rowSel = RowSel();
    const int col = Col();
    const int colSel = ColSel();
    grdClock->setUpdatesEnabled(false);
    // Cleared once for each refresh, so a database that fails on many rows is reported a single
    // time and may be reported again at the next refresh.
    m_lookupFailureReported = false;
    const int first = lineNumber >= 1 ? lineNumber : 1;
    const int last = lineNumber >= 1 ? std::min(lineNumber, ClockModel::kPositions) : ClockModel::kPositions;
    for (int r = first; r <= last; ++r)
        drawRow(r);
    // The cells are written straight into the model, so the view learns of them only through this
    // call.
    grdClockModel->RowsChanged(first, last);
    // The Description column follows the texts just written, as the layout sizes it to those there.
    SizeDescriptionColumn();
    if (row > 0) {
        // With the selection model's signals blocked, putting the cursor back does not look like a
        // move by the user to whatever listens. The view hears nothing either, which is why the
        // viewport is repainted below.
        const QSignalBlocker blocker(grdClock->selectionModel());
        SelectCell(row, col, rowSel, colSel);
    }
    grdClock->setUpdatesEnabled(true);
    grdClock->viewport()->update();
    UpdateStatistics();
}

void frmClock::UpdateStatistics()
{
    // The figures follow the entries in memory.
    std::array<ClockEntry, 100> entries{};
    // Positions are used as indexes directly, so element 0 stays a default entry.
    for (int position = 1; position <= ClockModel::kPositions; ++position)
        entries[static_cast<size_t>(position)] = m_clock.Entry(position);
    picStatistics->UpdateStatistics(entries);
}

// The steps build on each other: resetRow wipes the row and sets default captions, fillRowText
// overwrites the texts its kind needs, and lightRow colours the cells that apply.
void frmClock::drawRow(int r)
{
    const ClockEntry& e = m_clock.Entry(r);
    const int32_t kind = EntryType(e);
    resetRow(r, kind);
    clsSVDatabase* db = nullptr;
    try {
        // Failing to get the database must not stop the drawing. The row goes on with a null
        // pointer, which the helpers that take it test for; the description lookups ask for the
        // database again under lookupText.
        db = database();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    fillRowText(r, e, kind, db);
    // An empty position gets no lit cells, so it keeps the grey from resetRow.
    if (kind == etEmpty)
        return;
    lightRow(r, e, kind, db);
}

// Clears whatever an earlier entry left at this position, so later steps need only set what
// differs. Column 0 is not touched, and column 1 gets the default background instead of grey.
void frmClock::resetRow(int r, int32_t kind)
{
    const QColor grey = greyCell();
    for (int c = 1; c < kColumns; ++c) {
        ClockGridModel::Cell& cell = grdClockModel->At(r, c);
        cell.Text.clear();
        cell.Fore = QColor();
        cell.Underlined = false;
        cell.Back = c >= 2 ? grey : QColor();
    }
    auto cell = [this, r](int column) -> ClockGridModel::Cell& { return grdClockModel->At(r, column); };
    cell(colItemType).Text = shortCaption(kind);
    cell(colDescription).Fore = ui::ColourFromNumber(static_cast<uint32_t>(Sonavel_FN::GetEntryTypeColour(kind, 0)));
    cell(colDescription).Text = longCaption(kind);
    // Underlined under the same test that makes fillRowText write "Click to Select" there, so keep
    // the two conditions alike.
    cell(colCategory).Underlined = kind == etCart && (State().PrimaryAudioFlags & afBrowseableAudio);
}

// Runs a database read and gives the fallback when it raises a VB error; other exceptions pass
// through. A record that is merely not found is no error: the read itself returns a text for that.
QString frmClock::lookupText(const std::function<QString()>& read, const QString& fallback)
{
    try {
        return read();
    } catch (const vbrt::VbError& error) {
        if (!m_lookupFailureReported) {
            m_lookupFailureReported = true;
            GeneralFunctions::ReportError(QStringLiteral("reading the Clock's items"), error.number(), false);
        }
        vbrt::Err().Clear();
        return fallback;
    }
}

void frmClock::fillRowText(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db)
{
    auto cell = [this, r](int column) -> ClockGridModel::Cell& { return grdClockModel->At(r, column); };
    const QString text = Text(e).trimmed();
    const double number = Number(e);
    switch (kind) {
    case etEmpty:
        // resetRow has already written the long caption as the description, so an empty position
        // has to be wiped again to look blank.
        for (int c = 2; c < kColumns; ++c) {
            cell(c).Text.clear();
            cell(c).Fore = QColor();
            cell(c).Underlined = false;
        }
        cell(colDescription).Text.clear();
        break;
    case etAbsoluteTime:
        fillAbsoluteTimeText(r, e);
        break;
    case etCart: {
        cell(colInfo).Text = text;
        if (State().PrimaryAudioFlags & afBrowseableAudio)
            cell(colCategory).Text = QStringLiteral("Click to Select");
        cell(colDescription).Text = cartDescription(e);
        break;
    }
    case etLink:
    case etSong:
        fillItemText(r, e, kind, db);
        break;
    case etAdvertBreak:
    case etSplitAdvertBreak: {
        if (number > 0) {
            // Halves round to the even minute: 150 seconds are 2.5 minutes and give "XX:02", while
            // 210 seconds are 3.5 and give "XX:04". A number of zero or less shows the caption
            // alone.
            const QString minutes =
                QStringLiteral("XX:") + QString::number(static_cast<qint64>(vbrt::RoundHalfEven(number / 60.0)))
                                            .rightJustified(2, QLatin1Char('0'));
            cell(colInfo).Text = minutes;
            cell(colDescription).Text = longCaption(kind) + QStringLiteral(": ") + minutes;
        } else {
            cell(colDescription).Text = longCaption(kind);
        }
        break;
    }
    case etHardware:
        fillHardwareText(r, e);
        break;
    case etShowRules:
        cell(colInfo).Text = text;
        cell(colDescription).Text = text.isEmpty()
                                        ? QStringLiteral("You must select a Format to use")
                                        : lookupText([&] { return showRulesDescription(text); },
                                                     QStringLiteral("You must select a valid Show Rules Set to use"));
        break;
    case etCommand:
        cell(colInfo).Text = QStringLiteral("(Click)");
        cell(colDescription).Text = QStringLiteral("Command : ") + Text(e);
        break;
    case etSplitHardDisk:
        cell(colInfo).Text = text;
        // Val reads only the leading digits, so text that is empty, zero or not a number brings
        // the prompt, while the full text is shown when it counts as a number above zero.
        cell(colDescription).Text = text.isEmpty() || vbrt::Val(text) <= 0
                                        ? QStringLiteral("You must specify a ") + longCaption(kind)
                                        : QStringLiteral("Play ") + longCaption(kind) + QStringLiteral(": ") + text;
        break;
    case etSplitCartGroup:
        cell(colInfo).Text = text;
        cell(colDescription).Text = text.isEmpty() || vbrt::Val(text) <= 0
                                        ? QStringLiteral("You must specify a Split Group")
                                        : QStringLiteral("Play Split Group: ") + text;
        break;
    case etAutoHook:
        cell(colInfo).Text = QStringLiteral("(Click)");
        cell(colDescription).Text = autoHookSummary(e);
        break;
    case etRotation:
        cell(colInfo).Text = text;
        cell(colDescription).Text = QStringLiteral("Rotate (Spot Rotation)");
        break;
    case etAutoFillStart: {
        const QString time = GeneralFunctions::SecondsToTimeText(number, 2);
        cell(colInfo).Text = time;
        cell(colDescription).Text = QStringLiteral("AUTOFILL Duration: ") + time;
        break;
    }
    case etChain:
        cell(colInfo).Text = text;
        cell(colDescription).Text = QStringLiteral("Chain Event");
        break;
    // Other kinds keep the captions that resetRow gave them.
    default:
        break;
    }
}

// Returns an empty list when there is no playout system or when it throws anything at all, so
// callers need only check the size.
QStringList frmClock::primaryTimeDescriptions()
{
    QStringList descriptions;
    try {
        if (State().PrimaryPlayoutSystem)
            descriptions = State().PrimaryPlayoutSystem->GetTimeDescriptions();
    } catch (...) {
        vbrt::Err().Clear();
    }
    return descriptions;
}

void frmClock::fillAbsoluteTimeText(int r, const ClockEntry& e)
{
    auto cell = [this, r](int column) -> ClockGridModel::Cell& { return grdClockModel->At(r, column); };
    const int32_t kind = etAbsoluteTime;
    const double number = Number(e);
    const QString time = GeneralFunctions::SecondsToTimeText(number, 0);
    cell(colInfo).Text = time;
    if (State().PrimaryLogFlags & lfAdvancedRunToTimeEvents) {
        QString description;
        const QStringList descriptions = primaryTimeDescriptions();
        // Element 0 is unused; the descriptions stand from 1.
        if (descriptions.size() > 1) {
            // Clamping keeps a stored option usable when the system offers fewer choices: with
            // four elements, 0 becomes 1 and 9 becomes 3. The size test above ensures that the
            // upper bound is at least 1.
            const int index =
                GeneralFunctions::ClampLong(OptionNumber(e), 1, static_cast<int32_t>(descriptions.size()) - 1);
            description = descriptions.at(index);
        }
        cell(colType).Text = description;
        cell(colDescription).Text = description + QStringLiteral(" ") + shortCaption(kind);
    } else {
        cell(colDescription).Text =
            QStringLiteral("Wait until, or fade to time to ") + time + QStringLiteral(" minutes past the hour.");
    }
}

void frmClock::fillItemText(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db)
{
    auto cell = [this, r](int column) -> ClockGridModel::Cell& { return grdClockModel->At(r, column); };
    const double number = Number(e);
    const bool song = kind == etSong;
    cell(colInfo).Text = number > 0 ? decimalText(number) : QString();
    cell(colCategory).Text = categoryText(db, song, Category(e));
    cell(colType).Text = typeText(db, song, ItemType(e));
    // A number above zero names one fixed item, which is looked up; otherwise the item is left
    // open and no database read takes place.
    if (number > 0)
        cell(colDescription).Text =
            song ? lookupText([&] { return songDescription(number); },
                              QStringLiteral("This song number cannot be found"))
                 : lookupText([&] { return linkDescription(number); }, QStringLiteral("(Unknown Link)"));
    else
        cell(colDescription).Text =
            song ? QStringLiteral("<Sonavel will choose a Song>") : QStringLiteral("<Sonavel will choose a Link>");
}

void frmClock::fillHardwareText(int r, const ClockEntry& e)
{
    auto cell = [this, r](int column) -> ClockGridModel::Cell& { return grdClockModel->At(r, column); };
    const double number = Number(e);
    if (number > 0) {
        cell(colInfo).Text = decimalText(number);
        static const QStringList actions = {QStringLiteral("Clear"), QStringLiteral("Set"), QStringLiteral("Flash"),
                                            QStringLiteral("Pulse")};
        const int32_t action = OptionNumber(e);
        // The range test guards the list access, as at() must not be given an index outside 0 to
        // 3.
        cell(colCategory).Text = action >= 0 && action <= 3 ? actions.at(action) : QStringLiteral("<Unknown>");
        cell(colDescription).Text = lookupText([&] { return hardwareDescription(number); },
                                               QStringLiteral("You must specify a valid Hardware Line"));
    } else {
        cell(colDescription).Text = QStringLiteral("You must specify a Hardware Line to change");
    }
}

// White marks the cells that apply to the kind. It relies on resetRow having made the rest grey,
// and it also fills the columns that fillRowText leaves alone.
void frmClock::lightRow(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db)
{
    auto cell = [this, r](int column) -> ClockGridModel::Cell& { return grdClockModel->At(r, column); };
    // The cells that apply to the kind, and the other columns.
    const QColor white = whiteCell();
    cell(colDescription).Back = white;
    if (kind != etAutoFillEnd)
        cell(colInfo).Back = white;
    if (kind == etSong || kind == etLink) {
        lightItemColumns(r, e, kind, db);
    } else if (kind == etHardware) {
        cell(colCategory).Back = white;
    } else if (kind == etAbsoluteTime && (State().PrimaryLogFlags & lfAdvancedRunToTimeEvents)) {
        // Lit under the same flag that makes fillAbsoluteTimeText write a type.
        cell(colType).Back = white;
    }
    if (kind == etAbsoluteTime || kind == etCart || kind == etLink || kind == etAdvertBreak || kind == etSong) {
        // The line cell is lit even with no line set, but the state cell stays grey until a line
        // above zero is there for it to refer to.
        cell(colHEnd).Back = white;
        const int16_t line = HardwareEndTestNumber(e, 1);
        if (line > 0) {
            cell(colHEnd).Text = QString::number(line);
            cell(colHState).Back = white;
            const int32_t state = HardwareEndTestState(e, 1);
            cell(colHState).Text = state == 0   ? QStringLiteral("Clear")
                                   : state == 1 ? QStringLiteral("Set")
                                                : QString();
        }
    }
    // Set for each kind that reaches this point: red when the flag is set, green when it is not.
    cell(colE).Back = EFlag(e) != 0 ? QColor(255, 0, 0) : QColor(0, 255, 0);
}

void frmClock::lightItemColumns(int r, const ClockEntry& e, int32_t kind, clsSVDatabase* db)
{
    auto cell = [this, r](int column) -> ClockGridModel::Cell& { return grdClockModel->At(r, column); };
    const QColor white = whiteCell();
    for (int column : {colCategory, colType, colGenders})
        cell(column).Back = white;
    // Genders are numbered 1 to 31 and styles 1 to 64; the entry says which are allowed and the
    // database supplies the names, blank without a database.
    cell(colGenders).Text = joinedNames(
        1, 31, [&e](int g) { return GenderAllowed(e, g); },
        [db](int g) { return db ? db->GenderInfo(static_cast<int16_t>(g)).Description : QString(); });
    if (kind == etSong) {
        cell(colStyles).Back = white;
        cell(colStyles).Text = joinedNames(
            1, 64, [&e](int s) { return StyleAllowed(e, s); },
            [db](int s) { return db ? db->StyleName(static_cast<int16_t>(s)) : QString(); });
        cell(colD).Back = white;
        // The stored bits say no, so the cell shows Y when the bit is clear. The fade column below
        // works the same way.
        cell(colD).Text = (Flags(e) & flagNoDrop) == 0 ? QStringLiteral("Y") : QString();
        cell(colF).Back = white;
        cell(colF).Text = (Flags(e) & flagNoFade) == 0 ? QStringLiteral("Y") : QString();
        cell(colYear).Back = white;
        const int16_t year = Year(e);
        // Two reserved year values stand for asking and for any year, so they must be tested
        // before the value is printed as a number.
        cell(colYear).Text = year == yearAsk   ? QStringLiteral("<Ask>")
                             : year == yearAny ? QStringLiteral("<Any>")
                                               : QString::number(year);
    }
    const CharacteristicNameTable& names = CharacteristicNames();
    for (int c = 1; c <= 5; ++c) {
        // The five characteristic columns must lie side by side in the column numbering, as c = 1
        // falls on the first and c = 5 four further on. The name table is indexed from 1 in both
        // directions.
        cell(colCharacteristic1 + c - 1).Back = white;
        cell(colCharacteristic1 + c - 1).Text = joinedNames(
            1, 6, [&e, c](int v) { return CharacteristicValueAllowed(e, c, v); },
            [&names, c](int v) { return names[static_cast<size_t>(c)][static_cast<size_t>(v)]; });
    }
}

QString frmClock::cartDescription(const ClockEntry& entry)
{
    // The trimmed text decides whether a cart is given and is what the fallback shows; the playout
    // system receives the text as stored.
    const QString text = Text(entry).trimmed();
    const QString word = State().HardDiskItemWord;
    if (text.isEmpty())
        return QStringLiteral("You must specify a ") + word + QStringLiteral(" to play");
    if ((State().PrimaryAudioFlags & afReadableAudio) && State().PrimaryPlayoutSystem) {
        std::shared_ptr<clsHardDiskItem> item;
        try {
            item = State().PrimaryPlayoutSystem->GetHardDiskItem(Text(entry), hitNonSpecific, false);
        } catch (...) {
            // Any failure of the playout system counts as no item.
            vbrt::Err().Clear();
            item.reset();
        }
        // A found item without a title reads "<Empty>", while no item, or a system that cannot be
        // read, falls through to the plain "Play" text.
        if (item)
            return item->ItemTitle.isEmpty() ? QStringLiteral("<Empty>") : item->ItemTitle;
    }
    return QStringLiteral("Play ") + word + QStringLiteral(": ") + text;
}

// Follows the song to its title and its first artist through three tables, giving "Title, Artist".
// A gap at any of the three gives the same message, which is also the caller's fallback for a
// failed read.
QString frmClock::songDescription(double number)
{
    clsSVDatabase& db = *database();
    auto missing = [] { return QStringLiteral("This song number cannot be found"); };
    if (!seekMain(db.tbSongs, {number}))
        return missing();
    const QVariant titleNumber = db.tbSongs->Value(QStringLiteral("TitleNumber"));
    const QVariant artistNumber = db.tbSongs->Value(QStringLiteral("ArtistNumber1"));
    if (!seekMain(db.tbSongTitles, {titleNumber}))
        return missing();
    const QString title = db.tbSongTitles->Value(QStringLiteral("ItemTitle")).toString();
    if (!seekMain(db.tbArtists, {artistNumber}))
        return missing();
    return title + QStringLiteral(", ") + db.tbArtists->Value(QStringLiteral("ArtistName")).toString();
}

// A missing record returns the same words as the caller's fallback, so the grid shows the two
// cases alike; only a raised error is reported.
QString frmClock::linkDescription(double number)
{
    clsSVDatabase& db = *database();
    if (!seekMain(db.tbLinks, {number}))
        return QStringLiteral("(Unknown Link)");
    return db.tbLinks->Value(QStringLiteral("ItemTitle")).toString();
}

QString frmClock::hardwareDescription(double number)
{
    clsSVDatabase& db = *database();
    if (!seekMain(db.tbHardware, {number}))
        return QStringLiteral("You must specify a valid Hardware Line");
    return db.tbHardware->Value(QStringLiteral("Description")).toString();
}

// The key here is text, not a number as in the other lookups. The caller passes it trimmed and
// handles the empty case itself.
QString frmClock::showRulesDescription(const QString& reference)
{
    clsSVDatabase& db = *database();
    if (!seekMain(db.tbShowRules, {reference}))
        return QStringLiteral("You must select a valid Show Rules Set to use");
    return db.tbShowRules->Value(QStringLiteral("Description")).toString();
}
