// The song search dialog driven through its controls and OK: its order, date column and styles,
// the checks and the look-ups' messages, the controls' own rules, and typed text that stays text
// (the criteria of both kinds are in frmSearchForItemTest.cpp).

#include "SearchDialogTestSupport.h"

#include "app/library/frmSearchForSong.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace searchtest;

namespace {

using SongSearchTest = SearchDialogTest<frmSearchForSong>;

TEST_F(SongSearchTest, OrderDateColumnStylesAndMissingAudioOfTheSearch)
{
    // With nothing set the query takes in the whole list, and Rows keeps the order in which the
    // query returns it, so 3, 1, 4, 2, 5 is the title order. Tests that don't care about order
    // compare SortedRows instead.
    const std::optional<SearchQuery> all = Search([](frmSearchForSong&) {});
    ASSERT_TRUE(all);
    EXPECT_EQ(Rows(*all), (Numbers{3, 1, 4, 2, 5})) << "every song by title";
    EXPECT_FALSE(all->FiltersStyles());
    EXPECT_EQ(all->GetDateColumn(), SearchQuery::DateColumn::None);

    // Several criteria at once must all hold. "band" is typed in lower case and need not be a full
    // artist name, and 999 months is a span of about 83 years, so the date condition is switched
    // on without being narrow.
    const std::optional<SearchQuery> criteria = Search([](frmSearchForSong& d) {
        d.comboArtists->setEditText("band");
        d.chkAudioMissing->setChecked(true);
        d.chkDates->setChecked(true);
        d.txtDateMonths->setText("999");
        d.optNoStyles->setChecked(true);
        Tick(d.listStyles, "Pop");
        Tick(d.listStyles, "Jazz");
    });
    ASSERT_TRUE(criteria);
    EXPECT_EQ(Rows(*criteria), (Numbers{1})) << "by title, without Pop and Jazz";
    EXPECT_EQ(criteria->GetOrder(), SearchQuery::Order::Title);
    // Ticking the date box does more than filter: it also chooses which date the results show,
    // where the plain search above had None.
    EXPECT_EQ(criteria->GetDateColumn(), SearchQuery::DateColumn::LastEdited);
    EXPECT_TRUE(criteria->MissingAudio());
    EXPECT_TRUE(criteria->NotStyles());
    // The styles travel as a string of 64 characters, one place for each style number, with Y at
    // the ticked ones. Here the two ticked styles hold places 3 and 10, and leftJustified fills
    // the rest with blanks. A shift by one place would filter by another style.
    EXPECT_EQ(criteria->Styles(), QString("  Y      Y").leftJustified(64, ' '));

    // A number search: no order, no styles, and the missing-audio box cleared.
    frmSearchForSong dialog;
    // Leading zeros don't matter: "0004" is read as 4.
    dialog.txtNumber->setText("0004");
    dialog.chkAudioMissing->setChecked(true);
    dialog.optStyles->setChecked(true);
    Tick(dialog.listStyles, "Jazz");
    // OK is called on a dialog the test keeps, not through Search, because the state of a control
    // is checked afterwards as well as the query.
    dialog.cmdOK_Click();
    ASSERT_TRUE(dialog.Result());
    EXPECT_EQ(Rows(*dialog.Result()), (Numbers{4}));
    EXPECT_EQ(dialog.Result()->GetOrder(), SearchQuery::Order::None);
    EXPECT_FALSE(dialog.Result()->MissingAudio());
    // The box itself is cleared, not just left out of the query, so the dialog shows what was
    // really searched for.
    EXPECT_FALSE(dialog.chkAudioMissing->isChecked());
    EXPECT_FALSE(dialog.Result()->FiltersStyles());
}

TEST_F(SongSearchTest, ChecksAndLookUpsRefuseWithTheirMessagesAndKeepTheCriteria)
{
    using D = frmSearchForSong;
    // Each case puts exactly one fault into a fresh dialog. The first two also type a valid
    // number, which shows that these checks come before the number search that would otherwise
    // ignore the remaining criteria.
    struct Case {
        const char* what;
        std::function<void(D&)> set;
        QString box;
    } cases[] = {
        {"both hour boxes, even with a number",
         [](D& d) {
             d.txtNumber->setText("3");
             d.chkRestrictions->setChecked(true);
             d.chkNoRestrictions->setChecked(true);
         },
         "You cannot Search for both Songs 'with' and 'without' Hour Restrictions"},
        {"a style option without a style",
         [](D& d) {
             d.txtNumber->setText("3");
             d.optStyles->setChecked(true);
         },
         "You must select at least 1 style"},
        {"no such artist", [](D& d) { d.comboArtists->setEditText("Nobody"); },
         "There are no songs by the Artist you have specified in this database"},
        {"no such title", [](D& d) { d.comboTitle->setEditText("zzz"); },
         "There are no songs containing the title you have specified in this database"},
        {"no such album", [](D& d) { d.comboAlbumTitle->setEditText("Greatest Misses"); },
         "There are no songs containing the album title you have specified in this database"},
    };
    for (const Case& c : cases) {
        frmSearchForSong dialog;
        c.set(dialog);
        // The dialog must be shown first, or the check that it stays open would fail even for a
        // correct refusal.
        dialog.show();
        dialog.cmdOK_Click();
        EXPECT_FALSE(dialog.Result()) << c.what;
        EXPECT_TRUE(dialog.isVisible()) << c.what << ": the dialog stays open";
        // Comparing with a list of one entry also catches a second message following the first.
        EXPECT_EQ(Boxes(), QStringList{c.box}) << c.what;
        ASSERT_FALSE(answerer.Boxes().isEmpty());
        // The mask 0x70 keeps only the icon part of the message box flags and drops the buttons. A
        // look-up that finds nothing is information, while a contradictory or incomplete choice
        // gets the exclamation mark.
        EXPECT_EQ(answerer.Boxes().constLast().buttons & 0x70,
                  c.box.startsWith("There are") ? ui::vbInformation : ui::vbExclamation)
            << c.what;
        // A busy pointer set for the look-up has to be put back before its message comes up.
        EXPECT_EQ(answerer.Boxes().constLast().pointer, ui::vbDefault) << c.what;
        // Nothing was cleared: putting the one fault right lets OK through.
        if (dialog.chkNoRestrictions->isChecked()) {
            // Only the first case ticks this box, so only that case is carried on to a successful
            // OK. The 3 typed earlier is still in its box and finds song 3.
            dialog.chkNoRestrictions->setChecked(false);
            dialog.cmdOK_Click();
            ASSERT_TRUE(dialog.Result()) << c.what;
            EXPECT_EQ(SortedRows(*dialog.Result()), (Numbers{3})) << c.what;
        }
    }
}

TEST_F(SongSearchTest, AFailingLookUpIsReportedAndTheDialogStaysOpen)
{
    // Renaming the table makes the artist look-up fail inside the database. The dialog can still
    // be built, since the artist list is read only when it drops down, so the single message comes
    // from OK.
    database->SVDatabase->Execute("ALTER TABLE Artists RENAME TO ArtistsGone");
    frmSearchForSong dialog;
    dialog.show();
    dialog.comboArtists->setEditText("band");
    dialog.cmdOK_Click();
    EXPECT_FALSE(dialog.Result());
    EXPECT_TRUE(dialog.isVisible());
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    // Only the start of the message is held to a fixed wording.
    EXPECT_TRUE(boxes.front().startsWith("There was a problem looking up the artist")) << boxes.front().toStdString();
    EXPECT_EQ(dialog.comboArtists->currentText(), "band");
    // The other criteria still work once the artist is left out.
    dialog.comboArtists->setEditText(QString());
    // The same dialog is used again: a failed look-up must leave nothing behind that blocks the
    // next OK.
    dialog.txtYear->setText("2005");
    dialog.cmdOK_Click();
    ASSERT_TRUE(dialog.Result());
    EXPECT_EQ(SortedRows(*dialog.Result()), (Numbers{4}));
}

TEST_F(SongSearchTest, MoreThanFiftyMatchesWarnAndTakeTheFirstFifty)
{
    // Numbers 100 to 150 make 51 matches, one over the limit. Song and title share a number, so
    // the song numbers in the result tell which titles were taken.
    for (int n = 0; n < 51; ++n) {
        database->SVDatabase->Execute("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (?, ?)",
                                      {100 + n, QStringLiteral("Many %1").arg(n)});
        database->SVDatabase->Execute("INSERT INTO Songs (ItemNumber, TitleNumber) VALUES (?, ?)", {100 + n, 100 + n});
    }
    std::optional<SearchQuery> query = Search([](frmSearchForSong& d) { d.comboTitle->setEditText("many"); });
    ASSERT_TRUE(query);
    EXPECT_EQ(Boxes(), QStringList{"Warning: The Song Title you have entered has matched more than 50 Song Titles, so "
                                   "only partial results will be displayed"});
    const Numbers rows = SortedRows(*query);
    // "First" means by number, not by title. Sorted as text, "Many 9" would come last and 109
    // would drop out, leaving 150 as the highest; by number it is 150 that drops out and 149 is
    // the highest.
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows.front(), 100);
    EXPECT_EQ(rows.back(), 149);

