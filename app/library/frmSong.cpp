// The song card: set-up and layout, the edited state, the field handlers, the window's keys and
// closing.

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

constexpr int kYearMinimum = 1900;
constexpr int kYearMaximum = 2100;

} // namespace

// ---- Creation ---------------------------------------------------------------------------------------

frmSong::frmSong(clsSVDatabase* database, QWidget* parent) : QWidget(parent), m_database(database), m_data(database)
{
    setObjectName(QStringLiteral("frmSong"));
    setWindowTitle(QStringLiteral("Untitled Song"));
    buildControls();
    m_results = std::make_unique<CardResultsList>(cmdPreviousItem, cmdNextItem);
    m_results->Set(nullptr);
    CardCartControls cart;
    cart.Reference = txtHDRef;
    cart.Times = {mskLength, mskIntroStart, mskIntroEnd, mskExtro};
    cart.Play = cmdPlayCart;
    cart.Edit = cmdEditCart;
    cart.ReRead = cmdReReadCartInfo;
    cart.Ending = cmdHearEnding;
    cart.Start = cmdStartCharacteristic;
    cart.End = cmdEndCharacteristic;
    m_cart = std::make_unique<CardCart>(cart, hitSong, true);
    connectHandlers();
    try {
        Form_Load();
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(QStringLiteral("setting up the Song card"), error.number(), false);
        vbrt::Err().Clear();
        m_setUpFailed = true;
    }
    watch(this);
}

frmSong::~frmSong()
{
    unload();
}

frmSong* frmSong::MakeNew()
{
    auto* window = new frmSong();
    if (window->SetUpFailed()) {
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

clsSVDatabase& frmSong::database() const
{
    return OpenDatabaseOf(m_database);
}

std::array<CardComboBox*, 7> frmSong::CopyrightBoxes() const
{
    return {comboMusicTitle,  comboPerformer,    comboComposer, comboPublisher,
            comboRecordLabel, comboRecordNumber, comboPromoter};
}

void frmSong::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    // The number, title and artists head the card above its pages.
    auto* head = new QGridLayout();
    head->setHorizontalSpacing(6);
    head->setVerticalSpacing(4);
    picSongNumber = Named(new QWidget(this), "picSongNumber");
    auto* numberRow = new QHBoxLayout(picSongNumber);
    numberRow->setContentsMargins(0, 0, 0, 0);
    lblSongNumber = Label(QStringLiteral("Song No:"), "lblSongNumber", picSongNumber);
    txtSongNumber = LineEdit("txtSongNumber", picSongNumber);
    DigitsWide(txtSongNumber, 10);
    cmdSuggestSongNumber =
        PictureButton("refresh", QStringLiteral("Suggest a free song number"), "cmdSuggestSongNumber", picSongNumber);
    numberRow->addWidget(lblSongNumber);
    numberRow->addWidget(txtSongNumber);
    numberRow->addWidget(cmdSuggestSongNumber);
    numberRow->addStretch(1);
    imgLogo = Named(new QLabel(this), "imgLogo");
    imgLogo->setFixedSize(ui::TwipsToPixelsX(1200), ui::TwipsToPixelsY(700));
    imgLogo->setScaledContents(false);
    imgLogo->setAlignment(Qt::AlignRight | Qt::AlignTop);

    lblSongTitle = Label(QStringLiteral("Song Title:"), "lblSongTitle", this);
    txtSongTitle = LineEdit("txtSongTitle", this, 50);
    lblArtists = Label(QStringLiteral("Artists:"), "lblArtists", this);
    auto* artists = new QHBoxLayout();
    const char* artistNames[3] = {"comboArtist1", "comboArtist2", "comboArtist3"};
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

    tbsTab = Named(new QTabWidget(this), "tbsTab");
    tbsTab->addTab(buildGeneralPage(), QStringLiteral("General"));
    tbsTab->addTab(buildCartPage(), QStringLiteral("Audio && Characteristics"));
    tbsTab->addTab(buildSchedulingPage(), QStringLiteral("Scheduling"));
    tbsTab->addTab(buildCopyrightPage(), QStringLiteral("Copyright && Notes"));
    outer->addWidget(tbsTab, 1);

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
    for (QWidget* w : std::initializer_list<QWidget*>{cmdArtistDetails, cmdSongTitleDetails, cmdViewHistory,
                                                      cmdSongTitleHistory, cmdArtistHistory, cmdWebSearch}) {
        options->addWidget(w);
        w->setEnabled(false);
    }
    cmdWebSearch->setEnabled(true);
    options->addStretch(1);
    outer->addWidget(pnlOptions);

    auto* stamps = new QHBoxLayout();
    lblOriginallyAdded = Label(QString(), "lblOriginallyAdded", this);
    lblLastEdited = Label(QString(), "lblLastEdited", this);
    stamps->addWidget(new QLabel(QStringLiteral("Added:"), this));
    stamps->addWidget(lblOriginallyAdded, 1);
    stamps->addWidget(new QLabel(QStringLiteral("Last Edited:"), this));
    stamps->addWidget(lblLastEdited, 1);
    outer->addLayout(stamps);

    auto* buttons = new QHBoxLayout();
    cmdPreviousItem = Button(QStringLiteral("<< Prev"), "cmdPreviousItem", this);
    cmdNextItem = Button(QStringLiteral("Next >>"), "cmdNextItem", this);
    cmdFind = Button(QStringLiteral("Find"), "cmdFind", this);
    cmdDelete = Button(QStringLiteral("Delete"), "cmdDelete", this);
    cmdClear = Button(QStringLiteral("New"), "cmdClear", this);
    cmdOK = Button(QStringLiteral("OK"), "cmdOK", this);
    cmdApply = Button(QStringLiteral("Apply"), "cmdApply", this);
    cmdCancel = Button(QStringLiteral("Cancel"), "cmdCancel", this);
    buttons->addWidget(cmdPreviousItem);
    buttons->addWidget(cmdNextItem);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdFind, cmdDelete, cmdClear, cmdOK, cmdApply, cmdCancel})
        buttons->addWidget(b);
    outer->addLayout(buttons);
}

