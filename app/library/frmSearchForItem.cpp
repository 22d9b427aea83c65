/*
 * Builds a five-page search dialog that serves songs or links, the kind given to the constructor
 * deciding captions, object names, tables and which controls exist. The build methods create the
 * pages, then Form_Load sets the defaults and fills the lists from the program's open database, so
 * it relies on every page being there. Long lists are read only when they are first dropped down,
 * through the fill function of FillOnDropCombo. After that the click handlers keep enabled states,
 * colours and the overlaid tick lists in step with the controls. The outcome is held in m_result,
 * which RunModal empties before each run and returns afterwards.
 */
#include "app/library/frmSearchForItem.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Highest slot number asked for categories, types, genders and, for songs, media; slots count from
// 1.
constexpr int kLookups = 32;
constexpr int kStyles = 64;

QLabel* caption(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox* tickBox(const QString& text, QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The object made is a FillOnDropCombo although the return type is QComboBox, which is what makes
// the static_casts in Form_Load and buildCopyright valid.
QComboBox* pickList(QWidget* parent, const char* name, bool editable)
{
    auto* combo = new FillOnDropCombo(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(editable);
    // Keeps Enter from adding the typed text as an entry. Such an entry would also make count()
    // non-zero, and showPopup would then never fill the list.
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    // The width comes from a number of characters and not from the longest entry, so filling a
    // list later does not ask for more room in a dialog of fixed size.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

QListWidget* tickList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// Adds an unticked entry that carries its slot number as user data, because empty slots are
// skipped and the row alone does not give the number.
void addTickEntry(QListWidget* list, const QString& text, int32_t value)
{
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The state has to be set even for an unticked entry: an item without a check state shows no
    // box.
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, value);
}

// Selects all of a text box's text when it gets the focus (a combo box's line edit too).
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The call is queued because the mouse press that brings the focus would otherwise move
        // the caret and lose the selection. For a combo box the filter must sit on its line edit,
        // as only a QLineEdit is handled.
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        // The event is never swallowed, so the box still handles the focus itself.
        return false;
    }
};

// Lets through only the digits, Backspace and Escape of typed keys (pasted text is not filtered).
class DigitsOnly : public QObject {
public:
    // An empty function means the filter applies at all times; otherwise it is asked again at
    // every key press, so a changed setting works at once.
    DigitsOnly(QObject* parent, std::function<bool()> applies) : QObject(parent), m_applies(std::move(applies)) {}
    // Returning true swallows the key. With the filter applying, "5" returns false and reaches the
    // box, while "a" returns true and is dropped.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || (m_applies && !m_applies()))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, pass, and so do Enter and Tab, which do carry a
        // control character as text but are needed for the default button and for moving between
        // fields.
        if (text.isEmpty() || GeneralFunctions::IsEditingKey(*key) || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        // Control characters for Backspace (8), Escape (27) and Delete (127) pass as well; Escape
        // must get through for the dialog to close.
        const char16_t code = text.front().unicode();
        if (code == 8 || code == 27 || code == 127)
            return false;
        return !GeneralFunctions::IsValidCharacters(text, GeneralFunctions::ccDigits);
    }

private:
    std::function<bool()> m_applies;
};

} // namespace

// Fills the list on the first drop, before the popup is laid out. A list with entries is not read
// again, while one that stayed empty, after an error for example, is tried again at the next drop.
void FillOnDropCombo::showPopup()
{
    if (count() == 0 && fill)
        fill();
    QComboBox::showPopup();
}

// The order matters: the pages come first because Form_Load uses controls from all of them, and
// the size is fixed last because Form_Load hides rows that should not count in it.
frmSearchForItem::frmSearchForItem(SearchKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_kind(kind)
{
    const bool songs = kind == SearchKind::Songs;
    setObjectName(songs ? QStringLiteral("frmSearchForSong") : QStringLiteral("frmSearchForLink"));
    setWindowTitle(songs ? QStringLiteral("Search for a song") : QStringLiteral("Search for a Link"));
    setModal(true);

    tbsSearchInfo = new QTabWidget(this);
    tbsSearchInfo->setObjectName(QStringLiteral("tbsSearchInfo"));
    buildGeneral();
    buildAdvanced();
    buildOther();
    buildDates();
    buildCopyright();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbsSearchInfo, 1);
    layout->addLayout(buttons);

    Form_Load();
    // Brings the layout up to date after the hiding and showing in Form_Load, so that sizeHint
    // below measures the final content.
    layout->activate();
    setFixedSize(sizeHint());
}

// Makes a digits-only box without a parent; the caller has to place it in a page's layout or give
// it a parent, which then owns it.
QLineEdit* frmSearchForItem::numberBox(const char* name, int maxLength)
{
    auto* box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    box->installEventFilter(new DigitsOnly(box, nullptr));
    box->installEventFilter(new SelectAllOnFocus(box));
    // Wide enough for at least seven digits plus a margin. Lengths 2 to 5 all give max(length, 5)
    // + 2 = 7, so the short boxes line up at one width.
    box->setMaximumWidth(fontMetrics().horizontalAdvance(QString(std::max(maxLength, 5) + 2, QLatin1Char('0'))) + 12);
    return box;
}

// The word is a program-wide setting read from the shared state, so the label and the tick box
// that use it always agree.
QString frmSearchForItem::itemWord() const
{
    return State().HardDiskItemWord;
}