    // Taking out number 150 leaves the boundary case of exactly fifty matches. The same rows come
    // back, now complete.
    database->SVDatabase->Execute("DELETE FROM Songs WHERE ItemNumber = 150");
    database->SVDatabase->Execute("DELETE FROM SongTitles WHERE TitleNumber = 150");
    query = Search([](frmSearchForSong& d) { d.comboTitle->setEditText("many"); });
    ASSERT_TRUE(query);
    EXPECT_TRUE(Boxes().isEmpty()) << "exactly fifty: no warning";
    EXPECT_EQ(SortedRows(*query).size(), 50u);
}

// Text typed into any box is matched as text: quotes, brackets, LIKE's own characters, a
// column's name and SQL never change what the search does, and non-ASCII text matches case-blind.
TEST_F(SongSearchTest, HostileAndNonAsciiTextIsPlainTextToMatch)
{
    using D = frmSearchForSong;
    // The cases name their box by text, and this table turns the name into the setter of the
    // control.
    struct Box {
        const char* name;
        std::function<void(D&, const QString&)> type;
    } boxes[] = {
        {"title", [](D& d, const QString& t) { d.comboTitle->setEditText(t); }},
        {"artist", [](D& d, const QString& t) { d.comboArtists->setEditText(t); }},
        {"album", [](D& d, const QString& t) { d.comboAlbumTitle->setEditText(t); }},
        {"notes", [](D& d, const QString& t) { d.txtNotes->setText(t); }},
        {"music title", [](D& d, const QString& t) { d.copyright[0].combo->setEditText(t); }},
        {"reference", [](D& d, const QString& t) { d.txtHDRef->setText(t); }},
    };
    // The wildcard cases work because the expected rows are so few: were "%" still a wildcard it
    // would match any title, but as text it finds only song 3. In the same way "_" finds only the
    // title that contains an underscore, and column names such as "ItemTitle" find nothing.
    struct Case {
        const char* typed;
        const char* box;
        // Empty rows mean two things. A backslash in the title box is refused by the look-up, so
        // there is no query at all; an apostrophe in the reference box gives a valid query that
        // finds no songs.
        Numbers rows; // empty with a look-up: the look-up's message
    } cases[] = {
        {"\" OR 1=1 --", "title", {}},
        {"'); DROP TABLE Songs;--", "artist", {}},
        {"' OR ''='", "album", {}},
        {"ItemTitle", "title", {}},
        {"ArtistName", "artist", {}},
        {"Notes", "notes", {}},
        {"MusicTitle", "music title", {}},
        {"%", "title", {3}},
        {"%", "music title", {3}},
        {"_", "title", {5}},
        {"_a", "music title", {3}},
        {"[live]", "artist", {3}},
        {"[", "artist", {3}},
        {"#1", "music title", {3}},
        {"\"Pure\"", "music title", {3}},
        {"O'", "artist", {3}},
        {"O'", "music title", {4}},
        {"\\", "title", {}},
        {"'", "reference", {}},
        {"A7", "reference", {4}},
        {"a7", "reference", {4}},
        {"ZOË", "artist", {2}},
        {"Ç", "title", {4}},
        {"\xc3\xa7"
         "A PLANE",
         "notes",
         {4}},
        {"日本", "title", {}},
    };
    for (const Case& c : cases) {
        // The literals hold UTF-8 bytes. The one beginning with \xc3\xa7 is split before "A PLANE"
        // because a hex escape takes in all hex digits that follow, and the A would become part of
        // it.
        const QString typed = QString::fromUtf8(c.typed);
        const Box* box = nullptr;
        for (const Box& b : boxes)
            if (QLatin1String(b.name) == QLatin1String(c.box))
                box = &b;
        // A box name that is missing from the table stops the test here, before the null pointer
        // is used.
        ASSERT_NE(box, nullptr);
        const std::optional<SearchQuery> query = Search([&](D& d) { box->type(d, typed); });
        // Title, artist and album are looked up before the query is made and can refuse the
        // search. The other boxes go into the query without a look-up.
        const bool lookup =
            QByteArray(c.box) == "title" || QByteArray(c.box) == "artist" || QByteArray(c.box) == "album";
        if (lookup && c.rows.empty()) {
            EXPECT_FALSE(query) << c.typed << " in " << c.box;
            EXPECT_EQ(Boxes().size(), 1) << c.typed << " in " << c.box << ": the look-up's message";
            continue;
        }
        ASSERT_TRUE(query) << c.typed << " in " << c.box << ": " << Boxes().join(" | ").toStdString();
        EXPECT_EQ(SortedRows(*query), c.rows) << c.typed << " in " << c.box;
    }
    // The SQL typed above included a DROP TABLE, so the songs are counted once more at the end.
    EXPECT_EQ(database->SVDatabase->OpenSnapshot("SELECT COUNT(*) FROM Songs")->Value(0).toInt(), 5);
}

