// The clock editor window: creation and set-up, the layout and its frame, the window's keys, the
// header boxes, save, delete and the close question.

#include "app/clocks/frmClock.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockGridModel.h"
#include "app/clocks/ClockItemTree.h"
#include "app/clocks/ClockStatistics.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/SaveQuestion.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/clsSVDatabase.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

// Stands in wherever no stored choice exists: the constructor and Form_Load start from it, and it
// is passed as the default both when the user's setting is read and when it is saved.
const QString frmClock::kDefaultColumns = QStringLiteral("YYYYYYYYYY       Y");

namespace {

const QColor kBackColour(192, 192, 255);
const QString kColumnsSetting = QStringLiteral("Clock.AdvancedViewColumns");

// Sizes in this window are designed in twips, 1440 to the inch, while Qt wants pixels. At 96 dots
// per inch 15 twips make one pixel, so 735 twips become 49 pixels and 60 twips become 4. The pixel
// figures in the comments below assume that resolution.
int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}
int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}
// The way back from pixels, for comparing a real size or position with a designed one in twips.
int twipsX(int pixels)
{
    return static_cast<int>(ui::PixelsToTwipsX(pixels));
}
int twipsY(int pixels)
{
    return static_cast<int>(ui::PixelsToTwipsY(pixels));
}

