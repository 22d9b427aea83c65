/*
 * Runs one list window for either the show rules or the station rules, with the names and wording
 * that differ held in a Kind and a Texts built at construction. readRows loads the sets and keeps
 * the stored default in m_default, which the check marks follow. A click on a check box arrives in
 * itemChanged, is queued and reaches ItemCheck, which asks the user and calls SetItemAsDefault to
 * save the setting and refill the list. Check marks set by the code itself are told from clicks by
 * m_checking and filling(). Deleting and copying are passed on to clsSVDatabase.
 */
#include "app/clocks/RuleSetListWindow.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch (15 twips a pixel) this is 513 pixels.
constexpr int kDesignWidthTwips = 7695;

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The two lists' words side by side: the show rules list's first, then the station rules list's.
class Pick {
public:
    explicit Pick(bool station) : m_station(station) {}
    QString operator()(const char16_t* show, const char16_t* station) const
    {
        // Without a length, fromUtf16 reads up to the terminating zero, which the u"" literals
        // supply.
        return QString::fromUtf16(m_station ? station : show);
    }

private:
    bool m_station;
};

// Each pick names the show text first and the station text second; swapping a pair would point one
// list at the other's table, setting or editor.
RuleSetListWindow::Kind kindOf(bool station)
{
    const Pick pick(station);
    RuleSetListWindow::Kind kind;
    kind.Station = station;
    kind.WindowName = pick(u"frmListShowRules", u"frmListStationRules");
    kind.Table = pick(u"ShowRules", u"StationRules");
    kind.SettingsKey = pick(u"Schedule.DefaultShowRules", u"Schedule.DefaultStationRules");
    kind.Editor = pick(u"frmShowRules", u"frmStationRules");
    kind.Note = pick(u"The Show Rules that has a check mark next to it is the default",
                     u"The Station Rules Set that has a check mark next to it is the default");
    kind.CopyToolTip = pick(u"Copy the Selected Show Rules", u"Copy the Station Rules Set");
    kind.DeleteQuestionStart = QStringLiteral("Are you sure you want to delete the ");
    kind.DeleteQuestionEnd = pick(u" Rules from the database?", u" Station Rules set from the database?");
    kind.DeleteStep = pick(u"deleting the Rules from the database", u"deleting the Rule Set from the database");
    // Ends in a blank because deleteCounted puts the quoted reference straight after it.
    kind.DeleteEachStep = pick(u"deleting the Show Rules ", u"deleting the Station Rules Set ");
    kind.DefaultRefused = pick(u"You cannot delete the Default Show Rules Set\n\nSet a different Show Rules "
                               u"Set as the default before trying to delete this Set",
                               u"You cannot delete the Default Station Rules Set\n\nSet a different Station "
                               u"Rules Set as the default before trying to delete this set");
    kind.UntickDefault = pick(u"You must choose a new Default Rules instead of this one",
                              u"You must choose a new Default Station Rules Set instead of this one");
    kind.TickAnother = pick(u"Are you sure you want to set this as the Default Rules?",
                            u"Are you sure you want to set this as the Default Station Rules Set?");
    // At 96 dots per inch, 399 pixels for the station rules and 339 for the show rules.
    kind.DesignHeightTwips = station ? 5985 : 5085;
    return kind;
}