TEST_F(SongSearchTest, TheDialogOpensWithTheStationsListsAndItsDefaults)
{
    frmSearchForSong d;
    EXPECT_EQ(d.tbsSearchInfo->currentIndex(), 0);
    QStringList tabs;
    for (int i = 0; i < d.tbsSearchInfo->count(); ++i)
        tabs << d.tbsSearchInfo->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"General", "Advanced", "Other", "Date Range", "Copyright"}));
    // Entries writes each item as its text and its number. "All" and "none" differ by number here,
    // 0 against -1.
    EXPECT_EQ(Entries(d.comboGender), (QStringList{"All Genders=0", "<No Gender>=-1", "Male=1", "Female=2"}));
    // Both special entries carry 0 here, so the number alone cannot tell "all" from "none" for a
    // tempo; code that reads this combo has to look at more than the number.
    EXPECT_EQ(Entries(d.comboCharacteristicStart[0]),
              (QStringList{"All Tempo=0", "<No Tempo>=0", "T1=1", "T2=2", "T3=3", "T4=4", "T5=5", "T6=6"}));
    EXPECT_EQ(d.listStyles->count(), 3);
    EXPECT_EQ(d.lblHDRef->text(), "Cart:");
    // isHidden is asked, not isVisible, because the dialog has not been shown yet and isVisible
    // would be false for all its controls.
    for (int n = 1; n < 5; ++n)
        EXPECT_TRUE(d.comboCharacteristicStart[n]->isHidden() && d.lblCharacteristic[n]->isHidden()) << n;
    EXPECT_TRUE(d.optAllStyles->isChecked());
    EXPECT_FALSE(d.fraStyles->isEnabled());
    EXPECT_FALSE(d.chkSearchWebNotes->isEnabled());
    EXPECT_EQ(d.txtDateMonths->text(), "1");
    EXPECT_EQ(d.txtDateDays->text(), "1");
    // The range opens one calendar month wide, ending on 15 March 2024.
    EXPECT_EQ(d.dtStartDate->date(), QDate(2024, 2, 15));
    EXPECT_EQ(d.dtEndDate->date(), QDate(2024, 3, 15));
    EXPECT_FALSE(d.fraDates->isEnabled());
    EXPECT_EQ(d.comboDateType->currentText(), "Songs Edited");
    // The long lists are read only when they first drop down, and only once.
    EXPECT_EQ(d.comboTitle->count(), 0);
    EXPECT_EQ(d.comboArtists->count(), 0);
    d.comboArtists->setEditText("Ban");
    // Opening the popup fills the list. A QComboBox that was empty makes its first new item
    // current, which would replace the typed "Ban" with "Band of Gold" unless the text is put
    // back.
    d.comboArtists->showPopup();
    d.comboArtists->hidePopup();
    EXPECT_EQ(Entries(d.comboArtists).size(), 4);
    EXPECT_EQ(d.comboArtists->itemText(0), "Band of Gold");
    EXPECT_EQ(d.comboArtists->currentText(), "Ban") << "the typed text stays";
    d.comboAlbumTitle->showPopup();
    d.comboAlbumTitle->hidePopup();
    EXPECT_EQ(d.comboAlbumTitle->count(), 3);
    d.copyright[0].combo->showPopup();
    d.copyright[0].combo->hidePopup();
    QStringList musicTitles;
    for (int i = 0; i < d.copyright[0].combo->count(); ++i)
        musicTitles << d.copyright[0].combo->itemText(i);
    // Sorted because the order of this list is not what is being checked.
    musicTitles.sort();
    EXPECT_EQ(musicTitles, (QStringList{"100% \"Pure\" [x] #1_a", "Blue Sky", "O'Brien"})) << "empty values left out";

    // Only hard-disk items: no media, item, track or album rows, and none of their conditions.
    database->DBOnlyAllowHardDiskItems = 1;
    database->UseSingleCharacteristics = 1;
    frmSearchForSong hardDisk;
    hardDisk.show();
    EXPECT_TRUE(hardDisk.comboMedia->isHidden());
    EXPECT_TRUE(hardDisk.txtItemNumber->isHidden());
    EXPECT_TRUE(hardDisk.comboAlbumTitle->isHidden());
    EXPECT_TRUE(hardDisk.comboCharacteristicEnd[0]->isHidden());
    // With the end combo gone, the start combo takes over its room and becomes clearly wider than
    // half of a full-width combo.
    EXPECT_GT(hardDisk.comboCharacteristicStart[0]->width(), hardDisk.comboGender->width() / 2 + 10);
    // Setting text works on a hidden box too. Had its value been used, the search would be
    // narrowed by item number 100; instead the tempo alone decides and finds song 4.
    hardDisk.txtItemNumber->setText("100");
    // The two special entries come first, so T4 is at index 4 + 1 = 5.
    hardDisk.comboCharacteristicStart[0]->setCurrentIndex(5); // T4: 44
    hardDisk.cmdOK_Click();
    ASSERT_TRUE(hardDisk.Result());
    EXPECT_EQ(SortedRows(*hardDisk.Result()), (Numbers{4}));
    d.show();
    for (int tab = 0; tab < d.tbsSearchInfo->count(); ++tab) {
        d.tbsSearchInfo->setCurrentIndex(tab);
        testsupport::SaveWindowShot(d, QStringLiteral("frmSearchForSong-%1").arg(tab));
    }
}