// No control is given a size below 0.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// Both roles are set because buttons take their face from Button and plain widgets from Window.
// Without the automatic fill a child widget would not paint its own background at all.
void paintBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kBackColour);
    palette.setColor(QPalette::Button, kBackColour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Gives a control its name.
QWidget* named(QWidget* widget, const char* name)
{
    // Returns a plain QWidget pointer, so only members of that type can be assigned from the call.
    // Controls with a more special type are assigned first and named in a second statement.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A picture button of the clock's panels, its picture fitted inside it.
QToolButton* softButton(QWidget* parent, const QString& name, const QString& tip, const QString& picture, QSize size)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    paintBackground(button);
    // Leaves 2 pixels on each side of the shorter edge: a button of 49 by 49 gets a picture of 45,
    // one of 49 by 21 a picture of 17. The lower bound of 1 keeps the size valid for a very flat
    // button.
    const int side = std::max(1, std::min(size.width(), size.height()) - 4);
    button->setIconSize(QSize(side, side));
    button->setIcon(ui::PictureIcon(picture, QSize(side, side)));
    return button;
}

// The frame pieces: picture key and size in pixels.
struct FramePiece {
    const char* Key;
    int Width;
    int Height;
};
// The top strip is made of a fixed left end, a middle piece repeated every 32 pixels and a fixed
// right end. All three are 59 high, the height that layoutMainPanel and paintFrame count on.
constexpr FramePiece kShallowLeft{"clockframetopleft", 8, 59};
constexpr FramePiece kShallowTop{"clockframetop", 32, 59};
constexpr FramePiece kShallowRight{"clockframetopright", 6, 59};
constexpr FramePiece kBottomRightInverse{"clockframecorner", 8, 8};
// The column widths belong to the left panels, which stand 4 pixels in from the edge: 4 + 49 + 4 =
// 57 for the 735 twips of the basic buttons, and 4 + 192 + 4 = 200 for the 2880 twips of the item
// tree. A change to a panel's width needs a matching change here.
constexpr FramePiece kNarrowWidth{"clockframenarrow", 57, 32};
constexpr FramePiece kNarrowBottom{"clockframenarrowbottom", 57, 32};
constexpr FramePiece kWideWidth{"clockframewide", 200, 32};
constexpr FramePiece kWideBottom{"clockframewidebottom", 200, 32};

// Each piece is drawn square and shown stretched to its own size.
QImage pieceImage(const FramePiece& piece)
{
    // The square takes the longer edge, so the other one is only ever scaled down: the left end, 8
    // by 59, is drawn at 59 by 59 and then squeezed to 8 wide.
    const int side = std::max(piece.Width, piece.Height);
    return ui::PictureImage(QString::fromLatin1(piece.Key), QSize(side, side))
        .scaled(piece.Width, piece.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The main panel: it shows the frame the window painted into its kept picture and lays its
// panels out when its size changes.
class ClockMainPanel : public QWidget {
public:
    ClockMainPanel(frmClock* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Filled first because the kept picture can be null, either for a panel without area or
        // between a switch of the left panel and the next layout.
        painter.fillRect(rect(), kBackColour);
        if (!m_owner->m_frame.isNull())
            painter.drawPixmap(0, 0, m_owner->m_frame);
    }
    // The frame picture has exactly the size of this panel, so each resize goes through
    // layoutMainPanel, which repaints the picture before it places the children.
    void resizeEvent(QResizeEvent*) override { m_owner->layoutMainPanel(); }

private:
    frmClock* m_owner;
};

// The order matters: the controls have to exist before the edited callback, which enables and
// disables two of them, and before Form_Load, which fills and lays them out. A failed set-up does
// not throw out of here but is kept in m_setUpFailed, so whoever creates the window has to ask
// SetUpFailed.
frmClock::frmClock(clsSVDatabase* database, QWidget* parent) : QWidget(parent), m_database(database), m_clock(database)
{
    setObjectName(QStringLiteral("frmClock"));
    setWindowTitle(QStringLiteral("Untitled Clock"));
    m_emptyEntry = ClockEntries::EmptyEntry();
    m_advancedViewColumns = kDefaultColumns;
    paintBackground(this);
    m_limiter = new WindowSizeLimiter(this);
    m_limiter->SetLimitSize(true);
    m_limiter->SetMinWidth(kDesignWidth);
    m_limiter->SetMaxWidth(kMaxWidth);
    m_limiter->SetMinHeight(kMinHeight);
    m_limiter->SetMaxHeight(kMaxHeight);
    buildControls();
    buildEditors();
    // OK is offered only with changes to save, Delete only without any.
    m_clock.EditedChanged = [this](bool edited) {
        cmdOK->setEnabled(edited);
        cmdDelete->setEnabled(!edited);
    };
    try {
        Form_Load();
    } catch (const vbrt::VbError& error) {
        // The window is only usable when the set-up completes.
        GeneralFunctions::ReportError(QStringLiteral("setting up the Clock editor"), error.number(), false);
        vbrt::Err().Clear();
        // Also keeps the destructor from storing the column choice, which may still be the default
        // if the set-up stopped before the user's own was read.
        m_setUpFailed = true;
    }
    // Comes last because the filter is put on the children that exist at this moment; a control
    // created later would not pass its keys to the window.
    watchKeys(this);
}

frmClock::~frmClock()
{
    // Covers a window destroyed without having been closed. After an accepted close the choice is
    // already stored and storeColumnChoice returns at once.
    if (!m_setUpFailed)
        storeColumnChoice();
}

// Gives a null pointer when the set-up failed, so callers have to test the result. A window that
// is returned deletes itself once a close is accepted, so a plain pointer to it must not be used
// after that.
frmClock* frmClock::MakeNew()
{
    auto* window = new frmClock();
    if (window->SetUpFailed()) {
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

clsSVDatabase* frmClock::database() const
{
    return &OpenDatabaseOf(m_database);
}

void frmClock::buildControls()
{
    // Has to run first, as it creates picMain, the parent of the item buttons, the tabs, the grid
    // and the statistics. connectControls runs last because it reaches into all of them.
    buildClockInfo();
    buildItemButtons();
    buildDisplayTabs();
    buildClockGrid();
    buildWindowButtons();
    connectControls();
}

void frmClock::buildClockInfo()
{
    picMain = named(new ClockMainPanel(this, this), "picMain");
    picClockInfo = named(new QWidget(picMain), "picClockInfo");
    paintBackground(picClockInfo);
    lblReference = new QLabel(QStringLiteral("Reference:"), picClockInfo);
    lblReference->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    named(lblReference, "lblReference");
    txtReference = new QLineEdit(picClockInfo);
    named(txtReference, "txtReference");
    // QLineEdit cuts text set by the program to this length as well, not just typed text.
    txtReference->setMaxLength(8);
    lblTitle = new QLabel(QStringLiteral("Title:"), picClockInfo);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    named(lblTitle, "lblTitle");
    txtTitle = new QLineEdit(picClockInfo);
    named(txtTitle, "txtTitle");
    txtTitle->setMaxLength(50);
    lblOptions = new QLabel(QStringLiteral("Options:"), picClockInfo);
    lblOptions->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    named(lblOptions, "lblOptions");
    chkAutoFade = new QCheckBox(QStringLiteral("Run To Time"), picClockInfo);
    named(chkAutoFade, "chkAutoFade");
    lblPlayoutMode = new QLabel(QStringLiteral("Playout Mode:"), picClockInfo);
    lblPlayoutMode->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    named(lblPlayoutMode, "lblPlayoutMode");
    comboPlayoutMode = new QComboBox(picClockInfo);
    named(comboPlayoutMode, "comboPlayoutMode");
    // The row of a mode is its number: the row index goes to SetPlayoutMode unchanged, and
    // showHeader uses PlayoutMode as the row. The list must therefore stay in the order of the
    // mode numbers.
    comboPlayoutMode->addItems(ClockHeader::PlayoutModes());
    cmdSelectColumns = new QPushButton(QStringLiteral("Select Columns"), picClockInfo);
    named(cmdSelectColumns, "cmdSelectColumns");
}

void frmClock::buildItemButtons()
{
    picBasicButtons = named(new QWidget(picMain), "picBasicButtons");
    paintBackground(picBasicButtons);
    // The position in this table is the number handed to sftAddItem_Click, so a new order here
    // changes what each button adds unless that method changes with it.
    const std::array<std::pair<const char*, const char*>, 6> adds = {{
        {"Add a song", "songnew"},
        {"Add a Link", "linknew"},
        {"Add a Hard Disk item", "clockaddcart"},
        {"Add an Advert Break", "clockaddadvert"},
        {"Add an Absolute Time", "clocknew"},
        {"Add a Hardware Event", "clockaddhardware"},
    }};
    for (size_t i = 0; i < adds.size(); ++i) {
        sftAddItem[i] =
            softButton(picBasicButtons, QStringLiteral("sftAddItem%1").arg(i), QString::fromLatin1(adds[i].first),
                       QString::fromLatin1(adds[i].second), QSize(px(735), py(735)));
        // The buttons are stacked every 750 twips, 15 more than their height. The sixth starts at
        // 5 * 750 = 3750, the figure layoutBasicButtons uses to decide whether the delete button
        // still fits.
        place(sftAddItem[i], 0, py(750 * static_cast<int>(i)), px(735), py(735));
    }
    sftDeleteItem =
        softButton(picBasicButtons, QStringLiteral("sftDeleteItem"), QStringLiteral("Delete the Selected Clock Entry"),
                   QStringLiteral("delete"), QSize(px(735), py(735)));
    // Only the size counts here. layoutBasicButtons reads the height back and moves the button to
    // the lower end of the panel.
    place(sftDeleteItem, 0, 0, px(735), py(735));
    sftDisplayTree =
        softButton(picBasicButtons, QStringLiteral("sftDisplayTree"), QStringLiteral("Display more options"),
                   QStringLiteral("clockshowtree"), QSize(px(735), py(315)));
    place(sftDisplayTree, 0, 0, px(735), py(315));
    ChildWindowPlacing::MarkPanelButton(sftDisplayTree);

    picFullButtons = named(new QWidget(picMain), "picFullButtons");
    paintBackground(picFullButtons);
    treeItems = new ClockItemTree(picFullButtons);
    treeItems->SetDatabase(m_database);
    sftDisplayBasic =
        softButton(picFullButtons, QStringLiteral("sftDisplayBasic"), QStringLiteral("Display more options"),
                   QStringLiteral("lt"), QSize(px(2880), py(315)));
}

void frmClock::buildDisplayTabs()
{
    tbsDisplay = named(new QWidget(picMain), "tbsDisplay");
    paintBackground(tbsDisplay);
    tbsDisplayTabs = new QTabBar(tbsDisplay);
    named(tbsDisplayTabs, "tbsDisplayTabs");
    tbsDisplayTabs->setShape(QTabBar::RoundedSouth);
    tbsDisplayTabs->setDrawBase(false);
    tbsDisplayTabs->setExpanding(false);
    // The tab's index becomes m_viewMode: 0 Basic, 1 Advanced, 2 Full. Form_Load relies on the
    // first two when it picks the opening tab.
    for (const char* tab : {"Basic", "Advanced", "Full"})
        tbsDisplayTabs->addTab(QString::fromLatin1(tab));
}

void frmClock::buildClockGrid()
{
    picClock = named(new QWidget(picMain), "picClock");
    grdClock = new QTableView(picClock);
    named(grdClock, "grdClock");
    grdClockModel = new ClockGridModel(grdClock);
    grdClock->setModel(grdClockModel);
    grdClock->verticalHeader()->hide();
    grdClock->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Qt's own minimum would otherwise hold sections above small sizes. For the columns this
    // matters too, as a characteristic without a name gets the width 0.
    grdClock->verticalHeader()->setMinimumSectionSize(0);
    grdClock->verticalHeader()->setDefaultSectionSize(grdClock->fontMetrics().height() + 6);
    grdClock->horizontalHeader()->setMinimumSectionSize(0);
    grdClock->horizontalHeader()->setSectionsMovable(false);
    grdClock->horizontalHeader()->setHighlightSections(false);
    // The view opens no editors by itself; the window puts its own editor controls to work from
    // the clicks and keys it receives.
    grdClock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdClock->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdClock->setWordWrap(false);
    grdClock->setAcceptDrops(true);
    grdClock->viewport()->setAcceptDrops(true);
    // The grid takes items in but gives none out. The drag events are answered in eventFilter,
    // which consumes them, so the view's own drop handling and its indicator stay out of play.
    grdClock->setDragDropMode(QAbstractItemView::DropOnly);
    grdClock->setDropIndicatorShown(false);
    // A scrolling view receives mouse and drag events through its viewport, so a filter on the
    // grid alone would not see them.
    grdClock->viewport()->installEventFilter(this);

    picStatistics = new ClockStatisticsPanel(picMain);
    picStatistics->SetDatabase(m_database);
    paintBackground(picStatistics);
}

void frmClock::buildWindowButtons()
{
    // A child of the window itself and not of picMain, so that the row keeps its place along the
    // lower edge while the main panel takes the height above it.
    picWindowButtons = named(new QWidget(this), "picWindowButtons");
    paintBackground(picWindowButtons);
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), picWindowButtons);
    named(cmdDelete, "cmdDelete");
    cmdClear = new QPushButton(QStringLiteral("&Clear"), picWindowButtons);
    named(cmdClear, "cmdClear");
    cmdOK = new QPushButton(QStringLiteral("OK"), picWindowButtons);
    named(cmdOK, "cmdOK");
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), picWindowButtons);
    named(cmdCancel, "cmdCancel");
    for (QPushButton* button : {cmdDelete, cmdClear, cmdOK, cmdCancel}) {
        button->setAutoDefault(false);
        button->resize(px(1095), py(375));
    }
    cmdDelete->move(0, 0);
    cmdClear->move(px(1140), 0);
    // Buttons that need more room than designed grow; Clear keeps its gap after Delete.
    ui::GrowToText(cmdDelete);
    ui::GrowToText(cmdClear);
    // Placed a second time because Delete may have grown. With Delete at its designed 73 pixels,
    // 73 + 3 gives the designed 76; if its text needs 90, Clear moves to 93.
    cmdClear->move(std::max(px(1140), cmdDelete->width() + px(45)), 0);
    ui::GrowToText(cmdOK);
    ui::GrowToText(cmdCancel);
}

void frmClock::connectControls()
{
    // textChanged also fires when the program sets the text. Without the m_showingHeader test,
    // showing a loaded clock would write each value back through the setters as if the user had
    // typed it.
    connect(txtReference, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_showingHeader)
            return;
        m_clock.SetReference(text);
    });
    connect(txtTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stands before the test so that the window title also follows a title set by the program.
        updateCaption();
        if (m_showingHeader)
            return;
        m_clock.SetTitle(text);
    });
    // The index is -1 when the list has no current row, which is no mode.
    connect(comboPlayoutMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_showingHeader || index < 0)
            return;
        m_clock.SetPlayoutMode(index);
    });
    connect(chkAutoFade, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showingHeader)
            return;
        m_clock.SetRunToTime(on);
    });
    txtReference->installEventFilter(this);
    txtTitle->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdSelectColumns, &QPushButton::clicked, this, [this] { cmdSelectColumns_Click(); });
    for (size_t i = 0; i < sftAddItem.size(); ++i)
        connect(sftAddItem[i], &QToolButton::clicked, this, [this, i] { sftAddItem_Click(static_cast<int>(i)); });
    connect(sftDeleteItem, &QToolButton::clicked, this, [this] { sftDeleteItem_Click(); });
    connect(sftDisplayTree, &QToolButton::clicked, this, [this] { sftDisplayTree_Click(); });
    connect(sftDisplayBasic, &QToolButton::clicked, this, [this] { sftDisplayBasic_Click(); });
    // Fires for a click on the tab already shown as well, and with -1 for a click beside the tabs.
    // The tab is made current first because tbsDisplay_Click reads the view from the current
    // index.
    connect(tbsDisplayTabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) {
            tbsDisplayTabs->setCurrentIndex(index);
            tbsDisplay_Click();
        }
    });
    connect(grdClock, &QTableView::clicked, this, [this](const QModelIndex&) { grdClock_Click(); });
    // The selection model is created by setModel, so this connection needs the model in place.
    // Giving the grid another model later would bring a new selection model without it.
    connect(grdClock->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // A change of the current cell lets the next click open an editor again.
                m_lastEditColumn = 0;
                m_lastEditRow = 0;
                grdClock->setProperty("FocusRect",
                                      current.column() == colE ? QStringLiteral("Heavy") : QStringLiteral("None"));
            });
    // Scrolling moves the cells away from under an open editor, so the editing is ended on either
    // scroll bar's movement.
    connect(grdClock->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int) { ClearUserEdits(); });
    connect(grdClock->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int) { ClearUserEdits(); });
    grdClock->installEventFilter(this);
}

