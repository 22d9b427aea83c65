/*
 * Searches the directory's history between two dates and shows the entries found as rows of a
 * tree, which can be printed or exported to CSV. The search runs in two steps: the directory is
 * asked for a date range and an application, then Passes drops the entries that fail the other
 * choices on the form. Details, printing and export work from the rows of the tree and not from
 * the entries, so the column order ties them together. Without an open directory the window still
 * comes up, with no users or actions to choose and nothing to find.
 */
#include "app/admin/frmDirectoryHistory.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsExport.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/PrintJob.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/common/cPrinting.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace DirectoryHistory {

// An entry has to satisfy every condition. Login and Computer in the filter must already be upper
// case, because only the entry's side is converted here; SearchHistory sees to that.
bool Passes(const VTDirectory::HistoryEntry& entry, const Filter& filter)
{
    // A negative code stands for every action; the first two rows of comboAction carry -1.
    if (filter.ActionCode >= 0 && filter.ActionCode != entry.ActionCode)
        return false;
    // An entry is either a system or a normal event, so a filter with both flags off lets nothing
    // through.
    if (entry.SystemEvent ? !filter.SystemEvents : !filter.NormalEvents)
        return false;
    // The whole login has to match, not a part of it; an empty filter accepts all logins, and the
    // computer below works the same way.
    if (!filter.Login.isEmpty() && filter.Login != entry.CurrentUserLogin.toUpper())
        return false;
    if (!filter.Computer.isEmpty() && filter.Computer != entry.ComputerName.toUpper())
        return false;
    // Blanks alone count as no filter, but otherwise the text is looked for untrimmed: "disk "
    // does not find a note that reads just "disk".
    if (!filter.Notes.trimmed().isEmpty() && !entry.Notes.contains(filter.Notes, Qt::CaseInsensitive))
        return false;
    return true;
}

namespace {

struct ApplicationShown {
    int32_t Code;
    const char* Text;
    const char* Picture; // the program's picture, or empty where it has none
};

// The two lookups below scan this table by code. A code that is not listed shows as "<Other>" and
// has no picture.
const ApplicationShown kApplications[] = {
    {VTDirectory::appDirectory, "Directory", ""},         {VTDirectory::appWendral, "Wendral", ""},
    {VTDirectory::appBelvora3, "Belvora v3", "belvora3"}, {VTDirectory::appDrustane4, "Drustane v4", ""},
    {VTDirectory::appTarvik3, "Tarvik v3", "tarvik3"},    {VTDirectory::appSonavel, "Sonavel", "sonavel3"},
};

} // namespace

QString ApplicationText(int32_t code)
{
    for (const ApplicationShown& a : kApplications)
        if (a.Code == code)
            return QString::fromLatin1(a.Text);
    return QStringLiteral("<Other>");
}

// Empty both for an unknown code and for a listed program without a picture, so callers test the
// result before loading an icon.
QString ApplicationPicture(int32_t code)
{
    for (const ApplicationShown& a : kApplications)
        if (a.Code == code)
            return QString::fromLatin1(a.Picture);
    return QString();
}

// Undoes the "login - full name" text the constructor puts in comboLoginName: "JSMITH - John
// Smith" gives "JSMITH". A row without a hyphen, such as the one for all logins, comes back whole.
QString LoginOfRow(const QString& rowText)
{
    return rowText.section(QLatin1Char('-'), 0, 0).trimmed();
}

} // namespace DirectoryHistory

namespace {

// The positions and sizes of this window are written in twips; px converts the horizontal ones and
// py the vertical ones.
int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}
int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

// The user setting that remembers the folder of the last export.
const char* const kExportPathSetting = "DirectoryHistory.CSVExportPath";

