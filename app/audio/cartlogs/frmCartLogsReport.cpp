/*
 * Lists the plays of a range of carts, dates, times and terminals, or a chart of carts by play
 * count, and lets the user play, edit, print, drag or export them and save them as reconciliation
 * files. The criteria are set first, then DisplayResults collects the rows into m_model; the other
 * handlers work from that model and the list's selection or current row. Events are let in while
 * rows are collected, so m_running, m_isClosing and m_closeAfterRun keep out a second run and put
 * off closing until the first has stopped.
 */
#include "app/audio/cartlogs/frmCartLogsReport.h"

#include "app/audio/cartlogs/ReconciliationFiles.h"
#include "app/common/CartPad.h"
#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/ColumnFit.h"
#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/common/cPrinting.h"
#include "app/common/progress.h"
#include "app/playout/AdvertLog_FN.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/db_Routines_v25.h"
#include "classes/iPlayoutSystem.h"
#include "databases/cDatabases.h"
#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Format.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

using namespace CartLogs;

namespace {

const QString kCaption = QStringLiteral("Cart Play Logs Report");
const QString kChartCaption = QStringLiteral("Cart Play Logs Report - Ordered by Play Count");
constexpr int kDragTolerance = 30; // twips

QString PrinterName(QPrinter& printer)
{
    // Falls back on the output file, so the message after printing can still name a target when
    // the printer has no name, as when Qt prints to a PDF file.
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

} // namespace

frmCartLogsReport::frmCartLogsReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCartLogsReport"));
    setWindowTitle(kCaption);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(back);

