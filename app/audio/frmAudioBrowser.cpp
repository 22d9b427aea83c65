/*
 * Builds the audio browser's window with its toolbars, list and item boxes, and keeps its layout,
 * display mode and pick result. The constructor creates the widgets before Load fills them from
 * the playout system, the database and the registry. Toolbar and menu clicks arrive in
 * OnButtonClicked or OnMenuClicked, which handle modes, navigation and stop and hand the rest to
 * DoCommand. Size changes run through Rearrange, which applies the limits of DisplayMode (0 grid,
 * 1 single row, 2 list) and places the boxes of hdItem, counted from 1. While bBusy is set, those
 * clicks are ignored except for stop.
 */
#include "app/audio/frmAudioBrowser.h"

#include "app/audio/clsHandler.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/clsSVDatabase.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "controls/harddisk/HardDiskItem.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kRegKey = QStringLiteral("Software\\Veltrane\\Sonavel");
const QString kRegMode = QStringLiteral("AudioBrowserReportMode");

// Item boxes and size limits of the display modes (twips).
constexpr int32_t kGridBoxWidth = 2685;
// Four grid columns of 2685 make 10740 twips, which fits the grid's width of 10950, and five rows
// of 1290 make 6450. Ten single rows of 510 make 5100.
constexpr int32_t kGridBoxHeight = 1290;
constexpr int32_t kRowBoxHeight = 510;

struct ModeLimits {
    int32_t minW, minH, maxW, maxH;
};
// Indexed by DisplayMode, so a mode outside 0 to 2 must not reach it. The grid has equal minimum
// and maximum and cannot be resized; the single row mode fixes the height only; the list may grow
// both ways.
constexpr ModeLimits kLimits[3] = {
    {10950, 8405, 10950, 8405},
    {5610, 7060, 90000, 7060},
    {8340, 4000, 90000, 90000},
};

int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}

double tx(int pixels)
{
    return ui::PixelsToTwipsX(pixels);
}

double ty(int pixels)
{
    return ui::PixelsToTwipsY(pixels);
}

// One designed toolbar button.
struct ButtonDesign {
    // Buttons with a key are kept in m_buttons and can be found again; an empty key is for
    // separators that nothing has to look up. Separators such as "playsep" have a key so that they
    // can be hidden together with their button.
    const char* key;
    enum Style { Button, Separator, Dropdown, Group, Check, ButtonMenu } style;
    // Used both as the status tip and as the "What's this" text. Here and in the tooltip, "####"
    // and "###" are placeholders that RewriteToolbarTexts fills in.
    const char* description;
    const char* tooltip;
    const char* picture;
    bool pressed = false;
    bool disabled = false;
    bool hidden = false;
    bool needsSelection = false;
};

// The order here is the order on the toolbar. The trailing flags are pressed, disabled, hidden and
// needsSelection: "print" with false, true, false, true starts disabled and needs a selection.
// Buttons that start hidden appear only when SetButtonVisible shows them, as Load does for those
// the audio flags allow.
const ButtonDesign kCommandButtons[] = {
    {"refresh", ButtonDesign::Button, "Refreshes the display based on the search criteria.", "Refresh the display",
     "refresh"},
    {"", ButtonDesign::Separator, "", "", ""},
    {"advanced", ButtonDesign::Button, "Advanced Search Options", "Display Advanced Search Options", "config"},
    {"", ButtonDesign::Separator, "", "", ""},
    {"displaysongs", ButtonDesign::Dropdown, "", "", "song"},
    {"displaylinks", ButtonDesign::Dropdown, "", "", "link"},
    {"displaysep", ButtonDesign::Separator, "", "", ""},
    {"displaygrid", ButtonDesign::Group, "Display the ### in a grid", "Display the ### in a grid", "grid"},
    {"displaysinglerow", ButtonDesign::Group, "Displays the ### 1 per row", "Displays the ### 1 per row", "singlerow"},
    {"displaylist", ButtonDesign::Group, "Displays the ### in a list", "Displays the ### in a list", "list", true},
    {"printsep", ButtonDesign::Separator, "", "", ""},
    {"print", ButtonDesign::Button, "Print", "Print a list of the ### ", "print", false, true, false, true},
    {"playsep", ButtonDesign::Separator, "", "", ""},
    {"play", ButtonDesign::Dropdown, "Play the last selected ####", "Play the last selected ####", "play", false, true,
     false, true},
    {"editsep", ButtonDesign::Separator, "", "", "", false, false, true},
    {"edit", ButtonDesign::Dropdown, "Edit the last selected ####", "Edit the last selected ####", "edit", false, true,
     false, true},
    {"newsep", ButtonDesign::Separator, "", "", "", false, false, true},
    {"new", ButtonDesign::Button, "", "Import new file(s)", "new"},
    {"importsep", ButtonDesign::Separator, "", "", ""},
    {"import", ButtonDesign::ButtonMenu, "", "Import as new Songs or Links", "logo", false, true, true, true},
    {"relinksep", ButtonDesign::Separator, "", "", "", false, false, true},
    {"relink", ButtonDesign::Button, "", "Re-link Items to ####s using the ####'s Title", "relink", false, true, true,
     true},
    {"tick", ButtonDesign::Button, "Select ### and close Browser", "Select ### and close Browser", "tick", false, false,
     true, true},
};

const ButtonDesign kSearchButtons[] = {
    {"search", ButtonDesign::Button, "Search for ####", "Search for ####", "rerun"},
    {"stop", ButtonDesign::Button, "Stops the current process", "Stops the current process", "stop", false, true},
    {"", ButtonDesign::Separator, "", "", ""},
    {"displayemptyhditems", ButtonDesign::Check, "", "Display empty ####s on the Wendral", "emptyhditem", true},
    {"", ButtonDesign::Separator, "", "", ""},
    {"notes", ButtonDesign::Check, "Search the Notes as well", "Search the ### Notes as well", "notes"},
    {"copyright", ButtonDesign::Check, "Search the ### Copyright Info as well", "Search the ### Copyright Info as well",
     "copyright"},
};

const ButtonDesign kNavigationButtons[] = {
    {"jump", ButtonDesign::Button, "Jump to ###", "Jump to ###", "jump", false, true},
    {"", ButtonDesign::Separator, "", "", ""},
    {"backward", ButtonDesign::Button, "Scroll Back 1 Page", "Scroll Back 1 Page", "backward"},
    {"forward", ButtonDesign::Button, "Scroll Forward 1 Page", "Scroll Forward 1 Page", "forward"},
    {"", ButtonDesign::Separator, "", "", ""},
};

