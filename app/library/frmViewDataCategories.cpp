/*
 * Shows one lookup table as a grid of numbered entries with a name and, where the view has them,
 * an average time and a colour, and saves the edited entries. Setting the table name picks the
 * view, loads its entries into the grid and keeps a snapshot of them. Editing happens in a single
 * text box laid over the current cell, or in a colour chooser; m_editRow and the box's visibility
 * tell whether an edit is open and for which row. OK ends the open edit, checks rights, a running
 * schedule and entries still in use, and then writes grid and snapshot together so that changes
 * made elsewhere are noticed.
 */
#include "app/library/frmViewDataCategories.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/SearchQuery.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace {

using LookupTables::View;

constexpr uint32_t kBackColour = 0x00FFC0C0; // RGB 192, 192, 255
// Used for both reading and writing an Average. The input mask, the 00:00:00 width sample and the
// offsets in editedSeconds all rely on its eight-character shape, so they must change together.
constexpr GeneralFunctions::TimeTextFormat kAverageFormat = 2;
// The three column widths are in twips and are minimums: BuildGrid widens a column whose header or
// text needs more.
constexpr int kNumberWidth = 400;
constexpr int kAverageWidth = 800;
constexpr int kColourWidth = 450;
constexpr int kEntryLength = 64;

const char* const kInformation =
    "To change a setting, simply click on the entry, and type in the new description. To stop an Entry appearing in "
    "lists elsewhere in Sonavel, simply remove the entire description.";

int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

QColor blue()
{
    return ui::ColourFromNumber(kBackColour);
}

// The seconds of an Average edit: hours, minutes and seconds from their two characters each, by
// their leading digits (0 where a field has none).
double editedSeconds(const QString& shown)
{
    // Reading stops at the first character that is not a digit, so a half-filled field still
    // counts: 01:2_:__ gives 1 * 3600 + 2 * 60 + 0 = 3720 seconds. Minutes above 59 are accepted
    // too: 00:90:00 gives 5400.
    auto field = [&shown](int at) {
        int value = 0;
        for (int i = at; i < at + 2 && i < shown.size() && shown[i].isDigit(); ++i)
            value = value * 10 + shown[i].digitValue();
        return value;
    };
    return double(field(0)) * 3600 + double(field(3)) * 60 + double(field(6));
}

// False when there is no directory, nobody is logged in or the current user is null, so the right
// has to be positively present.
bool mayAdminister()
{
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    if (!directory || !directory->IsLoggedIn())
        return false;
    const VTDirectory::ContactPtr user = directory->CurrentUser();
    return user && user->ProgramRights.CanAdminister;
}

} // namespace

frmViewDataCategories::frmViewDataCategories(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmViewDataCategories"));
    setWindowTitle(QStringLiteral("Categories"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, blue());
    setPalette(back);

    lblInformation = new QLabel(QString::fromLatin1(kInformation), this);
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    lblInformation->setWordWrap(true);
    lblInformation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    gridCats = new QTableWidget(this);
    gridCats->setObjectName(QStringLiteral("gridCats"));
    gridCats->setColumnCount(4);
    gridCats->verticalHeader()->hide();
    gridCats->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridCats->horizontalHeader()->setHighlightSections(false);
    gridCats->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid's own cell editors stay off; text is edited in txtEntry and colours in the chooser.
    gridCats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridCats->setWordWrap(false);
    gridCats->verticalHeader()->setMinimumSectionSize(1);
    // A row is at least 285 twips high, and higher when the font needs it, so that larger fonts
    // are not cut off.
    gridCats->verticalHeader()->setDefaultSectionSize(
        std::max(py(285), QFontMetrics(gridCats->font()).height() + 2 * gridCats->frameWidth() + 4));
    QPalette headerPalette = gridCats->horizontalHeader()->palette();
    headerPalette.setColor(QPalette::Button, blue());
    headerPalette.setColor(QPalette::Window, blue());
    gridCats->horizontalHeader()->setPalette(headerPalette);
    // Both need the filter: key presses arrive at the grid itself, mouse releases at its viewport.
    gridCats->installEventFilter(this);
    gridCats->viewport()->installEventFilter(this);
    // The text box is placed once, when the edit starts, and does not follow its cell, so moving
    // to another cell or scrolling has to end the edit. The value still reaches the right row,
    // because FinishTextEntry uses m_editRow and not the current row.
    connect(gridCats, &QTableWidget::currentCellChanged, this, [this] { FinishTextEntry(); });
    connect(gridCats->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FinishTextEntry(); });
    connect(gridCats->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { FinishTextEntry(); });

    picTxtEntry = new QWidget(this);
    picTxtEntry->setObjectName(QStringLiteral("picTxtEntry"));
    picTxtEntry->hide();
    txtEntry = new QLineEdit(picTxtEntry);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->setMaxLength(kEntryLength);
    txtEntry->installEventFilter(this);
    // Only names are copied this way. An Average is half-typed most of the time, so it waits for
    // FinishTextEntry to turn it into a time.
    connect(txtEntry, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Copied live into the cell being edited; never while the box is being filled.
        if (m_editRow > 0 && !m_averageEdit)
            if (QTableWidgetItem* cell = gridCats->item(m_editRow - 1, 1))
                cell->setText(text);
    });
    picTxtEntry->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // This hidden label is where the table name is stored; TableName, SetTableName and BuildGrid
    // all read it.
    lblTableName = new QLabel(this);
    lblTableName->setObjectName(QStringLiteral("lblTableName"));
    lblTableName->hide();

    // Between 6400 x 5200 and 30000 x 30000 twips as the user sizes it.
    m_limiter = new WindowSizeLimiter(this);
    m_limiter->SetMinWidth(6400);
    m_limiter->SetMinHeight(5200);
    m_limiter->SetMaxWidth(30000);
    m_limiter->SetMaxHeight(30000);

    resize(sizeHint());
    // A hidden widget gets its resize event only when it is shown, so the controls are placed here
    // once directly.
    PlaceControls();
}

