/*
 * Builds and runs the modal dialog that edits the settings of the program database. The
 * constructor builds the pages, then Form_Load reads the stored values into m_loaded and from
 * there into the controls. OK collects them with Entered, has DatabaseSettings check them, asks
 * AdminRights and only then saves. The settings of the tree are shown as pictures and toggled
 * through the event filter, so their state lives in item data and not in check states. The backups
 * page comes from an exchangeable maker, and a plain notice takes its place when the maker is
 * empty or returns null.
 */
#include "app/admin/frmDatabaseSettings.h"

#include "app/admin/AdminRights.h"
#include "app/admin/PlayoutSystemsPage.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The tag holds 1 or 0 for a setting's state; the key role holds the name by which SettingNode
// finds a node.
constexpr int kTagRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;
// The band of a setting node that toggles it: from the tree's indentation on, 255 twips wide.
constexpr int kToggleBand = 17;

// The tree's pictures: a group, a ticked setting and an empty one.
QIcon treePicture(const QString& key)
{
    // Starts transparent, so the tree's own background and selection show around the shape.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (key == QLatin1String("node")) {
        painter.setPen(QPen(QColor(0x80, 0x60, 0x10), 1));
        painter.setBrush(QColor(0xF0, 0xC8, 0x50));
        // The half-pixel coordinates put a line of width 1 on whole pixels, which keeps the edges
        // sharp under antialiasing.
        painter.drawRect(QRectF(1.5, 4.5, 13, 9));
        painter.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else {
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(2.5, 2.5, 11, 11));
        // Both states share the box drawn above. Any key other than "node" and "tick" gives the
        // empty box.
        if (key == QLatin1String("tick")) {
            painter.setPen(QPen(QColor(0x10, 0x80, 0x20), 2));
            painter.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
        }
    }
    return QIcon(pixmap);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    return label;
}

QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The default of 32767 is QLineEdit's own limit, so a field made without a length is not
// restricted further.
QLineEdit* lineEdit(const char* name, QWidget* parent, int maxLength = 32767)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit* timeField(const char* name, QWidget* parent)
{
    QLineEdit* edit = lineEdit(name, parent);
    // The mask takes two digits on each side of a fixed colon and shows an underscore for a
    // missing one. text() leaves the blanks out but keeps the colon, so an untouched field reads
    // ":" and not an empty string.
    edit->setInputMask(QStringLiteral("99:99;_"));
    edit->setFixedWidth(56);
    return edit;
}

// Digits only: typed keys other than digits are dropped (Backspace and Escape still work).
QLineEdit* hoursField(const char* name, QWidget* parent)
{
    QLineEdit* edit = lineEdit(name, parent, 5);
    // The pattern also accepts an empty field. The edit is the validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setFixedWidth(56);
    return edit;
}

// Both arrays run from the lowest level to the highest and must stay in the same order: entry t -
// 1 belongs to column t of txtChar.
const char* const kLevelCaptions[] = {
    "Very Low Type:", "Low Type:", "Lower Middle Type:", "Upper Middle Type:", "High Type:", "Very High Type:"};
const char* const kLevelNames[] = {"txtCharVeryLowDesc",     "txtCharLowDesc",  "txtCharLowerMiddleDesc",
                                   "txtCharUpperMiddleDesc", "txtCharHighDesc", "txtCharHighestDesc"};

} // namespace

// Returns a reference, so the maker is installed by assigning to the result. It has to be in place
// before the dialog is constructed, since the constructor asks for it once.
DatabaseSettingsPageMaker& BackupsPageMaker()
{
    static DatabaseSettingsPageMaker maker;
    return maker;
}

namespace {

// Registers a reset under the holder's name that empties the maker again; dialogs constructed
// after it show the notice.
const vbrt::HolderReset resetBackupsPageMaker(
    QStringLiteral("BackupsPageMaker"), [] { BackupsPageMaker() = nullptr; }, vbrt::ResetStage::Services);

} // namespace

