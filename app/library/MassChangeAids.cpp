// The mass changers' field aids: the name lists, the texts that follow their fields, the
// collections of a category, the greying of the fields and the window keys.

#include "app/library/MassChangeAids.h"

#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardValues.h"
#include "app/library/CardWindow.h"
#include "app/library/CollectionLists.h"
#include "platform/jet/Database.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringListModel>

// NoInsert keeps a typed text confirmed with Enter out of the list. Without it the text would
// become a row of the model, which several boxes can share, and FillOnFirstDropDown takes a model
// with rows as already filled.
MassChangeNameBox::MassChangeNameBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

// BeforePopup must run ahead of the base call: Qt sizes the list from the entries present at that
// moment and shows no list at all for an empty box.
void MassChangeNameBox::showPopup()
{
    if (BeforePopup)
        BeforePopup();
    QComboBox::showPopup();
}

namespace MassChangeAids {

QStringList ReadNames(clsSVDatabase& database, const QString& table, const QString& column)
{
    // A database that is not open becomes an ordinary VbError here, so callers handle it in the
    // same catch as an engine failure.
    if (!database.SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    QStringList names;
    // The table and column are the program's own names, never the user's.
    jet::RecordsetPtr rows = database.SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2").arg(table, column));
    for (; !rows->IsEOF(); rows->MoveNext())
        names << rows->Value(0).toString();
    rows->Close();
    return names;
}

bool FillOnFirstDropDown(clsSVDatabase& database, const QString& table, const QString& column, QStringListModel& model,
                         const QString& context)
{
    // The rows themselves are the mark of a filled model. An empty table or a failed read leaves
    // none, so the next drop-down reads again; the result is true even when that read failed.
    if (model.rowCount() > 0)
        return false;
    ui::BusyPointer wait;
    try {
        model.setStringList(ReadNames(database, table, column));
    } catch (const vbrt::VbError& e) {
        // The pointer is put back before the report, so that it is not still the busy one while
        // the error is handled.
        wait.Restore();
        GeneralFunctions::ReportError(context, e.number(), false);
        vbrt::Err().Clear();
    }
    return true;
}

namespace {

// Piece n of a text cut at each "/" (the third runs to the end of the text's third cut).
QString piece(const QString& text, int n)
{
    // The pieces keep their blanks: "Ann / Bob" gives "Ann " and " Bob", so callers trim before
    // comparing. A piece past the last cut is empty.
    const QStringList pieces = text.split(u'/');
    return n < pieces.size() ? pieces[n] : QString();
}

} // namespace

std::optional<QString> FollowedPerformer(const QString& performer, const std::array<QString, 3>& artists,
                                         const std::array<QString, 3>& previousArtists, int n)
{
    // With performer "Ann / Bob", a change of artist 1 (n = 0) from "Ann" is followed, since piece
    // 0 trims to "Ann". With performer "Ann and Friends" it differs and the user's text stays. A
    // newly entered second artist is followed too: for performer "Ann", piece 1 is empty, as was
    // the artist's previous text.
    if (!performer.trimmed().isEmpty() && piece(performer, n).trimmed() != previousArtists[size_t(n)].trimmed())
        return std::nullopt;
    QString joined;
    for (const QString& artist : artists) {
        // Blank artists leave no gap: "Ann", "" and "Cy" give "Ann / Cy".
        if (artist.trimmed().isEmpty())
            continue;
        if (!joined.trimmed().isEmpty())
            joined += QStringLiteral(" / ");
        joined += artist;
    }
    // With all artists blank this is an empty text, not nullopt, so the caller empties the
    // performer instead of leaving it alone.
    return joined;
}

std::optional<QString> FollowedMusicTitle(const QString& musicTitle, const QString& previousMusicTitle,
                                          const QString& title)
{
    // An emptied title is returned as an empty text and so empties a music title that was
    // following it; only nullopt means hands off.
    if (musicTitle.trimmed().isEmpty() || musicTitle == previousMusicTitle)
        return title;
    return std::nullopt;
}

void LoadCollections(clsSVDatabase& database, bool links, int32_t category, QComboBox& box)
{
    ui::BusyPointer wait;
    // The typed text is saved first because clear() also empties the edit line. The blocker then
    // keeps the refill from reaching the box's listeners as if the user had made a choice.
    const QString text = box.currentText();
    const QSignalBlocker blocker(&box);
    box.clear();
    // Category 0 is a valid category; only a negative number means that none is chosen.
    if (category >= 0 && database.SVDatabase) {
        try {
            jet::RecordsetPtr rows = database.SVDatabase->OpenSnapshot(
                QStringLiteral("SELECT CollectionNumber, CollectionName FROM %1 WHERE Category = ? AND "
                               "CollectionName IS NOT NULL ORDER BY CollectionNumber")
                    .arg(links ? QStringLiteral("LinkCollections") : QStringLiteral("SongCollections")),
                {category});
            for (; !rows->IsEOF(); rows->MoveNext())
                CollectionLists::InsertSorted(box, rows->Value(1).toString(), CardValues::WholeOr(rows->Value(0), 0));
            rows->Close();
        } catch (const vbrt::VbError& e) {
            wait.Restore();
            GeneralFunctions::ReportError(links ? QStringLiteral("listing the Link Collections")
                                                : QStringLiteral("listing the Song Collections"),
                                          e.number(), false);
            vbrt::Err().Clear();
        }
    }
    // The index goes first, since setting it to -1 blanks the edit line. Afterwards the text
    // stands without a chosen entry, even when it matches a name in the list, so currentData() is
    // empty until an entry is picked.
    box.setCurrentIndex(-1);
    box.setEditText(text);
}

void SetControlEnabled(QWidget* control, bool enabled, const std::optional<QString>& value)
{
    // Every kind of control is switched here; the boxes then also pass through
    // CardWindow::SetBoxEnabled. An absent value leaves the text as it is, while an empty one
    // clears it. Lists take no value.
    control->setEnabled(enabled);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (value)
            label->setText(*value);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (value)
            check->setText(*value);
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        CardWindow::SetBoxEnabled(line, enabled);
        if (value)
            line->setText(*value);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        CardWindow::SetBoxEnabled(memo, enabled);
        if (value)
            memo->setPlainText(*value);
    } else if (auto* rich = qobject_cast<rtf::RichTextBox*>(control)) {
        CardWindow::SetBoxEnabled(rich, enabled);
        if (value)
            rich->SetTextRTF(*value);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        CardWindow::SetBoxEnabled(combo, enabled);
        // Qt changes the text this way only in an editable drop-down.
        if (value)
            combo->setEditText(*value);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        CardWindow::SetBoxEnabled(list, enabled);
    }
}

bool WindowKey(QEvent* event, const std::function<void()>& ok, const std::function<void()>& close)
{
    // Accepting the override makes Qt deliver the function key as a plain key press instead of
    // firing a shortcut, so it arrives at the second half of this method.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F24)
            key->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const CartPlayerKey pressed = CartPlayerKeyOf(key);
    // Codes 27 and 32 are turned into 0, which keeps them from the cart players and leaves them to
    // the focused control.
    const int16_t code = pressed.Code == 27 || pressed.Code == 32 ? int16_t(0) : pressed.Code;
    // An answer of 0 means that the cart players used the key. They are asked first, so a key they
    // take never starts ok() or close().
    if (code != 0 && CartPlayers().HandleCartPlayerKey(code, pressed.Shift, 0) == 0)
        return true;
    if ((pressed.Shift & 2) && (code == 13 || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Return)) {
        ok();
        return true;
    }
    if ((pressed.Shift & 2) && key->key() == Qt::Key_F4) {
        close();
        return true;
    }
    return false;
}

bool RunWindowChange(QWidget& window, QTabWidget* tabs, clsSVDatabase& database, MassChangeKind kind,
                     const std::function<MassChangeFields()>& fields, const std::vector<std::pair<QString, bool>>& rows,
                     const std::function<void()>& changed, const std::function<QString()>& saveCart)
{
    if (RefusedWhileSchedulingRuns())
        return false;
    // The fields are read once, so that the check, the question and the run all work on the same
    // values.
    const MassChangeFields values = fields();
    MassChange change(database, kind);
    const std::vector<int32_t> items = MassChange::SelectedItems(kind, rows);
    if (std::optional<MassChangeRefusal> refusal = change.Check(values, items)) {
        ui::MsgBox(refusal->Text, ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
        // The box is found by its object name. If no widget has that name, or the box is greyed,
        // the message alone is shown.
        if (auto* box = window.findChild<QWidget*>(refusal->Box); box && box->isEnabled())
            CardWindow::FocusOnControl(tabs, &window, box);
        return false;
    }
    // No is the default button, so a stray Enter does not start the writing.
    if (ui::MsgBox(change.ConfirmationText(values, State().HardDiskItemWord),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, ui::AppTitle()) != ui::vbYes)
        return false;
    MassChangeResult result = change.Run(values, items, true);
    if (result.Refused) {
        if (!result.StoppedText.isEmpty())
            ui::MsgBox(result.StoppedText, ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
        return false;
    }
    // This also runs after a stopped run, because groups committed earlier stay changed. With
    // groups of 500, a stop at item 1,200 leaves the first 1,000 changed.
    if (result.Changed > 0)
        changed();
    // The cart is written before the outcome is shown, so that its message appears in the same
    // single list of problems.
    if (!result.Stopped) {
        if (const QString cart = saveCart(); !cart.isEmpty())
            result.Problems.Add(cart, ProblemItemKind::None, 0, ui::vbExclamation);
    }
    MassChange::ShowOutcome(result, kind);
    // A run that stopped halfway gives false although items may have changed; changed() is what
    // tells the window about those.
    return result.Succeeded();
}

} // namespace MassChangeAids
