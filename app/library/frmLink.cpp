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

// ---- Creation ---------------------------------------------------------------------------------------

frmLink::frmLink(clsSVDatabase* database, QWidget* parent) : QWidget(parent), CardBase(database), m_data(database)
{
    setObjectName(QStringLiteral("frmLink"));
    setWindowTitle(QStringLiteral("Untitled Link"));
    setUp(hitLink, false);
}

frmLink::~frmLink()
{
    unload();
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

    cmdViewHistory = Button(QStringLiteral("View &History"), "cmdViewHistory", this);
    cmdViewHistory->setEnabled(false);
    BuildFoot(*this, outer, cmdViewHistory);
}

QWidget* frmLink::buildGeneralPage()
{
    auto* page = Named(new QWidget(), "pageGeneral");
    QGridLayout* grid = PageGrid(page);

    BuildCategoryRows(*this, page, grid);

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
    rtfNotes[1]->hide();

    int row = 2;
    grid->addWidget(picLinkDetails, row++, 0, 1, 4);
    grid->addLayout(numbers, row++, 0, 1, 4);
    grid->addLayout(reference, row++, 0, 1, 4);

    auto* timesPanel = new QWidget(page);
    auto* times = new QGridLayout(timesPanel);
    times->setContentsMargins(0, 0, 0, 0);
    TimeBoxes boxes;
    BuildTimeBoxes(timesPanel, times, 0, boxes);
    TakeTimeBoxes(*this, boxes);
    times->setColumnStretch(4, 1);
    grid->addWidget(timesPanel, row++, 0, 1, 4);

    CharacteristicRows rows;
    grid->addWidget(BuildCharacteristicRows(page, rows), row++, 0, 1, 4);
    TakeCharacteristicRows(*this, rows);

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
    QGridLayout* grid = PageGrid(page);

    HourBlock block;
    grid->addLayout(BuildHourBlock(page, block), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    TakeHourBlock(*this, block);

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

    grid->addLayout(BuildLocationsRow(*this, page), 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* frmLink::buildCopyrightPage()
{
    auto* page = Named(new QWidget(), "pageCopyright");
    QGridLayout* grid = PageGrid(page);
    int row = BuildCopyrightBoxes(
        page, grid,
        {
            {&comboMusicTitle, &lblMusicTitle, "Music Title:", "lblMusicTitle", "comboMusicTitle"},
            {&comboProductTitle, &lblProductTitle, "Product Title:", "lblProductTitle", "comboProductTitle"},
            {&comboPerformer, &lblPerformer, "Performer:", "lblPerformer", "comboPerformer"},
            {&comboComposer, &lblComposer, "Composer/Arranger:", "lblComposer", "comboComposer"},
            {&comboPublisher, &lblPublisher, "Publisher:", "lblPublisher", "comboPublisher"},
            {&comboRecordLabel, &lblRecordLabel, "Record Label:", "lblRecordLabel", "comboRecordLabel"},
            {&comboRecordNumber, &lblRecordNumber, "Record(ing) No:", "lblRecordNumber", "comboRecordNumber"},
            {&comboPromoter, &lblPromoter, "Promoter:", "lblPromoter", "comboPromoter"},
        });
    cmdCopyTitleToMusicTitle = Button(QStringLiteral("Copy From Title"), "cmdCopyTitleToMusicTitle", page);
    cmdCopyTitleToMusicTitle->setEnabled(false);
    grid->addWidget(cmdCopyTitleToMusicTitle, 0, 2);

    lblCopyrightNotice = CopyrightNotice(
        QStringLiteral("You should enter any Copyright Details here rather than on the Cart's Copyright Tab (under "
                       "Edit Cart) as the information entered here overrides the information entered on the Carts."),
        page);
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
    rtfNotes[0] = NotesBox("rtfNotes0", page);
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
    finishLoad();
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
    markEdited(edited);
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
    const auto boxes = CopyrightBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->DropDown = [this, i] { FillPickList(static_cast<int>(i)); };
        connect(boxes[i], &QComboBox::editTextChanged, this, edited);
    }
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

bool frmLink::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // A line edit, or the text of an editable drop-down list, selects its whole text.
        auto* owner = qobject_cast<QComboBox*>(widget->parentWidget());
        if (owner && owner->isEditable())
            CardFields::SelectAllLater(owner);
        else if (qobject_cast<QLineEdit*>(widget))
            CardFields::SelectAllLater(widget);
    }
    const bool numberBox = widget == txtBPM || widget == txtItemNumber || widget == txtTrackNumber ||
                           widget == txtThrow ||
                           (widget == txtHDRef && (State().PrimaryAudioFlags & afNumericReference));
    if (FilterCardEvent(*this, widget, event, numberBox))
        return true;
    return QWidget::eventFilter(watched, event);
}

// ---- Closing -------------------------------------------------------------------------------------

void frmLink::closeEvent(QCloseEvent* event)
{
    if (mayClose(event))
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