// The order of the steps counts: the pages create the fields that the event filter is installed
// on, and Form_Load needs the pages and buttons to exist.
frmDatabaseSettings::frmDatabaseSettings(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDatabaseSettings"));
    setWindowTitle(QStringLiteral("Sonavel Database Settings"));
    setModal(true);

    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    auto* general = new QWidget(tbsOptions);
    auto* characteristics = new QWidget(tbsOptions);
    auto* more = new QWidget(tbsOptions);
    buildGeneral(general);
    buildCharacteristics(characteristics);
    buildTree(more);
    playoutPage = new PlayoutSystemsPage(tbsOptions);
    // An empty maker is skipped here, and a maker that returns null leads to the same notice
    // below.
    if (const DatabaseSettingsPageMaker& maker = BackupsPageMaker())
        backupsPage = maker(*this, tbsOptions);
    if (!backupsPage) {
        backupsPage = new QWidget(tbsOptions);
        auto* layout = new QVBoxLayout(backupsPage);
        auto* none = new QLabel(QStringLiteral("Backups are not available."), backupsPage);
        none->setObjectName(QStringLiteral("lblBackupsNotAvailable"));
        layout->addWidget(none);
        layout->addStretch(1);
    }
    // The order of the tabs is relied on elsewhere: Form_Load renames index 3, the playout page,
    // tbsOptions_Click compares with kBackupsPage, and SelectTab takes an index from its caller.
    tbsOptions->addTab(general, QStringLiteral("General"));
    tbsOptions->addTab(characteristics, QStringLiteral("Characteristics"));
    tbsOptions->addTab(more, QStringLiteral("More Settings"));
    tbsOptions->addTab(playoutPage, QStringLiteral("Playout"));
    tbsOptions->addTab(backupsPage, QStringLiteral("Backups"));

    ui::NewOkCancel(this, cmdOK, cmdCancel);
    QHBoxLayout* buttons = ui::OkCancelRow(cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbsOptions, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs are added, so the change of index caused by the first addTab does
    // not reach tbsOptions_Click.
    connect(tbsOptions, &QTabWidget::currentChanged, this, [this](int) { tbsOptions_Click(); });

    // The text and time fields select their whole text when they take the focus.
    QList<QLineEdit*> selecting = {txtAutoRemoveLogsDays, txtArtistMinSep, txtSongTitleMinSep, mskUnderrunMinTime,
                                   mskAdvertBreaksEstLength};
    // Row 0 of txtChar is left out, as characteristics count from 1. In a row, column 0 is the
    // name and 1 to 6 are the levels, which makes 5 * 7 = 35 fields here.
    for (int c = 1; c <= 5; ++c)
        for (int t = 0; t <= 6; ++t)
            selecting << txtChar[size_t(c)][size_t(t)];
    for (QLineEdit* field : selecting) {
        // The event filter recognises the fields by this property and casts whatever carries it to
        // QLineEdit, so it must not be set on another kind of widget.
        field->setProperty("SelectOnFocus", true);
        field->installEventFilter(this);
    }

    Form_Load();
    // Takes the size the layout asks for, but at least 640 by 480.
    resize(sizeHint().expandedTo(QSize(640, 480)));
}

frmDatabaseSettings::~frmDatabaseSettings() = default;

void frmDatabaseSettings::buildGeneral(QWidget* page)
{
    chkAutoRemoveLogs = checkBox("chkAutoRemoveLogs",
                                 QStringLiteral("Automatically remove old log files and scheduling histories"), page);
    fraAutoRemoveLogs = new QFrame(page);
    fraAutoRemoveLogs->setObjectName(QStringLiteral("fraAutoRemoveLogs"));
    lblAutoRemoveLogs =
        new QLabel(QStringLiteral("Number of days logs and scheduling histories are kept before being removed:"),
                   fraAutoRemoveLogs);
    lblAutoRemoveLogs->setObjectName(QStringLiteral("lblAutoRemoveLogs"));
    txtAutoRemoveLogsDays = lineEdit("txtAutoRemoveLogsDays", fraAutoRemoveLogs);
    txtAutoRemoveLogsDays->setFixedWidth(56);
    chkAutoRemoveLogsPrompt =
        checkBox("chkAutoRemoveLogsPrompt", QStringLiteral("Ask for confirmation before removing this information"),
                 fraAutoRemoveLogs);
    auto* days = new QHBoxLayout;
    days->addWidget(lblAutoRemoveLogs);
    days->addWidget(txtAutoRemoveLogsDays);
    days->addStretch(1);
    auto* remove = new QVBoxLayout(fraAutoRemoveLogs);
    // The left margin of 20 indents the two dependent settings under their check box.
    remove->setContentsMargins(20, 0, 0, 0);
    remove->addLayout(days);
    remove->addWidget(chkAutoRemoveLogsPrompt);

    frameAutoScheduleSettings = new QGroupBox(QStringLiteral("After Auto-Scheduling:"), page);
    frameAutoScheduleSettings->setObjectName(QStringLiteral("frameAutoScheduleSettings"));
    chkDisplaySchedule =
        checkBox("chkDisplaySchedule", QStringLiteral("Display the scheduled information"), frameAutoScheduleSettings);
    lblAfterASSchedPush = new QLabel(QStringLiteral("and"), frameAutoScheduleSettings);
    lblAfterASSchedPush->setObjectName(QStringLiteral("lblAfterASSchedPush"));
    comboPlayoutSend = new QComboBox(frameAutoScheduleSettings);
    comboPlayoutSend->setObjectName(QStringLiteral("comboPlayoutSend"));
    // The position of a line is what is stored in SendPlayout, so the order of PlayoutSendLines
    // gives the saved number its meaning.
    for (const QString& line : DatabaseSettings::PlayoutSendLines())
        comboPlayoutSend->addItem(line);
    chkScheduleSendSongLinkInfo =
        checkBox("chkScheduleSendSongLinkInfo", QStringLiteral("Send updated Song and Link Information"),
                 frameAutoScheduleSettings);
    chkAfterScheduleRunWarnings = checkBox(
        "chkAfterScheduleRunWarnings",
        QStringLiteral("Run the \"Schedule Warnings\" report using the default settings"), frameAutoScheduleSettings);
    auto* send = new QHBoxLayout;
    send->addWidget(chkDisplaySchedule);
    send->addWidget(lblAfterASSchedPush);
    send->addWidget(comboPlayoutSend, 1);
    auto* schedule = new QVBoxLayout(frameAutoScheduleSettings);
    schedule->addLayout(send);
    schedule->addWidget(chkScheduleSendSongLinkInfo);
    schedule->addWidget(chkAfterScheduleRunWarnings);

    fraAlternateItemsOptions = new QGroupBox(
        QStringLiteral("When displaying Alternate items in the Log Viewer, warn if the amount of time between:"), page);
    fraAlternateItemsOptions->setObjectName(QStringLiteral("fraAlternateItemsOptions"));
    auto* lblArtistSeparation =
        new QLabel(QStringLiteral("Songs from the same artist being scheduled is:"), fraAlternateItemsOptions);
    lblArtistSeparation->setObjectName(QStringLiteral("lblArtistSeparation"));
    txtArtistMinSep = hoursField("txtArtistMinSep", fraAlternateItemsOptions);
    txtSongTitleMinSep = hoursField("txtSongTitleMinSep", fraAlternateItemsOptions);
    auto* separations = new QGridLayout(fraAlternateItemsOptions);
    separations->addWidget(lblArtistSeparation, 0, 0);
    separations->addWidget(txtArtistMinSep, 0, 1);
    separations->addWidget(caption(QStringLiteral("hours or less."), fraAlternateItemsOptions), 0, 2);
    separations->addWidget(
        caption(QStringLiteral("Songs with the same title being scheduled is:"), fraAlternateItemsOptions), 1, 0);
    separations->addWidget(txtSongTitleMinSep, 1, 1);
    separations->addWidget(caption(QStringLiteral("hours or less."), fraAlternateItemsOptions), 1, 2);
    separations->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkAutoRemoveLogs);
    layout->addWidget(fraAutoRemoveLogs);
    layout->addWidget(frameAutoScheduleSettings);
    layout->addWidget(fraAlternateItemsOptions);
    layout->addStretch(1);

    // toggled also follows changes made by code, so the dependent fields keep up with the box
    // however it is set.
    connect(chkAutoRemoveLogs, &QCheckBox::toggled, this, [this] { chkAutoRemoveLogs_Click(); });
    // clicked comes only from the user, so filling the controls in Form_Load does not trigger it.
    // cmdOK is created after this page, which is fine because the lambda reads the pointer only
    // when it runs.
    connect(chkDisplaySchedule, &QCheckBox::clicked, this, [this] { cmdOK->setEnabled(true); });
    connect(chkScheduleSendSongLinkInfo, &QCheckBox::clicked, this, [this] { cmdOK->setEnabled(true); });
}

