/*
 * Shows the artists and song titles of the open database in a tree and edits the selected one in a
 * pane beside it. RefreshTree loads the entries into m_tree, fillBranch turns them into nodes when
 * a branch is first needed, and treeInformation_NodeClick fills the pane for the current node. A
 * node's key carries its kind and number, so "a12" is artist 12 and "s7" is title 7, and saving
 * and deleting branch on that letter. Names and separation go to the database, while notes and
 * pictures live in list rows until SaveArtistInformation writes them to the artist's own file.
 * Code that fills a pane first sets its loading tag, because the same change signals otherwise
 * count as user edits.
 */
#include "app/admin/frmSVInformationBrowser.h"

#include "app/admin/infobrowser/ArtistPictures.h"
#include "app/admin/infobrowser/CartContent.h"
#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GridLineDelegate.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/clsSVDatabase.h"
#include "classes/iPlayoutSystem.h"
#include "platform/paths/SafeFiles.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace Sonavel_FN {

// The index counts from 1 and follows the row order of the picture list: showPicture passes the
// row's index plus one, and AddArtistPicture passes the row count plus one for a new file.
QString GetArtistPictureFile(int32_t artistNumber, int16_t index)
{
    // No open database (or one without a content folder): no file at all, never a path from the root.
    const clsSVDatabase* db = ProgramDatabase();
    if (!db || db->ContentPath.isEmpty())
        return QString();
    return ArtistInfoXml::PictureFile(db->ContentPath, artistNumber, index);
}

} // namespace Sonavel_FN

namespace {

using namespace ArtistInfoXml;

// Keys of the three fixed nodes. The branch keys start with capitals on purpose of the key tests:
// startsWith is case-sensitive, so "ArtistNames" is not mistaken for an artist key beginning with
// a small "a".
const QString kTopNode = QStringLiteral("topnode");
const QString kArtistNames = QStringLiteral("ArtistNames");
const QString kSongTitles = QStringLiteral("SongTitles");
// Column 0 of a tree node or list row keeps its key here, a letter followed by a number, so
// handlers need not read the visible text.
constexpr int kKeyRole = Qt::UserRole;
// Saving reads this role and not the cell's text, which ShownDate has rewritten for display.
constexpr int kStoredRole = Qt::UserRole + 1; // a date column's stored text
// Background of a list or editor in use; kButtonFace marks one that is switched off.
constexpr uint32_t kWindowBackground = 0x80000005u;
constexpr uint32_t kButtonFace = 0x8000000Fu;

// Columns of the note and picture lists.
enum NoteColumn { ncType, ncStart, ncNotes, ncEnd, ncRawNotes };
// Used as column indexes, so the order must match the header list given to setColumns in
// buildPicturesTab.
enum PictureColumn { pcNumber, pcStart, pcTitle, pcEnd };

// Null when no database is open, so the entry points test the result. DisplayArtist leaves that
// test to its callers.
clsSVDatabase* database()
{
    return ProgramDatabase();
}

// Base is the palette role that lists and text fields paint behind their contents. The palette is
// copied, changed and set again, since palette() only gives read access.
void paintBackground(QWidget* control, uint32_t colour)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Base, ui::ColourFromNumber(colour));
    control->setPalette(p);
}

// Widths are given in twips, one for each header at most. A column later set to Stretch ignores
// its width here. Grid lines are decided once, while the list is built, so a later change of that
// setting does not reach an existing list through this function.
void setColumns(QTreeWidget* list, const QStringList& headers, const QVector<int>& twips)
{
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    for (int i = 0; i < twips.size(); ++i)
        list->setColumnWidth(i, ui::TwipsToPixelsX(twips[i]));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    if (State().DisplayGridLines)
        list->setItemDelegate(new GridLineDelegate(list));
}

// The button starts without a parent; it gets one when the layout it is added to is installed on a
// widget.
QPushButton* iconButton(const char* name, const char* picture, const QString& tip)
{
    auto* b = new QPushButton();
    b->setObjectName(QLatin1String(name));
    b->setIcon(ui::PictureIcon(QLatin1String(picture), QSize(20, 20)));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setFixedSize(32, 30);
    return b;
}

QLabel* label(const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// Drops the leading letter and reads the rest: "a12" gives 12. An empty key, "topnode" and the two
// branch keys hold no digits after the first letter and give 0, which callers treat as no item.
int32_t numberOfKey(const QString& key)
{
    return vbrt::CLng(vbrt::Val(key.mid(1)));
}

// "0" means idle and "1" means the pane is being filled by code; a missing property would read as
// an empty text and so as idle.
QString loadingTag(const QWidget* pane)
{
    return pane->property("Tag").toString();
}

// An information pane: its loading tag starts at "0".
QWidget* newPane(const char* name, QGridLayout*& grid)
{
    auto* pane = new QWidget();
    pane->setObjectName(QLatin1String(name));
    pane->setProperty("Tag", QStringLiteral("0"));
    // Creating the grid with the pane as parent installs it there, so the pane owns it and the
    // caller only fills it.
    grid = new QGridLayout(pane);
    grid->setContentsMargins(4, 4, 4, 4);
    return pane;
}

// The pane's top row: the read-only number, then the editable name.
QHBoxLayout* numberAndNameRow(const QString& numberText, const char* numberName, QLineEdit*& number,
                              const QString& nameText, const char* nameName, QLineEdit*& name)
{
    number = new QLineEdit();
    number->setObjectName(QLatin1String(numberName));
    // Read-only because saving and deleting take the item's number back out of this box. A typed
    // change would aim them at another row.
    number->setReadOnly(true);
    number->setFixedWidth(ui::TwipsToPixelsX(1100));
    name = new QLineEdit();
    name->setObjectName(QLatin1String(nameName));
    auto* top = new QHBoxLayout();
    top->addWidget(label(numberText));
    top->addWidget(number);
    top->addSpacing(8);
    top->addWidget(label(nameText));
    top->addWidget(name, 1);
    return top;
}

// A "valid from / until" box and date picker pair (the tip is shown on both).
void newDatePair(const char* checkName, const char* pickerName, const QString& tip, QCheckBox*& check,
                 QDateEdit*& picker)
{
    check = new QCheckBox();
    check->setObjectName(QLatin1String(checkName));
    if (!tip.isEmpty())
        check->setToolTip(tip);
    picker = new QDateEdit();
    picker->setObjectName(QLatin1String(pickerName));
    picker->setCalendarPopup(true);
    if (!tip.isEmpty())
        picker->setToolTip(tip);
    // This affects display only; the text that gets saved comes from StoredDate.
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
}

// The list's buttons: add at the top, import in the middle, delete at the bottom.
QVBoxLayout* addImportDeleteColumn(QPushButton* add, QPushButton* import, QPushButton* remove)
{
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addStretch(1);
    buttons->addWidget(remove);
    return buttons;
}

// The dates row: "valid from" box and date, "until" box and date.
QHBoxLayout* validityRow(QLabel* from, QCheckBox* startCheck, QDateEdit* start, QLabel* until, QCheckBox* endCheck,
                         QDateEdit* end)
{
    auto* row = new QHBoxLayout();
    row->addWidget(from);
    row->addWidget(startCheck);
    row->addWidget(start);
    row->addSpacing(8);
    row->addWidget(until);
    row->addWidget(endCheck);
    row->addWidget(end);
    return row;
}

// A list tab's parts: the list, its add, delete and import buttons, and its two date pairs.
struct EntryTab {
    // Both tabs fill this struct by position, so the order of the fields matters. Here remove
    // stands before import, whereas addImportDeleteColumn takes import before remove, and the
    // compiler cannot tell one QPushButton pointer from another.
    QTreeWidget* list;
    QPushButton* add;
    QPushButton* remove;
    QPushButton* import;
    QCheckBox* startCheck;
    QDateEdit* start;
    QCheckBox* endCheck;
    QDateEdit* end;
};

// What a list tab's parts call: a row chosen, add, delete, import, and any edit of a date pair.
struct EntryTabCalls {
    // Filled by position too, in the same sequence as the buttons of EntryTab: add, remove,
    // import.
    std::function<void()> row, add, remove, import, edited;
};

// The functions are copied into the lambdas because the calls struct is a temporary of the caller.
// The owner serves as the context object, so the connections end with it.
void connectEntryTab(QObject* owner, const EntryTab& tab, const EntryTabCalls& calls)
{
    // This signal also fires when code calls setCurrentItem, not only on a click, so the row
    // handlers must bear being run twice for one change.
    QObject::connect(tab.list, &QTreeWidget::currentItemChanged, owner, [f = calls.row] { f(); });
    QObject::connect(tab.add, &QPushButton::clicked, owner, [f = calls.add] { f(); });
    QObject::connect(tab.remove, &QPushButton::clicked, owner, [f = calls.remove] { f(); });
    QObject::connect(tab.import, &QPushButton::clicked, owner, [f = calls.import] { f(); });
    // The toggled signal fires for setChecked in code as well as for the user, as dateChanged does
    // for setDate. The edited handlers therefore look at the loading tag before they write
    // anything to a row.
    for (QCheckBox* c : {tab.startCheck, tab.endCheck})
        QObject::connect(c, &QCheckBox::toggled, owner, [f = calls.edited] { f(); });
    for (QDateEdit* d : {tab.start, tab.end})
        QObject::connect(d, &QDateEdit::dateChanged, owner, [f = calls.edited] { f(); });
}

// An emptied list tab: the list off and cleared, its dates back to today and unchecked.
void clearEntryList(QTreeWidget* list)
{
    list->setEnabled(false);
    paintBackground(list, kButtonFace);
    // Clearing drops the current item, which would otherwise run the row handler while its rows
    // are being removed.
    const QSignalBlocker quiet(list);
    list->clear();
}

// Every change here raises the edited signal. Call it with the loading tag set, as both reset
// methods do, or today's date and the cleared box would be written into the current row.
void resetDatePairs(QCheckBox* startCheck, QDateEdit* start, QCheckBox* endCheck, QDateEdit* end)
{
    for (auto [check, picker] : {std::pair{startCheck, start}, std::pair{endCheck, end}}) {
        picker->setDate(QDate::currentDate());
        check->setChecked(false);
    }
}

// A picker's date into a date column; a stored text that reads as no date stays until its date is
// changed (or, where `checked`, its box is).
void storeDate(QTreeWidgetItem* row, int column, const QString& value, bool checked)
{
    // An unchecked box gives kNoDate. If the stored text is one that ReadDate rejects, nothing is
    // written, so editing only a note's text keeps that odd date as it was. If the stored text is
    // a real date, clearing the box replaces it with kNoDate. A checked box passes in every case.
    if (value != kNoDate || checked || ReadDate(row->data(column, kStoredRole).toString()).isValid()) {
        row->setData(column, kStoredRole, value);
        row->setText(column, ShownDate(value));
    }
}

// The answer of a rename: true when done, else its message (`duplicate`, `gone`) or error report.
bool renameDone(const InfoBrowserData::Result& r, const QString& duplicate, const QString& gone, const QString& doing)
{
    switch (r.What) {
    case InfoBrowserData::Outcome::Duplicate:
        ui::MsgBox(duplicate, ui::vbExclamation);
        return false;
    case InfoBrowserData::Outcome::Gone:
        ui::MsgBox(gone, ui::vbExclamation);
        return false;
    case InfoBrowserData::Outcome::Done:
        return true;
    // Any outcome without its own message counts as a failure and is reported with the error
    // number it carries.
    default:
        GeneralFunctions::ReportError(doing, r.ErrorNumber, false);
        return false;
    }
}

// The answer of a deletion: true when done, else its message (`gone`, `used`) or error report.
bool deletionDone(const InfoBrowserData::Result& r, const QString& gone, const QString& used, const QString& doing)
{
    // mayDelete has already asked both questions, but a confirmation box may have stood open since
    // then. The deletion's own answer is the one that counts, so it is tested again.
    if (r.What == InfoBrowserData::Outcome::Gone) {
        ui::MsgBox(gone, ui::vbExclamation);
        return false;
    }
    if (r.What == InfoBrowserData::Outcome::InUse) {
        ui::MsgBox(used, ui::vbExclamation);
        return false;
    }
    if (r.What != InfoBrowserData::Outcome::Done) {
        GeneralFunctions::ReportError(doing, r.ErrorNumber, false);
        return false;
    }
    return true;
}

// Before a deletion: a row that is gone or still in use is refused with its message.
bool mayDelete(bool exists, bool inUse, const QString& gone, const QString& used)
{
    // The caller works out both flags before the call, so a row that is gone is reported as gone
    // whatever inUse says.
    if (!exists) {
        ui::MsgBox(gone, ui::vbExclamation);
        return false;
    }
    if (inUse) {
        ui::MsgBox(used, ui::vbExclamation);
        return false;
    }
    return true;
}

// The delete question of a named row, "No" by default.
bool confirmDelete(const QString& lead, const QString& name)
{
    // The lead must end with an opening quote, because the text added after the name closes it.
    // With "No" as the default button, pressing Enter by reflex deletes nothing.
    return ui::MsgBox(lead + name + QStringLiteral("\" from the Database?"),
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
}

} // namespace

frmSVInformationBrowser::frmSVInformationBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSVInformationBrowser"));
    setWindowTitle(QStringLiteral("Sonavel Information Browser"));
    // The widgets must exist before anything below, since RefreshTree and layoutFrame use them
    // straight away.
    buildWindow();

    // Load: the notes tab first, the group cursor's place is the database's, the tree on "All Items".
    tbsArtistInfo->setCurrentIndex(0);
    // RefreshTree takes its mode by reference, so it needs a variable; 0 matches the first tab of
    // tbsOptions.
    int16_t mode = 0;
    RefreshTree(mode);
    layoutFrame();
    // The import buttons appear only with a primary playout system whose audio flags include extra
    // content, because both imports read their material from its carts.
    const bool extra = State().PrimaryPlayoutSystem && (State().PrimaryAudioFlags & afExtraContent) != 0;
    cmdArtistNotesImport->setVisible(extra);
    cmdArtistPictureImport->setVisible(extra);
    // Page 0 is the blank one. No node is selected after the first load, so there is nothing to
    // show yet.
    panes->setCurrentIndex(0);
    // These boxes select their whole text when they get the focus.
    for (QLineEdit* box : {txtArtistNo, txtArtistName, txtSongTitleNo, txtSongTitle, txtArtistPictureTitle})
        box->installEventFilter(this);
}