struct MenuDesign {
    const char* button;
    const char* text;
    const char* key;
};

// Each button named here must be a Dropdown or ButtonMenu of kCommandButtons: BuildToolbars fills
// these menus right after that toolbar and uses the button's Menu without a null test. The text
// "-" makes a separator. The key is what OnMenuClicked hands to DoCommand.
const MenuDesign kMenus[] = {
    {"play", "Add to Selected ### to a Pad Run ", "pad"},
    {"edit", "Change the Colours", "changecolour"},
    {"edit", "Update Cart Chunk Information", "cartchunk"},
    {"edit", "-", ""},
    {"edit", "Copy the selected ###", "copy"},
    {"edit", "Move the selected ###", "move"},
    {"edit", "-", ""},
    {"edit", "Delete the the selected ###", "delete"},
    {"edit", "-", ""},
    {"edit", "Export to Transport Files", "transport"},
    {"edit", "Export to WAV file", "exportwav"},
    {"import", "Import #### as Songs", "importsong"},
    {"import", "Import #### as Links", "importlink"},
};

bool NumericReferences()
{
    return (State().PrimaryAudioFlags & afNumericReference) != 0;
}

// A borrowed pointer that State keeps alive; it is null when no playout system is set, so callers
// test it first.
iPlayoutSystem* Playout()
{
    return State().PrimaryPlayoutSystem.get();
}

// The leading whole number of a text (0 when it has none).
int64_t LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int64_t value = 0;
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    for (; i < t.size() && t[i].isDigit(); ++i) {
        value = value * 10 + t[i].digitValue();
        // Stopping past 10^12 keeps a long run of digits from overflowing: the value before the
        // last step is at most 10^12, so the result stays near 10^13, far below the 64-bit limit.
        // "12abc" gives 12 and "-7x" gives -7.
        if (value > 1'000'000'000'000LL)
            break;
    }
    return negative ? -value : value;
}

// The display area below the toolbars: tells the window each time its size changes.
class DisplayArea : public QWidget {
public:
    DisplayArea(QWidget* parent, std::function<void()> resized) : QWidget(parent), m_resized(std::move(resized)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The base class comes first; by the time the callback runs, rect() already has the new
        // size that ArrangeControls reads.
        QWidget::resizeEvent(event);
        if (m_resized)
            m_resized();
    }

private:
    std::function<void()> m_resized;
};

} // namespace

std::array<QString, 33>& AudioSearchHistory()
{
    // One history for all browser windows, kept until the program ends. The index is the position
    // in the search box counted from 1, so slot 0 is unused, and SaveSearchHistory leaves slots 1
    // and 2 to the box's two fixed entries.
    static std::array<QString, 33> history;
    return history;
}

QString HDItemWord()
{
    const QString word = State().HardDiskItemWord;
    return word.isEmpty() ? QStringLiteral("H/Disk") : word;
}

frmAudioBrowser* frmAudioBrowser::MakeNew()
{
    auto* window = new frmAudioBrowser();
    // The window deletes itself once a close is accepted, so a caller must not use the pointer
    // after that. In mini browser mode closeEvent ignores the close, and the window lives on
    // hidden.
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

frmAudioBrowser::frmAudioBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAudioBrowser"));
    setWindowTitle(QStringLiteral("Audio Browser"));
    setFocusPolicy(Qt::StrongFocus);
    // The limiter has to exist before BuildDisplay: the display area's resize callback leads to
    // Rearrange, which uses it.
    HWndGrab1 = new WindowSizeLimiter(this);
    // Load opens the window at this minimum width; SetDisplayMode then replaces all four limits
    // with those of the mode.
    HWndGrab1->SetMinWidth(9090);
    HWndGrab1->SetMinHeight(2000);
    HWndGrab1->SetMaxWidth(90000);
    HWndGrab1->SetMaxHeight(90000);
    BuildToolbars();
    BuildDisplay();
    // Slot 0 stays null for good, so that item numbers and indexes are the same from 1 on.
    hdItem.resize(1, nullptr);
    Load();
}

frmAudioBrowser::~frmAudioBrowser() = default;