    toolButtons = new QToolBar(this);
    toolButtons->setObjectName(QStringLiteral("toolButtons"));
    toolButtons->setIconSize(QSize(16, 16));
    struct Button {
        const char* key;
        const char* tip;
        const char* description;
        const char* picture;
    };
    // The key becomes the action's object name, which ToolButton searches for, and the text
    // toolButtons_ButtonClick compares, so a key changed here must change in both places and in
    // lvwCarts_ItemClick. The description serves as both the action's text and its status tip.
    static constexpr std::array<Button, 4> buttons = {{
        {"play", "Plays the currently selected cart", "Play the last selected cart.", "play"},
        {"edit", "Edits the current cart", "Edit the last selected cart.", "edit"},
        {"print", "Prints the list of carts, or just the selected ones", "Print a list of the carts.", "print"},
        {"export", "Export the selected items to a Pad List", "", "pad"},
    }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        QAction* action = toolButtons->addAction(ui::PictureIcon(QString::fromLatin1(b.picture), QSize(16, 16)),
                                                 QString::fromLatin1(b.description));
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromLatin1(b.tip));
        action->setStatusTip(QString::fromLatin1(b.description));
        const QString key = QString::fromLatin1(b.key);
        connect(action, &QAction::triggered, this, [this, key] { toolButtons_ButtonClick(key); });
        m_buttons[i] = action;
    }

    lvwCarts = new QTreeView(this);
    lvwCarts->setObjectName(QStringLiteral("lvwCarts"));
    m_model = new CartLogsModel(lvwCarts);
    lvwCarts->setModel(m_model);
    lvwCarts->setRootIsDecorated(false);
    lvwCarts->setIconSize(QSize(16, 16));
    lvwCarts->setUniformRowHeights(true);
    lvwCarts->setItemsExpandable(false);
    lvwCarts->setAllColumnsShowFocus(true);
    lvwCarts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwCarts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwCarts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwCarts->header()->setSectionsClickable(true);
    lvwCarts->header()->setSectionsMovable(false);
    lvwCarts->header()->setStretchLastSection(false);
    lvwCarts->header()->setMinimumSectionSize(0);
    connect(lvwCarts->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvwCarts_ColumnClick(column); });
    connect(lvwCarts, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { lvwCarts_DblClick(); });
    connect(lvwCarts, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { lvwCarts_ItemClick(index.row()); });

    cmdGenerateReconciliationFile = new QPushButton(QStringLiteral("Save results as a Reconciliation File"), this);
    cmdGenerateReconciliationFile->setObjectName(QStringLiteral("cmdGenerateReconciliationFile"));
    connect(cmdGenerateReconciliationFile, &QPushButton::clicked, this,
            [this] { cmdGenerateReconciliationFile_Click(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lblStatus = new QLabel(StatusBar1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(ui::TwipsToPixelsX(2200));
    prgProgress = new QProgressBar(StatusBar1);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setRange(0, 100);
    prgProgress->setTextVisible(false);
    prgProgress->setMaximumHeight(ui::TwipsToPixelsY(195));
    StatusBar1->addWidget(lblStatus);
    StatusBar1->addWidget(prgProgress, 1);
    prgProgress->hide();

    tmrUpdateSelectedCount = new QTimer(this);
    tmrUpdateSelectedCount->setObjectName(QStringLiteral("tmrUpdateSelectedCount"));
    // The timer repeats: once lvwCarts_ItemClick has started it, the count is refreshed four times
    // a second until the window closes.
    tmrUpdateSelectedCount->setInterval(250);
    connect(tmrUpdateSelectedCount, &QTimer::timeout, this, [this] { UpdateSelectedCount(); });

    const int gap = ui::TwipsToPixelsX(60);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    layout->addWidget(toolButtons);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(gap, 0, gap, 0);
    body->setSpacing(gap);
    body->addWidget(lvwCarts, 1);
    body->addWidget(cmdGenerateReconciliationFile);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);

    // Mouse events of an item view arrive at its viewport and key presses at the view itself, so
    // eventFilter has to watch both.
    lvwCarts->viewport()->installEventFilter(this);
    lvwCarts->installEventFilter(this);
    resize(ui::TwipsToPixelsX(8865), ui::TwipsToPixelsY(5490));
    // Comes last because it sets column widths on the list and its model, which must exist by
    // then.
    Form_Load();
}

frmCartLogsReport::~frmCartLogsReport() = default;

frmCartLogsReport* frmCartLogsReport::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmCartLogsReport>();
}

// Needs the HWndGrab1 made in Form_Load. The height limit is taken again here because the main
// window's area may have changed size since the window was constructed.
void frmCartLogsReport::ShowWindow()
{
    ChildWindowPlacing::Show(this, m_subWindow);
    if (QMdiArea* area = State().MainMdiArea) {
        HWndGrab1->SetMaxHeight(int32_t(std::lround(ui::PixelsToTwipsY(area->height()))));
        Sonavel_FN::KeepFormInsideMDI(area, this);
    }
}

// Sets the starting widths, the cart range and the size limits. The range runs from cart 1 to the
// configured number of carts until a caller narrows it, as lvwCarts_DblClick does. The limits are
// in twips, and the fixed greatest height gives way to the height of the main area when there is
// one.
void frmCartLogsReport::Form_Load()
{
    for (int column = 0; column < kColumnCount; ++column)
        m_widths[size_t(column)] = Columns()[size_t(column)].Width;
    ApplyColumnWidths();
    StartCart = 1;
    EndCart = Belvora_Cart_Routines::WendralSettings().NoCarts;
    HWndGrab1 = new WindowSizeLimiter(this);
    HWndGrab1->SetMinWidth(8775);
    HWndGrab1->SetMinHeight(2000);
    HWndGrab1->SetMaxWidth(20000);
    HWndGrab1->SetMaxHeight(7000);
    HWndGrab1->SetLimitSize(true);
    if (QMdiArea* area = State().MainMdiArea)
        HWndGrab1->SetMaxHeight(int32_t(std::lround(ui::PixelsToTwipsY(area->height()))));
}

void frmCartLogsReport::ApplyColumnWidths()
{
    // A shown column takes what its caption and longest value need (the designed twips are for a
    // narrower font), and the room the list has left is shared by the designed widths.
    for (int column = 0; column < kColumnCount; ++column)
        lvwCarts->setColumnHidden(column, m_widths[size_t(column)] <= 0);
    // The shares are worked out from m_widths when the function is called, not from a copy taken
    // here. A hidden column gets a share of 0, so the vector keeps one entry for each column and
    // the positions still match.
    ColumnFit::KeepFitted(lvwCarts, [this] {
        std::vector<int> shares;
        for (const int32_t twips : m_widths)
            shares.push_back(twips > 0 ? ui::TwipsToPixelsX(twips) : 0);
        return shares;
    });
}

// Terminals past kMaxSearchTerminals are dropped without notice, and a terminal added twice is
// held twice. The list only grows, so a window meant for other terminals starts from a new report.
void frmCartLogsReport::AddSearchTerminal(int16_t NewTerminal)
{
    if (m_searchTerminals.size() < size_t(kMaxSearchTerminals))
        m_searchTerminals.push_back(NewTerminal);
}

void frmCartLogsReport::SetStatus(const QString& text)
{
    lblStatus->setText(text);
    // Draws the label at once instead of waiting for the event loop, so the text shows while a
    // long job is still running.
    lblStatus->repaint();
}

QString frmCartLogsReport::StatusText() const
{
    return lblStatus->text();
}

// Gives null for a key that no button has. lvwCarts_ItemClick uses the answer without a test, so
// its keys must be in the constructor's table.
QAction* frmCartLogsReport::ToolButton(const QString& key) const
{
    for (QAction* action : m_buttons)
        if (action->objectName() == key)
            return action;
    return nullptr;
}

// Runs the report from start to end before returning: it empties the list, collects the rows day
// by day with progress shown, fills and sorts the model, then names whatever had to be left out.
// The result of the collecting stays in m_lastRun.
void frmCartLogsReport::DisplayResults()
{
    // The progress function below lets events in, so another call can arrive while rows are being
    // collected; it leaves without touching the list or the state of the first.
    if (m_running)
        return;
    // The local shared pointer keeps this playout system alive for the whole call, even if the
    // program's primary system is replaced while events are let in.
    const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
    // Emptied before the test for a playout system, so the message does not appear above the rows
    // of an earlier run.
    m_model->Clear();
    if (!playout) {
        ui::MsgBox(QStringLiteral("There is no primary playout system set up, so there are no play logs to report on."),
                   ui::vbExclamation);
        return;
    }
    m_running = true;
    ui::SetMousePointer(11);
    const bool chart = CreateChart != 0;
    prgProgress->setValue(0);
    prgProgress->show();
    setWindowTitle(chart ? kChartCaption : kCaption);
    // The count column has a width of 0, and so is hidden, until a chart is asked for. The new
    // width takes effect through ApplyColumnWidths, which also unhides the column.
    if (chart && m_widths[colCount] == 0) {
        m_widths[colCount] = 800;
        ApplyColumnWidths();
    }
    repaint();

    std::vector<QString> terminalNames;
    const int32_t options = std::max<int32_t>(0, playout->PlayLogOptionsCount());
    // Options are numbered from 1, so the vector has one entry more and entry 0 stays empty: 3
    // options give 4 entries. A negative count is taken as none.
    terminalNames.assign(size_t(options) + 1, QString());
    for (int32_t i = 1; i <= options; ++i)
        terminalNames[size_t(i)] = playout->PlayLogOptionItem(int16_t(i));

    Criteria criteria;
    criteria.StartCart = StartCart;
    criteria.EndCart = EndCart;
    criteria.StartDate = StartDate;
    criteria.EndDate = EndDate;
    criteria.StartTime = StartTime;
    criteria.EndTime = EndTime;
    criteria.Chart = chart;
    criteria.Terminals = m_searchTerminals;
    RunSetting setting;
    setting.PlayoutDataFolder = State().PlayoutDataFolder;
    setting.AutoOnAir = (State().PrimaryPlayLogFlags & plfAutomaticOnAir) != 0;

    std::vector<Row> rows;
    // The function passed in is called with the day, the number of days begun and the number in
    // all; its answer of false asks for the collecting to stop.
    m_lastRun = CollectRows(criteria, setting, rows, [this](int32_t day, int64_t begun, int64_t days) {
        // Letting events in is what allows closeEvent to run in the middle of a report, so
        // m_isClosing is looked at straight afterwards and before the window is drawn on again.
        vbrt::DoEvents();
        if (m_isClosing)
            return false;
        QString date;
        try {
            date = vbrt::FormatDate(double(day), QStringLiteral("ddddd"));
        } catch (const vbrt::VbError&) {
            // A day that cannot be formatted is no reason to stop; the status then shows the word
            // without a date.
            vbrt::Err().Clear();
        }
        SetStatus(QStringLiteral("Checking ") + date);
        // With 15 of 60 days begun the bar stands at 25. No days at all gives 100 and avoids
        // dividing by zero, and the clamp keeps the value inside the bar's range.
        prgProgress->setValue(int(std::clamp<int64_t>(days > 0 ? begun * 100 / days : 100, 0, 100)));
        StatusBar1->repaint();
        return true;
    });
    // A window being closed drops its collected rows and shows no messages. m_running must be
    // false before Close is called, or closeEvent would put the closing off again.
    if (m_isClosing) {
        m_running = false;
        ui::SetMousePointer(0);
        if (m_closeAfterRun)
            ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
        return;
    }
    // Both vectors are moved into the model, so neither may be read after this line.
    m_model->SetRows(std::move(rows), std::move(terminalNames));
    // A chart starts with the most played cart on top. A plain report that was sorted before keeps
    // its column and order, applied anew because the rows are new.
    if (chart) {
        m_model->sort(colCountNumbers, Qt::DescendingOrder);
        lvwCarts->header()->setSortIndicatorShown(true);
        lvwCarts->header()->setSortIndicator(colCountNumbers, Qt::DescendingOrder);
    } else if (m_model->IsSorted()) {
        m_model->sort(m_model->SortColumn(), m_model->SortOrder());
    }
    // (Once the captions have their sort indicator's room.)
    ApplyColumnWidths();
    // This does not select the first row. It sets the buttons by whether that row is selected and
    // starts the timer that counts the selection.
    if (m_model->rowCount() > 0)
        lvwCarts_ItemClick(0);
    ui::SetMousePointer(0);
    SetStatus(QString());
    prgProgress->hide();
    // Cleared ahead of the message boxes, since the rows are in place and closeEvent has no more
    // reason to hold the window back.
    m_running = false;
    // Keeps a message box to a readable height: 13 names are shown as the first 10 and a line
    // saying that 3 more follow.
    const auto listed = [](const QStringList& names) {
        QStringList shown = names.mid(0, 10);
        if (names.size() > 10)
            shown << QStringLiteral("... and %1 more").arg(names.size() - 10);
        return shown.join(QLatin1Char('\n'));
    };
    if (!m_lastRun.UnreadableLogs.isEmpty())
        ui::MsgBox(QStringLiteral("These play logs could not be read, so their plays are not in the report:") +
                       QStringLiteral("\n\n") + listed(m_lastRun.UnreadableLogs),
                   ui::vbExclamation);
    if (!m_lastRun.DamagedPlays.isEmpty())
        ui::MsgBox(QStringLiteral("These plays have a time of play or a length that is not a number, so they are not "
                                  "in the report:") +
                       QStringLiteral("\n\n") + listed(m_lastRun.DamagedPlays),
                   ui::vbExclamation);
    if (!m_lastRun.UnreadableCarts.isEmpty())
        ui::MsgBox(QStringLiteral("The records of these carts could not be read, so their rows show no length or "
                                  "title:") +
                       QStringLiteral("\n\n") + listed(m_lastRun.UnreadableCarts),
                   ui::vbExclamation);
    if (m_closeAfterRun)
        ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
}

// The current row is the one with the focus and need not be selected. It is -1 in an empty list or
// before any row has become current, and callers test for that.
int frmCartLogsReport::CurrentRow() const
{
    const QModelIndex current = lvwCarts->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Reads the number from the cart column's text, so a text without a leading number gives 0, the
// same answer as for a row outside the list.
int32_t frmCartLogsReport::CartOfRow(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return 0;
    return WholeNumber(m_model->Text(row, colCartNumber));
}

// A click on the sorted column turns the order round; a click on another column sorts by that one
// in the order already in use.
void frmCartLogsReport::lvwCarts_ColumnClick(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    // Counts are sorted through colCountNumbers, the column DisplayResults uses for a chart. The
    // first click on the count caption of a new chart therefore finds its own column already
    // sorted, and turns descending into ascending. The swap follows the range test, which is meant
    // for the clicked column.
    if (column == colCount)
        column = colCountNumbers;
    Qt::SortOrder order = m_model->SortOrder();
    if (m_model->IsSorted() && m_model->SortColumn() == column)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, order);
    // The first sort gives every caption its indicator's room: the columns are fitted again.
    const bool refit = !lvwCarts->header()->isSortIndicatorShown();
    lvwCarts->header()->setSortIndicatorShown(true);
    lvwCarts->header()->setSortIndicator(column, order);
    if (refit)
        ColumnFit::Refit(lvwCarts);
}

// In a plain report this opens the play's cart for editing. In a chart it opens a second window
// that lists the single plays behind the cart's count, under the same dates, times and terminals.
// HandleKey calls it for the Enter keys too.
void frmCartLogsReport::lvwCarts_DblClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (CreateChart == 0) {
        if (const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem)
            playout->EditHardDiskItem(m_model->Text(row, colCartNumber), nullptr, true);
        return;
    }
    frmCartLogsReport* report = MakeNew();
    report->setPalette(palette());
    const int32_t cart = CartOfRow(row);
    report->StartCart = cart;
    report->EndCart = cart;
    report->StartDate = StartDate;
    report->EndDate = EndDate;
    report->StartTime = StartTime;
    report->EndTime = EndTime;
    // The new window is a plain report, so a double click there edits the cart and does not open
    // yet another report.
    report->CreateChart = 0;
    for (int16_t terminal : m_searchTerminals)
        report->AddSearchTerminal(terminal);
    // Shown before the run, because DisplayResults does not return until it has finished and its
    // progress would otherwise go unseen.
    report->ShowWindow();
    report->DisplayResults();
}

