// The link card: set-up and layout, the edited state, the field handlers and the focus rule of its
// controls.

#include "app/library/frmLink.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardFields.h"
#include "app/library/CardHourGrid.h"
#include "classes/iPlayoutSystem.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

using namespace CardWindow;

// The product title's box and text follow the seven copyright entries both cards have.
static_assert(std::tuple_size_v<decltype(std::declval<const frmLink&>().CopyrightBoxes())> == 8);
// Seven shared entries and the product title make eight. An entry added to only one of the two
// lists stops the build.
static_assert(std::tuple_size_v<decltype(frmLink::CopyrightTexts())> == 8);

// ---- Creation ---------------------------------------------------------------------------------------

frmLink::frmLink(clsSVDatabase* database, QWidget* parent) : CardBase(database, parent)
{
    // Called from this body because a virtual call made during CardBase's own constructor would
    // not yet reach the functions of frmLink.
    setUp("frmLink", false);
}

// Stacks the card from top to bottom: number row, title, tabbed pages, foot. The helpers that take
// *this work on the card's own members, so a control has to be built before a line that places it.
void frmLink::buildControls()
{
    QVBoxLayout* outer = OuterColumn(this);

    // The number, the item kind and the title head the card above its pages.
    const NumberRow number = BuildNumberRow(this, ItemWord());
    picLinkNumber = number.Panel;
    lblLinkNumber = number.Caption;
    txtLinkNumber = number.Box;
    cmdSuggestLinkNumber = number.Suggest;
    QHBoxLayout* numberRow = number.Row;
    // Radio buttons with the same parent exclude one another. These two share picLinkNumber, which
    // keeps them apart from the follow pair on the Scheduling page.
    optLink = Named(new QRadioButton(QStringLiteral("Link with audio"), picLinkNumber), "optLink");
    optText = Named(new QRadioButton(QStringLiteral("Script only"), picLinkNumber), "optText");
    // Checking from code does not emit clicked, so this does not run itemKind_Click; the pages are
    // built to match the audio kind from the start.
    optLink->setChecked(true);
    numberRow->addSpacing(24);
    numberRow->addWidget(optLink);
    numberRow->addWidget(optText);
    numberRow->addStretch(1);
    outer->addWidget(picLinkNumber);

    lblLinkTitle = Label(QStringLiteral("Link Title:"), "lblLinkTitle", this);
    txtLinkTitle = LineEdit("txtLinkTitle", this, 100);
    outer->addLayout(CaptionedRow(lblLinkTitle, txtLinkTitle));

    // The entries of a braced list are evaluated from left to right, so the General page, with
    // rtfNotes[1], is complete before the Notes page makes rtfNotes[0].
    BuildTabs(*this, outer,
              {{buildGeneralPage(), "General"},
               {buildSchedulingPage(), "Scheduling"},
               {buildCopyrightPage(), "Copyright"},
               {buildNotesPage(), "Link Notes"}});

    cmdViewHistory = Button(QStringLiteral("View &History"), "cmdViewHistory", this);
    cmdViewHistory->setEnabled(false);
    BuildFoot(*this, cmdViewHistory);
}