void frmAudioBrowser::BuildToolbars()
{
    auto addButtons = [this](QToolBar* bar, const auto& designs) {
        // The group belongs to one call, that is to one toolbar: all Group designs of a table
        // exclude each other, and a table without any makes no group.
        QActionGroup* group = nullptr;
        for (const ButtonDesign& d : designs) {
            const QString key = QString::fromLatin1(d.key);
            QAction* action = nullptr;
            if (d.style == ButtonDesign::Separator) {
                action = bar->addSeparator();
            } else {
                action = bar->addAction(ui::PictureIcon(QString::fromLatin1(d.picture), QSize(16, 16)), QString());
                action->setToolTip(QString::fromLatin1(d.tooltip));
                action->setStatusTip(QString::fromLatin1(d.description));
                action->setWhatsThis(QString::fromLatin1(d.description));
                if (d.style == ButtonDesign::Group) {
                    if (!group) {
                        group = new QActionGroup(bar);
                        group->setExclusive(true);
                    }
                    action->setCheckable(true);
                    group->addAction(action);
                }
                if (d.style == ButtonDesign::Check)
                    action->setCheckable(true);
                action->setChecked(d.pressed);
                // triggered comes from the user's click and not from setChecked, so code can set a
                // button's pressed state without running its command.
                connect(action, &QAction::triggered, this, [this, key] { OnButtonClicked(key); });
            }
            action->setEnabled(!d.disabled);
            action->setVisible(!d.hidden);
            if (!key.isEmpty()) {
                AudioBrowserButton& b = m_buttons[key];
                b.Key = key;
                b.Action = action;
                b.NeedsSelection = d.needsSelection;
                if (d.style == ButtonDesign::Dropdown || d.style == ButtonDesign::ButtonMenu) {
                    b.Menu = new QMenu(this);
                    action->setMenu(b.Menu);
                    // With MenuButtonPopup a click on the button runs its command and the arrow
                    // beside it opens the menu. With DelayedPopup a click runs the command and
                    // holding the button down opens the menu.
                    if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                        tb->setPopupMode(d.style == ButtonDesign::Dropdown ? QToolButton::MenuButtonPopup
                                                                           : QToolButton::DelayedPopup);
                    connect(b.Menu, &QMenu::triggered, this,
                            [this, key](QAction* entry) { OnMenuClicked(key, entry); });
                }
                action->setObjectName(key);
            }
        }
    };

    toolButtons = new QToolBar(this);
    toolButtons->setObjectName(QStringLiteral("toolButtons"));
    toolButtons->setIconSize(QSize(16, 16));
    addButtons(toolButtons, kCommandButtons);
    for (const MenuDesign& m : kMenus) {
        QMenu* menu = m_buttons[QString::fromLatin1(m.button)].Menu;
        if (QString::fromLatin1(m.text) == QStringLiteral("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* entry = menu->addAction(QString::fromLatin1(m.text));
        entry->setData(QString::fromLatin1(m.key));
        entry->setObjectName(QString::fromLatin1(m.key));
        m_menuEntries[QString::fromLatin1(m.key)] = entry;
    }
    // The hover button lies over the toolbar at the import button's place.
    auto* hover = new QToolButton(toolButtons);
    hover->setObjectName(QStringLiteral("hovImport"));
    hover->setText(QStringLiteral("Import Carts into Sonavel"));
    hover->setToolButtonStyle(Qt::ToolButtonTextOnly);
    hover->setAutoRaise(true);
    // It covers the import button it lies over, as the toolbar's background.
    hover->setAutoFillBackground(true);
    hover->setBackgroundRole(QPalette::Window);
    // At least the designed 2535 twips, and wider when the font needs more room for the caption.
    hover->setFixedSize(std::max(px(2535), hover->sizeHint().width()), py(315));
    hover->hide();
    connect(hover, &QToolButton::clicked, this, [this] { DoCommand(QStringLiteral("import")); });
    hovImport = hover;
    m_importButton = toolButtons->widgetForAction(m_buttons[QStringLiteral("import")].Action);
    if (m_importButton)
        m_importButton->installEventFilter(this);

    toolSearch = new QToolBar(this);
    toolSearch->setObjectName(QStringLiteral("toolSearch"));
    toolSearch->setIconSize(QSize(16, 16));
    pnlFind = new QLabel(QStringLiteral("F&ind:"), this);
    pnlFind->setObjectName(QStringLiteral("pnlFind"));
    pnlFind->setMinimumWidth(px(510));
    pnlFind->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    comboSearch = new QComboBox(this);
    comboSearch->setObjectName(QStringLiteral("comboSearch"));
    comboSearch->setEditable(true);
    // Qt must not insert typed texts by itself: the first two entries have fixed places, and
    // SaveSearchHistory reads the list by position.
    comboSearch->setInsertPolicy(QComboBox::NoInsert);
    comboSearch->setFixedWidth(px(2835));
    pnlFind->setBuddy(comboSearch);
    toolSearch->addWidget(pnlFind);
    toolSearch->addWidget(comboSearch);
    addButtons(toolSearch, kSearchButtons);

    toolNavigation = new QToolBar(this);
    toolNavigation->setObjectName(QStringLiteral("toolNavigation"));
    toolNavigation->setIconSize(QSize(16, 16));
    picJumpTo = new QWidget(this);
    picJumpTo->setObjectName(QStringLiteral("picJumpTo"));
    auto* jumpLayout = new QHBoxLayout(picJumpTo);
    jumpLayout->setContentsMargins(2, 0, 2, 0);
    lblJumpTo = new QLabel(QStringLiteral("&Jump To:"), picJumpTo);
    lblJumpTo->setObjectName(QStringLiteral("lblJumpTo"));
    txtJumpTo = new QLineEdit(picJumpTo);
    txtJumpTo->setObjectName(QStringLiteral("txtJumpTo"));
    txtJumpTo->setMaxLength(5);
    lblJumpTo->setBuddy(txtJumpTo);
    jumpLayout->addWidget(lblJumpTo);
    jumpLayout->addWidget(txtJumpTo, 1);
    picJumpTo->setFixedWidth(px(1605));
    toolNavigation->addWidget(picJumpTo);
    addButtons(toolNavigation, kNavigationButtons);
    picHDRange = new QWidget(this);
    picHDRange->setObjectName(QStringLiteral("picHDRange"));
    auto* rangeLayout = new QHBoxLayout(picHDRange);
    rangeLayout->setContentsMargins(2, 0, 2, 0);
    lblRangeDesc = new QLabel(QStringLiteral("&Range:"), picHDRange);
    lblRangeDesc->setObjectName(QStringLiteral("lblRangeDesc"));
    txtHDRangeStart = new QLineEdit(picHDRange);
    txtHDRangeStart->setObjectName(QStringLiteral("txtHDRangeStart"));
    txtHDRangeStart->setMaxLength(5);
    lblHDRangeToDesc = new QLabel(QStringLiteral("to"), picHDRange);
    lblHDRangeToDesc->setObjectName(QStringLiteral("lblHDRangeToDesc"));
    txtHDRangeEnd = new QLineEdit(picHDRange);
    txtHDRangeEnd->setObjectName(QStringLiteral("txtHDRangeEnd"));
    txtHDRangeEnd->setMaxLength(5);
    lblRangeDesc->setBuddy(txtHDRangeStart);
    for (QLineEdit* box : {txtHDRangeStart, txtHDRangeEnd})
        box->setFixedWidth(px(700));
    rangeLayout->addWidget(lblRangeDesc);
    rangeLayout->addWidget(txtHDRangeStart);
    rangeLayout->addWidget(lblHDRangeToDesc);
    rangeLayout->addWidget(txtHDRangeEnd);
    picHDRange->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // A toolbar shows and hides an embedded widget through the action that addWidget returns.
    // Setting the visibility of the widget alone does not work there, which is why later code
    // switches this action as well.
    m_rangeAction = toolNavigation->addWidget(picHDRange);

    for (QWidget* box : {static_cast<QWidget*>(txtJumpTo), static_cast<QWidget*>(txtHDRangeStart),
                         static_cast<QWidget*>(txtHDRangeEnd), static_cast<QWidget*>(comboSearch)})
        box->installEventFilter(this);
    if (comboSearch->lineEdit())
        comboSearch->lineEdit()->installEventFilter(this);
    connect(txtJumpTo, &QLineEdit::textChanged, this, [this] { OnJumpTextChanged(); });
}

void frmAudioBrowser::BuildDisplay()
{
    // The list and the item controls follow the display area's own size, which the window's
    // layout sets also when the window is resized while it is not yet shown (a frame's first
    // sizing) and no resize of the window itself reaches it.
    displayArea = new DisplayArea(this, [this] { Rearrange(); });
    displayArea->setObjectName(QStringLiteral("displayArea"));

    lvwHDItems = new QTreeWidget(displayArea);
    lvwHDItems->setObjectName(QStringLiteral("lvwHDItems"));
    lvwHDItems->setRootIsDecorated(false);
    lvwHDItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwHDItems->setUniformRowHeights(true);
    lvwHDItems->setAllColumnsShowFocus(true);
    lvwHDItems->installEventFilter(this);
    // An item view gets its keys itself but its mouse events through the viewport, so the filter
    // goes on both.
    lvwHDItems->viewport()->installEventFilter(this);
    connect(lvwHDItems->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClicked(column); });
    connect(lvwHDItems, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        (void)row;
        UpdateSelectionCommands();
    });
    connect(lvwHDItems, &QTreeWidget::itemDoubleClicked, this, [this] { OnListDoubleClicked(); });
    // The header emits sectionClicked only while its sections are clickable; without this,
    // OnColumnClicked would not be reached.
    lvwHDItems->header()->setSectionsClickable(true);

    picLoading = new QWidget(displayArea);
    picLoading->setObjectName(QStringLiteral("picLoading"));
    picLoading->setAutoFillBackground(true);
    auto* loadingLayout = new QVBoxLayout(picLoading);
    pnlAnimation = new QWidget(picLoading);
    pnlAnimation->setObjectName(QStringLiteral("pnlAnimation"));
    pnlAnimation->hide();
    lblLoading = new QLabel(QStringLiteral("Loading Results..."), picLoading);
    lblLoading->setObjectName(QStringLiteral("lblLoading"));
    lblLoading->setAlignment(Qt::AlignCenter);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(lblLoading);
    loadingLayout->addStretch(1);
    picLoading->hide();

    shpHighlight = new QFrame(displayArea);
    shpHighlight->setObjectName(QStringLiteral("shpHighlight"));
    shpHighlight->setFrameShape(QFrame::Box);
    shpHighlight->setLineWidth(2);
    shpHighlight->setStyleSheet(QStringLiteral("QFrame#shpHighlight { border: 2px solid #1060d0; }"));
    // The frame may lie over an item box, and clicks on it have to reach the box below.
    shpHighlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpHighlight->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar1->addWidget(StatusPanel1, 1);
    StatusBar1->addWidget(StatusPanel2, 1);
    // A child of the panel that is in no layout: ArrangeControls gives it its place, so it follows
    // the panel's size only when that runs.
    prgProgress = new QProgressBar(StatusPanel2);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setTextVisible(false);
    prgProgress->hide();

    tmrUpdateSelectedCount = new QTimer(this);
    tmrUpdateSelectedCount->setObjectName(QStringLiteral("tmrUpdateSelectedCount"));
    tmrUpdateSelectedCount->setInterval(250);
    // Starting the timer again while it runs restarts the 250 ms, so a quick series of starts ends
    // in one count. No count is made while the progress bar shows.
    tmrUpdateSelectedCount->setSingleShot(true);
    connect(tmrUpdateSelectedCount, &QTimer::timeout, this, [this] {
        tmrUpdateSelectedCount->stop();
        if (!prgProgress->isVisible())
            UpdateSelectedCount();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolButtons);
    layout->addWidget(toolSearch);
    layout->addWidget(toolNavigation);
    // The only row with a stretch factor: it takes the height that the toolbars and the status bar
    // leave.
    layout->addWidget(displayArea, 1);
    layout->addWidget(StatusBar1);
}

void frmAudioBrowser::RewriteToolbarTexts()
{
    const QString word = HDItemWord();
    auto rewrite = [&word](QString text) {
        // The longer placeholder must go first, or "####" would turn into "H/Disk(s)#". With the
        // word "H/Disk", "Search for ####" becomes "Search for H/Disk" and "Display the ### in a
        // grid" becomes "Display the H/Disk(s) in a grid". The placeholders are gone afterwards,
        // so a later change of the word does not reach these texts.
        text.replace(QStringLiteral("####"), word);
        text.replace(QStringLiteral("###"), word + QStringLiteral("(s)"));
        return text;
    };
    for (auto& [key, b] : m_buttons) {
        b.Action->setText(rewrite(b.Action->text()));
        b.Action->setToolTip(rewrite(b.Action->toolTip()));
        b.Action->setStatusTip(rewrite(b.Action->statusTip()));
        b.Action->setWhatsThis(rewrite(b.Action->whatsThis()));
    }
    for (auto& [key, entry] : m_menuEntries)
        entry->setText(rewrite(entry->text()));
}

// Runs once, at the end of the constructor, when all widgets exist. The order matters in places:
// the placeholders are replaced before the category names are added, so those are left as they
// are, and the range is read before the jump box takes the first reference from it.
void frmAudioBrowser::Load()
{
    const bool numeric = NumericReferences();
    // 1. Without numeric references the jump and range boxes take any length.
    if (!numeric) {
        for (QLineEdit* box : {txtJumpTo, txtHDRangeStart, txtHDRangeEnd})
            box->setMaxLength(32767);
        picJumpTo->setFixedWidth(px(1605 + 1500));
        picHDRange->hide();
        m_rangeAction->setVisible(false);
    }
    // 2.
    m_cancelled = false;
    m_hdReference.clear();
    // 3. No search animation ships: the loading panel shows its text only.
    bAnimationAvailable = false;
    pnlAnimation->hide();
    // 4. - 5.
    m_tag.clear();
    Handler = std::make_unique<clsHandler>();
    // 6.
    resize(px(HWndGrab1->MinWidth()), height());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ty(sub->mdiArea()->height()))));
    // 7. The list columns.
    lvwHDItems->setColumnCount(8);
    const int cartWidth = numeric ? 700 : 1500;
    const QStringList headers = {QStringLiteral("Cart"),     QStringLiteral("Cart"),   QStringLiteral("Line 1"),
                                 QStringLiteral("Line 2"),   QStringLiteral("Line 3"), QStringLiteral("Content"),
                                 QStringLiteral("Category"), QStringLiteral("Length")};
    lvwHDItems->setHeaderLabels(headers);
    const int widths[] = {0, cartWidth, 2200, 2200, 2200, 1200, 1200, 1000};
    for (int c = 0; c < 8; ++c)
        lvwHDItems->setColumnWidth(c, px(widths[c]));
    lvwHDItems->setColumnHidden(0, true);
    // 8.
    RewriteToolbarTexts();
    // 9. Visibility by the audio flags.
    const int32_t flags = State().PrimaryAudioFlags;
    const bool playable = (flags & afPlayableAudio) != 0;
    const bool saveable = (flags & afSaveableAudio) != 0;
    SetButtonVisible(QStringLiteral("play"), playable);
    SetButtonVisible(QStringLiteral("playsep"), playable);
    for (const char* key : {"edit", "editsep", "new", "newsep"})
        SetButtonVisible(QString::fromLatin1(key), saveable);
    // Import depends on no audio flag. Going through SetButtonVisible also places the hover button
    // that covers it.
    SetButtonVisible(QStringLiteral("import"), true);
    SetButtonVisible(QStringLiteral("importsep"), true);
    // 10. The category menus of the song and link display buttons.
    for (const char* key : {"displaysongs", "displaylinks"}) {
        QMenu* menu = m_buttons[QString::fromLatin1(key)].Menu;
        // The empty data marks this entry: OnMenuClicked reads it as category 0 and opens the
        // filter options instead of choosing a category.
        menu->addAction(QStringLiteral("Advanced"))->setData(QString());
        menu->addSeparator();
        const bool songs = QByteArray(key) == "displaysongs";
        for (int32_t n = 1; n <= 32; ++n) {
            // Categories without a description are left out, so an entry's place in the menu does
            // not tell its number. The number travels in the entry's data instead, "c5" for
            // category 5. Without a database all descriptions are empty and only "Advanced" is
            // offered.
            const QString description = CategoryDescription(songs, n);
            if (description.isEmpty())
                continue;
            QAction* entry = menu->addAction(description);
            entry->setData(QStringLiteral("c%1").arg(n));
        }
    }
    // 11.
    UpdateDatabaseFilterButtons();
    // 12. The search box.
    comboSearch->clear();
    comboSearch->addItem(QStringLiteral("<All ") + HDItemWord() + QStringLiteral("s>"));
    comboSearch->addItem(QString(20, u'-'));
    const auto& history = AudioSearchHistory();
    // Blank slots are skipped and the rest close up behind the two fixed entries. With slots 1 and
    // 2 blank, an entry saved from position 3 comes back at position 3.
    for (size_t k = 1; k <= 32; ++k)
        if (!history[k].trimmed().isEmpty())
            comboSearch->addItem(history[k]);
    comboSearch->setCurrentIndex(0);
    // 13. The range.
    QString first;
    QString last;
    // Without a playout system both ends of the range, and later the jump box, start empty.
    if (iPlayoutSystem* playout = Playout()) {
        first = playout->GetFirstHardDiskReference(QString());
        last = playout->GetLastHardDiskReference(QString());
    }
    txtHDRangeStart->setText(first);
    txtHDRangeEnd->setText(last);
    // 14.
    GeneralFunctions::DebugLog(QStringLiteral("Audio Browser Form Load Complete"), -1);
    // 15. The stored mode; a value outside 0 to 2 is taken as the list.
    int32_t stored = Registry::GetRegLong(Registry::HKEY_CURRENT_USER, kRegKey, kRegMode, 2);
    if (stored < 0 || stored > 2)
        stored = 2;
    SetDisplayMode(stored, true);
    // 16.
    txtJumpTo->setText(first);
    // Called directly because textChanged stays silent when the text does not change, as with an
    // empty first reference in the still empty box.
    OnJumpTextChanged();
    // 17.
    if (DisplayMode != 2)
        DisplayHDItems();
}

