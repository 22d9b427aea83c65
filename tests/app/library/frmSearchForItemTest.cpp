// The search dialog of either kind driven through its controls and OK, from one table over the
// song and the link dialog: which items each criterion lists (a criterion of one kind only has no
// row value for the other), the lists and words the dialog opens with, and the missing-audio box
// without readable audio.

#include "SearchDialogTestSupport.h"

#include "app/library/frmSearchForLink.h"
#include "app/library/frmSearchForSong.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

using namespace searchtest;

namespace {

// One kind of search dialog and what it opens with.
struct SearchKindRow {
    const char* name;
    // Picks the column of kCriteria that is run, and is also what the finished search must answer
    // from IsLink().
    bool links;
    // A factory and not a dialog, because the two rows below are built during static
    // initialization, before main has run, and Qt widgets need a QApplication first. It also lets
    // a test have a new dialog at each call.
    std::function<std::unique_ptr<frmSearchForItem>()> make;
    QString title;
    QStringList categories; // each entry as "text=number"
    QStringList types;
    QStringList media;
    QString noHardDisk;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// SearchKindRow. Without it a failing test would show its parameter as raw bytes.
void PrintTo(const SearchKindRow& kind, std::ostream* out)
{
    *out << kind.name;
}

// <All Types> and <No Song Type> both carry the number 0, so the number alone can't tell them
// apart and the text is compared with it. The order of the entries counts too, since whole lists
// are compared.
const SearchKindRow kSongs{
    "Songs",
    false,
    [] { return std::make_unique<frmSearchForSong>(); },
    "Search for a song",
    {"<All Categories>=0", "<Some Categories>=-1", "Gold=1", "Current=2", "Recurrent=3"},
    {"<All Types>=0", "<Some Types>=-1", "<No Song Type>=0", "Up=1", "Down=2"},
    {"All Media=0", "CD=1", "Vinyl=3", "Cart=4"},
    "Songs with no Cart",
};

// Compared to the letter, so small differences from the songs are part of the expectation: "All
// Categories" has no angle brackets here, and "Link" in the title is capitalised.
const SearchKindRow kLinks{
    "Links",
    true,
    [] { return std::make_unique<frmSearchForLink>(); },
    "Search for a Link",
    {"All Categories=0", "<Some Categories>=-1", "Jingles=1", "Promos=4"},
    {"<All Types>=0", "<Some Types>=-1", "<No Link Type>=0", "Short=1", "Long=2"},
    {"All Media=0", "CD=1", "Vinyl=3", "Cart=4"},
    "Links with no Cart",
};

// A TEST_P of this fixture runs twice, once with kSongs and once with kLinks; GetParam() gives the
// kind of the running test.
class SearchKindTest : public SearchStationTest, public ::testing::WithParamInterface<SearchKindRow> {
protected:
    // A fresh dialog of the kind set by `set`, then OK: the search, or none when OK refused.
    std::optional<SearchQuery> Search(const std::function<void(frmSearchForItem&)>& set)
    {
        // The dialog lives only as long as this call, so the search is handed back by value for
        // the test to run afterwards.
        const std::unique_ptr<frmSearchForItem> dialog = GetParam().make();
        set(*dialog);
        // Calls the handler directly, without showing the dialog or running an event loop; a
        // refusal shows up as an empty Result().
        dialog->cmdOK_Click();
        return dialog->Result();
    }
};

// A criterion's value typed for one kind and the rows its search lists (links in the search's
// order, songs sorted).
struct KindValue {
    // Handed to the row's `set`; left empty where the setter ignores it and writes its own values
    // or just ticks a box.
    QString typed;
    // An empty list is an expectation of its own: OK accepts the search and it finds nothing.
    Numbers rows;
};

// A criterion set in a fresh dialog (given the kind's typed value) and what each kind lists; no
// value: the criterion is not one of that kind's.
struct CriterionRow {
    const char* what;
    // Takes the base class so that one setter can serve both kinds. Some controls are null in the
    // link dialog, such as comboArtists and listStyles, so a row whose setter uses one of those
    // must have no link value.
    std::function<void(frmSearchForItem&, const QString&)> set;
    std::optional<KindValue> songs;
    std::optional<KindValue> links;
};

using D = frmSearchForItem;
const auto kNothing = [](D&, const QString&) {};
// setEditText accepts text that is no entry of the list, which lets the rows type parts of titles
// and wildcards.
const auto kTitle = [](D& d, const QString& t) { d.comboTitle->setEditText(t); };
const auto kNotes = [](D& d, const QString& t) { d.txtNotes->setText(t); };
// Skips the row for that kind, unlike a KindValue with no rows, which runs the search and expects
// it to find nothing.
constexpr std::nullopt_t kNone = std::nullopt;

// The rows don't depend on each other, as a new dialog is made for each one that runs. Their lists
// can be checked against one another: the types Up {1, 4, 5} and Down {2} and no type {3} make up
// the five songs.
const CriterionRow kCriteria[] = {
    {"nothing chosen: every item (links by title)", kNothing, KindValue{"", {1, 2, 3, 4, 5}},
     KindValue{"", {9, 8, 7}}},
    {"title", kTitle, KindValue{"sky", {1, 5}}, KindValue{"i", {7, 8}}},
    {"title with an underscore", kTitle, KindValue{"sky_", {5}}, kNone},
    {"title with a star", kTitle, KindValue{"b*y", {1}}, kNone},
    {"title, accented and in capitals", kTitle, KindValue{QString::fromUtf8("ÇA PLANE"), {4}}, kNone},
    {"title with a percent sign", kTitle, kNone, KindValue{"50%", {9}}},
    {"title: a percent sign alone", kTitle, kNone, KindValue{"%", {9}}},
    {"title: quotes and SQL", kTitle, kNone, KindValue{"' OR 1=1 --", {}}},
    {"title, non-ASCII", kTitle, kNone, KindValue{QString::fromUtf8("Ståtion"), {}}},
    {"artist matching two, one a second artist", [](D& d, const QString& t) { d.comboArtists->setEditText(t); },
     KindValue{"band", {1, 2, 4, 5}}, kNone},
    {"artist with an ampersand", [](D& d, const QString& t) { d.comboArtists->setEditText(t); },
     KindValue{QString::fromUtf8("zoë &"), {2}}, kNone},
    {"album matching two media", [](D& d, const QString& t) { d.comboAlbumTitle->setEditText(t); },
     KindValue{"greatest", {1, 2}}, kNone},
    {"artist and album",
     [](D& d, const QString&) {
         // The apostrophe has to reach the search as plain text; taken as the end of a quoted SQL
         // string it would break the query.
         d.comboArtists->setEditText("o'neil");
         d.comboAlbumTitle->setEditText("other");
     },
     KindValue{"", {3}}, kNone},
    {"one category", [](D& d, const QString& t) { Choose(d.comboCategory, t); }, KindValue{"Current", {2, 5}},
     KindValue{"Jingles", {7, 9}}},
    {"some categories",
     [](D& d, const QString&) {
         // Ticked categories widen the list: a song in either one is listed. Songs 2 and 5 are
         // missing because they are in Current, as the row for one category shows.
         Choose(d.comboCategory, "<Some Categories>");
         Tick(d.listCategories, "Gold");
         Tick(d.listCategories, "Recurrent");
     },
     KindValue{"", {1, 3, 4}}, kNone},
    {"some categories with no link type",
     [](D& d, const QString&) {
         // The two categories together take in all three links, so the type alone narrows the list
         // to 8. <No Link Type> has the same number as <All Types>, and this row fails if the
         // dialog treats them alike.
         Choose(d.comboCategory, "<Some Categories>");
         Tick(d.listCategories, "Jingles");
         Tick(d.listCategories, "Promos");
         Choose(d.ComboType, "<No Link Type>");
     },
     kNone, KindValue{"", {8}}},
    {"some categories, none ticked", [](D& d, const QString&) { Choose(d.comboCategory, "<Some Categories>"); },
     KindValue{"", {1, 2, 3, 4, 5}}, kNone},
    {"no song type", [](D& d, const QString& t) { Choose(d.ComboType, t); }, KindValue{"<No Song Type>", {3}}, kNone},
    {"one type", [](D& d, const QString& t) { Choose(d.ComboType, t); }, KindValue{"Down", {2}}, kNone},
    {"some types",
     [](D& d, const QString& t) {
         Choose(d.ComboType, "<Some Types>");
         Tick(d.listTypes, t);
     },
     KindValue{"Up", {1, 4, 5}}, KindValue{"Long", {9}}},
    {"a medium (the songs' numbered past a gap, the links' of the Media table)",
     [](D& d, const QString& t) { Choose(d.comboMedia, t); }, KindValue{"Vinyl", {2}}, KindValue{"Cart", {7}}},
    {"no gender: 0 or none", [](D& d, const QString&) { Choose(d.comboGender, "<No Gender>"); }, KindValue{"", {3, 4}},
     KindValue{"", {9}}},
    {"one gender", [](D& d, const QString& t) { Choose(d.comboGender, t); }, KindValue{"Female", {2}}, kNone},
    {"item number", [](D& d, const QString& t) { d.txtItemNumber->setText(t); }, KindValue{"100", {1}},
     KindValue{"9", {9}}},
    {"track number", [](D& d, const QString& t) { d.txtTrackNumber->setText(t); }, KindValue{"3", {3}}, kNone},
    {"no cart", [](D& d, const QString&) { d.chkNoHardDisk->setChecked(true); }, KindValue{"", {2, 3}},
     KindValue{"", {8, 9}}},
    {"a cart", [](D& d, const QString& t) { d.txtHDRef->setText(t); }, KindValue{"00123", {1}},
     KindValue{"777", {7}}},
    {"no cart wins over a typed one",
     [](D& d, const QString&) {
         // Alone, this cart lists song 1 and the check box lists 2 and 3. If both conditions
         // applied, nothing would be left, so {2, 3} shows that the typed cart is dropped.
         d.txtHDRef->setText("00123");
         d.chkNoHardDisk->setChecked(true);
     },
     KindValue{"", {2, 3}}, kNone},
    {"no year", [](D& d, const QString&) { d.chkNoYear->setChecked(true); }, KindValue{"", {2, 3}}, kNone},
    {"a year", [](D& d, const QString& t) { d.txtYear->setText(t); }, KindValue{"1999", {1, 5}}, kNone},
    {"sweepers", [](D& d, const QString&) { d.chkSweeper->setChecked(true); }, kNone, KindValue{"", {7}}},
    {"notes in their plain text (the links' not RTF)", kNotes, KindValue{"favourite", {1}}, KindValue{"par", {8}}},
    {"notes: an RTF control word is no text", kNotes, KindValue{"par", {}}, kNone},
    {"notes: a character of the code page", kNotes, KindValue{QString::fromUtf8("ça"), {4}}, kNone},
    {"notes without web notes", kNotes, KindValue{"live", {}}, kNone},
    {"notes across a paragraph", kNotes, kNone, KindValue{"top*hour", {7}}},
    {"notes or web notes",
     [](D& d, const QString& t) {
         // The check box widens the search to a second text: "live" finds nothing in the notes
         // alone, as the row further up expects, and finds song 1 once web notes count as well.
         d.txtNotes->setText(t);
         d.chkSearchWebNotes->setChecked(true);
     },
     KindValue{"live", {1}}, KindValue{"jingle", {7}}},
    {"empty music title, empty product title", [](D& d, const QString&) { d.copyright[0].empty->setChecked(true); },
     KindValue{"", {2, 5}}, KindValue{"", {8, 9}}},
    {"music title, product title", [](D& d, const QString& t) { d.copyright[0].combo->setEditText(t); },
     KindValue{"[x] #1_a", {3}}, KindValue{"COLA", {7}}},
    {"performer", [](D& d, const QString& t) { d.copyright[1].combo->setEditText(t); }, KindValue{"THE band", {1}},
     kNone},
    {"tempo: any start, end T2", // entries: All, <No>, T1, T2 ...
     [](D& d, const QString&) { d.comboCharacteristicEnd[0]->setCurrentIndex(3); }, KindValue{"", {1}},
     KindValue{"", {7}}},
    {"tempo: start T3, any end", [](D& d, const QString&) { d.comboCharacteristicStart[0]->setCurrentIndex(4); },
     KindValue{"", {2}}, KindValue{"", {9}}},
    {"tempo: start T4, end T4",
     [](D& d, const QString&) {
         // With All at 0 and <No> at 1, the index is the tempo's number plus one, so 5 stands for
         // T4.
         d.comboCharacteristicStart[0]->setCurrentIndex(5);
         d.comboCharacteristicEnd[0]->setCurrentIndex(5);
     },
     KindValue{"", {4}}, kNone},
    {"tempo: no start, any end", [](D& d, const QString&) { d.comboCharacteristicStart[0]->setCurrentIndex(1); },
     KindValue{"", {3}}, kNone},
    {"separation override", [](D& d, const QString&) { d.chkSeparationOverride->setChecked(true); },
     KindValue{"", {2}}, kNone},
    {"hour restricted", [](D& d, const QString&) { d.chkRestrictions->setChecked(true); }, KindValue{"", {2}},
     KindValue{"", {8}}},
    {"not hour restricted (a missing day counts for neither)",
     [](D& d, const QString&) { d.chkNoRestrictions->setChecked(true); }, KindValue{"", {1, 4, 5}},
     KindValue{"", {7, 9}}},
    {"with all of these styles",
     [](D& d, const QString&) {
         // The option button says how the ticked styles are used: this one asks for songs that
         // have them, optNoStyles for songs without them.
         d.optStyles->setChecked(true);
         Tick(d.listStyles, "Rock");
     },
     KindValue{"", {1, 4, 5}}, kNone},
    {"with both styles",
     [](D& d, const QString&) {
         // Ticked styles narrow the list, the opposite of ticked categories: Rock alone gives {1,
         // 4, 5}, and adding Jazz leaves only 5, which has both.
         d.optStyles->setChecked(true);
         Tick(d.listStyles, "Rock");
         Tick(d.listStyles, "Jazz");
     },
     KindValue{"", {5}}, kNone},
    {"without these styles (no styles at all is not listed)",
     [](D& d, const QString&) {
         // Taking away the Rock songs 1, 4 and 5 would leave 2 and 3. Song 3 has no styles, and
         // such a song is left out here.
         d.optNoStyles->setChecked(true);
         Tick(d.listStyles, "Rock");
     },
     KindValue{"", {2}}, kNone},
    {"edited in the last day",
     [](D& d, const QString&) {
         // The check box switches the date criterion on and the option button picks its form. No
         // number of days is typed, so the row relies on the value the dialog opens with.
         d.chkDates->setChecked(true);
         d.optDateDays->setChecked(true);
     },
     KindValue{"", {1, 2}}, kNone},
    {"edited in the last months",
     [](D& d, const QString& t) {
         // No option button is set here, unlike in the other date rows, so the row also expects
         // the months to apply without one being picked.
         d.chkDates->setChecked(true);
         d.txtDateMonths->setText(t);
     },
     KindValue{"3", {1, 2, 3}}, KindValue{"1", {7}}},
    {"edited between, the pickers either way round, the last day whole",
     [](D& d, const QString&) {
         // The start picker gets the later of the two dates, so an unswapped range would be empty.
         // The later date must count to its end: a limit at its midnight would lose items edited
         // during that day.
         d.chkDates->setChecked(true);
         d.optDateBetween->setChecked(true);
         d.dtStartDate->setDate(QDate(2024, 3, 14));
         d.dtEndDate->setDate(QDate(2024, 1, 1));
     },
     KindValue{"", {2, 3}}, kNone},
    {"added in the last day",
     [](D& d, const QString&) {
         // Entry 1 asks for the date added; the rows above leave the box at its opening entry, the
         // date edited. The same last day gives {1, 2} for edited and {3} for added.
         d.chkDates->setChecked(true);
         d.comboDateType->setCurrentIndex(1);
         d.optDateDays->setChecked(true);
     },
     KindValue{"", {3}}, kNone},
    {"several criteria together",
     [](D& d, const QString&) {
         // The criteria are combined with AND: "band" gives {1, 2, 4, 5}, Current {2, 5} and 1999
         // {1, 5}, and 5 is the one song in all three.
         d.comboArtists->setEditText("band");
         Choose(d.comboCategory, "Current");
         d.txtYear->setText("1999");
     },
     KindValue{"", {5}}, kNone},
    {"a song number and other criteria: the number alone",
     [](D& d, const QString&) {
         // Current and Rock together would give song 5, and adding number 3 to them would give
         // nothing. The answer is 3, so the number sets the other criteria aside.
         d.txtNumber->setText("3");
         Choose(d.comboCategory, "Current");
         d.optStyles->setChecked(true);
         Tick(d.listStyles, "Rock");
     },
     KindValue{"", {3}}, kNone},
    {"a link number and other criteria: the number alone",
     [](D& d, const QString&) {
         // Sweepers alone lists link 7, so applying both conditions would find nothing.
         d.txtNumber->setText("8");
         d.chkSweeper->setChecked(true);
     },
     kNone, KindValue{"", {8}}},
};

TEST_P(SearchKindTest, EachCriterionListsTheItemsThatMeetIt)
{
    const bool links = GetParam().links;
    for (const CriterionRow& c : kCriteria) {
        const std::optional<KindValue>& value = links ? c.links : c.songs;
        // Has to come before the dialog is made and set, since the skipped setter may use a
        // control this kind doesn't have.
        if (!value)
            continue;
        // The lambda can hold references to the row and its value because Search runs it before
        // returning.
        const std::optional<SearchQuery> query = Search([&](D& d) { c.set(d, value->typed); });
        // Stops the whole table at the first refused search, because the query is dereferenced
        // below; the message carries the boxes that explain the refusal.
        ASSERT_TRUE(query) << c.what << ": " << Boxes().join(" | ").toStdString();
        EXPECT_EQ(query->IsLink(), links) << c.what;
        // For links the order is checked too: with nothing chosen they come by title as {9, 8, 7},
        // with a criterion by number, as {7, 8} for "i". Songs are sorted first, so their order
        // isn't tested here.
        EXPECT_EQ(links ? Rows(*query) : SortedRows(*query), value->rows) << c.what;
    }
    // Checked after the last row, so a search that was accepted but also raised a message box
    // fails as well.
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_P(SearchKindTest, TheDialogOpensWithTheKindsListsAndWords)
{
    const SearchKindRow& kind = GetParam();
    // The dialog is never shown in this test, so its lists and words must be in place once it has
    // been constructed.
    const std::unique_ptr<frmSearchForItem> d = kind.make();
    EXPECT_EQ(d->windowTitle(), kind.title);
    EXPECT_EQ(Entries(d->comboCategory), kind.categories);
    EXPECT_EQ(Entries(d->ComboType), kind.types);
    EXPECT_EQ(Entries(d->comboMedia), kind.media);
    EXPECT_EQ(d->chkNoHardDisk->text(), kind.noHardDisk);
}

TEST_P(SearchKindTest, WithoutReadableAudioTheMissingAudioBoxIsHiddenAndAsksForNothing)
{
    // Must be set before the dialog is made, as the group box is expected to be hidden straight
    // after construction.
    State().PrimaryAudioFlags = 0;
    const std::unique_ptr<frmSearchForItem> unreadable = GetParam().make();
    // isHidden() tells a box hidden on purpose from one whose dialog hasn't been shown;
    // isVisible() would be false in both cases.
    EXPECT_TRUE(unreadable->fraAudioOptions->isHidden());
    // A hidden check box can still be ticked from code, so this proves that OK ignores the tick
    // and doesn't merely rely on the user being unable to reach it.
    unreadable->chkAudioMissing->setChecked(true);
    unreadable->cmdOK_Click();
    ASSERT_TRUE(unreadable->Result());
    EXPECT_FALSE(unreadable->Result()->MissingAudio());
}

// The row's name ends the test's name, as in ".../Songs", so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothKinds, SearchKindTest, ::testing::Values(kSongs, kLinks),
                         [](const ::testing::TestParamInfo<SearchKindRow>& info) { return info.param.name; });

} // namespace