// Fills the page's grid row by row. Other Info and the second notes box share the last row, and
// itemKind_Click shows one or the other.
QWidget* frmLink::buildGeneralPage()
{
    const auto [page, grid] = NewPage("pageGeneral");

    BuildCategoryRows(*this, page, grid);

    // The medium, its item and track, BPM, Throw and the sweeper tick.
    picLinkDetails = Named(new QWidget(page), "picLinkDetails");
    auto* details = new QHBoxLayout(picLinkDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    BuildMediaBoxes(*this, picLinkDetails, 9, 4);
    for (QWidget* w : std::initializer_list<QWidget*>{lblMedia, comboMedia, lblItemNumber, txtItemNumber,
                                                      lblTrackNumber, txtTrackNumber})
        details->addWidget(w);
    details->addStretch(1);

    BuildBpmAndThrow(*this, page);
    chkSweeper = Named(new QCheckBox(QStringLiteral("Sweeper"), page), "chkSweeper");
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(4);
    AddBpmAndThrow(*this, numbers);
    numbers->addSpacing(12);
    numbers->addWidget(chkSweeper);
    numbers->addStretch(1);

    // The cart reference and its buttons.
    QHBoxLayout* reference = BuildReferenceRow(*this, page);

    lblOtherInformation = Label(QStringLiteral("Other Info:"), "lblOtherInformation", page);
    txtOtherInformation = Memo("txtOtherInformation", page, 2);
    rtfNotes[1] = NotesBox("rtfNotes1", page);
    // Starts hidden because the card starts as a link with audio, whose notes are on the Notes
    // page.
    rtfNotes[1]->hide();

    // Rows 0 and 1 are left to BuildCategoryRows. From here the details take row 2, the numbers 3,
    // the reference 4, the times 5 and the characteristics 6, which leaves row at 7 for the
    // information.
    int row = 2;
    grid->addWidget(picLinkDetails, row++, 0, 1, 4);
    grid->addLayout(numbers, row++, 0, 1, 4);
    grid->addLayout(reference, row++, 0, 1, 4);

    // The times get a grid of their own, so their column widths do not push the page's columns
    // about. Its column 4 takes the spare width and keeps the boxes at the left.
    auto* timesPanel = new QWidget(page);
    auto* times = new QGridLayout(timesPanel);
    times->setContentsMargins(0, 0, 0, 0);
    BuildCardTimeBoxes(*this, timesPanel, times, 0);
    times->setColumnStretch(4, 1);
    grid->addWidget(timesPanel, row++, 0, 1, 4);

    grid->addWidget(BuildCardCharacteristics(*this, page), row++, 0, 1, 4);

    grid->addWidget(lblOtherInformation, row, 0, Qt::AlignTop);
    auto* information = new QVBoxLayout();
    information->addWidget(txtOtherInformation);
    information->addWidget(rtfNotes[1], 1);
    grid->addLayout(information, row, 1, 1, 3);
    return StretchPage(grid, 3, row);
}

QWidget* frmLink::buildSchedulingPage()
{
    const auto [page, grid] = NewPage("pageScheduling");

    // The hour grid over the whole width; below it the dates and the other locations beside the
    // song types, so that the card is no wider than the grid and the types' captions, nor taller
    // than the main window's area at its first size.
    grid->addLayout(BuildCardHourBlock(*this, page), 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);

    BuildDatePickers(*this, page);
    auto* dates = new QVBoxLayout();
    dates->addWidget(dtStartDate);
    dates->addWidget(dtEndDate);
    dates->addLayout(BuildLocationsRow(*this, page), 1);
    grid->addLayout(dates, 1, 0);

    auto* follow = new QVBoxLayout();
    // Both buttons are children of the page and not of fraFollow: followOption_Click disables the
    // frame, and a button inside it could then no longer be clicked to switch back.
    optNoFollow = Named(new QRadioButton(page), "optNoFollow");
    optFollow = Named(new QRadioButton(page), "optFollow");
    optNoFollow->setChecked(true);
    fraFollow = Named(new QGroupBox(page), "fraFollow");
    auto* followFrame = new QVBoxLayout(fraFollow);
    listFollow = Named(new QListWidget(fraFollow), "listFollow");
    // In this mode a plain click adds or removes one entry and leaves the others as they are, with
    // no need for Ctrl.
    listFollow->setSelectionMode(QAbstractItemView::MultiSelection);
    followFrame->addWidget(listFollow);
    follow->addWidget(optNoFollow);
    follow->addWidget(optFollow);
    follow->addWidget(fraFollow, 1);
    grid->addLayout(follow, 1, 1);
    return StretchPage(grid, 1, 1);
}

QWidget* frmLink::buildCopyrightPage()
{
    const auto [page, grid] = NewPage("pageCopyright");
    // The result is the first free row below the shared entries, so Web Notes moves down by itself
    // if an entry is added to the head.
    int row = BuildCopyrightHead(
        *this, page, grid,
        {"Music Title:", "Performer:", "Composer/Arranger:", "Publisher:", "Record Label:", "Record(ing) No:",
         "Promoter:"},
        {{&comboProductTitle, &lblProductTitle, "Product Title:", "lblProductTitle", "comboProductTitle"}},
        QStringLiteral("You should enter any Copyright Details here rather than on the Cart's Copyright Tab (under "
                       "Edit Cart) as the information entered here overrides the information entered on the Carts."));

    lblWebNotes = Label(QStringLiteral("Web Notes:"), "lblWebNotes", page);
    txtWebNotes = Memo("txtWebNotes", page, 3);
    grid->addWidget(lblWebNotes, row, 0, Qt::AlignTop);
    grid->addWidget(txtWebNotes, row++, 1, 1, 2);
    // Here row is already one past Web Notes, whereas the General page passes the row its last
    // controls occupy.
    return StretchPage(grid, 1, row);
}

// Lays the notes box and a covering label over the same area. The page is made without a parent
// and handed to BuildTabs by buildControls.
QWidget* frmLink::buildNotesPage()
{
    auto* page = Named(new QWidget(), "pageNotes");
    auto* stack = new QStackedLayout(page);
    // Keeps both widgets visible at once instead of only the current one, so showing, hiding and
    // raising the cover is left to itemKind_Click.
    stack->setStackingMode(QStackedLayout::StackAll);
    rtfNotes[0] = NotesBox("rtfNotes0", page);
    pnlNoteCover =
        Label(QStringLiteral("The notes of a script-only link are on the General tab."), "pnlNoteCover", page);
    pnlNoteCover->setAlignment(Qt::AlignCenter);
    // Without a filled background the label would be see-through, and whatever lies beneath would
    // show between its words.
    pnlNoteCover->setAutoFillBackground(true);
    pnlNoteCover->hide();
    stack->addWidget(rtfNotes[0]);
    stack->addWidget(pnlNoteCover);
    return page;
}

// ---- The window's set-up ---------------------------------------------------------------------------

void frmLink::Form_Load()
{
    clsSVDatabase& db = database();
    db.ReadCatsTypesStyles();
    gridWeek->AllowAll();
    fillLists();
    const bool onlyAudio = db.DBOnlyAllowHardDiskItems != 0;
    // itemKind_Click tests the same setting again; without that, switching from script back to
    // audio would bring the hidden row back.
    picLinkDetails->setVisible(!onlyAudio);
    finishLoad({picLinkDetails, picLinkNumber});
}

void frmLink::fillLists()
{
    // Comes first because the lines below read m_lists.
    fillSharedLists();
    const bool types = m_lists.FollowSongTypes;
    // One flag picks the word in both captions: when set they end in "any Type." and "these
    // Types:", otherwise in "any Category." and "these Categories:".
    optNoFollow->setText(
        QStringLiteral("This Link can be scheduled to play in front of a Song with any ###.")
            .replace(QStringLiteral("###"), types ? QStringLiteral("Type") : QStringLiteral("Category")));
    optFollow->setText(
        QStringLiteral("This Link can only be scheduled to play before a Song with these ###:")
            .replace(QStringLiteral("###"), types ? QStringLiteral("Types") : QStringLiteral("Categories")));
    // Emptied first, so a second call does not list the entries twice.
    listFollow->clear();
    for (const CardValues::ListEntry& entry : m_lists.Follow) {
        auto* item = new QListWidgetItem(entry.Text, listFollow);
        // The constructor above has already put the item into the list, which owns it. The number
        // stored here identifies the entry apart from its caption.
        item->setData(Qt::UserRole, entry.ItemData);
    }
}

// ---- The edited state and the field handlers -------------------------------------------------------

void frmLink::connectHandlers()
{
    // Radio buttons and ticks are tied to clicked, which only a user's action or click() emits.
    // The text boxes use textChanged, which also fires when code sets the text, so filling the
    // card from code reaches their handlers too.
    auto edited = [this] { markEdited(); };
    connect(txtLinkTitle, &QLineEdit::textChanged, this, [this] { txtLinkTitle_Change(); });
    connect(txtOtherInformation, &QPlainTextEdit::textChanged, this, edited);
    // The index is captured by value, since the loop variable is gone by the time a handler runs.
    for (size_t i = 0; i < rtfNotes.size(); ++i)
        connect(rtfNotes[i], &QTextEdit::textChanged, this, [this, i] { rtfNotes_Change(i); });
    connect(optLink, &QRadioButton::clicked, this, [this] { itemKind_Click(); });
    connect(optText, &QRadioButton::clicked, this, [this] { itemKind_Click(); });
    connect(optFollow, &QRadioButton::clicked, this, [this] { followOption_Click(); });
    connect(optNoFollow, &QRadioButton::clicked, this, [this] { followOption_Click(); });
    connect(listFollow, &QListWidget::itemSelectionChanged, this, edited);
    connect(chkSweeper, &QCheckBox::clicked, this, edited);
    connect(cmdSuggestLinkNumber, &QAbstractButton::clicked, this, [this] { cmdSuggestLinkNumber_Click(); });
    connectShared();
}

void frmLink::txtLinkTitle_Change()
{
    titleChanged(txtLinkTitle->text());
}

// Copies the changed box to the other one: 1 - box turns 0 into 1 and 1 into 0, which holds for
// exactly two boxes. Setting the other box's text calls this function again before the copy
// returns; m_mirroring then skips the copying back, and only markEdited runs. Without the flag the
// two boxes could go on setting each other.
void frmLink::rtfNotes_Change(size_t box)
{
    // The two boxes hold the same notes; the copy does not bounce back.
    if (!m_mirroring) {
        m_mirroring = true;
        rtfNotes[1 - box]->SetTextRTF(rtfNotes[box]->TextRTF());
        m_mirroring = false;
    }
    markEdited();
}

// Works from the state of optText, not from which button was clicked, so a second click on the
// same button gives the same picture.
void frmLink::itemKind_Click()
{
    const bool script = optText->isChecked();
    pnlNoteCover->setVisible(script);
    if (script)
        pnlNoteCover->raise();
    // Exactly one notes box is shown: the one on the General page for a script, the one on the
    // Notes page for audio. rtfNotes_Change keeps their contents equal, so no text is lost in the
    // switch.
    rtfNotes[1]->setVisible(script);
    rtfNotes[0]->setVisible(!script);
    lblOtherInformation->setText(script ? QStringLiteral("Notes: ") : QStringLiteral("Other Info:"));
    txtOtherInformation->setVisible(!script);
    picLinkDetails->setVisible(!script && database().DBOnlyAllowHardDiskItems == 0);
    ShowCartRow(*this, !script);
    // These are hidden, not emptied, so their values are back when the kind returns to audio.
    for (QWidget* w : std::initializer_list<QWidget*>{lblGender, comboGender, txtBPM, lblBPM, cmdSetBPM, chkSweeper})
        w->setVisible(!script);
}

// The selected entries stay selected while the list is disabled, so switching away and back does
// not lose them.
void frmLink::followOption_Click()
{
    const bool on = optFollow->isChecked();
    fraFollow->setEnabled(on);
    listFollow->setEnabled(on);
    QPalette palette = listFollow->palette();
    // The colour comes from the application's palette because the list's own Base may still be the
    // grey set by an earlier call.
    palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    listFollow->setPalette(palette);
    markEdited();
}

// ---- The focus rule -------------------------------------------------------------------------------

// A line edit, or the text of an editable drop-down list, selects its whole text.
void frmLink::focusIn(QWidget* widget)
{
    // The text field inside an editable drop-down list has that list as its parent, so the list is
    // passed on instead of the inner field. A widget that is neither such a field nor a line edit
    // is left alone.
    auto* owner = qobject_cast<QComboBox*>(widget->parentWidget());
    if (owner && owner->isEditable())
        CardFields::SelectAllLater(owner);
    else if (qobject_cast<QLineEdit*>(widget))
        CardFields::SelectAllLater(widget);
}