struct Column {
    const char* Key;
    const char* Caption;
    int Width;
};
// The order matters: SearchHistory fills the cells by number and showDetails reads them by number,
// so moving a column here means changing both. Widths are in twips.
const Column kColumns[] = {
    {"TIME", "Time", 2000},
    {"APPLICATION", "Application", 1400},
    {"ACTION", "Action", 2000},
    {"CURRENTUSERLOGIN", "Login Name", 1200},
    {"NOTES", "Notes", 2050},
    {"COMPUTERNAME", "Computer", 1200},
    {"WINDOWSLOGIN", "PC Login", 900},
    {"SUCCESS", "OK", 650},
};
// Has to equal the number of entries in kColumns; a larger value would make the width loop read
// past the end of the array.
constexpr int kColumnCount = 8;

// The leading "<" is what tells SearchHistory that this is no computer name; keep it if the
// wording changes.
const char* const kAllComputers = "<All Computers>";

QString documentsFolder()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Null when no directory is open; SaveResults then neither reads nor stores the export folder.
VTDirectory::ContactPtr currentUser()
{
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    return directory ? directory->CurrentUser() : nullptr;
}

} // namespace

// Builds the controls, connects them and then fills them. The filling comes before
// widenFirstColumn, which measures the entries, and the window takes its size last.
frmDirectoryHistory::frmDirectoryHistory(QWidget* parent) : QWidget(parent), m_limiter(new WindowSizeLimiter(this))
{
    ui::BusyPointer busy;
    setObjectName(QStringLiteral("frmDirectoryHistory"));
    setWindowTitle(QStringLiteral("Directory History"));
    m_limiter->SetMinWidth(8580);
    m_limiter->SetMinHeight(6000);

    // Puts a label in the same row as its box, three pixels lower than the box's top edge.
    auto label = [this](const char* name, const char* text, int left, int top) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(px(left), py(top) + 3, px(1200), py(315));
        return l;
    };
    auto place = [](QWidget* w, const char* name, int left, int top, int width) {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(px(left), py(top), px(width), py(315));
    };
    label("lblApplication", "Application:", 120, 120);
    label("lblFrom", "From:", 120, 480);
    label("lblTo", "To:", 120, 840);
    label("lblEventTypes", "Event Types:", 120, 1200);
    lblAction = label("lblAction", "Action:", 3540, 120);
    label("lblLogin", "Login:", 3540, 480);
    label("lblComputer", "Computer:", 3540, 840);
    label("lblNotes", "Notes:", 3540, 1200);
    // The labels of the second column start at 3540 and their boxes at 4620, so the usual width of
    // 1200 would run into the boxes; 1020 ends at 4560.
    for (QLabel* l :
         {lblAction, findChild<QLabel*>("lblLogin"), findChild<QLabel*>("lblComputer"), findChild<QLabel*>("lblNotes")})
        l->resize(px(1020), l->height());

    comboApplication = new QComboBox(this);
    place(comboApplication, "comboApplication", 1320, 120, 2100);
    dtStart = new QDateEdit(this);
    place(dtStart, "dtStart", 1320, 480, 2100);
    dtEnd = new QDateEdit(this);
    place(dtEnd, "dtEnd", 1320, 840, 2100);
    for (QDateEdit* d : {dtStart, dtEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    }
    comboEventType = new QComboBox(this);
    place(comboEventType, "comboEventType", 1320, 1200, 2100);
    comboAction = new QComboBox(this);
    place(comboAction, "comboAction", 4620, 120, 2520);
    comboLoginName = new QComboBox(this);
    place(comboLoginName, "comboLoginName", 4620, 480, 2520);
    txtComputer = new QLineEdit(QString::fromLatin1(kAllComputers), this);
    place(txtComputer, "txtComputer", 4620, 840, 2520);
    txtNotes = new QLineEdit(this);
    place(txtNotes, "txtNotes", 4620, 1200, 2520);
    // Both boxes report their focus changes to eventFilter, which selects the text and refills an
    // emptied computer box.
    txtComputer->installEventFilter(this);
    txtNotes->installEventFilter(this);

    cmdSearch = new QPushButton(QStringLiteral("Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setIcon(ui::PictureIcon(QStringLiteral("songsearch"), QSize(24, 24)));
    cmdSearch->setGeometry(px(7260), py(120), px(975), py(1035));
    cmdPrint = new QPushButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Print the Results"));
    cmdPrint->setIcon(ui::PictureIcon(QStringLiteral("print"), QSize(16, 16)));
    cmdPrint->setGeometry(px(7320), py(1200), px(315), py(315));
    cmdSave = new QPushButton(this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setToolTip(QStringLiteral("Save the Results"));
    cmdSave->setIcon(ui::PictureIcon(QStringLiteral("csv"), QSize(16, 16)));
    cmdSave->setGeometry(px(7920), py(1200), px(315), py(315));
    cmdPrint->setEnabled(false);
    cmdSave->setEnabled(false);

    lvwResults = new QTreeWidget(this);
    lvwResults->setObjectName(QStringLiteral("lvwResults"));
    lvwResults->setRootIsDecorated(false);
    lvwResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwResults->setAllColumnsShowFocus(true);
    lvwResults->setUniformRowHeights(true);
    lvwResults->move(px(120), py(1620));

    fraInformation = new QGroupBox(QStringLiteral("Item Information:"), this);
    fraInformation->setObjectName(QStringLiteral("fraInformation"));
    // The top edge is only provisional; resizeEvent keeps this box at the bottom of the window.
    fraInformation->setGeometry(px(120), 0, px(8100), py(1560));
    const char* const captions[7] = {
        "Date/Time:", "Application:", "Action:", "Login Name:", "Computer:", "Windows User:", "Notes:"};
    // Two captions to a row, even numbers left and odd ones right: 3 lands in the second row on
    // the right, and 6 (Notes) has the fourth row to itself.
    for (int i = 0; i < 7; ++i) {
        const int row = i / 2;
        const bool right = i % 2 == 1 && i < 6;
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), fraInformation);
        caption->setObjectName(QStringLiteral("lblCaption%1").arg(i));
        caption->setGeometry(px(right ? 4080 : 120), py(300 + row * 300), px(1400), py(255));
        lblValue[i] = new QLabel(fraInformation);
        lblValue[i]->setObjectName(QStringLiteral("lblValue%1").arg(i));
        lblValue[i]->setGeometry(px(right ? 5280 : 1320), py(300 + row * 300), px(2700), py(255));
    }

    // The activated signal comes from the user's choice and not from setCurrentIndex, which is why
    // the load below calls applicationChanged itself.
    connect(comboApplication, qOverload<int>(&QComboBox::activated), this, [this] { applicationChanged(); });
    // The two dates push each other so that From is not after To. The answering change finds the
    // dates equal and stops there, so the handlers do not loop.
    connect(dtStart, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (date > dtEnd->date())
            dtEnd->setDate(date);
    });
    connect(dtEnd, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (date < dtStart->date())
            dtStart->setDate(date);
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { SearchHistory(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintResults(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { SaveResults(); });
    // A click on the row that is already current changes no current item, so clicks are handled as
    // well; the second connection covers moving with the keyboard.
    connect(lvwResults, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { showDetails(item); });
    connect(lvwResults, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showDetails(item); });

    // Load.
    comboApplication->addItem(QStringLiteral("All Applications"), 0);
    // Each row carries its application code as data. The 0 of the first row means all
    // applications, both in applicationChanged and in the search.
    comboApplication->addItem(QStringLiteral("Directory Contacts/Users"), VTDirectory::appDirectory);
    comboApplication->addItem(QStringLiteral("Veltrane Wendral"), VTDirectory::appWendral);
    comboApplication->addItem(QStringLiteral("Veltrane Sonavel"), VTDirectory::appSonavel);
    comboApplication->addItem(QStringLiteral("Belvora v3"), VTDirectory::appBelvora3);
    comboApplication->addItem(QStringLiteral("Drustane v4"), VTDirectory::appDrustane4);
    comboApplication->addItem(QStringLiteral("Tarvik v3"), VTDirectory::appTarvik3);
    comboApplication->setCurrentIndex(0);
    applicationChanged();

    comboLoginName->addItem(QStringLiteral("<All Login Names>"));
    QVector<VTDirectory::ContactPtr> users;
    // If there is no directory or it gives no users, the list keeps just its first row and the
    // search is not limited by login.
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory(); directory && directory->GetUsers(users))
        for (const VTDirectory::ContactPtr& user : users)
            if (user)
                comboLoginName->addItem(user->LoginName + QStringLiteral(" - ") + user->FullName.trimmed());
    comboLoginName->setCurrentIndex(0);

    comboEventType->addItems(
        {QStringLiteral("All Events"), QStringLiteral("Normal Events"), QStringLiteral("System Events")});
    // Starts on normal events. SearchHistory goes by the row number, so the order of these three
    // texts must stay.
    comboEventType->setCurrentIndex(1);

    QStringList headers;
    for (const Column& c : kColumns)
        headers << QString::fromLatin1(c.Caption);
    lvwResults->setHeaderLabels(headers);
    for (int i = 0; i < kColumnCount; ++i)
        lvwResults->setColumnWidth(i, px(kColumns[i].Width));
    // Setting From to today already pulls To along, as a new date box starts at an earlier date.
    dtStart->setDate(QDate::currentDate());
    dtEnd->setDate(QDate::currentDate());
    // Has to run after the boxes are filled, and before the resize, because sizeHint includes the
    // extra width found here.
    widenFirstColumn();
    resize(sizeHint());
}

void frmDirectoryHistory::widenFirstColumn()
{
    // The first column's boxes as wide as their widest entries need (each entry shows whole when
    // chosen); the second column, its buttons and the window move over by as much.
    const int need = std::max(comboApplication->sizeHint().width(), comboEventType->sizeHint().width());
    // If the widest entry needs 180 pixels and the box has 140, everything to the right moves by
    // 40; a box that is wide enough gives 0 and nothing moves.
    m_extraWidth = std::max(0, need - comboApplication->width());
    if (m_extraWidth == 0)
        return;
    const QList<QWidget*> first = {comboApplication, dtStart, dtEnd, comboEventType};
    for (QWidget* w : first)
        w->resize(w->width() + m_extraWidth, w->height());
    // 3540 is the left edge of the second column's labels, so this catches all that stands from
    // there on, while the result list and the information box stay at the left margin.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!first.contains(w) && !w->isWindow() && w->x() >= px(3540))
            w->move(w->x() + m_extraWidth, w->y());
    // The minimum grows by the same amount, rounded up so that the conversion to twips does not
    // lose part of a pixel.
    m_limiter->SetMinWidth(8580 + static_cast<int>(std::ceil(ui::PixelsToTwipsX(m_extraWidth))));
}

frmDirectoryHistory::~frmDirectoryHistory() = default;

frmDirectoryHistory* frmDirectoryHistory::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmDirectoryHistory>();
}