// Adds its rows with a running counter, since songs and links have different rows; the members for
// rows the other kind lacks are not assigned here, and later code tests them for null where both
// kinds share it.
void frmSearchForItem::buildGeneral()
{
    const bool songs = m_kind == SearchKind::Songs;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("General"));
    m_general = new QGridLayout(page);
    auto* g = m_general;
    g->setColumnStretch(1, 1);
    int row = 0;
    // Captures the row counter by reference, so each call takes the next free row and moves the
    // counter on.
    const auto wide = [&](const QString& text, QWidget* field) {
        g->addWidget(caption(text, page), row, 0);
        g->addWidget(field, row, 1);
        ++row;
    };
    txtNumber = numberBox(songs ? "txtSongNumber" : "txtLinkNumber", 5);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(txtNumber);
    numberRow->addStretch(1);
    g->addWidget(caption(songs ? QStringLiteral("Song Number:") : QStringLiteral("Link No:"), page), row, 0);
    g->addLayout(numberRow, row++, 1);

    comboTitle = pickList(page, songs ? "comboSongTitle" : "comboLinkTitle", true);
    comboTitle->setMinimumContentsLength(30);
    wide(songs ? QStringLiteral("Song Title:") : QStringLiteral("Link Title:"), comboTitle);
    if (songs) {
        comboArtists = pickList(page, "comboArtists", true);
        wide(QStringLiteral("Artist(s):"), comboArtists);
    }

    // Fills in the member pointers through references. The tick list is a child of the page but is
    // not put in the layout: showChooseList places it by hand over the combo, so it takes no room
    // while hidden.
    const auto chooseRow = [&](const QString& text, QComboBox*& combo, const char* comboName, QCheckBox*& choose,
                               const char* chooseName, QListWidget*& list, const char* listName) {
        combo = pickList(page, comboName, false);
        choose = tickBox(QStringLiteral("Choose"), page, chooseName);
        choose->hide();
        list = tickList(page, listName);
        list->hide();
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(combo, 1);
        line->addWidget(choose);
        g->addWidget(caption(text, page), row, 0);
        g->addLayout(line, row++, 1);
    };
    chooseRow(QStringLiteral("Category:"), comboCategory, "comboCategory", chkChooseCategories, "chkChooseCategories",
              listCategories, "listCategories");
    chooseRow(QStringLiteral("Type:"), ComboType, "ComboType", chkChooseTypes, "chkChooseTypes", listTypes,
              "listTypes");

    // These labels are kept as members because Form_Load hides them together with their boxes when
    // the database allows only hard-disk items.
    lblMedia = caption(QStringLiteral("Media:"), page, "lblMedia");
    comboMedia = pickList(page, "comboMedia", false);
    g->addWidget(lblMedia, row, 0);
    g->addWidget(comboMedia, row++, 1);
    lblItemNumber = caption(QStringLiteral("Item Number:"), page, "lblItemNumber");
    txtItemNumber = numberBox("txtItemNumber", 5);
    lblTrackNumber = caption(QStringLiteral("Track Number:"), page, "lblTrackNumber");
    txtTrackNumber = numberBox("txtTrackNumber", 2);
    auto* itemLine = new QHBoxLayout;
    itemLine->setContentsMargins(0, 0, 0, 0);
    itemLine->addWidget(txtItemNumber);
    itemLine->addSpacing(12);
    itemLine->addWidget(lblTrackNumber);
    itemLine->addWidget(txtTrackNumber);
    itemLine->addStretch(1);
    g->addWidget(lblItemNumber, row, 0);
    g->addLayout(itemLine, row++, 1);
    if (songs) {
        lblAlbumTitle = caption(QStringLiteral("Album Title:"), page, "lblAlbumTitle");
        comboAlbumTitle = pickList(page, "comboAlbumTitle", true);
        g->addWidget(lblAlbumTitle, row, 0);
        g->addWidget(comboAlbumTitle, row++, 1);
    }

    lblHDRef = caption(itemWord() + QLatin1Char(':'), page, "lblHDRef");
    picHDRef = new QWidget(page);
    picHDRef->setObjectName(QStringLiteral("picHDRef"));
    txtHDRef = new QLineEdit(picHDRef);
    txtHDRef->setObjectName(QStringLiteral("txtHDRef"));
    txtHDRef->setMaxLength(5);
    txtHDRef->setMaximumWidth(txtNumber->maximumWidth());
    // Digits are enforced only while all bits of afNumericReference are set in the audio flags;
    // otherwise any text may be typed.
    txtHDRef->installEventFilter(new DigitsOnly(
        txtHDRef, [] { return (State().PrimaryAudioFlags & afNumericReference) == afNumericReference; }));
    txtHDRef->installEventFilter(new SelectAllOnFocus(txtHDRef));
    chkNoHardDisk = tickBox((songs ? QStringLiteral("Songs with no ") : QStringLiteral("Links with no ")) + itemWord(),
                            picHDRef, "chkNoHardDisk");
    connect(chkNoHardDisk, &QCheckBox::toggled, this, [this] { emptyBox_Click(chkNoHardDisk, txtHDRef); });
    auto* refLine = new QHBoxLayout(picHDRef);
    refLine->setContentsMargins(0, 0, 0, 0);
    refLine->addWidget(txtHDRef);
    refLine->addSpacing(12);
    refLine->addWidget(chkNoHardDisk);
    refLine->addStretch(1);
    g->addWidget(lblHDRef, row, 0);
    g->addWidget(picHDRef, row++, 1);

    if (songs) {
        txtYear = numberBox("txtYear", 4);
        chkNoYear = tickBox(QStringLiteral("Songs that don't have a Year"), page, "chkNoYear");
        connect(chkNoYear, &QCheckBox::toggled, this, [this] { emptyBox_Click(chkNoYear, txtYear); });
        auto* yearLine = new QHBoxLayout;
        yearLine->setContentsMargins(0, 0, 0, 0);
        yearLine->addWidget(txtYear);
        yearLine->addSpacing(12);
        yearLine->addWidget(chkNoYear);
        yearLine->addStretch(1);
        g->addWidget(caption(QStringLiteral("Year:"), page, "lblYear"), row, 0);
        g->addLayout(yearLine, row++, 1);
    } else {
        chkSweeper = tickBox(QStringLiteral("Sweeper"), page, "chkSweeper");
        chkSweeper->setLayoutDirection(Qt::RightToLeft); // its box to the right of the caption
        // AlignAbsolute keeps "left" meaning the left side; for a widget set to right-to-left, a
        // plain AlignLeft would be mirrored to the right.
        g->addWidget(chkSweeper, row++, 0, 1, 2, Qt::AlignAbsolute | Qt::AlignLeft);
    }

    txtNotes = new QLineEdit(page);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->installEventFilter(new SelectAllOnFocus(txtNotes));
    chkSearchWebNotes = tickBox(QStringLiteral("Also WebNotes"), page, "chkSearchWebNotes");
    chkSearchWebNotes->setEnabled(false);
    // Searching the web notes makes sense only with a text to look for, so the box is enabled only
    // while the notes text is more than spaces. Its tick is kept while it is disabled.
    connect(txtNotes, &QLineEdit::textChanged, this,
            [this] { chkSearchWebNotes->setEnabled(!txtNotes->text().trimmed().isEmpty()); });
    auto* notesLine = new QHBoxLayout;
    notesLine->setContentsMargins(0, 0, 0, 0);
    notesLine->addWidget(txtNotes, 1);
    notesLine->addWidget(chkSearchWebNotes);
    g->addWidget(caption(QStringLiteral("Notes:"), page, "lblNotes"), row, 0);
    g->addLayout(notesLine, row++, 1);
    // The empty row after the last one takes all spare height and keeps the rows together at the
    // top.
    g->setRowStretch(row, 1);

    // The artist and album combos exist only for songs, hence the null test. The filter goes on
    // the line edit, as that is the widget that reports the focus.
    for (QComboBox* combo : {comboTitle, comboArtists, comboAlbumTitle})
        if (combo)
            combo->lineEdit()->installEventFilter(new SelectAllOnFocus(combo));
    // The handlers depend on the lists and tick boxes made above. While fillLookupLists fills the
    // combos it blocks these signals and calls the handlers itself.
    connect(comboCategory, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { comboCategory_Click(); });
    connect(ComboType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ComboType_Click(); });
    connect(chkChooseCategories, &QCheckBox::toggled, this, [this] { chkChooseCategories_Click(); });
    connect(chkChooseTypes, &QCheckBox::toggled, this, [this] { chkChooseTypes_Click(); });
    listCategories->installEventFilter(this);
    if (songs)
        listTypes->installEventFilter(this);
    tbsSearchInfo->addTab(page, QStringLiteral("General"));
}

