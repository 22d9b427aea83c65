/*
 * Collects the plays of a cart range and play terminal over a date range, shows them in a grid,
 * and prints or exports them. The range members set from outside, the two cart boxes and the
 * terminal list feed cmdRun_Click, which has the collection read the day logs; AddPlayRows then
 * turns what was collected into m_rows, which the grid model, the export and the printout share. A
 * run pumps window events from inside its loop, so m_running blocks a second run and holds back
 * closing until the run has unwound. ShowRangeDescription must follow a change of the range or of
 * m_running, as it sets the buttons.
 */
#include "app/reports/frmCopyrightReport.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/reports/CopyrightExport.h"
#include "app/reports/CopyrightPrintout.h"
#include "classes/iPlayoutSystem.h"
#include "platform/directory/Directory.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

using namespace CopyrightPlays;

// The grid over the window's rows: row 0 of the flex grid is the header here.
class CopyrightGridModel : public QAbstractTableModel {
public:
    // Keeps a reference to the window's row set, not a copy. The window assigns new contents to
    // the same object, so the reference stays good, but the view learns of a change only through
    // Reset.
    explicit CopyrightGridModel(const RowSet& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The table is flat: a valid parent means a cell is being asked for children, and it has
        // none.
        return parent.isValid() ? 0 : m_rows.Count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_rows.Cell(index.row(), index.column());
        // The sort key is offered apart from the displayed text. The window does not turn sorting
        // on, so the rows stay in the order in which BuildRows gave them.
        if (role == Qt::UserRole)
            return m_rows.SortKey(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alignment(index.column()));
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section is checked before it indexes the caption array. Vertical headers get
        // nothing, and the window hides that header anyway.
        if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
            return QVariant();
        if (role == Qt::DisplayRole)
            return ColumnCaptions()[size_t(section)];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop));
        return QVariant();
    }
    // Called once the window has replaced m_rows. The views then drop their cached row count,
    // selection and current index, which is why AddPlayRows selects its row after this call and
    // not before.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    static Qt::Alignment Alignment(int column)
    {
        switch (column) {
        case colCartNumber:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case colMusicDur:
        case colPlayedDuration:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }

private:
    const RowSet& m_rows;
};

