// The window openers: each makes its window, tells it the key and shows it inside the main window's
// area; and the rule that keeps a child window inside that area.

#include "app/common/Sonavel_FNOpeners.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/WindowInterfaces.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using Sonavel_FN::KeepInside;

// A child window is moved only across the right and bottom edges, 225 twips inside them.
TEST(KeepFormInsideMDI, MovesOnlyAcrossTheRightAndBottomEdges)
{
    // The client is 5000 by 4000. A child whose right edge reaches 5000 gets left 5000 - 1000 -
    // 225 = 3775, and one past the bottom gets top 4000 - 1000 - 225 = 2775. For the 6000 wide
    // child the same sum is -1225, and 0 is expected instead. The last child ends at 500 both
    // ways, so its negative corner stays.
    struct Case {
        QRect child;
        QPoint expected;
    } cases[] = {
        {QRect(100, 100, 1000, 1000), QPoint(100, 100)},     // inside: stays
        {QRect(4000, 100, 1000, 1000), QPoint(3775, 100)},   // right edge exactly on the client's
        {QRect(100, 100, 6000, 1000), QPoint(0, 100)},       // wider than the client: left 0
        {QRect(4500, 3500, 1000, 1000), QPoint(3775, 2775)}, // both edges
        {QRect(-500, -500, 1000, 1000), QPoint(-500, -500)}, // beyond left and top only: stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepInside(c.child, 5000, 4000).topLeft(), c.expected) << c.child.x() << "," << c.child.y();
}

namespace {

// Stand-ins of the windows the openers make, recording what they were told.
struct Told {
    // Set by the fixture's keep, which the search dialogs do not go through. It stays empty while
    // nothing but a dialog has been made.
    QString window;
    // In the order the calls came. The tests compare the whole list, so a call too many or out of
    // turn fails them.
    QStringList calls;
};

// A widget and an interface at once, because a maker hands out a plain QWidget pointer and the
// opener must still reach the card's own call. It stands for both the song and the link card.
class CardStandIn : public QWidget, public iItemCard {
public:
    explicit CardStandIn(Told& told) : m_told(told) {}
    void DisplayDetails(int32_t number) override { m_told.calls << QStringLiteral("details %1").arg(number); }

private:
    // A reference, so emptying the fixture's record between cases also serves windows that are
    // still open from earlier ones.
    Told& m_told;
};

class CollectionsStandIn : public QWidget, public iCollectionsTabs {
public:
    explicit CollectionsStandIn(Told& told) : m_told(told) {}
    void SetDisplayTab(int32_t tab) override { m_told.calls << QStringLiteral("tab %1").arg(tab); }
    // Expected after SetDisplayTab and with the same tab: link collection 3 gives "tab 1", then
    // "select 1 3".
    void SelectEntry(int32_t tab, int32_t number) override
    {
        m_told.calls << QStringLiteral("select %1 %2").arg(tab).arg(number);
    }

private:
    Told& m_told;
};

// The dialog hands back the search it was given (none: cancelled).
class SearchStandIn : public QWidget, public iSearchDialog {
public:
    SearchStandIn(Told& told, std::optional<SearchQuery> query) : m_told(told), m_query(std::move(query)) {}
    // Answers at once without an event loop, so a test never waits for a user. An empty optional
    // plays the cancelled dialog.
    std::optional<SearchQuery> RunModal() override
    {
        m_told.calls << QStringLiteral("search");
        return m_query;
    }

private:
    Told& m_told;
    std::optional<SearchQuery> m_query;
};

// Flattens a search into one line, so that a case can state what it expects as text. The styles
// are trimmed: "  Y" with the not flag reads "styles Y not", while no styles leave two blanks, as
// in "styles  all".
QString Describe(const SearchQuery& query, const SearchCondition& additional)
{
    // Each arg call fills the lowest numbered marker still left, so the calls must keep the order
    // of the numbers. The call with two texts fills %3 and %4 together.
    return QStringLiteral("results %1, %2 condition(s), styles %3 %4, missing audio %5, additional %6")
        .arg(query.IsLink() ? QStringLiteral("links") : QStringLiteral("songs"))
        .arg(query.Conditions().size())
        .arg(query.Styles().trimmed(), query.NotStyles() ? QStringLiteral("not") : QStringLiteral("all"))
        .arg(query.MissingAudio())
        .arg(additional.IsEmpty() ? QStringLiteral("none") : QStringLiteral("some"));
}

class ResultsStandIn : public QWidget, public iSearchResults {
public:
    explicit ResultsStandIn(Told& told) : m_told(told) {}
    // The link search is expected to call this before LoadResults; the song search is expected not
    // to call it at all.
    void SetIsLink(bool link) override { m_told.calls << QStringLiteral("links %1").arg(link); }
    void LoadResults(const SearchQuery& query, const SearchCondition& additional) override
    {
        m_told.calls << Describe(query, additional);
    }

private:
    Told& m_told;
};

// SetUp points the program state at the fixture's area and puts recording makers into the shared
// services. It assigns them again before each test, so a test may erase one without harming the
// next test of this fixture.
class OpenersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        State().MainMdiArea = &area;
        auto& makers = MainWindow::Services().WindowMakers;
        // Notes the window's name, remembers the window and returns it as a plain QWidget, which
        // gives the makers that use it the same result type.
        auto keep = [this](const QString& name, QWidget* window) {
            told.window = name;
            made.emplace_back(window);
            return window;
        };
        for (const char* name : {"frmSong", "frmLink"})
            makers[name] = [this, keep, name] { return keep(name, new CardStandIn(told)); };
        makers["frmCollections"] = [keep, this] { return keep("frmCollections", new CollectionsStandIn(told)); };
        makers["frmClock"] = [keep] { return keep("frmClock", new QWidget); };
        makers["frmClockAssignments"] = [keep] { return keep("frmClockAssignments", new QWidget); };
        // The search is read when the dialog is made, not when the maker is registered, so a test
        // can still empty it after SetUp. The dialog bypasses keep, leaving the recorded name to
        // the results window.
        makers["frmSearchForSong"] = [this] { return static_cast<QWidget*>(new SearchStandIn(told, songSearch)); };
        makers["frmSearchForLink"] = [this] { return static_cast<QWidget*>(new SearchStandIn(told, linkSearch)); };
        makers["frmSongLinkSearchResults"] = [keep, this] {
            return keep("frmSongLinkSearchResults", new ResultsStandIn(told));
        };
    }
    // The area goes with the fixture: the state must not point at it meanwhile.
    void TearDown() override { State().MainMdiArea = nullptr; }
    QMdiArea area;
    Told told;
    static SearchQuery Search(SearchKind kind)
    {
        SearchQuery query(kind);
        query.AddCondition(SearchCondition::Equal(SearchField::Category, 3));
        query.SetMissingAudio(true);
        // Styles go into the song search alone, so the two expected result lines differ in more
        // than their kind.
        if (kind == SearchKind::Songs)
            query.SetStyles(QStringLiteral("  Y"), true);
        return query;
    }
    std::optional<SearchQuery> songSearch = Search(SearchKind::Songs);
    std::optional<SearchQuery> linkSearch = Search(SearchKind::Links);
    // Guarded pointers turn null when a window is deleted, so a look at the newest entry cannot
    // reach a window that has gone.
    std::vector<QPointer<QWidget>> made;
};