// Play, edit and export follow the clicked row alone: a Ctrl click that deselects it disables them
// even if other rows are still selected. A row outside the list disables them too, while print is
// left as it is.
void frmCartLogsReport::lvwCarts_ItemClick(int row)
{
    bool enabled = false;
    if (row >= 0 && row < m_model->rowCount())
        enabled = lvwCarts->selectionModel()->isRowSelected(row, QModelIndex());
    for (const char* key : {"play", "edit", "export"})
        ToolButton(QString::fromLatin1(key))->setEnabled(enabled);
    SetStatus(QString());
    // Restarting the timer puts the count off by a full 250 ms after the latest click, leaving the
    // status blank until then.
    tmrUpdateSelectedCount->stop();
    tmrUpdateSelectedCount->start();
}

// Asks the list for its selection at each tick, so changes made with the keyboard are counted as
// well. Rows are called carts in a chart, which has a row for each cart, and plays otherwise.
void frmCartLogsReport::UpdateSelectedCount()
{
    const int count = int(lvwCarts->selectionModel()->selectedRows().size());
    QString text;
    if (CreateChart != 0)
        text = count == 0 ? QStringLiteral("No carts selected")
                          : QString::number(count) + QStringLiteral(" cart(s) selected.");
    else
        text = count == 0 ? QStringLiteral("No plays selected")
                          : QString::number(count) + QStringLiteral(" play(s) selected.");
    SetStatus(text);
}