void frmDatabaseSettings::buildCharacteristics(QWidget* page)
{
    fraUnderrunReportOptions = new QGroupBox(QStringLiteral("When running the \"Under-running hours\" report"), page);
    fraUnderrunReportOptions->setObjectName(QStringLiteral("fraUnderrunReportOptions"));
    chkUnderrunAdBreaks =
        checkBox("chkUnderrunAdBreaks", QStringLiteral("Assume advert breaks will be full in each hour"),
                 fraUnderrunReportOptions);
    mskUnderrunMinTime = timeField("mskUnderrunMinTime", fraUnderrunReportOptions);
    auto* underrunRow = new QHBoxLayout;
    underrunRow->addWidget(caption(QStringLiteral("Show hours with less than"), fraUnderrunReportOptions));
    underrunRow->addWidget(mskUnderrunMinTime);
    underrunRow->addWidget(caption(QStringLiteral("hours:mins"), fraUnderrunReportOptions));
    underrunRow->addStretch(1);
    auto* underrun = new QVBoxLayout(fraUnderrunReportOptions);
    underrun->addWidget(chkUnderrunAdBreaks);
    underrun->addLayout(underrunRow);

    fraEstimatedLengths =
        new QGroupBox(QStringLiteral("When editing Clocks, use the following estimated lengths of items:"), page);
    fraEstimatedLengths->setObjectName(QStringLiteral("fraEstimatedLengths"));
    mskAdvertBreaksEstLength = timeField("mskAdvertBreaksEstLength", fraEstimatedLengths);
    auto* lengths = new QHBoxLayout(fraEstimatedLengths);
    lengths->addWidget(caption(QStringLiteral("Advert/Split Advert Breaks:"), fraEstimatedLengths));
    lengths->addWidget(mskAdvertBreaksEstLength);
    lengths->addWidget(caption(QStringLiteral("mins:secs"), fraEstimatedLengths));
    lengths->addStretch(1);

    frameCharacteristic = new QGroupBox(QStringLiteral("Characteristic Information"), page);
    frameCharacteristic->setObjectName(QStringLiteral("frameCharacteristic"));
    chkUseSingleCharacteristics =
        checkBox("chkUseSingleCharacteristics",
                 QStringLiteral("Only have one set of Sonavel Characteristics for both the start and end of items"),
                 frameCharacteristic);
    tbsSonavelSettings = new QTabWidget(frameCharacteristic);
    tbsSonavelSettings->setObjectName(QStringLiteral("tbsSonavelSettings"));
    for (int c = 1; c <= 5; ++c) {
        auto* tab = new QWidget(tbsSonavelSettings);
        auto* grid = new QGridLayout(tab);
        // Names and levels are limited to 50 characters each.
        QLineEdit* name = lineEdit("txtCharName", tab, 50);
        // All five name fields share one object name, and so do the level fields of the same
        // height; this property tells them apart by characteristic.
        name->setProperty("Index", c);
        txtChar[size_t(c)][0] = name;
        grid->addWidget(caption(QStringLiteral("Characteristic Name: "), tab), 0, 0);
        grid->addWidget(name, 0, 1);
        for (int t = 1; t <= 6; ++t) {
            QLineEdit* level = lineEdit(kLevelNames[t - 1], tab, 50);
            level->setProperty("Index", c);
            txtChar[size_t(c)][size_t(t)] = level;
            grid->addWidget(caption(QString::fromLatin1(kLevelCaptions[t - 1]), tab), t, 0);
            grid->addWidget(level, t, 1);
        }
        tbsSonavelSettings->addTab(tab, QStringLiteral("Characteristic %1").arg(c));
        // The tab's title follows the name as it is typed. Characteristics count from 1 and tabs
        // from 0, hence c - 1; c is captured by value because the loop variable is gone when the
        // signal comes.
        connect(name, &QLineEdit::textChanged, this,
                [this, c](const QString& text) { tbsSonavelSettings->setTabText(c - 1, text); });
    }
    auto* chars = new QVBoxLayout(frameCharacteristic);
    chars->addWidget(chkUseSingleCharacteristics);
    chars->addWidget(tbsSonavelSettings);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fraUnderrunReportOptions);
    layout->addWidget(fraEstimatedLengths);
    layout->addWidget(frameCharacteristic, 1);
}