void frmSearchForItem::buildAdvanced()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Advanced"));
    auto* g = new QGridLayout(page);
    comboGender = pickList(page, "comboGender", false);
    g->addWidget(caption(QStringLiteral("Gender:"), page, "lblGender"), 0, 0);
    g->addWidget(comboGender, 0, 1, 1, 2);
    lblStartParam = caption(QStringLiteral("Start"), page, "lblStartParam");
    lblEndParam = caption(QStringLiteral("End"), page, "lblEndParam");
    lblStartParam->hide();
    lblEndParam->hide();
    g->addWidget(lblStartParam, 1, 1);
    g->addWidget(lblEndParam, 1, 2);
    // Each of the five characteristics gets a row at n + 2, below the headings. The object names
    // run 1 to 5 for the start lists and 11 to 15 for the end lists, so n = 0 gives
    // comboCharacteristic1 and comboCharacteristic11. Captions and entries come later from
    // fillCharacteristics.
    for (int n = 0; n < 5; ++n) {
        lblCharacteristic[n] = caption(QString(), page);
        lblCharacteristic[n]->setObjectName(QStringLiteral("lblCharacteristic%1").arg(n + 1));
        comboCharacteristicStart[n] = pickList(page, "", false);
        comboCharacteristicStart[n]->setObjectName(QStringLiteral("comboCharacteristic%1").arg(n + 1));
        comboCharacteristicEnd[n] = pickList(page, "", false);
        comboCharacteristicEnd[n]->setObjectName(QStringLiteral("comboCharacteristic%1").arg(n + 11));
        g->addWidget(lblCharacteristic[n], n + 2, 0);
        g->addWidget(comboCharacteristicStart[n], n + 2, 1);
        g->addWidget(comboCharacteristicEnd[n], n + 2, 2);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    // Row 7 is the first one below the last characteristic (4 + 2 = 6) and takes the spare height.
    g->setRowStretch(7, 1);
    tbsSearchInfo->addTab(page, QStringLiteral("Advanced"));
}

