/*
 * Runs the dialog that gives many songs or links the same new values: the user ticks a change box,
 * its controls open, and OK turns the ticked rows into one MassChangeFields for the run over
 * ChangeItems. Load() has to come before any other use, since it creates the controls, wires them,
 * fills and arranges them and ends with a reset. The table m_rows ties change boxes to the
 * controls they open and drives both the first greying and the click handling. The record m_kind
 * carries the texts and layout switches in which songs and links differ. Nearly every step marks
 * the window as edited, so Load() and ClearForm() clear that mark as their last word on the state.
 */
#include "app/library/MassChangerWindow.h"

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardFields.h"
#include "app/library/CardValues.h"
#include "app/library/CardWindow.h"
#include "app/library/ItemKind.h"
#include "app/library/MassChangeAids.h"
#include "app/library/frmHotlist.h"
#include "classes/iPlayoutSystem.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

using namespace CardWindow;

namespace {

// The change box and time box of each timing row, in the order of MassChangeFields' times.
std::array<std::pair<QCheckBox*, QLineEdit*>, 4> timingRows(const MassChangerWindow& w)
{
    // Returned by value from the window's members, so a call before BuildMore() has created the
    // boxes yields unset pointers. Fields() pairs this order by index with its own array of
    // targets; moving a row here without moving it there would write, say, the extro into the
    // intro end.
    return {{{w.chkLength, w.mskLength},
             {w.chkIntroStart, w.mskIntroStart},
             {w.chkIntroEnd, w.mskIntroEnd},
             {w.chkExtro, w.mskExtro}}};
}

} // namespace

// The two records live in a static array built on the first call, so a returned reference stays
// valid until the program ends. The rows are positional: a new struct member needs its value at
// the same place in both of them.
const MassChangerKind& MassChangerKind::Of(MassChangeKind change)
{
    // QString::arg replaces every occurrence of the lowest numbered marker, so the single argument
    // fills the three %1 places at once. For songs the text starts with all Songs in a Collection
    // and goes on with assign Songs to a Collection.
    const auto message = [](const QString& items) {
        return QStringLiteral("Becuase all %1 in a Collection must be in the same Category, you cannot assign %1 to a "
                              "Collection unless you are also Mass-Changing the Categories\n\nYou need turn on the "
                              "option to 'Mass-Change' the Categories even if you know that all the %1 are already "
                              "in the Collection's Category")
            .arg(items);
    };
    // Item, change, object name, title, notes tab, details, type box, the two tips, the collection
    // message, then the arrangement's flags in the order of the struct.
    static const std::array<MassChangerKind, 2> kinds{{
        {&ItemKind::Songs(), MassChangeKind::Songs, "frmMassSongChanger", QStringLiteral("Mass Song Changer"),
         QStringLiteral("Song Notes"), "picSongDetails", "chkSongType",
         QStringLiteral("Alternate Locations where this song can be found."),
         QStringLiteral("Allow the Song to be played in all hours"), message(QStringLiteral("Songs")), true, true, true,
         true, true, false, false},
        {&ItemKind::Links(), MassChangeKind::Links, "frmMassLinkChanger", QStringLiteral("Mass Link Changer"),
         QStringLiteral("Link Notes"), "picLinkDetails", "chkType",
         QStringLiteral("Alternate Locations where this Link can be found."),
         QStringLiteral("Allow the Link to be played in all hours"), message(QStringLiteral("Links")), false, false,
         false, false, false, true, true},
    }};
    // Index 0 has to stay the songs and index 1 the links. A change other than Links lands on the
    // songs' record.
    return kinds[change == MassChangeKind::Links ? 1 : 0];
}