void frmDatabaseSettings::buildTree(QWidget* page)
{
    auto* frame = new QGroupBox(QStringLiteral("Other Settings:"), page);
    frame->setObjectName(QStringLiteral("fraOtherSettings"));
    treeSettings = new QTreeWidget(frame);
    treeSettings->setObjectName(QStringLiteral("treeSettings"));
    treeSettings->setHeaderHidden(true);
    // The groups are meant to stay open: the user gets no means to fold them, and the handler
    // below opens a group again if it is collapsed in some other way.
    treeSettings->setItemsExpandable(false);
    // Mouse presses arrive at the viewport and key presses at the tree itself, so the filter is
    // needed on both. treeSettings must already be assigned, because eventFilter compares against
    // it.
    treeSettings->viewport()->installEventFilter(this);
    treeSettings->installEventFilter(this);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(treeSettings);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    connect(treeSettings, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { item->setExpanded(true); });
}

void frmDatabaseSettings::Form_Load()
{
    // Without an open database m_loaded keeps its initial values and the controls show those.
    clsSVDatabase* database = ProgramDatabase();
    if (database && database->SVDatabase)
        m_loaded = DatabaseSettings::Load(*database);
    const DatabaseSettings::Values& v = m_loaded;

    chkAfterScheduleRunWarnings->setChecked(v.CheckWarnings);
    mskUnderrunMinTime->setText(v.UnderrunTime);
    chkUnderrunAdBreaks->setChecked(v.UnderrunFullBreaks);
    mskAdvertBreaksEstLength->setText(v.AdvertBreakLength);
    chkDisplaySchedule->setChecked(v.DisplayLog);
    chkScheduleSendSongLinkInfo->setChecked(v.SendSongLinkInfo);
    // An index outside the list leaves the box without a selection; Entered then returns 0.
    comboPlayoutSend->setCurrentIndex(v.SendPlayout);

    playoutPage->LoadPlayoutSystems();
    tbsOptions->setTabText(3, QStringLiteral("Playout Settings"));

    txtArtistMinSep->setText(v.ArtistSeparationHours);
    txtSongTitleMinSep->setText(v.SongSeparationHours);
    chkUseSingleCharacteristics->setChecked(v.UseSingleCharacteristics);
    chkAutoRemoveLogs->setChecked(v.AutoRemoveLogs);
    // Called directly, because toggled is not raised when the loaded value equals the box's
    // present state. A new box is unticked, so a stored "off" would otherwise leave the dependent
    // fields enabled.
    chkAutoRemoveLogs_Click();
    txtAutoRemoveLogsDays->setText(v.AutoRemoveLogsDays);
    chkAutoRemoveLogsPrompt->setChecked(v.AutoRemoveLogsPrompt);
    for (int c = 1; c <= 5; ++c) {
        for (int t = 0; t <= 6; ++t)
            txtChar[size_t(c)][size_t(t)]->setText(v.Characteristics[size_t(c)][size_t(t)]);
        // An empty name leaves the field as it was, so its tab keeps "Characteristic n".
        if (!v.Characteristics[size_t(c)][0].isEmpty())
            tbsSonavelSettings->setTabText(c - 1, v.Characteristics[size_t(c)][0]);
    }

    treeSettings->clear();
    for (const DatabaseSettings::TreeGroup& group : DatabaseSettings::TreeGroups()) {
        auto* groupNode = new QTreeWidgetItem(treeSettings, {QString::fromLatin1(group.Text)});
        groupNode->setData(0, kKeyRole, QString::fromLatin1(group.Key));
        groupNode->setIcon(0, treePicture(QStringLiteral("node")));
        // The settings are one flat list, gone through once per group, so within a group the nodes
        // keep the order of that list.
        for (const DatabaseSettings::TreeSetting& s : DatabaseSettings::TreeSettings()) {
            if (qstrcmp(s.Group, group.Key) != 0)
                continue;
            auto* node = new QTreeWidgetItem(groupNode, {QString::fromLatin1(s.Text)});
            node->setData(0, kKeyRole, QString::fromLatin1(s.NodeKey));
            // A setting that has no loaded value is shown unticked.
            const auto found = v.Tree.find(QString::fromLatin1(s.NodeKey));
            setNodeTicked(node, found != v.Tree.end() && found->second);
        }
        groupNode->setExpanded(true);
    }

    tbsOptions->setCurrentIndex(0);
    tbsSonavelSettings->setCurrentIndex(0);
}

