// The song card: set-up and layout, the edited state, the field handlers and the focus rule of its
// controls.

#include "app/library/frmSong.h"

#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardFields.h"
#include "app/library/CardHourGrid.h"
#include "app/library/ItemCardEncodings.h"
#include "classes/iPlayoutSystem.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace CardWindow;

namespace {

// The limits of udYear, not of the text: a typed 1850 stays in txtYear and the bar keeps its
// place.
constexpr int kYearMinimum = 1900;
constexpr int kYearMaximum = 2100;

} // namespace

// ---- Creation ---------------------------------------------------------------------------------------

frmSong::frmSong(clsSVDatabase* database, QWidget* parent) : CardBase(database, parent)
{
    // Called from this body, when the CardBase part is complete: virtual calls made while a base
    // constructor runs do not reach frmSong's overrides.
    setUp("frmSong", true);
}

// Builds the card from top to bottom in one column: the head, the tab pages, the look-up buttons
// and the foot. The widgets get their parents here, which delete them; the signals are connected
// separately in connectHandlers.
void frmSong::buildControls()
{
    QVBoxLayout* outer = OuterColumn(this);

    // The number, title and artists head the card above its pages.
    auto* head = new QGridLayout();
    head->setHorizontalSpacing(6);
    head->setVerticalSpacing(4);
    const NumberRow number = BuildNumberRow(this, ItemWord());
    picSongNumber = number.Panel;
    lblSongNumber = number.Caption;
    txtSongNumber = number.Box;
    cmdSuggestSongNumber = number.Suggest;
    number.Row->addStretch(1);
    imgLogo = Named(new QLabel(this), "imgLogo");
    // The fixed size matters beyond the layout: Form_Load scales the logo to it. Scaled contents
    // stay off so that the label does not stretch the picture out of its proportions.
    imgLogo->setFixedSize(ui::TwipsToPixelsX(1200), ui::TwipsToPixelsY(700));
    imgLogo->setScaledContents(false);
    imgLogo->setAlignment(Qt::AlignRight | Qt::AlignTop);

    lblSongTitle = Label(QStringLiteral("Song Title:"), "lblSongTitle", this);
    txtSongTitle = LineEdit("txtSongTitle", this, 50);
    lblArtists = Label(QStringLiteral("Artists:"), "lblArtists", this);
    auto* artists = new QHBoxLayout();
    const char* artistNames[3] = {"comboArtist1", "comboArtist2", "comboArtist3"};
    // The three boxes share one model, so an artist list filled once serves them all. Index -1
    // comes after setModel, which may select an entry by itself, and leaves each box without a
    // choice.
    for (size_t i = 0; i < comboArtist.size(); ++i) {
        comboArtist[i] = Named(new CardComboBox(this), artistNames[i]);
        comboArtist[i]->setModel(m_artists.Model());
        comboArtist[i]->setCurrentIndex(-1);
        comboArtist[i]->setMinimumWidth(ui::TwipsToPixelsX(2600));
        artists->addWidget(comboArtist[i], 1);
    }
    lblOtherArtists = Label(QStringLiteral("Other Artists:"), "lblOtherArtists", this);
    txtOtherArtists = Memo("txtOtherArtists", this, 2);
    cmdMoreArtists = Button(QStringLiteral("More"), "cmdMoreArtists", this);
    head->addWidget(picSongNumber, 0, 0, 1, 3);
    head->addWidget(imgLogo, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);
    head->addWidget(lblSongTitle, 1, 0);
    head->addWidget(txtSongTitle, 1, 1, 1, 2);
    head->addWidget(lblArtists, 2, 0);
    head->addLayout(artists, 2, 1, 1, 3);
    head->addWidget(lblOtherArtists, 3, 0, Qt::AlignTop);
    head->addWidget(txtOtherArtists, 3, 1, 1, 2);
    head->addWidget(cmdMoreArtists, 3, 3, Qt::AlignLeft | Qt::AlignTop);
    head->setColumnStretch(1, 1);
    outer->addLayout(head);

    // The page builders run in the order written, as a braced list is evaluated from left to
    // right, and each stores its controls in the card's members. A doubled ampersand gives one
    // visible ampersand on the tab, where a single one would mark a shortcut key.
    BuildTabs(*this, outer,
              {{buildGeneralPage(), "General"},
               {buildCartPage(), "Audio && Characteristics"},
               {buildSchedulingPage(), "Scheduling"},
               {buildCopyrightPage(), "Copyright && Notes"}});

    // The look-ups.
    pnlOptions = Named(new QWidget(this), "pnlOptions");
    auto* options = new QHBoxLayout(pnlOptions);
    options->setContentsMargins(0, 0, 0, 0);
    cmdArtistDetails = Button(QStringLiteral("A&rtist Details"), "cmdArtistDetails", pnlOptions);
    cmdSongTitleDetails = Button(QStringLiteral("So&ng Title Details"), "cmdSongTitleDetails", pnlOptions);
    cmdViewHistory = Button(QStringLiteral("&Song History"), "cmdViewHistory", pnlOptions);
    cmdSongTitleHistory = Button(QStringLiteral("S&ong Title History"), "cmdSongTitleHistory", pnlOptions);
    cmdArtistHistory = Button(QStringLiteral("&Artist History"), "cmdArtistHistory", pnlOptions);
    cmdWebSearch = PictureButton("songsearch", QStringLiteral("Search the web database for this song"), "cmdWebSearch",
                                 pnlOptions);
    cmdWebSearch->setIconSize(QSize(20, 20));
    // The look-ups start disabled and are enabled by handlers as the card gets something to look
    // up: txtSongTitle_Change, for instance, enables cmdSongTitleDetails as soon as the title is
    // not blank.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdArtistDetails, cmdSongTitleDetails, cmdViewHistory,
                                                      cmdSongTitleHistory, cmdArtistHistory, cmdWebSearch}) {
        options->addWidget(w);
        w->setEnabled(false);
    }
    // The loop has just disabled this button with the others; the web search is the one look-up
    // available from the start.
    cmdWebSearch->setEnabled(true);
    options->addStretch(1);
    outer->addWidget(pnlOptions);

    BuildFoot(*this, nullptr);
}