void frmClock::watchKeys(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Runs once from the constructor, and an error it throws makes the window unusable. The categories
// and types are read before the lists and the tree are built, the column widths are set before the
// first view is applied, and the edited state is cleared at the end.
void frmClock::Form_Load()
{
    clsSVDatabase& db = *database();
    db.ReadCatsTypesStyles();
    fillLists();
    treeItems->BuildTopLevels();

    // The grid's columns: captions, standard widths and alignments.
    const CharacteristicNameTable& characteristics = CharacteristicNames();
    struct ColumnDesign {
        int Column;
        QString Caption;
        int Width;
        Qt::Alignment Alignment;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment general = Qt::AlignLeft | Qt::AlignVCenter;
    // Each row's number has to equal its place in the array: the loop below picks rows by place,
    // while the widths are stored by number. The five characteristic columns stay without a
    // caption here and get theirs from the database's names.
    std::array<ColumnDesign, kColumns> columns = {{
        {0, QString(), 300, general},
        {1, QStringLiteral("Item Type"), 900, left},
        {2, QStringLiteral("Info"), 800, general},
        {3, QStringLiteral("Category"), 1300, left},
        {4, QStringLiteral("Type"), 1300, left},
        {5, QStringLiteral("Description"), 2000, left},
        {6, QString(), 800, left},
        {7, QString(), 800, left},
        {8, QString(), 800, left},
        {9, QString(), 800, left},
        {10, QString(), 800, left},
        {11, QStringLiteral("Genders"), 1200, left},
        {12, QStringLiteral("Styles"), 1200, left},
        {13, QStringLiteral("Year"), 900, left},
        {14, QStringLiteral("H.End"), 500, left},
        {15, QStringLiteral("H.State"), 800, left},
        {16, QStringLiteral("D"), 200, left},
        {17, QStringLiteral("F"), 200, left},
        {18, QStringLiteral("E"), 200, Qt::AlignCenter},
    }};
    for (int c = 1; c <= 5; ++c) {
        ColumnDesign& design = columns[static_cast<size_t>(colCharacteristic1 + c - 1)];
        design.Caption = characteristics[static_cast<size_t>(c)][0];
        // A characteristic without a name gets no room. With only the first two named, the five
        // widths become 800, 800, 0, 0 and 0.
        design.Width = design.Caption.isEmpty() ? 0 : 800;
    }
    // Taken after the loop above, so that unnamed characteristics have 0 as their standard width
    // too.
    for (const ColumnDesign& design : columns)
        m_standardWidths[static_cast<size_t>(design.Column)] = design.Width;
    // Each number from 0 to 18 stands in this list once. A column left out would get neither
    // caption, width nor alignment.
    for (int column : {0, 1, 2, 3, 4, 18, 5, 16, 17, 6, 7, 8, 9, 10, 14, 15, 11, 12, 13}) {
        const ColumnDesign& design = columns[static_cast<size_t>(column)];
        SetColumnProperties(column, design.Caption, design.Width, design.Alignment);
    }

    // The column choice of the Advanced view, the user's own.
    m_advancedViewColumns = kDefaultColumns;
    // Without a directory or a current user the default choice stays in force.
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory()) {
        if (VTDirectory::ContactPtr user = directory->CurrentUser())
            m_advancedViewColumns = user->GetUserSettings().GetSetting(kColumnsSetting, kDefaultColumns);
    }

    // Setting the index in code sends no tabBarClicked, so the handler is called by hand. It has
    // to follow the reading of the column choice, which the Advanced view depends on.
    tbsDisplayTabs->setCurrentIndex(db.ClocksOpenInAdvancedView != 0 ? 1 : 0);
    tbsDisplay_Click();

    // Puts the button at the bottom of the stacking order among its siblings, so that the add
    // buttons cover it where they overlap.
    sftDeleteItem->lower();
    // Opens at the width for the basic buttons. If the tree is the chosen panel,
    // sftDisplayTree_Click below widens the window where needed.
    resize(openingWidth(false), py(kDesignHeight));
    {
        // Blocked so that the preset is not passed on to SetPlayoutMode like a choice by the user.
        QSignalBlocker blocker(comboPlayoutMode);
        comboPlayoutMode->setCurrentIndex(ClockHeader::modeLiveAssist);
    }
    // One of the two has to run, since each sets m_itemTreeShown, clears the old frame and lays
    // out the main panel.
    if (db.ClocksOpenInAdvancedToolbar != 0)
        sftDisplayTree_Click();
    else
        sftDisplayBasic_Click();

    UpdateDisplay(0);
    // Stays the last step, so that nothing the set-up touched counts as a change to the clock.
    Beenedited(false);
}

void frmClock::fillLists()
{
    clsSVDatabase& db = *database();
    // Filling the lists is not an edit.
    for (QComboBox* box : {comboEntryType, comboSongCats, comboLinkCats, comboSongTypes, comboLinkTypes})
        box->setProperty("Tag", QStringLiteral("1"));
    // Without a primary playout system there is nothing to ask, and every kind with a caption is
    // offered.
    const bool checkFlags = State().PrimaryPlayoutSystem != nullptr;
    const int32_t logFlags = checkFlags ? State().PrimaryPlayoutSystem->LogFlags() : 0;
    comboEntryType->clear();
    for (int32_t kind = 0; kind <= 95; ++kind) {
        if (checkFlags) {
            // These four kinds need a flag of the playout system. If only lfChainEvents is set,
            // chains stay in the list while commands, auto hooks and rotations are left out; other
            // kinds do not depend on the flags.
            if ((kind == ClockEntries::etCommand && !(logFlags & lfCommandEvents)) ||
                (kind == ClockEntries::etAutoHook && !(logFlags & lfAutoHookEvents)) ||
                (kind == ClockEntries::etRotation && !(logFlags & lfRotateEvents)) ||
                (kind == ClockEntries::etChain && !(logFlags & lfChainEvents)))
                continue;
        }
        // The long caption decides whether a kind exists, the short one is shown. As kinds are
        // skipped, a row's index is not its kind, so the kind is kept as the row's data and has to
        // be read from there.
        const auto& names = State().EntryTypeNames[static_cast<size_t>(kind)];
        if (names.LongCaption.isEmpty())
            continue;
        comboEntryType->addItem(names.ShortCaption, kind);
    }

    // Row 0 is a blank choice with the number 0, and each further row carries its number from 1 to
    // 32 as data, because unnamed numbers are left out. If only 1 and 5 are named, row 2 stands
    // for 5. With trimmed set, a name of nothing but spaces counts as unnamed; that is used for
    // the categories but not for the types.
    auto fill = [](QComboBox* box, auto lookup, bool trimmed) {
        box->clear();
        box->addItem(QStringLiteral(" "), 0);
        for (int16_t n = 1; n <= 32; ++n) {
            const QString description = lookup(n).Description;
            if (trimmed ? description.trimmed().isEmpty() : description.isEmpty())
                continue;
            box->addItem(description, n);
        }
    };
    const auto songCategory = [&db](int16_t n) { return db.SongCategory(n); };
    const auto linkCategory = [&db](int16_t n) { return db.LinkCategory(n); };
    const auto songType = [&db](int16_t n) { return db.SongType(n); };
    const auto linkType = [&db](int16_t n) { return db.LinkType(n); };
    fill(comboSongCats, songCategory, true);
    fill(comboLinkCats, linkCategory, true);
    fill(comboSongTypes, songType, false);
    fill(comboLinkTypes, linkType, false);
    // Ends the marking set at the top. An early return between the two loops would leave the boxes
    // marked as still being filled.
    for (QComboBox* box : {comboEntryType, comboSongCats, comboLinkCats, comboSongTypes, comboLinkTypes})
        box->setProperty("Tag", QStringLiteral("False"));
}

// ---- Layout ----------------------------------------------------------------------------------

void frmClock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutWindow();
}