frmSVInformationBrowser::~frmSVInformationBrowser() = default;

frmSVInformationBrowser* frmSVInformationBrowser::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmSVInformationBrowser>();
}

QSize frmSVInformationBrowser::sizeHint() const
{
    return {ui::TwipsToPixelsX(12600), ui::TwipsToPixelsY(8400)};
}

// ---- Building ----------------------------------------------------------------------------------

void frmSVInformationBrowser::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 4);
    outer->setSpacing(4);

    toolButtons = new QToolBar();
    toolButtons->setObjectName(QStringLiteral("toolButtons"));
    toolButtons->setIconSize(QSize(24, 24));
    // The lambda keeps the key as a bare pointer for the life of the button, so pass string
    // literals and no temporary text. The same key is the action's object name and the command
    // that toolButtons_ButtonClick understands.
    auto addButton = [this](const char* key, const char* picture, const QString& text, const QString& tip) {
        QAction* a = toolButtons->addAction(ui::PictureIcon(QLatin1String(picture), QSize(24, 24)), text);
        a->setObjectName(QLatin1String(key));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, key] { toolButtons_ButtonClick(QLatin1String(key)); });
        return a;
    };
    actRefresh = addButton("refresh", "refresh", QStringLiteral("Refresh"),
                           QStringLiteral("Refresh - updates the list with the latest information from the database"));
    actSave = addButton("save", "disk", QStringLiteral("Save"),
                        QStringLiteral("Saves the current item's details into the database"));
    actDelete = addButton("delete", "delete", QStringLiteral("Delete"), QStringLiteral("Delete"));
    toolButtons->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Both commands start off: Delete comes on when an artist or title is shown, Save when
    // something is edited.
    actSave->setEnabled(false);
    actDelete->setEnabled(false);
    outer->addWidget(toolButtons);

    auto* body = new QHBoxLayout();
    body->setSpacing(4);
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout();
    left->setSpacing(0);
    tbsOptions = new QTabBar();
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    // The tab index is handed to RefreshTree as its mode, and index 2 also decides whether the
    // removal button shows. Moving or inserting a tab changes both.
    tbsOptions->addTab(QStringLiteral("All Items"));
    tbsOptions->addTab(QStringLiteral("Items In Use"));
    tbsOptions->addTab(QStringLiteral("Unused Items"));
    tbsOptions->setExpanding(false);
    tbsOptions->setDrawBase(true);
    left->addWidget(tbsOptions);
    treeInformation = new QTreeWidget();
    treeInformation->setObjectName(QStringLiteral("treeInformation"));
    treeInformation->setHeaderHidden(true);
    treeInformation->setUniformRowHeights(true);
    treeInformation->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter turn the Delete key in the tree into the delete command.
    treeInformation->installEventFilter(this);
    left->addWidget(treeInformation, 1);
    cmdRemoveUnused = new QPushButton(QStringLiteral("Remove Unused Items"));
    cmdRemoveUnused->setObjectName(QStringLiteral("cmdRemoveUnused"));
    left->addSpacing(4);
    left->addWidget(cmdRemoveUnused);
    auto* leftHolder = new QWidget();
    leftHolder->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // The column takes the wider of 3900 twips (260 pixels at 96 dpi) and the tabs' own width, so
    // that the three tab captions fit at larger fonts too.
    leftHolder->setFixedWidth(std::max(ui::TwipsToPixelsX(3900), tbsOptions->sizeHint().width() + 4));
    body->addWidget(leftHolder);

    panes = new QStackedWidget();
    // The blank page at index 0, shown for the top node, a branch or no selection. The other pages
    // are addressed by their widgets.
    panes->addWidget(new QWidget());
    picArtistInfo = buildArtistPane();
    picSongTitleInfo = buildTitlePane();
    panes->addWidget(picArtistInfo);
    panes->addWidget(picSongTitleInfo);
    body->addWidget(panes, 1);

    // Connected last on purpose. Adding the first tab already emits currentChanged, and
    // tbsOptions_Click would then reach for a tree and a button that do not exist yet.
    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
    connect(treeInformation, &QTreeWidget::itemClicked, this, [this] { treeInformation_NodeClick(); });
    connect(treeInformation, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // The children are made here on the first expansion. fillBranch ignores keys other than
        // the two branch keys, so the call is harmless for the rest.
        fillBranch(item->data(0, kKeyRole).toString());
        // Only the top node and the branches directly below it carry folder icons. An artist or
        // title sits one level deeper and keeps its own picture, even when RefreshTree calls
        // setExpanded on it.
        if (item->data(0, kKeyRole).toString() == kTopNode || item->parent() == nullptr ||
            item->parent()->parent() == nullptr)
            item->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    });
    connect(treeInformation, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon)); });
    // The item is null when the tree loses its current item, as at the start of RefreshTree. The
    // focus test leaves out changes made by code while the user works elsewhere.
    connect(treeInformation, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        // Keyboard moves show the node as a click does (a click shows it through itemClicked).
        if (now && treeInformation->hasFocus() && QApplication::mouseButtons() == Qt::NoButton)
            treeInformation_NodeClick();
    });
    connect(cmdRemoveUnused, &QPushButton::clicked, this, [this] { cmdRemoveUnused_Click(); });
}

QWidget* frmSVInformationBrowser::buildArtistPane()
{
    QGridLayout* grid = nullptr;
    QWidget* pane = newPane("picArtistInfo", grid);

    grid->addLayout(numberAndNameRow(QStringLiteral("Artist No.:"), "txtArtistNo", txtArtistNo,
                                     QStringLiteral("Artist Name:"), "txtArtistName", txtArtistName),
                    0, 0, 1, 2);

    chkArtistSeparationOverride = new QCheckBox(QStringLiteral("Separation Override:"));
    chkArtistSeparationOverride->setObjectName(QStringLiteral("chkArtistSeparationOverride"));
    txtArtistSeparationOverride = new QLineEdit();
    txtArtistSeparationOverride->setObjectName(QStringLiteral("txtArtistSeparationOverride"));
    txtArtistSeparationOverride->setFixedWidth(ui::TwipsToPixelsX(900));
    // eventFilter checks each typed character in this box. The box is left out of the select-all
    // on focus.
    txtArtistSeparationOverride->installEventFilter(this);
    lblArtistSeparationOverrideHours = label(QStringLiteral("hours"), "lblArtistSeparationOverrideHours");
    auto* sep = new QHBoxLayout();
    sep->addWidget(chkArtistSeparationOverride);
    sep->addWidget(txtArtistSeparationOverride);
    sep->addWidget(lblArtistSeparationOverrideHours);
    sep->addStretch(1);
    grid->addLayout(sep, 1, 0, 1, 2);

    tbsArtistInfo = new QTabWidget();
    tbsArtistInfo->setObjectName(QStringLiteral("tbsArtistInfo"));
    tbsArtistInfo->addTab(buildNotesTab(), QStringLiteral("Notes"));
    tbsArtistInfo->addTab(buildPicturesTab(), QStringLiteral("Pictures"));
    grid->addWidget(tbsArtistInfo, 2, 0, 1, 2);

    grid->addWidget(label(QStringLiteral("Songs by this Artist:"), "lblSongsByArtistDesc"), 3, 0);
    grid->addWidget(label(QStringLiteral("Artist Groups belonged to:"), "lblArtistGroupMembershipDesc"), 3, 1);
    lvwSongsByArtistName = new QTreeWidget();
    lvwSongsByArtistName->setObjectName(QStringLiteral("lvwSongsByArtistName"));
    setColumns(lvwSongsByArtistName, {QStringLiteral("Song"), QStringLiteral("Title"), QStringLiteral("Category")},
               {600, 3000, 1200});
    // The title column takes the room the number and the category leave (900 twips at least).
    lvwSongsByArtistName->header()->setStretchLastSection(false);
    lvwSongsByArtistName->header()->setMinimumSectionSize(ui::TwipsToPixelsX(600));
    lvwSongsByArtistName->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->addWidget(lvwSongsByArtistName, 4, 0);
    lvwArtistGroupMembership = new QTreeWidget();
    lvwArtistGroupMembership->setObjectName(QStringLiteral("lvwArtistGroupMembership"));
    setColumns(lvwArtistGroupMembership, {QStringLiteral("Group"), QStringLiteral("Artist Group Name")}, {800, 4000});
    // The name takes the room the number leaves, as the songs' title does: the list never scrolls
    // sideways for its two columns while the pane beside it has room.
    lvwArtistGroupMembership->header()->setStretchLastSection(false);
    lvwArtistGroupMembership->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    cmdAddArtistGroupMembership =
        iconButton("cmdAddArtistGroupMembership", "add", QStringLiteral("Adds this Artist to an Artist Group"));
    cmdRemoveArtistFromArtistGroup = iconButton("cmdRemoveArtistFromArtistGroup", "delete",
                                                QStringLiteral("Removes the Artist from the Artist Group"));
    auto* groups = new QGridLayout();
    groups->setContentsMargins(0, 0, 0, 0);
    groups->addWidget(lvwArtistGroupMembership, 0, 0, 2, 1);
    groups->addWidget(cmdAddArtistGroupMembership, 0, 1, Qt::AlignTop);
    groups->addWidget(cmdRemoveArtistFromArtistGroup, 1, 1, Qt::AlignBottom);
    grid->addLayout(groups, 4, 1);
    // Spare height is shared two parts to the notes and pictures tabs and one part to the two
    // lists below.
    grid->setRowStretch(2, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // textEdited fires for the user's typing but not for setText, so loading a name does not mark
    // it as changed.
    connect(txtArtistName, &QLineEdit::textEdited, this, [this] {
        if (!artistLoading())
            setSaveEnabled(true);
    });
    // clicked is not emitted by setChecked, so code that sets this box must call the handler
    // itself, as DisplayArtist does.
    connect(chkArtistSeparationOverride, &QCheckBox::clicked, this, [this] { chkArtistSeparationOverride_Click(); });
    connect(txtArtistSeparationOverride, &QLineEdit::textChanged, this, [this] { setSaveEnabled(true); });
    connect(lvwSongsByArtistName, &QTreeWidget::itemDoubleClicked, this, [this] { openSongOf(lvwSongsByArtistName); });
    // The selection signal is used so that clearing the selection also updates the two buttons.
    connect(lvwArtistGroupMembership, &QTreeWidget::itemSelectionChanged, this,
            [this] { lvwArtistGroupMembership_ItemClick(); });
    connect(lvwArtistGroupMembership, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (QTreeWidgetItem* row = lvwArtistGroupMembership->currentItem())
            Sonavel_FN::OpenArtistGroup(row->text(0).toInt());
    });
    connect(cmdAddArtistGroupMembership, &QPushButton::clicked, this, [this] { cmdAddArtistGroupMembership_Click(); });
    connect(cmdRemoveArtistFromArtistGroup, &QPushButton::clicked, this,
            [this] { cmdRemoveArtistFromArtistGroup_Click(); });
    return pane;
}