TEST_F(SongSearchTest, TheControlsFollowTheirRules)
{
    frmSearchForSong d;
    d.show();
    // "<Some Categories>" offers Choose; Choose lays the tick list over the combo; another entry
    // hides both, and the ticks stay for next time.
    EXPECT_TRUE(d.chkChooseCategories->isHidden());
    Choose(d.comboCategory, "<Some Categories>");
    EXPECT_FALSE(d.chkChooseCategories->isHidden());
    d.chkChooseCategories->setChecked(true);
    EXPECT_TRUE(d.listCategories->isVisible());
    // x() counts from a widget's own parent, so the combo's corner is mapped into the tick list's
    // parent before the two are compared.
    EXPECT_EQ(d.listCategories->x(), d.comboCategory->mapTo(d.listCategories->parentWidget(), QPoint()).x());
    Tick(d.listCategories, "Current");
    testsupport::SaveWindowShot(d, QStringLiteral("frmSearchForSong-choose"));
    Choose(d.comboCategory, "<All Categories>");
    EXPECT_TRUE(d.listCategories->isHidden());
    EXPECT_TRUE(d.chkChooseCategories->isHidden());
    Choose(d.comboCategory, "<Some Categories>");
    d.chkChooseCategories->setChecked(true);
    EXPECT_EQ(d.listCategories->findItems("Current", Qt::MatchExactly).constFirst()->checkState(), Qt::Checked);

    // Escape in a tick list closes the list and leaves the dialog open.
    QTest::keyClick(d.listCategories, Qt::Key_Escape);
    // The list has to use up the key itself. If it went on to the dialog, it would cancel the
    // search, as it does from the notes box at the end of this test.
    EXPECT_TRUE(d.listCategories->isHidden());
    // The check box goes off together with the list, so the next tick opens it again.
    EXPECT_FALSE(d.chkChooseCategories->isChecked());
    EXPECT_TRUE(d.isVisible());

    // Empty boxes disable their boxes; notes enable "Also WebNotes".
    d.chkNoYear->setChecked(true);
    EXPECT_FALSE(d.txtYear->isEnabled());
    d.copyright[3].empty->setChecked(true);
    EXPECT_FALSE(d.copyright[3].combo->isEnabled());
    d.copyright[3].empty->setChecked(false);
    EXPECT_TRUE(d.copyright[3].combo->isEnabled());
    d.txtNotes->setText("   ");
    // Blanks alone count as no notes, while " a " counts as notes.
    EXPECT_FALSE(d.chkSearchWebNotes->isEnabled());
    d.txtNotes->setText(" a ");
    EXPECT_TRUE(d.chkSearchWebNotes->isEnabled());
    d.optStyles->setChecked(true);
    EXPECT_TRUE(d.fraStyles->isEnabled());

    // The date frame and the date rule.
    d.chkDates->setChecked(true);
    EXPECT_TRUE(d.fraDates->isEnabled());
    // Of the three ways to give a date, months is the one chosen at the start, so only its box is
    // open for typing even though the whole frame is enabled.
    EXPECT_TRUE(d.txtDateMonths->isEnabled());
    EXPECT_FALSE(d.txtDateDays->isEnabled());
    EXPECT_FALSE(d.dtStartDate->isEnabled());
    d.optDateBetween->setChecked(true);
    EXPECT_TRUE(d.dtStartDate->isEnabled() && d.dtEndDate->isEnabled());
    EXPECT_FALSE(d.txtDateMonths->isEnabled());

    // Number boxes take digits (typed; pasted text is read for its leading number).
    QTest::keyClicks(d.txtNumber, "1a-2.b3");
    // The letters, the minus sign and the point are dropped one by one and the digits around them
    // stay: "1a-2.b3" leaves 123.
    EXPECT_EQ(d.txtNumber->text(), "123");
    QTest::keyClicks(d.txtYear, "19x");
    QTest::keyClicks(d.txtHDRef, "A1");
    EXPECT_EQ(d.txtHDRef->text(), "A1") << "a reference that is not numeric takes letters";
    // The flag changes while the dialog is open and works at the next key, so the rule is read as
    // keys arrive and not once at the start.
    State().PrimaryAudioFlags = afReadableAudio | afNumericReference;
    d.txtHDRef->clear();
    QTest::keyClicks(d.txtHDRef, "A1");
    EXPECT_EQ(d.txtHDRef->text(), "1");

    // Escape elsewhere cancels: no search.
    QTest::keyClick(d.txtNotes, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Result());
}

