// The show rules and station rules list windows on a real station, each test run for both kinds:
// their rows and the ticked default, editing through a stand-in editor, copying (the stored row
// read back with the sqlite3 tool), both deletes with their activity entries, the stamp and
// their failures, the default by tick and by menu, printing (read back with pdftotext), and the
// refusals while a scheduling run is active.

#include "ListWindowTestSupport.h"
#include "tests/support/WindowShots.h"

#include "app/clocks/RuleSetRecords.h"
#include "app/clocks/frmListShowRules.h"
#include "app/clocks/frmListStationRules.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "platform/ui/Twips.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>

using listtest::ListWindowTest;
using listtest::PdfText;

namespace {

// Chooses a value for the show rules or the station rules at compile time. The arguments are taken
// by value, so two string literals of different lengths both decay to const char* and give one T;
// by reference their array types would differ and the call would not compile. Both values must
// have the same type.
template <typename T> constexpr T either(bool station, T show, T forStation)
{
    return station ? forStation : show;
}

// What the tests need to know of each kind: the show rules list's value, then the station rules
// list's.
template <bool Station> struct RuleKind {
    using Window = std::conditional_t<Station, frmListStationRules, frmListShowRules>;
    static constexpr auto name = either(Station, "frmListShowRules", "frmListStationRules");
    static constexpr auto table = either(Station, "ShowRules", "StationRules");
    static constexpr auto editor = either(Station, "frmShowRules", "frmStationRules");
    static constexpr auto key = either(Station, "Schedule.DefaultShowRules", "Schedule.DefaultStationRules");
    static constexpr auto caption = either(Station, "List all Show Rules", "List all Station Rules");
    static constexpr auto note = either(Station, "The Show Rules that has a check mark next to it is the default",
                                        "The Station Rules Set that has a check mark next to it is the default");
    // The delete question is this start, the set's description and deleteOneEnd joined. For the
    // show rules set described as Mornings it reads: Are you sure you want to delete the
    // "Mornings" Rules from the database?
    static constexpr auto deleteOneStart = "Are you sure you want to delete the \"";
    static constexpr auto deleteOneEnd =
        either(Station, "\" Rules from the database?", "\" Station Rules set from the database?");
    static constexpr auto deleteOneStep =
        either(Station, "deleting the Rules from the database", "deleting the Rule Set from the database");
    // Ends in an opening quote on purpose: the test adds the reference, a closing quote and the
    // words "from the database", giving for example: deleting the Show Rules "Drive" from the
    // database. The single delete's step above names no set.
    static constexpr auto deleteEachStep =
        either(Station, "deleting the Show Rules \"", "deleting the Station Rules Set \"");
    static constexpr auto refused = either(Station,
                                           "You cannot delete the Default Show Rules Set\n\nSet a different Show Rules "
                                           "Set as the default before trying to delete this Set",
                                           "You cannot delete the Default Station Rules Set\n\nSet a different "
                                           "Station Rules Set as the default before trying to delete this set");
    // Begins with a space because the number of deleted sets is put directly in front, as in "2
    // Show Rules Set(s) were deleted".
    static constexpr auto deleted =
        either(Station, " Show Rules Set(s) were deleted", " Station Rules Set(s) were deleted");
    // The status panel's text during the toolbar delete. The reference follows the dots with no
    // space, as in "Deleting Items...Breakfast".
    static constexpr auto deletingEach = either(Station, "Deleting Items...", "Deleting Station Rules...");
    static constexpr auto untick = either(Station, "You must choose a new Default Rules instead of this one",
                                          "You must choose a new Default Station Rules Set instead of this one");
    static constexpr auto tick = either(Station, "Are you sure you want to set this as the Default Rules?",
                                        "Are you sure you want to set this as the Default Station Rules Set?");
    static constexpr auto copyPrompt = either(Station, "What do you want to call the new Show Rules Set?",
                                              "What do you want to call the new Station Rules Set?");
    static constexpr auto copyTitle = either(Station, "Copy Show Rules Set", "Copy Station Rules Set");
    static constexpr auto copyNoName = either(Station, "You must enter a name for the new Show Rules Set!",
                                              "You must enter a name for the new Station Rules Set!");
    static constexpr auto copyOntoItself = either(Station, "You cannot copy a Show Rules Set on top of itself!",
                                                  "You cannot copy a Station Rules Set on top of itself!");
    static constexpr auto copyExists = either(Station, "The Destination Show Rule Set already exists!",
                                              "The Destination Station Rule Set already exists!");
    static constexpr auto printTitle = either(Station, "Show Rules List", "Station Rules Sets");
    static constexpr auto printed =
        either(Station, "Your Rules List has been printed on ", "Your Station Rules List has been printed on ");
    static constexpr auto deleteAction = either(Station, 73, 83);
    static constexpr auto deleteText = either(Station, "Show Rules Deleted", "Station Rules Deleted");
    static constexpr int addAction = either(Station, 71, 81);
    // The size in bytes of the stored EntryInformation. The tests read it through hex(), which
    // gives two digits a byte, so they expect 2930 digits for a show rules set and 14802 for a
    // station rules set.
    static constexpr int imageSize = either(Station, 1465, 7401);
    static constexpr int heightTwips = either(Station, 5085, 5985);
    static constexpr const char* shot = either(Station, "show-rules-list", "station-rules-list");

    // Stores one set straight through the database's open recordset, without any window. The mark
    // goes into one field of the rules, so sets given different marks hold different values there
    // and a copy can be matched to its source.
    static void Add(clsSVDatabase& db, const QString& reference, const QVariant& description, int mark)
    {
        std::conditional_t<Station, StationRulesSet, ShowRulesSet> set;
        // An ordinary conditional is enough here because both recordsets have the same type. The
        // set itself has a different type for each kind, so the writing below needs "if
        // constexpr", which leaves the other kind's calls uninstantiated.
        jet::Recordset& rules = Station ? *db.tbStationRules : *db.tbShowRules;
        rules.AddNew();
        rules.SetValue("Reference", reference);
        rules.SetValue("Description", description);
        if constexpr (Station) {
            RuleSetRecords::SetSearchDepth(set, 1, int16_t(mark));
            clsSVDatabase::WriteStationRulesSet(rules, set);
        } else {
            RuleSetRecords::SetCharMin(set, 1, 1, int16_t(mark));
            clsSVDatabase::WriteShowRulesSet(rules, set);
        }
        // Stores the row begun by AddNew, so the reference, the description and the rules must all
        // be set before this.
        rules.Update();
    }
};
using ShowKind = RuleKind<false>;
using StationKind = RuleKind<true>;

// A rules editor that notes what it was loaded with.
class StandInRulesEditor : public QWidget, public iRulesEditor, public iRecordEditor {
public:
    explicit StandInRulesEditor(QStringList& loads) : m_loads(loads) {}
    // Adds one entry for each load. An editor that is only brought to the front adds nothing,
    // which is how the tests tell the two apart.
    void LoadDetails(const QString& Reference) override
    {
        m_loads.append(Reference);
        m_record = Reference;
    }
    QString EditedRecord() const override { return m_record; }

private:
    // A reference to the fixture's ruleLoads, so the fixture must outlive the editor. Editors
    // placed in the area go with it in TearDown, while the fixture's members still exist.
    QStringList& m_loads;
    // Empty until LoadDetails is called, then the reference loaded last; EditedRecord gives it to
    // whoever asks which set this editor holds.
    QString m_record;
};

// The fixture for both kinds, with Kind supplying all the texts and numbers that differ. A
// TYPED_TEST body belongs to a class whose base depends on the type parameter, so inherited
// members are reached there through this-> and the member templates through this->template.
template <typename Kind> class RuleSetListTest : public ListWindowTest {
protected:
    using Window = typename Kind::Window;

    void SetUp() override
    {
        // The base goes first: it opens the database, shows the area and enters the clock editors'
        // makers. The maker added below captures this fixture, and the base's TearDown resets the
        // services, so it does not outlast the test.
        ListWindowTest::SetUp();
        MainWindow::Services().WindowMakers[QString::fromLatin1(Kind::editor)] = [this] {
            auto* editor = new StandInRulesEditor(ruleLoads);
            editor->setObjectName(QString::fromLatin1(Kind::editor));
            // The list only notes the editor in the order of making and does not own it; the tests
            // find the first editor at index 0 and the second at index 1.
            editors.append(editor);
            return static_cast<QWidget*>(editor);
        };
    }

    // Three sets: Breakfast, Drive (the default, stored in other letter case) and Late.
    void AddThree()
    {
        // Drive is stored before Breakfast so that the order written (Drive, Breakfast, Late)
        // differs from the order by reference (Breakfast, Drive, Late). A list that merely
        // followed the storage order would fail the row checks.
        Kind::Add(Db(), "Drive", "Drive time", 2);
        Kind::Add(Db(), "Breakfast", "Mornings", 1);
        Kind::Add(Db(), "Late", QVariant(), 3);
        SetDefault("DRIVE");
        // A marker value: a test that finds anything other than "old" here afterwards knows that
        // the stamp was written.
        SetSetting("Clocks.LastUpdated", "old");
        // Takes away the boxes and prompts noted so far, and the activity entries with them, so
        // that a test counts only what its own commands bring.
        Boxes();
        answerer.Forget();
        history->Entries.clear();
    }
    void SetDefault(const QString& reference) { SetSetting(Kind::key, reference); }
    void SetSetting(const QString& key, const QString& value)
    {
        // A result other than 0 fails the test. ASSERT_EQ returns from the function it stands in,
        // so this helper has to return void, and after a failure the calling test still runs on.
        ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(Db().tbSVSettings, key, value, QVariant(), true), 0);
    }
    QVariant Setting(const QString& key)
    {
        // The invalid QVariant is the fallback for an item that has no row, so isValid() tells a
        // missing setting from a stored one.
        return DAO_DatabaseFunctions::GetDatabaseSetting(Db().tbSVSettings, key, QVariant());
    }
    QStringList Stored()
    {
        // The table's name is joined into the text because SQL takes bound values but not bound
        // table names. The explicit order makes the result independent of the order of writing.
        return Column(QStringLiteral("SELECT Reference FROM ") + Kind::table + QStringLiteral(" ORDER BY Reference"));
    }
    // The rows of the table as the sqlite3 tool reads them, in the order written.
    QJsonArray StoredRows()
    {
        // A separate process opens the database file at path, so it sees what has really been
        // stored there and not what the program's own connection still holds. The sqlite3 tool
        // must be installed for this to start.
        QProcess tool;
        tool.start("sqlite3", {"-readonly", "-json", path,
                               QStringLiteral("SELECT Reference, Description, hex(EntryInformation) AS Image FROM ") +
                                   Kind::table + QStringLiteral(" ORDER BY rowid")});
        EXPECT_TRUE(tool.waitForFinished(-1));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QByteArray out = tool.readAllStandardOutput();
        // With -json the tool prints nothing when the query finds no rows, so empty output counts
        // as an empty array and not as broken JSON.
        return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
    }
    QStringList Ticks(const Window& window)
    {
        QStringList ticked;
        for (int row = 0; row < window.RowCount(); ++row)
            if (window.IsTicked(row))
                ticked << window.RowText(row, 0);
        return ticked;
    }
    // A click on the row's check box, as the user makes it; its handling follows the click.
    void ClickCheckBox(Window& window, int row)
    {
        // Asks the list's style where the check box lies inside the cell of column 0, so the click
        // does not depend on a fixed offset that another style or font would shift.
        // HasCheckIndicator must be set for the style to lay out a box at all.
        QStyleOptionViewItem option;
        option.initFrom(window.list);
        option.rect = window.list->visualRect(window.rows->index(row, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            window.list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, window.list);
        // The tick must have turned over as soon as the click returns. The window's answer to it,
        // a question or a warning and perhaps the old tick put back, comes only with processEvents
        // below. Were it handled inside the click, the unticked default would already be ticked
        // again and the check would fail. Any answer needed must therefore be set before this
        // helper is called.
        const bool before = window.IsTicked(row);
        QTest::mouseClick(window.list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        ASSERT_NE(window.IsTicked(row), before) << "the click reached the check box";
        QApplication::processEvents();
    }
    int Row(const Window& window, const QString& reference)
    {
        for (int row = 0; row < window.RowCount(); ++row)
            if (window.RowText(row, 0) == reference)
                return row;
        return -1;
    }

    // Kept apart from the base's loads, which note the clock and grid editors. It holds the bare
    // references in the order loaded.
    QStringList ruleLoads;
};

using Kinds = ::testing::Types<ShowKind, StationKind>;
// Gives the two runs readable names, so a failure is listed under RuleSetListTest/Show or
// RuleSetListTest/Station and not under /0 or /1.
class KindNames {
public:
    template <typename T> static std::string GetName(int) { return std::is_same_v<T, ShowKind> ? "Show" : "Station"; }
};
TYPED_TEST_SUITE(RuleSetListTest, Kinds, KindNames);

TYPED_TEST(RuleSetListTest, ListsEverySetWithItsDescriptionAndTicksTheDefault)
{
    using Kind = TypeParam;
    this->AddThree();
    auto* window = this->template Open<typename Kind::Window>();
    EXPECT_EQ(window->windowTitle(), Kind::caption);
    EXPECT_EQ(window->objectName(), Kind::name);
    EXPECT_EQ(window->list->objectName(), "lvwRules");
    ASSERT_NE(window->lblDefault, nullptr);
    EXPECT_EQ(window->lblDefault->text(), Kind::note);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(192, 192, 255));
    EXPECT_EQ(window->rows->headerData(0, Qt::Horizontal).toString(), "Reference");
    EXPECT_EQ(window->rows->headerData(1, Qt::Horizontal).toString(), "Title");
    // In order of reference, although Drive was stored first.
    EXPECT_EQ(this->Texts(*window, 0), QStringList({"Breakfast", "Drive", "Late"}));
    EXPECT_EQ(this->Texts(*window, 1), QStringList({"Mornings", "Drive time", ""})) << "a Null description";
    EXPECT_EQ(this->Ticks(*window), QStringList({"Drive"})) << "the stored default in other letter case";
    EXPECT_LE(window->lblDefault->geometry().bottom(), window->list->geometry().top());

    // The bounds of the window's size, in twips.
    EXPECT_EQ(window->HWndGrab1->MinWidth(), 4800);
    EXPECT_EQ(window->HWndGrab1->MinHeight(), 3600);
    EXPECT_EQ(window->HWndGrab1->MaxWidth(), 30000);
    EXPECT_EQ(window->HWndGrab1->MaxHeight(), 30000);
    // Called through QWidget, where sizeHint is public and virtual: the window's own override
    // answers, whatever access its class gives it.
    EXPECT_EQ(static_cast<QWidget*>(window)->sizeHint().height(), ui::TwipsToPixelsY(Kind::heightTwips));

    // No settings row: nothing ticked.
    this->Exec("DELETE FROM Settings WHERE Item = ?", {Kind::key});
    // The row was deleted by SQL behind the window's back, so the list has to be read again before
    // its ticks can show the change.
    this->Key(*window, Qt::Key_F5);
    EXPECT_TRUE(this->Ticks(*window).isEmpty());
    this->SetDefault("Drive");
    this->Key(*window, Qt::Key_F5);

    this->ClickRow(*window, 0);
    // The timer's handler is called directly so that the test need not wait for the timer to fire
    // before it reads the panel.
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_EQ(window->StatusText(), "1 Rule Set(s) selected.");
    window->list->clearSelection();
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_EQ(window->StatusText(), "No Rule Sets selected");
    this->ClickRow(*window, 0);
    window->tmrUpdateSelectedCount_Timer();
    // The parent is the sub-window that Open put around the window, so the picture includes the
    // frame. The row was clicked again just before so that the picture shows a selection.
    testsupport::SaveWindowShot(*window->parentWidget(), Kind::shot);
}

TYPED_TEST(RuleSetListTest, AnEmptyTableListsNothingAndItsCommandsDoNothing)
{
    using Kind = TypeParam;
    auto* window = this->template Open<typename Kind::Window>();
    EXPECT_EQ(window->RowCount(), 0);
    // Starts as true so that the false expected below can only have come from CanPrint. Its return
    // value is a separate matter: it is true even though there is nothing to print.
    bool printable = true;
    EXPECT_TRUE(window->CanPrint(printable));
    EXPECT_FALSE(printable);
    // The commands return true although there is no row to work on, and the checks below show that
    // they neither ask nor store anything.
    EXPECT_TRUE(window->EditItem());
    EXPECT_TRUE(window->CopyItem());
    EXPECT_TRUE(window->Deleteitem());
    EXPECT_TRUE(window->SetItemAsDefault());
    window->ButtonClick("delete");
    EXPECT_TRUE(this->Boxes().isEmpty());
    EXPECT_TRUE(this->answerer.InputPrompts().isEmpty());
    EXPECT_TRUE(this->ruleLoads.isEmpty());
    EXPECT_FALSE(this->Setting(Kind::key).isValid());
}

TYPED_TEST(RuleSetListTest, EditOpensTheCurrentSetInOneEditorOfItsKind)
{
    using Kind = TypeParam;
    this->AddThree();
    auto* window = this->template Open<typename Kind::Window>();
    // Opening the window fills the list but makes no row current, so the command has nothing to
    // open until a row is clicked.
    window->EditItem();
    EXPECT_TRUE(this->ruleLoads.isEmpty()) << "no current row";

    this->ClickRow(*window, 2);
    window->EditItem();
    ASSERT_EQ(this->ruleLoads, QStringList({"Late"}));
    ASSERT_EQ(this->editors.size(), 1);
    EXPECT_TRUE(this->editors[0]->isVisible());
    // The parent is a sub-window, which shows that the editor was put into the area and not opened
    // as a window of its own.
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(this->editors[0]->parentWidget()), nullptr);

