// The link card: set-up and layout, the edited state, the field handlers, the window's keys and
// closing.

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

using namespace CardWindow;

namespace {

rtf::RichTextBox* notesBox(const char* name, QWidget* parent)
{
    auto* box = new rtf::RichTextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setTabChangesFocus(true);
    box->setMinimumHeight(box->fontMetrics().lineSpacing() * 4 + 12);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    return box;
}

} // namespace

// ---- Creation ---------------------------------------------------------------------------------------

frmLink::frmLink(clsSVDatabase* database, QWidget* parent) : QWidget(parent), m_database(database), m_data(database)
{
    setObjectName(QStringLiteral("frmLink"));
    setWindowTitle(QStringLiteral("Untitled Link"));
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
    m_cart = std::make_unique<CardCart>(cart, hitLink, false);
    connectHandlers();
    try {
        Form_Load();
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(QStringLiteral("setting up the Link card"), error.number(), false);
        vbrt::Err().Clear();
        m_setUpFailed = true;
    }
    watch(this);
}

frmLink::~frmLink()
{
    unload();
}

frmLink* frmLink::MakeNew()
{
    auto* window = new frmLink();
    if (window->SetUpFailed()) {
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

clsSVDatabase& frmLink::database() const
{
    return OpenDatabaseOf(m_database);
}

std::array<CardComboBox*, 8> frmLink::CopyrightBoxes() const
{
    return {comboMusicTitle,  comboPerformer,    comboComposer, comboPublisher,
            comboRecordLabel, comboRecordNumber, comboPromoter, comboProductTitle};
}

void frmLink::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    // The number, the item kind and the title head the card above its pages.
    picLinkNumber = Named(new QWidget(this), "picLinkNumber");
    auto* numberRow = new QHBoxLayout(picLinkNumber);
    numberRow->setContentsMargins(0, 0, 0, 0);
    lblLinkNumber = Label(QStringLiteral("Link No:"), "lblLinkNumber", picLinkNumber);
    txtLinkNumber = LineEdit("txtLinkNumber", picLinkNumber);
    DigitsWide(txtLinkNumber, 10);
    cmdSuggestLinkNumber =
        PictureButton("refresh", QStringLiteral("Suggest a free link number"), "cmdSuggestLinkNumber", picLinkNumber);
    optLink = Named(new QRadioButton(QStringLiteral("Link with audio"), picLinkNumber), "optLink");
    optText = Named(new QRadioButton(QStringLiteral("Script only"), picLinkNumber), "optText");
    optLink->setChecked(true);
    numberRow->addWidget(lblLinkNumber);
    numberRow->addWidget(txtLinkNumber);
    numberRow->addWidget(cmdSuggestLinkNumber);
    numberRow->addSpacing(24);
    numberRow->addWidget(optLink);
    numberRow->addWidget(optText);
    numberRow->addStretch(1);
    outer->addWidget(picLinkNumber);

    auto* titleRow = new QHBoxLayout();
    lblLinkTitle = Label(QStringLiteral("Link Title:"), "lblLinkTitle", this);
    txtLinkTitle = LineEdit("txtLinkTitle", this, 100);
    titleRow->addWidget(lblLinkTitle);
    titleRow->addWidget(txtLinkTitle, 1);
    outer->addLayout(titleRow);

    tbsTab = Named(new QTabWidget(this), "tbsTab");
    tbsTab->addTab(buildGeneralPage(), QStringLiteral("General"));
    tbsTab->addTab(buildSchedulingPage(), QStringLiteral("Scheduling"));
    tbsTab->addTab(buildCopyrightPage(), QStringLiteral("Copyright"));
    tbsTab->addTab(buildNotesPage(), QStringLiteral("Link Notes"));
    outer->addWidget(tbsTab, 1);

    auto* stamps = new QHBoxLayout();
    cmdViewHistory = Button(QStringLiteral("View &History"), "cmdViewHistory", this);
    cmdViewHistory->setEnabled(false);
    lblOriginallyAdded = Label(QString(), "lblOriginallyAdded", this);
    lblLastEdited = Label(QString(), "lblLastEdited", this);
    stamps->addWidget(cmdViewHistory);
    stamps->addSpacing(12);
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

QWidget* frmLink::buildGeneralPage()
{
    auto* page = Named(new QWidget(), "pageGeneral");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    lblCategory = Label(QStringLiteral("Category:"), "lblCategory", page);
    comboCategory = Named(new QComboBox(page), "comboCategory");
    lblCollection = Label(QStringLiteral("Collection:"), "lblCollection", page);
    comboCollection = Named(new QComboBox(page), "comboCollection");
    cmdAddCollection = PictureButton("add", QStringLiteral("Create a new Link Collection"), "cmdAddCollection", page);
    lblType = Label(QStringLiteral("Type:"), "lblType", page);
    ComboType = Named(new QComboBox(page), "ComboType");
    lblGender = Label(QStringLiteral("Gender:"), "lblGender", page);
    comboGender = Named(new QComboBox(page), "comboGender");
    for (QComboBox* box : {comboCategory, comboCollection, ComboType, comboGender})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // The medium, its item and track, BPM, Throw and the sweeper tick.
    picLinkDetails = Named(new QWidget(page), "picLinkDetails");
    auto* details = new QHBoxLayout(picLinkDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    lblMedia = Label(QStringLiteral("Media:"), "lblMedia", picLinkDetails);
    comboMedia = Named(new QComboBox(picLinkDetails), "comboMedia");
    comboMedia->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblItemNumber = Label(QStringLiteral("Item No:"), "lblItemNumber", picLinkDetails);
    txtItemNumber = LineEdit("txtItemNumber", picLinkDetails, 9);
    DigitsWide(txtItemNumber, 7);
    lblTrackNumber = Label(QStringLiteral("Track:"), "lblTrackNumber", picLinkDetails);
    txtTrackNumber = LineEdit("txtTrackNumber", picLinkDetails, 4);
    DigitsWide(txtTrackNumber, 4);
    for (QWidget* w : std::initializer_list<QWidget*>{lblMedia, comboMedia, lblItemNumber, txtItemNumber,
                                                      lblTrackNumber, txtTrackNumber})
        details->addWidget(w);
    details->addStretch(1);

    lblBPM = Label(QStringLiteral("BPM:"), "lblBPM", page);
    txtBPM = LineEdit("txtBPM", page, 3);
    DigitsWide(txtBPM, 4);
    cmdSetBPM = Button(QStringLiteral("Set"), "cmdSetBPM", page);
    lblThrow = Label(QStringLiteral("Throw:"), "lblThrow", page);
    txtThrow = LineEdit("txtThrow", page, 3);
    DigitsWide(txtThrow, 4);
    txtThrow->setText(QStringLiteral("100"));
    chkSweeper = Named(new QCheckBox(QStringLiteral("Sweeper"), page), "chkSweeper");
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(4);
    numbers->addWidget(lblBPM);
    numbers->addWidget(txtBPM);
    numbers->addWidget(cmdSetBPM);
    numbers->addSpacing(12);
    numbers->addWidget(lblThrow);
    numbers->addWidget(txtThrow);
    numbers->addSpacing(12);
    numbers->addWidget(chkSweeper);
    numbers->addStretch(1);

    // The cart reference and its buttons.
    lblHDRef = Label(QStringLiteral("H/Disk Reference:"), "lblHDRef", page);
    cmdBrowse = Button(QStringLiteral("Cart Number"), "cmdBrowse", page);
    txtHDRef = LineEdit("txtHDRef", page);
    cmdPlayCart = Button(QStringLiteral("Play"), "cmdPlayCart", page);
    cmdEditCart = Button(QStringLiteral("Edit"), "cmdEditCart", page);
    cmdReReadCartInfo = Button(QStringLiteral("Re-Read"), "cmdReReadCartInfo", page);
    auto* reference = new QHBoxLayout();
    reference->setSpacing(4);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblHDRef, cmdBrowse, txtHDRef, cmdPlayCart, cmdEditCart, cmdReReadCartInfo})
        reference->addWidget(w);
    reference->addStretch(1);

    lblOtherInformation = Label(QStringLiteral("Other Info:"), "lblOtherInformation", page);
    txtOtherInformation = Memo("txtOtherInformation", page, 2);
    rtfNotes[1] = notesBox("rtfNotes1", page);
    rtfNotes[1]->hide();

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
    grid->addWidget(picLinkDetails, row++, 0, 1, 4);
    grid->addLayout(numbers, row++, 0, 1, 4);
    grid->addLayout(reference, row++, 0, 1, 4);

    auto* timesPanel = new QWidget(page);
    auto* times = new QGridLayout(timesPanel);
    times->setContentsMargins(0, 0, 0, 0);
    TimeBoxes boxes;
    BuildTimeBoxes(timesPanel, times, 0, boxes);
    lblLength = boxes.Labels[0];
    lblIntroStart = boxes.Labels[1];
    lblIntroEnd = boxes.Labels[2];
    lblExtro = boxes.Labels[3];
    mskLength = boxes.Boxes[0];
    mskIntroStart = boxes.Boxes[1];
    mskIntroEnd = boxes.Boxes[2];
    mskExtro = boxes.Boxes[3];
    lblEndType = boxes.EndTypeLabel;
    cmdHearEnding = boxes.Ending;
    comboEndType = boxes.EndType;
    times->setColumnStretch(4, 1);
    grid->addWidget(timesPanel, row++, 0, 1, 4);

    CharacteristicRows rows;
    grid->addWidget(BuildCharacteristicRows(page, rows), row++, 0, 1, 4);
    fraCharacteristics = rows.Frame;
    lblStartParam = rows.StartLabel;
    cmdStartCharacteristic = rows.Start;
    lblEndParam = rows.EndLabel;
    cmdEndCharacteristic = rows.End;
    lblCharacteristic = rows.Labels;
    comboCharacteristic = rows.Lists;

    grid->addWidget(lblOtherInformation, row, 0, Qt::AlignTop);
    auto* information = new QVBoxLayout();
    information->addWidget(txtOtherInformation);
    information->addWidget(rtfNotes[1], 1);
    grid->addLayout(information, row, 1, 1, 3);
    grid->setRowStretch(row++, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* frmLink::buildSchedulingPage()
{
    auto* page = Named(new QWidget(), "pageScheduling");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    HourBlock block;
    grid->addLayout(BuildHourBlock(page, block), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    lblHourRestrictions = block.Caption;
    gridWeek = block.Grid;
    cmdLoadHourRestrictions = block.Load;
    cmdSaveHourRestrictions = block.Save;

    dtStartDate = Named(new CardDatePicker(QStringLiteral("First date can be scheduled on:"), page), "dtStartDate");
    dtEndDate = Named(new CardDatePicker(QStringLiteral("Last date can be scheduled on:"), page), "dtEndDate");
    grid->addWidget(dtStartDate, 1, 0);
    grid->addWidget(dtEndDate, 2, 0);

    auto* follow = new QVBoxLayout();
    optNoFollow = Named(new QRadioButton(page), "optNoFollow");
    optFollow = Named(new QRadioButton(page), "optFollow");
    optNoFollow->setChecked(true);
    fraFollow = Named(new QGroupBox(page), "fraFollow");
    auto* followFrame = new QVBoxLayout(fraFollow);
    listFollow = Named(new QListWidget(fraFollow), "listFollow");
    listFollow->setSelectionMode(QAbstractItemView::MultiSelection);
    followFrame->addWidget(listFollow);
    follow->addWidget(optNoFollow);
    follow->addWidget(optFollow);
    follow->addWidget(fraFollow, 1);
    grid->addLayout(follow, 0, 1, 3, 1);

    lblOtherLocations = Label(QStringLiteral("Alt Locations:"), "lblOtherLocations", page);
    txtOtherLocations = Memo("txtOtherLocations", page, 2);
    txtOtherLocations->setToolTip(QStringLiteral("Alternate Locations where this link can be found."));
    cmdMoreLocations = Button(QStringLiteral("More"), "cmdMoreLocations", page);
    auto* locations = new QHBoxLayout();
    locations->addWidget(lblOtherLocations, 0, Qt::AlignTop);
    locations->addWidget(txtOtherLocations, 1);
    locations->addWidget(cmdMoreLocations, 0, Qt::AlignTop);
    grid->addLayout(locations, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* frmLink::buildCopyrightPage()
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
        {&comboMusicTitle, &lblMusicTitle, "Music Title:", "lblMusicTitle", "comboMusicTitle"},
        {&comboProductTitle, &lblProductTitle, "Product Title:", "lblProductTitle", "comboProductTitle"},
        {&comboPerformer, &lblPerformer, "Performer:", "lblPerformer", "comboPerformer"},
        {&comboComposer, &lblComposer, "Composer/Arranger:", "lblComposer", "comboComposer"},
        {&comboPublisher, &lblPublisher, "Publisher:", "lblPublisher", "comboPublisher"},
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
    cmdCopyTitleToMusicTitle->setEnabled(false);
    grid->addWidget(cmdCopyTitleToMusicTitle, 0, 2);

    lblCopyrightNotice = Label(
        QStringLiteral("You should enter any Copyright Details here rather than on the Cart's Copyright Tab (under "
                       "Edit Cart) as the information entered here overrides the information entered on the Carts."),
        "lblCopyrightNotice", page);
    lblCopyrightNotice->setWordWrap(true);
    lblCopyrightNotice->setFrameShape(QFrame::StyledPanel);
    lblCopyrightNotice->setMargin(4);
    grid->addWidget(lblCopyrightNotice, row++, 0, 1, 3);

    lblWebNotes = Label(QStringLiteral("Web Notes:"), "lblWebNotes", page);
    txtWebNotes = Memo("txtWebNotes", page, 3);
    grid->addWidget(lblWebNotes, row, 0, Qt::AlignTop);
    grid->addWidget(txtWebNotes, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* frmLink::buildNotesPage()
{
    auto* page = Named(new QWidget(), "pageNotes");
    auto* stack = new QStackedLayout(page);
    stack->setStackingMode(QStackedLayout::StackAll);
    rtfNotes[0] = notesBox("rtfNotes0", page);
    pnlNoteCover =
        Label(QStringLiteral("The notes of a script-only link are on the General tab."), "pnlNoteCover", page);
    pnlNoteCover->setAlignment(Qt::AlignCenter);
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
    picLinkDetails->setVisible(!onlyAudio);
    ArrangeCartRow(cartRow());
    ArrangeCharacteristics(CharacteristicRowsOf(*this), m_lists.Characteristics, db.UseSingleCharacteristics != 0);
    for (QWidget* w : {picLinkDetails, picLinkNumber})
        ButtonFace(w);
    tbsTab->setCurrentIndex(0);
    DisplayDetails(0);
    Beenedited(false);
    if (State().MainMdiArea)
        Sonavel_FN::KeepFormInsideMDI(State().MainMdiArea, this);
}

void frmLink::fillLists()
{
    m_lists = m_data.ReadLists();
    Fill(comboMedia, m_lists.Media);
    Fill(comboCategory, m_lists.Categories);
    Fill(ComboType, m_lists.Types);
    Fill(comboGender, m_lists.Genders);
    Fill(comboEndType, m_lists.EndTypes);
    const bool types = m_lists.FollowSongTypes;
    optNoFollow->setText(
        QStringLiteral("This Link can be scheduled to play in front of a Song with any ###.")
            .replace(QStringLiteral("###"), types ? QStringLiteral("Type") : QStringLiteral("Category")));
    optFollow->setText(
        QStringLiteral("This Link can only be scheduled to play before a Song with these ###:")
            .replace(QStringLiteral("###"), types ? QStringLiteral("Types") : QStringLiteral("Categories")));
    listFollow->clear();
    for (const CardValues::ListEntry& entry : m_lists.Follow) {
        auto* item = new QListWidgetItem(entry.Text, listFollow);
        item->setData(Qt::UserRole, entry.ItemData);
    }
}

CardWindow::CartRow frmLink::cartRow() const
{
    return CartRowOf(*this);
}

CardWindow::SharedControls frmLink::sharedControls() const
{
    return SharedControlsOf(*this);
}

// ---- The edited state and the field handlers -------------------------------------------------------

void frmLink::Beenedited(bool edited)
{
    m_edited = edited;
    cmdOK->setEnabled(edited);
    cmdApply->setEnabled(edited);
    cmdDelete->setEnabled(!edited);
    if (edited)
        cmdViewHistory->setEnabled(false);
}

void frmLink::connectHandlers()
{
    auto edited = [this] {
        if (!m_showing)
            Beenedited(true);
    };
    connect(txtLinkNumber, &QLineEdit::textChanged, this, edited);
    connect(txtLinkTitle, &QLineEdit::textChanged, this, [this] { txtLinkTitle_Change(); });
    for (QLineEdit* box : {txtBPM, txtItemNumber, txtTrackNumber, txtThrow})
        connect(box, &QLineEdit::textChanged, this, edited);
    connect(txtOtherInformation, &QPlainTextEdit::textChanged, this, edited);
    connect(txtOtherLocations, &QPlainTextEdit::textChanged, this, edited);
    connect(txtWebNotes, &QPlainTextEdit::textChanged, this, edited);
    for (size_t i = 0; i < rtfNotes.size(); ++i)
        connect(rtfNotes[i], &QTextEdit::textChanged, this, [this, i] { rtfNotes_Change(i); });
    connect(txtHDRef, &QLineEdit::textChanged, this, [this] { txtHDRef_Change(); });
    for (QLineEdit* box : {mskLength, mskIntroStart, mskIntroEnd, mskExtro})
        connect(box, &QLineEdit::textEdited, this, edited);
    const auto boxes = CopyrightBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->DropDown = [this, i] { FillPickList(static_cast<int>(i)); };
        connect(boxes[i], &QComboBox::editTextChanged, this, edited);
    }
    gridWeek->Changed = [this] { Beenedited(true); };
    connect(optLink, &QRadioButton::clicked, this, [this] { itemKind_Click(); });
    connect(optText, &QRadioButton::clicked, this, [this] { itemKind_Click(); });
    connect(optFollow, &QRadioButton::clicked, this, [this] { followOption_Click(); });
    connect(optNoFollow, &QRadioButton::clicked, this, [this] { followOption_Click(); });
    connect(listFollow, &QListWidget::itemSelectionChanged, this, edited);
    connect(chkSweeper, &QCheckBox::clicked, this, edited);
    connect(comboMedia, qOverload<int>(&QComboBox::activated), this, [this] { comboMedia_Click(); });
    connect(comboCategory, qOverload<int>(&QComboBox::activated), this, [this] { comboCategory_Click(); });
    for (QComboBox* box : {comboCollection, ComboType, comboGender, comboEndType})
        connect(box, qOverload<int>(&QComboBox::activated), this, edited);
    for (QComboBox* box : comboCharacteristic)
        connect(box, qOverload<int>(&QComboBox::activated), this, edited);
    connect(dtStartDate, &CardDatePicker::Changed, this, edited);
    connect(dtEndDate, &CardDatePicker::Changed, this, edited);

    auto click = [this](QAbstractButton* b, void (frmLink::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(cmdOK, &frmLink::cmdOK_Click);
    click(cmdApply, &frmLink::cmdApply_Click);
    click(cmdCancel, &frmLink::cmdCancel_Click);
    click(cmdFind, &frmLink::cmdFind_Click);
    click(cmdDelete, &frmLink::cmdDelete_Click);
    click(cmdClear, &frmLink::cmdClear_Click);
    click(cmdPreviousItem, &frmLink::cmdPreviousItem_Click);
    click(cmdNextItem, &frmLink::cmdNextItem_Click);
    click(cmdSuggestLinkNumber, &frmLink::cmdSuggestLinkNumber_Click);
    click(cmdLoadHourRestrictions, &frmLink::cmdLoadHourRestrictions_Click);
    click(cmdSaveHourRestrictions, &frmLink::cmdSaveHourRestrictions_Click);
    click(cmdAddCollection, &frmLink::cmdAddCollection_Click);
    click(cmdSetBPM, &frmLink::cmdSetBPM_Click);
    click(cmdMoreLocations, &frmLink::cmdMoreLocations_Click);
    click(cmdCopyTitleToMusicTitle, &frmLink::cmdCopyTitleToMusicTitle_Click);
    click(cmdViewHistory, &frmLink::cmdViewHistory_Click);
    click(cmdBrowse, &frmLink::cmdBrowse_Click);
    click(cmdPlayCart, &frmLink::cmdPlayCart_Click);
    click(cmdEditCart, &frmLink::cmdEditCart_Click);
    click(cmdReReadCartInfo, &frmLink::cmdReReadCartInfo_Click);
    connect(cmdHearEnding, &QPushButton::clicked, this, [this] { m_cart->PlayFrom(CardCart::Position::Ending); });
    connect(cmdStartCharacteristic, &QPushButton::clicked, this,
            [this] { m_cart->PlayFrom(CardCart::Position::Start); });
    connect(cmdEndCharacteristic, &QPushButton::clicked, this, [this] { m_cart->PlayFrom(CardCart::Position::End); });
}

void frmLink::txtLinkTitle_Change()
{
    const QString title = txtLinkTitle->text();
    const bool blank = title.trimmed().isEmpty();
    cmdCopyTitleToMusicTitle->setEnabled(!blank);
    setWindowTitle(blank ? QStringLiteral("Untitled Link") : title);
    // The music title follows the title while it is empty or still the title copied last; the
    // memory changes only when the title was copied, so a typed or stored music title stays.
    const QString music = comboMusicTitle->currentText();
    if (!m_showing && (music.trimmed().isEmpty() || music == m_musicTitleMemory)) {
        comboMusicTitle->setEditText(title);
        m_musicTitleMemory = title;
    }
    m_titleFromCart = false;
    if (!m_showing)
        Beenedited(true);
}

void frmLink::rtfNotes_Change(size_t box)
{
    // The two boxes hold the same notes; the copy does not bounce back.
    if (!m_mirroring) {
        m_mirroring = true;
        rtfNotes[1 - box]->SetTextRTF(rtfNotes[box]->TextRTF());
        m_mirroring = false;
    }
    if (!m_showing)
        Beenedited(true);
}

void frmLink::itemKind_Click()
{
    const bool script = optText->isChecked();
    pnlNoteCover->setVisible(script);
    if (script)
        pnlNoteCover->raise();
    rtfNotes[1]->setVisible(script);
    rtfNotes[0]->setVisible(!script);
    lblOtherInformation->setText(script ? QStringLiteral("Notes: ") : QStringLiteral("Other Info:"));
    txtOtherInformation->setVisible(!script);
    picLinkDetails->setVisible(!script && database().DBOnlyAllowHardDiskItems == 0);
    ShowCartRow(cartRow(), !script);
    for (QWidget* w : std::initializer_list<QWidget*>{lblGender, comboGender, txtBPM, lblBPM, cmdSetBPM, chkSweeper})
        w->setVisible(!script);
}

void frmLink::followOption_Click()
{
    const bool on = optFollow->isChecked();
    fraFollow->setEnabled(on);
    listFollow->setEnabled(on);
    QPalette palette = listFollow->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    listFollow->setPalette(palette);
    if (!m_showing)
        Beenedited(true);
}

// ---- Keys ------------------------------------------------------------------------------------------

void frmLink::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool frmLink::windowKey(QKeyEvent* event)
{
    return RunCardKey(*this, event);
}

bool frmLink::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCardShortcut(key))
            key->accept();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (windowKey(key))
            return true;
        const bool numeric = widget == txtBPM || widget == txtItemNumber || widget == txtTrackNumber ||
                             widget == txtThrow ||
                             (widget == txtHDRef && (State().PrimaryAudioFlags & afNumericReference));
        if (numeric && CardFields::DropFromNumberBox(key))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        if (qobject_cast<QLineEdit*>(widget) && widget->parentWidget() &&
            !qobject_cast<QComboBox*>(widget->parentWidget()))
            CardFields::SelectAllLater(widget);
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

void frmLink::cmdOK_Click()
{
    if (SaveDetails())
        close();
}

void frmLink::cmdApply_Click()
{
    SaveDetails();
}

void frmLink::cmdCancel_Click()
{
    close();
}

void frmLink::closeEvent(QCloseEvent* event)
{
    if (m_edited && !m_closing) {
        const int answer = CardFields::AskToSaveBeforeClose(QStringLiteral("Link"));
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveDetails())) {
            event->ignore();
            return;
        }
    }
    unload();
    event->accept();
    QWidget::closeEvent(event);
}

void frmLink::unload()
{
    if (m_unloaded || m_setUpFailed)
        return;
    m_unloaded = true;
    if (!txtHDRef->text().isEmpty())
        m_cart->EjectSounding();
    CloseAfterSaveNew = false;
    m_results->Set(nullptr);
}