TEST_F(OpenersTest, EachOpenerMakesItsWindowTellsItTheKeyAndShowsItInTheArea)
{
    struct Case {
        const char* what;
        std::function<void()> open;
        QString window;
        QStringList calls;
        QString title;
    };
    int32_t song = 12, link = 7, collection = 3, none = 0;
    // A new card and a card with key 0 are different things: OpenNewSongCard makes a window and
    // tells it 0, while OpenSongCard with 0 makes none. An empty title means that the title is not
    // compared.
    const Case cases[] = {
        {"song card", [&] { Sonavel_FN::OpenSongCard(song); }, "frmSong", {"details 12"}, ""},
        {"link card", [&] { Sonavel_FN::OpenLinkCard(link); }, "frmLink", {"details 7"}, ""},
        {"new song card", [] { Sonavel_FN::OpenNewSongCard(); }, "frmSong", {"details 0"}, "Untitled Song"},
        {"new link card", [] { Sonavel_FN::OpenNewLinkCard(); }, "frmLink", {"details 0"}, "Untitled Link"},
        {"song collection",
         [&] { Sonavel_FN::OpenSongCollection(collection); },
         "frmCollections",
         {"tab 0", "select 0 3"},
         ""},
        {"link collection",
         [&] { Sonavel_FN::OpenLinkCollection(collection); },
         "frmCollections",
         {"tab 1", "select 1 3"},
         ""},
        {"artist group", [] { Sonavel_FN::OpenArtistGroup(9); }, "frmCollections", {"tab 2", "select 2 9"}, ""},
        {"new clock", [] { Sonavel_FN::OpenNewClock(); }, "frmClock", {}, "Untitled Clock"},
        {"assignments", [] { Sonavel_FN::OpenClockAssignments(); }, "frmClockAssignments", {}, ""},
        {"song search",
         [] { Sonavel_FN::SearchForSongs(); },
         "frmSongLinkSearchResults",
         {"search", "results songs, 1 condition(s), styles Y not, missing audio 1, additional none"},
         ""},
        {"link search",
         [] { Sonavel_FN::SearchForLinks(); },
         "frmSongLinkSearchResults",
         {"search", "links 1", "results links, 1 condition(s), styles  all, missing audio 1, additional none"},
         ""},
        // No key, no window.
        {"song 0", [&] { Sonavel_FN::OpenSongCard(none); }, "", {}, ""},
        {"link collection 0", [&] { Sonavel_FN::OpenLinkCollection(none); }, "", {}, ""},
    };
    for (const Case& c : cases) {
        told = Told();
        // Windows of earlier cases stay open in the area, so the growth is checked and not the
        // total.
        const size_t before = area.subWindowList().size();
        c.open();
        EXPECT_EQ(told.window, c.window) << c.what;
        EXPECT_EQ(told.calls, c.calls) << c.what;
        EXPECT_EQ(area.subWindowList().size(), before + (c.window.isEmpty() ? 0 : 1)) << c.what;
        // The newest window is this case's own, since the cases that name a title also expect a
        // window made through keep. The guards keep a failed opening from reading an empty list.
        if (!c.title.isEmpty() && !made.empty() && made.back()) {
            EXPECT_EQ(made.back()->windowTitle(), c.title) << c.what;
        }
    }
}