// An index out of range leaves the current tab as it is.
void frmDatabaseSettings::SelectTab(int32_t tab)
{
    if (tab >= 0 && tab < tbsOptions->count())
        tbsOptions->setCurrentIndex(tab);
    // setCurrentIndex raises no signal when the tab is already the current one, so the page is
    // told from here as well.
    tbsOptions_Click();
}

void frmDatabaseSettings::tbsOptions_Click()
{
    if (tbsOptions->currentIndex() != kBackupsPage)
        return;
    // The notice shown in place of a backups page is a plain QWidget and fails the cast, so
    // nothing is called on it.
    if (auto* page = dynamic_cast<iDatabaseSettingsPage*>(backupsPage))
        page->PageShown();
}

void frmDatabaseSettings::chkAutoRemoveLogs_Click()
{
    const bool on = chkAutoRemoveLogs->isChecked();
    fraAutoRemoveLogs->setEnabled(on);
    lblAutoRemoveLogs->setEnabled(on);
    txtAutoRemoveLogsDays->setEnabled(on);
    chkAutoRemoveLogsPrompt->setEnabled(on);
    // The window colour when usable, the button face when not.
    QPalette palette = txtAutoRemoveLogsDays->palette();
    const QPalette program = QApplication::palette();
    // The field is coloured by hand, with the colours taken from the program's palette and not
    // from the field's own, which this method has changed before.
    const QColor back = program.color(QPalette::Active, on ? QPalette::Base : QPalette::Button);
    // All three colour groups get the same colour, so the field looks alike in an active and an
    // inactive window, and the disabled group does not bring back a colour of its own.
    palette.setColor(QPalette::Active, QPalette::Base, back);
    palette.setColor(QPalette::Inactive, QPalette::Base, back);
    palette.setColor(QPalette::Disabled, QPalette::Base, back);
    txtAutoRemoveLogsDays->setPalette(palette);
}