void frmClock::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // This is for a window standing on its own. Inside a sub-window, activation comes through the
    // connection made below instead.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !qobject_cast<QMdiSubWindow*>(parentWidget()))
        Activated();
    // The parent changes when the window is put into a sub-window. The connection is a unique one,
    // so a repeated change with the same sub-window does not make Activated run twice. Qt can
    // check that only for a member function, not for a lambda.
    if (event->type() == QEvent::ParentChange) {
        // In the main window's area the window is activated when its sub-window is.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &frmClock::Activated, Qt::UniqueConnection);
    }
}

void frmClock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on the first showing only; a window hidden and shown again stays where the user put it.
    if (m_keptInside)
        return;
    m_keptInside = true;
    // Shown in the main window's area: moved back inside it where it reaches past its edges.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        Sonavel_FN::KeepFormInsideMDI(sub->parentWidget(), this);
}

void frmClock::Activated()
{
    // Changes made elsewhere meanwhile show in the figures.
    picStatistics->ClockActivated();
    UpdateStatistics();
}

int frmClock::openingWidth(bool tree) const
{
    // The designed width, or more where the statistics need more room than designed: the panel
    // stands in the tab strip 8 pixels in from each side, the strip right of the left panel.
    const int leftPanel = 4 + (tree ? px(2880) : px(735)) + 6;
    // Mirrors the arithmetic of layoutMainPanel, and the two must change together. With the basic
    // buttons the left part is 4 + 49 + 6 = 59, the strip's insets add 16 and the margins of
    // picMain 4, so statistics that need 500 pixels ask for a window of 579.
    const int needed = picStatistics->sizeHint().width() + leftPanel + 16 + px(60);
    return std::max(px(tree ? kTreeWidth : kDesignWidth), needed);
}