QString frmAudioBrowser::CategoryDescription(bool songs, int32_t n) const
{
    // Callers get empty text when no database is open and need no test of their own. The numbers
    // Load asks for, 1 to 32, fit the 16-bit argument.
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        return QString();
    return songs ? database->SongCategory(static_cast<int16_t>(n)).Description
                 : database->LinkCategory(static_cast<int16_t>(n)).Description;
}

void frmAudioBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Needed on each show: the hover button cannot be placed while the window is hidden, because
    // MoveHoverOverImport returns early for an invisible button.
    PlaceHoverButton();
    if (!m_keptInside) {
        // Done on the first show only, so a picker that is hidden and shown again is not moved or
        // limited anew. A window from MakeNew has no parent during Load, so the MDI test there
        // fails, and this is the first point where the frame can be found.
        m_keptInside = true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
            HWndGrab1->SetMaxHeight(static_cast<int32_t>(std::lround(ty(sub->mdiArea()->height()))));
            Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
        }
    }
}

// ---- Buttons ----

AudioBrowserButton* frmAudioBrowser::Button(const QString& key)
{
    // The designed keys are all lower case, so lowering the argument makes the search ignore case.
    // An unknown key gives null, which the button methods below treat as nothing to do or as
    // false.
    auto it = m_buttons.find(key.toLower());
    return it == m_buttons.end() ? nullptr : &it->second;
}