void frmSearchForItem::buildOther()
{
    const bool songs = m_kind == SearchKind::Songs;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Other"));
    auto* layout = new QVBoxLayout(page);
    fraHourRestrictions = new QGroupBox(
        songs ? QStringLiteral("Hour Restrictions/Separation Override:") : QStringLiteral("Hour Restrictions:"), page);
    fraHourRestrictions->setObjectName(QStringLiteral("fraHourRestrictions"));
    auto* hours = new QVBoxLayout(fraHourRestrictions);
    if (songs) {
        chkSeparationOverride = tickBox(QStringLiteral("Songs with a \"Separation Override\""), fraHourRestrictions,
                                        "chkSeparationOverride");
        chkNoRestrictions =
            tickBox(QStringLiteral("Songs are not \"Hour Restricted\""), fraHourRestrictions, "chkNoRestrictions");
        chkRestrictions =
            tickBox(QStringLiteral("Songs are \"Hour Restricted\""), fraHourRestrictions, "chkRestrictions");
        hours->addWidget(chkSeparationOverride);
        hours->addWidget(chkNoRestrictions);
        hours->addWidget(chkRestrictions);
    } else {
        chkRestrictions =
            tickBox(QStringLiteral("Links are \"Hour Restricted\""), fraHourRestrictions, "chkRestrictions");
        chkRestrictions->setToolTip(QStringLiteral(
            "Sonavel will only show Links that are restricted from playing in one or more hours in the week."));
        chkNoRestrictions =
            tickBox(QStringLiteral("Links are not \"Hour Restricted\""), fraHourRestrictions, "chkNoRestrictions");
        hours->addWidget(chkRestrictions);
        hours->addWidget(chkNoRestrictions);
    }
    layout->addWidget(fraHourRestrictions);

    if (songs) {
        optAllStyles = new QRadioButton(QStringLiteral("All Songs regardless of Styles"), page);
        optAllStyles->setObjectName(QStringLiteral("optAllStyles"));
        optStyles = new QRadioButton(QStringLiteral("Songs with all of these styles:"), page);
        optStyles->setObjectName(QStringLiteral("optStyles"));
        optNoStyles = new QRadioButton(QStringLiteral("Songs without all of these styles:"), page);
        optNoStyles->setObjectName(QStringLiteral("optNoStyles"));
        optAllStyles->setChecked(true);
        fraStyles = new QGroupBox(page);
        fraStyles->setObjectName(QStringLiteral("fraStyles"));
        listStyles = tickList(fraStyles, "listStyles");
        // Room for six lines of text plus the frame; the remaining styles are reached by
        // scrolling.
        listStyles->setFixedHeight(fontMetrics().height() * 6 + 2 * listStyles->frameWidth() + 4);
        auto* styles = new QVBoxLayout(fraStyles);
        styles->addWidget(listStyles);
        layout->addWidget(optAllStyles);
        layout->addWidget(optStyles);
        layout->addWidget(optNoStyles);
        layout->addWidget(fraStyles);
        // A change of choice toggles two buttons, one off and one on. Acting only on the one
        // switched on runs the handler once, when the new choice is in place.
        for (QRadioButton* option : {optAllStyles, optStyles, optNoStyles})
            connect(option, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    StyleOption_Click();
            });
        // optAllStyles was ticked before the signals were connected, so the first state of the
        // style list has to be set by a direct call.
        StyleOption_Click();
    }

    // Built for both kinds; Form_Load decides whether it is shown.
    fraAudioOptions = new QGroupBox(QStringLiteral("Audio Search Options:"), page);
    fraAudioOptions->setObjectName(QStringLiteral("fraAudioOptions"));
    chkAudioMissing = tickBox(songs ? QStringLiteral("Songs where the Audio is missing from the Playout System")
                                    : QStringLiteral("Links where the Audio is missing from the Playout System"),
                              fraAudioOptions, "chkAudioMissing");
    auto* audio = new QVBoxLayout(fraAudioOptions);
    audio->addWidget(chkAudioMissing);
    layout->addWidget(fraAudioOptions);
    layout->addStretch(1);
    tbsSearchInfo->addTab(page, QStringLiteral("Other"));
}