QSize frmDirectoryHistory::sizeHint() const
{
    return QSize(px(11400) + m_extraWidth, py(7200));
}

// Rebuilds the action list for the chosen application. It stays disabled, with the row for all
// actions chosen, unless the directory supplies at least one action.
void frmDirectoryHistory::applicationChanged()
{
    if (comboApplication->currentIndex() < 0)
        return;
    comboAction->setEnabled(false);
    comboAction->clear();
    comboAction->addItem(QStringLiteral("<All Actions>"), -1);
    // The dashes are an ordinary row that can be chosen, so they carry -1 too and mean all
    // actions.
    comboAction->addItem(QString(20, QLatin1Char('-')), -1);
    const int32_t application = comboApplication->currentData().toInt();
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    // Every application together has no list of its own: the actions of one are chosen.
    if (directory && application != 0)
        if (const std::optional<VTDirectory::ActionList> actions = directory->History().GetActions(application))
            comboAction->setEnabled(actions->FillComboBox(comboAction) > 0);
    comboAction->setCurrentIndex(0);
    lblAction->setEnabled(comboAction->isEnabled());
}

// Chooses the row of a login regardless of case. When no row matches, the choice falls back to all
// logins and the result is false.
bool frmDirectoryHistory::SelectLogin(const QString& login)
{
    for (int i = 0; i < comboLoginName->count(); ++i)
        if (DirectoryHistory::LoginOfRow(comboLoginName->itemText(i)).compare(login, Qt::CaseInsensitive) == 0) {
            comboLoginName->setCurrentIndex(i);
            return true;
        }
    comboLoginName->setCurrentIndex(0);
    return false;
}