QWidget* frmSVInformationBrowser::buildNotesTab()
{
    auto* tab = new QWidget();
    auto* grid = new QGridLayout(tab);
    lvwArtistNotes = new QTreeWidget();
    lvwArtistNotes->setObjectName(QStringLiteral("lvwArtistNotes"));
    setColumns(lvwArtistNotes,
               {QStringLiteral("Type"), QStringLiteral("Start Date"), QStringLiteral("Notes"),
                QStringLiteral("End Date"), QStringLiteral("RawNotes")},
               {1000, 1200, 3000, 1200, 0});
    // The hidden column holds the whole note text, while the visible one holds a single line of
    // it. The row is the note's only storage until the file is written, so this column must exist
    // even though nobody sees it.
    lvwArtistNotes->setColumnHidden(ncRawNotes, true);
    lvwArtistNotes->header()->setStretchLastSection(false);
    lvwArtistNotes->header()->setSectionResizeMode(ncNotes, QHeaderView::Stretch);
    cmdAddArtistNote = iconButton("cmdAddArtistNote", "add", QStringLiteral("Adds a new Artist note"));
    cmdDeleteArtistNote =
        iconButton("cmdDeleteArtistNote", "delete", QStringLiteral("Deletes the current Artist Note"));
    cmdArtistNotesImport = iconButton("cmdArtistNotesImport", "playoutupdate",
                                      QStringLiteral("Import all the notes from all carts by this artist"));
    auto* listRow = new QHBoxLayout();
    listRow->addWidget(lvwArtistNotes, 1);
    listRow->addLayout(addImportDeleteColumn(cmdAddArtistNote, cmdArtistNotesImport, cmdDeleteArtistNote));
    grid->addLayout(listRow, 0, 0);

    lblArtistNoteValidFrom = label(QStringLiteral("Valid from:"), "lblArtistNoteValidFrom");
    lblArtistNoteValidUntil = label(QStringLiteral("until"), "lblArtistNoteValidUntil");
    lblArtistNoteType = label(QStringLiteral("Type:"), "lblArtistNoteType");
    newDatePair("chkArtistNoteStart", "dtArtistNoteStart",
                QStringLiteral("If checked, gives the date that this note becomes valid."), chkArtistNoteStart,
                dtArtistNoteStart);
    newDatePair("chkArtistNoteEnd", "dtArtistNoteEnd",
                QStringLiteral("If checked, gives the date that this note stops being valid."), chkArtistNoteEnd,
                dtArtistNoteEnd);
    comboArtistNoteType = new QComboBox();
    comboArtistNoteType->setObjectName(QStringLiteral("comboArtistNoteType"));
    // Any text may be typed as a type; the entries are only suggestions.
    comboArtistNoteType->setEditable(true);
    // kAllTypes must stay first: a new note takes entry 0 as its type, and resetNoteEditors goes
    // back to it.
    comboArtistNoteType->addItems(
        {kAllTypes, QStringLiteral("Jock"), QStringLiteral("Web"), QStringLiteral("DAB"), QStringLiteral("RDS")});
    comboArtistNoteType->setMinimumContentsLength(12);
    QHBoxLayout* row = validityRow(lblArtistNoteValidFrom, chkArtistNoteStart, dtArtistNoteStart,
                                   lblArtistNoteValidUntil, chkArtistNoteEnd, dtArtistNoteEnd);
    row->addSpacing(8);
    row->addWidget(lblArtistNoteType);
    row->addWidget(comboArtistNoteType);
    row->addStretch(1);
    grid->addLayout(row, 1, 0);
    rtfArtistNotes = new rtf::RichTextBox();
    rtfArtistNotes->setObjectName(QStringLiteral("rtfArtistNotes"));
    // Pasted text loses its formatting, since notes are kept as the text that Text() returns.
    rtfArtistNotes->setAcceptRichText(false);
    grid->addWidget(rtfArtistNotes, 2, 0);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);

    // Connected after the editors are filled. Adding the combo's entries changes its text, and
    // noteEdited would then ask artistLoading about picArtistInfo, which buildWindow sets only
    // when this pane is complete.
    connectEntryTab(this,
                    {lvwArtistNotes, cmdAddArtistNote, cmdDeleteArtistNote, cmdArtistNotesImport, chkArtistNoteStart,
                     dtArtistNoteStart, chkArtistNoteEnd, dtArtistNoteEnd},
                    {[this] { lvwArtistNotes_ItemClick(); }, [this] { cmdAddArtistNote_Click(); },
                     [this] { cmdDeleteArtistNote_Click(); }, [this] { cmdArtistNotesImport_Click(); },
                     [this] { noteEdited(); }});
    connect(comboArtistNoteType, &QComboBox::currentTextChanged, this, [this] { noteEdited(); });
    connect(rtfArtistNotes, &QTextEdit::textChanged, this, [this] { noteEdited(); });
    return tab;
}

QWidget* frmSVInformationBrowser::buildPicturesTab()
{
    auto* tab = new QWidget();
    auto* grid = new QGridLayout(tab);
    lvwArtistPictures = new QTreeWidget();
    lvwArtistPictures->setObjectName(QStringLiteral("lvwArtistPictures"));
    setColumns(
        lvwArtistPictures,
        {QStringLiteral("No."), QStringLiteral("Start Date"), QStringLiteral("Title"), QStringLiteral("End Date")},
        {600, 1200, 2400, 1200});
    lvwArtistPictures->header()->setStretchLastSection(false);
    lvwArtistPictures->header()->setSectionResizeMode(pcTitle, QHeaderView::Stretch);
    cmdAddArtistPicture = iconButton("cmdAddArtistPicture", "add", QStringLiteral("Adds a new Artist picture"));
    cmdDeleteArtistPicture =
        iconButton("cmdDeleteArtistPicture", "delete", QStringLiteral("Deletes the current Artist picture"));
    cmdArtistPictureImport = iconButton("cmdArtistPictureImport", "playoutupdate",
                                        QStringLiteral("Import all the pictures from all carts by this artist"));
    pnlArtistPicture = new QFrame();
    pnlArtistPicture->setObjectName(QStringLiteral("pnlArtistPicture"));
    pnlArtistPicture->setFrameShape(QFrame::Panel);
    pnlArtistPicture->setFrameShadow(QFrame::Sunken);
    // The panel has a fixed size so that pictures of any shape do not move the layout; showPicture
    // scales each one to fit.
    pnlArtistPicture->setFixedSize(ui::TwipsToPixelsX(2700), ui::TwipsToPixelsY(2700));
    imgArtistPicture = new QLabel(pnlArtistPicture);
    imgArtistPicture->setObjectName(QStringLiteral("imgArtistPicture"));
    imgArtistPicture->setAlignment(Qt::AlignCenter);
    auto* panelLayout = new QVBoxLayout(pnlArtistPicture);
    // These margins of 3 on each side are the 6 pixels that showPicture takes off the panel's
    // width and height. Change both together.
    panelLayout->setContentsMargins(3, 3, 3, 3);
    panelLayout->addWidget(imgArtistPicture);
    auto* listRow = new QHBoxLayout();
    listRow->addWidget(lvwArtistPictures, 1);
    listRow->addLayout(addImportDeleteColumn(cmdAddArtistPicture, cmdArtistPictureImport, cmdDeleteArtistPicture));
    listRow->addWidget(pnlArtistPicture);
    grid->addLayout(listRow, 0, 0);

    lblArtistPicValidFrom = label(QStringLiteral("Valid from:"), "lblArtistPicValidFrom");
    lblArtistPicValidUntil = label(QStringLiteral("until:"), "lblArtistPicValidUntil");
    lblArtistPictureTitle = label(QStringLiteral("Title:"), "lblArtistPictureTitle");
    newDatePair("chkArtistPicStart", "dtArtistPicStart", QString(), chkArtistPicStart, dtArtistPicStart);
    newDatePair("chkArtistPicEnd", "dtArtistPicEnd", QString(), chkArtistPicEnd, dtArtistPicEnd);
    QHBoxLayout* row = validityRow(lblArtistPicValidFrom, chkArtistPicStart, dtArtistPicStart, lblArtistPicValidUntil,
                                   chkArtistPicEnd, dtArtistPicEnd);
    row->addStretch(1);
    grid->addLayout(row, 1, 0);
    txtArtistPictureTitle = new QLineEdit();
    txtArtistPictureTitle->setObjectName(QStringLiteral("txtArtistPictureTitle"));
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(lblArtistPictureTitle);
    titleRow->addWidget(txtArtistPictureTitle, 1);
    grid->addLayout(titleRow, 2, 0);
    grid->setRowStretch(0, 1);

    // As on the notes tab, the handlers are connected only once the widgets they use exist.
    connectEntryTab(this,
                    {lvwArtistPictures, cmdAddArtistPicture, cmdDeleteArtistPicture, cmdArtistPictureImport,
                     chkArtistPicStart, dtArtistPicStart, chkArtistPicEnd, dtArtistPicEnd},
                    {[this] { lvwArtistPictures_ItemClick(); }, [this] { cmdAddArtistPicture_Click(); },
                     [this] { cmdDeleteArtistPicture_Click(); }, [this] { cmdArtistPictureImport_Click(); },
                     [this] { pictureEdited(); }});
    connect(txtArtistPictureTitle, &QLineEdit::textChanged, this, [this] { pictureEdited(); });
    return tab;
}

