/*
 * Runs the modal dialog that edits the settings strings of one playout system object. Edit hands
 * the object to the dialog, FillPages spreads its settings over three pages, and accept checks the
 * boxes and writes new strings into the object, while reject lets go of it so that the caller gets
 * none. The object's flags decide both which frames are shown and which boxes are checked and
 * stored. Code that changes the type list itself sets m_TypesTag to "1" meanwhile, because a
 * change of type otherwise replaces the object. Choosing a station database relies on the
 * program-wide links, any of which may be unset.
 */
#include "app/playout/frmPlayoutSystem.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/playout/TextLogAdapter.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/HolderResets.h"
#include "platform/vbrt/OleDate.h"
#include "platform/vbrt/Strings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using GeneralFunctions::GetNamedValue;

// The separators valueOf reads settings with; they have to match what pair writes.
const QString kEquals = QStringLiteral("=");
const QString kBlank = QStringLiteral(" ");
// The first picture is the one ResetPages falls back to. The lists that show them are editable, so
// other pictures can turn up in the settings.
const QStringList kDateFormats = {QStringLiteral("yymmdd"), QStringLiteral("yyddmm"), QStringLiteral("ddmmyy"),
                                  QStringLiteral("mmddyy")};
// The folder below the playout data folder where station databases are expected; a database chosen
// there is stored by file name alone.
const QString kStationDatabaseFolder = QStringLiteral("\\SCHEDULE");

// One settings pair: key, "=", the value in double quotes and one blank.
QString pair(const QString& key, const QString& value)
{
    // Pairs are simply strung together, the closing blank keeping them apart. The value goes in as
    // it is, so free text must be passed through EscapeText first or a quote in it would end the
    // value early.
    return key + QStringLiteral("=\"") + value + QStringLiteral("\" ");
}

// The value of key in a settings string, decoded.
QString valueOf(const QString& settings, const QString& key)
{
    return GetNamedValue(settings, key, kEquals, true, kBlank);
}

// The number at the start of a text, 0 when it holds none (or one too large to read).
double numberOf(const QString& text)
{
    try {
        // Val reads as far as the text makes sense: "12 days" gives 12 and an empty text 0. The
        // error it raises on a number too large is cleared so that it does not linger for later
        // code.
        return vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
}

// Brings typed text to a plain number before it is stored or shown: "007" becomes "7" and an empty
// box "0". The neutral locale keeps the text the same under all regional settings.
QString numberText(const QString& text)
{
    return vbrt::CStr(numberOf(text), QLocale::c());
}

// A blank settings string marks a system that was never set up, and FillPages then shows defaults
// instead of stored values.
bool isBlank(const QString& text)
{
    return vbrt::Trim(text).isEmpty();
}

// A date picture as the file names use it: the picture itself and what it gives for today (in
// the regional settings and in the neutral form that files are written in) may stand in a name.
bool isFileNameDateFormat(const QString& picture)
{
    if (!IsFileNameText(picture))
        return false;
    // A blank picture is accepted: the file name then has no date part.
    const QString trimmed = vbrt::Trim(picture);
    if (trimmed.isEmpty())
        return true;
    try {
        // The picture may consist of allowed characters and still produce others once a date is
        // put in, so the results are tested too. The regional and the neutral form can differ, and
        // both have to pass.
        const double today = vbrt::Date();
        return IsFileNameText(vbrt::FormatDate(today, trimmed, QLocale())) &&
               IsFileNameText(vbrt::FormatDate(today, trimmed, QLocale::c()));
    } catch (const vbrt::VbError&) {
        // A picture that cannot be formatted at all counts as unusable.
        vbrt::Err().Clear();
        return false;
    }
}

// Only the Base role is changed, the background of an entry box. The flag marks the number as an
// index into the system colours rather than a colour value.
void setBaseColour(QWidget* box, uint32_t systemColour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, ui::ColourFromNumber(ui::kSystemColourFlag | systemColour));
    box->setPalette(palette);
}

// Shows one of two alternative frames (bringing it to the front) and hides the other.
void showAlternative(QWidget* shown, QWidget* hidden)
{
    // Both frames sit in the same page layout, so one has to be hidden whenever the other is
    // shown.
    hidden->hide();
    shown->show();
    shown->raise();
}

// Leaves a line in the debug log when a link is not set; the user sees no message.
void notAvailable(const QString& service)
{
    GeneralFunctions::DebugLog(QStringLiteral("frmPlayoutSystem: ") + service + QStringLiteral(" is not available"),
                               -1);
}

// The logged-in user may administer the program (and so create station databases).
bool userMayEditDatabases()
{
    // No directory, nobody logged in or no current user all mean no right to edit.
    const VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    if (!directory || !directory->IsLoggedIn())
        return false;
    const VTDirectory::ContactPtr user = directory->CurrentUser();
    return user && user->ProgramRights.CanAdminister;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // A push button in a dialog is auto-default unless told otherwise and would take over the
    // Enter key on getting the focus. With this off, OK stays the default button.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// The links are made on the first call and handed out by reference, so other code can fill them in
// and the dialog sees them when it next asks.
PlayoutSystemDialogLinks& PlayoutDialogLinks()
{
    static PlayoutSystemDialogLinks links;
    return links;
}

frmPlayoutSystem::frmPlayoutSystem(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPlayoutSystem"));
    setWindowTitle(QStringLiteral("Add/Edit Playout System"));
    setModal(true);

    // Order matters from here on: the pages must exist before the focus filters are installed on
    // their boxes, and Form_Load comes last because it touches controls of every page.
    auto* main = new QVBoxLayout(this);
    BuildTopRow(main);
    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    main->addWidget(tabPages, 1);

    auto* pageLogs = new QWidget;
    auto* pagePlayLogs = new QWidget;
    auto* pageAudio = new QWidget;
    tabPages->addTab(pageLogs, QStringLiteral("Scheduled Logs"));
    tabPages->addTab(pagePlayLogs, QStringLiteral("Play Logs"));
    tabPages->addTab(pageAudio, QStringLiteral("Audio Setup"));

    BuildLogsPage(pageLogs);
    BuildPlayLogsPage(pagePlayLogs);
    BuildAudioPage(pageAudio);
    SelectWholeTextOnFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmPlayoutSystem::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPlayoutSystem::reject);
    // Connected before Form_Load fills the list, so the filling relies on m_TypesTag to keep this
    // handler quiet.
    connect(comboPlayoutSystemTypes, &QComboBox::currentIndexChanged, this,
            [this] { comboPlayoutSystemTypes_Click(); });

    Form_Load();
}