// The one place that changes a setting's state. It writes the tag, the picture and the accessible
// description together; ToggleNode reads the tag and NodeTicked the description, so setting only
// one of them would let the two disagree.
void frmDatabaseSettings::setNodeTicked(QTreeWidgetItem* node, bool ticked)
{
    node->setData(0, kTagRole, ticked ? 1 : 0);
    node->setIcon(0, treePicture(ticked ? QStringLiteral("tick") : QStringLiteral("empty")));
    node->setData(0, Qt::AccessibleDescriptionRole, ticked ? QStringLiteral("tick") : QStringLiteral("empty"));
}

// A null node counts as unticked, so the result of SettingNode can be passed in without a test.
bool frmDatabaseSettings::NodeTicked(const QTreeWidgetItem* node)
{
    return node && node->data(0, Qt::AccessibleDescriptionRole).toString() == QLatin1String("tick");
}

// Looks only at the second level of the tree, so the key of a group is never matched; null when no
// setting has the key.
QTreeWidgetItem* frmDatabaseSettings::SettingNode(const QString& nodeKey) const
{
    for (int g = 0; g < treeSettings->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = treeSettings->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, kKeyRole).toString() == nodeKey)
                return group->child(i);
    }
    return nullptr;
}

void frmDatabaseSettings::ToggleNode(QTreeWidgetItem* node)
{
    // Groups have no parent and no state, so a click or a blank on one changes nothing.
    if (!node || !node->parent())
        return;
    setNodeTicked(node, node->data(0, kTagRole).toInt() == 0);
}

