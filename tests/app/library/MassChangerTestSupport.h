#pragma once
// The fixtures of the mass changer windows' tests: a fresh station with the clock held at
// 14 March 2026 09:30:15; after the kind's own rows, the "Tempo" characteristic (T1 to T6), the
// recording cart players and the window; everything put back after the test. MassSongTest holds
// songs 1 to 30, MassLinkTest links 1 to 40 (odd ones in category 1, even ones in 2).

#include "CardDialogsTestSupport.h"

#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/frmMassLinkChanger.h"
#include "app/library/frmMassSongChanger.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QTime>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

namespace masschangertest {

template <class Window> class MassChangerTest : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        vbrt::SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)); });
    }
    // The characteristic names, the recording cart players and the window over the station.
    void OpenWindow()
    {
        CharacteristicNames() = CharacteristicNameTable();
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        for (size_t v = 1; v <= 6; ++v)
            CharacteristicNames()[1][v] = QStringLiteral("T%1").arg(v);
        players = std::make_shared<testsupport::RecordingCartPlayers>();
        SetCartPlayers(players);
        window = std::make_unique<Window>(&Db());
    }
    void TearDown() override
    {
        window.reset();
        SetCartPlayers(nullptr);
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        State().SchedulingRunActive = false;
        MainWindow::ResetServices();
        vbrt::SetClock({});
        StationTest::TearDown();
    }

    // Lookup rows: each table's item number and description.
    static void Describe(std::initializer_list<std::tuple<const char*, int, const char*>> rows)
    {
        for (const auto& [table, number, name] : rows)
            Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (?, ?)").arg(table),
                 {number, QString::fromLatin1(name)});
    }
    // The rows of the results list: items 1 to `count` keyed by `key` and their number, those of
    // `selected` selected.
    void SelectOf(QChar key, int count, const std::vector<int>& selected)
    {
        window->ChangeItems.clear();
        for (int n = 1; n <= count; ++n)
            window->ChangeItems.emplace_back(QStringLiteral("%1%2").arg(key).arg(n),
                                             std::find(selected.begin(), selected.end(), n) != selected.end());
    }

    // A primary playout system of the test adapter holding carts 5 and 8, with these flags.
    std::shared_ptr<TestPlayoutSystemClass> UsePlayout(int32_t flags = afReadableAudio | afPlayableAudio |
                                                                       afSaveableAudio | afBrowseableAudio |
                                                                       afNumericReference)
    {
        auto adapter = std::make_shared<TestPlayoutSystemClass>();
        adapter->AudioFlags = flags;
        adapter->HighestReference = 999;
        clsHardDiskItem five;
        five.ItemTitle = QStringLiteral("Cart Title");
        five.OtherInformation = QStringLiteral("cart info");
        five.EndType = static_cast<enHDEND>(8);
        five.CopyrightMusicTitle = QStringLiteral("C Music");
        five.CopyrightPerformer = QStringLiteral("C Performer");
        five.WebNotes = QStringLiteral("cart web");
        five.NotesRTF = QStringLiteral("{\\rtf1 cart notes}");
        five.AudioStart = 2;
        five.AudioEnd = 92.5f;
        five.TotalLength = 240;
        five.IntroStart = -1;
        five.IntroEnd = 4.5f;
        five.Extro = 80;
        adapter->Items[5] = five;
        clsHardDiskItem eight;
        eight.ItemTitle = QStringLiteral("Eight");
        eight.TotalLength = 0;
        eight.EndType = cheSustain;
        adapter->Items[8] = eight;
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
        State().PrimaryAudioFlags = flags;
        return adapter;
    }
    // A new window, after the playout system or the settings changed.
    void Reload() { window = std::make_unique<Window>(&Db()); }
    static QStringList Texts(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Runs the change with the confirmation answered Yes.
    bool Change()
    {
        answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
        return window->MassChange();
    }

    std::shared_ptr<testsupport::RecordingCartPlayers> players;
    std::unique_ptr<Window> window;
};

constexpr int kSongs = 30;