void frmSearchForItem::buildDates()
{
    const bool songs = m_kind == SearchKind::Songs;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Date Range"));
    auto* layout = new QVBoxLayout(page);
    chkDates = tickBox(songs ? QStringLiteral("Only search Songs with the following date information:")
                             : QStringLiteral("Only search Links with the following date information:"),
                       page, "chkDates");
    fraDates = new QGroupBox(page);
    fraDates->setObjectName(QStringLiteral("fraDates"));
    auto* g = new QGridLayout(fraDates);
    comboDateType = pickList(fraDates, "comboDateType", false);
    g->addWidget(comboDateType, 0, 0, 1, 4, Qt::AlignLeft);
    const auto option = [&](const char* name) {
        auto* o = new QRadioButton(QStringLiteral("in the last"), fraDates);
        o->setObjectName(QLatin1String(name));
        return o;
    };
    // The three date buttons share fraDates as parent, which is what makes them exclude one
    // another.
    optDateMonths = option("optDateMonths");
    optDateDays = option("optDateDays");
    optDateBetween = new QRadioButton(QStringLiteral("between"), fraDates);
    optDateBetween->setObjectName(QStringLiteral("optDateBetween"));
    txtDateMonths = numberBox("txtDateMonths", 3);
    txtDateDays = numberBox("txtDateDays", 4);
    // numberBox returns a box without a parent, so it is put in the frame here; it is then also
    // disabled along with the frame.
    txtDateMonths->setParent(fraDates);
    txtDateDays->setParent(fraDates);
    lblDateMonthsDesc = caption(QStringLiteral("months"), fraDates, "lblDateMonthsDesc");
    lblDateDaysDesc = caption(QStringLiteral("days"), fraDates, "lblDateDaysDesc");
    dtStartDate = new QDateEdit(fraDates);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtEndDate = new QDateEdit(fraDates);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    for (QDateEdit* picker : {dtStartDate, dtEndDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    lblDateRangeAndDesc = caption(QStringLiteral("and"), fraDates, "lblDateRangeAndDesc");
    g->addWidget(optDateMonths, 1, 0);
    g->addWidget(txtDateMonths, 1, 1);
    g->addWidget(lblDateMonthsDesc, 1, 2);
    g->addWidget(optDateDays, 2, 0);
    g->addWidget(txtDateDays, 2, 1);
    g->addWidget(lblDateDaysDesc, 2, 2);
    g->addWidget(optDateBetween, 3, 0);
    g->addWidget(dtStartDate, 3, 1);
    g->addWidget(lblDateRangeAndDesc, 3, 2);
    g->addWidget(dtEndDate, 3, 3);
    g->setColumnStretch(4, 1);
    layout->addWidget(chkDates);
    layout->addWidget(fraDates);
    layout->addStretch(1);
    connect(chkDates, &QCheckBox::toggled, this, [this] { chkDates_Click(); });
    // Runs for the button going off as well as for the one going on. That does no harm, because
    // DateRule works everything out from the current state.
    for (QRadioButton* o : {optDateMonths, optDateDays, optDateBetween})
        connect(o, &QRadioButton::toggled, this, [this] { DateRule(); });
    // The count is corrected when the user leaves the box or presses Enter, so an emptied box
    // turns back into 1.
    for (QLineEdit* box : {txtDateMonths, txtDateDays})
        connect(box, &QLineEdit::editingFinished, this, [box] { box->setText(HeldDateCount(box->text())); });
    tbsSearchInfo->addTab(page, QStringLiteral("Date Range"));
}

void frmSearchForItem::buildCopyright()
{
    const bool songs = m_kind == SearchKind::Songs;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Copyright"));
    auto* g = new QGridLayout(page);
    // One line of the page: the searched field, its caption and the object names of its combo and
    // its "Empty" box. Links get a product title first and so have eight rows, songs have seven.
    struct Row {
        SearchField field;
        const char* text;
        const char* combo;
        const char* empty;
    };
    std::vector<Row> rows;
    if (!songs)
        rows.push_back({SearchField::ProductTitle, "Product Title:", "comboProductTitle", "chkNoProductTitle"});
    rows.insert(rows.end(), {
                                {SearchField::MusicTitle, "Music (Item) Title:", "comboMusicTitle", "chkNoMusicTitle"},
                                {SearchField::Performer, "Performer:", "comboPerformer", "chkNoPerformer"},
                                {SearchField::RecordingNumber, "Record(ing) No:", "comboRecordNumber", "chkNoRecordNo"},
                                {SearchField::RecordLabel, "Record Label:", "comboRecordLabel", "chkNoRecordLabel"},
                                {SearchField::Composer, "Composer/Arranger:", "comboComposer", "chkNoComposer"},
                                {SearchField::Publisher, "Publisher", "comboPublisher", "chkNoPublisher"},
                                {SearchField::Promoter, "Promoter:", "comboPromoter", "chkNoPromoter"},
                            });
    int row = 0;
    for (const Row& r : rows) {
        auto* combo = static_cast<FillOnDropCombo*>(pickList(page, r.combo, true));
        combo->setMinimumContentsLength(30);
        combo->lineEdit()->installEventFilter(new SelectAllOnFocus(combo));
        QCheckBox* empty = tickBox(QStringLiteral("Empty"), page, r.empty);
        // Copied out of the table because the fill function runs long after the local table is
        // gone.
        const SearchField field = r.field;
        combo->fill = [this, combo, field] { fillDistinctValues(combo, field); };
        connect(empty, &QCheckBox::toggled, this, [this, empty, combo] { emptyBox_Click(empty, combo); });
        g->addWidget(caption(QLatin1String(r.text), page), row, 0);
        g->addWidget(combo, row, 1);
        g->addWidget(empty, row, 2);
        // Keeps field, combo and empty box together, so that a row can be handled by its field
        // without knowing the object names.
        copyright.push_back({r.field, combo, empty});
        ++row;
    }
    g->setColumnStretch(1, 1);
    g->setRowStretch(row, 1);
    tbsSearchInfo->addTab(page, QStringLiteral("Copyright"));
}

// Puts every page in its starting state. The lookups are read first because fillLookupLists takes
// its entries from them.
void frmSearchForItem::Form_Load()
{
    ui::BusyPointer wait;
    const bool songs = m_kind == SearchKind::Songs;
    m_result.reset();
    clsSVDatabase* database = ProgramDatabase();
    // An error while reading the lookups is ignored so that the dialog still opens, with whatever
    // descriptions the database object holds.
    if (database)
        vbrt::IgnoringErrors([&] { database->ReadCatsTypesStyles(); });

    // Date tab.
    comboDateType->clear();
    // The item data is the field the date is compared with, so the order of the entries can change
    // without harm.
    comboDateType->addItem(songs ? QStringLiteral("Songs Edited") : QStringLiteral("Links Edited"),
                           static_cast<int>(SearchField::LastEditedDate));
    comboDateType->addItem(songs ? QStringLiteral("Songs Added") : QStringLiteral("Links Added"),
                           static_cast<int>(SearchField::OriginallyAddedDate));
    comboDateType->setCurrentIndex(0);
    const QDate today = vbrt::CurrentDateTime().date();
    // addMonths stays inside the shorter month: starting from 31 March it gives the last day of
    // February.
    dtStartDate->setDate(today.addMonths(-1));
    dtEndDate->setDate(today);
    txtDateMonths->setText(QStringLiteral("1"));
    txtDateDays->setText(QStringLiteral("1"));
    optDateMonths->setChecked(true);
    chkDates->setChecked(false);
    // Called directly because setChecked sends no signal when the box is already unticked, and the
    // date controls would otherwise stay enabled.
    chkDates_Click();

    // Only hard-disk items: no media, item number, track number or album title.
    const bool hardDiskOnly = database && database->DBOnlyAllowHardDiskItems != 0;
    // The album controls are null for links, hence the test. Without an open database the rows
    // stay visible.
    for (QWidget* w : std::initializer_list<QWidget*>{lblMedia, comboMedia, lblItemNumber, txtItemNumber,
                                                      lblTrackNumber, txtTrackNumber, lblAlbumTitle, comboAlbumTitle})
        if (w)
            w->setVisible(!hardDiskOnly);

    fillLookupLists();
    fillCharacteristics();

    // For songs the three name lists only get a fill function here and are read at the first drop,
    // so opening the dialog does not wait for them. Links read their titles straight away.
    if (songs) {
        comboTitle->setObjectName(QStringLiteral("comboSongTitle"));
        static_cast<FillOnDropCombo*>(comboTitle)->fill = [this] {
            fillNames(comboTitle, QStringLiteral("SELECT ItemTitle FROM SongTitles ORDER BY ItemTitle, TitleNumber"));
        };
        static_cast<FillOnDropCombo*>(comboArtists)->fill = [this] {
            fillNames(comboArtists, QStringLiteral("SELECT ArtistName FROM Artists ORDER BY ArtistName, ArtistNumber"));
        };
        static_cast<FillOnDropCombo*>(comboAlbumTitle)->fill = [this] {
            fillNames(comboAlbumTitle,
                      QStringLiteral("SELECT AlbumTitle FROM Albums ORDER BY AlbumTitle, Media, ItemNumber"));
        };
    } else {
        fillNames(comboTitle, QStringLiteral("SELECT DISTINCT ItemTitle FROM Links ORDER BY ItemTitle"));
        // Adding entries to an empty combo selects the first one, so the choice and the text are
        // cleared; otherwise the first title would stand there as if it had been chosen.
        comboTitle->setCurrentIndex(-1);
        comboTitle->setEditText(QString());
    }

    // The missing-audio box only where the playout system can read audio (both dialogs).
    fraAudioOptions->setVisible((State().PrimaryAudioFlags & afReadableAudio) == afReadableAudio);
    // isHidden asks whether the frame itself was hidden; isVisible would be false for every
    // control here, as the dialog is not on screen yet. The tick is removed so that a box nobody
    // can see does not narrow the search.
    if (fraAudioOptions->isHidden())
        chkAudioMissing->setChecked(false);
    tbsSearchInfo->setCurrentIndex(0);
}

// Fills the fixed lists from the numbered slots of the database object. The fixed entries go in
// first and so keep the lowest positions, on which ComboType_Click depends.
void frmSearchForItem::fillLookupLists()
{
    const bool songs = m_kind == SearchKind::Songs;
    clsSVDatabase* database = ProgramDatabase();
    // Clearing and adding would fire the change handlers on half-filled lists. The blocks last to
    // the end of the method, which is why the handlers are called by hand at the bottom.
    const QSignalBlocker blockCategory(comboCategory);
    const QSignalBlocker blockType(ComboType);
    comboCategory->clear();
    ComboType->clear();
    comboGender->clear();
    comboMedia->clear();
    listCategories->clear();
    listTypes->clear();
    // Item data 0 means no restriction, -1 opens the tick list and 1 to 32 is a category slot.
    comboCategory->addItem(songs ? QStringLiteral("<All Categories>") : QStringLiteral("All Categories"), 0);
    comboCategory->addItem(QStringLiteral("<Some Categories>"), -1);
    ComboType->addItem(QStringLiteral("<All Types>"), 0);
    ComboType->addItem(QStringLiteral("<Some Types>"), -1);
    // Carries 0, the same data as "<All Types>", so the two can only be told apart by position: 0
    // for all, 2 for no type.
    ComboType->addItem(songs ? QStringLiteral("<No Song Type>") : QStringLiteral("<No Link Type>"), 0);
    comboGender->addItem(QStringLiteral("All Genders"), 0);
    // Here -1 stands for entries without a gender, unlike the category and type lists, where it
    // stands for a choice of several.
    comboGender->addItem(QStringLiteral("<No Gender>"), -1);
    comboMedia->addItem(QStringLiteral("All Media"), 0);
    if (database) {
        // Slots with an empty description are unused and are skipped. A category or type gets the
        // same number in the combo and in the tick list, so both ways of choosing give the same
        // value.
        for (int16_t n = 1; n <= kLookups; ++n) {
            const QString category =
                songs ? database->SongCategory(n).Description : database->LinkCategory(n).Description;
            if (!category.isEmpty()) {
                comboCategory->addItem(category, n);
                addTickEntry(listCategories, category, n);
            }
            const QString type = songs ? database->SongType(n).Description : database->LinkType(n).Description;
            if (!type.isEmpty()) {
                ComboType->addItem(type, n);
                addTickEntry(listTypes, type, n);
            }
            const QString gender = database->GenderInfo(n).Description;
            if (!gender.isEmpty())
                comboGender->addItem(gender, n);
            if (songs) {
                const QString medium = database->MediaInfo(n).Description;
                if (!medium.isEmpty())
                    comboMedia->addItem(medium, n);
            }
        }
        if (!songs && database->SVDatabase) {
            // Every row of the Media table, in number order.
            try {
                // Links are not limited to the first 32 media as songs are. A row without a
                // description is left out.
                jet::RecordsetPtr rs = database->SVDatabase->OpenSnapshot(
                    QStringLiteral("SELECT ItemNumber, Description FROM Media ORDER BY ItemNumber"));
                for (; !rs->IsEOF(); rs->MoveNext()) {
                    const QVariant description = rs->Value(1);
                    if (!description.isNull())
                        comboMedia->addItem(description.toString(), rs->Value(0).toInt());
                }
            } catch (const vbrt::VbError&) {
                // The entries read before the error stay in the list and the rest of the dialog is
                // still filled.
                GeneralFunctions::ReportError(QStringLiteral("reading the media"), vbrt::Err().Number, false);
            }
        }
        if (songs) {
            listStyles->clear();
            // Styles have 64 slots, twice as many as the other lookups; here too the slot number
            // is kept with the entry.
            for (int16_t n = 1; n <= kStyles; ++n) {
                const QString style = database->StyleName(n);
                if (!style.isEmpty())
                    addTickEntry(listStyles, style, n);
            }
        }
    }
    comboCategory->setCurrentIndex(0);
    ComboType->setCurrentIndex(0);
    comboGender->setCurrentIndex(0);
    comboMedia->setCurrentIndex(0);
    // Bring the "Choose" boxes and tick lists in line with the first entries, because the signals
    // that would do it are still blocked.
    comboCategory_Click();
    ComboType_Click();
}

// Row n + 1 of the name table holds characteristic n: column 0 is its name and columns 1 to 6 are
// its values. A database set to single characteristics shows one list in each row in place of a
// start and an end.
void frmSearchForItem::fillCharacteristics()
{
    clsSVDatabase* database = ProgramDatabase();
    const bool single = database && database->UseSingleCharacteristics != 0;
    const CharacteristicNameTable& names = CharacteristicNames();
    auto* grid = static_cast<QGridLayout*>(comboGender->parentWidget()->layout());
    bool anyShown = false;
    for (int n = 0; n < 5; ++n) {
        const QString name = names[n + 1][0];
        QComboBox* start = comboCharacteristicStart[n];
        QComboBox* end = comboCharacteristicEnd[n];
        start->clear();
        end->clear();
        // A characteristic without a name is not in use, so its whole row is hidden and its lists
        // stay empty.
        if (name.isEmpty()) {
            lblCharacteristic[n]->hide();
            start->hide();
            end->hide();
            continue;
        }
        anyShown = true;
        lblCharacteristic[n]->setText(name);
        for (QComboBox* list : {start, end}) {
            // The first two entries both carry 0 and differ only by position; value v stands at
            // index v + 1, so value 1 is at index 2.
            list->addItem(QStringLiteral("All ") + name, 0);
            list->addItem(QStringLiteral("<No ") + name + QLatin1Char('>'), 0);
            for (int v = 1; v <= 6; ++v)
                list->addItem(names[n + 1][v], v);
            list->setCurrentIndex(0);
        }
        // The start list is taken out of its cell and added again across both columns, in the
        // place the hidden end list would have had.
        if (single) {
            // One list of twice the width.
            grid->removeWidget(start);
            grid->addWidget(start, n + 2, 1, 1, 2);
            end->hide();
        }
    }
    // The headings are shown only when at least one characteristic has a name, and "End" only when
    // there are end lists.
    lblStartParam->setVisible(anyShown);
    lblEndParam->setVisible(anyShown && !single);
    if (single) {
        grid->removeWidget(lblStartParam);
        grid->addWidget(lblStartParam, 1, 1, 1, 2);
    }
}

// Adds the first column of the query to the combo and keeps the typed text. Entries are added and
// not replaced, so the combo must be empty on entry; the count test in showPopup sees to that.
void frmSearchForItem::fillNames(QComboBox* combo, const QString& sql)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    ui::BusyPointer wait(true);
    const QString text = combo->currentText();
    QStringList names;
    try {
        jet::Statement s = database->SVDatabase->Prepare(sql);
        // The names are collected before the combo is touched. After an error the list is still
        // empty and the next drop tries again.
        while (s.Step())
            if (!s.ColumnIsNull(0))
                names << s.ColumnText(0);
    } catch (const vbrt::VbError&) {
        GeneralFunctions::ReportError(QStringLiteral("filling the list"), vbrt::Err().Number, false);
        return;
    }
    // Adding to an empty combo selects its first entry and shows it, so the text saved above is
    // put back, and the changes in between send no signals from the combo.
    const QSignalBlocker block(combo);
    combo->addItems(names);
    combo->setEditText(text);
}

// Lists the different values of one column of the kind's table. A column name cannot be bound as a
// parameter, so it is joined into the SQL text.
void frmSearchForItem::fillDistinctValues(QComboBox* combo, SearchField field)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    ui::BusyPointer wait(true);
    const QString text = combo->currentText();
    // Setting the edit text moves the caret to the end, so its position is saved here and restored
    // after the list is filled.
    const int caret = combo->lineEdit() ? combo->lineEdit()->cursorPosition() : 0;
    QStringList values;
    try {
        // The field comes from the fixed list of the search's fields, never from what was typed.
        const QString column = SearchFieldName(field);
        const QString table = m_kind == SearchKind::Songs ? QStringLiteral("Songs") : QStringLiteral("Links");
        jet::Statement s = database->SVDatabase->Prepare(QStringLiteral("SELECT DISTINCT ") + column +
                                                         QStringLiteral(" FROM ") + table);
        // Null and empty values are not listed; rows that lack a value are covered by the "Empty"
        // box beside the combo.
        while (s.Step())
            if (!s.ColumnIsNull(0) && !s.ColumnText(0).isEmpty())
                values << s.ColumnText(0);
    } catch (const vbrt::VbError&) {
        GeneralFunctions::ReportError(QStringLiteral("filling the list"), vbrt::Err().Number, false);
        return;
    }
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(values);
    combo->setEditText(text);
    if (combo->lineEdit())
        combo->lineEdit()->setCursorPosition(caret);
}

