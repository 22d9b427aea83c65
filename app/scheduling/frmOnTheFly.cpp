/*
 * Builds a window that picks songs from ticked categories under a chosen station and show rule
 * set, then cues the pick in a cart player or appends a run of picks to a cart pad. Choosing show
 * rules rebuilds the category list, and the ticks in that list decide whether suggesting is
 * enabled. Suggest is the centre: it leaves its result in the label and in m_tag, which
 * PlaySuggestion and AddSeveralToPad read back as the cart number. The rule tables are read
 * through clones held by the window. Closing and destruction both end in Unload, which releases
 * these and detaches the pad.
 */
#include "app/scheduling/frmOnTheFly.h"

#include "app/common/CartPad.h"
#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/SchedulingRunScope.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cmath>

namespace {

const QColor kBack(192, 192, 255); // 0xFFC0C0 as blue, green, red

// The reference of a rule-set entry "Reference - Description": the text before the first "-".
QString referenceOf(const QString& entry)
{
    // "12 - Morning" gives "12"; an entry without a dash is used whole. The result serves as the
    // seek key and as the name passed to the rule loaders.
    const qsizetype dash = entry.indexOf(QLatin1Char('-'));
    return (dash < 0 ? entry : entry.left(dash)).trimmed();
}

// The "Main" index chosen here stays set on the cursor, and the later Seek in ShowRulesSelected
// depends on it.
void fillRuleSets(jet::Recordset& cursor, QComboBox* combo)
{
    combo->clear();
    cursor.SetIndex(QStringLiteral("Main"));
    for (cursor.MoveFirst(); !cursor.IsEOF(); cursor.MoveNext())
        combo->addItem(cursor.Value(QStringLiteral("Reference")).toString() + QStringLiteral(" - ") +
                       cursor.Value(QStringLiteral("Description")).toString());
}

// The whole number a text reads as; 0 for none.
int32_t wholeNumber(const QString& text)
{
    try {
        const double value = vbrt::RoundHalfEven(vbrt::Val(text));
        // The range test comes before the cast because converting an infinite or too large double
        // to int32_t is undefined. Halves round to the even number, so 2.5 gives 2 and 3.5 gives
        // 4.
        return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int32_t>(value) : 0;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
}

} // namespace

frmOnTheFly::frmOnTheFly(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOnTheFly"));
    setWindowTitle(QStringLiteral("Schedule On The Fly"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBack);
    setPalette(colours);

    lblStationRulesDesc = new QLabel(QStringLiteral("Station Rules:"), this);
    comboStationRules = new QComboBox(this);
    comboStationRules->setObjectName(QStringLiteral("comboStationRules"));
    lblShowRulesDesc = new QLabel(QStringLiteral("Show Rules:"), this);
    comboShowRules = new QComboBox(this);
    comboShowRules->setObjectName(QStringLiteral("comboShowRules"));
    lblCategories = new QLabel(QStringLiteral("Song Categories:"), this);
    listSongCategories = new QListWidget(this);
    listSongCategories->setObjectName(QStringLiteral("listSongCategories"));
    cmdSuggest = new QPushButton(QStringLiteral("Suggest:"), this);
    cmdSuggest->setObjectName(QStringLiteral("cmdSuggest"));
    lblSuggestion = new QLabel(this);
    lblSuggestion->setObjectName(QStringLiteral("lblSuggestion"));
    lblSuggestion->setFrameShape(QFrame::Box);
    lblSuggestion->setAutoFillBackground(true);
    lblSuggestion->setMinimumWidth(260);
    cmdPlaySuggestion = new QPushButton(QStringLiteral("Play"), this);
    cmdPlaySuggestion->setObjectName(QStringLiteral("cmdPlaySuggestion"));
    lblSuggestSeveral = new QLabel(QStringLiteral("Suggest Several:"), this);
    comboSuggestSeveral = new QComboBox(this);
    comboSuggestSeveral->setObjectName(QStringLiteral("comboSuggestSeveral"));
    for (const char* n : {"1", "2", "3", "4", "5", "10", "15", "20", "30", "50", "100"})
        comboSuggestSeveral->addItem(QString::fromLatin1(n));
    cmdAddSeveralToPad = new QPushButton(QStringLiteral("Add Several to Pad"), this);
    cmdAddSeveralToPad->setObjectName(QStringLiteral("cmdAddSeveralToPad"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblStationRulesDesc, 0, 0, 1, 3);
    grid->addWidget(comboStationRules, 1, 0, 1, 3);
    grid->addWidget(lblShowRulesDesc, 2, 0, 1, 3);
    grid->addWidget(comboShowRules, 3, 0, 1, 3);
    grid->addWidget(lblCategories, 4, 0, 1, 3);
    grid->addWidget(listSongCategories, 5, 0, 1, 3);
    grid->addWidget(cmdSuggest, 6, 0);
    grid->addWidget(lblSuggestion, 6, 1);
    grid->addWidget(cmdPlaySuggestion, 6, 2);
    grid->addWidget(lblSuggestSeveral, 7, 0);
    grid->addWidget(comboSuggestSeveral, 7, 1);
    grid->addWidget(cmdAddSeveralToPad, 7, 2);
    grid->setColumnStretch(1, 1);

    // activated fires only for a choice made by the user, not for setCurrentIndex, so the
    // constructor calls ShowRulesSelected itself after selecting the first entry. The station
    // rules box needs no handler because Suggest reads it each time.
    connect(comboShowRules, &QComboBox::activated, this, [this] { ShowRulesSelected(); });
    connect(listSongCategories, &QListWidget::itemChanged, this, [this] { CategoriesChanged(); });
    connect(cmdSuggest, &QPushButton::clicked, this, [this] { Suggest(); });
    connect(cmdPlaySuggestion, &QPushButton::clicked, this, &frmOnTheFly::PlaySuggestion);
    connect(cmdAddSeveralToPad, &QPushButton::clicked, this, &frmOnTheFly::AddSeveralToPad);

    m_schedule = std::make_unique<clsAutoSchedule>();
    clsSVDatabase* db = ProgramDatabase();
    m_schedule->cDatabase = db;
    m_schedule->LoadSettings();
    if (db && db->tbStationRules && db->tbShowRules) {
        // Clones give the window its own current record, so walking and seeking here leave the
        // position of the program's shared tables alone.
        m_stationRules = db->tbStationRules->Clone();
        fillRuleSets(*m_stationRules, comboStationRules);
        m_showRules = db->tbShowRules->Clone();
        fillRuleSets(*m_showRules, comboShowRules);
    }
    if (comboStationRules->count() > 0)
        comboStationRules->setCurrentIndex(0);
    if (comboShowRules->count() > 0) {
        comboShowRules->setCurrentIndex(0);
        ShowRulesSelected();
    }
    // Index 5 is the sixth entry, "10".
    comboSuggestSeveral->setCurrentIndex(5);
    SetSuggestion(QString(), QString());
    CategoriesChanged();
    // Comes last so that the size hint already takes in the filled boxes and list.
    setFixedSize(sizeHint());
}

frmOnTheFly::~frmOnTheFly()
{
    Unload();
}

frmOnTheFly* frmOnTheFly::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmOnTheFly>();
}

void frmOnTheFly::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ChildWindowPlacing::FixFrameButtons(this);
    ChildWindowPlacing::KeepInsideOnFirstShow(this, m_placed);
}

void frmOnTheFly::ShowRulesSelected()
{
    if (!m_showRules || comboShowRules->currentIndex() < 0)
        return;
    // An unknown reference or an entry without stored information returns before the list is
    // cleared, so the categories shown before stay in place.
    m_showRules->Seek(QStringLiteral("="), {referenceOf(comboShowRules->currentText())});
    if (m_showRules->NoMatch())
        return;
    const QVariant information = m_showRules->Value(QStringLiteral("EntryInformation"));
    if (information.isNull() || information.toByteArray().isEmpty())
        return;
    const ShowRulesSet set = clsSVDatabase::ReadShowRulesSet(*m_showRules);
    clsSVDatabase* db = m_schedule->cDatabase;
    // Each setData, setFlags and setCheckState below would otherwise raise itemChanged and run
    // CategoriesChanged on a half-built list. It is called once at the end instead.
    const QSignalBlocker block(listSongCategories);
    listSongCategories->clear();
    for (int16_t c = 1; c <= 32; ++c) {
        if (RuleSetRecords::Entry(set, RuleSetRecords::SongCategoryLimits, c).Max <= 0)
            continue;
        auto* entry = new QListWidgetItem(db ? db->SongCategory(c).Description : QString(), listSongCategories);
        // Rows are not category numbers, since categories with a maximum of 0 or less are left
        // out. If only 3 and 7 are allowed, they sit in rows 0 and 1, and Suggest gets the real
        // number back from this role.
        entry->setData(Qt::UserRole, int(c));
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Checked);
    }
    CategoriesChanged();
}