QAction* frmAudioBrowser::MenuEntry(const QString& key)
{
    // Matched exactly, unlike the keys of Button.
    auto it = m_menuEntries.find(key);
    return it == m_menuEntries.end() ? nullptr : it->second;
}

void frmAudioBrowser::SetButtonVisible(const QString& key, bool visible)
{
    if (AudioBrowserButton* b = Button(key))
        b->Action->setVisible(visible);
    // The hover button covers the import button and has to appear, vanish and move together with
    // it.
    if (key == QStringLiteral("import"))
        PlaceHoverButton();
}

void frmAudioBrowser::SetButtonEnabled(const QString& key, bool enabled)
{
    if (AudioBrowserButton* b = Button(key))
        b->Action->setEnabled(enabled);
}

bool frmAudioBrowser::ButtonVisible(const QString& key)
{
    AudioBrowserButton* b = Button(key);
    return b && b->Action->isVisible();
}

bool frmAudioBrowser::ButtonEnabled(const QString& key)
{
    AudioBrowserButton* b = Button(key);
    return b && b->Action->isEnabled();
}

bool frmAudioBrowser::ButtonPressed(const QString& key)
{
    AudioBrowserButton* b = Button(key);
    return b && b->Action->isChecked();
}

void frmAudioBrowser::SetButtonPressed(const QString& key, bool pressed)
{
    if (AudioBrowserButton* b = Button(key)) {
        const bool checkable = b->Action->isCheckable();
        // A dropdown such as "displaysongs" is made without a checkable action and could not show
        // as pressed, so the action is made checkable first. Releasing gives back the setting
        // found at the call.
        b->Action->setCheckable(true);
        b->Action->setChecked(pressed);
        if (!pressed)
            b->Action->setCheckable(checkable);
    }
}

void frmAudioBrowser::SetStatusText(const QString& text)
{
    StatusPanel1->setText(text);
}

QString frmAudioBrowser::StatusText() const
{
    return StatusPanel1->text();
}