std::optional<SearchQuery> frmSearchForItem::RunModal()
{
    // Emptied first, so that a cancelled run cannot return the query of an earlier one.
    m_result.reset();
    exec();
    return m_result;
}

int frmSearchForItem::exec()
{
    // With nobody there to answer, the dialog reports itself and ends as cancelled, leaving the
    // result empty; waiting in the event loop would hang the run.
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("SearchDialog"), windowTitle(), QString(), QStringLiteral("Cancel"));
        m_result.reset();
        reject();
        return Rejected;
    }
    return QDialog::exec();
}

// Changes the enabled state and the background together: window colour when enabled, button face
// when not. Going through here keeps the two from drifting apart.
void frmSearchForItem::setEnabledColour(QWidget* control, bool enabled)
{
    control->setEnabled(enabled);
    QPalette palette = control->palette();
    const QColor colour =
        ui::ColourFromNumber(ui::kSystemColourFlag | (enabled ? ui::scWindowBackground : ui::scButtonFace));
    // Without a colour group the call sets the base colour for every group, including the disabled
    // one, so it also shows on a disabled control.
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

// A ticked box asks for items without the value, so the field beside it is disabled. Its text
// stays and can be used again when the tick is removed.
void frmSearchForItem::emptyBox_Click(QCheckBox* box, QWidget* control)
{
    setEnabledColour(control, !box->isChecked());
}

// Shows the "Choose" box only for "<Some Categories>", recognised by its data -1.
void frmSearchForItem::comboCategory_Click()
{
    const bool some = comboCategory->currentData().toInt() == -1;
    chkChooseCategories->setVisible(some);
    if (!some) {
        listCategories->hide();
        // The signal is blocked while the tick is removed because the list has already been
        // hidden; the ticks inside the list are left as they are.
        const QSignalBlocker block(chkChooseCategories);
        chkChooseCategories->setChecked(false);
    }
}

void frmSearchForItem::ComboType_Click()
{
    // Position 1 is "<Some Types>", as added by fillLookupLists; putting another fixed entry
    // before it would break this test.
    const bool some = ComboType->currentIndex() == 1;
    chkChooseTypes->setVisible(some);
    if (!some) {
        listTypes->hide();
        const QSignalBlocker block(chkChooseTypes);
        chkChooseTypes->setChecked(false);
    }
}

void frmSearchForItem::showChooseList(QCheckBox* choose, QListWidget* list, QComboBox* combo)
{
    if (!choose->isChecked()) {
        list->hide();
        return;
    }
    // Laid over the combo, reaching down to the bottom of the page.
    QWidget* page = list->parentWidget();
    // The list is positioned in page coordinates, so the combo has to be inside the same page.
    const QPoint at = combo->mapTo(page, QPoint(0, 0));
    // At least three combo heights, otherwise down to 4 pixels above the page's bottom. With a
    // page of 400, a combo 22 high at y = 100 gives max(66, 296) = 296; at y = 360 it gives
    // max(66, 36) = 66.
    list->setGeometry(at.x(), at.y(), combo->width(), std::max(combo->height() * 3, page->height() - at.y() - 4));
    list->raise();
    list->show();
    // The list must have the focus, because losing it is what makes eventFilter close the list
    // again.
    list->setFocus();
}

void frmSearchForItem::chkChooseCategories_Click()
{
    showChooseList(chkChooseCategories, listCategories, comboCategory);
}

void frmSearchForItem::chkChooseTypes_Click()
{
    showChooseList(chkChooseTypes, listTypes, ComboType);
}

// Closes an open tick list by unticking its "Choose" box; the toggled signal then hides the list
// through showChooseList.
bool frmSearchForItem::eventFilter(QObject* watched, QEvent* event)
{
    QCheckBox* choose = watched == listCategories ? chkChooseCategories
                        : watched == listTypes    ? chkChooseTypes
                                                  : nullptr;
    if (choose) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape closes the list, not the dialog.
            choose->setChecked(false);
            return true;
        }
        // Moving to the "Choose" box itself is left out, because its own click is about to untick
        // it; unticking here first would make that click open the list again. Switching windows or
        // opening a popup does not close the list either.
        if (event->type() == QEvent::FocusOut && QApplication::focusWidget() != choose &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            choose->setChecked(false);
    }
    return QDialog::eventFilter(watched, event);
}