QWidget* frmSong::buildGeneralPage()
{
    const auto [page, grid] = NewPage("pageGeneral");

    BuildCategoryRows(*this, page, grid);

    lblYear = Label(QStringLiteral("Year:"), "lblYear", page);
    txtYear = LineEdit("txtYear", page, 4);
    DigitsWide(txtYear, 5);
    udYear = Named(new QScrollBar(Qt::Vertical, page), "udYear");
    udYear->setRange(kYearMinimum, kYearMaximum);
    // A plain vertical scroll bar has its smallest value at the top. Inverting both the appearance
    // and the controls puts the latest year at the top and makes the up arrow raise the year, so
    // the narrow bar works as a spin button.
    udYear->setInvertedAppearance(true);
    udYear->setInvertedControls(true);
    udYear->setFixedSize(16, txtYear->sizeHint().height());
    // Creates the boxes that AddBpmAndThrow puts in the year's row further down, so it has to run
    // before that call. Qt's default tab order follows creation, not the place in the layout.
    BuildBpmAndThrow(*this, page);

    // The medium, numbers and album title share a panel with a grid of its own, so that they take
    // a single row of the page and their column widths do not disturb the rows around it.
    picTrackDetails = Named(new QWidget(page), "picTrackDetails");
    auto* media = new QGridLayout(picTrackDetails);
    media->setContentsMargins(0, 0, 0, 0);
    BuildMediaBoxes(*this, picTrackDetails, 0, 0);
    lblAlbumTitle = Label(QStringLiteral("Album Title:"), "lblAlbumTitle", picTrackDetails);
    txtAlbumTitle = LineEdit("txtAlbumTitle", picTrackDetails, 50);
    cmdUnlockAlbumTitle =
        PictureButton("rename", QStringLiteral("Unlock the Album Title"), "cmdUnlockAlbumTitle", picTrackDetails);
    media->addWidget(lblMedia, 0, 0);
    media->addWidget(comboMedia, 0, 1);
    media->addWidget(lblItemNumber, 0, 2);
    media->addWidget(txtItemNumber, 0, 3);
    media->addWidget(lblTrackNumber, 0, 4);
    media->addWidget(txtTrackNumber, 0, 5);
    media->setColumnStretch(6, 1);
    media->addWidget(lblAlbumTitle, 1, 0);
    auto* album = new QHBoxLayout();
    // No spacing, so that the unlock button sits directly against the box it unlocks.
    album->setSpacing(0);
    album->addWidget(txtAlbumTitle, 1);
    album->addWidget(cmdUnlockAlbumTitle);
    media->addLayout(album, 1, 1, 1, 6);

    BuildDatePickers(*this, page);

    // Rows 0 and 1 are left to BuildCategoryRows, which was given the same grid above. From here
    // `row` moves on with each block, so a new block can be put in between without renumbering the
    // rest.
    int row = 2;
    grid->addWidget(lblYear, row, 0);
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(4);
    numbers->addWidget(txtYear);
    numbers->addWidget(udYear);
    numbers->addSpacing(12);
    AddBpmAndThrow(*this, numbers);
    numbers->addStretch(1);
    grid->addLayout(numbers, row++, 1, 1, 3);
    grid->addWidget(picTrackDetails, row++, 0, 1, 4);
    grid->addWidget(dtStartDate, row++, 0, 1, 4);
    grid->addWidget(dtEndDate, row++, 0, 1, 4);
    fraStyles = Named(new QGroupBox(QStringLiteral("Styles"), page), "fraStyles");
    // Both radio buttons have fraStyles as their parent, which makes them exclude each other.
    auto* styles = new QVBoxLayout(fraStyles);
    optStyles =
        Named(new QRadioButton(
                  QStringLiteral("This song has the following 'Styles', and will be tested if Style Rules are used."),
                  fraStyles),
              "optStyles");
    optNoStyles = Named(
        new QRadioButton(
            QStringLiteral("This song has no 'Styles', and will not be scheduled if Style Rules are used."), fraStyles),
        "optNoStyles");
    listStyles = Named(new QListWidget(fraStyles), "listStyles");
    // Entries run down a column and continue in the next one to the right, which suits the fixed
    // height; Adjust lays them out again when the width changes.
    listStyles->setFlow(QListView::TopToBottom);
    listStyles->setWrapping(true);
    listStyles->setResizeMode(QListView::Adjust);
    listStyles->setFixedHeight(ui::TwipsToPixelsY(1000));
    styles->addWidget(optNoStyles);
    styles->addWidget(optStyles);
    styles->addWidget(listStyles);
    // Must agree with Form_Load, which disables listStyles: setChecked does not emit clicked, so
    // styleOption_Click does not run to bring the two into line.
    optNoStyles->setChecked(true);
    grid->addWidget(fraStyles, row++, 0, 1, 4);
    // `row` is 7 here: the numbers took row 2, the track details 3, the dates 4 and 5 and the
    // styles 6.
    return StretchPage(grid, 3, row);
}