TEST_F(OpenersTest, ACancelledSearchOpensNoResultsAndAMissingWindowOpensNothing)
{
    songSearch.reset();
    Sonavel_FN::SearchForSongs();
    // The dialog ran and nothing followed it: no results window was told anything.
    EXPECT_EQ(told.calls, QStringList{"search"});
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // With no maker under that name the opener has nothing to show and must return null, even for
    // a valid key.
    MainWindow::Services().WindowMakers.erase(QStringLiteral("frmSong"));
    int32_t song = 5;
    EXPECT_EQ(Sonavel_FN::OpenSongCard(song), nullptr);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// An editor of one stored record of any kind: it notes each load and names the record loaded.
class RecordEditorStandIn : public QWidget,
                            public iItemCard,
                            public iClockEditor,
                            public iAssignmentGridEditor,
                            public iRulesEditor,
                            public iContactWindow,
                            public iRecordEditor {
public:
    explicit RecordEditorStandIn(QStringList& loads) : m_loads(loads) {}
    // Zero or less becomes an empty record, so a new card names no stored record that a later
    // opening could match.
    void DisplayDetails(int32_t number) override { load(number > 0 ? QString::number(number) : QString()); }
    void LoadClock(const QString& reference) override { load(reference.trimmed()); }
    void LoadDetails(const QString& reference) override { load(reference.trimmed()); }
    // An empty record reads as 0.
    int32_t ContactReference() const override { return m_record.toInt(); }
    void SetContactReference(int32_t reference) override { load(QString::number(reference)); }
    QString EditedRecord() const override { return m_record; }

private:
    // The entry starts with the object name, so the maker must set that name before the opener
    // loads anything. Contact 4 gives "frmContact 4".
    void load(const QString& record)
    {
        m_loads << objectName() + QLatin1Char(' ') + record;
        m_record = record;
    }
    QStringList& m_loads;
    QString m_record;
};

// Every editor of one stored record, opened twice on the same record with another record opened
// between: the second opening brings the first editor to the front and loads nothing; a record
// named in other letter case or with blanks is the same record; a new record always opens anew.
TEST(RecordEditors, OpeningAnOpenRecordBringsItsEditorToTheFront)
{
    QMdiArea area;
    // Set by hand, as this test does not use the fixture, and cleared again at the end before the
    // area goes.
    State().MainMdiArea = &area;
    QStringList loads;
    struct Case {
        const char* window;
        std::function<QWidget*(int which)> open; // which 0: the record, 1: another, 2: the record again
        QString record, other;
    };
    const Case cases[] = {
        {"frmSong",
         [](int which) {
             int32_t number = which == 1 ? 13 : 12;
             return Sonavel_FN::OpenSongCard(number);
         },
         "12", "13"},
        {"frmLink",
         [](int which) {
             int32_t number = which == 1 ? 8 : 7;
             return Sonavel_FN::OpenLinkCard(number);
         },
         "7", "8"},
        {"frmClock",
         [](int which) {
             // The third spelling differs from the first in case and in the blanks around it, yet
             // must lead to the first editor.
             return Sonavel_FN::OpenClock(QStringList{"Morning", "Drive", " MORNING "}[which]);
         },
         "Morning", "Drive"},
        {"frmClockAssignments",
         [](int which) {
             return Sonavel_FN::OpenAssignmentGrid(QStringList{"Summer", "Winter", "summer"}[which]);
         },
         "Summer", "Winter"},
        {"frmShowRules",
         [](int which) {
             return Sonavel_FN::OpenRulesSet(QStringLiteral("frmShowRules"),
                                             QStringList{"Late", "Early", "Late"}[which]);
         },
         "Late", "Early"},
        {"frmStationRules",
         [](int which) {
             return Sonavel_FN::OpenRulesSet(QStringLiteral("frmStationRules"),
                                             QStringList{"Main", "Other", "main "}[which]);
         },
         "Main", "Other"},
        {"frmContact", [](int which) { return Sonavel_FN::OpenContact(which == 1 ? 5 : 4); }, "4", "5"},
    };
    auto& makers = MainWindow::Services().WindowMakers;
    // The makers are registered before any case runs. Each captures the window's name by value, as
    // the loop variable is gone when the maker is called, but shares the one list of loads.
    for (const Case& c : cases)
        makers[QString::fromLatin1(c.window)] = [&loads, name = c.window] {
            auto* editor = new RecordEditorStandIn(loads);
            editor->setObjectName(QString::fromLatin1(name));
            return static_cast<QWidget*>(editor);
        };
    for (const Case& c : cases) {
        loads.clear();
        const qsizetype before = area.subWindowList().size();
        QWidget* first = c.open(0);
        ASSERT_NE(first, nullptr) << c.window;
        QWidget* second = c.open(1);
        EXPECT_NE(second, first) << c.window;
        // An editor's parent is its subwindow in the area, which is what the area reports as
        // active.
        EXPECT_EQ(area.activeSubWindow(), second ? second->parentWidget() : nullptr) << c.window;
        EXPECT_EQ(c.open(2), first) << c.window;
        EXPECT_EQ(area.activeSubWindow(), first->parentWidget()) << c.window;
        const QString name = QString::fromLatin1(c.window);
        // Three openings but two loads, for example "frmClock Morning" and "frmClock Drive". A
        // third entry would mean that the open editor was loaded again, which could lose what a
        // user had typed there.
        EXPECT_EQ(loads, QStringList({name + ' ' + c.record, name + ' ' + c.other})) << c.window;
        EXPECT_EQ(area.subWindowList().size(), before + 2) << c.window;
        // The lookup must pick the right editor while another of the same kind is open beside it.
        EXPECT_EQ(Sonavel_FN::FindRecordEditor(name, c.record), first) << c.window;
    }
    // A new song card holds no stored record: each opening is a new card.
    loads.clear();
    QWidget* blank = Sonavel_FN::OpenNewSongCard();
    EXPECT_NE(Sonavel_FN::OpenNewSongCard(), blank);
    // The trailing blank is the separator before an empty record.
    EXPECT_EQ(loads, QStringList({"frmSong ", "frmSong "}));
    // A closed editor is not brought back: the record opens in a new one.
    QWidget* clock = Sonavel_FN::FindRecordEditor(QStringLiteral("frmClock"), QStringLiteral("Morning"));
    ASSERT_NE(clock, nullptr);
    QPointer<QWidget> closed = clock;
    qobject_cast<QMdiSubWindow*>(clock->parentWidget())->close();
    QCoreApplication::processEvents();
    QWidget* reopened = Sonavel_FN::OpenClock(QStringLiteral("Morning"));
    EXPECT_NE(reopened, nullptr);
    // Closing may or may not have deleted the old editor by now. Once it is deleted, a new widget
    // could get the same address, so the guarded pointer is asked first and the raw one is not
    // compared.
    EXPECT_TRUE(closed.isNull() || reopened != closed.data());
    State().MainMdiArea = nullptr;
    area.closeAllSubWindows();
}

} // namespace