// The label's height is measured at 6165 twips, which is 6285 less the 60 at each side that
// PlaceControls leaves. 4785 less the label's designed 675 leaves 4110 for everything else.
QSize frmViewDataCategories::sizeHint() const
{
    // 6285 x 4785 twips inside, the grid lower where the information needs more lines.
    return {px(6285), std::max(py(4785), py(4785 - 675) + lblInformation->heightForWidth(px(6165)))};
}

frmViewDataCategories::~frmViewDataCategories() = default;

frmViewDataCategories* frmViewDataCategories::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmViewDataCategories>();
}

// Empty before a table is set, and again once Cancel has been clicked.
QString frmViewDataCategories::TableName() const
{
    return lblTableName->text();
}

void frmViewDataCategories::SetTableName(const QString& table)
{
    // The same name again changes nothing (the edits stay); another one builds its grid.
    if (table == lblTableName->text() && m_view)
        return;
    // BuildGrid takes the name from the label, so it is set first. The m_view test above lets the
    // same name load again after a failed load, which leaves m_view null.
    lblTableName->setText(table);
    BuildGrid();
}

bool frmViewDataCategories::Editing() const
{
    return picTxtEntry->isVisible();
}

// ---- Building ----------------------------------------------------------------------------------

void frmViewDataCategories::BuildGrid()
{
    const QString name = lblTableName->text();
    if (name.isEmpty())
        return;
    // An edit still open is dropped here, not committed: its row belongs to the grid about to be
    // replaced.
    picTxtEntry->hide();
    m_editRow = 0;
    // The view comes from the fixed list; any other name builds nothing.
    const View* view = LookupTables::FindView(name);
    if (!view) {
        GeneralFunctions::DebugLog(QStringLiteral("frmViewDataCategories: no lookup table ") + name, -1);
        return;
    }
    clsSVDatabase* database = ProgramDatabase();
    std::vector<LookupTables::Entry> entries;
    // Loading comes before any change to the grid. On failure the error is reported, m_view
    // becomes null, which turns StartEdit and cmdOK_Click into no-ops, and the window closes.
    try {
        if (!database)
            vbrt::Raise(91, QStringLiteral("No database is open"), QStringLiteral("frmViewDataCategories"));
        // The loop below reads one loaded entry for each of the view's Entries rows, so at least
        // that many must come back.
        entries = LookupTables::Load(*database, *view);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("opening the ") + view->Table + QStringLiteral(" table"),
                                      e.number(), false);
        vbrt::Err().Clear();
        m_view = nullptr;
        CloseWindow();
        return;
    }
    m_view = view;
    m_entries = view->Entries;
    setWindowTitle(view->Caption);
    lblInformation->setText(QString::fromLatin1(kInformation));

    gridCats->setUpdatesEnabled(false);
    {
        // Without this, setting the current cell would call FinishTextEntry through
        // currentCellChanged while the grid is being filled.
        const QSignalBlocker quiet(gridCats);
        gridCats->clearContents();
        gridCats->setRowCount(m_entries);
        gridCats->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"),
                                             view->HasAverage ? QStringLiteral("Average") : QString(),
                                             view->HasColour ? QStringLiteral("Colr") : QString()});
        for (int i = 1; i <= m_entries; ++i) {
            const LookupTables::Entry& entry = entries[size_t(i - 1)];
            auto* number = new QTableWidgetItem(QString::number(i));
            // Enabled only, so the number can be neither selected nor edited; StartEdit ignores
            // column 0 as well.
            number->setFlags(Qt::ItemIsEnabled);
            number->setBackground(blue());
            number->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            gridCats->setItem(i - 1, 0, number);
            auto* nameCell = new QTableWidgetItem(entry.Name);
            nameCell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            gridCats->setItem(i - 1, 1, nameCell);
            // The Average and colour cells are made even when the view has neither and their
            // columns are hidden, because GridEntries reads all of them without a null test.
            auto* average = new QTableWidgetItem(entry.Average);
            average->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            gridCats->setItem(i - 1, 2, average);
            auto* colour = new QTableWidgetItem();
            colour->setBackground(ui::ColourFromNumber(entry.Colour));
            // The background is only for show; the exact number is kept as data, and GridEntries
            // and ChooseColour read it from there.
            colour->setData(Qt::UserRole, qint64(entry.Colour));
            gridCats->setItem(i - 1, 3, colour);
        }
        // The designed widths, or what the header and the widest text need.
        const QFontMetrics metrics(gridCats->font());
        const int padding = 2 * metrics.averageCharWidth() + 4;
        // Takes the largest of the designed width, the widest expected text and the header's
        // title. An empty title counts as 0, so it adds no padding of its own.
        auto wanted = [&](int twips, const QString& widest, int column) {
            const QString title =
                gridCats->horizontalHeaderItem(column) ? gridCats->horizontalHeaderItem(column)->text() : QString();
            const int header = title.isEmpty() ? 0 : metrics.horizontalAdvance(title) + padding + 8;
            return std::max({px(twips), metrics.horizontalAdvance(widest) + padding, header});
        };
        gridCats->setColumnWidth(0, wanted(kNumberWidth, QString::number(m_entries), 0));
        gridCats->setColumnHidden(2, !view->HasAverage);
        gridCats->setColumnHidden(3, !view->HasColour);
        if (view->HasAverage)
            gridCats->setColumnWidth(2, wanted(kAverageWidth, QStringLiteral("00:00:00"), 2));
        if (view->HasColour)
            gridCats->setColumnWidth(3, wanted(kColourWidth, QString(), 3));
        gridCats->setCurrentCell(0, 1);
    }
    // Name gets the room left over, so the other columns must have their widths, or be hidden,
    // before this call.
    SizeNameColumn();
    gridCats->setUpdatesEnabled(true);
    // Read back from the grid and not kept from the load, so that snapshot and later edits pass
    // through the same conversion and an untouched row compares equal.
    m_asRead = GridEntries();
}