int32_t frmOnTheFly::TickedCount() const
{
    int32_t ticked = 0;
    for (int i = 0; i < listSongCategories->count(); ++i)
        if (listSongCategories->item(i)->checkState() == Qt::Checked)
            ++ticked;
    return ticked;
}

// With nothing ticked, the label and the count box also take the window's own background colour,
// so they look switched off; with a tick they return to the normal base colour.
void frmOnTheFly::CategoriesChanged()
{
    const bool any = TickedCount() > 0;
    cmdSuggest->setEnabled(any);
    lblSuggestion->setEnabled(any);
    lblSuggestSeveral->setEnabled(any);
    comboSuggestSeveral->setEnabled(any);
    cmdAddSeveralToPad->setEnabled(any);
    QPalette colours = lblSuggestion->palette();
    colours.setColor(QPalette::Window, any ? palette().color(QPalette::Base) : kBack);
    lblSuggestion->setPalette(colours);
    QPalette comboColours = comboSuggestSeveral->palette();
    comboColours.setColor(QPalette::Base, colours.color(QPalette::Window));
    comboSuggestSeveral->setPalette(comboColours);
}

void frmOnTheFly::SetSuggestion(const QString& text, const QString& tag)
{
    lblSuggestion->setText(text);
    m_tag = tag;
    cmdPlaySuggestion->setEnabled(!text.isEmpty());
}