// Needs only the flag and nothing of the window, because the base class takes these texts before
// the window itself is constructed.
RecordListWindow::Texts textsOf(bool station)
{
    const Pick pick(station);
    RecordListWindow::Texts texts;
    texts.Caption = pick(u"List all Show Rules", u"List all Station Rules");
    texts.Selected = QStringLiteral(" Rule Set(s) selected.");
    texts.NoneSelected = QStringLiteral("No Rule Sets selected");
    texts.DeleteAllQuestion =
        QStringLiteral("Are you sure you want to delete the selected Rule Sets from the Database?");
    texts.Deleting = pick(u"Deleting Show Rules...", u"Deleting Station Rules...");
    texts.DeletingEach = station ? QString() : QStringLiteral("Deleting Items...");
    texts.Deleted = pick(u" Show Rules Set(s) were deleted", u" Station Rules Set(s) were deleted");
    texts.CopyTitle = pick(u"Copy Show Rules Set", u"Copy Station Rules Set");
    texts.CopyPrompt = pick(u"What do you want to call the new Show Rules Set?",
                            u"What do you want to call the new Station Rules Set?");
    // Ties the copy prompt to the length limit of a reference, so that the two change together.
    texts.CopyMaxLength = RuleSetListWindow::kReferenceLength;
    texts.CopyNoName = pick(u"You must enter a name for the new Show Rules Set!",
                            u"You must enter a name for the new Station Rules Set!");
    texts.CopyOntoItself = pick(u"You cannot copy a Show Rules Set on top of itself!",
                                u"You cannot copy a Station Rules Set on top of itself!");
    texts.PrintTitle = pick(u"Show Rules List", u"Station Rules Sets");
    texts.Printed = pick(u"Your Rules List has been printed on ", u"Your Station Rules List has been printed on ");
    texts.PrintProblem = pick(u"There was a problem printing your Show Rules List on ",
                              u"There was a problem printing your Station Rules List on ");
    return texts;
}

} // namespace

// The Kind is a temporary that lives until the delegated constructor has ended; m_kind keeps a
// copy.
RuleSetListWindow::RuleSetListWindow(bool station, QWidget* parent) : RuleSetListWindow(kindOf(station), parent)
{
}

// The base class is built before m_kind, so its arguments come from the parameter `kind`; m_kind
// would not be initialised yet.
RuleSetListWindow::RuleSetListWindow(const Kind& kind, QWidget* parent)
    : RecordListWindow(textsOf(kind.Station), QStringLiteral("lvwRules"), kDesignWidthTwips, kind.DesignHeightTwips,
                       4800, 3600, parent),
      m_kind(kind)
{
    setObjectName(kind.WindowName);
    // Light blue behind the toolbar, the note and the status bar.
    QPalette blue = palette();
    blue.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(blue);
    // Qt does not fill a child widget with its palette's Window colour unless this is set, so the
    // blue might not show.
    setAutoFillBackground(true);

    addButton(QStringLiteral("refresh"), QStringLiteral("Refresh - re-runs the report with the same settings"),
              QStringLiteral("refresh"), false, true);
    addButton(QStringLiteral("edit"), QStringLiteral("Edits the current item"), QStringLiteral("rename"), true, false);
    addButton(QStringLiteral("print"), QStringLiteral("Prints the search results, or just the selected ones"),
              QStringLiteral("print"), true, true);
    addButton(QStringLiteral("copy"), kind.CopyToolTip, QStringLiteral("copyitem"), true, false);
    addButton(QStringLiteral("delete"), QStringLiteral("Delete the selected items"), QStringLiteral("delete"), true,
              false);
    setNote(kind.Note);
    setColumns({{QStringLiteral("REFERENCE"), QStringLiteral("Reference"), 1000},
                {QStringLiteral("TITLE"), QStringLiteral("Title"), 0}});

    // A click on a check box shows up only as a change of the model's item. setTicked causes the
    // same signal, so the handler has to sort them out.
    connect(rows, &QStandardItemModel::itemChanged, this, &RuleSetListWindow::itemChanged);
}

RuleSetListWindow::~RuleSetListWindow() = default;

// ---- The rows -----------------------------------------------------------------------------