// Print and export go by the selection, play and edit by the current row, so with several rows
// selected the last two still act on a single cart. Nothing happens while the list is empty.
void frmCartLogsReport::toolButtons_ButtonClick(const QString& key)
{
    if (m_model->rowCount() == 0)
        return;
    if (key == QLatin1String("print")) {
        PrintInfo();
        return;
    }
    if (key == QLatin1String("export")) {
        ExportSelectedToPad();
        return;
    }
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (key == QLatin1String("play")) {
        CartPlayers().CueCartInFreePlayer(CartOfRow(row), kGeneralCartVolume);
    } else if (key == QLatin1String("edit")) {
        if (const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem)
            playout->EditHardDiskItem(m_model->Text(row, colCartNumber), nullptr, true);
    }
}

// The return value is the same whatever the list holds; whether there is something to print comes
// back through the argument.
bool frmCartLogsReport::CanPrint(bool& result)
{
    result = m_model->rowCount() > 0;
    return true;
}

// Failure is told to the user in a message with the printing object's own error text. The return
// value is true in both cases, so a caller cannot learn the outcome from it.
bool frmCartLogsReport::PrintInfo()
{
    ui::SetMousePointer(11);
    vbrt::DoEvents();
    cPrinting printing;
    // With no row selected every row is printed.
    const bool selectedOnly = lvwCarts->selectionModel()->hasSelection();
    const bool printed = printing.PrintListView(lvwCarts, QStringLiteral("Cart Play Log Report"), selectedOnly);
    ui::SetMousePointer(0);
    // Asked for after the printing, from the same object that did it, so the message names the
    // printer that object holds at the end.
    const QString device = PrinterName(printing.Printer());
    if (printed)
        ui::MsgBox(QStringLiteral("Your Cart Play Log Report has been printed on ") + device, ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Cart Play Log Report on ") + device +
                       printing.GetLastError(),
                   ui::vbInformation);
    return true;
}