std::shared_ptr<clsHardDiskItem> frmAudioBrowser::ItemOf(int32_t index) const
{
    // Valid numbers run from 1 to size - 1: with 21 slots, 1 to 20. Zero, numbers beyond the end
    // and slots without a control give null, and so may a control that holds no item, so callers
    // have to test the result.
    if (index < 1 || index >= static_cast<int32_t>(hdItem.size()) || !hdItem[static_cast<size_t>(index)])
        return nullptr;
    return hdItem[static_cast<size_t>(index)]->GetHardDiskItem();
}

// ---- Display modes and layout ----

void frmAudioBrowser::SetDisplayMode(int32_t NewMode, bool SetToolbar)
{
    // The mode is set first because ArrangeItemDisplay reads it. SetToolbar is true when code
    // chooses the mode; on a toolbar click it is false, as the exclusive group has already pressed
    // the button.
    DisplayMode = NewMode;
    ArrangeItemDisplay();
    // The selection is dropped because the same item number stands for another place in the new
    // layout.
    SelectedItemIndex = 0;
    SelectedReference.clear();
    shpHighlight->hide();
    if (NewMode == 0 || NewMode == 1) {
        if (SetToolbar)
            SetButtonPressed(NewMode == 0 ? QStringLiteral("displaygrid") : QStringLiteral("displaysinglerow"), true);
        SetButtonVisible(QStringLiteral("print"), false);
        SetButtonVisible(QStringLiteral("printsep"), false);
        picHDRange->hide();
        m_rangeAction->setVisible(false);
    } else if (NewMode == 2) {
        if (SetToolbar)
            SetButtonPressed(QStringLiteral("displaylist"), true);
        SetButtonVisible(QStringLiteral("print"), true);
        SetButtonVisible(QStringLiteral("printsep"), true);
        // The list has no pages. In the other modes ArrangeItemDisplay has already set this to 20
        // or 10.
        ItemsPerPage = 0;
        const bool numeric = NumericReferences();
        m_rangeAction->setVisible(numeric);
        picHDRange->setVisible(numeric);
    } else {
        // An unknown mode leaves before the registry is touched, so it is not stored.
        return;
    }
    // The list is the default, so it is stored by deleting the value, and Load then reads 2. The
    // picker forces the single row mode and must not overwrite what the user chose for the full
    // browser.
    if (!bMiniBrowserMode) {
        if (DisplayMode == 2)
            Registry::DeleteRegValue(Registry::HKEY_CURRENT_USER, kRegKey, kRegMode);
        else
            Registry::SaveRegLong(Registry::HKEY_CURRENT_USER, kRegKey, kRegMode, DisplayMode, 2);
    }
}

void frmAudioBrowser::ArrangeControls()
{
    // The display area lies below the toolbars and above the status bar; the list fills it less
    // the designed margins (60 twips below the toolbars, 120 across, 60 above the status bar).
    const QRect area = displayArea->rect();
    const int left = px(60);
    // Holding at 0 keeps a very small window from giving a negative size. At fifteen twips to a
    // pixel, a display area of 700 by 400 pixels puts the list at 4, 4 with a size of 692 by 392.
    const int width = std::max(0, area.width() - px(120));
    const int height = std::max(0, area.height() - py(120));
    lvwHDItems->setGeometry(left, py(60), width, height);
    // The loading panel always takes the list's rectangle, even while hidden: ArrangeItemDisplay
    // uses its corner as the origin of the item boxes and its width as the width of a single row.
    picLoading->setGeometry(lvwHDItems->geometry());
    if (pnlAnimation)
        pnlAnimation->move((picLoading->width() - pnlAnimation->width()) / 2,
                           (picLoading->height() - pnlAnimation->height()) / 2);
    if (prgProgress && StatusPanel2)
        prgProgress->setGeometry(1, 1, std::max(0, StatusPanel2->width() - 2), std::max(0, StatusPanel2->height() - 2));
}

void frmAudioBrowser::ApplyLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH)
{
    HWndGrab1->SetMinWidth(minW);
    HWndGrab1->SetMinHeight(minH);
    HWndGrab1->SetMaxWidth(maxW);
    HWndGrab1->SetMaxHeight(maxH);
}

void frmAudioBrowser::ClampIntoLimits()
{
    // Inside an MDI area the frame is what has to change size; without an outer window it is this
    // widget. A maximized or minimized window is left as it is.
    QWidget* outer = HWndGrab1->OuterWindow() ? HWndGrab1->OuterWindow() : this;
    if (outer->isMaximized() || outer->isMinimized())
        return;
    const QSize limited = HWndGrab1->Limited(outer->size());
    // The resize can lead back into Rearrange, which notes the nested call and lays out once more.
    if (limited != outer->size())
        outer->resize(limited);
}