void frmViewDataCategories::SizeNameColumn()
{
    // The grid's width less 60 and 255 twips and the other columns' widths.
    int others = 0;
    for (int column : {0, 2, 3})
        if (!gridCats->isColumnHidden(column))
            others += gridCats->columnWidth(column);
    const int frame = 2 * gridCats->frameWidth() + gridCats->verticalScrollBar()->sizeHint().width();
    // With a grid 411 pixels wide, 21 kept free and shown columns of 30 and 60, Name gets 411 - 21
    // - 90 = 300. It never falls below 600 twips, even if the grid must then scroll sideways.
    const int width = gridCats->width() - std::max(px(60 + 255), frame) - others;
    gridCats->setColumnWidth(1, std::max(width, px(600)));
}

// Works from the bottom up: the buttons take their size first, the information label takes the
// height its wrapped text needs at this width, and the grid fills what remains between them.
void frmViewDataCategories::PlaceControls()
{
    const int w = width();
    const int h = height();
    const int cancelLeft = w - cmdCancel->width() - px(150);
    cmdCancel->setGeometry(cancelLeft, h - py(375) - py(90), std::max(px(1095), cmdCancel->sizeHint().width()),
                           std::max(py(375), cmdCancel->sizeHint().height()));
    // Placed again after sizing, because a button grown to fit its caption is wider than the width
    // cancelLeft was worked out from.
    cmdCancel->move(w - cmdCancel->width() - px(150), h - cmdCancel->height() - py(90));
    cmdOK->resize(cmdCancel->size());
    cmdOK->move(cmdCancel->x() - cmdOK->width() - px(60), cmdCancel->y());
    const int left = px(60);
    const int labelWidth = w - 2 * left;
    lblInformation->setGeometry(left, py(60), labelWidth,
                                std::max(py(675), lblInformation->heightForWidth(labelWidth)));
    // At the designed label height both terms agree: 60 + 675 + 45 = 780 twips. A taller label
    // pushes the grid down. QRect::bottom() is the last row inside the rectangle, hence the + 1.
    const int gridTop = std::max(py(780), lblInformation->geometry().bottom() + 1 + py(45));
    gridCats->setGeometry(left, gridTop, w - 2 * left, cmdOK->y() - gridTop - py(60));
    if (m_view)
        SizeNameColumn();
}