// Adds the selected carts to a new cart pad in the order of the list, so the sort in force decides
// the order of the pad. Several plays of one cart add it several times.
void frmCartLogsReport::ExportSelectedToPad()
{
    if (CreateChart != 0) {
        const int answer = ui::MsgBox(QStringLiteral("Do you want the list arranged as a count down?"),
                                      ui::vbQuestion | ui::vbYesNoCancel);
        if (answer == ui::vbCancel)
            return;
        // A count down ends with the most played cart, hence the ascending sort. It must come
        // before the rows are walked, and it stays in the list afterwards.
        if (answer == ui::vbYes) {
            m_model->sort(colCountNumbers, Qt::AscendingOrder);
            lvwCarts->header()->setSortIndicator(colCountNumbers, Qt::AscendingOrder);
        }
    }
    ui::SetMousePointer(11);
    QItemSelectionModel* selection = lvwCarts->selectionModel();
    const int selected = int(selection->selectedRows().size());
    progress& window = progress::Shared();
    window.Min->setText(QStringLiteral("0"));
    window.Max->setText(QString::number(selected));
    window.Display->setText(QStringLiteral("0"));
    window.lblCaption->setText(QStringLiteral("Exporting To Pad..."));
    // In spite of its name the flag means carry on: the loop below stops as soon as it is false,
    // so it has to be true before the start.
    window.CancelOption = true;
    window.Show();

    iCartPad* pad = MainWindow::NewCartPad();
    int exported = 0;
    int notRead = 0;
    const int rows = m_model->rowCount();
    // Without a pad the loop does not run at all, but the code after it still does, so the
    // progress window and the pointer are put back before the message.
    for (int row = 0; row < rows && pad; ++row) {
        if (!window.CancelOption)
            break;
        if (!selection->isRowSelected(row, QModelIndex()))
            continue;
        const int32_t cart = CartOfRow(row);
        // Counts the carts tried, including those that cannot be read, so the figure can reach the
        // number of selected rows set as the maximum.
        ++exported;
        window.Display->setText(QString::number(exported));
        window.lblCaption->setText(QStringLiteral("Exporting to Pad...") + QString::number(cart));
        Belvora_Cart_Routines::CartRecord record;
        // The record is read just to see whether it can be; the pad is given the cart number
        // alone.
        if (Belvora_Cart_Routines::ReadCartRecord(record, cart) != 0) {
            // A cart that cannot be read is passed over and counted.
            ++notRead;
        } else {
            pad->AppendToPad(cart, false);
        }
        // Lets a click in the progress window through, without which CancelOption could not change
        // during the loop.
        vbrt::DoEvents();
    }
    // The pad is brought up to date once for the whole batch. After a cancel it is shown as well,
    // with the carts added so far.
    if (pad) {
        pad->UpdatePadTimeInformation();
        pad->UpdateDisplay();
        pad->ShowPad();
    }
    window.Display->setText(QStringLiteral("100"));
    window.lblCaption->setText(QStringLiteral("Exporting to Pad...Completed"));
    progress::UnloadShared();
    ui::SetMousePointer(0);
    if (!pad)
        ui::MsgBox(QStringLiteral("The cart pad is not available."), ui::vbExclamation);
    else if (notRead > 0)
        ui::MsgBox(QString::number(notRead) +
                       QStringLiteral(" of the selected carts could not be read, so they were not added to the pad."),
                   ui::vbExclamation);
}