    // The new editor is now the active window, so the list is made active again before it is
    // clicked.
    this->area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    const QPoint breakfast = window->list->visualRect(window->rows->index(0, 1)).center();
    // Makes Breakfast the current row in place of Late before the double click on the same spot
    // opens it.
    QTest::mouseClick(window->list->viewport(), Qt::LeftButton, Qt::NoModifier, breakfast);
    QTest::mouseDClick(window->list->viewport(), Qt::LeftButton, Qt::NoModifier, breakfast);
    // Late's editor is still open here, and Breakfast got another one: there is one editor for
    // each set, not one shared by the whole kind.
    EXPECT_EQ(this->ruleLoads, QStringList({"Late", "Breakfast"}));
    this->area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    // Opened again: its editor comes to the front, no second one.
    this->Key(*window, Qt::Key_Return);
    EXPECT_EQ(this->ruleLoads, QStringList({"Late", "Breakfast"}));
    ASSERT_EQ(this->editors.size(), 2);
    EXPECT_EQ(this->area->activeSubWindow(), this->editors[1]->parentWidget());
}

TYPED_TEST(RuleSetListTest, CopyingChecksTheNewReferenceAndStoresItTrimmed)
{
    using Kind = TypeParam;
    this->AddThree();
    // A copy of Breakfast is tried with each entry. " BREAKFAST " is refused as the source itself,
    // so the comparison ignores both outer spaces and letter case. The entry that stores a row has
    // to come last, because the check after each earlier one expects just the three original sets.
    const listtest::CopyCase cases[] = {
        {nullptr, nullptr, nullptr},
        {"   ", Kind::copyNoName, nullptr},
        {"", Kind::copyNoName, nullptr},
        {"breakfast", Kind::copyOntoItself, nullptr},
        {" BREAKFAST ", Kind::copyOntoItself, nullptr},
        {"Late", Kind::copyExists, nullptr},
        {"  Weekend ", nullptr, "Weekend"},
    };
    for (const auto& c : cases) {
        auto* window = this->template Open<typename Kind::Window>();
        this->ClickRow(*window, 0);
        this->answerer.Forget();
        this->Boxes();
        this->answerer.inputs = {c.typed ? testsupport::Reply(c.typed) : testsupport::Reply::Cancel()};
        window->CopyItem();
        // In the Cancel case c.typed is a null pointer, which GoogleTest prints as "(null)" in the
        // message.
        EXPECT_EQ(this->answerer.InputPrompts(), QStringList({Kind::copyPrompt})) << c.typed;
        EXPECT_EQ(this->answerer.Titles("InputBox"), QStringList({Kind::copyTitle}));
        EXPECT_EQ(this->Boxes(), c.box ? QStringList({c.box}) : QStringList()) << c.typed;
        QStringList expected = {"Breakfast", "Drive", "Late"};
        // Appending is enough to keep the expected list in order, since Weekend sorts after Late.
        if (c.stored)
            expected.append(c.stored);
        EXPECT_EQ(this->Stored(), expected) << c.typed;
        // The window lists the copy at once, with no F5 from the test.
        EXPECT_EQ(this->Texts(*window, 0), expected) << c.typed;
        EXPECT_EQ(window->CurrentReference(), "Breakfast") << "the source stays the current row";
        EXPECT_EQ(this->Ticks(*window), QStringList({"Drive"})) << "the copy is not the default";
        window->close();
    }

    // The new row as another reader sees it: the reference trimmed, the image the source's.
    const QJsonArray rows = this->StoredRows();
    ASSERT_EQ(rows.size(), 4);
    // The rows come in the order written: Drive, Breakfast, Late, Weekend. Index 1 is therefore
    // the source and index 3 the copy.
    const QJsonObject source = rows[1].toObject();
    const QJsonObject copy = rows[3].toObject();
    EXPECT_EQ(copy["Reference"].toString(), "Weekend");
    EXPECT_EQ(copy["Description"].toString(), "Copy of Mornings");
    EXPECT_EQ(copy["Image"].toString().size(), 2 * Kind::imageSize);
    EXPECT_EQ(copy["Image"].toString(), source["Image"].toString());
    // One entry for all seven attempts: the cancelled and refused ones left none.
    ASSERT_EQ(this->history->Entries.size(), 1u);
    EXPECT_EQ(this->history->Entries[0].ActionCode, Kind::addAction);
}

