#pragma once
// A small station for the Collections window and the new-collection dialog: song and link
// categories, titled songs and links, collections of both kinds with their deck entries, artists
// and artist groups; boxes answered from a script; rows read back with the sqlite3 tool.

#include "app/common/ItemDrag.h"
#include "app/common/MainServices.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

namespace collectionstest {

inline constexpr char kWaitText[] = "You must wait until the current action has finished";

// A deck viewer standing in for the real one: it counts its refreshes.
class DeckViewerStandIn : public iDeckViewerWindow {
public:
    DeckViewerStandIn(bool links, int16_t category) : links(links), category(category) { State().Windows.Add(this); }
    ~DeckViewerStandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override {}
    void BringToFront() override {}
    void CloseWindow() override { State().Windows.Remove(this); }
    bool LinkDeck() const override { return links; }
    int16_t CurrentCategory() const override { return category; }
    void DisplayResults() override { ++refreshed; }
    bool links;
    int16_t category;
    int refreshed = 0;
};

class CollectionsStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testsupport::TestPath(QStringLiteral("station.mdb"));
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenNewStation(path, QStringLiteral("Test FM"), db));
        db->Random().Seed(7);

        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold'), (2, 'Current'), (3, '')");
        Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (1, 'Jingles'), (4, 'Promos')");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun'), "
             "(3, 'apple Tree'), (4, 'Zebra')");
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, Category, CollectionNumber, HDReference) VALUES "
             "(101, 1, 1, 1, '00101'), (102, 2, 1, 1, ''), (103, 3, 1, 0, '00103'), (104, 4, 2, 0, ''), "
             "(105, 99, 1, 0, '')");
        Exec("INSERT INTO Links (ItemNumber, ItemTitle, Category, CollectionNumber, HDReference) VALUES "
             "(201, 'Station ID', 1, 0, '777'), (202, 'Promo Spot', 4, 0, '')");
        // Song collections: 1 "Summer" (Gold, flags 6, members 102 and 101 in slots 3 and 7), 2
        // "autumn" (Current, empty), 3 "Beach" (Gold, one slot naming a song that is gone).
        Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category, Flags, ItemNumber3, "
             "ItemNumber7) VALUES (1, 'Summer', 1, 6, 102, 101)");
        Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category, Flags) VALUES "
             "(2, 'autumn', 2, 1)");
        Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category, Flags, ItemNumber1) "
             "VALUES (3, 'Beach', 1, 0, 999)");
        Exec("INSERT INTO LinkCollections (CollectionNumber, CollectionName, Category, Flags) VALUES "
             "(1, 'Idents', 1, 0)");
        Exec("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (1, 5, -1), (1, 10, 103), "
             "(2, 5, -2), (2, 10, 104), (1, 15, -3), (1, 20, 105)");
        Exec("INSERT INTO LinkDeck (Category, Position, ItemNumber) VALUES (1, 5, -1), (1, 10, 201), (4, 5, 202)");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName, ArtistGroupNumber1, ArtistGroupNumber2) VALUES "
             "(1, 'The Band', 1, 0), (2, 'abba', 1, 2), (3, 'Solo', 0, 0)");
        Exec("INSERT INTO ArtistGroups (GroupNumber, GroupName, ArtistNumber1, ArtistNumber4, ArtistNumber9) "
             "VALUES (1, 'Rock', 1, 2, 77)");
        Exec("INSERT INTO ArtistGroups (GroupNumber, GroupName, ArtistNumber2) VALUES (2, 'Disco', 2)");
        Exec("INSERT INTO ArtistGroups (GroupNumber, GroupName) VALUES (3, 'empty group')");
        Exec("INSERT INTO ArtistGroupHistory (ItemNumber, Scheduled) VALUES (3, 45000.5), (3, 45001.5), "
             "(2, 45000.25)");
        db->ReadCatsTypesStyles();
        ui::TakeShownDialogs();
        testsupport::TakeBoxTexts();
    }
    void TearDown() override
    {
        State().SchedulingRunActive = false;
        db.reset();
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { db->SVDatabase->Execute(sql, values); }

    // The rows a query gives, read by the sqlite3 tool (values joined by "|"), which cannot compare
    // our text columns: queries choose rows by number.
    QStringList Rows(const QString& sql) const { return testsupport::SqliteRowsOrFailure(path, sql); }
    QString Row(const QString& sql) const
    {
        const QStringList rows = Rows(sql);
        return rows.isEmpty() ? QString() : rows.join(QLatin1Char(';'));
    }
    // The integrity check of the file. The sqlite3 tool cannot check the indexes of our text
    // columns (it lacks their collation), so the check runs on the engine's own connection.
    QString Integrity() const
    {
        QStringList lines;
        jet::Statement check = db->SVDatabase->Prepare(QStringLiteral("PRAGMA integrity_check"));
        while (check.Step())
            lines << check.ColumnText(0);
        return lines.join(QLatin1Char(';'));
    }
    // The members of a collection: its filled slots in slot order.
    QString Slots(const QString& table, int32_t collection) const
    {
        QStringList columns;
        for (int slot = 1; slot <= 50; ++slot)
            columns << QStringLiteral("ItemNumber%1").arg(slot);
        QStringList filled;
        for (const QString& value : Row(QStringLiteral("SELECT %1 FROM %2 WHERE CollectionNumber = %3")
                                            .arg(columns.join(QLatin1Char(',')), table)
                                            .arg(collection))
                                        .split(QLatin1Char('|')))
            if (!value.isEmpty() && value != QStringLiteral("0"))
                filled << value;
        return filled.join(QLatin1Char(','));
    }

    // Sends a drop of `item` onto a widget (a list's viewport), as a drag from the source would.
    static void Drop(QWidget* target, const ItemDrag::Item& item)
    {
        std::unique_ptr<QMimeData> data(ItemDrag::ToMimeData(item));
        DropData(target, data.get());
    }
    static void DropData(QWidget* target, const QMimeData* data)
    {
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QApplication::processEvents();
    }

    static void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive)
    {
        testsupport::WithModal(open, drive);
    }

    testsupport::ScriptedAnswerer answerer;
    QString path;
    std::unique_ptr<clsSVDatabase> db;
};

} // namespace collectionstest
