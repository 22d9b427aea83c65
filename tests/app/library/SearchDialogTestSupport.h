/*
 * SetUp builds a new station file with Fill, reads its lookups and makes it the program's
 * database, and TearDown takes that database away again. A dialog's test hands Search a function
 * that sets the controls; Search presses OK and returns the query the dialog made. Rows or
 * SortedRows then runs that query on the same station, so a test compares item numbers instead of
 * SQL text. The clock, the characteristic names and the program database live outside the fixture,
 * which is why SetUp sets them before each test.
 */
#pragma once
// A small station for the search dialogs' tests: lookups, artists, titles, albums, songs and links
// whose every criterion some rows meet and others miss; the clock fixed at 15 March 2024, noon;
// and the rows a dialog's search chooses, read from the station with the search's filters.

#include "app/common/ProgramState.h"
#include "app/common/SearchQuery.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace searchtest {

inline double Day(int year, int month, int day, double fraction = 0)
{
    return vbrt::DateToOleDay(QDate(year, month, day)) + fraction;
}

// Twenty-four letters, A to X, one for each hour of a day. Fill puts a space in the place of a
// letter to bar that hour.
inline const QString kEveryHour = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");

class SearchStationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows' dates are laid out around this moment: song 1 was edited at 06:00 on the same
        // day and song 2 at 21:36 the day before. With the real clock their distance from today
        // would change with each run.
        vbrt::SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(12, 0)); });
        State().PrimaryAudioFlags = afReadableAudio;
        State().HardDiskItemWord = QStringLiteral("Cart");
        path = testsupport::TestPath(QStringLiteral("station.mdb"));
        std::unique_ptr<clsSVDatabase> db;
        // A fatal assertion inside a helper ends only the helper. The wrapper ends SetUp as well,
        // so the lines below don't use a null db.
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenNewStation(path, QStringLiteral("Search FM"), db, Fill));
        db->ReadCatsTypesStyles();
        // Taken before the move below, which leaves db null.
        database = db.get();
        SetProgramDatabase(std::move(db));
        // Entry 0 holds the characteristic's name and entries 1 to 6 its values. Characteristic 1
        // gets a name and T1 to T6, and the names of 2 to 5 are cleared so that none set by an
        // earlier test remains.
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        for (size_t v = 1; v <= 6; ++v)
            CharacteristicNames()[1][v] = QStringLiteral("T%1").arg(v);
        for (size_t c = 2; c <= 5; ++c)
            CharacteristicNames()[c][0].clear();
        ui::TakeShownDialogs();
    }
    void TearDown() override
    {
        // Cleared first, so the pointer doesn't outlive the database released on the next line.
        database = nullptr;
        SetProgramDatabase(nullptr);
    }

    // Static, so that SetUp can pass it as a plain function; it gets the raw file, before there is
    // a program database to ask for.
    static void Fill(jet::Database& db)
    {
        struct Lookup {
            const char* table;
            int number;
            const char* name;
        };
        // The numbers have gaps, such as link categories 1 and 4 or styles 1, 3 and 10. Code that
        // takes a list position for an item number therefore finds another row or none.
        for (const Lookup& l : std::initializer_list<Lookup>{
                 {"SongCategories", 1, "Gold"},
                 {"SongCategories", 2, "Current"},
                 {"SongCategories", 3, "Recurrent"},
                 {"SongTypes", 1, "Up"},
                 {"SongTypes", 2, "Down"},
                 {"LinkCategories", 1, "Jingles"},
                 {"LinkCategories", 4, "Promos"},
                 {"LinkTypes", 1, "Short"},
                 {"LinkTypes", 2, "Long"},
                 {"Gender", 1, "Male"},
                 {"Gender", 2, "Female"},
                 {"Media", 1, "CD"},
                 {"Media", 3, "Vinyl"},
                 {"Media", 4, "Cart"},
                 {"Styles", 1, "Rock"},
                 {"Styles", 3, "Pop"},
                 {"Styles", 10, "Jazz"},
             })
            db.Execute(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (?, ?)").arg(l.table),
                       {l.number, QString::fromUtf8(l.name)});
        // The doubled apostrophe stores O'Neil. Names with an apostrophe, square brackets, an
        // ampersand or a letter outside ASCII show whether a search text reaches the query
        // unchanged.
        db.Execute("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band'), (2, ?), (3, "
                   "'O''Neil [live]'), (4, 'Band of Gold')",
                   {QString::fromUtf8("Zoë & Co")});
        // The percent sign and the underscore are wildcards of LIKE, so these titles show whether
        // a typed one is matched as a plain character.
        db.Execute("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun'), (3, '50% "
                   "Love'), (4, ?), (5, 'Sky_High')",
                   {QString::fromUtf8("Ça plane")});
        // An album is found by media and item number together: song 1 carries 1 and 100, song 2
        // carries 3 and 7. "Greatest" is also the start of "Greatest Hits", which tells a whole
        // match from a partial one.
        db.Execute("INSERT INTO Albums (Media, ItemNumber, AlbumTitle) VALUES (1, 100, 'Greatest'), (3, 7, 'Greatest "
                   "Hits'), (1, 200, 'Other')");
        // Binds as NULL, which SQL compares differently from the 0 and the empty strings that
        // other rows hold in the same columns.
        const QVariant null;
        // Number, title, artists 1 and 2, category, type, gender, media, item, track, reference, year,
        // notes, web notes, music title, performer, characteristic 1, separation override, edited,
        // added, styles.
        const QVariantList songs[] = {
            {1,
             1,
             1,
             0,
             1,
             1,
             1,
             1,
             100,
             1,
             "00123",
             1999,
             "{\\rtf1\\ansi Morning \\par favourite}",
             "{\\rtf1 live version}",
             "Blue Sky",
             "The Band",
             12,
             0,
             Day(2024, 3, 15, 0.25),
             Day(2023, 1, 1),
             "Y"},
            {2,
             2,
             2,
             1,
             2,
             2,
             2,
             3,
             7,
             2,
             "",
             0,
             "plain Sun text",
             null,
             "",
             null,
             34,
             5,
             Day(2024, 3, 14, 0.9),
             Day(2024, 2, 15),
             "  Y      Y"},
            {3,
             3,
             3,
             0,
             1,
             0,
             null,
             1,
             200,
             3,
             null,
             null,
             null,
             null,
             "100% \"Pure\" [x] #1_a",
             null,
             0,
             0,
             Day(2024, 1, 1),
             Day(2024, 3, 15, 0.5),
             ""},
            {4,    4,         4,    0,  3, 1,    0,    0,    0, 0, "A7", 2005, "{\\rtf1\\ansi \\'c7a plane pour moi}",
             null, "O'Brien", null, 44, 0, null, null, "Y Y"},
            {5,    5,           1, 0, 2, 1, 1, 0, 0, 0, "00124", 1999, null, null, null, null, 11, 0, Day(2023, 6, 1),
             null, "Y        Y"},
        };
        // Values are bound by position, so a column added here needs its value at the same place
        // in each row above.
        for (const QVariantList& row : songs)
            db.Execute("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, ArtistNumber2, Category, Type, "
                       "Gender, Media, MediaItemNumber, MediaTrackNumber, HDReference, Year, Notes, WebNotes, "
                       "MusicTitle, Performer, Characteristic1, SeparationOverride, LastEditedDate, "
                       "OriginallyAddedDate, Styles) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?)",
                       row);
        // Number, title, category, type, sweeper, notes, web notes, product title, reference, media,
        // item, gender, characteristic 1, edited.
        const QVariantList links[] = {
            {7, "Station ID", 1, 1, -1, "{\\rtf1 Top \\par of hour}", "jingle", "Cola", "777", 4, 5, 2, 12,
             Day(2024, 3, 15)},
            {8, "Drive Promo", 4, 0, 0, "par for the course", null, "", "", 0, 0, 1, 0, Day(2023, 3, 1)},
            {9, "50% off Sale", 1, 2, null, null, null, null, null, 1, 9, 0, 31, null},
        };
        // Link 8 stores 0 and empty strings where link 9 has NULL, so a filter meets both forms of
        // an unset field. Link 8's notes hold "par" as a real word, link 7's only as a control
        // word.
        for (const QVariantList& row : links)
            db.Execute("INSERT INTO Links (ItemNumber, ItemTitle, Category, Type, IsSweeper, LinkNotes, WebNotes, "
                       "ProductTitle, HDReference, Media, MediaItemNumber, Gender, Characteristic1, LastEditedDate) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       row);
        // Opens each hour of the seven days for both tables. It must run before the exceptions
        // below, which it would otherwise overwrite.
        for (const char* table : {"Songs", "Links"})
            for (int d = 1; d <= 7; ++d)
                db.Execute(QStringLiteral("UPDATE %1 SET HourRestrictions%2 = ?").arg(table).arg(d), {kEveryHour});
        // The first 23 letters and a space: the text keeps its length of 24 and only the last hour
        // is barred. Song 2 gets it on day 1 and link 8 on day 3, while song 3 has NULL on day 7.
        const QString barred = kEveryHour.left(23) + QLatin1Char(' ');
        db.Execute("UPDATE Songs SET HourRestrictions1 = ? WHERE ItemNumber = 2", {barred});
        db.Execute("UPDATE Songs SET HourRestrictions7 = NULL WHERE ItemNumber = 3");
        db.Execute("UPDATE Links SET HourRestrictions3 = ? WHERE ItemNumber = 8", {barred});
    }

    // The numbers of the rows the search lists, in its order, the styles filter applied.
    std::vector<int> Rows(const SearchQuery& query) const
    {
        const BoundStatement statement = query.Statement();
        jet::RecordsetPtr rs = database->SVDatabase->OpenSnapshot(statement.Sql, statement.Values);
        std::vector<int> numbers;
        // The styles are checked here, row by row, because running the statement alone doesn't
        // apply that filter.
        for (; !rs->IsEOF(); rs->MoveNext())
            if (query.StylesPass(rs->Value("Styles").toString()))
                numbers.push_back(rs->Value("ItemNumber").toInt());
        return numbers;
    }
    // For tests that care which rows are found but not in what order.
    std::vector<int> SortedRows(const SearchQuery& query) const
    {
        std::vector<int> numbers = Rows(query);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    static QStringList Boxes() { return testsupport::TakeBoxTexts(); }

    testsupport::ScriptedAnswerer answerer;
    QString path;
    // Not owned: the program database holds the object, and this is valid from SetUp to TearDown.
    clsSVDatabase* database = nullptr;
};

using Numbers = std::vector<int>;

// Chooses the entry of `combo` showing `text` (which must be there).
inline void Choose(QComboBox* combo, const QString& text)
{
    // findText answers -1 when no entry matches. The assertion then leaves only this function: the
    // combo keeps its old choice and the calling test runs on, already marked as failed.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// Ticks the one entry of `list` showing `text`.
inline void Tick(QListWidget* list, const QString& text)
{
    // An exact match, so "Rock" doesn't also find a longer name. None or two of the same text fail
    // the assertion, which also guards front() against an empty list.
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    found.front()->setCheckState(Qt::Checked);
}

// A list's entries, each as "text=number".
inline QStringList Entries(const QComboBox* combo)
{
    // Gives "Gold=1" for category 1. An entry without data reads as 0.
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << QStringLiteral("%1=%2").arg(combo->itemText(i)).arg(combo->itemData(i).toInt());
    return out;
}

// A station test over one kind of search dialog.
template <class Dialog> class SearchDialogTest : public SearchStationTest {
protected:
    // A fresh dialog set by `set`, then OK: the search, or none when OK refused.
    std::optional<SearchQuery> Search(const std::function<void(Dialog&)>& set)
    {
        // A new dialog for each call, so no setting carries over from an earlier search. OK is
        // called directly, without showing the dialog or running an event loop.
        Dialog dialog;
        set(dialog);
        dialog.cmdOK_Click();
        return dialog.Result();
    }
};

} // namespace searchtest