QWidget* frmSong::buildCartPage()
{
    const auto [page, grid] = NewPage("pageAudio");

    grid->addLayout(BuildReferenceRow(*this, page), 0, 0, 1, 5);

    // Starts at row 1, under the reference row. The characteristics are fixed at row 4, so the
    // time boxes have rows 1 to 3; a further row of them would overlap the characteristics.
    BuildCardTimeBoxes(*this, page, grid, 1);

    // The characteristics: a start and an end list each.
    grid->addWidget(BuildCardCharacteristics(*this, page), 4, 0, 1, 5);
    // Column 4 is the last of the five that the rows span, and row 5 the first one under the
    // characteristics.
    return StretchPage(grid, 4, 5);
}

QWidget* frmSong::buildSchedulingPage()
{
    const auto [page, grid] = NewPage("pageScheduling");

    grid->addLayout(BuildCardHourBlock(*this, page), 0, 0, 1, 2, Qt::AlignLeft);

    chkSeparationOverride =
        Named(new QCheckBox(QStringLiteral("Override the normal separation:"), page), "chkSeparationOverride");
    // Form_Load disables this box to match the unticked check box; after that
    // chkSeparationOverride_Click keeps the two in step.
    txtSeparationOverride = LineEdit("txtSeparationOverride", page, 4);
    DigitsWide(txtSeparationOverride, 5);
    lblSeparationOverrideHours = Label(QStringLiteral("hours"), "lblSeparationOverrideHours", page);
    grid->addLayout(LeftRow({chkSeparationOverride, txtSeparationOverride, lblSeparationOverrideHours}), 1, 0, 1, 2);

    grid->addLayout(BuildLocationsRow(*this, page), 2, 0, 1, 2);

    // The frame's entries are neither stored nor read: it stays hidden.
    fraGlobalGroups = Named(new QGroupBox(QStringLiteral("Global Groups:"), page), "fraGlobalGroups");
    auto* groups = new QVBoxLayout(fraGlobalGroups);
    listGroups = Named(new QListWidget(fraGlobalGroups), "listGroups");
    groups->addWidget(listGroups);
    fraGlobalGroups->hide();

    // Rows 0 to 2 hold the blocks. The empty row 3 takes the spare height, so the blocks stay
    // together at the top when the window grows.
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* frmSong::buildCopyrightPage()
{
    const auto [page, grid] = NewPage("pageCopyright");
    // The call returns the first row free for the notes, so adding or removing a caption moves
    // them without a change below.
    int row = BuildCopyrightHead(
        *this, page, grid,
        {"Music (Item) Title:", "Performer:", "Composer/Arranger:", "Publisher",
         "Record Label:", "Record(ing) No:", "Promoter:"},
        {},
        QStringLiteral("You should enter any Copyright Details here rather than on the Cart's Copyright Tab (under "
                       "Edit Cart) as the information entered here overrides the information entered on the Carts on "
                       "the Wendral"));
    cmdCopyPerformerFromArtists = Button(QStringLiteral("Copy From Artists"), "cmdCopyPerformerFromArtists", page);
    cmdCopyPerformerFromArtists->setEnabled(false);
    // The fixed row goes with the order of the captions above: counted from 0, "Performer:" is
    // number 1. If that order changes, this row has to change too.
    grid->addWidget(cmdCopyPerformerFromArtists, 1, 2);

    lblNotes = Label(QStringLiteral("Notes:"), "lblNotes", page);
    rtfNotes = NotesBox("rtfNotes", page);
    lblWebNotes = Label(QStringLiteral("Web Notes:"), "lblWebNotes", page);
    txtWebNotes = Memo("txtWebNotes", page, 2);
    grid->addWidget(lblNotes, row, 0, Qt::AlignTop);
    grid->addWidget(rtfNotes, row++, 1, 1, 2);
    grid->addWidget(lblWebNotes, row, 0, Qt::AlignTop);
    grid->addWidget(txtWebNotes, row++, 1, 1, 2);
    // `row` has moved on twice since the notes were placed, so row - 2 is the row of rtfNotes. If
    // the head returned 7, the notes are in row 7, the web notes in row 8, `row` is 9 and 9 - 2
    // gives 7 again.
    return StretchPage(grid, 1, row - 2);
}

// ---- The window's set-up ---------------------------------------------------------------------------

void frmSong::Form_Load()
{
    // With no logo the label keeps its place and stays empty. The picture is fitted into the
    // label's fixed size with its proportions kept, so one side may be shorter than the label.
    if (const QPixmap logo = MainWindow::SideLogo(); !logo.isNull())
        imgLogo->setPixmap(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    clsSVDatabase& db = database();
    db.ReadCatsTypesStyles();
    cmdArtistDetails->show();
    cmdSongTitleDetails->show();
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkSeparationOverride, txtSeparationOverride, lblSeparationOverrideHours,
                                         lblCollection, comboCollection, cmdAddCollection})
        w->show();

    gridWeek->AllowAll();

    fillLists();
    // Matches optNoStyles, which buildGeneralPage has checked. The list opens when the user clicks
    // optStyles.
    listStyles->setEnabled(false);

    // A database that takes only hard disk items has no use for the medium, its numbers and the
    // album title. They are hidden, not removed, so code that reads or sets them still finds valid
    // widgets.
    const bool onlyAudio = db.DBOnlyAllowHardDiskItems != 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblMedia, comboMedia, lblItemNumber, txtItemNumber, lblTrackNumber,
                                         txtTrackNumber, lblAlbumTitle, txtAlbumTitle, cmdUnlockAlbumTitle})
        w->setVisible(!onlyAudio);
    // The album title starts locked and is filled by UpdateAlbumTitle when the item number
    // changes; cmdUnlockAlbumTitle is the button offered for unlocking it.
    SetBoxEnabled(txtAlbumTitle, false);
    SetBoxEnabled(txtSeparationOverride, false);

    finishLoad({picTrackDetails, picSongNumber});
}