void RuleSetListWindow::readRows()
{
    clsSVDatabase& db = OpenDatabaseOf();
    // The two texts only: each row also holds the set's long images, which the list never shows.
    jet::RecordsetPtr sets = db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT Reference, Description FROM ") +
                                                         m_kind.Table + QStringLiteral(" ORDER BY Reference"));
    // Read before the loop, as each row's tick is decided against it, and kept for ItemCheck until
    // the next fill.
    m_default = DAO_DatabaseFunctions::GetDatabaseSetting(db.tbSVSettings, m_kind.SettingsKey, QString()).toString();
    for (; !sets->IsEOF(); sets->MoveNext()) {
        const QString reference = sets->Value(0).toString();
        const QVariant description = sets->Value(1);
        QStandardItem* item = addRow(reference, {description.isNull() ? QString() : description.toString()});
        item->setCheckable(true);
        // Compared without regard to case: a stored default "ROCK" ticks the row "Rock". The test
        // for empty keeps a set with an empty reference unticked when no default is stored.
        const bool isDefault = !m_default.isEmpty() && reference.compare(m_default, Qt::CaseInsensitive) == 0;
        item->setCheckState(isDefault ? Qt::Checked : Qt::Unchecked);
    }
    sets->Close();
}

QString RuleSetListWindow::DefaultReference() const
{
    return m_default;
}

bool RuleSetListWindow::IsTicked(int row) const
{
    const QStandardItem* item = rows->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

// Matches the exact text, since itemChanged took the reference from a row of this same list; -1
// means that a refill has dropped it meanwhile.
int RuleSetListWindow::rowOf(const QString& reference) const
{
    for (int row = 0; row < rows->rowCount(); ++row)
        if (RowText(row, 0) == reference)
            return row;
    return -1;
}

// setCheckState emits itemChanged at once, while m_checking is still true, so the handler ignores
// it. Without the flag, ItemCheck's own corrections would come back as new clicks.
void RuleSetListWindow::setTicked(int row, bool ticked)
{
    if (QStandardItem* item = rows->item(row, 0)) {
        m_checking = true;
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        m_checking = false;
    }
}

// ---- The default set ----------------------------------------------------------------------

void RuleSetListWindow::itemChanged(QStandardItem* item)
{
    if (filling() || m_checking || item->column() != 0)
        return;
    // Handled once the list's own handling of the click is over, since a refill replaces the rows.
    const QString reference = item->text();
    // Text and state are copied now: when the queued call runs, the item may be gone and its row
    // number may belong to another set.
    const bool ticked = item->checkState() == Qt::Checked;
    // With `this` as the context object, Qt drops the queued call if the window is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this, reference, ticked] {
            const int row = rowOf(reference);
            if (row < 0)
                return;
            try {
                ItemCheck(row, ticked);
            } catch (const vbrt::VbError& e) {
                // Qt does not support exceptions that leave a handler called from its event loop,
                // so an engine error ends here as a report.
                GeneralFunctions::ReportError(QStringLiteral("working with the list"), e.number(), false);
                vbrt::Err().Clear();
            }
        },
        Qt::QueuedConnection);
}