QSize frmClock::sizeHint() const
{
    return {openingWidth(m_itemTreeShown), py(kDesignHeight)};
}

void frmClock::layoutWindow()
{
    // A minimized window has no useful size to lay out; the next resize after restoring does the
    // work.
    if (isMinimized())
        return;
    // Worked from the bottom up. At a height of 600 and a row of 25, the row starts at 600 - 25 -
    // 4 = 571, and picMain runs from 2 to 565, which leaves 6 pixels between them. Resizing
    // picMain then brings about the layout of its contents.
    const int rowHeight = std::max({py(375), cmdOK->height(), cmdCancel->height()});
    const int rowTop = height() - rowHeight - py(60);
    place(picWindowButtons, px(60), rowTop, width() - px(120), rowHeight);
    layoutButtonsRow();
    place(picMain, px(30), py(30), width() - px(60), rowTop - py(120));
}

void frmClock::layoutButtonsRow()
{
    const int inner = picWindowButtons->width();
    // Placed from the right: Cancel ends at the row's edge and OK stands 4 pixels before it.
    // Neither goes left of 0 when the row is too narrow.
    cmdCancel->move(std::max(0, inner - cmdCancel->width()), 0);
    cmdOK->move(std::max(0, cmdCancel->x() - cmdOK->width() - px(60)), 0);
}