void frmPlayoutSystem::BuildTopRow(QVBoxLayout* main)
{
    auto* top = new QHBoxLayout;
    lblPlayoutSystem = label(this, QStringLiteral("lblPlayoutSystem"), QStringLiteral("Playout System:"));
    comboPlayoutSystemTypes = new QComboBox(this);
    comboPlayoutSystemTypes->setObjectName(QStringLiteral("comboPlayoutSystemTypes"));
    comboPlayoutSystemTypes->setEditable(false);
    comboPlayoutSystemTypes->setMinimumWidth(260);
    lblPlayoutSystem->setBuddy(comboPlayoutSystemTypes);
    // Made without the button helper, since this one is to be the dialog's default.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    top->addWidget(lblPlayoutSystem);
    top->addWidget(comboPlayoutSystemTypes, 1);
    top->addSpacing(24);
    top->addWidget(cmdOK);
    top->addWidget(cmdCancel);
    main->addLayout(top);
}

// One of the two file-name frames: index 0 of the scheduled logs, 1 of the play logs.
QGroupBox* frmPlayoutSystem::BuildFilenameFrame(int i, QWidget* page, const QString& name, const QString& pathCaption)
{
    auto* frame = new QGroupBox(QStringLiteral("Location:"), page);
    frame->setObjectName(name);
    auto* grid = new QGridLayout(frame);
    // The index picks the array slots and also ends the object names, as in txtFilenamePath_1,
    // which keeps the names of the two frames' controls distinct.
    const QString n = QString::number(i);
    txtFilenamePath[i] = new QLineEdit(frame);
    txtFilenamePath[i]->setObjectName(QStringLiteral("txtFilenamePath_") + n);
    cmdBrowseFilenamePath[i] = button(frame, QStringLiteral("cmdBrowseFilenamePath_") + n, QStringLiteral("Browse"));
    txtFilenamePrefix[i] = new QLineEdit(frame);
    txtFilenamePrefix[i]->setObjectName(QStringLiteral("txtFilenamePrefix_") + n);
    comboFilenameFormat[i] = new QComboBox(frame);
    comboFilenameFormat[i]->setObjectName(QStringLiteral("comboFilenameFormat_") + n);
    // Any picture may be typed, but NoInsert keeps it out of the list, so the first item stays the
    // standard one that ResetPages returns to.
    comboFilenameFormat[i]->setEditable(true);
    comboFilenameFormat[i]->setInsertPolicy(QComboBox::NoInsert);
    comboFilenameFormat[i]->addItems(kDateFormats);
    txtFilenameSuffix[i] = new QLineEdit(frame);
    txtFilenameSuffix[i]->setObjectName(QStringLiteral("txtFilenameSuffix_") + n);
    lblSampleFilename[i] = label(frame, QStringLiteral("lblSampleFilename_") + n, QString());
    grid->addWidget(label(frame, QString(), pathCaption), 0, 0);
    grid->addWidget(txtFilenamePath[i], 0, 1, 1, 3);
    grid->addWidget(cmdBrowseFilenamePath[i], 0, 4);
    grid->addWidget(label(frame, QString(), QStringLiteral("Filename Prefix:")), 1, 0);
    grid->addWidget(txtFilenamePrefix[i], 1, 1);
    grid->addWidget(label(frame, QString(), QStringLiteral("Date Format:")), 1, 2);
    grid->addWidget(comboFilenameFormat[i], 1, 3);
    grid->addWidget(label(frame, QString(), QStringLiteral("Suffix:")), 2, 0);
    grid->addWidget(txtFilenameSuffix[i], 2, 1);
    grid->addWidget(label(frame, QString(), QStringLiteral("Sample Filename:")), 3, 0);
    grid->addWidget(lblSampleFilename[i], 3, 1, 1, 4);

    // Prefix, suffix and date picture, typed or picked, each refresh the sample. The path is not
    // part of it and has no such connection.
    connect(txtFilenamePrefix[i], &QLineEdit::textChanged, this, [this, i] { UpdateSampleFilename(i); });
    connect(txtFilenameSuffix[i], &QLineEdit::textChanged, this, [this, i] { UpdateSampleFilename(i); });
    connect(comboFilenameFormat[i], &QComboBox::currentTextChanged, this, [this, i] { UpdateSampleFilename(i); });
    connect(comboFilenameFormat[i], &QComboBox::editTextChanged, this, [this, i] { UpdateSampleFilename(i); });
    // The box is looked up when the button is clicked, and i is captured by value, as the lambda
    // outlives this call.
    connect(cmdBrowseFilenamePath[i], &QPushButton::clicked, this, [this, i] {
        BrowseInto(txtFilenamePath[i], QStringLiteral("Choose the Path or Folder that the files should be saved to:"));
    });
    return frame;
}