// ---- The edited state and the field handlers -------------------------------------------------------

void frmSong::Beenedited(bool edited)
{
    // The base handles the state common to the cards first. An edit then disables the title
    // history, and going back to unedited does not enable it here, so the code that shows or saves
    // a song has to do that.
    CardBase::Beenedited(edited);
    if (edited)
        cmdSongTitleHistory->setEnabled(false);
}

void frmSong::connectHandlers()
{
    auto edited = [this] { markEdited(); };
    connect(txtSongTitle, &QLineEdit::textChanged, this, [this] { txtSongTitle_Change(); });
    connect(txtOtherArtists, &QPlainTextEdit::textChanged, this, edited);
    connect(txtYear, &QLineEdit::textChanged, this, [this] { txtYear_Change(); });
    // The bar and the text follow each other. Moving the bar from 1984 to 1985 writes "1985",
    // which runs txtYear_Change; that sets the bar with its signals blocked, so the exchange ends
    // there. The comparison leaves a text that already agrees untouched.
    connect(udYear, &QScrollBar::valueChanged, this, [this](int value) {
        if (txtYear->text() != QString::number(value))
            txtYear->setText(QString::number(value));
    });
    // The album title follows the item number before the edited flag (connectShared) is set.
    connect(txtItemNumber, &QLineEdit::textChanged, this, [this] { UpdateAlbumTitle(); });
    connect(txtAlbumTitle, &QLineEdit::textChanged, this, edited);
    connect(txtSeparationOverride, &QLineEdit::textChanged, this, edited);
    connect(rtfNotes, &QTextEdit::textChanged, this, edited);
    // A typed performer no longer follows the artists.
    connect(comboPerformer, &QComboBox::editTextChanged, this, [this] { comboPerformer_Change(); });
    // The list is refilled through DropDown, when a box is opened. The index is copied into the
    // lambda and passed on counted from 1: comboArtist[0] calls comboArtist_Change(1).
    for (size_t i = 0; i < comboArtist.size(); ++i) {
        comboArtist[i]->DropDown = [this] { FillArtistLists(); };
        connect(comboArtist[i], &QComboBox::editTextChanged, this,
                [this, i] { comboArtist_Change(static_cast<int>(i) + 1); });
    }
    connect(gridWeek, &CardHourGrid::cellClicked, this, [] {});
    // clicked, not toggled: it comes from the user and not from setChecked, so code that fills the
    // card does not mark it edited here. Such code has to enable or disable listStyles itself.
    connect(optStyles, &QRadioButton::clicked, this, [this] { styleOption_Click(); });
    connect(optNoStyles, &QRadioButton::clicked, this, [this] { styleOption_Click(); });
    // Unlike clicked, itemChanged also comes when code ticks an entry, so filling in a song's
    // styles reaches markEdited as well.
    connect(listStyles, &QListWidget::itemChanged, this, edited);
    connect(chkSeparationOverride, &QCheckBox::clicked, this, [this, edited] {
        chkSeparationOverride_Click();
        edited();
    });

    // Connects a button to a handler without parameters; the lambda drops the checked flag that
    // clicked carries.
    auto click = [this](QAbstractButton* b, void (frmSong::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(cmdSuggestSongNumber, &frmSong::cmdSuggestSongNumber_Click);
    click(cmdMoreArtists, &frmSong::cmdMoreArtists_Click);
    click(cmdCopyPerformerFromArtists, &frmSong::cmdCopyPerformerFromArtists_Click);
    click(cmdArtistDetails, &frmSong::cmdArtistDetails_Click);
    click(cmdSongTitleDetails, &frmSong::cmdSongTitleDetails_Click);
    click(cmdSongTitleHistory, &frmSong::cmdSongTitleHistory_Click);
    click(cmdArtistHistory, &frmSong::cmdArtistHistory_Click);
    click(cmdWebSearch, &frmSong::cmdWebSearch_Click);
    click(cmdUnlockAlbumTitle, &frmSong::cmdUnlockAlbumTitle_Click);
    // Has to stay last: Qt runs the slots of a signal in the order they were connected, and the
    // shared edited handler must come after UpdateAlbumTitle.
    connectShared();
}

// A title of blanks alone leaves the details button disabled, but titleChanged gets the text
// untrimmed, as typed.
void frmSong::txtSongTitle_Change()
{
    const QString title = txtSongTitle->text();
    cmdSongTitleDetails->setEnabled(!title.trimmed().isEmpty());
    titleChanged(title);
}

// The card counts as edited whatever was typed; the bar follows only a year within its range.
// While 1985 is being typed, 1, 19 and 198 are below 1900 and leave the bar alone, and the fourth
// digit moves it. The blocker stops the bar from writing back into the box under the user's
// cursor.
void frmSong::txtYear_Change()
{
    markEdited();
    const double year = vbrt::Val(txtYear->text());
    if (year != 0 && year >= udYear->minimum() && year <= udYear->maximum()) {
        const QSignalBlocker blocker(udYear);
        udYear->setValue(static_cast<int>(std::nearbyint(year)));
    }
}

// Serves both radio buttons, so it reads the state from optStyles and not from the sender. The
// colours come from the application's palette, not the list's own, which this method has changed:
// that is how the normal background returns after the list was greyed.
void frmSong::styleOption_Click()
{
    const bool on = optStyles->isChecked();
    listStyles->setEnabled(on);
    QPalette palette = listStyles->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    listStyles->setPalette(palette);
    Beenedited(true);
}

// Does not mark the card edited; the connection in connectHandlers adds that. Code that sets the
// check box can therefore call this to bring the text box into line without making an edit.
void frmSong::chkSeparationOverride_Click()
{
    SetBoxEnabled(txtSeparationOverride, chkSeparationOverride->isChecked());
}

// editTextChanged comes for changes made by code too, and m_showing is what tells them apart from
// typing. Code that copies the artists into the performer must hold m_showing or set
// m_performerFollowsArtists again afterwards, or the following ends with its own change.
void frmSong::comboPerformer_Change()
{
    if (m_showing)
        return;
    Beenedited(true);
    m_performerFollowsArtists = false;
}

// ---- The focus rule -------------------------------------------------------------------------------

// The text boxes select their whole text, the memos theirs at once, and so does an editable
// drop-down list.
void frmSong::focusIn(QWidget* widget)
{
    // A new text box has to be added here to get its text selected. rtfNotes and txtWebNotes match
    // none of the branches below, so their cursor stays where it was.
    const bool selects = widget == txtSongNumber || widget == txtSongTitle || widget == txtYear || widget == txtBPM ||
                         widget == txtItemNumber || widget == txtTrackNumber || widget == txtAlbumTitle ||
                         widget == txtThrow || widget == txtHDRef || widget == mskLength || widget == mskIntroStart ||
                         widget == mskIntroEnd || widget == mskExtro;
    // The selection is deferred because a mouse click that brings the focus places the cursor
    // after the focus event, which would undo a selection made now. The cast below relies on both
    // memos being QPlainTextEdit. The last branch is for the line edit inside an editable
    // drop-down list, which may receive the focus in place of its parent; a widget without a
    // parent simply fails the cast.
    if (selects)
        CardFields::SelectAllLater(widget);
    else if (widget == txtOtherArtists || widget == txtOtherLocations)
        static_cast<QPlainTextEdit*>(widget)->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        CardFields::SelectAllLater(combo);
    else if (auto* owner = qobject_cast<QComboBox*>(widget->parentWidget()); owner && owner->isEditable())
        CardFields::SelectAllLater(owner);
}
