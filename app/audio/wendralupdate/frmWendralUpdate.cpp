/*
 * Builds the update window and runs the chosen update from it. OK leads through the confirmation
 * questions of the chosen direction to runPasses, which takes the choices off the boxes once, then
 * walks the links table and after it the songs table with one notes converter and one row step.
 * The counts of both passes stay in m_lastLinks and m_lastSongs, from which the closing message is
 * made, so runPasses must come before OutcomeText. Clicks on the item boxes and the direction
 * buttons change whether other boxes are enabled, not their ticks.
 */
#include "app/audio/wendralupdate/frmWendralUpdate.h"

#include "app/common/progress.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using WendralUpdate::Direction;
using WendralUpdate::PassCounts;

namespace {

// Events are let run (for the progress window's Cancel) at most this often during a pass.
constexpr qint64 kEventInterval = 40;

// The parent owns the box and deletes it. The name becomes the Qt object name, by which findChild
// can reach the box.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool ticked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(ticked);
    return box;
}

// Radio buttons with the same parent exclude each other, so the frame passed as parent keeps the
// direction pair apart from the overwrite pair. With the dialog as parent of all four, choosing a
// direction would clear the overwrite choice.
QRadioButton* option(QWidget* parent, const char* name, const QString& caption, bool chosen)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setChecked(chosen);
    return button;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// The starting ticks and the starting enabled states are set separately here, because clicked is