// Runs on each resize of the panel and after a switch of the left panel. It works from the outside
// in, since the tab strip starts where the left panel ends, the statistics hang from the tab row
// and the grid takes what is left above them.
void frmClock::layoutMainPanel()
{
    const int W = picMain->width();
    const int H = picMain->height();
    paintFrame(W, H);
    picFullButtons->setVisible(m_itemTreeShown);
    picBasicButtons->setVisible(!m_itemTreeShown);

    place(picClockInfo, 6, 6, W - 12, py(735));
    layoutHeader();
    // The panels begin 2 pixels above the lower edge of the top frame pieces, which are 59 high.
    const int T = 59 - 2;
    QWidget* leftPanel = m_itemTreeShown ? picFullButtons : picBasicButtons;
    const int leftWidth = m_itemTreeShown ? px(2880) : px(735);
    place(leftPanel, 4, T, leftWidth, H - 4 - T);
    if (m_itemTreeShown)
        layoutTreePanel();
    else
        layoutBasicButtons();
    // Where the part right of the left panel begins: 4 + 49 + 6 = 59 with the basic buttons, 4 +
    // 192 + 6 = 202 with the tree.
    const int G = 4 + leftWidth + 6;
    place(tbsDisplay, G, T + 4, W - G, H - (T + 4));
    const int tabRow = tbsDisplayTabs->sizeHint().height();
    place(tbsDisplayTabs, 4, std::max(0, tbsDisplay->height() - tabRow), tbsDisplay->width() - 8, tabRow);
    const int statisticsHeight = std::max(py(675), picStatistics->sizeHint().height());
    // Counted up from the tab row, so that 8 pixels stay between the statistics and the tabs.
    const int statisticsTop = tbsDisplay->y() + tbsDisplay->height() - tabRow - 8 - statisticsHeight;
    // The panel's own layout never gets less than it needs (its labels no size below 0).
    place(picStatistics, G + 8, statisticsTop,
          std::max(tbsDisplay->width() - 16, picStatistics->minimumSizeHint().width()), statisticsHeight);
    // Starts 8 pixels inside the strip and ends 2 pixels above the statistics: with the strip at
    // 61 and the statistics at 400, the top is 69 and the height 400 - 4 - 67 = 329. In a very low
    // window the height turns negative and place makes it 0.
    place(picClock, G + 8, tbsDisplay->y() + 8, tbsDisplay->width() - 16, statisticsTop - 4 - (tbsDisplay->y() + 6));
    // The statistics and the grid are siblings of the tab strip, not its children, and lie on top
    // of it. Without raising them the strip's filled background could cover them.
    picStatistics->raise();
    picClock->raise();
    grdClock->setGeometry(0, 0, picClock->width(), picClock->height());
    // Has to follow the new size of the grid.
    SizeDescriptionColumn();
    // A switch of the left panel changes the frame without necessarily changing the panel's size,
    // so the repaint is asked for explicitly.
    picMain->update();
}

// Places the boxes from left to right, each one at its designed position or further right if the
// text before it needs more room. Labels therefore have to be grown before the box that follows
// them is placed.
void frmClock::layoutHeader()
{
    ui::GrowToText(lblReference);
    lblReference->move(0, 0);
    // The designed start is 900 twips, 60 pixels. A label that grew to 70 pixels pushes the box to
    // 70 + 4 = 74.
    txtReference->setGeometry(std::max(px(900), lblReference->width() + px(60)), 0, px(1095), py(285));
    ui::GrowToText(lblTitle);
    lblTitle->move(txtReference->x() + txtReference->width() + px(60), 0);
    txtTitle->setGeometry(lblTitle->x() + lblTitle->width() + px(60), 0,
                          std::max(0, picClockInfo->width() - (lblTitle->x() + lblTitle->width() + px(60))), py(285));
    lblOptions->move(0, py(360));
    ui::GrowToText(lblOptions);
    chkAutoFade->setGeometry(txtReference->x(), py(390), px(1275), py(195));
    ui::GrowToText(chkAutoFade);
    chkAutoFade->resize(chkAutoFade->width(), std::max(chkAutoFade->height(), chkAutoFade->sizeHint().height()));
    // Keeps the box centred on 480 twips whatever height it got: with 32 pixels for the centre and
    // a height of 17, its top is at 32 - 8 = 24.
    chkAutoFade->move(chkAutoFade->x(), std::max(0, py(480) - chkAutoFade->height() / 2));
    ui::GrowToText(lblPlayoutMode);
    lblPlayoutMode->move(std::max(px(2400), chkAutoFade->x() + chkAutoFade->width() + px(60)), py(360));
    comboPlayoutMode->setGeometry(std::max(px(3480), lblPlayoutMode->x() + lblPlayoutMode->width() + px(60)), py(360),
                                  std::max(px(1575), comboPlayoutMode->sizeHint().width()),
                                  comboPlayoutMode->sizeHint().height());
    // The labels stand level with the boxes beside them.
    for (QLabel* label : {lblReference, lblTitle})
        label->resize(label->width(), txtReference->height());
    // Uses the height the combo box was given above, so this cannot move before it.
    for (QLabel* label : {lblOptions, lblPlayoutMode})
        label->resize(label->width(), comboPlayoutMode->height());
    cmdSelectColumns->resize(px(1335), py(315));
    ui::GrowToText(cmdSelectColumns);
    cmdSelectColumns->move(std::max(0, picClockInfo->width() - cmdSelectColumns->width()), py(360));
    const int needed = std::max(comboPlayoutMode->y() + comboPlayoutMode->height(),
                                cmdSelectColumns->y() + cmdSelectColumns->height());
    // The lower row can be taller than designed with a larger font or another style. A combo box
    // 28 high starting at 24 ends at 52, beyond the panel's 49, and would be cut off.
    if (picClockInfo->height() < needed)
        picClockInfo->resize(picClockInfo->width(), needed);
}

void frmClock::layoutBasicButtons()
{
    const int inner = picBasicButtons->height();
    // Placed from the bottom up: the button for the tree on the lower edge, the delete button 30
    // twips above it.
    place(sftDisplayTree, 0, inner - sftDisplayTree->height(), px(735), sftDisplayTree->height());
    place(sftDeleteItem, 0, sftDisplayTree->y() - py(30) - sftDeleteItem->height(), px(735), sftDeleteItem->height());
    // Behind the add buttons, it slides under the last one before it disappears.
    sftDeleteItem->setVisible(twipsY(sftDeleteItem->y()) > 3750 + 30);
}

void frmClock::layoutTreePanel()
{
    const int inner = picFullButtons->height();
    const int basicHeight = py(315);
    place(sftDisplayBasic, 0, inner - basicHeight, picFullButtons->width(), basicHeight);
    // The tree gets all the height above the button, less a gap of 15 twips.
    place(treeItems, 0, 0, picFullButtons->width(), sftDisplayBasic->y() - py(15));
}