// Takes the layout from the playout system's settings file and the folder, names and chain code
// from a station database the user picks, then has WriteReconciliationFiles save the rows. Every
// row of the report is written, selected or not.
void frmCartLogsReport::cmdGenerateReconciliationFile_Click()
{
    if (m_model->rowCount() == 0) {
        ui::MsgBox(QStringLiteral("There are no results to save as a reconciliation file."), ui::vbInformation);
        return;
    }
    const QString dataFolder = State().PlayoutDataFolder;
    const bool legacy =
        inifile::GetPrivateProfileInt(QStringLiteral("LogImport"), QStringLiteral("CreateLegacyAdRecFile"), 0,
                                      dataFolder + QStringLiteral("\\BLVR_SYS.INI")) != 0;
    cDatabases chooser;
    const QString stations = dataFolder + QStringLiteral("\\SCHEDULE");
    // With no station database to offer the chooser answers as a cancel would: say so instead.
    QString connect;
    int16_t most = 1;
    if (chooser.Utilites()->GetNumberDatabases(edbtBV26Mazzle, stations, connect, nullptr, &most) <= 0) {
        ui::MsgBox(QStringLiteral("No playout station database could be found in ") + stations +
                       QStringLiteral(", so the Advert File settings cannot be read."),
                   ui::vbExclamation);
        return;
    }
    const QString name = chooser.ShowDialog(edbtBV26Mazzle, stations, QString(), false,
                                            State().MainMdiArea ? State().MainMdiArea->window() : nullptr, nullptr);
    if (name.isEmpty())
        return;
    const QString path = dataFolder + QStringLiteral("\\SCHEDULE\\") + name + QStringLiteral(".mdb");
    if (!(GeneralFunctions::GetFileSize(path) > 0))
        return;
    ui::SetMousePointer(11);
    jet::DatabasePtr database;
    try {
        // A path that cannot be resolved and a database that fails to open both leave the pointer
        // null, so one message below serves for the two.
        if (const std::optional<QString> local = paths::TryResolve(path))
            database = jet::OpenDatabase(*local);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        database.reset();
    }
    if (!database) {
        ui::SetMousePointer(0);
        ui::MsgBox(QStringLiteral("The database could not be opened to read the Advert File settings"),
                   ui::vbExclamation);
        return;
    }
    try {
        db_Routines_v25::LoadMazzleSettings(*database);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    // The settings have been read by now, so an error in closing is cleared and does not stop the
    // files from being written.
    try {
        database->Close();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    database.reset();

    // LoadMazzleSettings returns nothing that is used here; the values are picked up from this
    // shared record, so the load has to come first.
    const db_Routines_v25::MazzleSettingsRecord& settings = db_Routines_v25::MazzleSettings();
    // The values are matched by position: folder, prefix, then date format.
    const AdvertLog_FN::AdvertLogNaming naming{settings.AdvertsLogPath, settings.AdvertsFilenamePrefix,
                                               settings.AdvertsFilenameFormat};
    const ReconciliationResult result = WriteReconciliationFiles(*m_model, legacy, naming, settings.AdvertsTXChainCode);
    ui::SetMousePointer(0);
    // What Detail holds depends on the outcome: the refused name, the folder or the file that
    // failed. Files saved before a failed one remain on disk, though the message speaks only of
    // the failure.
    switch (result.Result) {
    case ReconciliationResult::Written:
        ui::MsgBox(QStringLiteral("Your reconciliation file(s) have been generated"), ui::vbInformation);
        break;
    case ReconciliationResult::NoRows:
        ui::MsgBox(QStringLiteral("There are no results to save as a reconciliation file."), ui::vbInformation);
        break;
    case ReconciliationResult::BadName:
        ui::MsgBox(QStringLiteral("The reconciliation file name \"") + result.Detail +
                       QStringLiteral("\" holds characters that a file name cannot hold. Please check the advert "
                                      "file name settings of the station database."),
                   ui::vbExclamation);
        break;
    case ReconciliationResult::NoFolder:
        ui::MsgBox(QStringLiteral("The location to create the REC files in could not be found.") +
                       QStringLiteral("\n\n") + QStringLiteral("The path was: ") + result.Detail,
                   ui::vbExclamation);
        break;
    case ReconciliationResult::WriteFailed:
        ui::MsgBox(QStringLiteral("The reconciliation file ") + result.Detail +
                       QStringLiteral(" could not be written: ") + result.Reason,
                   ui::vbExclamation);
        break;
    }
}

// Describes the current row for a drag, or gives nothing when there is no row or its cart number
// is not above 0. Cart 1234 has the tag 1234 in both kinds of report, but the key c1234 only on a
// chart row.
std::optional<ItemDrag::Item> frmCartLogsReport::DragItem() const
{
    const int row = CurrentRow();
    if (row < 0)
        return std::nullopt;
    const int32_t cart = CartOfRow(row);
    if (cart <= 0)
        return std::nullopt;
    ItemDrag::Item item;
    item.Source = QStringLiteral("lvwCarts");
    if (m_model->RowAt(row).Kind == RowKind::Chart)
        item.Key = QStringLiteral("c") + QString::number(cart);
    item.Tag = QString::number(cart);
    return item;
}

// An answer of true means the key has been used up and the list must not see it. The cart players
// are asked first, so a key they take never reaches the list's own keys.
bool frmCartLogsReport::HandleKey(QKeyEvent* event)
{
    const CartPlayerKey key = CartPlayerKeyOf(event);
    int16_t code = key.Code;
    if (code != 0)
        code = CartPlayers().HandleCartPlayerKey(code, key.Shift, 0);
    // A code of 0 from the players means they used the key. The original code is tested as well,
    // because a key that is no player key starts out as 0.
    if (key.Code != 0 && code == 0)
        return true;
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        lvwCarts->selectAll();
        return true;
    }
    // The Enter keys act like a double click but are still passed on to the list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        lvwCarts_DblClick();
    return false;
}

// Starts drags from the list by hand: a left press arms one, a move far enough from the press
// begins it, and a release calls it off. Events not used up here go on to the list as usual.
bool frmCartLogsReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwCarts && event->type() == QEvent::KeyPress) {
        if (HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (watched == lvwCarts->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Disarmed on each press and armed again only if the left button is the sole one down,
            // so pressing a second button cancels a drag that was about to start.
            m_dragArmed = false;
            if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton) {
                m_dragStart = mouse->position().toPoint();
                m_dragArmed = true;
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_dragArmed || mouse->buttons() != Qt::LeftButton || CurrentRow() < 0)
                break;
            const QPoint at = mouse->position().toPoint();
            // Both points are turned into twips to suit the tolerance. At 96 dots per inch a pixel
            // is 15 twips, so 30 twips are 2 pixels; smaller movements count as part of a click.
            if (GeneralFunctions::IsNearPoint(float(ui::PixelsToTwipsX(at.x())), float(ui::PixelsToTwipsY(at.y())),
                                              float(ui::PixelsToTwipsX(m_dragStart.x())),
                                              float(ui::PixelsToTwipsY(m_dragStart.y())), float(kDragTolerance)))
                break;
            // Cleared before exec, which runs an event loop of its own until the drop, so one
            // press starts no more than one drag.
            m_dragArmed = false;
            if (const std::optional<ItemDrag::Item> item = DragItem()) {
                // Made on the heap with the list as parent, as Qt disposes of the drag itself; it
                // must not be deleted here.
                auto* drag = new QDrag(lvwCarts);
                drag->setMimeData(ItemDrag::ToMimeData(*item));
                drag->setPixmap(ui::Picture(QStringLiteral("audio"), QSize(32, 32)));
                drag->exec(Qt::CopyAction);
            }
            // Keeps the move from the list, which would otherwise stretch the selection over the
            // rows the pointer crosses.
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_dragArmed = false;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCartLogsReport::closeEvent(QCloseEvent* event)
{
    // Set before anything else, as this is the flag that DisplayResults reads after letting events
    // in.
    m_isClosing = true;
    if (m_running) {
        // The run stops at its next day; the window goes then.
        m_closeAfterRun = true;
        // DisplayResults is still at work further up the call stack, so the window may be hidden
        // but not closed yet. The event is ignored to keep the object alive, and the frame is
        // hidden too, so that no empty frame is left behind.
        hide();
        if (QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this))
            frame->hide();
        event->ignore();
        return;
    }
    // Reached when no run is active, either directly or by the second Close that DisplayResults
    // makes; the timer stops so that it no longer writes to the status label.
    tmrUpdateSelectedCount->stop();
    event->accept();
}