// The constructor's window flags act on the widget itself; once it sits in a QMdiSubWindow, the
// frame's flags decide which buttons appear, so they are set on each change of parent.
void frmViewDataCategories::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Inside the main window's area the sub-window has no minimise or maximise box either.
    if (event->type() == QEvent::ParentChange)
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void frmViewDataCategories::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Ended before the controls move, since the box would otherwise stay where the cell used to
    // be.
    FinishTextEntry();
    PlaceControls();
}

// ---- Editing -----------------------------------------------------------------------------------

void frmViewDataCategories::StartEdit()
{
    // Commits an edit already open, so there is at most one at a time.
    FinishTextEntry();
    if (!m_view)
        return;
    const int row = gridCats->currentRow();
    const int column = gridCats->currentColumn();
    if (row < 0 || column <= 0)
        return;
    // Held at 0 until the box is filled, so that the textChanged handler does not copy the mask
    // change or the initial text into a cell.
    m_editRow = 0;
    if (column == 3) {
        ChooseColour(row);
        return;
    }
    if (column == 2) {
        m_averageEdit = true;
        txtEntry->setMaxLength(8);
        txtEntry->setInputMask(QStringLiteral("99:99:99;_"));
        // Going through seconds and back gives the mask its text in one uniform format, whatever
        // form the cell holds.
        const double seconds = GeneralFunctions::TimeTextToSeconds2(gridCats->item(row, 2)->text(), kAverageFormat);
        txtEntry->setText(GeneralFunctions::SecondsToTimeText(seconds, kAverageFormat));
    } else {
        m_averageEdit = false;
        // The mask goes first: QLineEdit ignores setMaxLength while a mask is set, and clearing
        // the mask resets the length limit.
        txtEntry->setInputMask(QString());
        txtEntry->setMaxLength(kEntryLength);
        txtEntry->setText(gridCats->item(row, 1)->text());
    }
    // Counted from 1, so that 0 can mean no edit; row 0 of the grid is stored as 1. From here on,
    // typing in a name reaches its cell.
    m_editRow = row + 1;
    const QRect cell = gridCats->visualRect(gridCats->model()->index(row, column));
    // The cell's rectangle is in viewport coordinates while the box is a child of the window, so
    // the corner has to be mapped.
    const QPoint at = gridCats->viewport()->mapTo(this, cell.topLeft());
    picTxtEntry->setGeometry(at.x(), at.y(), cell.width(), std::max(cell.height(), py(285)));
    txtEntry->setGeometry(0, 0, picTxtEntry->width(), picTxtEntry->height());
    picTxtEntry->show();
    picTxtEntry->raise();
    txtEntry->setFocus();
    // The first 50 characters chosen, so that typing replaces them.
    txtEntry->setSelection(0, std::min<int>(50, int(txtEntry->text().size())));
}