// The functions are static, so no dialog, fixture or database is needed.
TEST(SearchDialogNumbers, TheMonthAndDayBoxesAreHeldToOneTo9999)
{
    // Text is read up to the first character that doesn't belong to a number, rounded, then held
    // to the range: "2.6" becomes 3, "12x" gives 12, "99999" is cut to 9999, and "-5" or text
    // without a number is raised to 1.
    struct Case {
        const char* text;
        const char* held;
    } cases[] = {{"0", "1"},    {"abc", "1"},  {"", "1"},         {"2.6", "3"}, {"2.4", "2"},
                 {" 12", "12"}, {"12x", "12"}, {"99999", "9999"}, {"-5", "1"},  {".7", "1"}};
    for (const Case& c : cases)
        EXPECT_EQ(frmSearchForItem::HeldDateCount(c.text), c.held) << c.text;
    // A leading zero doesn't mean octal: 042 is 42.
    EXPECT_EQ(frmSearchForItem::NumberRead(" 042x"), 42);
    EXPECT_EQ(frmSearchForItem::NumberRead("x42"), 0);
    // A number too large for 32 bits stops at the largest value and doesn't wrap round to a wrong
    // song.
    EXPECT_EQ(frmSearchForItem::NumberRead("99999999999999"), INT32_MAX);
}