void frmClock::paintFrame(int W, int H)
{
    // An image without area cannot be painted on. With the picture left null, ClockMainPanel shows
    // the plain background.
    if (W <= 0 || H <= 0) {
        m_frame = QPixmap();
        return;
    }
    QImage surface(W, H, QImage::Format_ARGB32_Premultiplied);
    surface.fill(kBackColour);
    QPainter painter(&surface);
    painter.drawImage(W - kShallowRight.Width, 0, pieceImage(kShallowRight));
    const QImage top = pieceImage(kShallowTop);
    // Repeats the middle piece up to the right end and cuts the last one to fit. For W = 200 the
    // right end starts at 194, so tiles go to 0, 32 and so on to 192, the last only 2 wide. For W
    // = 198 the last step comes out at width 0 and is skipped.
    for (int x = 0; x <= W - kShallowRight.Width; x += kShallowTop.Width) {
        const int width = std::min(kShallowTop.Width, W - kShallowRight.Width - x);
        if (width > 0)
            painter.drawImage(QPoint(x, 0), top, QRect(0, 0, width, kShallowTop.Height));
    }
    // Drawn after the tiles because the first of them starts at 0 and would cover the left end.
    painter.drawImage(0, 0, pieceImage(kShallowLeft));
    const FramePiece& tile = m_itemTreeShown ? kWideWidth : kNarrowWidth;
    const FramePiece& bottom = m_itemTreeShown ? kWideBottom : kNarrowBottom;
    painter.drawImage(0, H - bottom.Height, pieceImage(bottom));
    const QImage column = pieceImage(tile);
    // The same tiling downwards, begun 8 pixels inside the top strip so that no gap shows. For H =
    // 200 the bottom piece starts at 168, and the tiles stand at 51, 83, 115 and 147, the last cut
    // to 21.
    for (int y = kShallowTop.Height - 8; y <= H - bottom.Height; y += tile.Height) {
        const int height = std::min(tile.Height, H - bottom.Height - y);
        if (height > 0)
            painter.drawImage(QPoint(0, y), column, QRect(0, 0, tile.Width, height));
    }
    // Covers the joint between column and top strip, so it has to come after both. With the narrow
    // column it lands at 49, 51.
    painter.drawImage(tile.Width - 8, kShallowTop.Height - 8, pieceImage(kBottomRightInverse));
    // The painter has to let go of the image before it is turned into the kept picture.
    painter.end();
    m_frame = QPixmap::fromImage(surface);
}

void frmClock::setMinimumWidthTwips(int twips)
{
    m_minWidthTwips = twips;
    m_limiter->SetMinWidth(twips);
}

void frmClock::sftDisplayTree_Click()
{
    // The old picture shows the other column width; layoutMainPanel paints the new one.
    m_frame = QPixmap();
    m_itemTreeShown = true;
    // Inside the main window's area the sub-window holds the size, and resizing only this widget
    // would leave its frame behind.
    QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (twipsX(outer->width()) >= kTreeWidth) {
        layoutMainPanel();
        return;
    }
    setMinimumWidthTwips(kTreeWidth);
    // The difference between the two widths is the sub-window's border, which has to be added to
    // the width wanted inside. With 600 inside, 612 outside and 700 needed, the outer width
    // becomes 700 - 600 + 612 = 712.
    outer->resize(std::max(px(kTreeWidth), openingWidth(true) - width() + outer->width()), outer->height());
    // Called directly because the resize need not reach picMain at once: while the window is still
    // hidden during set-up, Qt holds the resize event back until it is shown.
    layoutMainPanel();
}

void frmClock::sftDisplayBasic_Click()
{
    m_frame = QPixmap();
    m_itemTreeShown = false;
    // Only lowers the limit; the window keeps the width it has.
    setMinimumWidthTwips(kDesignWidth);
    layoutMainPanel();
}

void frmClock::tbsDisplay_Click()
{
    // The tab bar reports -1 without a current tab, which is treated as Basic.
    m_viewMode = std::max(0, tbsDisplayTabs->currentIndex());
    ApplyViewColumns();
}

// ---- The header boxes ------------------------------------------------------------------------

void frmClock::showHeader()
{
    // Holds back the setters while the boxes take the clock's values. Any box added to the header
    // needs the same test in its handler.
    m_showingHeader = true;
    txtReference->setText(m_clock.Reference());
    txtTitle->setText(m_clock.Title());
    comboPlayoutMode->setCurrentIndex(m_clock.PlayoutMode());
    chkAutoFade->setChecked(m_clock.RunToTime());
    m_showingHeader = false;
    // Needed besides the call in the title's handler, as Qt sends no textChanged when the new
    // title equals the one already shown.
    updateCaption();
}

void frmClock::updateCaption()
{
    const QString title = txtTitle->text();
    // Spaces alone count as no title, but a real title is shown with its spaces as typed.
    setWindowTitle(title.trimmed().isEmpty() ? QStringLiteral("Untitled Clock") : title);
}

void frmClock::Beenedited(bool edited)
{
    m_clock.Beenedited(edited);
}

void frmClock::LoadClock(const QString& Reference)
{
    // Any open editor belongs to the clock shown so far, so it is ended before another clock takes
    // its place.
    ClearUserEdits();
    if (!m_clock.LoadClock(Reference))
        return; // reported; the window shows what it showed
    showHeader();
    UpdateDisplay(0);
    m_clock.Beenedited(false);
}

bool frmClock::SaveClock()
{
    // Tested before anything else, so a refused save leaves an open editor as it is.
    if (RefusedWhileSchedulingRuns())
        return false;
    // Comes before the save, so that no editor is still open on an entry while the clock is
    // written.
    ClearUserEdits();
    const bool saved = m_clock.SaveClock();
    if (!saved) {
        // The one refusal the user can put right in a box of this window, so the cursor goes
        // there.
        if (m_clock.LastSaveStop() == ClockModel::SaveStop::NoReference)
            txtReference->setFocus();
        return false;
    }
    UpdateDisplay(0);
    m_clock.Beenedited(false);
    return true;
}

void frmClock::cmdOK_Click()
{
    // A successful save leaves the clock unedited, so the close that follows asks no question.
    // After a refused save the window stays open.
    if (SaveClock()) {
        QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        outer->close();
    }
}

void frmClock::cmdCancel_Click()
{
    QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    outer->close();
}