// The tag "0" reads as cart 0, which AddSeveralToPad takes as the signal to stop.
void frmOnTheFly::ClearSuggestion()
{
    SetSuggestion(QString(), QStringLiteral("0"));
}

// Returns false only when nothing is ticked or a scheduling run refuses it. Finding no song still
// returns true, with the suggestion cleared, so a caller must look at m_tag to learn whether there
// is a cart.
bool frmOnTheFly::Suggest()
{
    if (TickedCount() == 0) {
        ui::MsgBox(QStringLiteral("You must select at least category"), ui::vbExclamation);
        return false;
    }
    if (RefusedWhileSchedulingRuns())
        return false;
    clsSVDatabase* db = m_schedule->cDatabase;
    if (!db || !db->SVDatabase) {
        ClearSuggestion();
        return true;
    }
    const int count = listSongCategories->count();
    int idx = 0;
    // Draws a row until it hits a ticked one: with 5 rows, a draw of 0.62 gives 3.1 and so row 3.
    // Redrawing, rather than moving on to the next ticked row, keeps rows that follow unticked
    // ones from being favoured. The loop can end only because TickedCount was checked above.
    do {
        idx = static_cast<int>(std::floor(double(db->Random().Next()) * count));
    } while (idx < 0 || idx >= count || listSongCategories->item(idx)->checkState() != Qt::Checked);
    const auto category = static_cast<int16_t>(listSongCategories->item(idx)->data(Qt::UserRole).toInt());
    // Both rule sets are loaded anew for each suggestion, so a change in either box takes effect
    // at the next pick.
    m_schedule->LoadStationRules(referenceOf(comboStationRules->currentText()));
    m_schedule->LoadShowRules(referenceOf(comboShowRules->currentText()));
    const int32_t song = m_schedule->QuickPickSong(category);
    if (song < 1) {
        ClearSuggestion();
        return true;
    }
    jet::RecordsetPtr songs = db->tbSongs->Clone();
    songs->SetIndex(QStringLiteral("Main"));
    songs->Seek(QStringLiteral("="), {song});
    if (songs->NoMatch()) {
        ClearSuggestion();
        return true;
    }
    // The item number stands in as the text when the title record is missing or its title is
    // empty.
    QString text = songs->Value(QStringLiteral("ItemNumber")).toString();
    jet::RecordsetPtr titles = db->tbSongTitles->Clone();
    titles->SetIndex(QStringLiteral("Main"));
    titles->Seek(QStringLiteral("="), {songs->Value(QStringLiteral("TitleNumber"))});
    if (!titles->NoMatch() && !titles->Value(QStringLiteral("ItemTitle")).toString().isEmpty())
        text = titles->Value(QStringLiteral("ItemTitle")).toString();
    jet::RecordsetPtr artists = db->tbArtists->Clone();
    artists->SetIndex(QStringLiteral("Main"));
    // Only the first artist that has a positive number and an existing record is added. With
    // ArtistNumber1 at 0 and ArtistNumber2 at 57, the name of artist 57 follows the title in
    // brackets.
    for (int a = 1; a <= 3; ++a) {
        const int32_t artist = songs->Value(QStringLiteral("ArtistNumber%1").arg(a)).toInt();
        if (artist <= 0)
            continue;
        artists->Seek(QStringLiteral("="), {artist});
        if (!artists->NoMatch()) {
            text +=
                QStringLiteral(" (") + artists->Value(QStringLiteral("ArtistName")).toString() + QStringLiteral(")");
            break;
        }
    }
    QString tag = songs->Value(QStringLiteral("HDReference")).toString();
    if (tag.trimmed().isEmpty())
        tag = QStringLiteral("0");
    SetSuggestion(text, tag);
    return true;
}