QWidget* frmSVInformationBrowser::buildTitlePane()
{
    QGridLayout* grid = nullptr;
    QWidget* pane = newPane("picSongTitleInfo", grid);
    grid->addLayout(numberAndNameRow(QStringLiteral("Title Number:"), "txtSongTitleNo", txtSongTitleNo,
                                     QStringLiteral("Song Title:"), "txtSongTitle", txtSongTitle),
                    0, 0);
    grid->addWidget(label(QStringLiteral("Songs with this Song Title:"), "lblSongsWithSongTitleDesc"), 1, 0);
    lvwSongsWithSongTitle = new QTreeWidget();
    lvwSongsWithSongTitle->setObjectName(QStringLiteral("lvwSongsWithSongTitle"));
    setColumns(
        lvwSongsWithSongTitle,
        {QStringLiteral("Song"), QStringLiteral("Artist 1"), QStringLiteral("Artist 2"), QStringLiteral("Artist 3")},
        {600, 1800, 1800, 1485});
    grid->addWidget(lvwSongsWithSongTitle, 2, 0);
    grid->setRowStretch(2, 1);
    // Only typing marks the title as changed; the setText of a load does not emit this signal.
    connect(txtSongTitle, &QLineEdit::textEdited, this, [this] {
        if (!titleLoading())
            setSaveEnabled(true);
    });
    connect(lvwSongsWithSongTitle, &QTreeWidget::itemDoubleClicked, this,
            [this] { openSongOf(lvwSongsWithSongTitle); });
    return pane;
}

// ---- Window events -----------------------------------------------------------------------------

bool frmSVInformationBrowser::event(QEvent* event)
{
    // This event and the MDI signal connected in showEvent can both report one activation. The
    // second call does nothing, because Form_Activate compares the selected key with the one on
    // show.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void frmSVInformationBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The rest belongs to the first show. Connecting again on later shows would run Form_Activate
    // several times for one activation.
    if (m_placed)
        return;
    ChildWindowPlacing::KeepInsideOnFirstShow(this, m_placed);
    // The parent is a QMdiSubWindow only while the browser sits in an MDI area; anywhere else the
    // WindowActivate event has to do.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
            if (active == sub)
                Form_Activate();
        });
}

void frmSVInformationBrowser::Form_Activate()
{
    // Activation shows the selected node when another window has chosen it; the node already on
    // show keeps its unsaved edits.
    const QString key = SelectedKey();
    // For example, "a5" is on show and another window selects "s9" through SelectNode: activation
    // then loads title 9. If "a5" is still selected, nothing is reloaded.
    if (!key.isEmpty() && key != m_shownKey)
        treeInformation_NodeClick();
}

void frmSVInformationBrowser::keyPressEvent(QKeyEvent* event)
{
    // The cart players' keys first.
    const CartPlayerKey pressed = CartPlayerKeyOf(event);
    // An answer of 0 is taken to mean that a cart player used the key, so it goes no further.
    // Otherwise the key is treated like any other.
    if (pressed.IsFunctionKey() && CartPlayers().HandleCartPlayerKey(pressed.Code, pressed.Shift, 0) == 0)
        return;
    // The modifiers must be Ctrl alone, so Ctrl+Shift+S passes on. Ctrl+S itself is consumed even
    // while Save is off.
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier) {
        if (actSave->isEnabled())
            toolButtons_ButtonClick(QStringLiteral("save"));
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmSVInformationBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Delete switched off the key goes on to the tree as usual; otherwise it is swallowed
        // after the command has run.
        if (watched == treeInformation && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (!actDelete->isEnabled())
                return false;
            toolButtons_ButtonClick(QStringLiteral("delete"));
            return true;
        }
        // Returning true swallows a refused character. Keys without text, such as the arrows, and
        // combinations with Ctrl pass, which includes pasting, so SaveArtist still has to cope
        // with text of any form.
        if (watched == txtArtistSeparationOverride) {
            const QString text = key->text();
            const bool control = text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape ||
                                 key->key() == Qt::Key_Delete || (key->modifiers() & Qt::ControlModifier) != 0;
            if (!control && !GeneralFunctions::IsValidCharacters(text, 1))
                return true;
        }
    }
    // The selection waits for the event loop. When a mouse press gives the focus, the press is
    // handled after this event and would place the cursor and undo a selection made now. With the
    // box as the timer's context, the call is dropped if the box is deleted first.
    if (event->type() == QEvent::FocusIn && watched != txtArtistSeparationOverride) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { GeneralFunctions::SelectAllText(box); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmSVInformationBrowser::layoutFrame()
{
    // The button must not appear on the other tabs: cmdRemoveUnused_Click goes through everything
    // in m_tree, whatever mode that was loaded with.
    cmdRemoveUnused->setVisible(tbsOptions->currentIndex() == 2);
}

// ---- The tree ----------------------------------------------------------------------------------

void frmSVInformationBrowser::RefreshTree(int16_t& mode)
{
    ui::BusyPointer busy;
    // Read before clearing, because the key is the only thing that survives the nodes and lets the
    // selection be found again.
    const QString remembered = SelectedKey();
    treeInformation->clearSelection();
    treeInformation->setCurrentItem(nullptr);
    treeInformation->clear();
    // The map holds bare pointers to items that the tree owned and has just deleted.
    m_nodes.clear();
    // Both branches start empty again, so fillBranch has to be allowed to run once more for each.
    m_artistsFilled = false;
    m_titlesFilled = false;

    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto* top = new QTreeWidgetItem({QStringLiteral("Database Information")});
    top->setData(0, kKeyRole, kTopNode);
    top->setIcon(0, closed);
    treeInformation->addTopLevelItem(top);
    m_nodes.insert(kTopNode, top);
    for (const auto& [key, text] : {std::pair{kArtistNames, QStringLiteral("Artist Names")},
                                    std::pair{kSongTitles, QStringLiteral("Song Titles")}}) {
        auto* group = new QTreeWidgetItem(top, {text});
        group->setData(0, kKeyRole, key);
        group->setIcon(0, closed);
        // Shows the expand arrow although the branch has no children yet. Without it the user
        // could not expand the branch, and its nodes would not be made that way.
        group->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        m_nodes.insert(key, group);
    }
    // Emptied first, so that a failed or impossible load shows empty branches and not the entries
    // of the previous one.
    m_tree = {};
    if (clsSVDatabase* db = database(); db && db->SVDatabase) {
        try {
            m_tree = InfoBrowserData::LoadTree(*db, mode);
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("reading the Artists and Song Titles"), e.number(), false);
        }
    }
    // Now that the entries are known, a branch without any loses the arrow that was forced on
    // above.
    for (const QString& key : {kArtistNames, kSongTitles}) {
        const bool empty = key == kArtistNames ? m_tree.Artists.isEmpty() : m_tree.Titles.isEmpty();
        if (empty)
            m_nodes.value(key)->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }

    if (!remembered.isEmpty()) {
        // NodeOfKey fills the branch if it has to, so the selection survives a reload. An item
        // that the new mode leaves out, such as a used artist on the tab for unused items, falls
        // back to the top node.
        QTreeWidgetItem* node = NodeOfKey(remembered);
        if (!node)
            node = top;
        treeInformation->setCurrentItem(node);
        node->setExpanded(true);
    }
}

// Makes the nodes of one branch from m_tree, once per load. Building them on demand keeps opening
// the window quick when the database holds many artists and titles.
void frmSVInformationBrowser::fillBranch(const QString& branch)
{
    const bool artists = branch == kArtistNames;
    if (!artists && branch != kSongTitles)
        return;
    // A reference to the member flag, so setting it below marks the right branch as done.
    bool& filled = artists ? m_artistsFilled : m_titlesFilled;
    if (filled)
        return;
    filled = true;
    QTreeWidgetItem* group = m_nodes.value(branch);
    const QVector<InfoBrowserData::TreeEntry>& entries = artists ? m_tree.Artists : m_tree.Titles;
    // The letter makes the numbers of the two kinds distinct within one map: artist 7 is "a7" and
    // title 7 is "s7".
    const QString prefix = artists ? QStringLiteral("a") : QStringLiteral("s");
    const QIcon icon =
        ui::PictureIcon(artists ? QStringLiteral("artisthistory") : QStringLiteral("song"), QSize(16, 16));
    QList<QTreeWidgetItem*> children;
    children.reserve(entries.size());
    m_nodes.reserve(m_nodes.size() + entries.size());
    for (const InfoBrowserData::TreeEntry& e : entries) {
        auto* item = new QTreeWidgetItem({e.Text});
        const QString key = prefix + QString::number(e.Number);
        item->setData(0, kKeyRole, key);
        item->setIcon(0, icon);
        m_nodes.insert(key, item);
        children.push_back(item);
    }
    // Added in one call so that the tree updates once and not once for each entry.
    group->addChildren(children);
}

// An artist's or title's node does not exist until its branch has been filled, so the first letter
// decides which branch to fill before the lookup. The result is null for a key that was not
// loaded.
QTreeWidgetItem* frmSVInformationBrowser::NodeOfKey(const QString& key)
{
    if (key.startsWith(QLatin1Char('a')))
        fillBranch(kArtistNames);
    else if (key.startsWith(QLatin1Char('s')))
        fillBranch(kSongTitles);
    return m_nodes.value(key, nullptr);
}

// Selects without loading the pane itself. Callers follow with treeInformation_NodeClick, or leave
// it to Form_Activate when the window is next activated. False means there is no such node and the
// selection is unchanged.
bool frmSVInformationBrowser::SelectNode(const QString& key)
{
    QTreeWidgetItem* node = NodeOfKey(key);
    if (!node)
        return false;
    treeInformation->setCurrentItem(node);
    return true;
}

// An empty text when nothing is selected, which fails the tests for "a" and "s" in the callers.
QString frmSVInformationBrowser::SelectedKey() const
{
    const QTreeWidgetItem* node = treeInformation->currentItem();
    return node ? node->data(0, kKeyRole).toString() : QString();
}

// Opens a branch at its first entry, or selects the branch itself when it is empty, and loads the
// pane to match.
void frmSVInformationBrowser::ShowBranch(const QString& key)
{
    QTreeWidgetItem* group = NodeOfKey(key);
    if (!group)
        return;
    // Filled explicitly, because the expansion signal does not fire for a branch that is already
    // open, and the child count below must be right.
    fillBranch(key);
    group->setExpanded(true);
    treeInformation->setCurrentItem(group->childCount() > 0 ? group->child(0) : group);
    treeInformation->scrollToItem(treeInformation->currentItem());
    treeInformation_NodeClick();
}

// Like ShowBranch, but goes to a given entry. If that entry is not in the branch, the selection
// stays where it was and the pane is loaded for that node.
void frmSVInformationBrowser::ShowBranchNode(const QString& branch, const QString& key)
{
    QTreeWidgetItem* group = NodeOfKey(branch);
    if (!group)
        return;
    fillBranch(branch);
    group->setExpanded(true);
    if (group->childCount() == 0)
        treeInformation->setCurrentItem(group);
    else
        SelectNode(key);
    // There may still be no current item, if nothing was selected before and the key was not
    // found.
    if (treeInformation->currentItem())
        treeInformation->scrollToItem(treeInformation->currentItem());
    treeInformation_NodeClick();
}