namespace {

const QString kFilterIndexSetting = QStringLiteral("CopyrightReport.FilterIndex");
const QString kExportPathSetting = QStringLiteral("CopyrightReport.CSVExportPath");

// The logged-in user's settings in the directory; without a directory or a user, kept for the run.
std::map<QString, QString>& UnsavedUserSettings()
{
    // Built on first use and shared by the windows of this class, so a folder chosen in one report
    // window is offered again in the next one during the same run of the program.
    static std::map<QString, QString> settings;
    return settings;
}

// Three steps: the current user's settings, then the values kept for the run, then the default. A
// directory without a current user falls through to the second step. While a user is present, the
// values kept for the run are not looked at.
QString UserSetting(const QString& key, const QString& defaultValue)
{
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
        if (VTDirectory::ContactPtr user = directory->CurrentUser())
            return user->GetUserSettings().GetSetting(key, defaultValue);
    const auto found = UnsavedUserSettings().find(key);
    return found == UnsavedUserSettings().end() ? defaultValue : found->second;
}

void SaveUserSetting(const QString& key, const QString& value, const QString& defaultValue)
{
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
        if (VTDirectory::ContactPtr user = directory->CurrentUser()) {
            // The default goes along with the value and should be the one UserSetting is given for
            // the same key. The return keeps a value stored for a user out of the map.
            user->GetUserSettings().SaveSetting(key, value, defaultValue);
            return;
        }
    UnsavedUserSettings()[key] = value;
}

// The numeric value of a cart box, rounded to a whole number (0 when empty).
int32_t CartBoxValue(const QString& text)
{
    try {
        const double value = vbrt::RoundHalfEven(vbrt::Val(text));
        // The range is tested before the cast because converting a double that int32_t cannot hold
        // is undefined in C++. Negative, non-finite and oversized values become 0, and a failed
        // conversion does too.
        if (!std::isfinite(value) || value < 0 || value > 2147483647.0)
            return 0;
        return int32_t(value);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
}

QString RangeEnd(int32_t day, float seconds)
{
    QString date;
    try {
        // "ddddd" is the system's short date. If the day cannot be formatted, the date part stays
        // empty and the time is still shown, so a bad day number does not stop the window from
        // describing its range.
        date = vbrt::FormatDate(double(day), QStringLiteral("ddddd"));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    return date + QLatin1Char(' ') + GeneralFunctions::SecondsToTimeText(seconds, 2).left(5);
}

} // namespace

frmCopyrightReport::frmCopyrightReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCopyrightReport"));
    setWindowTitle(QStringLiteral("Copyright Report"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(back);

    lblTerminalDesc = new QLabel(QStringLiteral("Play Terminal:"), this);
    lblTerminalDesc->setObjectName(QStringLiteral("lblTerminalDesc"));
    listTerminal = new QComboBox(this);
    listTerminal->setObjectName(QStringLiteral("listTerminal"));
    listTerminal->setMinimumWidth(ui::TwipsToPixelsX(2200));
    listTerminal->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblStartCart = new QLabel(QStringLiteral("Cart Range:"), this);
    lblStartCart->setObjectName(QStringLiteral("lblStartCart"));
    lblEndCart = new QLabel(QStringLiteral("to"), this);
    lblEndCart->setObjectName(QStringLiteral("lblEndCart"));
    // The validator restricts what is typed, not what setText puts in, so CartBoxValue still has
    // to cope with other text.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    txtStartCart = new QLineEdit(this);
    txtStartCart->setObjectName(QStringLiteral("txtStartCart"));
    txtEndCart = new QLineEdit(this);
    txtEndCart->setObjectName(QStringLiteral("txtEndCart"));
    for (QLineEdit* box : {txtStartCart, txtEndCart}) {
        box->setMaxLength(5);
        box->setValidator(digits);
        box->setFixedWidth(ui::TwipsToPixelsX(800));
    }
    cmdRun = new QPushButton(QStringLiteral("Run"), this);
    cmdRun->setObjectName(QStringLiteral("cmdRun"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setFrameShape(QFrame::Box);
    lblDescription->setFrameShadow(QFrame::Sunken);
    lblDescription->setMinimumHeight(ui::TwipsToPixelsY(285));
    lblRunAccount = new QLabel(this);
    lblRunAccount->setObjectName(QStringLiteral("lblRunAccount"));
    lblRunAccount->setWordWrap(true);
    lblRunAccount->hide();

    // Must exist before Form_Load runs at the end of the constructor, as that asks it for its play
    // copy file and may reset it.
    m_collection = std::make_unique<Collection>();
    gridResults = new QTableView(this);
    gridResults->setObjectName(QStringLiteral("gridResults"));
    // The model refers to the m_rows member itself and is owned by the grid. An empty row set is
    // fine here, since the first rows come from AddPlayRows.
    m_model = new CopyrightGridModel(m_rows, gridResults);
    gridResults->setModel(m_model);
    gridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridResults->setWordWrap(false);
    gridResults->verticalHeader()->hide();
    gridResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridResults->verticalHeader()->setDefaultSectionSize(gridResults->fontMetrics().height() + 6);
    gridResults->horizontalHeader()->setMinimumSectionSize(0);
    gridResults->horizontalHeader()->setFixedHeight(ui::TwipsToPixelsY(480));
    gridResults->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) |
                                                         Qt::Alignment(Qt::TextWordWrap));
    SetEditable(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    progressDay = new QProgressBar(StatusBar1);
    progressDay->setObjectName(QStringLiteral("progressDay"));
    progressOverall = new QProgressBar(StatusBar1);
    progressOverall->setObjectName(QStringLiteral("progressOverall"));
    for (QProgressBar* bar : {progressDay, progressOverall}) {
        bar->setTextVisible(false);
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    StatusBar1->addWidget(new QLabel(QStringLiteral("Current Progress:"), StatusBar1));
    StatusBar1->addWidget(progressDay, 1);
    StatusBar1->addWidget(new QLabel(QStringLiteral("Overall Progress:"), StatusBar1));
    StatusBar1->addWidget(progressOverall, 1);

    const int gap = ui::TwipsToPixelsX(60);
    auto* top = new QHBoxLayout;
    top->setSpacing(gap);
    top->addWidget(lblTerminalDesc);
    top->addWidget(listTerminal);
    top->addSpacing(gap * 2);
    top->addWidget(lblStartCart);
    top->addWidget(txtStartCart);
    top->addWidget(lblEndCart);
    top->addWidget(txtEndCart);
    top->addStretch(1);
    top->addWidget(cmdRun);
    top->addWidget(cmdPrint);
    top->addWidget(cmdSave);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap, gap, gap, 0);
    layout->setSpacing(gap);
    layout->addLayout(top);
    layout->addWidget(lblDescription);
    layout->addWidget(lblRunAccount);
    layout->addWidget(gridResults, 1);
    layout->addWidget(StatusBar1);

    // Connected before Form_Load so that the texts it puts in the cart boxes pass through these
    // handlers and set m_cartRangeStart and m_cartRangeEnd. Connected later, both would stay 0
    // until the user typed.
    connect(txtStartCart, &QLineEdit::textChanged, this, [this](const QString& text) { txtStartCart_Change(text); });
    connect(txtEndCart, &QLineEdit::textChanged, this, [this](const QString& text) { txtEndCart_Change(text); });
    connect(listTerminal, &QComboBox::currentIndexChanged, this, [this](int) { listTerminal_Change(); });
    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(gridResults, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { gridResults_DblClick(index.row()); });

    auto* limiter = new WindowSizeLimiter(this);
    limiter->SetMinWidth(10000);
    limiter->SetMinHeight(2500);
    limiter->SetMaxWidth(45000);
    limiter->SetMaxHeight(45000);
    limiter->SetLimitSize(true);

    Form_Load();
    // Sized once the place-of-play word and list are filled in, so that the list never lies over
    // the cart range; no narrower than the top row needs.
    setMinimumWidth(minimumSizeHint().width());
    resize(std::max(ui::TwipsToPixelsX(12000), sizeHint().width()), ui::TwipsToPixelsY(6000));
    // Covers the child widgets that exist at this point, nested ones included. A control added
    // later needs the filter installed too if Escape is to close the window from it.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

frmCopyrightReport::~frmCopyrightReport() = default;

frmCopyrightReport* frmCopyrightReport::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmCopyrightReport>();
}

void frmCopyrightReport::ShowWindow()
{
    ChildWindowPlacing::Show(this, m_subWindow);
    if (QMdiArea* area = State().MainMdiArea)
        Sonavel_FN::KeepFormInsideMDI(area, this);
    // The constructor described the range while the four range members were still 0. An opener
    // sets them after MakeNew, so the text and the buttons are brought up to date here.
    ShowRangeDescription();
}

void frmCopyrightReport::Form_Load()
{
    // Default widths hold until LoadProfile replaces them. They go in before ApplyColumnWidths,
    // which would hide the columns whose width is still 0.
    for (int column = 0; column < kColumnCount; ++column)
        m_widths[size_t(column)] = CopyrightProfiles::DefaultColumnWidth(column);
    ApplyColumnWidths();

    m_terminalNames.clear();
    if (!State().PlayoutDataFolder.trimmed().isEmpty()) {
        const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
        const int32_t count = playout ? std::max<int32_t>(0, playout->PlayLogOptionsCount()) : 0;
        // One slot more than the option count, so that an option's number is its index. With 3
        // options there are slots 0 to 3, and slot 0 stays empty unless the flag tested below
        // makes the loop start at 0.
        m_terminalNames.assign(size_t(count) + 1, QString());
        if (playout)
            lblTerminalDesc->setText(playout->PlayLogOptionsDescription() + QLatin1Char(':'));
        // Clearing and filling the list changes its current index several times. The signals are
        // held back meanwhile, and listTerminal_Change is called once by hand after the first
        // entry has been chosen.
        QSignalBlocker blocker(listTerminal);
        listTerminal->clear();
        // The entry's data, not its position, identifies the terminal: -1 stands for any location
        // and the others carry their option number. Positions would not do, because the second
        // entry is option 0 or option 1 depending on the flag.
        listTerminal->addItem(QStringLiteral("<Any Location>"), -1);
        const int32_t first = (State().PrimaryPlayLogFlags & plfAutomaticOnAir) != 0 ? 0 : 1;
        for (int32_t i = first; playout && i <= count; ++i) {
            m_terminalNames[size_t(i)] = playout->PlayLogOptionItem(int16_t(i));
            listTerminal->addItem(m_terminalNames[size_t(i)], i);
        }
        listTerminal->setCurrentIndex(0);
        // The list is never narrower than its longest entry: the window grows for it rather than
        // the list giving way when the row above the grid is short of room.
        listTerminal->setMinimumWidth(std::max(ui::TwipsToPixelsX(2200), listTerminal->sizeHint().width()));
        blocker.unblock();
        listTerminal_Change();
    }
    QString error;
    // A failure is not reported at this point: cmdRun_Click resets the collection again before
    // collecting and shows the error then.
    if (m_collection->PlayCopyFileName().isEmpty())
        m_collection->Reset(error);
    txtStartCart->setText(QStringLiteral("1"));
    txtEndCart->setText(QString::number(Belvora_Cart_Routines::WendralSettings().NoCarts));
    ShowRangeDescription();
}

void frmCopyrightReport::SetEditable(bool editable)
{
    m_editable = editable;
    // Fixed stops the user from dragging the column borders, while setColumnWidth in
    // ApplyColumnWidths still takes effect.
    gridResults->horizontalHeader()->setSectionResizeMode(editable ? QHeaderView::Interactive : QHeaderView::Fixed);
    gridResults->horizontalHeader()->setSectionsMovable(false);
}

// Derives the screen widths from m_widths without changing it. For example, with 1500 twips equal
// to 100 pixels, a widest text of 90 pixels and a margin of 16, the column becomes max(100, 106) =
// 106 pixels while m_widths keeps 1500.
void frmCopyrightReport::ApplyColumnWidths()
{
    // On screen a shown column is at least as wide as its caption (headers draw in bold), as the
    // widest of its cells, and, for the numbers, dates and times, as their texts in the system's
    // formats; the profile's width is kept for the printout and the profile.
    QHeaderView* header = gridResults->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics captions(bold);
    const QFontMetrics cells(gridResults->font());
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    // A sample date with two-digit day and month and wide digits, written in the system's format.
    // If formatting fails the sample stays empty and measures 0, and the fixed "88/88/8888" below
    // still gives the date column its room.
    QString dateSample;
    try {
        dateSample = vbrt::FormatDate(double(vbrt::DateToOleDay(QDate(2888, 9, 28))), QStringLiteral("ddddd"));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    for (int column = 0; column < kColumnCount; ++column) {
        const int32_t width = m_widths[size_t(column)];
        // Set in both directions, so a column hidden by one profile comes back when the next one
        // gives it a width above 0.
        gridResults->setColumnHidden(column, width <= 0);
        if (width <= 0)
            continue;
        int need = captions.horizontalAdvance(ColumnCaptions()[size_t(column)]);
        switch (column) {
        case colCartNumber:
            need = std::max(need, cells.horizontalAdvance(QStringLiteral("99999")));
            break;
        case colAirDate:
            need = std::max(
                {need, cells.horizontalAdvance(QStringLiteral("88/88/8888")), cells.horizontalAdvance(dateSample)});
            break;
        case colAirTime:
        case colMusicDur:
        case colPlayedDuration:
            need = std::max(need, cells.horizontalAdvance(QStringLiteral("88:88:88")));
            break;
        default:
            break;
        }
        // Measures the text of each row for each shown column, so the cost grows with the row
        // count. It has to run again after the rows change, which AddPlayRows sees to.
        for (int32_t row = 0; row < m_rows.Count(); ++row)
            need = std::max(need, cells.horizontalAdvance(m_rows.Cell(row, column)));
        gridResults->setColumnWidth(column, std::max(ui::TwipsToPixelsX(width), need + margin));
    }
}

int32_t frmCopyrightReport::ColumnWidth(int column) const
{
    if (column < 0 || column >= kColumnCount)
        return 0;
    // Once the user may drag columns, the width on screen is the one that counts. Otherwise the
    // stored width is returned, so that the widening done for the screen does not reach the
    // printout or a saved profile. Hidden columns give their stored width in both cases.
    if (m_editable && m_widths[size_t(column)] > 0)
        return int32_t(std::lround(ui::PixelsToTwipsX(gridResults->columnWidth(column))));
    return m_widths[size_t(column)];
}

void frmCopyrightReport::txtStartCart_Change(const QString& text)
{
    m_cartRangeStart = CartBoxValue(text);
}

void frmCopyrightReport::txtEndCart_Change(const QString& text)
{
    m_cartRangeEnd = CartBoxValue(text);
}

void frmCopyrightReport::listTerminal_Change()
{
    // An index of -1 means that nothing is chosen, and the last terminal is then kept.
    if (listTerminal->currentIndex() >= 0)
        m_selectedTerminal = listTerminal->currentData().toInt();
}

void frmCopyrightReport::ShowRangeDescription()
{
    // Assumed complete, then lowered for each missing end. With neither end set, the rows are
    // dropped as well; with just one missing, the rows already shown stay.
    m_rangeComplete = true;
    if (StartDate == 0 && EndDate == 0) {
        lblDescription->setText(QStringLiteral("There is no date/time range specified"));
        m_rows = RowSet();
        m_model->Reset();
        m_rangeComplete = false;
    } else {
        QString text = QStringLiteral(" Date/Time range : ");
        if (StartDate == 0) {
            text += QStringLiteral(" <No start Date/Time entered> ");
            m_rangeComplete = false;
        } else {
            text += RangeEnd(StartDate, StartTime);
        }
        text += QStringLiteral(" to ");
        if (EndDate == 0) {
            text += QStringLiteral(" <No End Date/time entered> ");
            m_rangeComplete = false;
        } else {
            text += RangeEnd(EndDate, EndTime);
        }
        lblDescription->setText(text);
    }
    // Also tests m_running, because this method runs on window activation and can therefore be
    // called in the middle of a run. Without the test, the buttons would come back to life while
    // rows are being collected.
    for (QPushButton* button : {cmdRun, cmdPrint, cmdSave})
        button->setEnabled(m_rangeComplete && !m_running);
}

void frmCopyrightReport::LoadProfile(const QString& profileFileName)
{
    if (profileFileName.trimmed().isEmpty())
        return;
    const CopyrightProfiles::Profile profile = CopyrightProfiles::ReadProfile(profileFileName);
    m_profileFileName = profile.FileName;
    m_profileDescription = profile.Name;
    setWindowTitle(QStringLiteral("Copyright Report Generator - ") + profile.Name);
    m_widths = profile.ColumnWidths;
    ApplyColumnWidths();
    // The mode must be set before AddPlayRows, which passes it to BuildRows. The rows are rebuilt
    // from the plays already collected, so changing between single plays and the summary does not
    // read the logs again.
    m_summaryMode = profile.Summary;
    AddPlayRows();
}

void frmCopyrightReport::GenerateReport(const QString& profileFileName)
{
    // The range members must be set before this is called. The profile is loaded ahead of the run
    // so that the run builds its rows in that profile's mode. The call returns when the run has
    // ended.
    ShowRangeDescription();
    LoadProfile(profileFileName);
    cmdRun_Click();
}

void frmCopyrightReport::SaveProfile()
{
    const QString folder = CopyrightProfiles::ProfilesFolder();
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Save Profile");
    request.defaultExtension = QStringLiteral("PRF");
    request.filter = QStringLiteral("Profiles (*.PRF)|*.PRF");
    request.initialFolder = folder;
    request.flags = 34820;
    request.fileName = m_profileFileName;
    if (!ui::ShowSave(request, this))
        return;
    const QFileInfo chosen(request.fileName);
    // Canonical paths are compared so that links, relative parts or a different spelling of the
    // same folder do not count as another folder.
    if (QFileInfo(chosen.absolutePath()).canonicalFilePath() != QFileInfo(folder).canonicalFilePath()) {
        ui::MsgBox(QStringLiteral("You can only save Profiles into the directory that this program is installed into"),
                   ui::vbCritical);
        return;
    }
    // If the chosen file already holds a profile, its description is proposed again; the
    // placeholder name of an unknown profile is replaced by an empty proposal. An empty answer
    // leaves without writing.
    const CopyrightProfiles::Profile current = CopyrightProfiles::ReadProfile(chosen.fileName());
    const QString proposed = current.Name == CopyrightProfiles::UnknownProfileName() ? QString() : current.Name;
    const QString answer = ui::InputBox(QStringLiteral("What description do you want to use to describe this Profile?"),
                                        QString(), proposed);
    if (answer.isEmpty())
        return;
    m_profileFileName = chosen.fileName();
    std::array<int32_t, CopyrightProfiles::kColumnCount> widths{};
    for (int column = 0; column < kColumnCount; ++column)
        widths[size_t(column)] = ColumnWidth(column);
    CopyrightProfiles::WriteProfile(m_profileFileName, answer, widths);
}

void frmCopyrightReport::cmdRun_Click()
{
    // The run processes window events, so a click or a call of GenerateReport can arrive here
    // while an earlier call is still on the stack.
    if (m_running)
        return;
    // Equal numbers pass and report a single cart, for example 120 to 120. The test comes before
    // m_running is set, so this way out has nothing to undo.
    if (m_cartRangeEnd < m_cartRangeStart) {
        ui::MsgBox(QStringLiteral("You must enter an End Cart number that is higher than the Start Cart Number"),
                   ui::vbInformation);
        return;
    }
    // Set before ShowRangeDescription, which reads it to disable the three buttons. Each way out
    // from here on must clear it and call ShowRangeDescription again, or the buttons stay
    // disabled.
    m_running = true;
    ShowRangeDescription();
    ui::BusyPointer busy;
    m_rows = RowSet();
    m_model->Reset();
    lblRunAccount->hide();
    QCoreApplication::processEvents();

    QString error;
    // Clears what the previous run collected. On failure the run state is undone here, and a close
    // asked for while events were processed or the message was open is carried out.
    if (!m_collection->Reset(error)) {
        busy.Restore();
        ui::MsgBox(QStringLiteral("There was a problem deleting a temp file. The error returned was : ") + error,
                   ui::vbInformation);
        m_running = false;
        ShowRangeDescription();
        if (m_closing)
            close();
        return;
    }
    // Days 10 to 12 give 12 - 10 + 2 = 4, so the bar runs to 8. The subtraction is done in 64 bits
    // because two 32-bit day numbers could overflow, and the clamp keeps the bar's maximum between
    // 2 and 32000.
    const auto d = static_cast<int32_t>(std::clamp<int64_t>(int64_t(EndDate) - StartDate + 2, 1, 16000));
    progressOverall->setRange(0, 2 * d);
    progressOverall->setValue(0);

    Criteria criteria;
    criteria.StartDate = StartDate;
    criteria.EndDate = EndDate;
    criteria.StartTime = StartTime;
    criteria.EndTime = EndTime;
    criteria.CartRangeStart = m_cartRangeStart;
    criteria.CartRangeEnd = m_cartRangeEnd;
    criteria.SelectedTerminal = m_selectedTerminal;
    // The callback moves the bar without passing its maximum, lets the window repaint and take
    // input, and returns false once a close has been asked for, which ends the collecting.
    m_collection->Collect(criteria, State().PlayoutDataFolder, [this](int32_t, int32_t) {
        if (progressOverall->value() < progressOverall->maximum())
            progressOverall->setValue(progressOverall->value() + 1);
        QCoreApplication::processEvents();
        return !m_closing;
    });
    // m_closing may have been set while events were processed. Building rows for a window about to
    // close would be wasted work.
    if (!m_closing)
        AddPlayRows();
    // Both bars are shown full for one round of events before they go back to empty.
    progressDay->setValue(progressDay->maximum());
    progressOverall->setValue(progressOverall->maximum());
    QCoreApplication::processEvents();
    progressDay->setValue(0);
    progressOverall->setValue(0);
    const QString problems = m_collection->Account().Problems();
    lblRunAccount->setText(problems);
    lblRunAccount->setVisible(!problems.isEmpty());
    busy.Restore();
    // Cleared before close(), since closeEvent refuses to close while it is set. The close comes
    // last so that nothing after it uses the window.
    m_running = false;
    ShowRangeDescription();
    if (m_closing)
        close();
}

// Used both after a run and by LoadProfile, so it works from the collection's present contents and
// leaves both progress bars at 0.
void frmCopyrightReport::AddPlayRows()
{
    progressDay->setValue(0);
    progressOverall->setValue(progressOverall->maximum() / 2);
    m_rows = m_collection->BuildRows(m_summaryMode, m_terminalNames, [this](int32_t done, int32_t total) {
        progressDay->setRange(0, std::clamp(total, 1, 32000));
        // Scales the count to the bar, whose maximum is capped at 32000: 25000 of 50000 rows gives
        // 32000 * 25000 / 50000 = 16000. The product is taken in double so that it cannot
        // overflow, and a total of 0 divides by 1.
        progressDay->setValue(
            std::clamp<int32_t>(int32_t(std::lround(double(progressDay->maximum()) * done / std::max(total, 1))), 0,
                                progressDay->maximum()));
    });
    m_model->Reset();
    ApplyColumnWidths();
    // Once the rows have widened the columns, a shown window grows to show them all where the
    // main window's area has the room (it scrolls sideways in what is left).
    if (QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this); frame && isVisible())
        ChildWindowPlacing::WidenToHeadings(frame);
    if (m_rows.Count() > 0) {
        gridResults->selectRow(0);
        gridResults->setCurrentIndex(m_model->index(0, 0));
        // Focus is taken only when the grid is on screen, as a profile can be loaded before the
        // window is shown.
        if (gridResults->isVisible())
            gridResults->setFocus();
    }
    progressDay->setValue(0);
    progressOverall->setValue(0);
}

void frmCopyrightReport::cmdSave_Click()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Save Copyright Report");
    request.defaultExtension = QStringLiteral("CSV");
    request.filter = CopyrightExport::FileTypes();
    bool ok = false;
    request.filterIndex = UserSetting(kFilterIndexSetting, QStringLiteral("1")).toInt(&ok);
    // The setting is stored as text. Text that is not a number, or a number outside 1 to 4 such as
    // "7", falls back to the first layout.
    if (!ok || request.filterIndex < 1 || request.filterIndex > 4)
        request.filterIndex = 1;
    request.initialFolder = UserSetting(kExportPathSetting, QString());
    request.fileName = QStringLiteral("*.CSV");
    request.flags = 34820;
    if (!ui::ShowSave(request, this))
        return;
    const int layout = std::clamp(request.filterIndex, 1, 4);
    // Folder and layout are remembered before the file is written, so they are offered again even
    // when the export fails.
    SaveUserSetting(kExportPathSetting, GeneralFunctions::GetParentFolder(request.fileName, false), QString());
    SaveUserSetting(kFilterIndexSetting, QString::number(layout), QStringLiteral("1"));
    ui::BusyPointer busy;
    QString error;
    bool opening = true;
    if (!CopyrightExport::Write(request.fileName, m_rows, layout, error, opening)) {
        busy.Restore();
        // Write reports failure through its result and an error text rather than by raising, so
        // the error is placed in Err for the report and cleared afterwards. The opening flag
        // chooses which step the message names.
        vbrt::Err().Set(75, error);
        GeneralFunctions::ReportError(opening ? QStringLiteral("opening the file to export to")
                                              : QStringLiteral("writing the file to export to"),
                                      75, false);
        vbrt::Err().Clear();
        return;
    }
    busy.Restore();
    ui::MsgBox(QStringLiteral("Your Copyright Report has been saved into ") + request.fileName, ui::vbInformation);
}

void frmCopyrightReport::cmdPrint_Click()
{
    std::vector<int32_t> widths(kColumnCount);
    for (int column = 0; column < kColumnCount; ++column)
        widths[size_t(column)] = ColumnWidth(column);
    // Prints m_rows as they stand and makes no check of its own; the button's enabled state and
    // CanPrint carry the condition.
    CopyrightPrintout::Print(m_rows, widths, StartDate, StartTime, EndDate, EndTime);
}

bool frmCopyrightReport::CanPrint(bool& result)
{
    // The same condition that enables the buttons. The answer is in result, and the return value
    // is true in both cases.
    result = m_rangeComplete && !m_running;
    return true;
}

bool frmCopyrightReport::PrintInfo()
{
    cmdPrint_Click();
    return true;
}

void frmCopyrightReport::gridResults_DblClick(int row)
{
    // The row is used directly as an index into m_rows, which holds because the grid shows the
    // model without a sorting or filtering proxy. If one were put between them, the index would
    // have to be mapped first.
    if (row < 0 || row >= m_rows.Count())
        return;
    const int32_t cart = m_rows.Rows[size_t(row)].Cart;
    if (cart <= 0)
        return;
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        return;
    // Errors are caught and reported here because this runs from a Qt signal, and an exception
    // must not travel out through Qt's event loop.
    try {
        bool isSong = false;
        int32_t item = FindHDItemInDatabase(*database, QString::number(cart), isSong);
        if (item <= 0)
            return;
        if (isSong)
            Sonavel_FN::OpenSongCard(item);
        else
            Sonavel_FN::OpenLinkCard(item);
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(QStringLiteral("finding the item of the cart"), error.number(), false);
        vbrt::Err().Clear();
    }
}

bool frmCopyrightReport::event(QEvent* event)
{
    // The range members are public and have no setter, so a change made to them is picked up when
    // the window is next activated.
    if (event->type() == QEvent::WindowActivate)
        ShowRangeDescription();
    return QWidget::event(event);
}

void frmCopyrightReport::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Catches Escape before a focused child can use it up, while the window's own key presses go to
// keyPressEvent. An open popup, such as the terminal list, keeps the key so that Escape closes the
// popup and not the window.
bool frmCopyrightReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !QApplication::activePopupWidget()) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCopyrightReport::closeEvent(QCloseEvent* event)
{
    // Closing in mid-run could destroy m_collection and m_rows while cmdRun_Click is still using
    // them further up the stack. The request is therefore noted, and cmdRun_Click calls close()
    // again when it is done.
    if (m_running) {
        // The run lets window events through; it ends at its next day and closes the window then.
        m_closing = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
