#include "app/library/frmMassSongChanger.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardFields.h"
#include "app/library/CardValues.h"
#include "app/library/CardWindow.h"
#include "app/library/CollectionLists.h"
#include "app/library/MassChange.h"
#include "app/library/MassChangeAids.h"
#include "app/library/MassChangeCart.h"
#include "app/library/frmHotlist.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace CardWindow;

namespace {

QCheckBox* Box(const QString& caption, const char* name, QWidget* parent)
{
    return Named(new QCheckBox(caption, parent), name);
}

QComboBox* List(const char* name, QWidget* parent)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

const char* const kCollectionMessage =
    "Becuase all Songs in a Collection must be in the same Category, you cannot assign Songs to a Collection unless "
    "you are also Mass-Changing the Categories\n\nYou need turn on the option to 'Mass-Change' the Categories even "
    "if you know that all the Songs are already in the Collection's Category";

} // namespace

frmMassSongChanger::frmMassSongChanger(clsSVDatabase* database, QWidget* parent)
    : QDialog(parent), m_database(database ? database : ProgramDatabase())
{
    setObjectName(QStringLiteral("frmMassSongChanger"));
    setWindowTitle(QStringLiteral("Mass Song Changer"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_titles = new QStringListModel(this);
    m_artists = new QStringListModel(this);
    Build();
    Connect();
    LoadLists();
    Arrange();
    ClearForm();
    tbsTab->setCurrentIndex(0);
    Beenedited(false);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmMassSongChanger::~frmMassSongChanger() = default;

void frmMassSongChanger::Open(const std::vector<std::pair<QString, bool>>& rows)
{
    if (!ProgramDatabase() || !ProgramDatabase()->SVDatabase)
        return;
    frmMassSongChanger window(nullptr, QApplication::activeWindow());
    window.ChangeItems = rows;
    window.exec();
    window.ChangeItems.clear();
}

clsSVDatabase& frmMassSongChanger::db() const
{
    return *m_database;
}

// ---- Building -------------------------------------------------------------------------------------

void frmMassSongChanger::Build()
{
    auto* outer = new QVBoxLayout(this);
    tbsTab = Named(new QTabWidget(this), "tbsTab");
    tbsTab->addTab(BuildGeneral(), QStringLiteral("General"));
    tbsTab->addTab(BuildMore(), QStringLiteral("More Information"));
    tbsTab->addTab(BuildRestrictions(), QStringLiteral("Restrictions"));
    tbsTab->addTab(BuildNotes(), QStringLiteral("Song Notes"));
    tbsTab->addTab(BuildCopyright(), QStringLiteral("Copyright"));
    outer->addWidget(tbsTab);

    auto* buttons = new QHBoxLayout();
    cmdReset = Button(QStringLiteral("&Reset"), "cmdReset", this);
    cmdOK = Button(QStringLiteral("OK"), "cmdOK", this);
    cmdCancel = Button(QStringLiteral("Cancel"), "cmdCancel", this);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    buttons->addWidget(cmdReset);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);

    m_rows = {
        {chkMedia, {comboMedia}},
        {chkItemNumber, {txtItemNumber}},
        {chkTrackNumber, {txtTrackNumber}},
        {chkSongTitle, {comboSongTitle}},
        {chkArtist[0], {comboArtist[0]}},
        {chkArtist[1], {comboArtist[1]}},
        {chkArtist[2], {comboArtist[2]}},
        {chkOtherArtists, {txtOtherArtists, cmdMoreArtists}},
        {chkYear, {txtYear}},
        {chkBPM, {txtBPM}},
        {chkOtherLocations, {txtOtherLocations, cmdMoreLocations}},
        {chkGender, {comboGender}},
        {chkCategory, {comboCategory, chkCollection}},
        {chkCollection, {}},
        {chkSongType, {ComboType}},
        {chkHDReference, {txtHDRef, cmdBrowse}},
        {chkEndingType, {comboEndType}},
        {chkThrow, {txtThrow}},
        {chkLength, {mskLength}},
        {chkIntroStart, {mskIntroStart}},
        {chkIntroEnd, {mskIntroEnd}},
        {chkExtro, {mskExtro}},
        {chkStartDate, {dtStartDate}},
        {chkEndDate, {dtEndDate}},
        {chkHourRestrictions, {lblHourRestrictionsTitle, cmdLoadHourRestrictions, cmdClearHourRestrictions}},
        {chkNotes, {rtfNotes}},
        {chkWebNotes, {txtWebNotes}},
        {chkMusicTitle, {txtMusicTitle}},
        {chkPerformer, {txtPerformer}},
        {chkRecordingNo, {txtRecordNumber}},
        {chkRecordLabel, {txtRecordLabel}},
        {chkComposer, {txtComposer}},
        {chkPublisher, {txtPublisher}},
        {chkPromoter, {txtPromoter}},
        {chkAddStyles, {listAddStyles}},
        {chkRemoveStyles, {listRemoveStyles}},
        {chkSeparationOverride, {}},
    };
    for (int n = 0; n < 5; ++n)
        m_rows.push_back({chkCharacteristic[n], {comboCharacteristic[n], comboCharacteristic[n + 5]}});

    // Every input control starts greyed.
    for (const auto& [box, controls] : m_rows)
        for (QWidget* control : controls)
            if (control != chkCollection)
                SetBoxEnabled(control, false);
    for (QWidget* w : std::initializer_list<QWidget*>{chkEnableSeparationOverride, txtSeparationOverride, lblHours})
        w->setEnabled(false);
    // Available until the Category box first changes; from then on it follows that box.
    chkCollection->setEnabled(true);

    MassChangeCart::Controls cart;
    cart.Window = this;
    cart.Reference = txtHDRef;
    cart.Times = {mskLength, mskIntroStart, mskIntroEnd, mskExtro};
    cart.Browse = cmdBrowse;
    cart.Play = cmdPlayCart;
    cart.Start = cmdStartCharacteristic;
    cart.End = cmdEndCharacteristic;
    cart.EndType = comboEndType;
    cart.Notes = rtfNotes;
    using F = MassChangeCart::Field;
    const auto line = &MassChangeCart::LineField;
    const auto memo = &MassChangeCart::MemoField;
    const auto name = [](F role, QComboBox* box) {
        return MassChangeCart::TextField{role, [box] { return box->currentText(); },
                                         [box](const QString& t) { box->setEditText(t); }};
    };
    std::vector<MassChangeCart::TextField> fields{
        name(F::Title, comboSongTitle),
        name(F::Artist1, comboArtist[0]),
        name(F::Artist2, comboArtist[1]),
        name(F::Artist3, comboArtist[2]),
        line(F::Year, txtYear),
        line(F::MusicTitle, txtMusicTitle),
        line(F::RecordLabel, txtRecordLabel),
        line(F::RecordNumber, txtRecordNumber),
        line(F::Composer, txtComposer),
        line(F::Performer, txtPerformer),
        line(F::Publisher, txtPublisher),
        line(F::Promoter, txtPromoter),
        memo(F::WebNotes, txtWebNotes),
    };
    m_cart = new MassChangeCart(cart, hitSong, std::move(fields), [this] { Beenedited(true); });
}

QWidget* frmMassSongChanger::BuildGeneral()
{
    auto* page = new QWidget(tbsTab);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    picMIT = Named(new QWidget(page), "picMIT");
    ButtonFace(picMIT);
    picMIT->setAutoFillBackground(true);
    auto* mit = new QHBoxLayout(picMIT);
    chkMedia = Box(QStringLiteral("Media"), "chkMedia", picMIT);
    comboMedia = List("comboMedia", picMIT);
    chkItemNumber = Box(QStringLiteral("Item Number"), "chkItemNumber", picMIT);
    txtItemNumber = LineEdit("txtItemNumber", picMIT);
    DigitsWide(txtItemNumber, 8);
    chkTrackNumber = Box(QStringLiteral("Track Number"), "chkTrackNumber", picMIT);
    txtTrackNumber = LineEdit("txtTrackNumber", picMIT);
    DigitsWide(txtTrackNumber, 5);
    for (QWidget* w : std::initializer_list<QWidget*>{chkMedia, comboMedia, chkItemNumber, txtItemNumber,
                                                      chkTrackNumber, txtTrackNumber})
        mit->addWidget(w);
    mit->addStretch(1);
    column->addWidget(picMIT);

    picSongDetails = Named(new QWidget(page), "picSongDetails");
    ButtonFace(picSongDetails);
    picSongDetails->setAutoFillBackground(true);
    auto* grid = PageGrid(picSongDetails);
    QWidget* p = picSongDetails;
    int row = 0;
    chkSongTitle = Box(QStringLiteral("Title"), "chkSongTitle", p);
    comboSongTitle = Named(new MassChangeNameBox(p), "comboSongTitle");
    comboSongTitle->setModel(m_titles);
    comboSongTitle->setMinimumContentsLength(30);
    grid->addWidget(chkSongTitle, row, 0);
    grid->addWidget(comboSongTitle, row++, 1, 1, 5);
    for (int a = 0; a < 3; ++a) {
        const QByteArray boxName = "chkArtist" + QByteArray::number(a + 1);
        const QByteArray listName = "comboArtist" + QByteArray::number(a + 1);
        chkArtist[a] = Box(QStringLiteral("Artist %1").arg(a + 1), boxName.constData(), p);
        comboArtist[a] = Named(new MassChangeNameBox(p), listName.constData());
        comboArtist[a]->setModel(m_artists);
        comboArtist[a]->setMinimumContentsLength(30);
        grid->addWidget(chkArtist[a], row, 0);
        grid->addWidget(comboArtist[a], row++, 1, 1, 5);
    }
    chkOtherArtists = Box(QStringLiteral("Others"), "chkOtherArtists", p);
    txtOtherArtists = Memo("txtOtherArtists", p, 2);
    cmdMoreArtists = Button(QStringLiteral("More"), "cmdMoreArtists", p);
    grid->addWidget(chkOtherArtists, row, 0, Qt::AlignTop);
    grid->addWidget(txtOtherArtists, row, 1, 1, 4);
    grid->addWidget(cmdMoreArtists, row++, 5, Qt::AlignTop);
    chkOtherLocations = Box(QStringLiteral("Alt Loc."), "chkOtherLocations", p);
    txtOtherLocations = Memo("txtOtherLocations", p, 2);
    txtOtherLocations->setToolTip(QStringLiteral("Alternate Locations where this song can be found."));
    cmdMoreLocations = Button(QStringLiteral("More"), "cmdMoreLocations", p);
    grid->addWidget(chkOtherLocations, row, 0, Qt::AlignTop);
    grid->addWidget(txtOtherLocations, row, 1, 1, 4);
    grid->addWidget(cmdMoreLocations, row++, 5, Qt::AlignTop);
    chkYear = Box(QStringLiteral("Year"), "chkYear", p);
    txtYear = LineEdit("txtYear", p, 4);
    DigitsWide(txtYear, 5);
    chkBPM = Box(QStringLiteral("BPM"), "chkBPM", p);
    txtBPM = LineEdit("txtBPM", p, 3);
    DigitsWide(txtBPM, 4);
    auto* bpmRow = new QHBoxLayout();
    bpmRow->addWidget(txtBPM);
    bpmRow->addStretch(1);
    grid->addWidget(chkYear, row, 0);
    grid->addWidget(txtYear, row, 1, Qt::AlignLeft);
    grid->addWidget(chkBPM, row, 2);
    grid->addLayout(bpmRow, row++, 3, 1, 3);

    chkCategory = Box(QStringLiteral("Category"), "chkCategory", p);
    comboCategory = List("comboCategory", p);
    chkCollection = Box(QStringLiteral("Collection"), "chkCollection", p);
    comboCollection = List("comboCollection", p);
    comboCollection->setEditable(true);
    comboCollection->setInsertPolicy(QComboBox::NoInsert);
    comboCollection->setCompleter(nullptr);
    comboCollection->setMinimumContentsLength(16);
    grid->addWidget(chkCategory, row, 0);
    grid->addWidget(comboCategory, row, 1);
    grid->addWidget(chkCollection, row, 2);
    grid->addWidget(comboCollection, row++, 3, 1, 3);
    chkSongType = Box(QStringLiteral("Type"), "chkSongType", p);
    ComboType = List("ComboType", p);
    for (QComboBox* box : {comboCategory, ComboType}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(18);
    }
    chkGender = Box(QStringLiteral("Gender"), "chkGender", p);
    comboGender = List("comboGender", p);
    grid->addWidget(chkSongType, row, 0);
    grid->addWidget(ComboType, row, 1);
    grid->addWidget(chkGender, row, 2);
    grid->addWidget(comboGender, row++, 3, 1, 3);

    // The characteristics: a start and an end list each, the Start and End buttons (or their
    // labels) above them.
    lblStartParam = Label(QStringLiteral("Start"), "lblStartParam", p);
    lblEndParam = Label(QStringLiteral("End"), "lblEndParam", p);
    lblStartParam->setAlignment(Qt::AlignCenter);
    lblEndParam->setAlignment(Qt::AlignCenter);
    cmdStartCharacteristic = Button(QStringLiteral("&Start"), "cmdStartCharacteristic", p);
    cmdStartCharacteristic->setToolTip(QStringLiteral("Click to hear the early part of the cart."));
    cmdEndCharacteristic = Button(QStringLiteral("&End"), "cmdEndCharacteristic", p);
    cmdEndCharacteristic->setToolTip(QStringLiteral("Click to hear the later part of the cart."));
    grid->addWidget(lblStartParam, row, 1);
    grid->addWidget(cmdStartCharacteristic, row, 1);
    grid->addWidget(lblEndParam, row, 3, 1, 3);
    grid->addWidget(cmdEndCharacteristic, row++, 3, 1, 3);
    for (int n = 0; n < 5; ++n) {
        const QByteArray name = "chkCharacteristic" + QByteArray::number(n + 1);
        chkCharacteristic[n] = Box(QString(), name.constData(), p);
        const QByteArray start = "comboCharacteristic" + QByteArray::number(n + 1);
        const QByteArray end = "comboCharacteristic" + QByteArray::number(n + 11);
        comboCharacteristic[n] = List(start.constData(), p);
        comboCharacteristic[n + 5] = List(end.constData(), p);
        grid->addWidget(chkCharacteristic[n], row, 0);
        grid->addWidget(comboCharacteristic[n], row, 1, 1, 2);
        grid->addWidget(comboCharacteristic[n + 5], row++, 3, 1, 3);
    }

    chkHDReference = Box(QStringLiteral("HD Reference:"), "chkHDReference", p);
    txtHDRef = LineEdit("txtHDRef", p);
    cmdPlayCart = Button(QStringLiteral("Play"), "cmdPlayCart", p);
    cmdBrowse = Button(QStringLiteral("Browse"), "cmdBrowse", p);
    auto* reference = new QHBoxLayout();
    reference->setSpacing(4);
    reference->addWidget(txtHDRef, 1);
    reference->addWidget(cmdPlayCart);
    reference->addWidget(cmdBrowse);
    grid->addWidget(chkHDReference, row, 0);
    grid->addLayout(reference, row++, 1, 1, 5);
    chkEndingType = Box(QStringLiteral("End Type"), "chkEndingType", p);
    comboEndType = List("comboEndType", p);
    for (const CardValues::ListEntry& e : CardValues::EndTypeList())
        comboEndType->addItem(e.Text, e.ItemData);
    chkThrow = Box(QStringLiteral("Sch. Throw"), "chkThrow", p);
    txtThrow = LineEdit("txtThrow", p, 3);
    DigitsWide(txtThrow, 4);
    lblPercent = Label(QStringLiteral("percent"), "lblPercent", p);
    auto* throwRow = new QHBoxLayout();
    throwRow->addWidget(txtThrow);
    throwRow->addWidget(lblPercent);
    throwRow->addStretch(1);
    grid->addWidget(chkEndingType, row, 0);
    grid->addWidget(comboEndType, row, 1);
    grid->addWidget(chkThrow, row, 2);
    grid->addLayout(throwRow, row++, 3, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The room the other pages need goes below the last row, not between the rows.
    grid->setRowStretch(row, 1);
    column->addWidget(picSongDetails, 1);
    return page;
}

QWidget* frmMassSongChanger::BuildMore()
{
    auto* page = new QWidget(tbsTab);
    auto* grid = PageGrid(page);
    fraTiming = Named(new QGroupBox(QStringLiteral("Timing Information:"), page), "fraTiming");
    auto* timing = new QGridLayout(fraTiming);
    chkLength = Box(QStringLiteral("Overall Length"), "chkLength", fraTiming);
    mskLength = TimeBox("mskLength", fraTiming);
    chkIntroStart = Box(QStringLiteral("Intro Start"), "chkIntroStart", fraTiming);
    mskIntroStart = TimeBox("mskIntroStart", fraTiming);
    chkIntroEnd = Box(QStringLiteral("Intro End"), "chkIntroEnd", fraTiming);
    mskIntroEnd = TimeBox("mskIntroEnd", fraTiming);
    chkExtro = Box(QStringLiteral("Extro"), "chkExtro", fraTiming);
    mskExtro = TimeBox("mskExtro", fraTiming);
    const std::array<std::pair<QCheckBox*, QLineEdit*>, 4> times{
        {{chkLength, mskLength}, {chkIntroStart, mskIntroStart}, {chkIntroEnd, mskIntroEnd}, {chkExtro, mskExtro}}};
    for (int i = 0; i < 4; ++i) {
        timing->addWidget(times[i].first, i / 2, (i % 2) * 2);
        timing->addWidget(times[i].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->addWidget(fraTiming, 0, 0, 1, 2);

    // The groups are never shown.
    fraGroups = Named(new QGroupBox(QStringLiteral("Groups"), page), "fraGroups");
    listGroups = Named(new QListWidget(fraGroups), "listGroups");
    fraGroups->hide();
    fraStyles = Named(new QGroupBox(QStringLiteral("Styles"), page), "fraStyles");
    auto* styles = new QVBoxLayout(fraStyles);
    chkAddStyles = Box(QStringLiteral("Add the following Styles:"), "chkAddStyles", fraStyles);
    listAddStyles = Named(new QListWidget(fraStyles), "listAddStyles");
    chkRemoveStyles = Box(QStringLiteral("Remove the following Styles:"), "chkRemoveStyles", fraStyles);
    listRemoveStyles = Named(new QListWidget(fraStyles), "listRemoveStyles");
    for (QWidget* w : std::initializer_list<QWidget*>{chkAddStyles, listAddStyles, chkRemoveStyles, listRemoveStyles})
        styles->addWidget(w);
    grid->addWidget(fraStyles, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* frmMassSongChanger::BuildRestrictions()
{
    auto* page = new QWidget(tbsTab);
    auto* column = new QVBoxLayout(page);
    fraDateHourRestrictions =
        Named(new QGroupBox(QStringLiteral("Date/Time Restrictions:"), page), "fraDateHourRestrictions");
    auto* grid = new QGridLayout(fraDateHourRestrictions);
    chkStartDate = Box(QStringLiteral("First date can be scheduled on:"), "chkStartDate", fraDateHourRestrictions);
    dtStartDate = Named(new CardDatePicker(QString(), fraDateHourRestrictions), "dtStartDate");
    chkEndDate = Box(QStringLiteral("Last date can be scheduled on:"), "chkEndDate", fraDateHourRestrictions);
    dtEndDate = Named(new CardDatePicker(QString(), fraDateHourRestrictions), "dtEndDate");
    chkHourRestrictions =
        Box(QStringLiteral("General Hour Restrictions"), "chkHourRestrictions", fraDateHourRestrictions);
    lblHourRestrictionsTitle = Label(QString(), "lblHourRestrictionsTitle", fraDateHourRestrictions);
    lblHourRestrictionsTitle->setFrameShape(QFrame::Box);
    lblHourRestrictionsTitle->setMinimumWidth(lblHourRestrictionsTitle->fontMetrics().averageCharWidth() * 24);
    cmdLoadHourRestrictions = PictureButton("opendatabase", QStringLiteral("Load a saved pattern of hours"),
                                            "cmdLoadHourRestrictions", fraDateHourRestrictions);
    cmdClearHourRestrictions = PictureButton("delete", QStringLiteral("Allow the Song to be played in all hours"),
                                             "cmdClearHourRestrictions", fraDateHourRestrictions);
    grid->addWidget(chkStartDate, 0, 0);
    grid->addWidget(dtStartDate, 0, 1, 1, 3);
    grid->addWidget(chkEndDate, 1, 0);
    grid->addWidget(dtEndDate, 1, 1, 1, 3);
    grid->addWidget(chkHourRestrictions, 2, 0);
    grid->addWidget(lblHourRestrictionsTitle, 2, 1);
    grid->addWidget(cmdLoadHourRestrictions, 2, 2);
    grid->addWidget(cmdClearHourRestrictions, 2, 3);
    grid->setColumnStretch(1, 1);
    column->addWidget(fraDateHourRestrictions);

    chkSeparationOverride = Box(QStringLiteral("Separation Override"), "chkSeparationOverride", page);
    fraSeparation = Named(new QGroupBox(page), "fraSeparation");
    auto* separation = new QHBoxLayout(fraSeparation);
    chkEnableSeparationOverride =
        Box(QStringLiteral("Override the normal separation:"), "chkEnableSeparationOverride", fraSeparation);
    txtSeparationOverride = LineEdit("txtSeparationOverride", fraSeparation, 4);
    DigitsWide(txtSeparationOverride, 5);
    lblHours = Label(QStringLiteral("hours"), "lblHours", fraSeparation);
    separation->addWidget(chkEnableSeparationOverride);
    separation->addWidget(txtSeparationOverride);
    separation->addWidget(lblHours);
    separation->addStretch(1);
    column->addWidget(chkSeparationOverride);
    column->addWidget(fraSeparation);
    column->addStretch(1);
    return page;
}

QWidget* frmMassSongChanger::BuildNotes()
{
    auto* page = new QWidget(tbsTab);
    auto* column = new QVBoxLayout(page);
    chkNotes = Box(QStringLiteral("Notes:"), "chkNotes", page);
    rtfNotes = NotesBox("rtfNotes", page);
    chkWebNotes = Box(QStringLiteral("Web Notes:"), "chkWebNotes", page);
    txtWebNotes = Memo("txtWebNotes", page, 4);
    column->addWidget(chkNotes);
    column->addWidget(rtfNotes, 2);
    column->addWidget(chkWebNotes);
    column->addWidget(txtWebNotes, 1);
    return page;
}

QWidget* frmMassSongChanger::BuildCopyright()
{
    auto* page = new QWidget(tbsTab);
    auto* grid = PageGrid(page);
    const std::array<std::tuple<QCheckBox**, QLineEdit**, const char*, const char*, const char*, int>, 7> rows{{
        {&chkMusicTitle, &txtMusicTitle, "Music (Item) Title:", "chkMusicTitle", "txtMusicTitle", 0},
        {&chkPerformer, &txtPerformer, "Performer", "chkPerformer", "txtPerformer", 0},
        {&chkRecordingNo, &txtRecordNumber, "Record(ing) No:", "chkRecordingNo", "txtRecordNumber", 50},
        {&chkRecordLabel, &txtRecordLabel, "Record Label:", "chkRecordLabel", "txtRecordLabel", 50},
        {&chkComposer, &txtComposer, "Composer/Arranger:", "chkComposer", "txtComposer", 50},
        {&chkPublisher, &txtPublisher, "Publisher", "chkPublisher", "txtPublisher", 50},
        {&chkPromoter, &txtPromoter, "Promoter:", "chkPromoter", "txtPromoter", 50},
    }};
    int row = 0;
    for (const auto& [box, text, caption, boxName, textName, length] : rows) {
        *box = Box(QString::fromLatin1(caption), boxName, page);
        *text = LineEdit(textName, page, length);
        grid->addWidget(*box, row, 0);
        grid->addWidget(*text, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return page;
}

// ---- Wiring ---------------------------------------------------------------------------------------

void frmMassSongChanger::Connect()
{
    for (const auto& [box, controls] : m_rows) {
        QCheckBox* b = box;
        connect(b, &QCheckBox::toggled, this, [this, b] { BoxClicked(b); });
    }
    connect(chkEnableSeparationOverride, &QCheckBox::toggled, this, [this] { SeparationRule(); });
    connect(comboMedia, &QComboBox::currentIndexChanged, this, [this] { MediaChosen(); });
    connect(comboCategory, &QComboBox::currentIndexChanged, this, [this] {
        LoadCollections();
        Beenedited(true);
    });
    for (QComboBox* box : {comboGender, ComboType, comboEndType})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Beenedited(true); });
    for (QComboBox* box : comboCharacteristic)
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Beenedited(true); });
    connect(comboCollection, &QComboBox::editTextChanged, this, [this] { Beenedited(true); });
    connect(comboSongTitle, &QComboBox::editTextChanged, this, [this] { TitleChanged(); });
    comboSongTitle->BeforePopup = [this] { FillTitles(); };
    for (int a = 0; a < 3; ++a) {
        connect(comboArtist[a], &QComboBox::editTextChanged, this, [this, a] { ArtistChanged(a); });
        comboArtist[a]->BeforePopup = [this] { FillArtists(); };
    }
    connect(cmdMoreArtists, &QPushButton::clicked, this,
            [this] { MoreText(this, txtOtherArtists, QStringLiteral("More Artists..")); });
    for (QLineEdit* box : {txtItemNumber, txtTrackNumber, txtYear, txtBPM, txtThrow, txtSeparationOverride,
                           txtMusicTitle, txtPerformer, txtRecordNumber, txtRecordLabel, txtComposer, txtPublisher,
                           txtPromoter, mskLength, mskIntroStart, mskIntroEnd, mskExtro})
        connect(box, &QLineEdit::textChanged, this, [this] { Beenedited(true); });
    for (QPlainTextEdit* box : {txtOtherArtists, txtOtherLocations, txtWebNotes})
        connect(box, &QPlainTextEdit::textChanged, this, [this] { Beenedited(true); });
    connect(rtfNotes, &QTextEdit::textChanged, this, [this] { Beenedited(true); });
    for (CardDatePicker* picker : {dtStartDate, dtEndDate})
        connect(picker, &CardDatePicker::Changed, this, [this] { Beenedited(true); });
    for (QListWidget* list : {listAddStyles, listRemoveStyles})
        connect(list, &QListWidget::itemChanged, this, [this] { Beenedited(true); });
    connect(cmdLoadHourRestrictions, &QToolButton::clicked, this, [this] { LoadHourPattern(); });
    connect(cmdClearHourRestrictions, &QToolButton::clicked, this, [this] { lblHourRestrictionsTitle->clear(); });
    connect(cmdMoreLocations, &QPushButton::clicked, this, [this] { MoreLocations(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { OK(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { ClearForm(); });

    // The window sees every key before its controls.
    // (The filter sits on the controls that take the focus; the inner boxes of drop-downs and
    // date pickers hand their keys to those.)
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus && !qobject_cast<QComboBox*>(child->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(child->parentWidget()))
            child->installEventFilter(this);
}

void frmMassSongChanger::LoadLists()
{
    try {
        db().ReadCatsTypesStyles();
        comboMedia->addItem(QStringLiteral("<Not Used>"), 0);
        ComboType->addItem(QStringLiteral("<No Specific Type>"), 0);
        comboGender->addItem(QStringLiteral(" "), 0);
        for (int16_t n = 1; n <= 32; ++n) {
            if (const QString d = db().MediaInfo(n).Description; !d.isEmpty())
                comboMedia->addItem(d, n);
            if (const QString d = db().SongCategory(n).Description; !d.isEmpty())
                comboCategory->addItem(d, n);
            if (const QString d = db().SongType(n).Description; !d.isEmpty())
                ComboType->addItem(d, n);
            if (const QString d = db().GenderInfo(n).Description; !d.isEmpty())
                comboGender->addItem(d, n);
        }
        for (int16_t n = 1; n <= 64; ++n) {
            const QString style = db().StyleName(n);
            if (style.isEmpty())
                continue;
            for (QListWidget* list : {listAddStyles, listRemoveStyles}) {
                auto* item = new QListWidgetItem(style, list);
                item->setData(Qt::UserRole, n);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        for (QListWidget* list : {listAddStyles, listRemoveStyles})
            if (list->count() > 0)
                list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        comboMedia->setCurrentIndex(0);
        comboGender->setCurrentIndex(0);
        comboCategory->setCurrentIndex(comboCategory->count() > 0 ? 0 : -1);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("loading the Mass Song Changer"), e.number(), false);
        vbrt::Err().Clear();
    }
    ui::SetMousePointer(ui::vbDefault);
}

void frmMassSongChanger::Arrange()
{
    if (db().DBOnlyAllowHardDiskItems != 0)
        picMIT->hide();
    const int32_t flags = State().PrimaryPlayoutSystem ? State().PrimaryAudioFlags : 0;
    const bool readable = (flags & afReadableAudio) != 0;
    const bool playable = readable && (flags & afPlayableAudio) != 0;
    cmdBrowse->setVisible(readable && (flags & afBrowseableAudio) != 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPlayCart, cmdStartCharacteristic, cmdEndCharacteristic})
        w->setVisible(playable);
    lblStartParam->setVisible(!playable);
    lblEndParam->setVisible(!playable);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPlayCart, cmdStartCharacteristic, cmdEndCharacteristic})
        w->setEnabled(false);

    const CardValues::CharacteristicLists lists = CardValues::ReadCharacteristicLists();
    const bool single = db().UseSingleCharacteristics != 0;
    if (single) {
        lblStartParam->setText(QStringLiteral("Characteristics"));
        cmdStartCharacteristic->setText(QStringLiteral("&Characteristics"));
        lblEndParam->hide();
        cmdEndCharacteristic->hide();
    }
    for (int n = 0; n < 5; ++n) {
        const bool named = !lists[n].Name.isEmpty();
        chkCharacteristic[n]->setVisible(named);
        comboCharacteristic[n]->setVisible(named);
        comboCharacteristic[n + 5]->setVisible(named && !single);
        if (!named)
            continue;
        chkCharacteristic[n]->setText(lists[n].Name);
        for (QComboBox* box : {comboCharacteristic[n], comboCharacteristic[n + 5]}) {
            box->clear();
            box->addItems(lists[n].Entries);
        }
    }
}

// ---- The greying rule and the change boxes ----------------------------------------------------------

void frmMassSongChanger::SetFieldEnabled(QWidget* control, bool enabled, const std::optional<QString>& value)
{
    MassChangeAids::SetControlEnabled(control, enabled, value);
    Beenedited(true);
}

void frmMassSongChanger::BoxClicked(QCheckBox* box)
{
    const bool ticked = box->isChecked();
    for (const auto& [b, controls] : m_rows)
        if (b == box)
            for (QWidget* control : controls)
                SetFieldEnabled(control, ticked);
    if (box == chkCategory || box == chkCollection)
        CollectionRule();
    if (box == chkSeparationOverride) {
        chkEnableSeparationOverride->setEnabled(ticked);
        SeparationRule();
    }
    Beenedited(true);
}

void frmMassSongChanger::CollectionRule()
{
    if (chkCollection->isChecked() && !chkCategory->isChecked()) {
        ui::MsgBox(QString::fromLatin1(kCollectionMessage), ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
        chkCollection->setChecked(false);
        return;
    }
    SetFieldEnabled(comboCollection, chkCollection->isEnabled() && chkCollection->isChecked());
}

void frmMassSongChanger::SeparationRule()
{
    const bool open = chkEnableSeparationOverride->isChecked() && chkEnableSeparationOverride->isEnabled();
    SetBoxEnabled(txtSeparationOverride, open);
    Beenedited(true);
}

void frmMassSongChanger::MediaChosen()
{
    if (comboMedia->currentIndex() == 0) {
        chkItemNumber->setEnabled(false);
        chkItemNumber->setChecked(false);
        chkTrackNumber->setEnabled(false);
        chkTrackNumber->setChecked(false);
    } else {
        chkItemNumber->setEnabled(true);
        chkTrackNumber->setEnabled(true);
    }
    Beenedited(true);
}

void frmMassSongChanger::Beenedited(bool edited)
{
    m_edited = edited;
    cmdOK->setEnabled(edited);
    cmdReset->setEnabled(edited);
}

// ---- Reset --------------------------------------------------------------------------------------------

void frmMassSongChanger::ClearForm()
{
    m_cart->Clear();
    chkMedia->setChecked(false);
    SetFieldEnabled(comboMedia, false);
    chkItemNumber->setChecked(false);
    chkTrackNumber->setChecked(false);
    SetFieldEnabled(txtItemNumber, false, QString());
    SetFieldEnabled(txtTrackNumber, false, QString());
    const std::array<std::pair<QCheckBox*, QLineEdit*>, 8> texts{{{chkComposer, txtComposer},
                                                                  {chkHDReference, txtHDRef},
                                                                  {chkPromoter, txtPromoter},
                                                                  {chkMusicTitle, txtMusicTitle},
                                                                  {chkPerformer, txtPerformer},
                                                                  {chkPublisher, txtPublisher},
                                                                  {chkRecordLabel, txtRecordLabel},
                                                                  {chkRecordingNo, txtRecordNumber}}};
    for (const auto& [box, text] : texts) {
        box->setChecked(false);
        SetFieldEnabled(text, false, QString());
    }
    cmdBrowse->setEnabled(false);
    chkOtherArtists->setChecked(false);
    SetFieldEnabled(txtOtherArtists, false, QString());
    chkSongTitle->setChecked(false);
    SetFieldEnabled(comboSongTitle, false, QString());
    chkYear->setChecked(false);
    SetFieldEnabled(txtYear, false, QString());
    chkBPM->setChecked(false);
    SetFieldEnabled(txtBPM, false, QString());
    chkHourRestrictions->setChecked(false);
    SetFieldEnabled(lblHourRestrictionsTitle, false, QString());
    chkThrow->setChecked(false);
    SetFieldEnabled(txtThrow, false, QStringLiteral("100"));
    chkOtherLocations->setChecked(false);
    SetFieldEnabled(txtOtherLocations, false, QString());
    chkSeparationOverride->setChecked(false);
    chkEnableSeparationOverride->setChecked(false);
    SetFieldEnabled(txtSeparationOverride, false, QString());
    chkEnableSeparationOverride->setEnabled(false);
    SeparationRule();
    chkStartDate->setChecked(false);
    dtStartDate->SetShownDate(QDate::currentDate());
    dtStartDate->SetValue(QDate());
    SetFieldEnabled(dtStartDate, false);
    chkEndDate->setChecked(false);
    dtEndDate->SetShownDate(QDate::currentDate().addYears(1));
    dtEndDate->SetValue(QDate());
    SetFieldEnabled(dtEndDate, false);
    for (const auto& [box, mask] : std::array<std::pair<QCheckBox*, QLineEdit*>, 4>{{{chkLength, mskLength},
                                                                                     {chkIntroStart, mskIntroStart},
                                                                                     {chkIntroEnd, mskIntroEnd},
                                                                                     {chkExtro, mskExtro}}}) {
        box->setChecked(false);
        SetFieldEnabled(mask, false, QStringLiteral("00:00:00.00"));
    }
    for (int a = 0; a < 3; ++a) {
        chkArtist[a]->setChecked(false);
        SetFieldEnabled(comboArtist[a], false, QString());
    }
    // Emptying the artists rebuilt the performer from those not yet emptied.
    txtPerformer->setText(QString());
    chkAddStyles->setChecked(false);
    chkRemoveStyles->setChecked(false);
    for (QListWidget* list : {listAddStyles, listRemoveStyles}) {
        SetFieldEnabled(list, false);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    }
    for (int n = 0; n < 5; ++n) {
        chkCharacteristic[n]->setChecked(false);
        SetFieldEnabled(comboCharacteristic[n], false);
        if (!chkCharacteristic[n]->text().isEmpty()) {
            comboCharacteristic[n]->setCurrentIndex(comboCharacteristic[n]->count() > 0 ? 0 : -1);
            comboCharacteristic[n + 5]->setCurrentIndex(comboCharacteristic[n + 5]->count() > 0 ? 0 : -1);
        }
    }
    chkNotes->setChecked(false);
    chkWebNotes->setChecked(false);
    SetFieldEnabled(rtfNotes, false, QString());
    SetFieldEnabled(txtWebNotes, false, QString());
    chkCollection->setChecked(false);
    SetFieldEnabled(comboCollection, false, QString());
    chkEndingType->setChecked(false);
    comboEndType->setCurrentIndex(0);
    listGroups->clear();
    chkCategory->setChecked(false);
    chkMedia->setChecked(false);
    chkGender->setChecked(false);
    chkSongType->setChecked(false);
    for (QComboBox* box : {comboCategory, comboMedia, comboGender, ComboType})
        if (box->count() > 0)
            box->setCurrentIndex(0);
    LoadCollections();
    MediaChosen();
    for (QWidget* w : std::initializer_list<QWidget*>{comboCategory, ComboType, comboGender})
        SetFieldEnabled(w, false);
    if (tbsTab->isVisible() && tbsTab->isEnabled())
        tbsTab->setCurrentIndex(0);
    Beenedited(false);
}

// ---- The aids -------------------------------------------------------------------------------------

void frmMassSongChanger::LoadCollections()
{
    Beenedited(true);
    MassChangeAids::LoadCollections(
        db(), false, comboCategory->currentIndex() >= 0 ? comboCategory->currentData().toInt() : -1, *comboCollection);
}

void frmMassSongChanger::FillTitles()
{
    MassChangeAids::FillOnFirstDropDown(db(), QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"), *m_titles,
                                        QStringLiteral("listing the Song Titles"));
}

void frmMassSongChanger::FillArtists()
{
    MassChangeAids::FillOnFirstDropDown(db(), QStringLiteral("Artists"), QStringLiteral("ArtistName"), *m_artists,
                                        QStringLiteral("listing the Artists"));
}

void frmMassSongChanger::TitleChanged()
{
    if (const auto music = MassChangeAids::FollowedMusicTitle(txtMusicTitle->text(), m_previousMusicTitle,
                                                              comboSongTitle->currentText()))
        txtMusicTitle->setText(*music);
    m_previousMusicTitle = txtMusicTitle->text();
    m_cart->SetDescriptionsFlag(false);
    Beenedited(true);
}

void frmMassSongChanger::ArtistChanged(int n)
{
    Beenedited(true);
    const std::array<QString, 3> artists{comboArtist[0]->currentText(), comboArtist[1]->currentText(),
                                         comboArtist[2]->currentText()};
    if (const auto performer = MassChangeAids::FollowedPerformer(txtPerformer->text(), artists, m_previousArtists, n))
        txtPerformer->setText(*performer);
    m_previousArtists[size_t(n)] = artists[size_t(n)];
}

void frmMassSongChanger::LoadHourPattern()
{
    const QString name = frmHotlist::Choose(this, 0, false);
    if (name.isEmpty())
        return;
    lblHourRestrictionsTitle->setText(name.mid(3));
    Beenedited(true);
}

void frmMassSongChanger::MoreLocations()
{
    MoreText(this, txtOtherLocations, QStringLiteral("More Locations.."));
}

void frmMassSongChanger::GetCartDetails(bool forceReadDescriptions)
{
    m_cart->GetCartDetails(forceReadDescriptions);
}

QString frmMassSongChanger::SetCartDetails()
{
    return m_cart->SetCartDetails();
}

bool frmMassSongChanger::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return QDialog::eventFilter(watched, event);
    const auto ok = [this] { OK(); };
    const auto cancel = [this] { reject(); };
    if (MassChangeAids::WindowKey(event, ok, cancel))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool numberBox = widget == txtItemNumber || widget == txtTrackNumber || widget == txtThrow ||
                               widget == txtSeparationOverride || widget == txtYear || widget == txtBPM;
        if (numberBox && CardFields::DropFromNumberBox(key))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        for (QWidget* box :
             std::initializer_list<QWidget*>{txtItemNumber, txtTrackNumber, txtThrow, mskLength, mskIntroStart,
                                             mskIntroEnd, mskExtro, txtMusicTitle, txtPerformer, txtRecordNumber,
                                             txtRecordLabel, txtComposer, txtPublisher, txtPromoter, txtYear, txtBPM})
            if (widget == box)
                CardFields::SelectAllLater(box);
        for (MassChangeNameBox* box : {comboSongTitle, comboArtist[0], comboArtist[1], comboArtist[2]})
            if (widget == box || widget == box->lineEdit())
                CardFields::SelectAllLater(box->lineEdit());
        if (widget == txtOtherLocations || widget == txtOtherArtists) {
            auto* memo = static_cast<QPlainTextEdit*>(widget);
            QMetaObject::invokeMethod(
                memo, [memo] { memo->selectAll(); }, Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::FocusOut:
        if (widget == txtThrow && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            CardFields::CorrectThrow(txtThrow);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- OK: the checks and the run ---------------------------------------------------------------------

MassChangeFields frmMassSongChanger::Fields() const
{
    MassChangeFields f;
    const auto data = [](const QComboBox* box) { return box->currentIndex() < 0 ? -1 : box->currentData().toInt(); };
    if (chkMedia->isChecked())
        f.Media = data(comboMedia);
    if (chkItemNumber->isChecked())
        f.ItemNumber = txtItemNumber->text();
    if (chkTrackNumber->isChecked())
        f.TrackNumber = txtTrackNumber->text();
    if (chkSongTitle->isChecked())
        f.Title = comboSongTitle->currentText();
    for (size_t a = 0; a < 3; ++a)
        if (chkArtist[a]->isChecked())
            f.Artists[a] = comboArtist[a]->currentText();
    if (chkOtherArtists->isChecked())
        f.OtherArtists = txtOtherArtists->toPlainText();
    if (chkYear->isChecked())
        f.Year = txtYear->text();
    if (chkBPM->isChecked())
        f.BPM = txtBPM->text();
    if (chkOtherLocations->isChecked())
        f.OtherLocations = txtOtherLocations->toPlainText();
    if (chkGender->isChecked())
        f.Gender = data(comboGender);
    if (chkEndingType->isChecked())
        f.EndingType = data(comboEndType);
    if (chkHDReference->isChecked())
        f.HDReference = txtHDRef->text();
    if (chkCategory->isChecked()) {
        f.Category = data(comboCategory);
        if (chkCollection->isChecked())
            f.Collection = comboCollection->currentText().trimmed();
    }
    if (chkSongType->isChecked())
        f.Type = data(ComboType);
    for (int n = 0; n < 5; ++n)
        if (chkCharacteristic[n]->isChecked())
            f.Characteristics[n] = MassChangeCharacteristic{comboCharacteristic[n]->currentIndex(),
                                                            comboCharacteristic[n + 5]->currentIndex()};
    if (chkThrow->isChecked())
        f.Throw = txtThrow->text();
    const std::array<std::pair<QCheckBox*, QLineEdit*>, 4> masks{
        {{chkLength, mskLength}, {chkIntroStart, mskIntroStart}, {chkIntroEnd, mskIntroEnd}, {chkExtro, mskExtro}}};
    const std::array<std::optional<QString>*, 4> times{&f.Length, &f.IntroStart, &f.IntroEnd, &f.Extro};
    for (size_t i = 0; i < masks.size(); ++i)
        if (masks[i].first->isChecked())
            *times[i] = masks[i].second->text();
    if (chkStartDate->isChecked())
        f.StartDate = dtStartDate->Value().isNull() ? QVariant() : QVariant(dtStartDate->Value());
    if (chkEndDate->isChecked())
        f.EndDate = dtEndDate->Value().isNull() ? QVariant() : QVariant(dtEndDate->Value());
    if (chkHourRestrictions->isChecked())
        f.HourPattern = lblHourRestrictionsTitle->text();
    if (chkNotes->isChecked())
        f.NotesRtf = rtfNotes->TextRTF();
    if (chkWebNotes->isChecked())
        f.WebNotes = txtWebNotes->toPlainText();
    const auto ticked = [](const QListWidget* list) {
        std::vector<int32_t> numbers;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                numbers.push_back(list->item(i)->data(Qt::UserRole).toInt());
        return numbers;
    };
    if (chkAddStyles->isChecked())
        f.AddStyles = ticked(listAddStyles);
    if (chkRemoveStyles->isChecked())
        f.RemoveStyles = ticked(listRemoveStyles);
    if (chkSeparationOverride->isChecked())
        f.SeparationOverride =
            MassChangeSeparation{chkEnableSeparationOverride->isChecked(), txtSeparationOverride->text()};
    const std::array<std::pair<QCheckBox*, QLineEdit*>, 7> copyright{{{chkMusicTitle, txtMusicTitle},
                                                                      {chkPerformer, txtPerformer},
                                                                      {chkRecordingNo, txtRecordNumber},
                                                                      {chkRecordLabel, txtRecordLabel},
                                                                      {chkComposer, txtComposer},
                                                                      {chkPublisher, txtPublisher},
                                                                      {chkPromoter, txtPromoter}}};
    const std::array<std::optional<QString>*, 7> texts{&f.MusicTitle, &f.Performer, &f.RecordingNumber, &f.RecordLabel,
                                                       &f.Composer,   &f.Publisher, &f.Promoter};
    for (size_t i = 0; i < copyright.size(); ++i)
        if (copyright[i].first->isChecked())
            *texts[i] = copyright[i].second->text();
    f.ChosenCategory = data(comboCategory);
    return f;
}

bool frmMassSongChanger::MassChange()
{
    return MassChangeAids::RunWindowChange(
        *this, tbsTab, db(), MassChangeKind::Songs, [this] { return Fields(); }, ChangeItems,
        [this] { Beenedited(false); }, [this] { return SetCartDetails(); });
}

void frmMassSongChanger::OK()
{
    if (MassChange())
        accept();
}