bool frmDatabaseSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->property("SelectOnFocus").toBool()) {
        auto* field = static_cast<QLineEdit*>(watched);
        // After the field has taken the focus (a click would otherwise place the cursor).
        QTimer::singleShot(0, field, [field] { GeneralFunctions::SelectAllText(field); });
    }
    // The press is not consumed: after toggling, it goes on to the tree, which still selects the
    // node.
    if (watched == treeSettings->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        QTreeWidgetItem* node = treeSettings->itemAt(at);
        if (node && node->parent()) {
            // The band of the node's picture: from the indentation of its level on.
            const int left = treeSettings->visualItemRect(node).left();
            // Only the picture's band reacts, so a click on the text merely selects. With the
            // item's left edge at 40, x from 40 to 56 toggles and 57 no longer does.
            if (at.x() >= left && at.x() < left + kToggleBand)
                ToggleNode(node);
        }
    } else if (watched == treeSettings && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            // Works on the current node, which may be null or a group; ToggleNode ignores both.
            // The key is consumed, so the tree does not act on the blank as well.
            ToggleNode(treeSettings->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

DatabaseSettings::Values frmDatabaseSettings::Entered() const
{
    // Starts from the loaded values, so anything in them that has no control here is saved back
    // unchanged.
    DatabaseSettings::Values v = m_loaded;
    v.AutoRemoveLogs = chkAutoRemoveLogs->isChecked();
    v.AutoRemoveLogsDays = txtAutoRemoveLogsDays->text();
    v.AutoRemoveLogsPrompt = chkAutoRemoveLogsPrompt->isChecked();
    v.DisplayLog = chkDisplaySchedule->isChecked();
    // currentIndex is -1 when nothing is selected; that is stored as 0, the first line.
    v.SendPlayout = std::max(0, comboPlayoutSend->currentIndex());
    v.SendSongLinkInfo = chkScheduleSendSongLinkInfo->isChecked();
    v.CheckWarnings = chkAfterScheduleRunWarnings->isChecked();
    v.ArtistSeparationHours = txtArtistMinSep->text();
    v.SongSeparationHours = txtSongTitleMinSep->text();
    v.UnderrunFullBreaks = chkUnderrunAdBreaks->isChecked();
    v.UnderrunTime = mskUnderrunMinTime->text();
    v.AdvertBreakLength = mskAdvertBreaksEstLength->text();
    v.UseSingleCharacteristics = chkUseSingleCharacteristics->isChecked();
    for (int c = 1; c <= 5; ++c)
        for (int t = 0; t <= 6; ++t)
            v.Characteristics[size_t(c)][size_t(t)] = txtChar[size_t(c)][size_t(t)]->text();
    // Goes through the list of settings and not through the nodes, so each setting gets a value.
    // One whose group is not in TreeGroups has no node and comes out as unticked.
    for (const DatabaseSettings::TreeSetting& s : DatabaseSettings::TreeSettings())
        v.Tree[QString::fromLatin1(s.NodeKey)] = NodeTicked(SettingNode(QString::fromLatin1(s.NodeKey)));
    return v;
}

void frmDatabaseSettings::cmdOK_Click()
{
    clsSVDatabase* database = ProgramDatabase();
    // Without an open database there is nothing to save to, and the dialog stays open.
    if (!database || !database->SVDatabase)
        return;
    const DatabaseSettings::Values v = Entered();
    // An empty text means the values are accepted. Otherwise the text is shown and the dialog
    // stays open with the entries as typed.
    const QString refusal = DatabaseSettings::Check(v);
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::vbInformation);
        return;
    }
    // Asked only after the values have passed the check, so a wrong entry is reported first. A
    // refusal also leaves the dialog open, with nothing written.
    if (!AdminRights::MayChange(QStringLiteral("change the Database Settings")))
        return;
    ui::SetMousePointer(ui::vbHourglass);
    DatabaseSettings::Save(*database, v);
    ui::SetMousePointer(ui::vbDefault);
    // Closes the dialog with the accepted result, which is reached only after Save has returned.
    accept();
}