void frmOnTheFly::PlaySuggestion()
{
    CartPlayers().CueCartInFreePlayer(wholeNumber(m_tag), 0);
}

void frmOnTheFly::AddSeveralToPad()
{
    if (TickedCount() == 0) {
        ui::MsgBox(QStringLiteral("You must select at least category"), ui::vbExclamation);
        return;
    }
    if (RefusedWhileSchedulingRuns())
        return;
    // An open pad is reused, so repeated presses add to the same one. PadForm is emptied by
    // PadClosed, after which the next press makes a new pad.
    if (!PadForm) {
        PadForm = MainWindow::NewCartPad();
        if (!PadForm)
            return;
        PadForm->SetParentForm(this);
        PadForm->ShowPad();
    }
    const int32_t n = wholeNumber(comboSuggestSeveral->currentText());
    for (int32_t i = 0; i < n; ++i) {
        if (!Suggest())
            return;
        const int32_t cart = wholeNumber(m_tag);
        // Ends the run early when no song was found or the song has no cart reference. If 10 were
        // asked for and the fourth pick fails, the three carts already appended stay on the pad.
        if (cart == 0)
            return;
        // Tested again on each pass because PadClosed can empty the pointer after the pad was
        // opened.
        if (PadForm)
            PadForm->AppendToPad(cart, true);
    }
    ClearSuggestion();
}

// The comparison keeps the closing of some other pad from dropping the one in use.
void frmOnTheFly::PadClosed(iCartPad* pad)
{
    if (pad == PadForm)
        PadForm = nullptr;
}

void frmOnTheFly::keyPressEvent(QKeyEvent* event)
{
    const CartPlayerKey key = CartPlayerKeyOf(event);
    int16_t code = key.Code;
    if (code != 0)
        code = CartPlayers().HandleCartPlayerKey(code, key.Shift, 0);
    // A code that was set and comes back as 0 means the cart players used the key. A key that had
    // no code to begin with goes on to the Escape test.
    if (code == 0 && key.Code != 0) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmOnTheFly::closeEvent(QCloseEvent* event)
{
    Unload();
    QWidget::closeEvent(event);
}

// Runs from closeEvent and again from the destructor; m_unloaded turns the second call into a
// no-op. The destructor's call covers a window destroyed without being closed.
void frmOnTheFly::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // PadForm is emptied before the pad is called, so a PadClosed arriving during these calls
    // finds nothing to clear. The pad itself is not closed here; it only loses this window as its
    // parent form.
    if (iCartPad* pad = PadForm) {
        PadForm = nullptr;
        pad->SetParentForm(nullptr);
        pad->SetNoUnloadMessage(QString());
    }
    m_stationRules.reset();
    m_showRules.reset();
    m_schedule.reset();
}