// Hides every box first, then creates, places and shows those the mode needs. The list mode ends
// early, with paging switched off. For the other modes the limits must be applied before the boxes
// are placed, because they can change the window's size and with it the room the boxes are
// measured against.
void frmAudioBrowser::ArrangeItemDisplay()
{
    ArrangeControls();
    if (DisplayMode == 2) {
        SetButtonEnabled(QStringLiteral("backward"), false);
        SetButtonEnabled(QStringLiteral("forward"), false);
        shpHighlight->hide();
        lvwHDItems->show();
        lvwHDItems->raise();
        picLoading->setGeometry(lvwHDItems->geometry());
        // Slots may be null: slot 0 is, and so is any number for which no control was made yet.
        for (HardDiskItem* control : hdItem)
            if (control)
                control->hide();
        ApplyLimits(kLimits[2].minW, kLimits[2].minH, kLimits[2].maxW, kLimits[2].maxH);
        ClampIntoLimits();
        update();
        return;
    }
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    if (DisplayMode == 0 || DisplayMode == 1) {
        lvwHDItems->hide();
        SetButtonEnabled(QStringLiteral("backward"), true);
        SetButtonEnabled(QStringLiteral("forward"), true);
        const ModeLimits& l = kLimits[DisplayMode];
        if (DisplayMode == 1)
            OnJumpTextChanged();
        ApplyLimits(l.minW, l.minH, l.maxW, l.maxH);
        // ApplyLimits has just allowed 90000 again, so the picker's fixed width of 5610 has to be
        // put back on each layout, or the picker could be widened.
        if (bMiniBrowserMode && DisplayMode == 1)
            HWndGrab1->SetMaxWidth(5610);
        if (DisplayMode == 0) {
            columns = 4;
            rows = 5;
            boxWidth = kGridBoxWidth;
            boxHeight = kGridBoxHeight;
        } else {
            columns = 1;
            rows = 10;
            boxWidth = static_cast<int32_t>(std::lround(tx(picLoading->width())));
            boxHeight = kRowBoxHeight;
        }
    } else {
        lvwHDItems->hide();
    }
    ClampIntoLimits();
    // The clamp may have changed the window's size, so the list and loading panel are measured
    // again, and the single row's width below is taken from the new panel.
    ArrangeControls();
    if (DisplayMode == 1)
        boxWidth = static_cast<int32_t>(std::lround(tx(picLoading->width())));
    for (HardDiskItem* control : hdItem)
        if (control)
            control->hide();
    for (int32_t c = 1; c <= columns; ++c) {
        for (int32_t r = 1; r <= rows; ++r) {
            // Numbers run down each column before the next one starts: in the grid, column 2, row
            // 3 is (2 - 1) * 5 + 3 = 8.
            const int32_t i = (c - 1) * rows + r;
            if (static_cast<int32_t>(hdItem.size()) <= i)
                hdItem.resize(static_cast<size_t>(i) + 1, nullptr);
            // The reference is taken after the resize, which may move the vector's storage.
            // Through it a new control goes straight into its slot; existing controls are used
            // again in each mode.
            HardDiskItem*& control = hdItem[static_cast<size_t>(i)];
            if (!control)
                control = MakeItemControl(i);
            control->SetSkinnyMode(DisplayMode != 0);
            // Positions are worked out in twips and turned into pixels last. At fifteen twips to a
            // pixel and an origin of 60, 60, grid box 8 starts at 60 + 2685 = 2745 twips across
            // and 60 + 2 * 1290 = 2640 down, that is at 183, 176. The 30 twips taken off its size
            // leave a gap of two pixels.
            const int leftTw = static_cast<int>(std::lround(tx(picLoading->x()))) + (c - 1) * boxWidth;
            const int topTw = static_cast<int>(std::lround(ty(picLoading->y()))) + (r - 1) * boxHeight;
            control->setGeometry(px(leftTw), py(topTw), std::max(0, px(boxWidth - 30)),
                                 std::max(0, py(boxHeight - 30)));
        }
    }
    // 20 for the grid, 10 for single rows and 0 for a mode that is neither.
    ItemsPerPage = columns * rows;
    // Boxes beyond the page are kept but stay hidden: after a change from the grid to single rows,
    // 11 to 20 wait for the next grid.
    for (int32_t i = 1; i < static_cast<int32_t>(hdItem.size()); ++i)
        if (HardDiskItem* control = hdItem[static_cast<size_t>(i)])
            control->setVisible(i <= ItemsPerPage);
    // The selected box may have moved, so the frame is drawn round it again.
    if (shpHighlight->isVisible() && SelectedItemIndex > 0)
        HighlightItem(SelectedItemIndex);
}

void frmAudioBrowser::PlaceHoverButton()
{
    AudioBrowserButton* import = Button(QStringLiteral("import"));
    if (!import || !hovImport)
        return;
    const bool shown = import->Action->isVisible();
    // Comes before the move, because MoveHoverOverImport does nothing for a hidden button. While
    // the window itself is not shown the button still counts as hidden, and showEvent repeats the
    // call.
    hovImport->setVisible(shown);
    if (!shown)
        return;
    // The toolbar's own layout places its buttons within the width the window gives it (resizing
    // the toolbar to its preferred width would cut off the hover button lying past its buttons).
    if (QLayout* buttons = toolButtons->layout())
        buttons->activate();
    MoveHoverOverImport();
}

void frmAudioBrowser::MoveHoverOverImport()
{
    if (!m_importButton || !hovImport || !hovImport->isVisible())
        return;
    // Takes the import button's left edge, is centred in the toolbar's height and never starts
    // above it. Raising it keeps it in front of the toolbar's own buttons.
    hovImport->move(m_importButton->x(), std::max(0, (toolButtons->height() - hovImport->height()) / 2));
    hovImport->raise();
}

void frmAudioBrowser::resizeEvent(QResizeEvent* event)
{
    // The display area's callback leads to Rearrange as well, so one resize can reach it twice;
    // m_arranging only stops calls that are nested.
    QWidget::resizeEvent(event);
    Rearrange();
}

void frmAudioBrowser::Rearrange()
{
    QWidget* outer = HWndGrab1->OuterWindow() ? HWndGrab1->OuterWindow() : this;
    // The mode's limits do not apply to a maximized or minimized window, so only the list, the
    // loading panel and the progress bar are fitted.
    if (outer->isMinimized() || outer->isMaximized()) {
        ArrangeControls();
        return;
    }
    // Keeping the window within its limits may resize it again while it is being laid out (the
    // first layout of a window opened below its minimum size does): the layout then runs once more
    // for the size it ended with, so the list never keeps the rectangle of an earlier size.
    if (m_arranging) {
        m_arrangeAgain = true;
        return;
    }
    m_arranging = true;
    // The loop ends as soon as a pass caused no nested call. The bound of three ends it even if
    // the size never settles.
    for (int pass = 0; pass < 3; ++pass) {
        m_arrangeAgain = false;
        ArrangeControls();
        ArrangeItemDisplay();
        PlaceHoverButton();
        if (!m_arrangeAgain)
            break;
    }
    m_arranging = false;
}

// ---- Picker ----

void frmAudioBrowser::SetMiniBrowserMode(bool on)
{
    // Set before SetDisplayMode, which reads it to leave the stored mode alone and to hold the
    // single row's maximum width at 5610.
    bMiniBrowserMode = on;
    for (const char* key : {"displaysep", "displaygrid", "displaysinglerow", "displaylist"})
        SetButtonVisible(QString::fromLatin1(key), !on);
    const bool saveable = (State().PrimaryAudioFlags & afSaveableAudio) != 0;
    for (const char* key : {"editsep", "edit", "newsep", "new", "importsep", "import", "tick"})
        SetButtonVisible(QString::fromLatin1(key), !on && saveable);
    if (on) {
        SetDisplayMode(1, true);
        // Follows SetDisplayMode, whose limits would otherwise replace these. Equal minimum and
        // maximum fix the width.
        HWndGrab1->SetMinWidth(5610);
        HWndGrab1->SetMaxWidth(5610);
        QWidget* outer = HWndGrab1->OuterWindow() ? HWndGrab1->OuterWindow() : this;
        // The frame's borders come on top of the window's own width. At fifteen twips to a pixel
        // 5610 is 374 pixels, so a frame 8 pixels wider than the window is set to 382.
        const int extra = outer == this ? 0 : outer->width() - width();
        outer->resize(px(5610) + extra, outer->height());
        DisplayHDItems();
    }
}