// Clears the old results before asking the directory, so a search that fails leaves an empty list
// with printing and saving disabled.
void frmDirectoryHistory::SearchHistory()
{
    ui::BusyPointer busy;
    showDetails(nullptr);
    cmdPrint->setEnabled(false);
    cmdSave->setEnabled(false);
    // Whole days are searched: the same date in both boxes covers that day from midnight to its
    // last moment.
    const VTDirectory::DateTimePair start(dtStart->date(), QTime(0, 0));
    // The whole last day: up to 86399.9921875 seconds.
    const VTDirectory::DateTimePair end(dtEnd->date(), QTime(23, 59, 59, 992));
    lvwResults->clear();

    const int32_t application = comboApplication->currentIndex() >= 0 ? comboApplication->currentData().toInt() : 0;
    DirectoryHistory::Filter filter;
    filter.ActionCode = comboAction->currentIndex() >= 0 ? comboAction->currentData().toInt() : -1;
    // An empty box, or any text that starts with "<", leaves the computer filter empty and so
    // matches all computers.
    const QString computer = txtComputer->text();
    if (!computer.isEmpty() && !computer.startsWith(QLatin1Char('<')))
        filter.Computer = computer.toUpper();
    switch (comboEventType->currentIndex()) {
    case 0:
        filter.NormalEvents = filter.SystemEvents = true;
        break;
    case 1:
        filter.NormalEvents = true;
        filter.SystemEvents = false;
        break;
    case 2:
        filter.NormalEvents = false;
        filter.SystemEvents = true;
        break;
    // With no row chosen both kinds are off, and Passes rejects every entry.
    default:
        filter.NormalEvents = filter.SystemEvents = false;
    }
    // Row 0 stands for all logins and leaves the filter empty.
    if (comboLoginName->currentIndex() > 0)
        filter.Login = DirectoryHistory::LoginOfRow(comboLoginName->currentText()).toUpper();
    filter.Notes = txtNotes->text();

    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    QVector<VTDirectory::HistoryEntry> entries;
    // Only the dates and the application go to the directory; the action, event type, login,
    // computer and notes are checked by Passes in the loop below.
    if (!directory || !directory->History().Search(start, end, entries, application)) {
        // The normal pointer has to be back before the message box waits for the user.
        busy.Restore();
        // The directory's refusal (no right to view the history) is said, not passed over.
        if (directory && !directory->LastError().isEmpty())
            ui::MsgBox(directory->LastError(), ui::vbExclamation);
        return;
    }
    // The rows are collected first and added in one call, which spares the tree an update for each
    // entry.
    QList<QTreeWidgetItem*> rows;
    for (const VTDirectory::HistoryEntry& entry : entries) {
        if (!DirectoryHistory::Passes(entry, filter))
            continue;
        auto* row = new QTreeWidgetItem();
        const QDateTime time = entry.Time.ToDateTime();
        row->setText(0, QLocale().toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                            time.time().toString(QStringLiteral("hh:mm:ss")));
        // Keeps the entry's number with the row as text: entry 42 is stored as "l42".
        row->setData(0, Qt::UserRole, QStringLiteral("l%1").arg(entry.EntryNumber));
        row->setText(1, DirectoryHistory::ApplicationText(entry.Application));
        const QString picture = DirectoryHistory::ApplicationPicture(entry.Application);
        if (!picture.isEmpty() && ui::HasPicture(picture))
            row->setIcon(1, ui::PictureIcon(picture, QSize(16, 16)));
        row->setText(2, entry.Action);
        row->setText(3, entry.CurrentUserLogin);
        row->setText(4, entry.Notes);
        row->setText(5, entry.ComputerName);
        row->setText(6, entry.WindowsLogin);
        // Only 1 counts as success; any other value shows as a failure in bold red.
        if (entry.Success == 1) {
            row->setText(7, QStringLiteral("OK"));
        } else {
            row->setText(7, QStringLiteral("FAIL!"));
            row->setForeground(7, QColor(255, 0, 0));
            QFont bold = lvwResults->font();
            bold.setBold(true);
            row->setFont(7, bold);
        }
        rows.append(row);
    }
    // From here on the tree owns the rows, and its clear() at the next search deletes them.
    lvwResults->addTopLevelItems(rows);
    cmdPrint->setEnabled(!rows.isEmpty());
    cmdSave->setEnabled(!rows.isEmpty());
}