void frmPlayoutSystem::BuildLogsPage(QWidget* pageLogs)
{
    auto* page = new QVBoxLayout(pageLogs);
    // This frame and the database frame below it are alternatives: FillPages shows the one that
    // suits the system's flags.
    fraOutputFilenames =
        BuildFilenameFrame(0, pageLogs, QStringLiteral("fraOutputFilenames"), QStringLiteral("Output Path:"));
    page->addWidget(fraOutputFilenames);

    fraOutputNoFilenames =
        new QGroupBox(QStringLiteral("Belvora v3.X Station Database / Mazzle v2.6 Database:"), pageLogs);
    fraOutputNoFilenames->setObjectName(QStringLiteral("fraOutputNoFilenames"));
    auto* grid = new QGridLayout(fraOutputNoFilenames);
    lblMazzle26Database = label(fraOutputNoFilenames, QStringLiteral("lblMazzle26Database"), QString());
    lblMazzle26Database->setFrameShape(QFrame::Panel);
    lblMazzle26Database->setFrameShadow(QFrame::Sunken);
    cmdSelectMazzle26 = button(fraOutputNoFilenames, QStringLiteral("cmdSelectMazzle26"), QStringLiteral("Select"));
    // Watched through the event filter instead of its clicked signal, because a right press does
    // something different from a left one.
    cmdSelectMazzle26->installEventFilter(this);
    cmdClearMazzle26 = button(fraOutputNoFilenames, QStringLiteral("cmdClearMazzle26"), QStringLiteral("Clear"));
    chkAllowAnySongToBeDropped = new QCheckBox(
        QStringLiteral("Allow any song to be dropped (subject to Rules) when 'Running To Time'"), fraOutputNoFilenames);
    chkAllowAnySongToBeDropped->setObjectName(QStringLiteral("chkAllowAnySongToBeDropped"));
    chkAllowAnySongToBeFaded = new QCheckBox(
        QStringLiteral("Allow any song to be faded (subject to Rules) when 'Running To Time'"), fraOutputNoFilenames);
    chkAllowAnySongToBeFaded->setObjectName(QStringLiteral("chkAllowAnySongToBeFaded"));
    grid->addWidget(label(fraOutputNoFilenames, QString(), QStringLiteral("Database Name:")), 0, 0);
    grid->addWidget(lblMazzle26Database, 0, 1);
    grid->addWidget(cmdSelectMazzle26, 0, 2);
    grid->addWidget(cmdClearMazzle26, 0, 3);
    grid->addWidget(chkAllowAnySongToBeDropped, 1, 0, 1, 4);
    grid->addWidget(chkAllowAnySongToBeFaded, 2, 0, 1, 4);
    // Stays hidden until FillPages finds a system that needs the note.
    lblStationDatabaseFormat = label(fraOutputNoFilenames, QStringLiteral("lblStationDatabaseFormat"), QString());
    lblStationDatabaseFormat->hide();
    grid->addWidget(lblStationDatabaseFormat, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    page->addWidget(fraOutputNoFilenames);
    // Emptying the choice also empties the tag, after which accept refuses a database system until
    // another database is selected.
    connect(cmdClearMazzle26, &QPushButton::clicked, this, [this] { SetDatabaseChoice(QString(), QString()); });

    chkAutoPurgePlayoutLogs =
        new QCheckBox(QStringLiteral("Before Sending New Logs, automatically remove (expire) older logs:"), pageLogs);
    chkAutoPurgePlayoutLogs->setObjectName(QStringLiteral("chkAutoPurgePlayoutLogs"));
    page->addWidget(chkAutoPurgePlayoutLogs);
    // stateChanged comes only when the tick really changes, so code that sets the box calls the
    // handler itself as well.
    connect(chkAutoPurgePlayoutLogs, &QCheckBox::stateChanged, this, [this] { chkAutoPurgePlayoutLogs_Click(); });

    fraPurgePlayoutLogs = new QGroupBox(pageLogs);
    fraPurgePlayoutLogs->setObjectName(QStringLiteral("fraPurgePlayoutLogs"));
    auto* purge = new QHBoxLayout(fraPurgePlayoutLogs);
    lblPurgePlayoutLogsDays =
        label(fraPurgePlayoutLogs, QStringLiteral("lblPurgePlayoutLogsDays"),
              QStringLiteral("Number of days entries are allowed to remain in the log until automatically removed:"));
    txtPurgePlayoutLogsDays = new QLineEdit(fraPurgePlayoutLogs);
    txtPurgePlayoutLogsDays->setObjectName(QStringLiteral("txtPurgePlayoutLogsDays"));
    txtPurgePlayoutLogsDays->setMaximumWidth(60);
    // The filter keeps typed characters other than digits out of this box.
    txtPurgePlayoutLogsDays->installEventFilter(this);
    purge->addWidget(lblPurgePlayoutLogsDays);
    purge->addWidget(txtPurgePlayoutLogsDays);
    page->addWidget(fraPurgePlayoutLogs);

    cmdLogAdvancedSettings =
        button(pageLogs, QStringLiteral("cmdLogAdvancedSettings"), QStringLiteral("Display Advanced Settings"));
    page->addWidget(cmdLogAdvancedSettings, 0, Qt::AlignRight);
    // The object is looked up at the moment of the click, because choosing another type replaces
    // it and the dialog can also stand without one.
    connect(cmdLogAdvancedSettings, &QPushButton::clicked, this, [this] {
        if (m_PlayoutSystem)
            m_PlayoutSystem->LogDisplayAdvancedSettings();
    });
    page->addStretch(1);
}

void frmPlayoutSystem::BuildPlayLogsPage(QWidget* pagePlayLogs)
{
    auto* page = new QVBoxLayout(pagePlayLogs);
    // The message, the two location frames and the options are all built here; FillPages and
    // ResetPages decide which of them are seen.
    picNoPlayLogs = label(pagePlayLogs, QStringLiteral("picNoPlayLogs"),
                          QStringLiteral("This Playout system does not provide suitable Play Log files."));
    picNoPlayLogs->setAlignment(Qt::AlignCenter);
    page->addWidget(picNoPlayLogs);
    fraPlayLogFilenames =
        BuildFilenameFrame(1, pagePlayLogs, QStringLiteral("fraPlayLogFilenames"), QStringLiteral("Play Log Path:"));
    page->addWidget(fraPlayLogFilenames);
    fraPlayLogNoFilenames = new QGroupBox(QStringLiteral("Location:"), pagePlayLogs);
    fraPlayLogNoFilenames->setObjectName(QStringLiteral("fraPlayLogNoFilenames"));
    (new QVBoxLayout(fraPlayLogNoFilenames))
        ->addWidget(label(fraPlayLogNoFilenames, QString(),
                          QStringLiteral("The Play Logs for this Playout System are found automatically.")));
    page->addWidget(fraPlayLogNoFilenames);
    fraPlayLogOptions = new QGroupBox(QStringLiteral("Options:"), pagePlayLogs);
    fraPlayLogOptions->setObjectName(QStringLiteral("fraPlayLogOptions"));
    auto* options = new QHBoxLayout(fraPlayLogOptions);
    // Each item will carry its option number as data, since its place in the list can differ from
    // that number.
    comboPlayLogsOptions = new QComboBox(fraPlayLogOptions);
    comboPlayLogsOptions->setObjectName(QStringLiteral("comboPlayLogsOptions"));
    comboPlayLogsOptions->setEditable(false);
    options->addWidget(label(fraPlayLogOptions, QString(), QStringLiteral("Use Play Logs from:")));
    options->addWidget(comboPlayLogsOptions, 1);
    page->addWidget(fraPlayLogOptions);
    page->addStretch(1);
}

void frmPlayoutSystem::BuildAudioPage(QWidget* pageAudio)
{
    auto* page = new QVBoxLayout(pageAudio);
    // Shown in place of the frames below when the system's audio cannot be read.
    picNoAudio = label(pageAudio, QStringLiteral("picNoAudio"),
                       QStringLiteral("This Playout system does not provide access to it's Audio Catalogue."));
    picNoAudio->setAlignment(Qt::AlignCenter);
    page->addWidget(picNoAudio);
    fraAudioConfiguration = new QGroupBox(QStringLiteral("Configuration Information:"), pageAudio);
    fraAudioConfiguration->setObjectName(QStringLiteral("fraAudioConfiguration"));
    auto* grid = new QGridLayout(fraAudioConfiguration);
    txtAudioPath = new QLineEdit(fraAudioConfiguration);
    txtAudioPath->setObjectName(QStringLiteral("txtAudioPath"));
    cmdBrowseAudioPath = button(fraAudioConfiguration, QStringLiteral("cmdBrowseAudioPath"), QStringLiteral("Browse"));
    // Its text comes from the playout system itself, so its length is not known here and it has to
    // wrap.
    lblAudioPathExplanation = label(fraAudioConfiguration, QStringLiteral("lblAudioPathExplanation"), QString());
    lblAudioPathExplanation->setWordWrap(true);
    grid->addWidget(label(fraAudioConfiguration, QString(), QStringLiteral("Configuration Path:")), 0, 0);
    grid->addWidget(txtAudioPath, 0, 1);
    grid->addWidget(cmdBrowseAudioPath, 0, 2);
    grid->addWidget(lblAudioPathExplanation, 1, 0, 1, 3);
    page->addWidget(fraAudioConfiguration);
    connect(cmdBrowseAudioPath, &QPushButton::clicked, this, [this] {
        BrowseInto(txtAudioPath,
                   QStringLiteral("Choose the Path or Folder that the Configuration Information is stored in:"));
    });
    fraAudioNoConfiguration = new QGroupBox(QStringLiteral("Configuration Information:"), pageAudio);
    fraAudioNoConfiguration->setObjectName(QStringLiteral("fraAudioNoConfiguration"));
    (new QVBoxLayout(fraAudioNoConfiguration))
        ->addWidget(
            label(fraAudioNoConfiguration, QString(),
                  QStringLiteral("The Configuration Information for this Playout System is found automatically.")));
    page->addWidget(fraAudioNoConfiguration);
    cmdAudioAdvancedSettings =
        button(pageAudio, QStringLiteral("cmdAudioAdvancedSettings"), QStringLiteral("Display Advanced Settings"));
    page->addWidget(cmdAudioAdvancedSettings, 0, Qt::AlignRight);
    connect(cmdAudioAdvancedSettings, &QPushButton::clicked, this, [this] {
        if (m_PlayoutSystem)
            m_PlayoutSystem->AudioDisplayAdvancedSettings();
    });
    page->addStretch(1);
}

void frmPlayoutSystem::SelectWholeTextOnFocus()
{
    // Every text box and date-format list selects its whole text when it gets the focus.
    for (QWidget* box : {static_cast<QWidget*>(txtFilenamePath[0]), static_cast<QWidget*>(txtFilenamePath[1]),
                         static_cast<QWidget*>(txtFilenamePrefix[0]), static_cast<QWidget*>(txtFilenamePrefix[1]),
                         static_cast<QWidget*>(comboFilenameFormat[0]), static_cast<QWidget*>(comboFilenameFormat[1]),
                         static_cast<QWidget*>(txtFilenameSuffix[0]), static_cast<QWidget*>(txtFilenameSuffix[1]),
                         static_cast<QWidget*>(txtAudioPath)}) {
        // An editable list passes the focus to the line edit inside it, so that inner box has to
        // be watched too; eventFilter leads back from it to the list.
        box->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->lineEdit()->installEventFilter(this);
    }
}

frmPlayoutSystem::~frmPlayoutSystem() = default;

void frmPlayoutSystem::Form_Load()
{
    // Clearing the list and adding its first item both change the current index. Without the tag
    // the handler would load an empty system at that point.
    m_TypesTag = QStringLiteral("1");
    comboPlayoutSystemTypes->clear();
    // Types without a prototype are left out, so a position in the list is no index into the
    // types; the chosen one is found again by its name.
    for (const PlayoutSystemType& type : State().PlayoutSystemTypes.Types())
        if (type.Prototype)
            comboPlayoutSystemTypes->addItem(type.Prototype->HumanName());
    m_TypesTag = QStringLiteral("0");
    for (QComboBox* format : comboFilenameFormat)
        format->setCurrentIndex(0);
    tabPages->setCurrentIndex(0);
    comboPlayoutSystemTypes->setEnabled(true);
    ResetPages();
}

// The dialog works on the object it is given, not on a copy: on OK the same object comes back with
// new settings. If the user picked another type, a new object comes back and the given one keeps
// its settings. Null comes back when the dialog was cancelled.
std::shared_ptr<iPlayoutSystem> frmPlayoutSystem::Edit(const std::shared_ptr<iPlayoutSystem>& system, bool newSystem,
                                                       QWidget* owner)
{
    frmPlayoutSystem dialog(owner);
    dialog.SetNewSystem(newSystem);
    dialog.SetPlayoutSystem(system);
    dialog.exec();
    return dialog.PlayoutSystem();
}

int frmPlayoutSystem::exec()
{
    // An unattended run has nobody to answer, so the dialog is reported and cancelled at once.
    // Going through reject also drops the object, so Edit returns none.
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("PlayoutSystem"), windowTitle(), comboPlayoutSystemTypes->currentText(),
                             QStringLiteral("Cancel"));
        reject();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmPlayoutSystem::SetPlayoutSystem(const std::shared_ptr<iPlayoutSystem>& system)
{
    // Set before anything else, since FillPages works on the member and needs it to be there.
    m_PlayoutSystem = system;
    if (!system) {
        ResetPages();
        return;
    }
    ui::SetMousePointer(ui::vbHourglass);
    FillPages();
    ui::SetMousePointer(ui::vbDefault);
}

void frmPlayoutSystem::FillPages()
{
    // There must be an object here; SetPlayoutSystem sends a null one to ResetPages instead.
    iPlayoutSystem& system = *m_PlayoutSystem;
    const QString humanName = system.HumanName();

    // Selecting the type in the list must not run the handler, which would swap the object being
    // shown for an empty copy. A name that is not in the list leaves nothing selected.
    m_TypesTag = QStringLiteral("1");
    comboPlayoutSystemTypes->setCurrentIndex(
        comboPlayoutSystemTypes->findText(humanName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_TypesTag = QStringLiteral("0");

    const int32_t logFlags = system.LogFlags();
    cmdLogAdvancedSettings->setVisible((logFlags & lfAdvancedSettings) != 0);

    // Scheduled logs.
    const QString logSettings = system.LogSettings();
    // Tells a system that was never set up from one with empty values: the first gets the suffix
    // ".LOG", while a suffix stored as empty stays empty.
    const bool noLogSettings = isBlank(logSettings);
    if (logFlags & lfUsesFilenames) {
        showAlternative(fraOutputFilenames, fraOutputNoFilenames);
        txtFilenamePath[0]->setText(valueOf(logSettings, QStringLiteral("Path")));
        txtFilenamePrefix[0]->setText(valueOf(logSettings, QStringLiteral("Prefix")));
        txtFilenameSuffix[0]->setText(noLogSettings ? QStringLiteral(".LOG")
                                                    : valueOf(logSettings, QStringLiteral("Suffix")));
        comboFilenameFormat[0]->setCurrentText(noLogSettings ? QStringLiteral("yymmdd")
                                                             : valueOf(logSettings, QStringLiteral("Format")));
        // Setting a box to the text it already has sends no signal, so the sample is brought up to
        // date explicitly.
        UpdateSampleFilename(0);
    } else {
        showAlternative(fraOutputNoFilenames, fraOutputFilenames);
        fraOutputNoFilenames->setTitle(humanName + QStringLiteral(" database:"));
        // The station database of the maker's playout systems is written in this program's own
        // format (no library here writes theirs), which those systems cannot read.
        const QString shortName = system.ShortName();
        // Only these two short names get the note; the label is set and shown or hidden every
        // time, so that nothing stays from a system shown before.
        const bool makers = shortName == QLatin1String("Belvorav3") || shortName == QLatin1String("Belvorav2");
        lblStationDatabaseFormat->setText(
            makers
                ? QStringLiteral("Please note: Sonavel keeps this station database in its own format.\n") + humanName +
                      QStringLiteral(" itself cannot read it, so it does not see the logs and information sent here.")
                : QString());
        lblStationDatabaseFormat->setVisible(makers);
        // The caption shows the system's description, while the tag keeps the stored database
        // value; accept stores the tag and never the caption.
        if (noLogSettings)
            SetDatabaseChoice(QString(), QString());
        else
            SetDatabaseChoice(QStringLiteral(" ") + system.Description(),
                              valueOf(logSettings, QStringLiteral("Database")));
    }

    if (!noLogSettings) {
        // The fraction is cut off before the test: "1" ticks the box, while "0.5" and text without
        // a number do not.
        const auto ticked = [&](const QString& key) { return vbrt::Fix(numberOf(valueOf(logSettings, key))) != 0; };
        chkAllowAnySongToBeDropped->setChecked(ticked(QStringLiteral("AllowAnySongToBeDropped")));
        chkAllowAnySongToBeFaded->setChecked(ticked(QStringLiteral("AllowAnySongToBeFaded")));
        chkAutoPurgePlayoutLogs->setChecked(ticked(QStringLiteral("AutoPurgePlayoutLogs")));
        txtPurgePlayoutLogsDays->setText(numberText(valueOf(logSettings, QStringLiteral("PurgePlayoutLogsDays"))));
    } else {
        // The defaults of a system that was never set up; ResetPages uses the same ones.
        chkAllowAnySongToBeDropped->setChecked(true);
        chkAllowAnySongToBeFaded->setChecked(false);
        chkAutoPurgePlayoutLogs->setChecked(true);
        txtPurgePlayoutLogsDays->setText(QStringLiteral("5"));
    }
    // Called directly because the box may already have had this state, in which case no signal
    // came.
    chkAutoPurgePlayoutLogs_Click();
    // A disabled box still shows its tick, and accept still stores it.
    chkAllowAnySongToBeDropped->setEnabled((logFlags & lfFadeableDroppable) != 0);
    chkAllowAnySongToBeFaded->setEnabled((logFlags & lfFadeableDroppable) != 0);
    chkAutoPurgePlayoutLogs->setEnabled((logFlags & lfAutoPurgeable) != 0);

    // Play logs.
    const int32_t playLogFlags = system.PlayLogFlags();
    if (playLogFlags & plfPlayLogs) {
        picNoPlayLogs->hide();
        const QString playLogSettings = system.PlayLogSettings();
        const bool noPlayLogSettings = isBlank(playLogSettings);
        if (playLogFlags & plfUsesFilenames) {
            showAlternative(fraPlayLogFilenames, fraPlayLogNoFilenames);
            txtFilenamePath[1]->setText(valueOf(playLogSettings, QStringLiteral("Path")));
            txtFilenamePrefix[1]->setText(valueOf(playLogSettings, QStringLiteral("Prefix")));
            // Play logs start from the suffix ".REC", unlike the scheduled logs.
            txtFilenameSuffix[1]->setText(noPlayLogSettings ? QStringLiteral(".REC")
                                                            : valueOf(playLogSettings, QStringLiteral("Suffix")));
            comboFilenameFormat[1]->setCurrentText(
                noPlayLogSettings ? QStringLiteral("yymmdd") : valueOf(playLogSettings, QStringLiteral("Format")));
            UpdateSampleFilename(1);
            // Set both ways every time, since the box may still be locked from a system shown
            // before. The button colour shows that it cannot be changed.
            const bool locked = (playLogFlags & plfInhibitExtensionChange) != 0;
            txtFilenameSuffix[1]->setReadOnly(locked);
            setBaseColour(txtFilenameSuffix[1], locked ? ui::scButtonFace : ui::scWindowBackground);
        } else {
            showAlternative(fraPlayLogNoFilenames, fraPlayLogFilenames);
        }
        const bool options = (playLogFlags & plfOptions) != 0;
        fraPlayLogOptions->setVisible(options);
        if (options) {
            comboPlayLogsOptions->clear();
            const int16_t count = system.PlayLogOptionsCount();
            // Option 0 is offered only with plfAutomaticOnAir: a count of 3 gives items 0 to 3
            // with the flag and 1 to 3 without it. The counter is wider than count, so it can pass
            // the largest 16-bit value and end the loop.
            for (int32_t i = (playLogFlags & plfAutomaticOnAir) ? 0 : 1; i <= count; ++i)
                comboPlayLogsOptions->addItem(system.PlayLogOptionItem(static_cast<int16_t>(i)), i);
        }
        if (comboPlayLogsOptions->count() > 0) {
            if (!noPlayLogSettings) {
                const double option = vbrt::Fix(numberOf(valueOf(playLogSettings, QStringLiteral("OptionIndex"))));
                int found = -1;
                // Looks for the stored number in the item data: option 2 in a list that starts at
                // 1 is found at position 1. A number no longer offered leaves found at -1, so
                // nothing is selected and accept stores no option.
                for (int i = 0; i < comboPlayLogsOptions->count() && found < 0; ++i)
                    if (comboPlayLogsOptions->itemData(i).toInt() == option)
                        found = i;
                comboPlayLogsOptions->setCurrentIndex(found);
            } else {
                // With nothing stored, the first option offered is the default.
                comboPlayLogsOptions->setCurrentIndex(0);
            }
        }
    } else {
        picNoPlayLogs->show();
        fraPlayLogFilenames->hide();
        fraPlayLogNoFilenames->hide();
        fraPlayLogOptions->hide();
    }

    // Audio.
    const int32_t audioFlags = system.AudioFlags();
    // The advanced settings button depends on readable audio as well as on its own flag; without
    // readable audio it is hidden whatever that flag says.
    if (audioFlags & afReadableAudio) {
        picNoAudio->hide();
        if (audioFlags & afUsesConfigurationPath)
            showAlternative(fraAudioConfiguration, fraAudioNoConfiguration);
        else
            showAlternative(fraAudioNoConfiguration, fraAudioConfiguration);
        lblAudioPathExplanation->setText(system.AudioConfigurationPathExplanation());
        cmdAudioAdvancedSettings->setVisible((audioFlags & afAdvancedSettings) != 0);
        txtAudioPath->setText(valueOf(system.AudioSettings(), QStringLiteral("AudioConfigPath")));
    } else {
        picNoAudio->show();
        fraAudioConfiguration->hide();
        fraAudioNoConfiguration->hide();
        cmdAudioAdvancedSettings->hide();
    }
}

// Brings the pages to the state without a playout system: defaults in the boxes, no frame shown
// and the two messages visible. It does not touch m_PlayoutSystem, which its callers look after.
void frmPlayoutSystem::ResetPages()
{
    for (int i = 0; i < 2; ++i) {
        txtFilenamePath[i]->clear();
        txtFilenamePrefix[i]->clear();
        txtFilenameSuffix[i]->setText(QStringLiteral(".LOG"));
        // Selecting item 0 does nothing when it is already current, even if its text was typed
        // over, so the text is put back separately.
        comboFilenameFormat[i]->setCurrentIndex(0);
        comboFilenameFormat[i]->setCurrentText(comboFilenameFormat[i]->itemText(0));
    }
    chkAllowAnySongToBeDropped->setChecked(true);
    chkAllowAnySongToBeFaded->setChecked(false);
    chkAutoPurgePlayoutLogs->setChecked(true);
    txtPurgePlayoutLogsDays->setText(QStringLiteral("5"));
    chkAutoPurgePlayoutLogs_Click();
    // These depend on the flags of a system, and there is none; FillPages enables them again where
    // they apply.
    chkAllowAnySongToBeDropped->setEnabled(false);
    chkAllowAnySongToBeFaded->setEnabled(false);
    chkAutoPurgePlayoutLogs->setEnabled(false);

    for (QWidget* hidden :
         {static_cast<QWidget*>(fraOutputFilenames), static_cast<QWidget*>(fraOutputNoFilenames),
          static_cast<QWidget*>(cmdLogAdvancedSettings), static_cast<QWidget*>(fraPlayLogFilenames),
          static_cast<QWidget*>(fraPlayLogNoFilenames), static_cast<QWidget*>(fraPlayLogOptions),
          static_cast<QWidget*>(fraAudioConfiguration), static_cast<QWidget*>(fraAudioNoConfiguration),
          static_cast<QWidget*>(cmdAudioAdvancedSettings)})
        hidden->hide();
    picNoPlayLogs->show();
    picNoAudio->show();

    // The list goes back to its first type for show only: the tag keeps the handler from making an
    // object for it.
    m_TypesTag = QStringLiteral("1");
    if (comboPlayoutSystemTypes->count() > 0)
        comboPlayoutSystemTypes->setCurrentIndex(0);
    m_TypesTag = QStringLiteral("0");
}

void frmPlayoutSystem::comboPlayoutSystemTypes_Click()
{
    // Not 0 means that the code is changing the list, not the user.
    if (numberOf(m_TypesTag) != 0)
        return;
    const QString chosen = comboPlayoutSystemTypes->currentText();
    // The list holds names only, so the type is matched by name and the first match wins. The
    // prototype is shared by the whole program, so the dialog works on an empty copy of it, and
    // what was entered for the previous type is dropped.
    for (const PlayoutSystemType& type : State().PlayoutSystemTypes.Types()) {
        if (type.Prototype && type.Prototype->HumanName() == chosen) {
            SetPlayoutSystem(type.Prototype->EmptyCopy());
            return;
        }
    }
}

void frmPlayoutSystem::UpdateSampleFilename(int index)
{
    // Each part is trimmed before they are joined: on the seventh of a month the prefix "AB",
    // picture "dd" and suffix ".LOG" show AB07.LOG.
    const QString picture = vbrt::Trim(comboFilenameFormat[index]->currentText());
    QString datePart;
    if (!picture.isEmpty()) {
        try {
            datePart = vbrt::FormatDate(vbrt::Date(), picture);
        } catch (const vbrt::VbError&) {
            // A picture that cannot be formatted, perhaps only half typed, simply leaves the date
            // out of the sample; accept is where it is refused.
            vbrt::Err().Clear();
        }
    }
    lblSampleFilename[index]->setText(QStringLiteral(" ") + vbrt::Trim(txtFilenamePrefix[index]->text()) + datePart +
                                      vbrt::Trim(txtFilenameSuffix[index]->text()));
}

void frmPlayoutSystem::chkAutoPurgePlayoutLogs_Click()
{
    // The number of days means something only while older logs are removed automatically, so its
    // frame, label and box follow the tick.
    const bool ticked = chkAutoPurgePlayoutLogs->isChecked();
    fraPurgePlayoutLogs->setEnabled(ticked);
    lblPurgePlayoutLogsDays->setEnabled(ticked);
    txtPurgePlayoutLogsDays->setEnabled(ticked);
    setBaseColour(txtPurgePlayoutLogsDays, ticked ? ui::scWindowBackground : ui::scButtonFace);
}

// The one place that changes the database choice, which keeps the visible caption, the tag to be
// stored and the Clear button in step.
void frmPlayoutSystem::SetDatabaseChoice(const QString& text, const QString& tag)
{
    lblMazzle26Database->setText(text);
    m_DatabaseTag = tag;
    cmdClearMazzle26->setEnabled(!tag.isEmpty());
}

void frmPlayoutSystem::BrowseInto(QLineEdit* box, const QString& title)
{
    // The search begins at the folder already in the box, and an empty answer leaves that text
    // alone.
    const QString chosen = GeneralFunctions::BrowseForFolder(0, title, box->text(), -1);
    if (!chosen.isEmpty())
        box->setText(chosen);
}

// A left press goes straight to the program's own schedule folder. A right press, or a program
// without a playout data folder, asks for the folder first.
void frmPlayoutSystem::cmdSelectMazzle26_MouseDown(bool rightButton)
{
    PlayoutSystemDialogLinks& links = PlayoutDialogLinks();
    const QString dataFolder = State().PlayoutDataFolder;
    const QString scheduleFolder = dataFolder + kStationDatabaseFolder;

    QString folder;
    if (rightButton || isBlank(dataFolder)) {
        // The search starts beside the current database when its tag gives a folder, otherwise at
        // the data folder.
        QString start = GeneralFunctions::GetParentFolder(m_DatabaseTag, false);
        if (isBlank(start))
            start = dataFolder;
        folder = GeneralFunctions::BrowseForFolder(
            0, QStringLiteral("Select the directory that contains the Belvora Station Database"), start, -1);
    } else {
        folder = scheduleFolder;
    }
    // Leaving the folder or database selection without an answer keeps the previous choice.
    if (folder.isEmpty())
        return;
    // Without this the file name joined on below would follow two backslashes, and the comparison
    // with the schedule folder at the end could not match.
    if (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);

    QString name;
    // The chooser is told whether the user may edit databases. If the link is not set, the name
    // stays empty and the selection ends just below.
    if (links.ChooseStationDatabase)
        name = links.ChooseStationDatabase(folder, userMayEditDatabases(), this);
    else
        notAvailable(QStringLiteral("the station database chooser"));
    if (name.isEmpty())
        return;

    QString title;
    // The title only serves as caption; without this link the database can still be chosen.
    if (links.StationDatabaseTitle)
        title = links.StationDatabaseTitle(folder, name);
    else
        notAvailable(QStringLiteral("the database information lookup"));

    const QString file = folder + QStringLiteral("\\") + name + QStringLiteral(".mdb");
    // A file that is missing or empty clears the earlier choice as well, unlike leaving the
    // chooser without a name.
    if (!(GeneralFunctions::GetFileSize(file) > 0)) {
        SetDatabaseChoice(QString(), QString());
        return;
    }
    // The check repairs what it can and reports its own failures; the choice stands either way.
    if (links.ValidateStationDatabase)
        links.ValidateStationDatabase(file);
    else
        notAvailable(QStringLiteral("the station database check"));
    // In the schedule folder the tag is the bare name, such as "MAIN.mdb"; elsewhere it is the
    // full path. The folders are compared as text with case, so the same folder spelt differently
    // gives the full path.
    SetDatabaseChoice(QStringLiteral(" ") + title, folder == scheduleFolder ? name + QStringLiteral(".mdb") : file);
}

// Returns the message for the first box that cannot be accepted and points box at it, or an empty
// text with box left alone. It reads the object's flags, so there must be one.
QString frmPlayoutSystem::FileNamePartProblem(QWidget*& box) const
{
    const auto page = [](int index) {
        return index == 0 ? QStringLiteral("Scheduled Logs") : QStringLiteral("Play Logs");
    };
    const auto problem = [&page](const QString& part, int index) {
        return QStringLiteral("The ") + part + QStringLiteral(" on the ") + page(index) +
               QStringLiteral(
                   " page may only hold characters that can be used in a file name: remove any \\ / : * ? \" < > |"
                   " and control characters.");
    };
    const auto pathProblem = [&page](int index) {
        return QStringLiteral("The ") + (index == 0 ? QStringLiteral("Output Path") : QStringLiteral("Play Log Path")) +
               QStringLiteral(" on the ") + page(index) +
               QStringLiteral(" page must name its folder in full: a drive path (X:\\...), a network path"
                              " (\\\\server\\share\\...) or a local path beginning with /.");
    };
    // Boxes the system does not use are hidden and not stored, so a bad value in them must not
    // hold up the user.
    const bool inUse[2] = {(m_PlayoutSystem->LogFlags() & lfUsesFilenames) != 0,
                           (m_PlayoutSystem->PlayLogFlags() & plfUsesFilenames) != 0};
    for (int i = 0; i < 2; ++i) {
        if (!inUse[i])
            continue;
        // The path as the settings give it back (blanks around it dropped). An empty play-log path
        // stays allowed (the output path was asked for before); a folder that is given is never
        // taken against the working directory.
        const QString path = vbrt::Trim(txtFilenamePath[i]->text());
        if (!(i == 1 && path.isEmpty()) && !IsFullFolderPath(path)) {
            box = txtFilenamePath[i];
            return pathProblem(i);
        }
        // Path, prefix, date picture and suffix are checked in turn, scheduled logs before play
        // logs, so the user is led to one box at a time.
        if (!IsFileNameText(txtFilenamePrefix[i]->text())) {
            box = txtFilenamePrefix[i];
            return problem(QStringLiteral("Filename Prefix"), i);
        }
        if (!isFileNameDateFormat(comboFilenameFormat[i]->currentText())) {
            box = comboFilenameFormat[i];
            return problem(QStringLiteral("Date Format"), i);
        }
        if (!IsFileNameText(txtFilenameSuffix[i]->text())) {
            box = txtFilenameSuffix[i];
            return problem(QStringLiteral("Suffix"), i);
        }
    }
    return QString();
}

QString frmPlayoutSystem::FileNameSettings(int index) const
{
    using GeneralFunctions::EscapeText;
    // The key names must stay the ones FillPages asks for. Each text is escaped because it may
    // hold the quotes and blanks that mark off the pairs.
    return pair(QStringLiteral("Path"), EscapeText(txtFilenamePath[index]->text())) +
           pair(QStringLiteral("Prefix"), EscapeText(txtFilenamePrefix[index]->text())) +
           pair(QStringLiteral("Format"), EscapeText(comboFilenameFormat[index]->currentText())) +
           pair(QStringLiteral("Suffix"), EscapeText(txtFilenameSuffix[index]->text()));
}

// Every check comes before the first setting is written, so a refused OK leaves the dialog open
// and the object as it was.
void frmPlayoutSystem::accept()
{
    if (RefusedWhileSchedulingRuns())
        return;
    if (!m_PlayoutSystem) {
        // Nothing to store: the dialog gives no object, as when cancelled.
        QDialog::done(QDialog::Rejected);
        return;
    }
    iPlayoutSystem& system = *m_PlayoutSystem;
    const int32_t logFlags = system.LogFlags();
    const int32_t playLogFlags = system.PlayLogFlags();

    // These four pairs are written for every system, even where its flags disable the boxes.
    QString logSettings =
        pair(QStringLiteral("AllowAnySongToBeDropped"), chkAllowAnySongToBeDropped->isChecked() ? "1" : "0") +
        pair(QStringLiteral("AllowAnySongToBeFaded"), chkAllowAnySongToBeFaded->isChecked() ? "1" : "0") +
        pair(QStringLiteral("AutoPurgePlayoutLogs"), chkAutoPurgePlayoutLogs->isChecked() ? "1" : "0") +
        pair(QStringLiteral("PurgePlayoutLogsDays"), numberText(txtPurgePlayoutLogsDays->text()));

    if (logFlags & lfUsesFilenames) {
        // Only the scheduled logs need a path; the play logs may go without one.
        if (isBlank(txtFilenamePath[0]->text())) {
            tabPages->setCurrentIndex(0);
            ui::MsgBox(QStringLiteral("You must specify the Output Path for this Playout System"), ui::vbExclamation);
            txtFilenamePath[0]->setFocus();
            return;
        }
    } else if (m_DatabaseTag.isEmpty()) {
        tabPages->setCurrentIndex(0);
        ui::MsgBox(QStringLiteral("You must select a ") + comboPlayoutSystemTypes->currentText() +
                       QStringLiteral(" database"),
                   ui::vbExclamation);
        return;
    }
    QWidget* refused = nullptr;
    const QString problem = FileNamePartProblem(refused);
    if (!problem.isEmpty()) {
        // The page is worked out from the frame that holds the refused box and brought up first,
        // because a box on a hidden page could not show the focus it gets below.
        tabPages->setCurrentIndex(fraPlayLogFilenames->isAncestorOf(refused) ? 1 : 0);
        ui::MsgBox(problem, ui::vbExclamation);
        refused->setFocus();
        return;
    }

    if (logFlags & lfUsesFilenames)
        logSettings += FileNameSettings(0);
    else
        logSettings += pair(QStringLiteral("Database"), GeneralFunctions::EscapeText(m_DatabaseTag));
    system.SetLogSettings(logSettings);

    // Stays empty when the system uses neither file names nor options; FillPages treats that as
    // nothing stored.
    QString playLogSettings;
    if (playLogFlags & plfUsesFilenames)
        playLogSettings = FileNameSettings(1);
    // The flag is tested as well as the selection, because the hidden list may still hold the
    // options of a system shown before. What is stored is the option number, not the position in
    // the list.
    if ((playLogFlags & plfOptions) && comboPlayLogsOptions->currentIndex() >= 0)
        playLogSettings +=
            pair(QStringLiteral("OptionIndex"), QString::number(comboPlayLogsOptions->currentData().toInt()));
    system.SetPlayLogSettings(playLogSettings);

    // For a system without readable audio the audio settings are left alone rather than emptied.
    if (system.AudioFlags() & afReadableAudio)
        system.SetAudioSettings(
            pair(QStringLiteral("AudioConfigPath"), GeneralFunctions::EscapeText(txtAudioPath->text())));

    // Set only after the settings have been stored, so a cancelled or refused dialog never reports
    // a change.
    PlayoutDialogLinks().bPlayoutChanged = true;
    QDialog::accept();
}

// Cancel, the Escape key, the close box and an unattended run all end here. The object is let go
// first, so that PlayoutSystem has none to give to Edit; a caller's own reference keeps the object
// alive.
void frmPlayoutSystem::reject()
{
    SetPlayoutSystem(nullptr);
    QDialog::reject();
}

void frmPlayoutSystem::closeEvent(QCloseEvent* event)
{
    // The close box acts as Cancel; the window is only hidden.
    event->ignore();
    reject();
}

bool frmPlayoutSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdSelectMazzle26) {
        // The press is handled here and swallowed, so the button never goes down or sends a click.
        // Any button other than the right one counts as a left press.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (cmdSelectMazzle26->isEnabled())
                cmdSelectMazzle26_MouseDown(mouse->button() == Qt::RightButton);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            // Keeps the button usable from the keyboard, since its click is connected to nothing;
            // these keys act like a left press.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmdSelectMazzle26_MouseDown(false);
                return true;
            }
        }
        return false;
    }
    if (watched == txtPurgePlayoutLogsDays && event->type() == QEvent::KeyPress) {
        // Only digits, Backspace and Escape are taken as typed characters.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, and control characters pass through. Pasted text
        // is not caught here, but numberText reduces it to a number when it is stored.
        if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127 &&
            !(text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))
            return true;
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        QWidget* box = qobject_cast<QWidget*>(watched);
        // For an editable list the focus arrives at its inner line edit, so the list itself is
        // taken as the box to select. The box is also the timer's context: if it is destroyed
        // first, the selection is not attempted.
        if (box && qobject_cast<QComboBox*>(box->parentWidget()))
            box = box->parentWidget();
        // After the box has taken the focus (a click would otherwise place the cursor).
        QTimer::singleShot(0, box, [box] { GeneralFunctions::SelectAllText(box); });
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// Puts back a fresh set of links, which drops the functions other code had set and clears the
// changed mark. Code that needs the links after such a reset has to set them again.
const vbrt::HolderReset resetPlayoutDialogLinks(
    QStringLiteral("PlayoutDialogLinks"), [] { PlayoutDialogLinks() = PlayoutSystemDialogLinks(); },
    vbrt::ResetStage::Services);

} // namespace