QWidget* frmSong::buildGeneralPage()
{
    auto* page = Named(new QWidget(), "pageGeneral");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    lblCategory = Label(QStringLiteral("Category:"), "lblCategory", page);
    comboCategory = Named(new QComboBox(page), "comboCategory");
    lblCollection = Label(QStringLiteral("Collection:"), "lblCollection", page);
    comboCollection = Named(new QComboBox(page), "comboCollection");
    comboCollection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdAddCollection = PictureButton("add", QStringLiteral("Create a new Song Collection"), "cmdAddCollection", page);
    lblType = Label(QStringLiteral("Type:"), "lblType", page);
    ComboType = Named(new QComboBox(page), "ComboType");
    lblGender = Label(QStringLiteral("Gender:"), "lblGender", page);
    comboGender = Named(new QComboBox(page), "comboGender");
    for (QComboBox* box : {comboCategory, ComboType, comboGender})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    lblYear = Label(QStringLiteral("Year:"), "lblYear", page);
    txtYear = LineEdit("txtYear", page, 4);
    DigitsWide(txtYear, 5);
    udYear = Named(new QScrollBar(Qt::Vertical, page), "udYear");
    udYear->setRange(kYearMinimum, kYearMaximum);
    udYear->setInvertedAppearance(true);
    udYear->setInvertedControls(true);
    udYear->setFixedSize(16, txtYear->sizeHint().height());
    lblBPM = Label(QStringLiteral("BPM:"), "lblBPM", page);
    txtBPM = LineEdit("txtBPM", page, 3);
    DigitsWide(txtBPM, 4);
    cmdSetBPM = Button(QStringLiteral("Set"), "cmdSetBPM", page);
    lblThrow = Label(QStringLiteral("Throw:"), "lblThrow", page);
    txtThrow = LineEdit("txtThrow", page, 3);
    DigitsWide(txtThrow, 4);
    txtThrow->setText(QStringLiteral("100"));

    picTrackDetails = Named(new QWidget(page), "picTrackDetails");
    auto* media = new QGridLayout(picTrackDetails);
    media->setContentsMargins(0, 0, 0, 0);
    lblMedia = Label(QStringLiteral("Media:"), "lblMedia", picTrackDetails);
    comboMedia = Named(new QComboBox(picTrackDetails), "comboMedia");
    comboMedia->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblItemNumber = Label(QStringLiteral("Item No:"), "lblItemNumber", picTrackDetails);
    txtItemNumber = LineEdit("txtItemNumber", picTrackDetails);
    DigitsWide(txtItemNumber, 7);
    lblTrackNumber = Label(QStringLiteral("Track:"), "lblTrackNumber", picTrackDetails);
    txtTrackNumber = LineEdit("txtTrackNumber", picTrackDetails);
    DigitsWide(txtTrackNumber, 4);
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
    album->setSpacing(0);
    album->addWidget(txtAlbumTitle, 1);
    album->addWidget(cmdUnlockAlbumTitle);
    media->addLayout(album, 1, 1, 1, 6);

    dtStartDate = Named(new CardDatePicker(QStringLiteral("First date can be scheduled on:"), page), "dtStartDate");
    dtEndDate = Named(new CardDatePicker(QStringLiteral("Last date can be scheduled on:"), page), "dtEndDate");

    int row = 0;
    grid->addWidget(lblCategory, row, 0);
    grid->addWidget(comboCategory, row, 1);
    grid->addWidget(lblCollection, row, 2);
    auto* collection = new QHBoxLayout();
    collection->addWidget(comboCollection);
    collection->addWidget(cmdAddCollection);
    collection->addStretch(1);
    grid->addLayout(collection, row++, 3);
    grid->addWidget(lblType, row, 0);
    grid->addWidget(ComboType, row, 1);
    grid->addWidget(lblGender, row, 2);
    grid->addWidget(comboGender, row++, 3, Qt::AlignLeft);
    grid->addWidget(lblYear, row, 0);
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(4);
    numbers->addWidget(txtYear);
    numbers->addWidget(udYear);
    numbers->addSpacing(12);
    numbers->addWidget(lblBPM);
    numbers->addWidget(txtBPM);
    numbers->addWidget(cmdSetBPM);
    numbers->addSpacing(12);
    numbers->addWidget(lblThrow);
    numbers->addWidget(txtThrow);
    numbers->addStretch(1);
    grid->addLayout(numbers, row++, 1, 1, 3);
    grid->addWidget(picTrackDetails, row++, 0, 1, 4);
    grid->addWidget(dtStartDate, row++, 0, 1, 4);
    grid->addWidget(dtEndDate, row++, 0, 1, 4);
    fraStyles = Named(new QGroupBox(QStringLiteral("Styles"), page), "fraStyles");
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
    listStyles->setFlow(QListView::TopToBottom);
    listStyles->setWrapping(true);
    listStyles->setResizeMode(QListView::Adjust);
    listStyles->setFixedHeight(ui::TwipsToPixelsY(1000));
    styles->addWidget(optNoStyles);
    styles->addWidget(optStyles);
    styles->addWidget(listStyles);
    optNoStyles->setChecked(true);
    grid->addWidget(fraStyles, row++, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* frmSong::buildCartPage()
{
    auto* page = Named(new QWidget(), "pageAudio");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    lblHDRef = Label(QStringLiteral("H/Disk Reference:"), "lblHDRef", page);
    cmdBrowse = Button(QStringLiteral("Cart Number"), "cmdBrowse", page);
    txtHDRef = LineEdit("txtHDRef", page);
    cmdPlayCart = Button(QStringLiteral("Play"), "cmdPlayCart", page);
    cmdEditCart = Button(QStringLiteral("Edit"), "cmdEditCart", page);
    cmdReReadCartInfo = Button(QStringLiteral("Re-Read"), "cmdReReadCartInfo", page);
    auto* reference = new QHBoxLayout();
    reference->setSpacing(4);
    reference->addWidget(lblHDRef);
    reference->addWidget(cmdBrowse);
    reference->addWidget(txtHDRef);
    reference->addWidget(cmdPlayCart);
    reference->addWidget(cmdEditCart);
    reference->addWidget(cmdReReadCartInfo);
    reference->addStretch(1);
    grid->addLayout(reference, 0, 0, 1, 5);

    TimeBoxes times;
    BuildTimeBoxes(page, grid, 1, times);
    lblLength = times.Labels[0];
    lblIntroStart = times.Labels[1];
    lblIntroEnd = times.Labels[2];
    lblExtro = times.Labels[3];
    mskLength = times.Boxes[0];
    mskIntroStart = times.Boxes[1];
    mskIntroEnd = times.Boxes[2];
    mskExtro = times.Boxes[3];
    lblEndType = times.EndTypeLabel;
    cmdHearEnding = times.Ending;
    comboEndType = times.EndType;

    // The characteristics: a start and an end list each.
    CharacteristicRows rows;
    auto* characteristics = BuildCharacteristicRows(page, rows);
    fraCharacteristics = rows.Frame;
    lblStartParam = rows.StartLabel;
    cmdStartCharacteristic = rows.Start;
    lblEndParam = rows.EndLabel;
    cmdEndCharacteristic = rows.End;
    lblCharacteristic = rows.Labels;
    comboCharacteristic = rows.Lists;
    grid->addWidget(characteristics, 4, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* frmSong::buildSchedulingPage()
{
    auto* page = Named(new QWidget(), "pageScheduling");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    HourBlock block;
    QVBoxLayout* hours = BuildHourBlock(page, block);
    lblHourRestrictions = block.Caption;
    gridWeek = block.Grid;
    cmdLoadHourRestrictions = block.Load;
    cmdSaveHourRestrictions = block.Save;
    grid->addLayout(hours, 0, 0, 1, 2, Qt::AlignLeft);

    chkSeparationOverride =
        Named(new QCheckBox(QStringLiteral("Override the normal separation:"), page), "chkSeparationOverride");
    txtSeparationOverride = LineEdit("txtSeparationOverride", page, 4);
    DigitsWide(txtSeparationOverride, 5);
    lblSeparationOverrideHours = Label(QStringLiteral("hours"), "lblSeparationOverrideHours", page);
    auto* separation = new QHBoxLayout();
    separation->addWidget(chkSeparationOverride);
    separation->addWidget(txtSeparationOverride);
    separation->addWidget(lblSeparationOverrideHours);
    separation->addStretch(1);
    grid->addLayout(separation, 1, 0, 1, 2);

    lblOtherLocations = Label(QStringLiteral("Alt Locations:"), "lblOtherLocations", page);
    txtOtherLocations = Memo("txtOtherLocations", page, 2);
    txtOtherLocations->setToolTip(QStringLiteral("Alternate Locations where this song can be found."));
    cmdMoreLocations = Button(QStringLiteral("More"), "cmdMoreLocations", page);
    auto* locations = new QHBoxLayout();
    locations->addWidget(lblOtherLocations, 0, Qt::AlignTop);
    locations->addWidget(txtOtherLocations, 1);
    locations->addWidget(cmdMoreLocations, 0, Qt::AlignTop);
    grid->addLayout(locations, 2, 0, 1, 2);

    // The frame's entries are neither stored nor read: it stays hidden.
    fraGlobalGroups = Named(new QGroupBox(QStringLiteral("Global Groups:"), page), "fraGlobalGroups");
    auto* groups = new QVBoxLayout(fraGlobalGroups);
    listGroups = Named(new QListWidget(fraGlobalGroups), "listGroups");
    groups->addWidget(listGroups);
    fraGlobalGroups->hide();

    grid->setRowStretch(3, 1);
    return page;
}

QWidget* frmSong::buildCopyrightPage()
{
    auto* page = Named(new QWidget(), "pageCopyright");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    struct Box {
        CardComboBox** Box;
        QLabel** Label;
        const char* Caption;
        const char* LabelName;
        const char* BoxName;
    };
    const Box boxes[] = {
        {&comboMusicTitle, &lblMusicTitle, "Music (Item) Title:", "lblMusicTitle", "comboMusicTitle"},
        {&comboPerformer, &lblPerformer, "Performer:", "lblPerformer", "comboPerformer"},
        {&comboComposer, &lblComposer, "Composer/Arranger:", "lblComposer", "comboComposer"},
        {&comboPublisher, &lblPublisher, "Publisher", "lblPublisher", "comboPublisher"},
        {&comboRecordLabel, &lblRecordLabel, "Record Label:", "lblRecordLabel", "comboRecordLabel"},
        {&comboRecordNumber, &lblRecordNumber, "Record(ing) No:", "lblRecordNumber", "comboRecordNumber"},
        {&comboPromoter, &lblPromoter, "Promoter:", "lblPromoter", "comboPromoter"},
    };
    int row = 0;
    for (const Box& b : boxes) {
        *b.Label = Label(QString::fromLatin1(b.Caption), b.LabelName, page);
        *b.Box = Named(new CardComboBox(page), b.BoxName);
        grid->addWidget(*b.Label, row, 0);
        grid->addWidget(*b.Box, row, 1);
        ++row;
    }
    cmdCopyTitleToMusicTitle = Button(QStringLiteral("Copy From Title"), "cmdCopyTitleToMusicTitle", page);
    cmdCopyPerformerFromArtists = Button(QStringLiteral("Copy From Artists"), "cmdCopyPerformerFromArtists", page);
    cmdCopyTitleToMusicTitle->setEnabled(false);
    cmdCopyPerformerFromArtists->setEnabled(false);
    grid->addWidget(cmdCopyTitleToMusicTitle, 0, 2);
    grid->addWidget(cmdCopyPerformerFromArtists, 1, 2);

    lblCopyrightNotice = Label(
        QStringLiteral("You should enter any Copyright Details here rather than on the Cart's Copyright Tab (under "
                       "Edit Cart) as the information entered here overrides the information entered on the Carts on "
                       "the Wendral"),
        "lblCopyrightNotice", page);
    lblCopyrightNotice->setWordWrap(true);
    lblCopyrightNotice->setFrameShape(QFrame::StyledPanel);
    lblCopyrightNotice->setMargin(4);
    grid->addWidget(lblCopyrightNotice, row++, 0, 1, 3);

    lblNotes = Label(QStringLiteral("Notes:"), "lblNotes", page);
    rtfNotes = new rtf::RichTextBox(page);
    rtfNotes->setObjectName(QStringLiteral("rtfNotes"));
    rtfNotes->setTabChangesFocus(true);
    rtfNotes->setMinimumHeight(rtfNotes->fontMetrics().lineSpacing() * 4 + 12);
    // It takes the room the page has over; its own preferred size would make every page tall.
    rtfNotes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    lblWebNotes = Label(QStringLiteral("Web Notes:"), "lblWebNotes", page);
    txtWebNotes = Memo("txtWebNotes", page, 2);
    grid->addWidget(lblNotes, row, 0, Qt::AlignTop);
    grid->addWidget(rtfNotes, row++, 1, 1, 2);
    grid->addWidget(lblWebNotes, row, 0, Qt::AlignTop);
    grid->addWidget(txtWebNotes, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row - 2, 1);
    return page;
}

// ---- The window's set-up ---------------------------------------------------------------------------

void frmSong::Form_Load()
{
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
    listStyles->setEnabled(false);

    const bool onlyAudio = db.DBOnlyAllowHardDiskItems != 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblMedia, comboMedia, lblItemNumber, txtItemNumber, lblTrackNumber,
                                         txtTrackNumber, lblAlbumTitle, txtAlbumTitle, cmdUnlockAlbumTitle})
        w->setVisible(!onlyAudio);
    SetBoxEnabled(txtAlbumTitle, false);
    SetBoxEnabled(txtSeparationOverride, false);

    ArrangeCartRow(cartRow());
    ArrangeCharacteristics(CharacteristicRowsOf(*this), m_lists.Characteristics, db.UseSingleCharacteristics != 0);

    for (QWidget* w : {picTrackDetails, picSongNumber})
        ButtonFace(w);
    tbsTab->setCurrentIndex(0);
    // The blank card until the opener shows a song: its collection list and date pickers filled.
    DisplayDetails(0);
    Beenedited(false);
    if (State().MainMdiArea)
        Sonavel_FN::KeepFormInsideMDI(State().MainMdiArea, this);
}

CardWindow::CartRow frmSong::cartRow() const
{
    return CartRowOf(*this);
}

CardWindow::SharedControls frmSong::sharedControls() const
{
    return SharedControlsOf(*this);
}

// ---- The edited state and the field handlers -------------------------------------------------------

void frmSong::Beenedited(bool edited)
{
    m_edited = edited;
    cmdOK->setEnabled(edited);
    cmdApply->setEnabled(edited);
    cmdDelete->setEnabled(!edited);
    if (edited) {
        cmdViewHistory->setEnabled(false);
        cmdSongTitleHistory->setEnabled(false);
    }
}

void frmSong::connectHandlers()
{
    auto edited = [this] {
        if (!m_showing)
            Beenedited(true);
    };
    connect(txtSongNumber, &QLineEdit::textChanged, this, edited);
    connect(txtSongTitle, &QLineEdit::textChanged, this, [this] { txtSongTitle_Change(); });
    connect(txtOtherArtists, &QPlainTextEdit::textChanged, this, edited);
    connect(txtYear, &QLineEdit::textChanged, this, [this] { txtYear_Change(); });
    connect(udYear, &QScrollBar::valueChanged, this, [this](int value) {
        if (txtYear->text() != QString::number(value))
            txtYear->setText(QString::number(value));
    });
    connect(txtBPM, &QLineEdit::textChanged, this, edited);
    connect(txtItemNumber, &QLineEdit::textChanged, this, [this, edited] {
        UpdateAlbumTitle();
        edited();
    });
    connect(txtTrackNumber, &QLineEdit::textChanged, this, edited);
    connect(txtAlbumTitle, &QLineEdit::textChanged, this, edited);
    connect(txtThrow, &QLineEdit::textChanged, this, edited);
    connect(txtSeparationOverride, &QLineEdit::textChanged, this, edited);
    connect(txtOtherLocations, &QPlainTextEdit::textChanged, this, edited);
    connect(txtWebNotes, &QPlainTextEdit::textChanged, this, edited);
    connect(rtfNotes, &QTextEdit::textChanged, this, edited);
    connect(txtHDRef, &QLineEdit::textChanged, this, [this] { txtHDRef_Change(); });
    for (QLineEdit* box : {mskLength, mskIntroStart, mskIntroEnd, mskExtro})
        connect(box, &QLineEdit::textEdited, this, edited);
    const auto boxes = CopyrightBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        CardComboBox* box = boxes[i];
        box->DropDown = [this, i] { FillPickList(static_cast<int>(i)); };
        if (box == comboPerformer)
            connect(box, &QComboBox::editTextChanged, this, [this] { comboPerformer_Change(); });
        else
            connect(box, &QComboBox::editTextChanged, this, edited);
    }
    for (size_t i = 0; i < comboArtist.size(); ++i) {
        comboArtist[i]->DropDown = [this] { FillArtistLists(); };
        connect(comboArtist[i], &QComboBox::editTextChanged, this,
                [this, i] { comboArtist_Change(static_cast<int>(i) + 1); });
    }
    connect(gridWeek, &CardHourGrid::cellClicked, this, [] {});
    gridWeek->Changed = [this] { Beenedited(true); };
    connect(optStyles, &QRadioButton::clicked, this, [this] { styleOption_Click(); });
    connect(optNoStyles, &QRadioButton::clicked, this, [this] { styleOption_Click(); });
    connect(listStyles, &QListWidget::itemChanged, this, edited);
    connect(chkSeparationOverride, &QCheckBox::clicked, this, [this, edited] {
        chkSeparationOverride_Click();
        edited();
    });
    connect(comboMedia, qOverload<int>(&QComboBox::activated), this, [this] { comboMedia_Click(); });
    connect(comboCategory, qOverload<int>(&QComboBox::activated), this, [this] { comboCategory_Click(); });
    for (QComboBox* box : {comboCollection, ComboType, comboGender, comboEndType})
        connect(box, qOverload<int>(&QComboBox::activated), this, edited);
    for (QComboBox* box : comboCharacteristic)
        connect(box, qOverload<int>(&QComboBox::activated), this, edited);
    connect(dtStartDate, &CardDatePicker::Changed, this, edited);
    connect(dtEndDate, &CardDatePicker::Changed, this, edited);

    auto click = [this](QAbstractButton* b, void (frmSong::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(cmdOK, &frmSong::cmdOK_Click);
    click(cmdApply, &frmSong::cmdApply_Click);
    click(cmdCancel, &frmSong::cmdCancel_Click);
    click(cmdFind, &frmSong::cmdFind_Click);
    click(cmdDelete, &frmSong::cmdDelete_Click);
    click(cmdClear, &frmSong::cmdClear_Click);
    click(cmdPreviousItem, &frmSong::cmdPreviousItem_Click);
    click(cmdNextItem, &frmSong::cmdNextItem_Click);
    click(cmdSuggestSongNumber, &frmSong::cmdSuggestSongNumber_Click);
    click(cmdLoadHourRestrictions, &frmSong::cmdLoadHourRestrictions_Click);
    click(cmdSaveHourRestrictions, &frmSong::cmdSaveHourRestrictions_Click);
    click(cmdAddCollection, &frmSong::cmdAddCollection_Click);
    click(cmdSetBPM, &frmSong::cmdSetBPM_Click);
    click(cmdMoreLocations, &frmSong::cmdMoreLocations_Click);
    click(cmdMoreArtists, &frmSong::cmdMoreArtists_Click);
    click(cmdCopyTitleToMusicTitle, &frmSong::cmdCopyTitleToMusicTitle_Click);
    click(cmdCopyPerformerFromArtists, &frmSong::cmdCopyPerformerFromArtists_Click);
    click(cmdArtistDetails, &frmSong::cmdArtistDetails_Click);
    click(cmdSongTitleDetails, &frmSong::cmdSongTitleDetails_Click);
    click(cmdViewHistory, &frmSong::cmdViewHistory_Click);
    click(cmdSongTitleHistory, &frmSong::cmdSongTitleHistory_Click);
    click(cmdArtistHistory, &frmSong::cmdArtistHistory_Click);
    click(cmdWebSearch, &frmSong::cmdWebSearch_Click);
    click(cmdBrowse, &frmSong::cmdBrowse_Click);
    click(cmdPlayCart, &frmSong::cmdPlayCart_Click);
    click(cmdEditCart, &frmSong::cmdEditCart_Click);
    click(cmdReReadCartInfo, &frmSong::cmdReReadCartInfo_Click);
    click(cmdUnlockAlbumTitle, &frmSong::cmdUnlockAlbumTitle_Click);
    connect(cmdHearEnding, &QPushButton::clicked, this, [this] { m_cart->PlayFrom(CardCart::Position::Ending); });
    connect(cmdStartCharacteristic, &QPushButton::clicked, this,
            [this] { m_cart->PlayFrom(CardCart::Position::Start); });
    connect(cmdEndCharacteristic, &QPushButton::clicked, this, [this] { m_cart->PlayFrom(CardCart::Position::End); });
}

void frmSong::txtSongTitle_Change()
{
    const QString title = txtSongTitle->text();
    const bool blank = title.trimmed().isEmpty();
    cmdSongTitleDetails->setEnabled(!blank);
    cmdCopyTitleToMusicTitle->setEnabled(!blank);
    setWindowTitle(blank ? QStringLiteral("Untitled Song") : title);
    const QString music = comboMusicTitle->currentText();
    // The music title follows the title while it is empty or still the title copied last; a music
    // title typed or loaded stays.
    if (!m_showing && (music.trimmed().isEmpty() || music == m_musicTitleMemory)) {
        comboMusicTitle->setEditText(title);
        m_musicTitleMemory = title;
    }
    m_titleFromCart = false;
    if (!m_showing)
        Beenedited(true);
}

void frmSong::txtYear_Change()
{
    if (!m_showing)
        Beenedited(true);
    const double year = vbrt::Val(txtYear->text());
    if (year != 0 && year >= udYear->minimum() && year <= udYear->maximum()) {
        const QSignalBlocker blocker(udYear);
        udYear->setValue(static_cast<int>(std::nearbyint(year)));
    }
}

void frmSong::styleOption_Click()
{
    const bool on = optStyles->isChecked();
    listStyles->setEnabled(on);
    QPalette palette = listStyles->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    listStyles->setPalette(palette);
    Beenedited(true);
}

void frmSong::chkSeparationOverride_Click()
{
    SetBoxEnabled(txtSeparationOverride, chkSeparationOverride->isChecked());
}

void frmSong::comboPerformer_Change()
{
    if (m_showing)
        return;
    Beenedited(true);
    m_performerFollowsArtists = false;
}

// ---- Keys ------------------------------------------------------------------------------------------

void frmSong::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool frmSong::windowKey(QKeyEvent* event)
{
    return RunCardKey(*this, event);
}

bool frmSong::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The card's own keys come before the controls' shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCardShortcut(key))
            key->accept();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (windowKey(key))
            return true;
        const bool numeric = widget == txtYear || widget == txtBPM || widget == txtItemNumber ||
                             widget == txtTrackNumber || widget == txtThrow || widget == txtSeparationOverride ||
                             (widget == txtHDRef && (State().PrimaryAudioFlags & afNumericReference));
        if (numeric && CardFields::DropFromNumberBox(key))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        const bool selects = widget == txtSongNumber || widget == txtSongTitle || widget == txtYear ||
                             widget == txtBPM || widget == txtItemNumber || widget == txtTrackNumber ||
                             widget == txtAlbumTitle || widget == txtThrow || widget == txtHDRef ||
                             widget == mskLength || widget == mskIntroStart || widget == mskIntroEnd ||
                             widget == mskExtro;
        if (selects)
            CardFields::SelectAllLater(widget);
        else if (widget == txtOtherArtists || widget == txtOtherLocations)
            static_cast<QPlainTextEdit*>(widget)->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
            CardFields::SelectAllLater(combo);
        else if (auto* owner = qobject_cast<QComboBox*>(widget->parentWidget()); owner && owner->isEditable())
            CardFields::SelectAllLater(owner);
        break;
    }
    case QEvent::FocusOut: {
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        if (widget == txtThrow)
            CardFields::CorrectThrow(txtThrow);
        for (CardComboBox* box : CopyrightBoxes())
            if (widget == box || widget == box->lineEdit())
                CardFields::TrimCopyrightBox(box);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- OK, Apply, Cancel and closing -----------------------------------------------------------------

void frmSong::cmdOK_Click()
{
    if (SaveDetails())
        close();
}

void frmSong::cmdApply_Click()
{
    SaveDetails();
}

void frmSong::cmdCancel_Click()
{
    close();
}

void frmSong::closeEvent(QCloseEvent* event)
{
    if (m_edited && !m_closing) {
        const int answer = CardFields::AskToSaveBeforeClose(QStringLiteral("Song"));
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveDetails())) {
            event->ignore();
            return;
        }
    }
    unload();
    event->accept();
    QWidget::closeEvent(event);
}

void frmSong::unload()
{
    if (m_unloaded || m_setUpFailed)
        return;
    m_unloaded = true;
    m_cart->EjectSounding();
    CloseAfterSaveNew = false;
    m_results->Set(nullptr);
}
