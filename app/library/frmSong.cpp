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

namespace {

constexpr int kYearMinimum = 1900;
constexpr int kYearMaximum = 2100;

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* label(const QString& text, const char* name, QWidget* parent)
{
    return named(new QLabel(text, parent), name);
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

QToolButton* pictureButton(const char* picture, const QString& tip, const char* name, QWidget* parent)
{
    auto* b = named(new QToolButton(parent), name);
    b->setIcon(ui::PictureIcon(QString::fromLatin1(picture), QSize(16, 16)));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

QLineEdit* lineEdit(const char* name, QWidget* parent, int maxLength = 0)
{
    auto* e = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QLineEdit* timeBox(const char* name, QWidget* parent)
{
    auto* e = lineEdit(name, parent);
    e->setInputMask(QStringLiteral("99:99:99.99;_"));
    e->setText(QStringLiteral("00:00:00.00"));
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00")) + 16);
    return e;
}

QPlainTextEdit* memo(const char* name, QWidget* parent, int lines)
{
    auto* e = named(new QPlainTextEdit(parent), name);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setTabChangesFocus(true);
    e->setFixedHeight(e->fontMetrics().lineSpacing() * lines + 12);
    return e;
}

// A line edit sized for a number of characters.
void digitsWide(QLineEdit* box, int characters)
{
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 16);
}

} // namespace

// ---- The date pickers ------------------------------------------------------------------------------

CardDatePicker::CardDatePicker(const QString& caption, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Tick = new QCheckBox(caption, this);
    Date = new QDateEdit(this);
    Date->setCalendarPopup(true);
    Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Date->setEnabled(false);
    row->addWidget(Tick);
    row->addWidget(Date);
    row->addStretch(1);
    connect(Tick, &QCheckBox::toggled, this, [this](bool on) {
        Date->setEnabled(on);
        emit Changed();
    });
    connect(Date, &QDateEdit::dateChanged, this, [this] { emit Changed(); });
}

QDate CardDatePicker::Value() const
{
    return Tick->isChecked() ? Date->date() : QDate();
}

void CardDatePicker::SetValue(const QDate& value)
{
    const QSignalBlocker tick(Tick);
    const QSignalBlocker date(Date);
    Tick->setChecked(value.isValid());
    Date->setEnabled(value.isValid());
    if (value.isValid())
        Date->setDate(value);
}

void CardDatePicker::SetShownDate(const QDate& date)
{
    const QSignalBlocker blocker(Date);
    Date->setDate(date);
}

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
    picSongNumber = named(new QWidget(this), "picSongNumber");
    auto* numberRow = new QHBoxLayout(picSongNumber);
    numberRow->setContentsMargins(0, 0, 0, 0);
    lblSongNumber = label(QStringLiteral("Song No:"), "lblSongNumber", picSongNumber);
    txtSongNumber = lineEdit("txtSongNumber", picSongNumber);
    digitsWide(txtSongNumber, 10);
    cmdSuggestSongNumber =
        pictureButton("refresh", QStringLiteral("Suggest a free song number"), "cmdSuggestSongNumber", picSongNumber);
    numberRow->addWidget(lblSongNumber);
    numberRow->addWidget(txtSongNumber);
    numberRow->addWidget(cmdSuggestSongNumber);
    numberRow->addStretch(1);
    imgLogo = named(new QLabel(this), "imgLogo");
    imgLogo->setFixedSize(ui::TwipsToPixelsX(1200), ui::TwipsToPixelsY(700));
    imgLogo->setScaledContents(false);
    imgLogo->setAlignment(Qt::AlignRight | Qt::AlignTop);

    lblSongTitle = label(QStringLiteral("Song Title:"), "lblSongTitle", this);
    txtSongTitle = lineEdit("txtSongTitle", this, 50);
    lblArtists = label(QStringLiteral("Artists:"), "lblArtists", this);
    auto* artists = new QHBoxLayout();
    const char* artistNames[3] = {"comboArtist1", "comboArtist2", "comboArtist3"};
    for (size_t i = 0; i < comboArtist.size(); ++i) {
        comboArtist[i] = named(new CardComboBox(this), artistNames[i]);
        comboArtist[i]->setModel(m_artists.Model());
        comboArtist[i]->setCurrentIndex(-1);
        comboArtist[i]->setMinimumWidth(ui::TwipsToPixelsX(2600));
        artists->addWidget(comboArtist[i], 1);
    }
    lblOtherArtists = label(QStringLiteral("Other Artists:"), "lblOtherArtists", this);
    txtOtherArtists = memo("txtOtherArtists", this, 2);
    cmdMoreArtists = button(QStringLiteral("More"), "cmdMoreArtists", this);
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

    tbsTab = named(new QTabWidget(this), "tbsTab");
    tbsTab->addTab(buildGeneralPage(), QStringLiteral("General"));
    tbsTab->addTab(buildCartPage(), QStringLiteral("Audio && Characteristics"));
    tbsTab->addTab(buildSchedulingPage(), QStringLiteral("Scheduling"));
    tbsTab->addTab(buildCopyrightPage(), QStringLiteral("Copyright && Notes"));
    outer->addWidget(tbsTab, 1);

    // The look-ups.
    pnlOptions = named(new QWidget(this), "pnlOptions");
    auto* options = new QHBoxLayout(pnlOptions);
    options->setContentsMargins(0, 0, 0, 0);
    cmdArtistDetails = button(QStringLiteral("A&rtist Details"), "cmdArtistDetails", pnlOptions);
    cmdSongTitleDetails = button(QStringLiteral("So&ng Title Details"), "cmdSongTitleDetails", pnlOptions);
    cmdViewHistory = button(QStringLiteral("&Song History"), "cmdViewHistory", pnlOptions);
    cmdSongTitleHistory = button(QStringLiteral("S&ong Title History"), "cmdSongTitleHistory", pnlOptions);
    cmdArtistHistory = button(QStringLiteral("&Artist History"), "cmdArtistHistory", pnlOptions);
    cmdWebSearch = pictureButton("songsearch", QStringLiteral("Search the web database for this song"), "cmdWebSearch",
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
    lblOriginallyAdded = label(QString(), "lblOriginallyAdded", this);
    lblLastEdited = label(QString(), "lblLastEdited", this);
    stamps->addWidget(new QLabel(QStringLiteral("Added:"), this));
    stamps->addWidget(lblOriginallyAdded, 1);
    stamps->addWidget(new QLabel(QStringLiteral("Last Edited:"), this));
    stamps->addWidget(lblLastEdited, 1);
    outer->addLayout(stamps);

    auto* buttons = new QHBoxLayout();
    cmdPreviousItem = button(QStringLiteral("<< Prev"), "cmdPreviousItem", this);
    cmdNextItem = button(QStringLiteral("Next >>"), "cmdNextItem", this);
    cmdFind = button(QStringLiteral("Find"), "cmdFind", this);
    cmdDelete = button(QStringLiteral("Delete"), "cmdDelete", this);
    cmdClear = button(QStringLiteral("New"), "cmdClear", this);
    cmdOK = button(QStringLiteral("OK"), "cmdOK", this);
    cmdApply = button(QStringLiteral("Apply"), "cmdApply", this);
    cmdCancel = button(QStringLiteral("Cancel"), "cmdCancel", this);
    buttons->addWidget(cmdPreviousItem);
    buttons->addWidget(cmdNextItem);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdFind, cmdDelete, cmdClear, cmdOK, cmdApply, cmdCancel})
        buttons->addWidget(b);
    outer->addLayout(buttons);
}