TYPED_TEST(RuleSetListTest, DeletingTheCurrentSetAsksNamingItsDescription)
{
    using Kind = TypeParam;
    this->AddThree();
    auto* window = this->template Open<typename Kind::Window>();
    this->ClickRow(*window, 0);
    const QString question = QString(Kind::deleteOneStart) + "Mornings" + Kind::deleteOneEnd;

    // The No comes first, so the same window and row can be used again for the Yes. After it the
    // rows, the activity entries and the stamp must all be as AddThree left them.
    this->answerer.answers = {ui::vbNo};
    window->Deleteitem();
    EXPECT_EQ(this->Boxes(), QStringList({question}));
    EXPECT_EQ(this->answerer.Boxes().value(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(this->Stored().size(), 3);
    EXPECT_TRUE(this->history->Entries.empty());
    EXPECT_EQ(this->Setting("Clocks.LastUpdated").toString(), "old");

    this->answerer.answers = {ui::vbYes};
    window->Deleteitem();
    EXPECT_EQ(this->Boxes(), QStringList({question}));
    EXPECT_EQ(this->Stored(), QStringList({"Drive", "Late"}));
    EXPECT_EQ(this->Texts(*window, 0), QStringList({"Drive", "Late"}));
    ASSERT_EQ(this->history->Entries.size(), 1u);
    EXPECT_EQ(this->history->Entries[0].ApplicationCode, 64);
    EXPECT_EQ(this->history->Entries[0].ActionCode, Kind::deleteAction);
    EXPECT_EQ(this->history->Entries[0].ActionText, Kind::deleteText);
    EXPECT_EQ(this->history->Entries[0].Notes, "Breakfast");
    // A Result of 1 marks a delete that succeeded; the tests of failing deletes expect 0.
    EXPECT_EQ(this->history->Entries[0].Result, 1);
    EXPECT_NE(this->Setting("Clocks.LastUpdated").toString(), "old") << "the stamp the adapters read";
}

TYPED_TEST(RuleSetListTest, TheDefaultSetIsNeverDeleted)
{
    using Kind = TypeParam;
    this->AddThree();
    auto* window = this->template Open<typename Kind::Window>();
    // Pairs a way of selecting with a command. Row 1 is Drive, the default, alone; the click on
    // row 0 with the shifted click on row 2 selects all three sets, with the default among them.
    const struct {
        const char* what;
        std::function<void()> select;
        std::function<void()> command;
    } cases[] = {
        {"the single delete", [&] { this->ClickRow(*window, 1); }, [&] { window->Deleteitem(); }},
        {"the toolbar delete",
         [&] {
             this->ClickRow(*window, 0);
             this->ClickRow(*window, 2, Qt::ShiftModifier);
         },
         [&] { window->ButtonClick("delete"); }},
    };
    for (const auto& c : cases) {
        c.select();
        // Answers of Yes stand ready although no question should come. If the window did ask, it
        // would be told to go on, and the missing rows would then show it as well.
        this->answerer.answers = {ui::vbYes, ui::vbYes};
        this->Boxes();
        c.command();
        EXPECT_EQ(this->Boxes(), QStringList({Kind::refused})) << c.what << ": refused before anything is asked";
        EXPECT_EQ(this->answerer.Boxes().value(0).buttons, ui::vbExclamation) << c.what;
        EXPECT_EQ(this->Stored(), QStringList({"Breakfast", "Drive", "Late"})) << c.what;
        EXPECT_TRUE(this->history->Entries.empty()) << c.what;
        EXPECT_EQ(this->Ticks(*window), QStringList({"Drive"})) << c.what;
        // Clears the noted boxes so that value(0) in the next round is that round's own box, and
        // drops the answers nobody asked for.
        this->answerer.Forget();
        this->answerer.answers.clear();
    }
}

TYPED_TEST(RuleSetListTest, AFailedSingleDeleteIsReportedAndStillWritesItsEntryAndStamp)
{
    using Kind = TypeParam;
    this->AddThree();
    // The trigger makes the database itself refuse to delete Late, so the window meets a real
    // error after the user has said Yes. The other rows are not affected.
    this->Exec(QStringLiteral("CREATE TRIGGER KeepLate BEFORE DELETE ON ") + Kind::table +
               QStringLiteral(" WHEN old.Reference = 'Late' BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    auto* window = this->template Open<typename Kind::Window>();
    this->ClickRow(*window, 2);
    this->answerer.answers = {ui::vbYes};
    window->Deleteitem();
    const QStringList boxes = this->Boxes();
    // The first box is the question, the second the report of the failure. The window gives no
    // further message.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(this->IsReport(boxes[1], Kind::deleteOneStep)) << boxes[1].toStdString();
    EXPECT_EQ(this->Stored(), QStringList({"Breakfast", "Drive", "Late"}));
    ASSERT_EQ(this->history->Entries.size(), 1u);
    EXPECT_EQ(this->history->Entries[0].ActionCode, Kind::deleteAction);
    EXPECT_EQ(this->history->Entries[0].Result, 0);
    // The notes of a failed delete hold the reference, " - " and the error's description, where a
    // successful one notes the reference alone.
    EXPECT_TRUE(this->history->Entries[0].Notes.startsWith("Late - ")) << this->history->Entries[0].Notes.toStdString();
    EXPECT_GT(this->history->Entries[0].Notes.size(), QString("Late - ").size()) << "the error's description";
    EXPECT_NE(this->Setting("Clocks.LastUpdated").toString(), "old");
    EXPECT_EQ(this->Texts(*window, 0), QStringList({"Breakfast", "Drive", "Late"}));

    // The delete of the database alone, for a set that is not there: nothing written but the stamp.
    this->SetSetting("Clocks.LastUpdated", "old");
    this->history->Entries.clear();
    clsSVDatabase& db = this->Db();
    // Both calls return the same type, so one conditional serves both kinds. "step" would appear
    // in the report of a failure, and the check for no boxes shows that a missing set brings none.
    const auto missing = std::is_same_v<Kind, ShowKind> ? db.DeleteShowRules("Nothing", "step")
                                                        : db.DeleteStationRules("Nothing", "step");
    EXPECT_EQ(missing, clsSVDatabase::RuleSetDeletion::NotFound);
    EXPECT_TRUE(this->history->Entries.empty());
    EXPECT_TRUE(this->Boxes().isEmpty());
    EXPECT_NE(this->Setting("Clocks.LastUpdated").toString(), "old");
}

TYPED_TEST(RuleSetListTest, TheToolbarDeleteCountsAndRecordsEachSetItDeleted)
{
    using Kind = TypeParam;
    this->AddThree();
    Kind::Add(this->Db(), "Weekend", "Saturdays", 4);
    // The default moves to Late, which the first selection leaves out, so that Breakfast, Drive
    // and Weekend can be deleted without the refusal of the default.
    this->SetDefault("Late");
    auto* window = this->template Open<typename Kind::Window>();

    // Nothing selected: nothing asked, nothing deleted.
    window->list->clearSelection();
    window->DeleteSelectedItems();
    EXPECT_TRUE(this->Boxes().isEmpty());

    this->ClickRow(*window, 0);
    this->ClickRow(*window, 1, Qt::ControlModifier);
    this->ClickRow(*window, 3, Qt::ControlModifier);
    ASSERT_EQ(window->SelectedReferences(), QStringList({"Breakfast", "Drive", "Weekend"}));
    // Another window deletes one of them meanwhile: it is not counted.
    this->Exec(QStringLiteral("DELETE FROM ") + Kind::table + QStringLiteral(" WHERE Reference = 'Drive'"));

    QStringList panels;
    // Notes the status panel at the moment each box is shown, because the panel may have changed
    // by the time the command returns. After the clear below, index 0 belongs to the question and
    // index 1 to the result.
    this->answerer.onAsked = [&](const testsupport::AskedDialog&) { panels << window->StatusText(); };
    this->answerer.answers = {ui::vbNo};
    window->ButtonClick("delete");
    EXPECT_EQ(this->Boxes(),
              QStringList({"Are you sure you want to delete the selected Rule Sets from the Database?"}));
    EXPECT_EQ(this->answerer.Boxes().value(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    // Drive is missing only because the SQL above deleted it; the No left the other three in
    // place.
    EXPECT_EQ(this->Stored(), QStringList({"Breakfast", "Late", "Weekend"}));

    // Rows 0 to 2 are now Breakfast, Late and Weekend, so the list has dropped Drive even though
    // the answer was No.
    this->ClickRow(*window, 0);
    this->ClickRow(*window, 2, Qt::ShiftModifier);
    ASSERT_EQ(window->SelectedReferences(), QStringList({"Breakfast", "Late", "Weekend"}));
    // Late was the default and is now selected, so the setting has to name something else or the
    // whole delete would be refused. "Nobody" matches no set. Late is then deleted behind the
    // window's back, which leaves three selected references but only two rows to delete.
    this->Exec("UPDATE Settings SET Value = 'Nobody' WHERE Item = ?", {Kind::key});
    this->Exec(QStringLiteral("DELETE FROM ") + Kind::table + QStringLiteral(" WHERE Reference = 'Late'"));
    this->answerer.answers = {ui::vbYes};
    panels.clear();
    window->ButtonClick("delete");
    EXPECT_EQ(this->Boxes(), QStringList({"Are you sure you want to delete the selected Rule Sets from the Database?",
                                          QStringLiteral("2") + Kind::deleted}));
    EXPECT_EQ(panels.value(1), "") << "the panel is blanked before the result";
    EXPECT_TRUE(this->Stored().isEmpty());
    EXPECT_EQ(window->RowCount(), 0);
    EXPECT_FALSE(window->prgProgress->isVisible());
    // The bar is scaled to the three selected sets, not to the two that were really deleted.
    EXPECT_EQ(window->prgProgress->maximum(), 3);
    ASSERT_EQ(this->history->Entries.size(), 2u) << "one entry a deleted set";
    EXPECT_EQ(this->history->Entries[0].Notes, "Breakfast");
    EXPECT_EQ(this->history->Entries[1].Notes, "Weekend");
    for (const ActivityHistoryEntry& entry : this->history->Entries) {
        EXPECT_EQ(entry.ActionCode, Kind::deleteAction);
        EXPECT_EQ(entry.Result, 1);
    }
    EXPECT_NE(this->Setting("Clocks.LastUpdated").toString(), "old");
}

TYPED_TEST(RuleSetListTest, TheToolbarDeleteStopsAtTheFirstFailure)
{
    using Kind = TypeParam;
    this->AddThree();
    // No set has this name, so none of the selected rows is refused as the default and the delete
    // gets as far as the trigger.
    this->SetDefault("Nobody");
    this->Exec(QStringLiteral("CREATE TRIGGER KeepDrive BEFORE DELETE ON ") + Kind::table +
               QStringLiteral(" WHEN old.Reference = 'Drive' BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    auto* window = this->template Open<typename Kind::Window>();
    this->ClickRow(*window, 0);
    this->ClickRow(*window, 2, Qt::ShiftModifier);

    QString panelAtFailure;
    bool progressShown = false;
    // The panel and the bar are read while the failure's report is on show, since the bar should
    // be visible then. Reports are told from the question and the result by the start of their
    // text.
    this->answerer.onAsked = [&](const testsupport::AskedDialog& dialog) {
        if (dialog.prompt.startsWith("There was a problem")) {
            panelAtFailure = window->StatusText();
            progressShown = window->prgProgress->isVisible();
        }
    };
    this->answerer.answers = {ui::vbYes};
    window->ButtonClick("delete");
    const QStringList boxes = this->Boxes();
    // The question, the report for Drive, and the count. The sets are taken in list order:
    // Breakfast is deleted, Drive fails, and Late is not tried, so the count is 1 and Late stays
    // stored.
    ASSERT_EQ(boxes.size(), 3) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(this->IsReport(boxes[1], QString(Kind::deleteEachStep) + "Drive\" from the database"))
        << boxes[1].toStdString();
    EXPECT_EQ(boxes[2], QStringLiteral("1") + Kind::deleted);
    // The panel still names Breakfast while the failure of Drive is reported, so it holds the last
    // set deleted and not the one being tried.
    EXPECT_EQ(panelAtFailure, QString(Kind::deletingEach) + "Breakfast");
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(this->Stored(), QStringList({"Drive", "Late"}));
    // One entry for Breakfast with Result 1 and one for Drive with Result 0. Late, which was not
    // reached, has none.
    ASSERT_EQ(this->history->Entries.size(), 2u);
    EXPECT_EQ(this->history->Entries[0].Result, 1);
    EXPECT_EQ(this->history->Entries[1].Result, 0);
    EXPECT_TRUE(this->history->Entries[1].Notes.startsWith("Drive - "));
}

TYPED_TEST(RuleSetListTest, SetAsDefaultStoresTheCurrentSetWithoutAsking)
{
    using Kind = TypeParam;
    this->AddThree();
    // Without a settings row the command has to add one; the later change to Breakfast has to
    // update it, which the count of 1 at the end confirms.
    this->Exec("DELETE FROM Settings WHERE Item = ?", {Kind::key});
    auto* window = this->template Open<typename Kind::Window>();
    window->SetItemAsDefault();
    EXPECT_FALSE(this->Setting(Kind::key).isValid()) << "no current row";

    this->ClickRow(*window, 2);
    window->SetItemAsDefault();
    EXPECT_TRUE(this->Boxes().isEmpty());
    EXPECT_EQ(this->Setting(Kind::key).toString(), "Late") << "the missing row added";
    EXPECT_EQ(this->Ticks(*window), QStringList({"Late"}));
    this->ClickRow(*window, 0);
    window->SetItemAsDefault();
    EXPECT_EQ(this->Setting(Kind::key).toString(), "Breakfast");
    EXPECT_EQ(this->Ticks(*window), QStringList({"Breakfast"}));
    EXPECT_EQ(this->Scalar("SELECT COUNT(*) FROM Settings WHERE Item = ?", {Kind::key}).toInt(), 1);
    EXPECT_TRUE(this->history->Entries.empty());

    // The right button's menu offers it.
    QMenu menu;
    // The actions start disabled, so a ":1" in the states below can only mean that the window
    // enabled that action.
    for (const char* name : {"mnuPopupEditEdit", "mnuPopupEditCopy", "mnuPopupEditSetDefault", "mnuPopupEditDelete"}) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(false);
    }
    // Stands in for the main window's menus and knows this one name. The lambda refers to the
    // local menu, so it must not be called after the test's end; TearDown resets the services.
    MainWindow::Services().PopupMenu = [&menu](const QString& name) {
        return name == "mnuPopupEdit" ? &menu : nullptr;
    };
    const QRect row = window->list->visualRect(window->rows->index(1, 1));
    QTest::mouseClick(window->list->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
    QStringList states;
    for (QAction* action : menu.actions())
        states << action->objectName() + (action->isEnabled() ? ":1" : ":0");
    EXPECT_EQ(states, QStringList({"mnuPopupEditEdit:1", "mnuPopupEditCopy:1", "mnuPopupEditSetDefault:1",
                                   "mnuPopupEditDelete:1"}));
    menu.close();
}

TYPED_TEST(RuleSetListTest, TickingASetAsksAndUntickingTheDefaultIsRefused)
{
    using Kind = TypeParam;
    this->AddThree();
    auto* window = this->template Open<typename Kind::Window>();
    ASSERT_EQ(this->Ticks(*window), QStringList({"Drive"}));

    // Unticking the default: the warning, and the tick comes back.
    this->ClickCheckBox(*window, 1);
    EXPECT_EQ(this->Boxes(), QStringList({Kind::untick}));
    EXPECT_EQ(this->Ticks(*window), QStringList({"Drive"}));

    // Ticking another and answering No: its tick goes, the old default stays.
    this->answerer.answers = {ui::vbNo};
    this->ClickCheckBox(*window, 2);
    EXPECT_EQ(this->Boxes(), QStringList({Kind::tick}));
    // The answerer still holds the earlier warning, as Forget has not been called since, so the
    // latest box is at the back and not at index 0.
    EXPECT_EQ(this->answerer.Boxes().back().buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(this->Ticks(*window), QStringList({"Drive"}));
    // The setting keeps its capitals, so it was not even rewritten with the listed spelling
    // "Drive".
    EXPECT_EQ(this->Setting(Kind::key).toString(), "DRIVE");
    EXPECT_EQ(window->CurrentReference(), "Late") << "the ticked row became the current row";

    // Yes: the new set alone is ticked and stored.
    this->answerer.answers = {ui::vbYes};
    this->ClickCheckBox(*window, 0);
    EXPECT_EQ(this->Boxes(), QStringList({Kind::tick}));
    EXPECT_EQ(this->Ticks(*window), QStringList({"Breakfast"}));
    EXPECT_EQ(this->Setting(Kind::key).toString(), "Breakfast");
    // Clicking the check box also selected the row, and only that row.
    EXPECT_EQ(window->SelectedReferences(), QStringList({"Breakfast"}));
}

TYPED_TEST(RuleSetListTest, PrintsTheSelectedRowsUnderItsTitle)
{
    using Kind = TypeParam;
    this->AddThree();
    const QString pdf = this->PrintToPdf();
    auto* window = this->template Open<typename Kind::Window>();
    this->ClickRow(*window, 0);
    ASSERT_TRUE(window->PrintInfo());
    // With output to a file, the message names the PDF's path where the printer would be named.
    EXPECT_EQ(this->Boxes(), QStringList({Kind::printed + pdf}));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(Kind::printTitle)) << text.toStdString();
    // The pattern allows any run of white space, because pdftotext with -layout pads the columns
    // with spaces to keep their places on the page.
    static const QRegularExpression headings(QStringLiteral("Reference\\s+Title"));
    static const QRegularExpression breakfast(QStringLiteral("Breakfast\\s+Mornings"));
    EXPECT_TRUE(text.contains(headings)) << text.toStdString();
    EXPECT_TRUE(text.contains(breakfast)) << text.toStdString();
    EXPECT_FALSE(text.contains("Drive")) << "not selected";

    // The second print writes a file of its own beside the first.
    this->ClickRow(*window, 2, Qt::ControlModifier);
    window->ButtonClick("print");
    const QString two = PdfText(testsupport::TestPath(QStringLiteral("list (2).pdf")));
    EXPECT_TRUE(two.contains("Breakfast")) << two.toStdString();
    EXPECT_TRUE(two.contains("Late")) << two.toStdString();
    // Drive lies between the two selected rows, so its absence shows that the rows printed are the
    // selected ones and not the range from first to last.
    EXPECT_FALSE(two.contains("Drive")) << two.toStdString();
}

TYPED_TEST(RuleSetListTest, WritesAreRefusedWhileASchedulingRunIsActive)
{
    using Kind = TypeParam;
    this->AddThree();
    using Window = typename Kind::Window;
    // The window type is given explicitly because it cannot be deduced from the braced list of
    // lambdas. The helper clicks row 0 before each command; that is Breakfast, not the default, so
    // a refusal here cannot be the one that guards the default set.
    this->template ExpectRefusedWhileRunning<Window>(
        {
            {"delete", [](Window& w) { w.Deleteitem(); }},
            {"copy", [](Window& w) { w.CopyItem(); }},
            {"delete selected", [](Window& w) { w.ButtonClick("delete"); }},
            {"set as default", [](Window& w) { w.SetItemAsDefault(); }},
        },
        [this](const char* what) {
            // Each command would have left a trace here: a delete would shorten the list, a copy
            // would add "NewOne", and setting the default would replace "DRIVE" with "Breakfast".
            EXPECT_EQ(this->Stored(), QStringList({"Breakfast", "Drive", "Late"})) << what;
            EXPECT_EQ(this->Setting(Kind::key).toString(), "DRIVE") << what;
        });
}

} // namespace