// Ends the open edit and keeps its value; there is no way out that discards it. A name is already
// in its cell by now, so only an Average is written here. Does nothing when no box is open, so
// callers need not check.
void frmViewDataCategories::FinishTextEntry()
{
    if (!picTxtEntry->isVisible())
        return;
    // Hidden before the rest, because the focus then leaves the box and the event filter calls
    // this method again; that inner call returns at the visibility test.
    picTxtEntry->hide();
    const int row = m_editRow;
    if (row <= 0)
        return;
    if (m_averageEdit) {
        // displayText keeps the mask's blanks, which the fixed offsets need. 1_:30:00 reads as 1
        // hour 30 minutes; text() would drop the blank, giving 1:30:00, and the minutes would be
        // read from the wrong place.
        const double seconds = editedSeconds(txtEntry->displayText());
        // Zero seconds leaves the cell empty instead of showing a zero time.
        if (QTableWidgetItem* cell = gridCats->item(row - 1, 2))
            cell->setText(seconds > 0 ? GeneralFunctions::SecondsToTimeText(seconds, kAverageFormat) : QString());
    }
    m_editRow = 0;
    m_averageEdit = false;
    gridCats->setFocus();
}

void frmViewDataCategories::gridCats_KeyPress(const QString& text)
{
    if (text.size() != 1)
        return;
    const QChar c = text.front();
    const bool startsEdit = c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    if (!startsEdit)
        return;
    // StartEdit selects the text it puts in the box, so the insert below replaces it: R typed on a
    // cell holding Jazz leaves just R.
    StartEdit();
    // The colour column opened its chooser once; the character is dropped there.
    if (Editing())
        txtEntry->insert(text);
}

void frmViewDataCategories::ChooseColour(int row)
{
    QTableWidgetItem* cell = gridCats->item(row, 3);
    if (!cell)
        return;
    QColor colour = ui::ColourFromNumber(uint32_t(cell->data(Qt::UserRole).toLongLong()));
    if (!ui::ChooseColour(colour, this))
        return;
    // Keeps the three colour bytes only; the data and the background are then set from the same
    // number so they cannot differ.
    const uint32_t number = ui::NumberFromColour(colour) & 0x00FFFFFFu;
    cell->setData(Qt::UserRole, qint64(number));
    cell->setBackground(ui::ColourFromNumber(number));
}

// Returns exactly m_entries entries in grid order, so index 0 is entry 1. Texts are passed on as
// shown, without trimming.
std::vector<LookupTables::Entry> frmViewDataCategories::GridEntries() const
{
    std::vector<LookupTables::Entry> entries(size_t(std::max(m_entries, 0)));
    for (int i = 0; i < m_entries && i < gridCats->rowCount(); ++i) {
        entries[size_t(i)].Name = gridCats->item(i, 1)->text();
        entries[size_t(i)].Average = gridCats->item(i, 2)->text();
        entries[size_t(i)].Colour = uint32_t(gridCats->item(i, 3)->data(Qt::UserRole).toLongLong());
    }
    return entries;
}

// ---- OK and Cancel -----------------------------------------------------------------------------

void frmViewDataCategories::cmdOK_Click()
{
    // Must come first: an Average still in the box is not in its cell yet and would be missing
    // from GridEntries.
    FinishTextEntry();
    if (!m_view)
        return;
    const View& view = *m_view;
    if (view.NeedsAdministration && !mayAdminister()) {
        ui::MsgBox(QStringLiteral("You do not have the correct Access Rights to change the Hardware Line Names"),
                   ui::vbExclamation);
        return;
    }
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* database = ProgramDatabase();
    const std::vector<LookupTables::Entry> entries = GridEntries();
    LookupTables::InUse use;
    try {
        if (!database)
            vbrt::Raise(91, QStringLiteral("No database is open"), QStringLiteral("frmViewDataCategories"));
        // Asked before anything is written, so an entry still in use stops the whole save.
        use = LookupTables::FindRemovalInUse(*database, view, entries);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("opening the categories table"), e.number(), false);
        vbrt::Err().Clear();
        return;
    }
    // Entry counts from 1, and 0 means nothing stands in the way.
    if (use.Entry > 0) {
        if (ui::MsgBox(use.Question(view), ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
            const bool links = use.UsedBy == LookupTables::Items::Links;
            // A single user of the entry opens directly as its card; several are listed in a
            // results window.
            if (use.Count == 1) {
                int32_t item = use.OnlyItem;
                if (links)
                    Sonavel_FN::OpenLinkCard(item);
                else
                    Sonavel_FN::OpenSongCard(item);
            } else {
                ui::BusyPointer wait;
                ShowResults(links, use.Field, use.Entry);
            }
        }
        // Whatever the answer was, the entry's name is made current and nothing is saved; the user
        // has to press OK again.
        gridCats->setCurrentCell(use.Entry - 1, 1);
        return;
    }
    try {
        std::optional<jet::ChangedField> other;
        {
            // The inner scope ends the busy pointer before a message box can appear.
            ui::BusyPointer wait;
            other = LookupTables::Write(*database, view, entries, &m_asRead);
        }
        // A value here means the list was changed after m_asRead was taken. The window stays open
        // with the user's edits.
        if (other) {
            ui::MsgBox(jet::ChangedSinceReadText(QStringLiteral("list"), *other), ui::vbOKOnly | ui::vbExclamation);
            return;
        }
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("saving the ") + view.Table + QStringLiteral(" table"), e.number(),
                                      false);
        vbrt::Err().Clear();
        return;
    }
    // Done after a successful write only, so that the database object rereads its lists before the
    // window closes.
    database->ReadCatsTypesStyles();
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, Sonavel_FN::dhaSettingsChanged,
                                    QStringLiteral("Sonavel Settings Changed"), view.Table, 1);
    CloseWindow();
}