// not emitted by setChecked: itemsChanged and directionChanged do not run until the user clicks. A
// changed default therefore needs the matching setEnabled changed with it.
frmWendralUpdate::frmWendralUpdate(QWidget* parent, clsSVDatabase* database)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_database(database), m_notes(std::make_unique<WendralUpdate::NotesConverter>())
{
    setObjectName(QStringLiteral("frmWendralUpdate"));
    setWindowTitle(QStringLiteral("Belvora Wendral Update Utility"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(colours);
    setAutoFillBackground(true);

    fraDirection = frame(this, "fraDirection", QStringLiteral("Which direction do you want to update?"));
    optUpdateSonavelFromWendral =
        option(fraDirection, "optUpdateSonavelFromWendral",
               QStringLiteral("Update the Information stored in Sonavel from the Wendral"), true);
    optUpdateWendralFromSonavel =
        option(fraDirection, "optUpdateWendralFromSonavel",
               QStringLiteral("Update the Wendral with the information stored in Sonavel"), false);
    auto* directionRows = new QVBoxLayout(fraDirection);
    directionRows->addWidget(optUpdateSonavelFromWendral);
    directionRows->addWidget(optUpdateWendralFromSonavel);

    frmSVInfoToUse =
        frame(this, "frmSVInfoToUse", QStringLiteral("Which items stored in Sonavel do you want to update?"));
    chkSongs = checkBox(frmSVInfoToUse, "chkSongs", QStringLiteral("Songs"), true);
    chkLinks = checkBox(frmSVInfoToUse, "chkLinks", QStringLiteral("Links"), true);
    auto* itemRow = new QHBoxLayout(frmSVInfoToUse);
    itemRow->addWidget(chkSongs, 1);
    itemRow->addWidget(chkLinks, 1);

    fraWhatInfo = frame(this, "fraWhatInfo", QStringLiteral("What information do you want to update?"));
    chkTiming =
        checkBox(fraWhatInfo, "chkTiming", QStringLiteral("Intros, Extro and overall length information."), true);
    chkCopyrightInformation =
        checkBox(fraWhatInfo, "chkCopyrightInformation", QStringLiteral("Copyright Information"), true);
    chkNotes = checkBox(fraWhatInfo, "chkNotes", QStringLiteral("Item Notes"), true);
    chkEndingType =
        checkBox(fraWhatInfo, "chkEndingType", QStringLiteral("Ending Type (i.e. Fade/End/Not Specified)"), true);
    chkItemCategory = checkBox(fraWhatInfo, "chkItemCategory",
                               QStringLiteral("Item Content and Category Information (Songs Only)"), false);
    // Agrees with itemsChanged for the starting ticks: Links is ticked too, so the songs-only
    // category is not on offer yet.
    chkItemCategory->setEnabled(false);
    chkDescriptions =
        checkBox(fraWhatInfo, "chkDescriptions", QStringLiteral("Song Title, Artist Names/Link Titles"), false);
    // Agrees with directionChanged for the starting direction, into the database, where
    // descriptions are not copied.
    chkDescriptions->setEnabled(false);
    auto* infoRows = new QGridLayout(fraWhatInfo);
    infoRows->addWidget(chkTiming, 0, 0, 1, 2);
    infoRows->addWidget(chkCopyrightInformation, 1, 0);
    infoRows->addWidget(chkNotes, 1, 1);
    infoRows->addWidget(chkEndingType, 2, 0, 1, 2);
    infoRows->addWidget(chkItemCategory, 3, 0, 1, 2);
    infoRows->addWidget(chkDescriptions, 4, 0, 1, 2);

    fraOptions = frame(this, "fraOptions", QStringLiteral("Options:"));
    optOverwriteAllInformation =
        option(fraOptions, "optOverwriteAllInformation",
               QStringLiteral("Overwrite all the info in the Destination with the Source Info."), true);
    optOnlyFillInTheBlanks =
        option(fraOptions, "optOnlyFillInTheBlanks",
               QStringLiteral("Only \"fill in the blanks\" in the Destination with the Source Info."), false);
    auto* optionRows = new QVBoxLayout(fraOptions);
    optionRows->addWidget(optOverwriteAllInformation);
    optionRows->addWidget(optOnlyFillInTheBlanks);

    // Gives cmdOK and cmdCancel their buttons; both are null until here, so this has to precede
    // the row layout and the connections below.
    ui::NewOkCancel(this, cmdOK, cmdCancel);
    QHBoxLayout* buttons = ui::OkCancelRow(cmdOK, cmdCancel, 80);

    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* box : {fraDirection, frmSVInfoToUse, fraWhatInfo, fraOptions})
        layout->addWidget(box);
    layout->addLayout(buttons);
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(chkSongs, &QCheckBox::clicked, this, [this] { itemsChanged(); });
    connect(chkLinks, &QCheckBox::clicked, this, [this] { itemsChanged(); });
    // Both buttons are connected because a click is signalled by the button pressed, not by the
    // one that loses its mark. The slot then reads the new state, which is already set when
    // clicked arrives.
    connect(optUpdateWendralFromSonavel, &QRadioButton::clicked, this, [this] { directionChanged(); });
    connect(optUpdateSonavelFromWendral, &QRadioButton::clicked, this, [this] { directionChanged(); });
}

frmWendralUpdate::~frmWendralUpdate() = default;

// Looked up at each call and not kept, so a window made without a database works on whichever one
// the program has open at that moment.
clsSVDatabase* frmWendralUpdate::database() const
{
    return m_database ? m_database : ProgramDatabase();
}

// The fill-in-the-blanks button is not read: it excludes the overwrite button, so OverwriteAll
// false stands for it. A greyed box keeps its tick: with Songs alone, tick the category, then tick
// Links again, and ItemCategory is still true.
WendralUpdate::Choices frmWendralUpdate::CurrentChoices() const
{
    WendralUpdate::Choices choices;
    choices.Songs = chkSongs->isChecked();
    choices.Links = chkLinks->isChecked();
    choices.Timing = chkTiming->isChecked();
    choices.Copyright = chkCopyrightInformation->isChecked();
    choices.Notes = chkNotes->isChecked();
    choices.EndingType = chkEndingType->isChecked();
    choices.ItemCategory = chkItemCategory->isChecked();
    choices.Descriptions = chkDescriptions->isChecked();
    choices.OverwriteAll = optOverwriteAllInformation->isChecked();
    return choices;
}

// The category box is enabled for one of the four combinations: Songs ticked and Links not.
void frmWendralUpdate::itemsChanged()
{
    chkItemCategory->setEnabled(chkSongs->isChecked() && !chkLinks->isChecked());
}

// Timing and descriptions each apply to one direction, so exactly one of the two boxes is enabled
// at a time.
void frmWendralUpdate::directionChanged()
{
    const bool intoCarts = optUpdateWendralFromSonavel->isChecked();
    chkTiming->setEnabled(!intoCarts);
    chkDescriptions->setEnabled(intoCarts);
}

void frmWendralUpdate::cmdOK_Click()
{
    if (optUpdateWendralFromSonavel->isChecked())
        UpdateWendralFromSonavel();
    if (optUpdateSonavelFromWendral->isChecked())
        UpdateSonavelFromWendral();
}

void frmWendralUpdate::cmdCancel_Click()
{
    close();
}

// The counts are cleared first, so a pass that is left out reports zeros and not the figures of
// the previous run.
bool frmWendralUpdate::runPasses(Direction direction)
{
    m_lastLinks = PassCounts();
    m_lastSongs = PassCounts();
    clsSVDatabase* db = database();
    const WendralUpdate::Choices choices = CurrentChoices();
    ui::BusyPointer busy;
    // The row step lets events run during a pass; with the window disabled, a click on OK cannot
    // start a second run inside the first.
    setEnabled(false);
    progress& bar = progress::Shared();
    const auto setRange = [&bar](const QString& caption, qint64 rows) {
        bar.lblCaption->setText(caption);
        bar.Max->setText(QString::number(rows));
        bar.Min->setText(QStringLiteral("0"));
        bar.Display->setText(QStringLiteral("0"));
    };
    // A RecordCount that raises an error counts as 0 rows, which leaves that table's pass out. The
    // error is cleared so that it does not linger for later code.
    const auto rowsOf = [](const jet::RecordsetPtr& cursor) -> qint64 {
        qint64 rows = 0;
        vbrt::IgnoringErrors([&] { rows = cursor ? cursor->RecordCount() : 0; });
        vbrt::Err().Clear();
        return rows;
    };
    // Without a database and both cursors neither table is walked, not even the one chosen alone.
    const bool open = db && db->SVDatabase && db->tbLinks && db->tbSongs;
    if (open && direction == Direction::IntoCarts)
        WendralUpdate::RemoveDeadTemporaries();
    setRange(QStringLiteral("Updating Links.."), open ? rowsOf(db->tbLinks) : 0);
    // The progress window is shared, so the flag is set anew before each run; the row step takes
    // false as the user's Cancel.
    bar.CancelOption = true;
    bar.Show();

    QElapsedTimer sinceEvents;
    sinceEvents.start();
    bool stopped = false;
    // Runs before each row, so the number shown is that of the rows already walked. Events run
    // once 40 ms have passed: with rows of 10 ms, about every fourth row, which is also how soon a
    // Cancel is noticed.
    const WendralUpdate::RowStep step = [&](int32_t index) {
        bar.Display->setNum(index);
        if (sinceEvents.elapsed() >= kEventInterval) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        // Once true it stays true, and both passes share it, so a stop during the links also keeps
        // the songs from starting.
        stopped = stopped || !bar.CancelOption;
        return !stopped;
    };
    if (open && choices.Links && rowsOf(db->tbLinks) > 0)
        m_lastLinks = WendralUpdate::RunPass(*db, *db->tbLinks, false, direction, choices, *m_notes, step);
    bar.Display->setText(QStringLiteral("100"));
    // A stop or a database failure in the links ends the run here; links that merely failed row by
    // row do not.
    if (open && !stopped && !m_lastLinks.DatabaseFailed && choices.Songs && rowsOf(db->tbSongs) > 0) {
        setRange(QStringLiteral("Updating Songs.."), rowsOf(db->tbSongs));
        m_lastSongs = WendralUpdate::RunPass(*db, *db->tbSongs, true, direction, choices, *m_notes, step);
    }
    bar.Display->setText(QStringLiteral("100"));
    // The reference bar is not used after this line.
    progress::UnloadShared();
    setEnabled(true);
    activateWindow();
    return open;
}

// The question about the averages also carries the outcome, so it appears even after a stopped run
// or with no database open; the recalculation itself needs both Yes and an open database.
void frmWendralUpdate::UpdateSonavelFromWendral()
{
    if (ui::MsgBox(QStringLiteral("Are you sure you want to copy the information from the carts on the Wendral into "
                                  "Sonavel?"),
                   ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
    const bool open = runPasses(Direction::IntoDatabase);
    const QString outcome = WendralUpdate::OutcomeText(Direction::IntoDatabase, m_lastLinks, m_lastSongs);
    if (ui::MsgBox(outcome +
                       QStringLiteral("\n\nDo you want Sonavel to automatically re-calculate the average lengths of "
                                      "songs and Links in each category?\n\n(This is used in estimating the lengths "
                                      "of hours when editing Clocks)"),
                   ui::vbYesNo | ui::vbQuestion) == ui::vbYes &&
        open)
        database()->UpdateAverageCategoryLengths(false);
}

// Refusing a confirmation returns before any cart is written, whereas No to the backup offer just
// goes on without one. With descriptions ticked there are four questions, otherwise one.
void frmWendralUpdate::UpdateWendralFromSonavel()
{
    if (ui::MsgBox(QStringLiteral("Are you sure you want to copy the information stored in Sonavel into the Carts on "
                                  "the Wendral?"),
                   ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
    if (chkDescriptions->isChecked()) {
        if (ui::MsgBox(QStringLiteral("Regardless of the 'Overwrite Info' options, the Song and Link Titles will "
                                      "overwrite the first description line\nThe Artists' names and Link 'Other "
                                      "Information' will overwrite the second and third lines\n\nAre you sure you "
                                      "want to continue?"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
            return;
        if (ui::MsgBox(QStringLiteral("It is strongly recommended that you allow Sonavel to create a backup of your "
                                      "current wendral information before doing this update. This does not backup "
                                      "any notes or copyright information that you have entered.\n\nDo you want "
                                      "Sonavel to do this for you?"),
                       ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
            // The braces end the busy pointer before the next question is shown.
            ui::BusyPointer busy;
            Belvora_Cart_Routines::BackupWendralLists(true);
        }
        // Asked after the backup, so a No here leaves the carts as they were but the backup
        // already made. No is the default button.
        if (ui::MsgBox(QStringLiteral("Are you absolutely sure that you want to overwrite your current cart "
                                      "descriptions with the information stored in this Sonavel database??"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
            return;
    }
    runPasses(Direction::IntoCarts);
    ui::MsgBox(WendralUpdate::OutcomeText(Direction::IntoCarts, m_lastLinks, m_lastSongs), ui::vbInformation);
}