// Copies a row's cells into the information box, or blanks the box when there is no row. The
// labels have their own order, so kColumnOf maps them: label 4 (Computer) reads column 5, label 6
// (Notes) reads column 4.
void frmDirectoryHistory::showDetails(QTreeWidgetItem* item)
{
    // Date/Time, Application, Action, Login Name, Computer, Windows User, Notes.
    static const int kColumnOf[7] = {0, 1, 2, 3, 5, 6, 4};
    for (int i = 0; i < 7; ++i)
        lblValue[i]->setText(item ? QLatin1Char(' ') + item->text(kColumnOf[i]) : QString());
}

// Stops counting at two, so the result is 0, 1 or 2 and not the true number. Callers just need to
// know whether several rows are selected: a single one is usually there from viewing its details
// and does not limit the output.
int frmDirectoryHistory::selectedRows() const
{
    int count = 0;
    for (int i = 0; i < lvwResults->topLevelItemCount() && count < 2; ++i)
        if (lvwResults->topLevelItem(i)->isSelected())
            ++count;
    return count;
}

void frmDirectoryHistory::PrintResults()
{
    // The printer dialog has no choice of the selection: two or more selected rows print alone.
    const bool selectedOnly = selectedRows() >= 2;
    QPrinter& printer = ProgramPrinter();
    // Cancelling the printer dialog ends here without a message.
    if (!ui::PrinterSetup(printer, this, QStringLiteral("Print Directory History")))
        return;
    ui::BusyPointer busy;
    // Lets waiting events, such as repainting where the dialog stood, be handled before the
    // printing keeps the program busy.
    QCoreApplication::processEvents();
    cPrinting list;
    list.SetPrinter(&printer);
    // The printer makes its own copies: the list is printed once.
    const bool printed = list.PrintListView(lvwResults, QStringLiteral("Veltrane Directory - History"), selectedOnly);
    const QString device = PrintJob::PrinterName(printer);
    busy.Restore();
    if (printed)
        ui::MsgBox(QStringLiteral("Your Directory History has been printed on ") + device, ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Directory History on ") + device +
                       list.GetLastError(),
                   ui::vbInformation);
}