void frmViewDataCategories::cmdCancel_Click()
{
    lblTableName->clear();
    CloseWindow();
}

void frmViewDataCategories::CloseWindow()
{
    ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
}

void frmViewDataCategories::ShowResults(bool links, const QString& field, int entry)
{
    // A results window of the items whose field holds the entry, by number.
    QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmSongLinkSearchResults"));
    // iSearchResults is not a QWidget, so the cast goes across to the window's other base. It also
    // gives null for a null window, and deleting null does nothing.
    auto* results = dynamic_cast<iSearchResults*>(window);
    if (!results) {
        delete window;
        return;
    }
    // The kind is set before the window is shown, and the search runs last, in a window already
    // visible.
    results->SetIsLink(links);
    Sonavel_FN::ShowChildWindow(window);
    results->LoadResults(UsersQuery(links, field, entry), SearchCondition());
}

// Builds a query for one field equal to the entry's number, ordered by number: Type with entry 3
// finds the items whose Type is 3. A field other than the three tested is searched as Category.
SearchQuery frmViewDataCategories::UsersQuery(bool links, const QString& field, int entry)
{
    SearchQuery query(links ? SearchKind::Links : SearchKind::Songs);
    // The field is one of the views' fixed few.
    SearchField tested = SearchField::Category;
    if (field == QLatin1String("Gender"))
        tested = SearchField::Gender;
    else if (field == QLatin1String("Media"))
        tested = SearchField::Media;
    else if (field == QLatin1String("Type"))
        tested = SearchField::Type;
    query.AddCondition(SearchCondition::Equal(tested, entry));
    query.SetOrder(SearchQuery::Order::Number);
    return query;
}

// ---- Keys and the mouse ------------------------------------------------------------------------

bool frmViewDataCategories::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && (watched == gridCats || watched == txtEntry)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool escape = key->key() == Qt::Key_Escape;
        // Enter and Escape only end an open edit, and the press is consumed. It takes a second
        // press, with no box open, to click OK or Cancel.
        if (Editing() && (enter || escape)) {
            // Escape keeps what was typed.
            FinishTextEntry();
            return true;
        }
        if (!Editing() && enter) {
            cmdOK->click();
            return true;
        }
        if (!Editing() && escape) {
            cmdCancel->click();
            return true;
        }
        // Arrow keys carry no text and go on to the grid, as do Ctrl and Alt combinations. A key
        // with text is consumed here even when gridCats_KeyPress ignores it.
        if (watched == gridCats && !key->text().isEmpty() && !(key->modifiers() & Qt::ControlModifier) &&
            !(key->modifiers() & Qt::AltModifier)) {
            gridCats_KeyPress(key->text());
            return true;
        }
    } else if (watched == gridCats->viewport() && type == QEvent::MouseButtonRelease) {
        // Acts on the release because the press has by then made the clicked cell current, and
        // StartEdit works on the current cell.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            StartEdit();
    } else if (watched == txtEntry && type == QEvent::FocusOut) {
        // Leaving the box for the window's own controls commits the edit.
        if (QApplication::focusWidget() != txtEntry)
            FinishTextEntry();
    } else if (watched == picTxtEntry && type == QEvent::Resize) {
        txtEntry->setGeometry(0, 0, picTxtEntry->width(), picTxtEntry->height());
    }
    return QWidget::eventFilter(watched, event);
}