class MassSongTest : public MassChangerTest<frmMassSongChanger> {
protected:
    void SetUp() override
    {
        MassChangerTest::SetUp();
        Describe({{"SongCategories", 1, "Gold"},
                  {"SongCategories", 2, "Current"},
                  {"SongTypes", 1, "Up"},
                  {"Gender", 1, "Male"},
                  {"Media", 1, "CD"},
                  {"Media", 4, "Vinyl"},
                  {"Styles", 1, "Rock"},
                  {"Styles", 5, "Pop"}});
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun'), (3, NULL)");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band'), (2, 'Jo Bloggs'), (3, NULL)");
        // Songs 1 to 30: odd ones in category 1, even ones in 2.
        Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, Category, HDReference, "
                            "CollectionNumber) SELECT i, 'g' || i, 1, 1, 2 - (i % 2), '', 0 FROM n")
                 .arg(kSongs));
        Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category) VALUES "
             "(5, 'Zed Pack', 1), (6, 'Current Set', 2), (7, 'Alpha', 1), (8, NULL, 1)");
        clsSVDatabase& db = Db();
        db.ReadCatsTypesStyles();
        for (int16_t* setting :
             {&db.ItemsUsePlayoutSystemCopyright, &db.ItemsUpdatePlayoutOnSave, &db.ItemsUpdatePlayoutCatOnSave,
              &db.DBOnlyAllowHardDiskItems, &db.UseSingleCharacteristics})
            *setting = 0;
        db.RebuildSongDecks(true);
        OpenWindow();
    }
    // The rows of the results list: every song, those of `selected` selected.
    void Select(const std::vector<int>& selected) { SelectOf(u's', kSongs, selected); }
};

constexpr int kLinks = 40;

class MassLinkTest : public MassChangerTest<frmMassLinkChanger> {
protected:
    void SetUp() override
    {
        MassChangerTest::SetUp();
        Describe({{"LinkCategories", 1, "Jingles"},
                  {"LinkCategories", 2, "Sweepers"},
                  {"LinkCategories", 3, "Promos"},
                  {"LinkTypes", 1, "Station ID"},
                  {"Gender", 1, "Male"},
                  {"Gender", 2, "Female"},
                  {"Media", 1, "CD"},
                  {"Media", 4, "Vinyl"},
                  {"SongCategories", 1, "Gold"},
                  {"SongCategories", 3, "Current"},
                  {"SongTypes", 2, "Ballad"}});
        // Links 1 to 40: odd ones in category 1, even ones in 2; link 3 in collection 5.
        Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO Links (ItemNumber, GUID, ItemTitle, Category, Type, Gender, HDReference, "
                            "CollectionNumber, Throw, IsSweeper, Promoter) SELECT i, 'g' || i, 'Link ' || i, "
                            "2 - (i % 2), 0, 0, '', 0, 100, 0, 'P' || i FROM n")
                 .arg(kLinks));
        Exec("INSERT INTO LinkCollections (CollectionNumber, CollectionName, Category, ItemNumber1) VALUES "
             "(5, 'Jingle Pack', 1, 3), (6, 'Sweep Set', 2, 0), (7, 'Another', 1, 0)");
        Exec("UPDATE Links SET CollectionNumber = 5 WHERE ItemNumber = 3");
        clsSVDatabase& db = Db();
        db.ReadCatsTypesStyles();
        for (int16_t* setting :
             {&db.ItemsUsePlayoutSystemCopyright, &db.ItemsUpdatePlayoutOnSave, &db.DBOnlyAllowHardDiskItems,
              &db.UseSingleCharacteristics, &db.LinksUseFollowSongType})
            *setting = 0;
        db.Random().Seed(7);
        db.RebuildLinkDecks(true);
        OpenWindow();
    }

    // The rows of the results list: every link, those of `selected` selected.
    void Select(const std::vector<int>& selected) { SelectOf(u'l', kLinks, selected); }
    QString Column(int link, const QString& column) const
    {
        const QStringList rows =
            Sqlite(QStringLiteral("SELECT %1 FROM Links WHERE ItemNumber = %2").arg(column).arg(link));
        return rows.isEmpty() ? QString() : rows.front();
    }
    // The deck rows of the link as "category" entries ("" when it has none).
    QString DeckOf(int link) const
    {
        return Sqlite(QStringLiteral("SELECT group_concat(Category) FROM LinkDeck WHERE ItemNumber = %1").arg(link))
            .value(0);
    }
    // Runs the change and gives back the text of the list of problems shown once after it (the
    // preview window, closed here).
    QString ChangeShowingProblems(bool& result)
    {
        QString shown;
        testsupport::WithModal([&] { result = Change(); },
                               [&shown](QWidget* preview) {
                                   for (QPlainTextEdit* text : preview->findChildren<QPlainTextEdit*>())
                                       shown += text->toPlainText();
                                   for (QTextEdit* text : preview->findChildren<QTextEdit*>())
                                       shown += text->toPlainText();
                                   for (QLabel* label : preview->findChildren<QLabel*>())
                                       shown += label->text();
                                   preview->close();
                               });
        return shown;
    }
};

} // namespace masschangertest