// Exports the list, or only the selected rows when there are two or more, to a file the user
// names. The folder offered is the one remembered for the current user, or the documents folder if
// there is no user or no remembered folder.
void frmDirectoryHistory::SaveResults()
{
    // The button is disabled while the list is empty; this covers a call that comes by another
    // way.
    if (lvwResults->topLevelItemCount() == 0)
        return;
    const VTDirectory::ContactPtr user = currentUser();
    const QString documents = documentsFolder();
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Export Results to CSV File...");
    request.filter = QStringLiteral("Comma Separated Variable Files (*.CSV)|*.CSV|All Files (*.*)|*.*");
    request.filterIndex = 1;
    request.defaultExtension = QStringLiteral("CSV");
    request.flags = ui::cdlOFNOverwritePrompt | ui::cdlOFNCreatePrompt | ui::cdlOFNHideReadOnly | ui::cdlOFNExplorer;
    request.initialFolder =
        user ? user->GetUserSettings().GetSetting(QString::fromLatin1(kExportPathSetting), documents) : documents;
    request.fileName = QStringLiteral("*.CSV");
    if (!ui::ShowSave(request, this))
        return;
    // The dialog hands the chosen file back in the same field that held the "*.CSV" suggestion.
    const QString file = request.fileName;
    if (user) {
        QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
        // Drops trailing separators but leaves at least one character, so a path that is just a
        // separator does not become empty.
        while (folder.size() > 1 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
            folder.chop(1);
        // Stored before the export runs, so the folder is remembered even if writing the file
        // fails.
        user->GetUserSettings().SaveSetting(QString::fromLatin1(kExportPathSetting), folder, documents);
    }
    const bool selectedOnly = selectedRows() >= 2;
    if (GeneralFunctions::ExportListViewToCSVFile(lvwResults, file, QStringLiteral(","), selectedOnly))
        ui::MsgBox(QStringLiteral("Your History Report has been saved into ") + file, ui::vbInformation);
}

// The order counts: the buttons go to the right edge first, the boxes then stretch up to the
// search button, the information box settles at the bottom, and the list takes the height left
// between.
void frmDirectoryHistory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = width();
    const int gap = px(120);
    cmdSearch->move(inner - gap - cmdSearch->width(), cmdSearch->y());
    cmdPrint->move(cmdSearch->x(), cmdPrint->y());
    cmdSave->move(inner - gap - cmdSave->width(), cmdSave->y());
    // Never narrower than 600 twips, so a very small window cannot give a negative width.
    const int comboWidth = std::max(px(600), cmdSearch->x() - gap - comboAction->x());
    for (QWidget* w : std::initializer_list<QWidget*>{comboAction, comboLoginName, txtComputer, txtNotes})
        w->resize(comboWidth, w->height());
    fraInformation->setGeometry(fraInformation->x(), height() - py(120) - fraInformation->height(),
                                inner - 2 * fraInformation->x(), fraInformation->height());
    // What is left after margins, gaps and two caption columns is shared by the two value columns.
    // In a box 8100 wide that is (8100 - 3360) / 2 = 2370 twips each.
    const int valueWidth = (fraInformation->width() - px(120 + 1440 + 120 + 1440 + 240)) / 2;
    for (int i = 0; i < 7; ++i) {
        const bool right = i % 2 == 1 && i < 6;
        QLabel* caption = fraInformation->findChild<QLabel*>(QStringLiteral("lblCaption%1").arg(i));
        // The right half begins after the left value and a gap: with values of 2370 that is 1560 +
        // 2370 + 120 = 4050.
        const int left = right ? px(120 + 1440) + valueWidth + px(120) : px(120);
        caption->move(left, caption->y());
        caption->resize(px(1400), caption->height());
        const int valueLeft = left + px(1440);
        // Notes has no neighbour on the right and runs on to 120 twips before the box's edge; the
        // other values keep the shared width.
        lblValue[i]->setGeometry(valueLeft, lblValue[i]->y(),
                                 i == 6 ? fraInformation->width() - valueLeft - px(120) : valueWidth,
                                 lblValue[i]->height());
    }
    // Ends 60 twips above the information box, and keeps at least 300 twips of height however low
    // the window is.
    lvwResults->resize(fraInformation->width(), std::max(py(300), fraInformation->y() - py(60) - lvwResults->y()));
}

// Only adds to the normal handling: the event goes on to the base class, so the boxes still get
// their focus changes.
bool frmDirectoryHistory::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtComputer || watched == txtNotes) && event->type() == QEvent::FocusIn)
        GeneralFunctions::SelectAllText2(static_cast<QWidget*>(watched));
    // Leaving the computer box blank brings back the text for all computers. Blanks left standing
    // would be taken by SearchHistory as a computer name and match nothing useful.
    if (watched == txtComputer && event->type() == QEvent::FocusOut && txtComputer->text().trimmed().isEmpty())
        txtComputer->setText(QString::fromLatin1(kAllComputers));
    return QWidget::eventFilter(watched, event);
}