QWidget* frmSong::buildGeneralPage()
{
    auto* page = named(new QWidget(), "pageGeneral");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    lblCategory = label(QStringLiteral("Category:"), "lblCategory", page);
    comboCategory = named(new QComboBox(page), "comboCategory");
    lblCollection = label(QStringLiteral("Collection:"), "lblCollection", page);
    comboCollection = named(new QComboBox(page), "comboCollection");
    comboCollection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdAddCollection = pictureButton("add", QStringLiteral("Create a new Song Collection"), "cmdAddCollection", page);
    lblType = label(QStringLiteral("Type:"), "lblType", page);
    ComboType = named(new QComboBox(page), "ComboType");
    lblGender = label(QStringLiteral("Gender:"), "lblGender", page);
    comboGender = named(new QComboBox(page), "comboGender");
    for (QComboBox* box : {comboCategory, ComboType, comboGender})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    lblYear = label(QStringLiteral("Year:"), "lblYear", page);
    txtYear = lineEdit("txtYear", page, 4);
    digitsWide(txtYear, 5);
    udYear = named(new QScrollBar(Qt::Vertical, page), "udYear");
    udYear->setRange(kYearMinimum, kYearMaximum);
    udYear->setInvertedAppearance(true);
    udYear->setInvertedControls(true);
    udYear->setFixedSize(16, txtYear->sizeHint().height());
    lblBPM = label(QStringLiteral("BPM:"), "lblBPM", page);
    txtBPM = lineEdit("txtBPM", page, 3);
    digitsWide(txtBPM, 4);
    cmdSetBPM = button(QStringLiteral("Set"), "cmdSetBPM", page);
    lblThrow = label(QStringLiteral("Throw:"), "lblThrow", page);
    txtThrow = lineEdit("txtThrow", page, 3);
    digitsWide(txtThrow, 4);
    txtThrow->setText(QStringLiteral("100"));

    picTrackDetails = named(new QWidget(page), "picTrackDetails");
    auto* media = new QGridLayout(picTrackDetails);
    media->setContentsMargins(0, 0, 0, 0);
    lblMedia = label(QStringLiteral("Media:"), "lblMedia", picTrackDetails);
    comboMedia = named(new QComboBox(picTrackDetails), "comboMedia");
    comboMedia->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblItemNumber = label(QStringLiteral("Item No:"), "lblItemNumber", picTrackDetails);
    txtItemNumber = lineEdit("txtItemNumber", picTrackDetails);
    digitsWide(txtItemNumber, 7);
    lblTrackNumber = label(QStringLiteral("Track:"), "lblTrackNumber", picTrackDetails);
    txtTrackNumber = lineEdit("txtTrackNumber", picTrackDetails);
    digitsWide(txtTrackNumber, 4);
    lblAlbumTitle = label(QStringLiteral("Album Title:"), "lblAlbumTitle", picTrackDetails);
    txtAlbumTitle = lineEdit("txtAlbumTitle", picTrackDetails, 50);
    cmdUnlockAlbumTitle =
        pictureButton("rename", QStringLiteral("Unlock the Album Title"), "cmdUnlockAlbumTitle", picTrackDetails);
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

    dtStartDate = named(new CardDatePicker(QStringLiteral("First date can be scheduled on:"), page), "dtStartDate");
    dtEndDate = named(new CardDatePicker(QStringLiteral("Last date can be scheduled on:"), page), "dtEndDate");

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
    fraStyles = named(new QGroupBox(QStringLiteral("Styles"), page), "fraStyles");
    auto* styles = new QVBoxLayout(fraStyles);
    optStyles =
        named(new QRadioButton(
                  QStringLiteral("This song has the following 'Styles', and will be tested if Style Rules are used."),
                  fraStyles),
              "optStyles");
    optNoStyles = named(
        new QRadioButton(
            QStringLiteral("This song has no 'Styles', and will not be scheduled if Style Rules are used."), fraStyles),
        "optNoStyles");
    listStyles = named(new QListWidget(fraStyles), "listStyles");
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
    auto* page = named(new QWidget(), "pageAudio");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    lblHDRef = label(QStringLiteral("H/Disk Reference:"), "lblHDRef", page);
    cmdBrowse = button(QStringLiteral("Cart Number"), "cmdBrowse", page);
    txtHDRef = lineEdit("txtHDRef", page);
    cmdPlayCart = button(QStringLiteral("Play"), "cmdPlayCart", page);
    cmdEditCart = button(QStringLiteral("Edit"), "cmdEditCart", page);
    cmdReReadCartInfo = button(QStringLiteral("Re-Read"), "cmdReReadCartInfo", page);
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

    lblLength = label(QStringLiteral("Total Length:"), "lblLength", page);
    mskLength = timeBox("mskLength", page);
    lblIntroStart = label(QStringLiteral("Intro Start:"), "lblIntroStart", page);
    mskIntroStart = timeBox("mskIntroStart", page);
    lblIntroEnd = label(QStringLiteral("Intro End:"), "lblIntroEnd", page);
    mskIntroEnd = timeBox("mskIntroEnd", page);
    lblExtro = label(QStringLiteral("Extro:"), "lblExtro", page);
    mskExtro = timeBox("mskExtro", page);
    grid->addWidget(lblLength, 1, 0);
    grid->addWidget(mskLength, 1, 1);
    grid->addWidget(lblIntroStart, 1, 2);
    grid->addWidget(mskIntroStart, 1, 3);
    grid->addWidget(lblIntroEnd, 2, 0);
    grid->addWidget(mskIntroEnd, 2, 1);
    grid->addWidget(lblExtro, 2, 2);
    grid->addWidget(mskExtro, 2, 3);

    lblEndType = label(QStringLiteral("Ending Type:"), "lblEndType", page);
    cmdHearEnding = button(QStringLiteral("Ending"), "cmdHearEnding", page);
    cmdHearEnding->setToolTip(QStringLiteral("Click to hear the ending of the cart."));
    comboEndType = named(new QComboBox(page), "comboEndType");
    for (size_t i = 0; i < ItemCardEncodings::EndingTypeCodes.size(); ++i)
        comboEndType->addItem(ItemCardEncodings::EndingTypeNames()[i], ItemCardEncodings::EndingTypeCodes[i]);
    comboEndType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* ending = new QHBoxLayout();
    ending->addWidget(lblEndType);
    ending->addWidget(cmdHearEnding);
    grid->addLayout(ending, 3, 0);
    grid->addWidget(comboEndType, 3, 1, Qt::AlignLeft);

    // The characteristics: a start and an end list each.
    auto* characteristics = named(new QGroupBox(QStringLiteral("Characteristics"), page), "fraCharacteristics");
    fraCharacteristics = characteristics;
    auto* chars = new QGridLayout(characteristics);
    lblStartParam = label(QStringLiteral("Start"), "lblStartParam", characteristics);
    cmdStartCharacteristic = button(QStringLiteral("&Start"), "cmdStartCharacteristic", characteristics);
    cmdStartCharacteristic->setToolTip(QStringLiteral("Click to hear the early part of the cart."));
    lblEndParam = label(QStringLiteral("End"), "lblEndParam", characteristics);
    cmdEndCharacteristic = button(QStringLiteral("&End"), "cmdEndCharacteristic", characteristics);
    cmdEndCharacteristic->setToolTip(QStringLiteral("Click to hear the later part of the cart."));
    auto* startHead = new QHBoxLayout();
    startHead->addWidget(lblStartParam);
    startHead->addWidget(cmdStartCharacteristic);
    startHead->addStretch(1);
    auto* endHead = new QHBoxLayout();
    endHead->addWidget(lblEndParam);
    endHead->addWidget(cmdEndCharacteristic);
    endHead->addStretch(1);
    chars->addLayout(startHead, 0, 1);
    chars->addLayout(endHead, 0, 2);
    for (int n = 1; n <= 5; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        lblCharacteristic[i] = new QLabel(QStringLiteral("Characteristic %1:").arg(n), characteristics);
        lblCharacteristic[i]->setObjectName(QStringLiteral("lblCharacteristic%1").arg(n));
        comboCharacteristic[i] = new QComboBox(characteristics);
        comboCharacteristic[i]->setObjectName(QStringLiteral("comboCharacteristic%1").arg(n));
        comboCharacteristic[i + 5] = new QComboBox(characteristics);
        comboCharacteristic[i + 5]->setObjectName(QStringLiteral("comboCharacteristic%1").arg(n + 10));
        for (QComboBox* box : {comboCharacteristic[i], comboCharacteristic[i + 5]}) {
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            box->setMinimumWidth(ui::TwipsToPixelsX(1500));
        }
        chars->addWidget(lblCharacteristic[i], n, 0);
        chars->addWidget(comboCharacteristic[i], n, 1);
        chars->addWidget(comboCharacteristic[i + 5], n, 2);
    }
    chars->setColumnStretch(3, 1);
    grid->addWidget(characteristics, 4, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* frmSong::buildSchedulingPage()
{
    auto* page = named(new QWidget(), "pageScheduling");
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    lblHourRestrictions = label(QStringLiteral("&Hour Restrictions:"), "lblHourRestrictions", page);
    gridWeek = new CardHourGrid(page);
    lblHourRestrictions->setBuddy(gridWeek);
    cmdLoadHourRestrictions = button(QStringLiteral("Load"), "cmdLoadHourRestrictions", page);
    cmdSaveHourRestrictions = button(QStringLiteral("Save"), "cmdSaveHourRestrictions", page);
    auto* hoursHead = new QHBoxLayout();
    hoursHead->addWidget(lblHourRestrictions);
    hoursHead->addStretch(1);
    hoursHead->addWidget(cmdLoadHourRestrictions);
    hoursHead->addWidget(cmdSaveHourRestrictions);
    auto* hours = new QVBoxLayout();
    hours->addLayout(hoursHead);
    hours->addWidget(gridWeek);
    grid->addLayout(hours, 0, 0, 1, 2, Qt::AlignLeft);

    chkSeparationOverride =
        named(new QCheckBox(QStringLiteral("Override the normal separation:"), page), "chkSeparationOverride");
    txtSeparationOverride = lineEdit("txtSeparationOverride", page, 4);
    digitsWide(txtSeparationOverride, 5);
    lblSeparationOverrideHours = label(QStringLiteral("hours"), "lblSeparationOverrideHours", page);
    auto* separation = new QHBoxLayout();
    separation->addWidget(chkSeparationOverride);
    separation->addWidget(txtSeparationOverride);
    separation->addWidget(lblSeparationOverrideHours);
    separation->addStretch(1);
    grid->addLayout(separation, 1, 0, 1, 2);

    lblOtherLocations = label(QStringLiteral("Alt Locations:"), "lblOtherLocations", page);
    txtOtherLocations = memo("txtOtherLocations", page, 2);
    txtOtherLocations->setToolTip(QStringLiteral("Alternate Locations where this song can be found."));
    cmdMoreLocations = button(QStringLiteral("More"), "cmdMoreLocations", page);
    auto* locations = new QHBoxLayout();
    locations->addWidget(lblOtherLocations, 0, Qt::AlignTop);
    locations->addWidget(txtOtherLocations, 1);
    locations->addWidget(cmdMoreLocations, 0, Qt::AlignTop);
    grid->addLayout(locations, 2, 0, 1, 2);

    // The frame's entries are neither stored nor read: it stays hidden.
    fraGlobalGroups = named(new QGroupBox(QStringLiteral("Global Groups:"), page), "fraGlobalGroups");
    auto* groups = new QVBoxLayout(fraGlobalGroups);
    listGroups = named(new QListWidget(fraGlobalGroups), "listGroups");
    groups->addWidget(listGroups);
    fraGlobalGroups->hide();

    grid->setRowStretch(3, 1);
    return page;
}

QWidget* frmSong::buildCopyrightPage()
{
    auto* page = named(new QWidget(), "pageCopyright");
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
        *b.Label = label(QString::fromLatin1(b.Caption), b.LabelName, page);
        *b.Box = named(new CardComboBox(page), b.BoxName);
        grid->addWidget(*b.Label, row, 0);
        grid->addWidget(*b.Box, row, 1);
        ++row;
    }
    cmdCopyTitleToMusicTitle = button(QStringLiteral("Copy From Title"), "cmdCopyTitleToMusicTitle", page);
    cmdCopyPerformerFromArtists = button(QStringLiteral("Copy From Artists"), "cmdCopyPerformerFromArtists", page);
    cmdCopyTitleToMusicTitle->setEnabled(false);
    cmdCopyPerformerFromArtists->setEnabled(false);
    grid->addWidget(cmdCopyTitleToMusicTitle, 0, 2);
    grid->addWidget(cmdCopyPerformerFromArtists, 1, 2);

    lblCopyrightNotice = label(
        QStringLiteral("You should enter any Copyright Details here rather than on the Cart's Copyright Tab (under "
                       "Edit Cart) as the information entered here overrides the information entered on the Carts on "
                       "the Wendral"),
        "lblCopyrightNotice", page);
    lblCopyrightNotice->setWordWrap(true);
    lblCopyrightNotice->setFrameShape(QFrame::StyledPanel);
    lblCopyrightNotice->setMargin(4);
    grid->addWidget(lblCopyrightNotice, row++, 0, 1, 3);

    lblNotes = label(QStringLiteral("Notes:"), "lblNotes", page);
    rtfNotes = new rtf::RichTextBox(page);
    rtfNotes->setObjectName(QStringLiteral("rtfNotes"));
    rtfNotes->setTabChangesFocus(true);
    rtfNotes->setMinimumHeight(rtfNotes->fontMetrics().lineSpacing() * 4 + 12);
    // It takes the room the page has over; its own preferred size would make every page tall.
    rtfNotes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    lblWebNotes = label(QStringLiteral("Web Notes:"), "lblWebNotes", page);
    txtWebNotes = memo("txtWebNotes", page, 2);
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
    setBoxEnabled(txtAlbumTitle, false);
    setBoxEnabled(txtSeparationOverride, false);

    arrangeCartRow();
    arrangeCharacteristics();

    for (QWidget* w : {picTrackDetails, picSongNumber}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    tbsTab->setCurrentIndex(0);
    // The blank card until the opener shows a song: its collection list and date pickers filled.
    DisplayDetails(0);
    Beenedited(false);
    if (State().MainMdiArea)
        Sonavel_FN::KeepFormInsideMDI(State().MainMdiArea, this);
}

void frmSong::arrangeCartRow()
{
    const int32_t flags = State().PrimaryAudioFlags;
    const QString word = State().HardDiskItemWord;
    const QString suffix = (flags & afNumericReference) ? QStringLiteral(" Number") : QStringLiteral(" Ref.");
    const bool playable = (flags & afPlayableAudio) != 0;
    if (flags & afReadableAudio) {
        cmdBrowse->setText(word + suffix);
        cmdBrowse->setVisible((flags & afBrowseableAudio) != 0);
        lblHDRef->setText(QStringLiteral("H/Disk Reference:"));
        lblHDRef->setVisible(cmdBrowse->isHidden());
        cmdPlayCart->setVisible(playable);
        cmdEditCart->setVisible((flags & afSaveableAudio) != 0);
        cmdReReadCartInfo->setVisible(true);
        int width = ui::TwipsToPixelsX(735);
        if (cmdPlayCart->isHidden())
            width += cmdPlayCart->sizeHint().width() + ui::TwipsToPixelsX(60);
        if (cmdEditCart->isHidden())
            width += cmdEditCart->sizeHint().width() + ui::TwipsToPixelsX(60);
        txtHDRef->setFixedWidth(width);
        lblCopyrightNotice->setVisible((flags & afSaveableAudio) != 0);
        cmdHearEnding->setVisible(playable);
        cmdStartCharacteristic->setVisible(playable);
        cmdEndCharacteristic->setVisible(playable);
    } else {
        lblHDRef->setText(word + suffix);
        lblHDRef->setVisible(true);
        txtHDRef->setFixedWidth(ui::TwipsToPixelsX(1500));
        for (QWidget* w :
             std::initializer_list<QWidget*>{cmdPlayCart, cmdBrowse, cmdEditCart, cmdReReadCartInfo, cmdHearEnding,
                                             cmdStartCharacteristic, cmdEndCharacteristic, lblCopyrightNotice})
            w->setVisible(false);
    }
    lblEndType->setVisible(cmdHearEnding->isHidden());
    lblStartParam->setVisible(cmdStartCharacteristic->isHidden());
    lblEndParam->setVisible(cmdEndCharacteristic->isHidden());
    for (QPushButton* b :
         {cmdPlayCart, cmdEditCart, cmdReReadCartInfo, cmdHearEnding, cmdStartCharacteristic, cmdEndCharacteristic})
        b->setEnabled(false);
}

void frmSong::arrangeCharacteristics()
{
    const bool single = database().UseSingleCharacteristics != 0;
    if (single) {
        for (size_t i = 0; i < 5; ++i) {
            comboCharacteristic[i]->setMinimumWidth(ui::TwipsToPixelsX(3000));
            comboCharacteristic[i + 5]->hide();
        }
        lblStartParam->setText(QStringLiteral("Characteristics"));
        cmdStartCharacteristic->setText(QStringLiteral("&Characteristics"));
        lblStartParam->setMinimumWidth(ui::TwipsToPixelsX(2000));
        cmdStartCharacteristic->setMinimumWidth(ui::TwipsToPixelsX(2000));
        lblEndParam->hide();
        cmdEndCharacteristic->hide();
    }
    bool anyNamed = false;
    for (size_t n = 1; n <= 5; ++n) {
        const SongCard::CharacteristicList& list = m_lists.Characteristics[n - 1];
        anyNamed = anyNamed || !list.Name.isEmpty();
        const bool shown = !list.Name.isEmpty();
        lblCharacteristic[n - 1]->setVisible(shown);
        comboCharacteristic[n - 1]->setVisible(shown);
        comboCharacteristic[n + 4]->setVisible(shown && !single);
        comboCharacteristic[n - 1]->clear();
        comboCharacteristic[n + 4]->clear();
        if (!shown)
            continue;
        lblCharacteristic[n - 1]->setText(list.Name + QLatin1Char(':'));
        comboCharacteristic[n - 1]->addItems(list.Entries);
        comboCharacteristic[n + 4]->addItems(list.Entries);
    }
    // A station that names no characteristic shows none of their frame.
    fraCharacteristics->setVisible(anyNamed);
}

void frmSong::setBoxEnabled(QWidget* box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
    box->setPalette(palette);
}

void frmSong::selectItemData(QComboBox* box, int32_t value)
{
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

int32_t frmSong::itemData(const QComboBox* box) const
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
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
    setBoxEnabled(txtSeparationOverride, chkSeparationOverride->isChecked());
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
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    int16_t code = 0;
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        code = static_cast<int16_t>(112 + (key - Qt::Key_F1));
    else if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        code = static_cast<int16_t>(key);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        code = 13;
    if (code != 0 && CartPlayers().HandleCartPlayerKey(code, shift, 0) == 0)
        return true;
    if ((shift & 4) && code == 'D') {
        if (cmdDelete->isEnabled())
            cmdDelete_Click();
        return true;
    }
    if ((shift & 4) && code == 'I') {
        cmdFind_Click();
        return true;
    }
    if ((shift & 4) && code == 'C') {
        cmdClear_Click();
        return true;
    }
    if ((shift & 2) && code == 13) {
        cmdOK_Click();
        return true;
    }
    if ((shift & 2) && code == 115) {
        cmdCancel_Click();
        return true;
    }
    return false;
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
        if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || key->key() >= Qt::Key_F1) {
            const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F24;
            const bool cardKey = (key->modifiers() & Qt::AltModifier) &&
                                 (key->key() == Qt::Key_D || key->key() == Qt::Key_I || key->key() == Qt::Key_C);
            if (functionKey || cardKey)
                key->accept();
        }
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