void frmClock::cmdDelete_Click()
{
    if (RefusedWhileSchedulingRuns())
        return;
    ClearUserEdits();
    const bool deleted = m_clock.DeleteClock();
    // The header is shown again whether or not the clock was deleted, the entries only after a
    // deletion.
    showHeader();
    if (deleted)
        UpdateDisplay(0);
    m_clock.Beenedited(m_clock.Edited());
}

// ---- Keys and closing ------------------------------------------------------------------------

bool frmClock::windowKey(QKeyEvent* event)
{
    // Returns true when the key was used, which makes eventFilter swallow it before the focused
    // control sees it. Without Ctrl nothing is taken here.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (!ctrl)
        return false;
    QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The save reports its own refusals; the window begins to close either way, and the
        // close asks again while the clock is still changed.
        SaveClock();
        outer->close();
        return true;
    }
    if (event->key() == Qt::Key_F4) {
        outer->close();
        return true;
    }
    return false;
}

// Receives the events of the child controls through the filters set in watchKeys. A key goes to
// the window's own shortcuts first, then to the grid or to the handler for the other controls, and
// the first that uses it ends the chain. What nobody takes goes on to the control as usual.
bool frmClock::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (windowKey(key))
            return true;
        if (watched == grdClock) {
            // The second handler runs only when the first did not use the key.
            if (grdClock_KeyDown(key) || grdClock_KeyPress(key))
                return true;
        }
        if (auto* control = qobject_cast<QWidget*>(watched); control && control != grdClock) {
            if (editorKey(control, key))
                return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Selecting is put off until the current events are done, since a mouse press that brings
        // the focus would place the cursor and undo the selection right away.
        if (watched == txtReference || watched == txtTitle)
            QMetaObject::invokeMethod(
                this, [control = static_cast<QWidget*>(watched)] { GeneralFunctions::SelectAllText(control); },
                Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut) {
        // An editor closes when the focus goes to another control of this window (not to its own
        // list, another window or a box).
        QWidget* editor = VisibleEditor();
        // The focus may sit in a part of the editor, such as the line edit inside a combo box, so
        // its children count as the editor.
        if (editor && (watched == editor || editor->isAncestorOf(static_cast<QWidget*>(watched)))) {
            QMetaObject::invokeMethod(
                this,
                [this, editor] {
                    QWidget* now = QApplication::focusWidget();
                    // Decided in the queued call, when the new focus is known. The comparison with
                    // the visible editor has to stay first: by then another editor may be open or
                    // none, and the remembered pointer is used further only if it is still the
                    // current one. No focus at all means the user went to another program, and the
                    // editor stays open.
                    if (VisibleEditor() == editor && now && now != editor && !editor->isAncestorOf(now) &&
                        isAncestorOf(now))
                        ClearUserEdits(true);
                },
                Qt::QueuedConnection);
        }
    } else if (watched == grdClock->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Consumed, so the view does not also change its selection by its own rules. Other
            // buttons pass through to the view.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                grdClock_MouseDown(static_cast<QMouseEvent*>(event));
                return true;
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A drag-enter event is a kind of drag-move event in Qt, so one cast serves both
            // cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            GeneralFunctions::GridSelectRowAtY(*grdClock, static_cast<float>(drag->position().y()), true);
            // Decides the cursor during the drag: only data that can be read as an item is
            // accepted.
            if (ItemDrag::FromMimeData(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The row is selected again at the place of the drop, because DropItem is given the
            // item but not the position.
            GeneralFunctions::GridSelectRowAtY(*grdClock, static_cast<float>(drop->position().y()), true);
            if (std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(drop->mimeData())) {
                drop->acceptProposedAction();
                DropItem(*item);
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmClock::askToSaveOnClose()
{
    // Cancel is the one answer that keeps the window open; a No lets it close with the changes
    // lost. The question is left out when m_unsavedDropped is set.
    return m_unsavedDropped || AskAboutUnsavedWork() != ui::vbCancel;
}

// Returns vbYes when there is nothing left to save, vbNo when the user gives the changes up, and
// vbCancel when the window has to stay, which includes a save that did not succeed.
int frmClock::AskAboutUnsavedWork()
{
    QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Moving the focus to the title makes a control that still holds it run its focus-out
    // handling, and processing the events lets the queued part of that finish before the edited
    // state is tested. It is skipped for a window that is not active, where the focus is
    // elsewhere.
    if (outer->isActiveWindow() && txtTitle->isEnabled() && txtTitle->isVisible()) {
        txtTitle->setFocus();
        QApplication::processEvents();
    }
    ClearUserEdits();
    if (!m_clock.Edited())
        return ui::vbYes;
    const int answer = AskToSaveChanges(QStringLiteral("This Clock has been changed, Do you want to save the changes?"),
                                        QStringLiteral("Sonavel is closing, and this Clock has been changed, Do you "
                                                       "want to save the changes?"));
    // A save that failed or was refused counts as Cancel; otherwise the close would go on and the
    // changes would be gone.
    if (answer == ui::vbYes && !SaveClock())
        return ui::vbCancel;
    return answer;
}

void frmClock::closeEvent(QCloseEvent* event)
{
    // The question runs its own event loop, and AskAboutUnsavedWork processes events too, so a
    // second close can arrive while the first is undecided. It is ignored, and the first one
    // decides.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    const bool close = askToSaveOnClose();
    m_closing = false;
    if (!close) {
        event->ignore();
        return;
    }
    // Reached only when the close goes ahead, so a cancelled close leaves the storing for later,
    // along with any columns chosen until then.
    storeColumnChoice();
    QWidget::closeEvent(event);
}

void frmClock::storeColumnChoice()
{
    if (m_columnChoiceStored)
        return;
    // Both closeEvent and the destructor call this, and the flag makes it write once per window. A
    // column choice changed after this point would not be stored.
    m_columnChoiceStored = true;
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory()) {
        if (VTDirectory::ContactPtr user = directory->CurrentUser())
            user->GetUserSettings().SaveSetting(kColumnsSetting, m_advancedViewColumns, kDefaultColumns);
    }
}