TEST_F(SongSearchTest, CancelTheCloseBoxAndUnattendedGiveNoSearch)
{
    frmSearchForSong d;
    d.comboTitle->setEditText("sky");
    // RunModal doesn't return until the dialog ends, so the click is queued beforehand and
    // delivered by the event loop that runs inside it.
    QMetaObject::invokeMethod(d.cmdCancel, &QPushButton::click, Qt::QueuedConnection);
    EXPECT_FALSE(d.RunModal());
    QMetaObject::invokeMethod(&d, &QWidget::close, Qt::QueuedConnection);
    EXPECT_FALSE(d.RunModal()) << "the close box";
    // The same dialog runs again with "sky" still typed: cancelling drops the search, not the
    // criteria.
    QMetaObject::invokeMethod(d.cmdOK, &QPushButton::click, Qt::QueuedConnection);
    const std::optional<SearchQuery> ok = d.RunModal();
    ASSERT_TRUE(ok);
    EXPECT_EQ(SortedRows(*ok), (Numbers{1, 5}));
    // The run before ended with a result, so this Cancel shows that an old result is not handed
    // out again.
    QMetaObject::invokeMethod(d.cmdCancel, &QPushButton::click, Qt::QueuedConnection);
    EXPECT_FALSE(d.RunModal()) << "each run starts without a search";

    ui::SetUnattended(true);
    // No click is queued this time: if the dialog did open, the test would hang here.
    EXPECT_FALSE(d.RunModal());
    // The setting holds for the whole program, so it is put back before other tests need their
    // dialogs.
    ui::SetUnattended(false);
}

} // namespace