// Say "Rock" is the default. Unticking it brings a message and the tick returns. Ticking "Jazz"
// asks first: No takes the tick away again, Yes saves the setting and sets the marks anew.
// Unticking a row other than the default changes no setting.
void RuleSetListWindow::ItemCheck(int row, bool ticked)
{
    if (row < 0 || row >= rows->rowCount())
        return;
    const bool isDefault = !m_default.isEmpty() && RowText(row, 0).compare(m_default, Qt::CaseInsensitive) == 0;
    // For a caller other than the check box, whose row does not show the new state yet; after a
    // click it changes nothing.
    setTicked(row, ticked);
    if (!ticked) {
        // Only the default carries a tick: the default cannot be unticked, only replaced.
        if (isDefault) {
            ui::MsgBox(m_kind.UntickDefault, ui::vbExclamation);
            setTicked(row, true);
        }
        return;
    }
    if (isDefault)
        return;
    // SetItemAsDefault works on the current row and takes no parameter, so the ticked row must
    // become current first.
    list->selectionModel()->setCurrentIndex(rows->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    SelectOnlyFocusedItem();
    if (ui::MsgBox(m_kind.TickAnother, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
        setTicked(row, false);
        return;
    }
    SetItemAsDefault();
    // A refused change leaves the tick where the stored default is.
    for (int r = 0; r < rows->rowCount(); ++r) {
        // Matched by reference and not by the old `row`, which may hold another set after the
        // refill.
        const bool isDefault = !m_default.isEmpty() && RowText(r, 0).compare(m_default, Qt::CaseInsensitive) == 0;
        if (IsTicked(r) != isDefault)
            setTicked(r, isDefault);
    }
}

// Returns true in every case, also without a current row or when a scheduling run refuses the
// change, so the result does not tell whether a default was saved.
bool RuleSetListWindow::SetItemAsDefault()
{
    if (!list->currentIndex().isValid())
        return true;
    // The scheduler reads the default set while it runs.
    if (RefusedWhileSchedulingRuns())
        return true;
    clsSVDatabase& db = OpenDatabaseOf();
    DAO_DatabaseFunctions::SaveDatabaseSetting(db.tbSVSettings, m_kind.SettingsKey, CurrentReference(), QVariant(),
                                               false);
    // m_default is set only in readRows, so the new default and its tick appear through the
    // refill.
    DisplayResults();
    return true;
}

// ---- Commands -----------------------------------------------------------------------------

void RuleSetListWindow::openRecord(const QString& reference)
{
    Sonavel_FN::OpenRulesSet(m_kind.Editor, reference);
}

// A single default set among the references makes the answer true for the whole selection.
bool RuleSetListWindow::deleteRefused(const QStringList& references)
{
    // Nothing selected: nothing to delete and nothing to ask.
    if (references.isEmpty())
        return true;
    ui::BusyPointer busy;
    // Read from the settings afresh: m_default dates from the last fill, and the default may have
    // been changed elsewhere since.
    const QString stored =
        DAO_DatabaseFunctions::GetDatabaseSetting(OpenDatabaseOf().tbSVSettings, m_kind.SettingsKey, QString())
            .toString();
    if (stored.isEmpty())
        return false;
    for (const QString& reference : references) {
        if (reference.compare(stored, Qt::CaseInsensitive) == 0) {
            // The pointer is put back before the message box, which would otherwise wait for its
            // answer under the busy pointer.
            busy.Restore();
            ui::MsgBox(m_kind.DefaultRefused, ui::vbExclamation);
            return true;
        }
    }
    return false;
}

// Quotes the description in column 1, not the reference: a show rules set described as Morning
// gives: Are you sure you want to delete the "Morning" Rules from the database?
QString RuleSetListWindow::deleteQuestion(int row) const
{
    return m_kind.DeleteQuestionStart + quoted(RowText(row, 1)) + m_kind.DeleteQuestionEnd;
}

bool RuleSetListWindow::deleteRecord(const QString& reference)
{
    clsSVDatabase& db = OpenDatabaseOf();
    const auto result = m_kind.Station ? db.DeleteStationRules(reference, m_kind.DeleteStep)
                                       : db.DeleteShowRules(reference, m_kind.DeleteStep);
    // Only Failed is an error; a set that was already gone counts as done.
    return result != clsSVDatabase::RuleSetDeletion::Failed;
}

bool RuleSetListWindow::deleteCounted(const QString& reference, bool& counted)
{
    clsSVDatabase& db = OpenDatabaseOf();
    // For the show rules set ROCK this reads: deleting the Show Rules "ROCK" from the database.
    const QString step = m_kind.DeleteEachStep + quoted(reference) + QStringLiteral(" from the database");
    const auto result = m_kind.Station ? db.DeleteStationRules(reference, step) : db.DeleteShowRules(reference, step);
    // A set that another window deleted meanwhile is not counted.
    counted = result == clsSVDatabase::RuleSetDeletion::Deleted;
    return result != clsSVDatabase::RuleSetDeletion::Failed;
}

bool RuleSetListWindow::copyRecord(const QString& source, const QString& destination)
{
    clsSVDatabase& db = OpenDatabaseOf();
    return m_kind.Station ? db.CopyStationRules(source, destination) : db.CopyShowRules(source, destination);
}

QString RuleSetListWindow::copiedReference(const QString& typed) const
{
    // The editors find and save a set under its trimmed reference, so a copy is stored trimmed:
    // one with blanks would be saved again as a second set.
    return typed.trimmed();
}