void frmAudioBrowser::PickReference(const QString& reference)
{
    // The result is stored before HideWindow, because that emits PickFinished and a receiver may
    // read it at once.
    m_tag = reference;
    m_hdReference = reference;
    m_cancelled = false;
    HideWindow();
}

void frmAudioBrowser::CancelPick()
{
    // Clears both texts as well as setting the flag, so no reference of an earlier pick remains.
    m_tag.clear();
    m_hdReference.clear();
    m_cancelled = true;
    HideWindow();
}

void frmAudioBrowser::HideWindow()
{
    // In an MDI area the frame has to be hidden too, or it would stay behind empty.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    hide();
    // Emitted last, when the result is stored and the window is hidden.
    emit PickFinished();
}

// ---- Toolbar and menu clicks ----

void frmAudioBrowser::OnButtonClicked(const QString& key)
{
    // Stop is the only button that gets through while work is running.
    if (bBusy && key != QStringLiteral("stop"))
        return;
    if (key == QStringLiteral("displaygrid") || key == QStringLiteral("displaysinglerow") ||
        key == QStringLiteral("displaylist")) {
        // The click has already pressed the button in its group, so the toolbar is not set again.
        // The items are then displayed anew, since the mode change dropped the selection and
        // rearranged the boxes.
        SetDisplayMode(key == QStringLiteral("displaygrid")        ? 0
                       : key == QStringLiteral("displaysinglerow") ? 1
                                                                   : 2,
                       false);
        DisplayHDItems();
        return;
    }
    if (key == QStringLiteral("jump") || key == QStringLiteral("backward") || key == QStringLiteral("forward")) {
        NavigationClicked(key);
        return;
    }
    if (key == QStringLiteral("stop")) {
        // While work runs, only the flag is set, for that work to notice. DoCommand gets the click
        // only when the browser is idle.
        bStopRequested = true;
        if (!bBusy)
            DoCommand(key);
        return;
    }
    // A check button keeps its new state; the command reads it.
    DoCommand(key);
}

void frmAudioBrowser::OnMenuClicked(const QString& buttonKey, QAction* entry)
{
    if (bBusy)
        return;
    const QString entryKey = entry->data().toString();
    if (buttonKey == QStringLiteral("displaysongs") || buttonKey == QStringLiteral("displaylinks")) {
        // The number follows one letter, so "c12" gives 12. "Advanced" has empty data and gives 0.
        const int32_t n = entryKey.size() > 1 ? static_cast<int32_t>(LeadingNumber(entryKey.mid(1))) : 0;
        if (n == 0) {
            // The filter buttons are brought up to date only when the options report a change to
            // be taken over, and no command follows from here.
            if (RunFilterOptions())
                UpdateDatabaseFilterButtons();
            return;
        }
        // One kind is shown at a time: the chosen category sets its own number and puts the other
        // kind at -1. Exclusions from an earlier filter are switched off, or they would still act
        // on the new choice. The entry's key then goes on to DoCommand below, like that of any
        // other menu.
        SetButtonPressed(buttonKey, true);
        if (buttonKey == QStringLiteral("displaysongs")) {
            SongCategory = n;
            LinkCategory = -1;
        } else {
            LinkCategory = n;
            SongCategory = -1;
        }
        ExcludeSongCategory = false;
        ExcludeLinkCategory = false;
        CheckCartMode = 2;
        UpdateDatabaseFilterButtons();
    }
    if (!entryKey.isEmpty())
        DoCommand(entryKey);
}

// ---- Item updated ----

void frmAudioBrowser::HardDiskItemUpdated(const QString& HDRef)
{
    // Works on the item boxes only; the list mode is not touched here.
    if (DisplayMode == 2)
        return;
    iPlayoutSystem* playout = Playout();
    if (!playout)
        return;
    // The loop has no early end, so each box that holds this reference is refreshed, hidden ones
    // included. References are compared without regard to case.
    for (size_t i = 1; i < hdItem.size(); ++i) {
        HardDiskItem* control = hdItem[i];
        if (!control)
            continue;
        std::shared_ptr<clsHardDiskItem> item = control->GetHardDiskItem();
        if (!item || item->Reference.compare(HDRef, Qt::CaseInsensitive) != 0)
            continue;
        // A read that fails keeps the item shown.
        std::shared_ptr<clsHardDiskItem> saved;
        // hdItem keeps its old item when this read raises an error or gives null, since the
        // control is set only with a result.
        vbrt::IgnoringErrors([&] { saved = playout->GetHardDiskItem(HDRef, hitNonSpecific, false); });
        if (saved)
            control->SetHardDiskItem(saved);
    }
}

// ---- Search history ----

void frmAudioBrowser::SaveSearchHistory()
{
    auto& history = AudioSearchHistory();
    const int count = comboSearch->count();
    // k counts positions from 1, hence itemText(k - 1). It starts at 3 to pass over the "<All
    // ...>" entry and the dashes, and ends at 32, the last slot. A blank text leaves its slot
    // unchanged.
    for (int k = 3; k <= count && k <= 32; ++k) {
        const QString text = comboSearch->itemText(k - 1);
        if (!text.trimmed().isEmpty())
            history[static_cast<size_t>(k)] = text;
    }
    // Slots past the end of the box are emptied, so entries that are gone do not return: with 5
    // entries in the box, slots 3 to 5 are written and 6 to 32 cleared.
    for (int k = count + 1; k <= 32; ++k)
        if (k >= 1)
            history[static_cast<size_t>(k)].clear();
}

// ---- Closing ----

void frmAudioBrowser::closeEvent(QCloseEvent* event)
{
    // The picker closed from its close box (its frame closes it by code too) only hides and
    // cancels the pick; Unload closes it for good, and its owner deletes it.
    if (bMiniBrowserMode && !m_unloading) {
        // The event is ignored before CancelPick hides the window, so Qt does not carry the close
        // through and the picker can be shown again.
        event->ignore();
        CancelPick();
        return;
    }
    // The flags are set before the base class takes the close, so that work still running can see
    // it has to end.
    bClosing = true;
    bStopRequested = true;
    bAnimationPlaying = false;
    pnlAnimation->hide();
    QWidget::closeEvent(event);
}

void frmAudioBrowser::Unload()
{
    // Must be set before the close, or closeEvent would take it for the close box of the picker
    // and only hide the window.
    m_unloading = true;
    bClosing = true;
    bStopRequested = true;
    // Inside an MDI area the frame is closed, and the frame passes the close on to this window;
    // closing only the window would miss the frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