// Gives the number without its kind: 7 for both "a7" and "s7", and 0 for the fixed nodes or no
// selection. Callers that need an artist must test the letter as well.
int32_t frmSVInformationBrowser::selectedNumber() const
{
    return numberOfKey(SelectedKey());
}

bool frmSVInformationBrowser::artistLoading() const
{
    return loadingTag(picArtistInfo).toInt() != 0;
}

bool frmSVInformationBrowser::titleLoading() const
{
    return loadingTag(picSongTitleInfo).toInt() != 0;
}

// A plain on or off without counting. Code that may run inside another load should use
// whileLoadingArtist, which puts the former state back.
void frmSVInformationBrowser::setLoading(QWidget* pane, bool on)
{
    pane->setProperty("Tag", on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmSVInformationBrowser::setSaveEnabled(bool on)
{
    actSave->setEnabled(on);
}

// Loads the pane for the current node: a title, an artist, or the blank page for anything else.
// The pane is refilled from the database, so edits that should be kept must be saved before this
// runs.
void frmSVInformationBrowser::treeInformation_NodeClick()
{
    const QString key = SelectedKey();
    // Recorded so that Form_Activate can tell a node already on show from one that another window
    // has chosen.
    m_shownKey = key;
    actSave->setEnabled(false);
    clsSVDatabase* db = database();
    if (key.startsWith(QLatin1Char('s')) && db) {
        setLoading(picSongTitleInfo, true);
        actDelete->setEnabled(true);
        panes->setCurrentWidget(picSongTitleInfo);
        lvwSongsWithSongTitle->clear();
        const int32_t n = numberOfKey(key);
        InfoBrowserData::TitleDetails d;
        try {
            d = InfoBrowserData::LoadTitle(*db, n);
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("reading the Song Title"), e.number(), false);
        }
        if (d.Found) {
            txtSongTitleNo->setText(QString::number(n));
            txtSongTitle->setText(d.Title);
            QList<QTreeWidgetItem*> rows;
            rows.reserve(d.Songs.size());
            for (const InfoBrowserData::TitleSongRow& s : d.Songs) {
                auto* row =
                    new QTreeWidgetItem({QString::number(s.ItemNumber), s.Artists[0], s.Artists[1], s.Artists[2]});
                // In this list the "s" is followed by a song number, not a title number as in the
                // tree. openSongOf reads it.
                row->setData(0, kKeyRole, QStringLiteral("s") + QString::number(s.ItemNumber));
                rows.push_back(row);
            }
            lvwSongsWithSongTitle->addTopLevelItems(rows);
        } else {
            // The title's row is gone: an empty pane.
            txtSongTitleNo->clear();
            // With the number box empty, SaveSongTitle and DeleteSongTitle read 0 and refuse, so
            // nothing can be done to a title that is gone.
            txtSongTitle->clear();
            actDelete->setEnabled(false);
        }
        setLoading(picSongTitleInfo, false);
    } else if (key.startsWith(QLatin1Char('a')) && db) {
        setLoading(picArtistInfo, true);
        // Switched on before DisplayArtist, which switches it off again when the artist is not
        // found. The other order would lose that.
        actDelete->setEnabled(true);
        panes->setCurrentWidget(picArtistInfo);
        DisplayArtist();
        setLoading(picArtistInfo, false);
    } else {
        // Reached for the top node, the two branches, no selection, or when no database is open.
        actDelete->setEnabled(false);
        panes->setCurrentIndex(0);
    }
}

// The focus moves only while this window is active, so a finished command does not pull it away
// from another window.
void frmSVInformationBrowser::focusTree()
{
    if (treeInformation->isVisible() && treeInformation->isEnabled() && isActiveWindow())
        treeInformation->setFocus();
}

void frmSVInformationBrowser::toolButtons_ButtonClick(const QString& key)
{
    const QString k = key.toLower();
    const QString node = SelectedKey();
    if (k == QStringLiteral("refresh")) {
        int16_t mode = int16_t(tbsOptions->currentIndex());
        // RefreshTree puts the selection back but does not load the pane, so the node is shown
        // again explicitly with what the database now holds.
        RefreshTree(mode);
        if (treeInformation->currentItem())
            treeInformation_NodeClick();
    } else if (k == QStringLiteral("save")) {
        // Starts as true because a node that is neither title nor artist has nothing to save,
        // which is no failure.
        bool saved = true;
        if (node.startsWith(QLatin1Char('s')))
            saved = SaveSongTitle();
        else if (node.startsWith(QLatin1Char('a')))
            saved = SaveArtist();
        // After a failure Save stays as it was, so the user can correct the entry and try again.
        if (!saved)
            return;
        actSave->setEnabled(false);
    } else if (k == QStringLiteral("delete")) {
        bool deleted = false;
        if (node.startsWith(QLatin1Char('s')))
            deleted = DeleteSongTitle(true);
        else if (node.startsWith(QLatin1Char('a')))
            deleted = DeleteArtist(true);
        if (!deleted)
            return;
        // removeNode has already moved the selection to a neighbour or the branch; this brings the
        // pane into line with it.
        treeInformation_NodeClick();
    }
    focusTree();
}

void frmSVInformationBrowser::tbsOptions_Click()
{
    layoutFrame();
    update();
    int16_t mode = int16_t(tbsOptions->currentIndex());
    RefreshTree(mode);
}

// Takes a deleted item out of the tree, the key map and m_tree together, so that the three keep
// agreeing without a reload.
void frmSVInformationBrowser::removeNode(const QString& key)
{
    QTreeWidgetItem* node = m_nodes.value(key, nullptr);
    if (!node)
        return;
    // The next node takes the selection, else the previous one, else the branch.
    QTreeWidgetItem* parent = node->parent();
    QTreeWidgetItem* next = nullptr;
    if (parent) {
        const int at = parent->indexOfChild(node);
        // With five children, removing index 2 selects index 3, removing the last one selects
        // index 3 as well, and removing an only child selects the branch.
        next = at + 1 < parent->childCount() ? parent->child(at + 1) : at > 0 ? parent->child(at - 1) : parent;
    }
    // Must be asked before the node is deleted, since Qt then picks another current item by
    // itself.
    const bool wasSelected = treeInformation->currentItem() == node;
    m_nodes.remove(key);
    auto& entries = key.startsWith(QLatin1Char('a')) ? m_tree.Artists : m_tree.Titles;
    const int32_t n = numberOfKey(key);
    // cmdRemoveUnused_Click builds its work list from these entries, so one left behind would be
    // tried again.
    entries.removeIf([n](const InfoBrowserData::TreeEntry& e) { return e.Number == n; });
    // Deleting the item also takes it out of its parent. The map entry went first, so no lookup
    // can return the dead pointer.
    delete node;
    if (wasSelected && next)
        treeInformation->setCurrentItem(next);
}

void frmSVInformationBrowser::cmdRemoveUnused_Click()
{
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete the unused Artists and Titles?"),
                   ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
    if (RefusedWhileSchedulingRuns())
        return;
    ui::BusyPointer busy;
    // The keys are copied before any deletion, because each successful one shrinks the lists in
    // m_tree through removeNode.
    QStringList keys;
    keys.reserve(m_tree.Artists.size() + m_tree.Titles.size());
    for (const auto& e : m_tree.Artists)
        keys << QStringLiteral("a") + QString::number(e.Number);
    for (const auto& e : m_tree.Titles)
        keys << QStringLiteral("s") + QString::number(e.Number);
    for (const QString& key : keys) {
        if (!SelectNode(key))
            continue;
        // The pane has to be loaded for each item: DeleteArtist and DeleteSongTitle take the
        // number from its read-only box, not from the key.
        treeInformation_NodeClick();
        const bool deleted = key.startsWith(QLatin1Char('a')) ? DeleteArtist(false) : DeleteSongTitle(false);
        // The first refusal or error ends the run, so a lasting problem shows one message and not
        // one for each remaining item.
        if (!deleted)
            break;
        // Lets the window repaint between deletions while clicks and keys are held back, so the
        // user cannot change the selection halfway.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Serves both song lists, whose rows keep "s" and the song number under the key role.
void frmSVInformationBrowser::openSongOf(QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    if (!row)
        return;
    int32_t song = numberOfKey(row->data(0, kKeyRole).toString());
    Sonavel_FN::OpenSongCard(song);
}

// ---- Saving and deleting -------------------------------------------------------------------------

bool frmSVInformationBrowser::SaveArtist()
{
    // An empty box, as left for an artist that was not found, reads as 0 and is refused below.
    const int32_t n = vbrt::CLng(vbrt::Val(txtArtistNo->text()));
    if (n <= 0 || !database())
        return false;
    const QString name = txtArtistName->text().trimmed();
    // The trimmed name goes back into the box, so the pane, the tree and the database end up with
    // the same text.
    txtArtistName->setText(name);
    if (RefusedWhileSchedulingRuns())
        return false;
    // The hours as shown, in either decimal separator.
    int32_t minutes = 0;
    if (chkArtistSeparationOverride->isChecked()) {
        QString hours = txtArtistSeparationOverride->text().trimmed();
        // Val knows only the point as decimal separator and would read "1,5" as 1. After both
        // replacements "1,5" becomes "1.5".
        hours.replace(QLocale().decimalPoint(), QStringLiteral("."));
        hours.replace(QLatin1Char(','), QLatin1Char('.'));
        const double value = vbrt::Val(hours) * 60.0;
        // The database holds minutes, so 1.5 hours are stored as 90. The range is checked before
        // rounding, because converting a value beyond 32 bits is not defined. Zero and negative
        // entries give 0, which DisplayArtist shows as no override.
        minutes = value >= double(INT32_MAX) ? INT32_MAX : value <= 0 ? 0 : int32_t(std::lround(value));
    }
    if (!renameDone(InfoBrowserData::SaveArtist(*database(), n, name, minutes),
                    QStringLiteral("That Artist is already in the database, and you cannot have the same name twice."),
                    QStringLiteral("This Artist has been removed from the Database"),
                    QStringLiteral("changing the Artist's name")))
        return false;
    // The database has accepted the name by now, so the node is renamed even if the notes file
    // cannot be written. The answer still reports that failure to the caller.
    const bool written = SaveArtistInformation();
    renameShownNode(m_tree.Artists, n, name);
    return written;
}

bool frmSVInformationBrowser::SaveSongTitle()
{
    const int32_t n = vbrt::CLng(vbrt::Val(txtSongTitleNo->text()));
    if (n <= 0 || !database())
        return false;
    // Trimmed before saving, so that spaces at the ends do not make a second version of the same
    // title.
    const QString title = txtSongTitle->text().trimmed();
    txtSongTitle->setText(title);
    if (RefusedWhileSchedulingRuns())
        return false;
    if (!renameDone(
            InfoBrowserData::SaveTitle(*database(), n, title),
            QStringLiteral("That Song Title is already in the database, and you cannot have the same title twice."),
            QStringLiteral("This Song Title has been removed from the Database"),
            QStringLiteral("changing the Song Title")))
        return false;
    // Only after the database has accepted it; a refused duplicate leaves the node's old text in
    // place.
    renameShownNode(m_tree.Titles, n, title);
    return true;
}

// Expects the saved item to be the current node. The entry in m_tree is changed as well to match.
// The node keeps its place, so a new name is not sorted in until the tree is loaded again.
void frmSVInformationBrowser::renameShownNode(QVector<InfoBrowserData::TreeEntry>& entries, int32_t n,
                                              const QString& text)
{
    if (QTreeWidgetItem* node = treeInformation->currentItem())
        node->setText(0, text);
    for (auto& e : entries)
        if (e.Number == n)
            e.Text = text;
}

bool frmSVInformationBrowser::DeleteSongTitle(bool askFirst)
{
    const int32_t n = vbrt::CLng(vbrt::Val(txtSongTitleNo->text()));
    if (n <= 0 || !database())
        return false;
    if (RefusedWhileSchedulingRuns())
        return false;
    clsSVDatabase& db = *database();
    const QString gone = QStringLiteral("This 'Song Title' has already been removed from the Database");
    const QString used =
        QStringLiteral("This 'Song Title' is still in use by one or more 'Song Cards', so cannot be deleted!");
    // Checked before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    if (!mayDelete(InfoBrowserData::TitleExists(db, n), InfoBrowserData::TitleInUse(db, n), gone, used))
        return false;
    // cmdRemoveUnused_Click passes false here, having asked once for the whole run.
    if (askFirst && !confirmDelete(QStringLiteral("Are you sure you want to completely delete the 'Song Title' \""),
                                   txtSongTitle->text().trimmed()))
        return false;
    if (!deletionDone(InfoBrowserData::DeleteTitle(db, n), gone, used, QStringLiteral("deleting the 'Song Title'")))
        return false;
    removeNode(QStringLiteral("s") + QString::number(n));
    return true;
}

bool frmSVInformationBrowser::DeleteArtist(bool askFirst)
{
    const int32_t n = vbrt::CLng(vbrt::Val(txtArtistNo->text()));
    if (n <= 0 || !database())
        return false;
    if (RefusedWhileSchedulingRuns())
        return false;
    clsSVDatabase& db = *database();
    const QString gone = QStringLiteral("This Artist has already been deleted from the Database");
    const QString used = QStringLiteral("This Artist still has one or more Song Cards, so cannot be deleted!");
    // An artist who still has song cards is refused here, before the question and before anything
    // on the pane is cleared.
    if (!mayDelete(InfoBrowserData::ArtistExists(db, n), InfoBrowserData::ArtistInUse(db, n), gone, used))
        return false;
    if (askFirst && !confirmDelete(QStringLiteral("Are you sure you want to completely delete the Artist \""),
                                   txtArtistName->text().trimmed()))
        return false;
    ClearNoteDetails();
    ClearPictureDetails();
    if (!deletionDone(InfoBrowserData::DeleteArtist(db, n), gone, used, QStringLiteral("deleting the Artist")))
        return false;
    // The files go once the rows are gone for good.
    removeNode(QStringLiteral("a") + QString::number(n));
    // The number was read from the box at the start. removeNode has since moved the selection, so
    // selectedNumber() would now name a neighbour and the wrong files would go.
    if (!db.ContentPath.isEmpty()) {
        const QString info = ArtistPictures::LocalPath(InfoFile(db.ContentPath, n));
        if (!info.isEmpty() && QFileInfo(info).isFile() && QFileInfo(info).size() > 0)
            QFile::remove(info);
        ArtistPictures::DeleteAllPictures(db.ContentPath, n);
    }
    return true;
}

// ---- The artist pane ---------------------------------------------------------------------------

void frmSVInformationBrowser::DisplayArtist()
{
    // The number comes from the tree, so the artist's node must be selected. Callers set the
    // loading tag around this method, because filling the boxes and lists raises the edited
    // signals.
    const int32_t n = selectedNumber();
    // Also switches both lists off; they are switched on again further down only if they receive
    // rows.
    ClearNoteDetails();
    ClearPictureDetails();
    lvwSongsByArtistName->clear();
    lvwArtistGroupMembership->clear();
    clsSVDatabase* db = database();
    InfoBrowserData::ArtistDetails d;
    try {
        d = InfoBrowserData::LoadArtist(*db, n);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("reading the Artist"), e.number(), false);
    }
    if (!d.Found) {
        // The artist is no longer in the database: an empty pane.
        txtArtistNo->clear();
        txtArtistName->clear();
        chkArtistSeparationOverride->setChecked(false);
        txtArtistSeparationOverride->clear();
        // setChecked does not emit clicked, so the handler is called by hand to switch the hours
        // box off.
        chkArtistSeparationOverride_Click();
        actDelete->setEnabled(false);
        lvwArtistGroupMembership_ItemClick();
        // Must follow the call above, which enables the add button whenever no group is selected.
        cmdAddArtistGroupMembership->setEnabled(false);
        return;
    }
    txtArtistNo->setText(QString::number(n));
    txtArtistName->setText(d.Name);
    if (d.SeparationOverride > 0) {
        chkArtistSeparationOverride->setChecked(true);
        // Minutes become hours in the user's own number format: 90 shows as 1.5 or 1,5. Twelve
        // digits are enough to come back exact: 20 minutes show as 0.333333333333, which times 60
        // rounds to 20 again when saved.
        txtArtistSeparationOverride->setText(QLocale().toString(d.SeparationOverride / 60.0, 'g', 12));
    } else {
        chkArtistSeparationOverride->setChecked(false);
        txtArtistSeparationOverride->clear();
    }
    chkArtistSeparationOverride_Click();

    QList<QTreeWidgetItem*> rows;
    rows.reserve(d.Songs.size());
    for (const InfoBrowserData::SongRow& s : d.Songs) {
        auto* row = new QTreeWidgetItem({QString::number(s.ItemNumber), s.Title, s.Category});
        row->setData(0, kKeyRole, QStringLiteral("s") + QString::number(s.ItemNumber));
        rows.push_back(row);
    }
    lvwSongsByArtistName->addTopLevelItems(rows);
    for (const InfoBrowserData::GroupRow& g : d.Groups) {
        auto* row = new QTreeWidgetItem(lvwArtistGroupMembership, {QString::number(g.GroupNumber), g.GroupName});
        row->setData(0, kKeyRole, QStringLiteral("g") + QString::number(g.GroupNumber));
    }
    // The list has rows but no selection yet, so this settles the state of the add and remove
    // buttons.
    lvwArtistGroupMembership_ItemClick();

    Content content;
    // Without a content folder there is no file to read, and both lists stay empty.
    const QString file =
        db->ContentPath.isEmpty() ? QString() : ArtistPictures::LocalPath(InfoFile(db->ContentPath, n));
    if (!file.isEmpty())
        Read(file, n, content);
    for (const NoteEntry& note : content.Notes)
        fillNoteRow(new QTreeWidgetItem(lvwArtistNotes), note);
    for (const PictureEntry& picture : content.Pictures)
        fillPictureRow(new QTreeWidgetItem(lvwArtistPictures), picture);
    for (auto [list, click] : {std::pair{lvwArtistNotes, &frmSVInformationBrowser::lvwArtistNotes_ItemClick},
                               std::pair{lvwArtistPictures, &frmSVInformationBrowser::lvwArtistPictures_ItemClick}}) {
        // A list with rows is switched on and opened at its first row. The handler is then called
        // directly, so the editors are filled even if the current item did not change and no
        // signal came.
        if (list->topLevelItemCount() > 0) {
            list->setEnabled(true);
            paintBackground(list, kWindowBackground);
            list->setCurrentItem(list->topLevelItem(0));
            (this->*click)();
        }
    }
}

// Each date is written twice, as the stored text under kStoredRole and as the shown text, so a
// date that is not edited goes back to the file just as it was read.
void frmSVInformationBrowser::fillNoteRow(QTreeWidgetItem* row, const NoteEntry& note)
{
    row->setText(ncType, note.Type);
    row->setData(ncStart, kStoredRole, note.Start);
    row->setText(ncStart, ShownDate(note.Start));
    row->setText(ncNotes, note.Notes);
    row->setData(ncEnd, kStoredRole, note.End);
    row->setText(ncEnd, ShownDate(note.End));
    row->setText(ncRawNotes, note.RawNotes);
}

void frmSVInformationBrowser::fillPictureRow(QTreeWidgetItem* row, const PictureEntry& picture)
{
    row->setText(pcNumber, picture.Number);
    row->setData(pcStart, kStoredRole, picture.Start);
    row->setText(pcStart, ShownDate(picture.Start));
    row->setText(pcTitle, picture.Title);
    row->setData(pcEnd, kStoredRole, picture.End);
    row->setText(pcEnd, ShownDate(picture.End));
}

// The reverse of fillNoteRow and fillPictureRow. It reads the rows and not the editors, which
// works because noteEdited and pictureEdited copy each edit into the row at once. The values are
// given by position, so they must follow the field order of NoteEntry and PictureEntry.
Content frmSVInformationBrowser::ArtistInformation() const
{
    Content c;
    for (int i = 0; i < lvwArtistNotes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwArtistNotes->topLevelItem(i);
        c.Notes.push_back({row->text(ncType), row->data(ncStart, kStoredRole).toString(), row->text(ncNotes),
                           row->data(ncEnd, kStoredRole).toString(), row->text(ncRawNotes)});
    }
    for (int i = 0; i < lvwArtistPictures->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwArtistPictures->topLevelItem(i);
        c.Pictures.push_back({row->text(pcNumber), row->data(pcStart, kStoredRole).toString(), row->text(pcTitle),
                              row->data(pcEnd, kStoredRole).toString()});
    }
    return c;
}

// A stored text that is no date leaves the picker on today, unchecked and off. The box must
// already be enabled or disabled before the call, since the picker's own state depends on it.
void frmSVInformationBrowser::setDatePicker(QCheckBox* check, QDateEdit* picker, const QString& stored)
{
    const QDate d = ReadDate(stored);
    picker->setDate(d.isValid() ? d : QDate::currentDate());
    check->setChecked(d.isValid());
    picker->setEnabled(check->isEnabled() && d.isValid());
}

// The picker keeps a date even while its box is clear, so the box alone decides whether that date
// counts.
QString frmSVInformationBrowser::datePickerValue(const QCheckBox* check, const QDateEdit* picker) const
{
    return check->isChecked() ? StoredDate(picker->date()) : kNoDate;
}

// Empties and disables the note editors. The list is kept when it still has rows and merely none
// is current; otherwise it is cleared and switched off too.
void frmSVInformationBrowser::resetNoteEditors(bool keepList)
{
    if (!keepList)
        clearEntryList(lvwArtistNotes);
    whileLoadingArtist({lblArtistNoteValidFrom, lblArtistNoteValidUntil, lblArtistNoteType, comboArtistNoteType,
                        rtfArtistNotes, chkArtistNoteStart, dtArtistNoteStart, chkArtistNoteEnd, dtArtistNoteEnd,
                        cmdDeleteArtistNote},
                       false, [&] {
                           paintBackground(comboArtistNoteType, kButtonFace);
                           comboArtistNoteType->setCurrentIndex(0);
                           // The text is set as well as the index, because the combo is editable
                           // and may show typed text that differs from its current entry.
                           comboArtistNoteType->setEditText(kAllTypes);
                           rtfArtistNotes->SetText(QString());
                           paintBackground(rtfArtistNotes, kButtonFace);
                           resetDatePairs(chkArtistNoteStart, dtArtistNoteStart, chkArtistNoteEnd, dtArtistNoteEnd);
                       });
}

void frmSVInformationBrowser::resetPictureEditors(bool keepList)
{
    if (!keepList)
        clearEntryList(lvwArtistPictures);
    whileLoadingArtist({lblArtistPicValidFrom, lblArtistPicValidUntil, lblArtistPictureTitle, txtArtistPictureTitle,
                        chkArtistPicStart, dtArtistPicStart, chkArtistPicEnd, dtArtistPicEnd, cmdDeleteArtistPicture},
                       false, [&] {
                           txtArtistPictureTitle->clear();
                           paintBackground(txtArtistPictureTitle, kButtonFace);
                           resetDatePairs(chkArtistPicStart, dtArtistPicStart, chkArtistPicEnd, dtArtistPicEnd);
                           // The preview belongs to the current row, so it goes together with the
                           // title and dates.
                           imgArtistPicture->clear();
                       });
}

void frmSVInformationBrowser::whileLoadingArtist(std::initializer_list<QWidget*> widgets, bool enabled,
                                                 const std::function<void()>& change)
{
    // The former state is put back at the end, not simply off. DisplayArtist calls this while it
    // is itself loading, and clearing the tag here would let the rest of that load count as user
    // edits.
    const bool wasLoading = artistLoading();
    setLoading(picArtistInfo, true);
    // Done before the change runs, since setDatePicker looks at whether its box is enabled.
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
    change();
    setLoading(picArtistInfo, wasLoading);
}

void frmSVInformationBrowser::ClearNoteDetails()
{
    resetNoteEditors(false);
}

void frmSVInformationBrowser::ClearPictureDetails()
{
    resetPictureEditors(false);
}

// Keeps the hours box in step with the check box. It runs on clicks and is also called by
// DisplayArtist, where the loading tag stops it from marking a change.
void frmSVInformationBrowser::chkArtistSeparationOverride_Click()
{
    const bool on = chkArtistSeparationOverride->isChecked();
    txtArtistSeparationOverride->setEnabled(on);
    paintBackground(txtArtistSeparationOverride, on ? kWindowBackground : kButtonFace);
    if (!artistLoading())
        setSaveEnabled(true);
}

void frmSVInformationBrowser::lvwArtistGroupMembership_ItemClick()
{
    // Both tests are needed: a list can keep its current item after the selection has been
    // cleared.
    const bool selected =
        lvwArtistGroupMembership->currentItem() != nullptr && !lvwArtistGroupMembership->selectedItems().isEmpty();
    if (!selected) {
        cmdAddArtistGroupMembership->setEnabled(true);
        cmdRemoveArtistFromArtistGroup->setEnabled(false);
    } else {
        cmdRemoveArtistFromArtistGroup->setEnabled(true);
        // With four groups a fifth can still be added; with five the button goes off. Without a
        // selection it stays on, and the click handler answers with a message.
        cmdAddArtistGroupMembership->setEnabled(lvwArtistGroupMembership->topLevelItemCount() < 5);
    }
}

void frmSVInformationBrowser::cmdAddArtistGroupMembership_Click()
{
    // The add button can be on with five rows in the list, so the limit is tested here as well.
    if (lvwArtistGroupMembership->topLevelItemCount() >= 5) {
        ui::MsgBox(QStringLiteral("This Artist already belongs to the maximum number of Artist Groups"),
                   ui::vbExclamation);
        return;
    }
    const int32_t artist = vbrt::CLng(vbrt::Val(txtArtistNo->text()));
    if (artist <= 0 || !database())
        return;
    clsSVDatabase& db = *database();
    QString answer;
    // The input box answers true for Cancel.
    if (modGoodInputBox::GoodInputBoxCombo(
            QStringLiteral("Enter the name of a new Artist Group, or select an existing group from the list"),
            txtArtistName->text(), answer, QStringLiteral("Add To Artist Group"), nullptr, true,
            QVariant(InfoBrowserData::GroupNames(db))))
        return;
    if (answer.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must enter an Artist Group Name"), ui::vbExclamation);
        return;
    }
    if (RefusedWhileSchedulingRuns())
        return;
    const InfoBrowserData::Result r = InfoBrowserData::AddArtistToGroup(db, artist, answer);
    // The database checks the limits again and has the last word, because the list on the pane may
    // be older than the data. Each refusal leaves the list untouched.
    switch (r.What) {
    case InfoBrowserData::Outcome::Done:
        break;
    case InfoBrowserData::Outcome::AlreadyMember:
        ui::MsgBox(QStringLiteral("This Artist already belongs to the Artist Group \"%1\"").arg(r.Name),
                   ui::vbExclamation);
        return;
    case InfoBrowserData::Outcome::ArtistFull:
        ui::MsgBox(QStringLiteral("This Artist already belongs to the maximum number of Artist Groups"),
                   ui::vbExclamation);
        return;
    case InfoBrowserData::Outcome::GroupFull:
        ui::MsgBox(QStringLiteral("This Artist Group has the maximum number of members already"), ui::vbExclamation);
        return;
    case InfoBrowserData::Outcome::Gone:
        ui::MsgBox(QStringLiteral("This Artist has been removed from the Database"), ui::vbExclamation);
        return;
    default:
        GeneralFunctions::ReportError(QStringLiteral("creating the new Artist Group"), r.ErrorNumber, false);
        return;
    }
    // The row takes the number and name from the answer and not from the typed text, so it shows
    // the group as the database reported it.
    auto* row = new QTreeWidgetItem(lvwArtistGroupMembership, {QString::number(r.Number), r.Name});
    row->setData(0, kKeyRole, QStringLiteral("g") + QString::number(r.Number));
    lvwArtistGroupMembership_ItemClick();
    for (iCollectionsWindow* w : State().Windows.OfType<iCollectionsWindow>())
        if (State().Windows.Contains(w))
            w->LoadArtistGroups();
}

void frmSVInformationBrowser::cmdRemoveArtistFromArtistGroup_Click()
{
    QTreeWidgetItem* row = lvwArtistGroupMembership->currentItem();
    if (!row || !database())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to remove this Artist from this Group?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    if (RefusedWhileSchedulingRuns())
        return;
    const int32_t group = numberOfKey(row->data(0, kKeyRole).toString());
    const int32_t artist = vbrt::CLng(vbrt::Val(txtArtistNo->text()));
    const InfoBrowserData::Result r = InfoBrowserData::RemoveArtistFromGroup(*database(), artist, group);
    // An error is reported but does not end the method: the pane is read again in both cases, so
    // the list shows what the database really holds.
    if (r.What != InfoBrowserData::Outcome::Done)
        GeneralFunctions::ReportError(QStringLiteral("removing the Artist from the Artist Group"), r.ErrorNumber,
                                      false);
    // DisplayArtist expects the tag to be set by its caller, just as treeInformation_NodeClick
    // does.
    setLoading(picArtistInfo, true);
    DisplayArtist();
    setLoading(picArtistInfo, false);
    for (iCollectionsWindow* w : State().Windows.OfType<iCollectionsWindow>())
        if (State().Windows.Contains(w))
            w->LoadArtistGroups();
}

// ---- Notes ---------------------------------------------------------------------------------------

void frmSVInformationBrowser::lvwArtistNotes_ItemClick()
{
    QTreeWidgetItem* row = lvwArtistNotes->currentItem();
    if (!row) {
        // Rows without a current one keep the list; an empty list is switched off with the
        // editors.
        resetNoteEditors(lvwArtistNotes->topLevelItemCount() > 0);
        return;
    }
    // The two date pickers are missing from this set on purpose: setDatePicker enables each one
    // only if its row has a valid date.
    whileLoadingArtist(
        {lvwArtistNotes, lblArtistNoteValidFrom, lblArtistNoteValidUntil, lblArtistNoteType, comboArtistNoteType,
         rtfArtistNotes, chkArtistNoteStart, chkArtistNoteEnd, cmdDeleteArtistNote},
        true, [&] {
            for (QWidget* w : std::initializer_list<QWidget*>{lvwArtistNotes, comboArtistNoteType, rtfArtistNotes})
                paintBackground(w, kWindowBackground);
            setDatePicker(chkArtistNoteStart, dtArtistNoteStart, row->data(ncStart, kStoredRole).toString());
            setDatePicker(chkArtistNoteEnd, dtArtistNoteEnd, row->data(ncEnd, kStoredRole).toString());
            // The editor gets the full text from the hidden column; the visible cell would lose
            // everything after its one line.
            rtfArtistNotes->SetText(row->text(ncRawNotes));
            comboArtistNoteType->setEditText(row->text(ncType));
        });
}

void frmSVInformationBrowser::noteEdited()
{
    // These two run even during a load, so that the pickers follow their boxes at all times. Only
    // the writing into the row below is held back.
    dtArtistNoteStart->setEnabled(chkArtistNoteStart->isEnabled() && chkArtistNoteStart->isChecked());
    dtArtistNoteEnd->setEnabled(chkArtistNoteEnd->isEnabled() && chkArtistNoteEnd->isChecked());
    if (artistLoading())
        return;
    if (QTreeWidgetItem* row = lvwArtistNotes->currentItem()) {
        const QString type = comboArtistNoteType->currentText();
        // A cleared type box is stored as kAllTypes, so a row is not left with an empty type.
        row->setText(ncType, type.isEmpty() ? kAllTypes : type);
        const QString raw = rtfArtistNotes->Text();
        // The visible line is rebuilt only when the text has really changed. A new row shows "New
        // Note 3" while its text is just "New Note"; without this test, changing its type or a
        // date would already shorten the label.
        if (raw != row->text(ncRawNotes)) {
            row->setText(ncRawNotes, raw);
            row->setText(ncNotes, FirstLine(raw));
        }
        storeDate(row, ncStart, datePickerValue(chkArtistNoteStart, dtArtistNoteStart),
                  chkArtistNoteStart->isChecked());
        storeDate(row, ncEnd, datePickerValue(chkArtistNoteEnd, dtArtistNoteEnd), chkArtistNoteEnd->isChecked());
    }
    // Reached even without a current row, so any change outside a load marks the artist as
    // changed.
    setSaveEnabled(true);
}

void frmSVInformationBrowser::cmdAddArtistNote_Click()
{
    // Created first, so that the count used for the label includes it: the first note becomes "New
    // Note 1".
    auto* row = new QTreeWidgetItem(lvwArtistNotes);
    NoteEntry note;
    note.Type = comboArtistNoteType->itemText(0);
    note.Notes = QStringLiteral("New Note ") + QString::number(lvwArtistNotes->topLevelItemCount());
    note.RawNotes = QStringLiteral("New Note");
    fillNoteRow(row, note);
    lvwArtistNotes->setCurrentItem(row);
    // Also switches on a list that was off because it had no rows.
    lvwArtistNotes_ItemClick();
    setSaveEnabled(true);
}

void frmSVInformationBrowser::cmdDeleteArtistNote_Click()
{
    QTreeWidgetItem* row = lvwArtistNotes->currentItem();
    if (!row)
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this Artist Note?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // Deleting the item removes it from the list, and Qt moves the current item to another row if
    // there is one.
    delete row;
    cmdDeleteArtistNote->setEnabled(lvwArtistNotes->topLevelItemCount() > 0);
    setSaveEnabled(true);
    // Called directly so that the editors are emptied and the list is switched off after the last
    // note has gone.
    lvwArtistNotes_ItemClick();
}

// True only when the import may start. The scheduling test comes last, because a run could begin
// while the question is still open.
bool frmSVInformationBrowser::askToImportFromCarts(const QString& question)
{
    if (!database())
        return false;
    // Carts are found through the artist's songs, so without songs there is nothing to look in.
    if (lvwSongsByArtistName->topLevelItemCount() == 0) {
        ui::MsgBox(QStringLiteral("There are no songs by this Artist in the database"), ui::vbExclamation);
        return false;
    }
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return false;
    return !RefusedWhileSchedulingRuns();
}

// Reads the numbers back from the first column, where DisplayArtist wrote them as plain digits.
QVector<int32_t> frmSVInformationBrowser::artistSongNumbers() const
{
    QVector<int32_t> songs;
    songs.reserve(lvwSongsByArtistName->topLevelItemCount());
    for (int i = 0; i < lvwSongsByArtistName->topLevelItemCount(); ++i)
        songs.push_back(lvwSongsByArtistName->topLevelItem(i)->text(0).toInt());
    return songs;
}

void frmSVInformationBrowser::cmdArtistNotesImport_Click()
{
    if (!askToImportFromCarts(QStringLiteral("Are you sure you want Sonavel to import the notes from the Wendral from "
                                             "carts that are associated with songs by this artist?")))
        return;
    {
        // The inner block ends the busy pointer before the closing message is shown.
        ui::BusyPointer busy;
        for (const int32_t cart : InfoBrowserData::CartsOfSongs(*database(), artistSongNumbers())) {
            for (const CartContent::ImportedNote& imported : CartContent::CartNotes(cart)) {
                // Adds a row and makes it current. The editors set below then reach that row
                // through noteEdited, just as if the user had typed, so this call must come first.
                cmdAddArtistNote_Click();
                // A note that could not be loaded keeps the text "New Note" but still gets its
                // type.
                if (imported.Loaded)
                    rtfArtistNotes->SetText(imported.Text);
                comboArtistNoteType->setEditText(imported.Type);
            }
        }
    }
    // One write at the end covers all the imported notes.
    SaveArtistInformation();
    ui::MsgBox(QStringLiteral("Sonavel has finished importing Notes from the Wendral"), ui::vbInformation);
}

// ---- Pictures ------------------------------------------------------------------------------------

void frmSVInformationBrowser::lvwArtistPictures_ItemClick()
{
    QTreeWidgetItem* row = lvwArtistPictures->currentItem();
    if (!row) {
        resetPictureEditors(lvwArtistPictures->topLevelItemCount() > 0);
        return;
    }
    // As with the notes, the pickers are left to setDatePicker and do not appear in this set.
    whileLoadingArtist({lvwArtistPictures, lblArtistPicValidFrom, lblArtistPicValidUntil, lblArtistPictureTitle,
                        txtArtistPictureTitle, chkArtistPicStart, chkArtistPicEnd, cmdDeleteArtistPicture},
                       true, [&] {
                           for (QWidget* w : std::initializer_list<QWidget*>{lvwArtistPictures, txtArtistPictureTitle})
                               paintBackground(w, kWindowBackground);
                           txtArtistPictureTitle->setText(row->text(pcTitle));
                           setDatePicker(chkArtistPicStart, dtArtistPicStart,
                                         row->data(pcStart, kStoredRole).toString());
                           setDatePicker(chkArtistPicEnd, dtArtistPicEnd, row->data(pcEnd, kStoredRole).toString());
                           // Picture files go by position, counted from 1: the first row, index 0,
                           // shows picture 1.
                           showPicture(int16_t(lvwArtistPictures->indexOfTopLevelItem(row) + 1));
                       });
}

void frmSVInformationBrowser::showPicture(int16_t position)
{
    const QString path = Sonavel_FN::GetArtistPictureFile(selectedNumber(), position);
    const QString local = ArtistPictures::LocalPath(path);
    // A missing or empty file simply gives a blank preview, without an error report.
    if (local.isEmpty() || GeneralFunctions::GetFileSize(local) <= 0) {
        imgArtistPicture->clear();
        return;
    }
    QImageReader reader(local);
    // The format is taken from the file's contents, so a PNG that carries a JPG name still loads.
    reader.setDecideFormatFromContent(true);
    // The limit is in megabytes and is static in Qt, so it holds for all image readers of the
    // program, not just this one.
    reader.setAllocationLimit(256);
    QImage image = reader.read();
    if (image.isNull()) {
        GeneralFunctions::ReportError(QStringLiteral("loading the picture file ") + path, 481, false);
        return;
    }
    // What is left inside the frame once the layout margins of 3 on each side are taken off.
    const QSize room = pnlArtistPicture->contentsRect().size() - QSize(6, 6);
    // The picture keeps its shape and is scaled up as well as down: in a room of 170 by 170, one
    // of 600 by 300 becomes 170 by 85. The minimum of 16 keeps the size positive.
    imgArtistPicture->setPixmap(QPixmap::fromImage(
        image.scaled(room.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void frmSVInformationBrowser::pictureEdited()
{
    dtArtistPicStart->setEnabled(chkArtistPicStart->isEnabled() && chkArtistPicStart->isChecked());
    dtArtistPicEnd->setEnabled(chkArtistPicEnd->isEnabled() && chkArtistPicEnd->isChecked());
    if (artistLoading())
        return;
    if (QTreeWidgetItem* row = lvwArtistPictures->currentItem()) {
        // The trimmed title goes into the row only. Writing it back to the box would remove a
        // space the moment the user typed it between two words.
        row->setText(pcTitle, txtArtistPictureTitle->text().trimmed());
        storeDate(row, pcStart, datePickerValue(chkArtistPicStart, dtArtistPicStart), false);
        storeDate(row, pcEnd, datePickerValue(chkArtistPicEnd, dtArtistPicEnd), false);
    }
    setSaveEnabled(true);
}

// Copies the file into the artist's content first and adds the row afterwards. False means that
// nothing was added to the list, be it for a bad source, a refused replacement or a failed copy.
bool frmSVInformationBrowser::AddArtistPicture(const QString& path)
{
    const QString source = ArtistPictures::LocalPath(path);
    if (source.isEmpty() || GeneralFunctions::GetFileSize(source) <= 0)
        return false;
    // Both tests are needed, because a selected title also has a positive number.
    if (!SelectedKey().startsWith(QLatin1Char('a')) || selectedNumber() <= 0)
        return false;
    ui::BusyPointer busy(true);
    const int32_t artist = selectedNumber();
    const int count = lvwArtistPictures->topLevelItemCount();
    // Positions are 16-bit. With 32766 pictures the next is 32767, the largest that fits; one more
    // is refused before the conversion could overflow.
    if (count >= INT16_MAX)
        return false;
    const auto number = int16_t(count + 1);
    const QString destination = Sonavel_FN::GetArtistPictureFile(artist, number);
    const QString local = ArtistPictures::LocalPath(destination);
    if (local.isEmpty())
        return false;
    // Refuses a picture that already is the destination file, since copying a file onto itself
    // could destroy it.
    if (QFileInfo(local).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return false;
    const bool exists = paths::EntryExists(local);
    if (exists) {
        // The question needs the normal pointer; the hourglass returns for the copy.
        busy.Restore();
        if (ui::MsgBox(QStringLiteral("The picture file ") + destination +
                           QStringLiteral(" already exists.\nDo you want to replace it with ") + path +
                           QStringLiteral("?"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
            return false;
        ui::SetMousePointer(ui::vbHourglass);
    }
    if (GeneralFunctions::ShellCopyFiles(source, local, QStringLiteral("Adding Picture"), 0, false, !exists) != 0)
        return false;
    // The copy reported success, but only a file with contents counts, since the new row will
    // point to it.
    if (GeneralFunctions::GetFileSize(local) <= 0)
        return false;

    // Appended at the end, where its position equals the number used for the file name: after
    // three rows the new one is row four and shows picture 4.
    auto* row = new QTreeWidgetItem(lvwArtistPictures);
    PictureEntry picture;
    picture.Number = QString::number(number);
    picture.Title = GeneralFunctions::GetFileNameNoExtension(path);
    fillPictureRow(row, picture);
    lvwArtistPictures->setEnabled(true);
    paintBackground(lvwArtistPictures, kWindowBackground);
    lvwArtistPictures->setCurrentItem(row);
    lvwArtistPictures_ItemClick();
    setSaveEnabled(true);
    // Written at once, because the picture file is already in place. Both lists go into the same
    // file, so pending note edits are saved with it.
    SaveArtistInformation();
    return true;
}

void frmSVInformationBrowser::cmdAddArtistPicture_Click()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Choose the JPG picture to add to this Artist:");
    request.defaultExtension = QStringLiteral("JPG");
    request.fileName = QStringLiteral("*.JPG");
    request.filter = QStringLiteral("JPG Files (*.JPG)|*.JPG");
    request.flags = 528388;
    if (!ui::ShowOpen(request, this))
        return;
    AddArtistPicture(request.fileName);
}

void frmSVInformationBrowser::cmdDeleteArtistPicture_Click()
{
    QTreeWidgetItem* row = lvwArtistPictures->currentItem();
    if (!row || !database())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this Artist Picture?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // Position and count are taken while the row is still in the list, as DeletePicture needs the
    // state from before the deletion.
    const auto k = int16_t(lvwArtistPictures->indexOfTopLevelItem(row) + 1);
    const auto count = int16_t(lvwArtistPictures->topLevelItemCount());
    imgArtistPicture->clear();
    const ArtistPictures::FileResult r =
        ArtistPictures::DeletePicture(database()->ContentPath, selectedNumber(), k, count);
    // The file goes before the row. If that fails, the row stays, and the handler brings back the
    // preview that was cleared above.
    if (!r.Ok) {
        vbrt::Err().Set(75, r.Error);
        GeneralFunctions::ReportError(r.Context, 75, false);
        lvwArtistPictures_ItemClick();
        return;
    }
    delete row;
    cmdDeleteArtistPicture->setEnabled(lvwArtistPictures->topLevelItemCount() > 0);
    setSaveEnabled(true);
    lvwArtistPictures_ItemClick();
    // Saved without waiting for the user, so that the artist's file and the picture files keep
    // agreeing.
    SaveArtistInformation();
}

void frmSVInformationBrowser::cmdArtistPictureImport_Click()
{
    if (!askToImportFromCarts(QStringLiteral("Are you sure you want Sonavel to import pictures from the Wendral from "
                                             "carts that are associated with songs by this artist?")))
        return;
    // Unlike the notes import, no save follows the loop, because AddArtistPicture saves after each
    // picture it adds. A picture it turns down is skipped and the rest go on.
    for (const int32_t cart : InfoBrowserData::CartsOfSongs(*database(), artistSongNumbers()))
        for (const QString& picture : CartContent::CartPictures(cart))
            AddArtistPicture(picture);
    ui::MsgBox(QStringLiteral("Sonavel has finished importing Cart Pictures from the Wendral"), ui::vbInformation);
}

// Writes both lists to the selected artist's file and replaces what was there with the rows as
// they stand. It needs an artist node and a content folder, and answers false without a message if
// either is missing.
bool frmSVInformationBrowser::SaveArtistInformation()
{
    ui::BusyPointer busy(true);
    const int32_t n = selectedNumber();
    clsSVDatabase* db = database();
    if (n <= 0 || !db || db->ContentPath.isEmpty() || !SelectedKey().startsWith(QLatin1Char('a')))
        return false;
    const QString path = InfoFile(db->ContentPath, n);
    const QString local = ArtistPictures::LocalPath(path);
    // A path with no local form becomes a failed result without touching the disk, so it is
    // reported in the same way as a failed write.
    const WriteResult r = local.isEmpty() ? WriteResult{WriteStatus::Failed, QStringLiteral("Path not found")}
                                          : Write(local, n, txtArtistName->text(), ArtistInformation());
    if (!r.Ok()) {
        // Ends the busy pointer before the report, which may wait for the user.
        busy.Restore();
        vbrt::Err().Set(75, r.Error);
        GeneralFunctions::ReportError(QStringLiteral("saving the Artist's notes and pictures to ") + path, 75, false);
        return false;
    }
    actSave->setEnabled(false);
    return true;
}