// The style list can be used only with one of the two options that refer to it; the ticks in it
// are kept while it is disabled.
void frmSearchForItem::StyleOption_Click()
{
    const bool enabled = !optAllStyles->isChecked();
    fraStyles->setEnabled(enabled);
    setEnabledColour(listStyles, enabled);
}

// Switches the whole date frame with its tick box. The loop treats the controls alike, and
// DateRule runs last because the counts and dates also depend on the chosen button.
void frmSearchForItem::chkDates_Click()
{
    const bool on = chkDates->isChecked();
    fraDates->setEnabled(on);
    setEnabledColour(comboDateType, on);
    for (QWidget* w : std::initializer_list<QWidget*>{optDateMonths, optDateDays, optDateBetween, lblDateMonthsDesc,
                                                      lblDateDaysDesc, lblDateRangeAndDesc, comboDateType})
        w->setEnabled(on);
    DateRule();
}

// Enables only the fields of the chosen rule. With the tick on and "between" chosen, both dates
// are enabled and both counts disabled; with the tick off all four are disabled.
void frmSearchForItem::DateRule()
{
    const bool on = chkDates->isChecked();
    setEnabledColour(txtDateMonths, on && optDateMonths->isChecked());
    setEnabledColour(txtDateDays, on && optDateDays->isChecked());
    dtStartDate->setEnabled(on && optDateBetween->isChecked());
    dtEndDate->setEnabled(on && optDateBetween->isChecked());
}

// Turns what was typed into a whole number from 1 to 9999, using the number at the start of the
// text. "12abc" gives 12, while an empty text, "0" or "-5" gives 1.
QString frmSearchForItem::HeldDateCount(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+(\\.[0-9]*)?|\\.[0-9]+)"));
    const QRegularExpressionMatch m = number.match(text);
    const double value = m.hasMatch() ? m.captured(1).toDouble() : 0;
    // Capped at 1e9 before the cast, as converting a double too large for int32_t is undefined. In
    // the default rounding mode halves go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(std::min(value, 1e9));
    return QString::number(GeneralFunctions::ClampLong(static_cast<int32_t>(rounded), 1, 9999));
}

// Reads the digits after any leading spaces and stops at the first other character: " 12a4" gives
// 12, while an empty text or "-5" gives 0.
qint64 frmSearchForItem::NumberRead(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Tested after every digit, so the value never grows past about ten times INT32_MAX and
        // cannot overflow 64 bits. "2147483647" is returned as it is, "2147483648" comes back as
        // INT32_MAX.
        if (value > INT32_MAX)
            return INT32_MAX; // no item has a number past 32 bits
    }
    return value;
}