// Only the dialog's own properties are set here; the controls exist after Load(). A null database
// falls back to the program's, and db() dereferences the result without a test, so one of the two
// has to exist before the window is used.
MassChangerWindow::MassChangerWindow(const MassChangerKind& kind, clsSVDatabase* database, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_database(database ? database : ProgramDatabase())
{
    setObjectName(QString::fromLatin1(kind.ObjectName));
    setWindowTitle(kind.Title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
}

MassChangerWindow::~MassChangerWindow() = default;

// The order matters. Build() fills m_rows, which Connect() walks, and creates the cart, which
// ClearForm() needs. Filling the lists after Connect() lets a changed category reach
// LoadCollections(). ClearForm() comes after the lists are filled because it moves their choice to
// the first entry.
void MassChangerWindow::Load()
{
    Build();
    Connect();
    LoadLists();
    Arrange();
    ClearForm();
    // ClearForm() goes back to the first tab only while the tabs are visible, and during Load()
    // the window is not shown yet, so the first tab is chosen here.
    tbsTab->setCurrentIndex(0);
    Beenedited(false);
    // With this constraint the dialog takes the layout's size hint and cannot be resized. The
    // layout comes from Build(), so there is nothing to set it on earlier.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Looks at the program's database, not at one handed to the constructor. The first test protects
// the access to SVDatabase in the second.
bool MassChangerWindow::CanOpen()
{
    return ProgramDatabase() && ProgramDatabase()->SVDatabase;
}

// Null while no window of this application is active, so the caller has to cope with a null
// result.
QWidget* MassChangerWindow::ActiveWindow()
{
    return QApplication::activeWindow();
}

// exec() blocks until the window closes, and MassChange() reads ChangeItems from inside it, so the
// rows have to be stored before. They are emptied afterwards so that a later showing cannot run on
// the old list.
void MassChangerWindow::ShowModally(const std::vector<std::pair<QString, bool>>& rows)
{
    ChangeItems = rows;
    exec();
    ChangeItems.clear();
}

clsSVDatabase& MassChangerWindow::db() const
{
    return *m_database;
}

QCheckBox* MassChangerWindow::Box(const QString& caption, const char* name, QWidget* parent)
{
    return Named(new QCheckBox(caption, parent), name);
}

QComboBox* MassChangerWindow::List(const char* name, QWidget* parent)
{
    auto* box = Named(new QComboBox(parent), name);
    // The list asks for the width of its longest entry, so filling it later can widen the window.
    // BuildCategoryRows() overrides this for two lists when the kind asks for it.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Returns the numbers that AddTickEntry() stored with the entries, in the order of the list and
// not sorted. With nothing ticked the result is empty.
std::vector<int32_t> MassChangerWindow::TickedNumbers(const QListWidget* list)
{
    std::vector<int32_t> numbers;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            numbers.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return numbers;
}

// Copies the text of each ticked row into its target and leaves the target of an unticked row
// untouched, which is how Fields() tells a value to change from one to keep. An empty text in a
// ticked row is still written. The kind of control is found by trying the casts in turn; a control
// of a type not listed here writes nothing, so a new type needs its own branch.
void MassChangerWindow::TakeTickedTexts(std::initializer_list<TickedText> rows)
{
    for (const auto& [box, field, value] : rows) {
        if (!box->isChecked())
            continue;
        if (const auto* rich = qobject_cast<const rtf::RichTextBox*>(field))
            *value = rich->TextRTF();
        else if (const auto* line = qobject_cast<const QLineEdit*>(field))
            *value = line->text();
        else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(field))
            *value = memo->toPlainText();
        else if (const auto* list = qobject_cast<const QComboBox*>(field))
            *value = list->currentText();
        else if (const auto* label = qobject_cast<const QLabel*>(field))
            *value = label->text();
    }
}

// Entries without a description are left out, so an entry's index says nothing about its number.
// With 1 named, 2 unnamed and 3 named, index 1 carries the number 3; read the choice through
// currentData(), not through the index.
void MassChangerWindow::AddNamed(QComboBox* box, const QString& description, int16_t number)
{
    if (!description.isEmpty())
        box->addItem(description, number);
}

void MassChangerWindow::AddTickEntry(QListWidget* list, const QString& text, int16_t number)
{
    // Giving the list as parent inserts the entry at once, so the settings below already raise
    // itemChanged. In a list that ConnectEdits() has wired, this marks the window edited until the
    // next reset.
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, number);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The flag alone shows no tick box; the view draws one once a check state has been set.
    item->setCheckState(Qt::Unchecked);
}

// Adds nothing by default. An implementation that adds rows has to move the row counter past them,
// because BuildCategoryRows() starts at the row it is left with and would otherwise put its
// widgets into the same cells.
void MassChangerWindow::BuildRowsAfterLocations(QWidget*, QGridLayout*, int&)
{
}

// Returns the first free grid row of the page. BuildMore() puts the timing frame there and the
// styles one row below, so 0 means timing in row 0 and styles in row 1.
int MassChangerWindow::BuildMoreTop(QWidget*, QGridLayout*)
{
    return 0;
}

// ---- Building -------------------------------------------------------------------------------------

void MassChangerWindow::Build()
{
    auto* outer = new QVBoxLayout(this);
    tbsTab = Named(new QTabWidget(this), "tbsTab");
    tbsTab->addTab(BuildGeneral(), QStringLiteral("General"));
    tbsTab->addTab(BuildMore(), QStringLiteral("More Information"));
    tbsTab->addTab(BuildRestrictions(), QStringLiteral("Restrictions"));
    tbsTab->addTab(BuildNotes(), m_kind.NotesTab);
    tbsTab->addTab(BuildCopyright(), QStringLiteral("Copyright"));
    outer->addWidget(tbsTab);
    BuildButtons(outer);
    // The last three steps depend on the pages and on each other. CollectRows() copies the control
    // pointers as they are now, so the pages have to be complete; GreyEveryControl() walks the
    // table it fills; MakeCart() hands finished controls to the cart.
    CollectRows();
    GreyEveryControl();
    MakeCart();
}

void MassChangerWindow::BuildButtons(QVBoxLayout* outer)
{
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
}

void MassChangerWindow::CollectRows()
{
    // Each row names a change box and the controls that open with its tick. A row with no controls
    // is still needed, since Connect() wires the boxes found here: chkCollection and
    // chkSeparationOverride get their effect from the special rules in BoxClicked(). chkCollection
    // also stands as a control in the category's row, so ticking the category opens the
    // collection's box.
    m_rows = {
        {chkMedia, {comboMedia}},
        {chkItemNumber, {txtItemNumber}},
        {chkTrackNumber, {txtTrackNumber}},
        {chkOtherLocations, {txtOtherLocations, cmdMoreLocations}},
        {chkGender, {comboGender}},
        {chkCategory, {comboCategory, chkCollection}},
        {chkCollection, {}},
        {m_typeBox, {ComboType}},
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
    for (auto& row : KindRows())
        m_rows.push_back(std::move(row));
    // A characteristic's start list sits at n and its end list at n + 5, so the third box (n = 2)
    // opens the lists 2 and 7. One tick opens both.
    for (int n = 0; n < 5; ++n)
        m_rows.push_back({chkCharacteristic[n], {comboCharacteristic[n], comboCharacteristic[n + 5]}});
}

// Sets the starting state that the change boxes would otherwise bring about only when their tick
// changes. chkCollection is left out of the loop because the kind decides its first state in the
// last line. comboCollection is in no row; the reset greys it and CollectionRule() opens it.
void MassChangerWindow::GreyEveryControl()
{
    for (const auto& [box, controls] : m_rows)
        for (QWidget* control : controls)
            if (control != chkCollection)
                SetBoxEnabled(control, false);
    for (QWidget* w : std::initializer_list<QWidget*>{chkEnableSeparationOverride, txtSeparationOverride, lblHours})
        w->setEnabled(false);
    chkCollection->setEnabled(m_kind.CollectionBoxAtLoad);
}

void MassChangerWindow::MakeCart()
{
    MassChangeCart::Controls cart;
    cart.Window = this;
    cart.Reference = txtHDRef;
    // The order is fixed by the cart's Controls: overall length, intro start, intro end, extro. A
    // swap would show the item's times in the wrong boxes.
    cart.Times = {mskLength, mskIntroStart, mskIntroEnd, mskExtro};
    cart.Browse = cmdBrowse;
    cart.Play = cmdPlayCart;
    cart.Start = cmdStartCharacteristic;
    cart.End = cmdEndCharacteristic;
    cart.EndType = comboEndType;
    cart.Notes = rtfNotes;
    using F = MassChangeCart::Field;
    const auto line = &MassChangeCart::LineField;
    // The kind's own fields come first and the eight shared ones are appended. The loop variable
    // is a copy because the elements of an initializer list are const; moving that copy into the
    // vector spares a second one.
    std::vector<MassChangeCart::TextField> fields = CartFields();
    for (auto field : {line(F::MusicTitle, txtMusicTitle), line(F::RecordLabel, txtRecordLabel),
                       line(F::RecordNumber, txtRecordNumber), line(F::Composer, txtComposer),
                       line(F::Performer, txtPerformer), line(F::Publisher, txtPublisher),
                       line(F::Promoter, txtPromoter), MassChangeCart::MemoField(F::WebNotes, txtWebNotes)})
        fields.push_back(std::move(field));
    // The cart gets the marking of the window as a callback, so a change of the reference turns on
    // OK and Reset without the cart knowing this class.
    m_cart = new MassChangeCart(cart, m_kind.Item->CartType, std::move(fields), [this] { Beenedited(true); });
}

QWidget* MassChangerWindow::BuildGeneral()
{
    auto* page = new QWidget(tbsTab);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_kind.TightDetails)
        column->setSpacing(0);
    BuildMediaRow(page, column);

    m_details = Named(new QWidget(page), m_kind.DetailsName);
    ButtonFace(m_details);
    m_details->setAutoFillBackground(true);
    auto* grid = PageGrid(m_details);
    QWidget* p = m_details;
    // The row counter runs by reference through the builders below, and each starts at the row the
    // one before has left. Their order is therefore the order on the screen. Columns 1 and 3 take
    // the spare width.
    int row = 0;
    BuildTitleRows(p, grid, row);
    BuildLocationsRow(p, grid, row);
    BuildRowsAfterLocations(p, grid, row);
    BuildCategoryRows(p, grid, row);
    BuildCharacteristicRows(p, grid, row);
    BuildReferenceRows(p, grid, row);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The counter now points past the last used row. Stretching that empty row collects the spare
    // height at the bottom instead of spreading it between the filled rows.
    if (m_kind.RoomBelowDetails)
        grid->setRowStretch(row, 1);
    column->addWidget(m_details, 1);
    return page;
}

void MassChangerWindow::BuildMediaRow(QWidget* page, QVBoxLayout* column)
{
    // The media, item number and track number sit in a widget of their own so that Arrange() can
    // hide the whole strip with one call. The boxes go on existing while hidden, and the reset and
    // Fields() still use them.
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
}

void MassChangerWindow::BuildLocationsRow(QWidget* p, QGridLayout* grid, int& row)
{
    chkOtherLocations = Box(QStringLiteral("Alt Loc."), "chkOtherLocations", p);
    txtOtherLocations = Memo("txtOtherLocations", p, 2);
    txtOtherLocations->setToolTip(m_kind.LocationsTip);
    cmdMoreLocations = Button(QStringLiteral("More"), "cmdMoreLocations", p);
    AddMemoRow(grid, row, chkOtherLocations, txtOtherLocations, cmdMoreLocations);
}

void MassChangerWindow::BuildCategoryRows(QWidget* p, QGridLayout* grid, int& row)
{
    chkCategory = Box(QStringLiteral("Category"), "chkCategory", p);
    comboCategory = List("comboCategory", p);
    chkCollection = Box(QStringLiteral("Collection"), "chkCollection", p);
    comboCollection = List("comboCollection", p);
    // The collection may be typed as well as picked, and Fields() reads the text, not the index.
    // NoInsert keeps Enter from adding the typed text to the list, and without the completer a new
    // name is not completed to an existing longer one while it is typed.
    comboCollection->setEditable(true);
    comboCollection->setInsertPolicy(QComboBox::NoInsert);
    comboCollection->setCompleter(nullptr);
    comboCollection->setMinimumContentsLength(16);
    grid->addWidget(chkCategory, row, 0);
    grid->addWidget(comboCategory, row, 1);
    grid->addWidget(chkCollection, row, 2);
    grid->addWidget(comboCollection, row++, 3, 1, 3);
    m_typeBox = Box(QStringLiteral("Type"), m_kind.TypeBoxName, p);
    ComboType = List("ComboType", p);
    // Here the width comes from a fixed count of 18 characters and no longer from the entries, so
    // a long category or type name cannot widen the window.
    if (m_kind.WideLists)
        for (QComboBox* box : {comboCategory, ComboType}) {
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(18);
        }
    chkGender = Box(QStringLiteral("Gender"), "chkGender", p);
    comboGender = List("comboGender", p);
    grid->addWidget(m_typeBox, row, 0);
    grid->addWidget(ComboType, row, 1);
    grid->addWidget(chkGender, row, 2);
    grid->addWidget(comboGender, row++, 3, 1, 3);
}

// The characteristics: a start and an end list each, the Start and End buttons (or their labels)
// above them.
void MassChangerWindow::BuildCharacteristicRows(QWidget* p, QGridLayout* grid, int& row)
{
    lblStartParam = Label(QStringLiteral("Start"), "lblStartParam", p);
    lblEndParam = Label(QStringLiteral("End"), "lblEndParam", p);
    lblStartParam->setAlignment(Qt::AlignCenter);
    lblEndParam->setAlignment(Qt::AlignCenter);
    cmdStartCharacteristic = Button(QStringLiteral("&Start"), "cmdStartCharacteristic", p);
    cmdStartCharacteristic->setToolTip(QStringLiteral("Click to hear the early part of the cart."));
    cmdEndCharacteristic = Button(QStringLiteral("&End"), "cmdEndCharacteristic", p);
    cmdEndCharacteristic->setToolTip(QStringLiteral("Click to hear the later part of the cart."));
    const int startColumns = m_kind.StartOverOneColumn ? 1 : 2;
    // Label and button share one grid cell on purpose. Arrange() shows the buttons when audio can
    // be played and the labels otherwise; showing both would draw them over each other.
    grid->addWidget(lblStartParam, row, 1, 1, startColumns);
    grid->addWidget(cmdStartCharacteristic, row, 1, 1, startColumns);
    grid->addWidget(lblEndParam, row, 3, 1, 3);
    grid->addWidget(cmdEndCharacteristic, row++, 3, 1, 3);
    for (int n = 0; n < 5; ++n) {
        const QByteArray name = "chkCharacteristic" + QByteArray::number(n + 1);
        chkCharacteristic[n] = Box(QString(), name.constData(), p);
        const QByteArray start = "comboCharacteristic" + QByteArray::number(n + 1);
        // The object names of the end lists count from 11 while the array goes on from 5. For n =
        // 0 the end list is comboCharacteristic11 at index 5, and for n = 4 it is
        // comboCharacteristic15 at index 9.
        const QByteArray end = "comboCharacteristic" + QByteArray::number(n + 11);
        comboCharacteristic[n] = List(start.constData(), p);
        comboCharacteristic[n + 5] = List(end.constData(), p);
        grid->addWidget(chkCharacteristic[n], row, 0);
        grid->addWidget(comboCharacteristic[n], row, 1, 1, 2);
        grid->addWidget(comboCharacteristic[n + 5], row++, 3, 1, 3);
    }
}

// The reference with its Play and Browse buttons, the end type and the throw.
void MassChangerWindow::BuildReferenceRows(QWidget* p, QGridLayout* grid, int& row)
{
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
    // The code travels as the entry's data, because Fields() and the cart work with the code and
    // not with the position in the list.
    for (const CardValues::ListEntry& e : CardValues::EndTypeList())
        comboEndType->addItem(e.Text, e.ItemData);
    chkThrow = Box(QStringLiteral("Sch. Throw"), "chkThrow", p);
    txtThrow = LineEdit("txtThrow", p, 3);
    DigitsWide(txtThrow, 4);
    lblPercent = Label(QStringLiteral("percent"), "lblPercent", p);
    grid->addWidget(chkEndingType, row, 0);
    grid->addWidget(comboEndType, row, 1);
    grid->addWidget(chkThrow, row, 2);
    grid->addLayout(LeftRow({txtThrow, lblPercent}), row++, 3, 1, 3);
}

QWidget* MassChangerWindow::BuildMore()
{
    auto* page = new QWidget(tbsTab);
    auto* grid = PageGrid(page);
    const int timingRow = BuildMoreTop(page, grid);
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
    // The eight controls have to be created before this call, since it copies their pointers. They
    // are laid out two to a line: index 1 goes to row 0, columns 2 and 3, and index 2 to row 1,
    // columns 0 and 1.
    const auto times = timingRows(*this);
    for (int i = 0; i < 4; ++i) {
        timing->addWidget(times[size_t(i)].first, i / 2, (i % 2) * 2);
        timing->addWidget(times[size_t(i)].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->addWidget(fraTiming, timingRow, 0, 1, 2);

    // The groups are never shown (kept for the reset).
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
    // Without styles the box is kept for the reset, never shown.
    if (m_kind.StylesAndSeparation)
        grid->addWidget(fraStyles, timingRow + 1, 0, 1, 2);
    else
        fraStyles->hide();
    // The row of the styles takes the spare height. When the styles are hidden the row is empty,
    // and the stretch then holds the timing frame at the top of the page.
    grid->setRowStretch(timingRow + 1, 1);
    return page;
}

QWidget* MassChangerWindow::BuildRestrictions()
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
    cmdClearHourRestrictions =
        PictureButton("delete", m_kind.AllHoursTip, "cmdClearHourRestrictions", fraDateHourRestrictions);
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
    if (m_kind.StylesAndSeparation)
        DigitsWide(txtSeparationOverride, 5);
    lblHours = Label(QStringLiteral("hours"), "lblHours", fraSeparation);
    separation->addWidget(chkEnableSeparationOverride);
    separation->addWidget(txtSeparationOverride);
    separation->addWidget(lblHours);
    // Without the override the boxes are kept for the reset, never shown.
    if (m_kind.StylesAndSeparation) {
        separation->addStretch(1);
        column->addWidget(chkSeparationOverride);
        column->addWidget(fraSeparation);
    } else {
        // These boxes were given to no layout here, so without the explicit hide they would appear
        // in the page's top left corner as soon as the page is shown.
        chkSeparationOverride->hide();
        fraSeparation->hide();
    }
    column->addStretch(1);
    return page;
}

QWidget* MassChangerWindow::BuildNotes()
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

QWidget* MassChangerWindow::BuildCopyright()
{
    auto* page = new QWidget(tbsTab);
    auto* grid = PageGrid(page);
    // The table holds the addresses of the member pointers, so the loop can both create the boxes
    // and store them in the members. CollectRows() and Connect() use those members later, so a new
    // row here needs its entries there too.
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

void MassChangerWindow::Connect()
{
    for (const auto& [box, controls] : m_rows) {
        // The plain copy is needed because a structured binding cannot be captured by a lambda
        // before C++20.
        QCheckBox* b = box;
        // toggled, unlike clicked, is also sent when the code changes the tick. The reset relies
        // on this: unticking a box with setChecked(false) runs BoxClicked() and greys the row's
        // controls. A box that is already unticked sends nothing, which is why the reset also
        // greys many controls directly.
        connect(b, &QCheckBox::toggled, this, [this, b] { BoxClicked(b); });
    }
    connect(chkEnableSeparationOverride, &QCheckBox::toggled, this, [this] { SeparationRule(); });
    connect(comboMedia, &QComboBox::currentIndexChanged, this, [this] { MediaChosen(); });
    // The collections offered depend on the chosen category, so a new choice loads them again
    // before the window is marked.
    connect(comboCategory, &QComboBox::currentIndexChanged, this, [this] {
        LoadCollections();
        Beenedited(true);
    });
    ConnectEdits();
    ConnectKind();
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

// Every value box of the shared rows marks the window edited; the number boxes and the boxes that
// select their text on the focus are listed for the filter.
void MassChangerWindow::ConnectEdits()
{
    // The media and category lists are missing below because their handlers in Connect() mark the
    // window themselves.
    const auto edited = [this] { Beenedited(true); };
    for (QComboBox* box : {comboGender, ComboType, comboEndType})
        connect(box, &QComboBox::currentIndexChanged, this, edited);
    for (QComboBox* box : comboCharacteristic)
        connect(box, &QComboBox::currentIndexChanged, this, edited);
    // The text signal is used because the collection can be typed; it also comes when another
    // entry is picked, as that changes the text too.
    connect(comboCollection, &QComboBox::editTextChanged, this, edited);
    for (QLineEdit* box :
         {txtItemNumber, txtTrackNumber, txtThrow, txtSeparationOverride, txtMusicTitle, txtPerformer, txtRecordNumber,
          txtRecordLabel, txtComposer, txtPublisher, txtPromoter, mskLength, mskIntroStart, mskIntroEnd, mskExtro})
        connect(box, &QLineEdit::textChanged, this, edited);
    for (QPlainTextEdit* box : {txtOtherLocations, txtWebNotes})
        connect(box, &QPlainTextEdit::textChanged, this, edited);
    connect(rtfNotes, &QTextEdit::textChanged, this, edited);
    for (CardDatePicker* picker : {dtStartDate, dtEndDate})
        connect(picker, &CardDatePicker::Changed, this, edited);
    for (QListWidget* list : {listAddStyles, listRemoveStyles})
        connect(list, &QListWidget::itemChanged, this, edited);

    AddNumberBoxes({txtItemNumber, txtTrackNumber, txtThrow, txtSeparationOverride});
    for (QLineEdit* box :
         {txtItemNumber, txtTrackNumber, txtThrow, mskLength, mskIntroStart, mskIntroEnd, mskExtro, txtMusicTitle,
          txtPerformer, txtRecordNumber, txtRecordLabel, txtComposer, txtPublisher, txtPromoter})
        AddSelectOnFocus(box, box);
    AddMemoSelectOnFocus(txtOtherLocations);
}

// Appends to the list and does not replace it, so number boxes can be registered in several calls.
// eventFilter() looks a control up here at each key press.
void MassChangerWindow::AddNumberBoxes(std::initializer_list<QWidget*> boxes)
{
    m_numberBoxes.insert(m_numberBoxes.end(), boxes.begin(), boxes.end());
}

// The control that takes the focus and the box whose text gets selected are given apart, so they
// may differ. In the shared rows they are the same box.
void MassChangerWindow::AddSelectOnFocus(QWidget* watched, QLineEdit* text)
{
    m_selectOnFocus.emplace_back(watched, text);
}

// Register nothing but a QPlainTextEdit here: the parameter is a plain widget, but eventFilter()
// casts it to that class without a test.
void MassChangerWindow::AddMemoSelectOnFocus(QWidget* memo)
{
    m_memos.push_back(memo);
}

void MassChangerWindow::Arrange()
{
    if (db().DBOnlyAllowHardDiskItems != 0)
        picMIT->hide();
    if (m_kind.ReferenceWordFromState)
        chkHDReference->setText(State().HardDiskItemWord);
    // Without a primary playout system the flags count as 0, which hides Browse, Play, Start and
    // End in one go. Playing needs the readable flag as well as the playable one: readable and
    // browseable without playable shows Browse, and the Start and End labels stay in place of the
    // buttons.
    const int32_t flags = State().PrimaryPlayoutSystem ? State().PrimaryAudioFlags : 0;
    const bool readable = (flags & afReadableAudio) != 0;
    const bool playable = readable && (flags & afPlayableAudio) != 0;
    cmdBrowse->setVisible(readable && (flags & afBrowseableAudio) != 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPlayCart, cmdStartCharacteristic, cmdEndCharacteristic})
        w->setVisible(playable);
    lblStartParam->setVisible(!playable);
    lblEndParam->setVisible(!playable);
    // Visible buttons still start greyed, because no reference has been read yet. The cart enables
    // them once the reference names an item that holds audio.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPlayCart, cmdStartCharacteristic, cmdEndCharacteristic})
        w->setEnabled(false);
    // Has to follow the lines above: with single characteristics it hides the end label and the
    // End button, one of which has just been made visible.
    ArrangeCharacteristics();
}

void MassChangerWindow::ArrangeCharacteristics()
{
    const CardValues::CharacteristicLists lists = CardValues::ReadCharacteristicLists();
    // With single characteristics the start lists serve alone: their heading is renamed, and the
    // end lists are hidden but still filled.
    const bool single = db().UseSingleCharacteristics != 0;
    if (single) {
        lblStartParam->setText(QStringLiteral("Characteristics"));
        cmdStartCharacteristic->setText(QStringLiteral("&Characteristics"));
        lblEndParam->hide();
        cmdEndCharacteristic->hide();
    }
    for (int n = 0; n < 5; ++n) {
        // A characteristic without a name is hidden and keeps the empty caption it was built with.
        // ClearListsAndChoices() later tests that caption to see whether the lists were filled.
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

void MassChangerWindow::SetFieldEnabled(QWidget* control, bool enabled, const std::optional<QString>& value)
{
    MassChangeAids::SetControlEnabled(control, enabled, value);
    // Greying counts as an edit just like opening does. Code that uses this method without meaning
    // an edit, such as the reset, has to clear the mark afterwards.
    Beenedited(true);
}

// Unticking a ticked box already greys its row through BoxClicked(), but it passes no new text.
// The second call hands over the empty text and also covers a box that was not ticked and so sent
// no signal.
void MassChangerWindow::ClearTicked(std::initializer_list<std::pair<QCheckBox*, QWidget*>> rows)
{
    for (const auto& [box, field] : rows) {
        box->setChecked(false);
        SetFieldEnabled(field, false, QString());
    }
}

void MassChangerWindow::BoxClicked(QCheckBox* box)
{
    const bool ticked = box->isChecked();
    // The controls follow the box in both directions, and the special rules come afterwards
    // because they work on the enabled state set here. Ticking the category, for example, first
    // opens chkCollection; CollectionRule() then decides about the collection list.
    for (const auto& [b, controls] : m_rows)
        if (b == box)
            for (QWidget* control : controls)
                SetFieldEnabled(control, ticked);
    if (box == chkCategory || box == chkCollection)
        CollectionRule();
    if (box == chkSeparationOverride) {
        // The inner box has to get its new state first, since SeparationRule() tests whether it is
        // enabled.
        chkEnableSeparationOverride->setEnabled(ticked);
        SeparationRule();
    }
    Beenedited(true);
}

void MassChangerWindow::CollectionRule()
{
    // A collection needs a ticked category. Ticking the collection alone, or unticking the
    // category while the collection is ticked, brings the message and takes the collection's tick
    // away.
    if (chkCollection->isChecked() && !chkCategory->isChecked()) {
        ui::MsgBox(m_kind.CollectionMessage, ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
        // This sends toggled at once, so BoxClicked() calls this method again from inside the
        // line. That inner call finds the box unticked, skips the message and greys the collection
        // list, so the outer call can simply return.
        chkCollection->setChecked(false);
        return;
    }
    SetFieldEnabled(comboCollection, chkCollection->isEnabled() && chkCollection->isChecked());
}

void MassChangerWindow::SeparationRule()
{
    // Both tests are needed because the inner box keeps its tick while greyed. Unticking the outer
    // box then closes the hours, and ticking it again opens them with the inner tick still in
    // place.
    const bool open = chkEnableSeparationOverride->isChecked() && chkEnableSeparationOverride->isEnabled();
    SetBoxEnabled(txtSeparationOverride, open);
    Beenedited(true);
}

void MassChangerWindow::MediaChosen()
{
    // The first entry of the media list goes without item and track numbers. Taking the ticks away
    // also greys the two number fields, through BoxClicked(). With a later entry just the change
    // boxes open; the fields wait for a tick.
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

// OK and Reset follow the edited state, so right after a reset both are greyed until something
// changes.
void MassChangerWindow::Beenedited(bool edited)
{
    m_edited = edited;
    cmdOK->setEnabled(edited);
    cmdReset->setEnabled(edited);
}

// ---- Reset --------------------------------------------------------------------------------------------

void MassChangerWindow::ClearForm()
{
    m_cart->Clear();
    // By the cart's own description, a reference without an item enables the time boxes. The
    // reference is emptied in this step, so ClearRestrictions(), which greys those boxes, has to
    // stay behind it.
    ClearTexts();
    ClearKindFields();
    ClearRestrictions();
    ClearListsAndChoices();
    // Called directly although the step before may have chosen the first category: a list already
    // standing on its first entry sends no signal, and the collections would stay as they were.
    // The same holds for the media list and MediaChosen().
    LoadCollections();
    MediaChosen();
    for (QWidget* w : std::initializer_list<QWidget*>{comboCategory, ComboType, comboGender})
        SetFieldEnabled(w, false);
    if (tbsTab->isVisible() && tbsTab->isEnabled())
        tbsTab->setCurrentIndex(0);
    // Has to be last, since the steps above mark the window edited as they grey and empty the
    // fields.
    Beenedited(false);
}

// The media row, the reference and the copyright texts.
void MassChangerWindow::ClearTexts()
{
    chkMedia->setChecked(false);
    SetFieldEnabled(comboMedia, false);
    chkItemNumber->setChecked(false);
    chkTrackNumber->setChecked(false);
    SetFieldEnabled(txtItemNumber, false, QString());
    SetFieldEnabled(txtTrackNumber, false, QString());
    ClearTicked({{chkComposer, txtComposer},
                 {chkHDReference, txtHDRef},
                 {chkPromoter, txtPromoter},
                 {chkMusicTitle, txtMusicTitle},
                 {chkPerformer, txtPerformer},
                 {chkPublisher, txtPublisher},
                 {chkRecordLabel, txtRecordLabel},
                 {chkRecordingNo, txtRecordNumber}});
    // The table row of the reference also holds Browse, but ClearTicked() was given only the text
    // box. If the reference was not ticked, no signal has greyed the button, so it is done here.
    cmdBrowse->setEnabled(false);
}

// The hours, the throw, the locations, the separation, the dates and the times.
void MassChangerWindow::ClearRestrictions()
{
    chkHourRestrictions->setChecked(false);
    SetFieldEnabled(lblHourRestrictionsTitle, false, QString());
    chkThrow->setChecked(false);
    // The throw is a percentage, and the reset puts it at 100 where the other text fields become
    // empty.
    SetFieldEnabled(txtThrow, false, QStringLiteral("100"));
    chkOtherLocations->setChecked(false);
    SetFieldEnabled(txtOtherLocations, false, QString());
    chkSeparationOverride->setChecked(false);
    chkEnableSeparationOverride->setChecked(false);
    SetFieldEnabled(txtSeparationOverride, false, QString());
    chkEnableSeparationOverride->setEnabled(false);
    // With the inner box now greyed the rule closes the hours field, whatever state it had before.
    SeparationRule();
    chkStartDate->setChecked(false);
    // The date to show and the value are set apart: after the reset the picker's value is null,
    // with today as the shown date, or the same day next year for the end date.
    dtStartDate->SetShownDate(QDate::currentDate());
    dtStartDate->SetValue(QDate());
    SetFieldEnabled(dtStartDate, false);
    chkEndDate->setChecked(false);
    dtEndDate->SetShownDate(QDate::currentDate().addYears(1));
    dtEndDate->SetValue(QDate());
    SetFieldEnabled(dtEndDate, false);
    for (const auto& [box, mask] : timingRows(*this)) {
        box->setChecked(false);
        SetFieldEnabled(mask, false, QStringLiteral("00:00:00.00"));
    }
}

// The styles, the characteristics, the notes, the collection, the end type and the lists' choices.
void MassChangerWindow::ClearListsAndChoices()
{
    chkAddStyles->setChecked(false);
    chkRemoveStyles->setChecked(false);
    for (QListWidget* list : {listAddStyles, listRemoveStyles}) {
        SetFieldEnabled(list, false);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    }
    for (int n = 0; n < 5; ++n) {
        chkCharacteristic[n]->setChecked(false);
        // Only the start list is greyed directly. The end list is greyed together with it by the
        // toggled signal if the box was ticked, and by GreyEveryControl() when the window is
        // built.
        SetFieldEnabled(comboCharacteristic[n], false);
        if (!chkCharacteristic[n]->text().isEmpty()) {
            // An empty list gets -1, no choice, because it has no entry 0.
            comboCharacteristic[n]->setCurrentIndex(comboCharacteristic[n]->count() > 0 ? 0 : -1);
            comboCharacteristic[n + 5]->setCurrentIndex(comboCharacteristic[n + 5]->count() > 0 ? 0 : -1);
        }
    }
    chkNotes->setChecked(false);
    chkWebNotes->setChecked(false);
    SetFieldEnabled(rtfNotes, false, QString());
    SetFieldEnabled(txtWebNotes, false, QString());
    // The collection has to lose its tick before the category does a few lines below. The other
    // way round, CollectionRule() would see a collection without a category and bring up its
    // message in the middle of the reset.
    chkCollection->setChecked(false);
    SetFieldEnabled(comboCollection, false, QString());
    chkEndingType->setChecked(false);
    comboEndType->setCurrentIndex(0);
    listGroups->clear();
    chkCategory->setChecked(false);
    chkMedia->setChecked(false);
    chkGender->setChecked(false);
    m_typeBox->setChecked(false);
    for (QComboBox* box : {comboCategory, comboMedia, comboGender, ComboType})
        if (box->count() > 0)
            box->setCurrentIndex(0);
}

// ---- The aids -------------------------------------------------------------------------------------

void MassChangerWindow::LoadCollections()
{
    Beenedited(true);
    // The number of the chosen category is passed on, or -1 when the category list has no choice.
    MassChangeAids::LoadCollections(db(), m_kind.Change == MassChangeKind::Links,
                                    comboCategory->currentIndex() >= 0 ? comboCategory->currentData().toInt() : -1,
                                    *comboCollection);
}

void MassChangerWindow::LoadHourPattern()
{
    const QString name = frmHotlist::Choose(this, 0, false);
    if (name.isEmpty())
        return;
    // The first three characters of the name are dropped: of a name with 10 characters the last 7
    // are shown. The label is also the storage, since Fields() reads the hour pattern from its
    // text. An empty name means nothing was chosen, and the old pattern stays.
    lblHourRestrictionsTitle->setText(name.mid(3));
    Beenedited(true);
}

void MassChangerWindow::MoreLocations()
{
    MoreText(this, txtOtherLocations, QStringLiteral("More Locations.."));
}

void MassChangerWindow::GetCartDetails(bool forceReadDescriptions)
{
    m_cart->GetCartDetails(forceReadDescriptions);
}

QString MassChangerWindow::SetCartDetails()
{
    return m_cart->SetCartDetails();
}

bool MassChangerWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events of objects that are not widgets, or of widgets outside this window, go straight to
    // the base class, so another window's keys cannot trigger OK or Cancel here.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return QDialog::eventFilter(watched, event);
    const auto ok = [this] { OK(); };
    const auto cancel = [this] { reject(); };
    // The window's keys come first, before the number box rule could drop them. Returning true
    // ends the event, so the focused control does not see that key.
    if (MassChangeAids::WindowKey(event, ok, cancel))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const bool numberBox = std::find(m_numberBoxes.begin(), m_numberBoxes.end(), widget) != m_numberBoxes.end();
        if (numberBox && CardFields::DropFromNumberBox(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        for (const auto& [box, text] : m_selectOnFocus)
            if (widget == box)
                CardFields::SelectAllLater(text);
        if (std::find(m_memos.begin(), m_memos.end(), widget) != m_memos.end()) {
            auto* memo = static_cast<QPlainTextEdit*>(widget);
            // The selection is put off until the event loop runs again. Done at once, it would be
            // lost when the click that gave the focus goes on to place the cursor. With the memo
            // as context the call is dropped if the memo is destroyed first.
            QMetaObject::invokeMethod(
                memo, [memo] { memo->selectAll(); }, Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::FocusOut:
        // The throw is corrected when the user leaves the box. Opening the box's own context menu
        // also takes the focus, with the popup reason, and must not change a half typed number.
        if (widget == txtThrow && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            CardFields::CorrectThrow(txtThrow);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- OK: the checks and the run ---------------------------------------------------------------------

MassChangeFields MassChangerWindow::Fields() const
{
    // Collects the window's state for one run. Members whose change box is unticked keep what the
    // constructor gave them, so a tick decides whether a value is handed over, not whether the
    // field holds text.
    MassChangeFields f;
    // Reads the number stored with the chosen entry, not its position, and gives -1 when nothing
    // is chosen.
    const auto data = [](const QComboBox* box) { return box->currentIndex() < 0 ? -1 : box->currentData().toInt(); };
    for (const auto& [box, list, value] :
         {std::tuple{chkMedia, comboMedia, &f.Media}, std::tuple{chkGender, comboGender, &f.Gender},
          std::tuple{chkEndingType, comboEndType, &f.EndingType}, std::tuple{m_typeBox, ComboType, &f.Type}})
        if (box->isChecked())
            *value = data(list);
    // The collection is read inside the category's branch, which repeats the rule of
    // CollectionRule(): no collection without a changed category. Its text is trimmed, so blanks
    // around a typed name do not count.
    if (chkCategory->isChecked()) {
        f.Category = data(comboCategory);
        if (chkCollection->isChecked())
            f.Collection = comboCollection->currentText().trimmed();
    }
    // Characteristics are handed over as list positions, start and end together, because their
    // entries are plain texts without a number. A list without a choice gives -1.
    for (int n = 0; n < 5; ++n)
        if (chkCharacteristic[n]->isChecked())
            f.Characteristics[n] = MassChangeCharacteristic{comboCharacteristic[n]->currentIndex(),
                                                            comboCharacteristic[n + 5]->currentIndex()};
    const auto masks = timingRows(*this);
    // Has to match the order of timingRows(), as the loop below joins the two arrays by index
    // alone.
    const std::array<std::optional<QString>*, 4> times{&f.Length, &f.IntroStart, &f.IntroEnd, &f.Extro};
    for (size_t i = 0; i < masks.size(); ++i)
        if (masks[i].first->isChecked())
            *times[i] = masks[i].second->text();
    // A ticked date row is handed over even when the picker is empty, then as a null variant. An
    // unticked row assigns nothing.
    if (chkStartDate->isChecked())
        f.StartDate = dtStartDate->Value().isNull() ? QVariant() : QVariant(dtStartDate->Value());
    if (chkEndDate->isChecked())
        f.EndDate = dtEndDate->Value().isNull() ? QVariant() : QVariant(dtEndDate->Value());
    TakeTickedTexts({{chkItemNumber, txtItemNumber, &f.ItemNumber},
                     {chkTrackNumber, txtTrackNumber, &f.TrackNumber},
                     {chkOtherLocations, txtOtherLocations, &f.OtherLocations},
                     {chkHDReference, txtHDRef, &f.HDReference},
                     {chkThrow, txtThrow, &f.Throw},
                     {chkHourRestrictions, lblHourRestrictionsTitle, &f.HourPattern},
                     {chkNotes, rtfNotes, &f.NotesRtf},
                     {chkWebNotes, txtWebNotes, &f.WebNotes},
                     {chkMusicTitle, txtMusicTitle, &f.MusicTitle},
                     {chkPerformer, txtPerformer, &f.Performer},
                     {chkRecordingNo, txtRecordNumber, &f.RecordingNumber},
                     {chkRecordLabel, txtRecordLabel, &f.RecordLabel},
                     {chkComposer, txtComposer, &f.Composer},
                     {chkPublisher, txtPublisher, &f.Publisher},
                     {chkPromoter, txtPromoter, &f.Promoter}});
    KindFields(f);
    // Taken whether or not the category is ticked, unlike the Category member above. It is set
    // after KindFields(), so the list's choice stands whatever that step wrote.
    f.ChosenCategory = data(comboCategory);
    return f;
}

bool MassChangerWindow::MassChange()
{
    // The fields, the clearing of the edited mark and the writing to the cart are passed as
    // callbacks, so the run decides when they happen, and Fields() reads the controls as they
    // stand at that moment. The callbacks hold this window, which has to outlive the run.
    return MassChangeAids::RunWindowChange(
        *this, tbsTab, db(), m_kind.Change, [this] { return Fields(); }, ChangeItems, [this] { Beenedited(false); },
        [this] { return SetCartDetails(); });
}

void MassChangerWindow::OK()
{
    // Accepting ends the exec() in ShowModally(). When the run returns false the window stays open
    // with its entries, and the user can correct them and press OK again.
    if (MassChange())
        accept();
}
