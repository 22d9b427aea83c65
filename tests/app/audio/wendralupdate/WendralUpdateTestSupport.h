/*
 * Lets a test run WendralUpdate::RunPass without the window. A test stores a cart, adds a song or
 * link whose HDReference holds that cart's number, and runs a pass in one direction; it then reads
 * the result from the table, the cart record or the cart's side files. The helpers share one
 * station database, one cart store and one notes converter, so passes within a test build on each
 * other. The store is connected before the station is opened, and the database is released before
 * the base fixture is torn down.
 */
#pragma once
// A small station (songs, links, titles, artists, two song categories) beside a generated cart
// store, for the Wendral update's tests: carts written with chosen fields, .INF and notes files
// beside them, rows read back with plain SQL, .INF files with Python's configparser and notes
// with unrtf.

#include "app/audio/wendralupdate/WendralUpdate.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/playout/CartStoreTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace wendraltest {

using Belvora_Cart_Routines::CartRecord;

// GoogleTest makes a new object for each test, so the members below start fresh, while the helpers
// count on SetUp having filled db.
class WendralUpdateTest : public cartstoretest::CartStoreTest {
protected:
    void SetUp() override
    {
        cartstoretest::CartStoreTest::SetUp();
        cartstore::StoreLayout layout;
        // Enough carts for numbers in three part folders: the window tests use 81 in part 1 and
        // 2001 in part 3.
        layout.NoCarts = 2500;
        store.Create(layout);
        ASSERT_TRUE(store.LoadAndConnect());

        path = testsupport::TestPath(QStringLiteral("station.mdb"));
        // A fatal failure inside the helper returns from the helper alone; this wrapper makes
        // SetUp stop too, before db is used below.
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenNewStation(path, QStringLiteral("Test FM"), db));
        // Song category 7 is the one Cart() gives its carts, while Song() files its rows under 1,
        // so a category update shows as a change from 1 to 7. Links have no category 7.
        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold'), (2, 'Current'), (7, 'New')");
        Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (1, 'Idents')");
        ui::TakeShownDialogs();
    }
    void TearDown() override
    {
        // Left to its destructor, the database would outlive the base fixture's teardown.
        db.reset();
        cartstoretest::CartStoreTest::TearDown();
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { db->SVDatabase->Execute(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        // No row gives an invalid QVariant, the same answer the tests expect for a Null field, so
        // a check for Null is meaningful just when the row exists.
        jet::RecordsetPtr rs = db->SVDatabase->OpenSnapshot(sql, values);
        QVariant v = rs->IsEOF() ? QVariant() : rs->Value(0);
        rs->Close();
        return v;
    }

    // A song (title and artists optional) naming `reference`.
    void Song(int32_t number, const QVariant& reference, int32_t category = 1)
    {
        // The GUID is built from the number, so song 81 gets {song-81}, and a number may be used
        // once per test. The zeros mean no title and no artists.
        Exec("INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3, "
             "Category, HDReference) VALUES (?, ?, 0, 0, 0, 0, ?, ?)",
             {number, QStringLiteral("{song-%1}").arg(number), category, reference});
    }
    void Link(int32_t number, const QVariant& reference, const QVariant& title = QStringLiteral("Ident"))
    {
        Exec("INSERT INTO Links (ItemNumber, GUID, ItemTitle, Category, HDReference) VALUES (?, ?, ?, 1, ?)",
             {number, QStringLiteral("{link-%1}").arg(number), title, reference});
    }
    void SetSong(int32_t number, const QString& field, const QVariant& value)
    {
        // A column name can't be bound as a parameter, so it goes into the SQL text; the value and
        // the number are bound to the two question marks in that order.
        Exec(QStringLiteral("UPDATE Songs SET %1 = ? WHERE ItemNumber = ?").arg(field), {value, number});
    }
    void SetLink(int32_t number, const QString& field, const QVariant& value)
    {
        Exec(QStringLiteral("UPDATE Links SET %1 = ? WHERE ItemNumber = ?").arg(field), {value, number});
    }
    QVariant SongField(int32_t number, const QString& field)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM Songs WHERE ItemNumber = ?").arg(field), {number});
    }
    QVariant LinkField(int32_t number, const QString& field)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM Links WHERE ItemNumber = ?").arg(field), {number});
    }

    // A cart in use with known markers; `edit` changes it before it is stored.
    CartRecord Cart(int32_t n, const std::function<void(CartRecord&)>& edit = {})
    {
        // The edit runs after these fixed values and can replace them. The caller gets the record
        // as read back from the store, so later comparisons use what the store holds rather than
        // what was asked for.
        CartRecord cart = cartstore::SampleCart(n);
        cart.ExtraContentFlags = 0;
        cart.EndType = 2;
        cart.ContentTypeNumber = 1;
        cart.CategoryNumber = 7;
        if (edit)
            edit(cart);
        // EXPECT is used because ASSERT can't return from a function that gives a value. The write
        // reports success as 0.
        EXPECT_EQ(Belvora_Cart_Routines::WriteCartRecord(cart, n, true, false), 0);
        CartRecord stored;
        Belvora_Cart_Routines::ReadCartRecord(stored, n);
        return stored;
    }
    CartRecord Stored(int32_t n)
    {
        CartRecord cart;
        Belvora_Cart_Routines::ReadCartRecord(cart, n);
        return cart;
    }
    // A side file of the cart (suffix such as ".INF").
    QString Side(int32_t n, const QString& suffix, const QByteArray& bytes)
    {
        return store.WriteSideFile(n, suffix, bytes);
    }
    QString SidePath(int32_t n, const QString& suffix) const { return store.StemPath(n) + suffix; }
    QByteArray SideBytes(int32_t n, const QString& suffix) const
    {
        QFile file(SidePath(n, suffix));
        // A file that can't be opened gives the same empty bytes as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The .INF file of a cart as configparser reads it.
    QJsonObject Inf(int32_t n)
    {
        const QString json = cartstoretest::RunPython(cartstoretest::kInfReader, {SidePath(n, QStringLiteral(".INF"))});
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }
    QString InfValue(int32_t n, const QString& section, const QString& key)
    {
        // A missing section becomes an empty object, so a missing section or key ends as
        // "<missing>", while a key that is present but blank gives an empty string.
        return Inf(n).value(section).toObject().value(key).toString(QStringLiteral("<missing>"));
    }
    // unrtf's plain text of a rich-text file.
    static QString UnrtfText(const QString& file)
    {
        QProcess tool;
        tool.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), QStringLiteral("--nopict"), file});
        // This covers a tool that could not start as well as one still running after 60 seconds.
        // The marker text makes the caller's comparison fail with a readable reason.
        if (!tool.waitForFinished(60000))
            return QStringLiteral("<unrtf failed>");
        // unrtf puts its own header lines, starting with ### or -----, into the output; they are
        // dropped so that the note's text remains.
        QStringList lines;
        for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!line.startsWith(QLatin1String("###")) && !line.startsWith(QLatin1String("-----")))
                lines << line;
        return lines.join(QLatin1Char('\n')).trimmed();
    }

    // Runs one direction's pass over a table with the choices.
    WendralUpdate::PassCounts Pass(bool songs, WendralUpdate::Direction direction,
                                   const WendralUpdate::Choices& choices, const WendralUpdate::RowStep& step = {})
    {
        // The pass walks the database's own open recordset, so the flag must agree with the
        // cursor; both are taken from the same argument here.
        jet::Recordset& cursor = songs ? *db->tbSongs : *db->tbLinks;
        return WendralUpdate::RunPass(*db, cursor, songs, direction, choices, notes, step);
    }
    WendralUpdate::PassCounts IntoDatabase(bool songs, const WendralUpdate::Choices& choices)
    {
        return Pass(songs, WendralUpdate::Direction::IntoDatabase, choices);
    }
    WendralUpdate::PassCounts IntoCarts(bool songs, const WendralUpdate::Choices& choices)
    {
        return Pass(songs, WendralUpdate::Direction::IntoCarts, choices);
    }
    // Only the named kinds ticked.
    static WendralUpdate::Choices Only(bool timing, bool copyright, bool notesTicked, bool ending, bool category,
                                       bool descriptions, bool overwrite = true)
    {
        // The arguments are plain bools, so the compiler won't notice two in the wrong order.
        // Overwriting is on unless the last one is given as false.
        WendralUpdate::Choices c;
        c.Timing = timing;
        c.Copyright = copyright;
        c.Notes = notesTicked;
        c.EndingType = ending;
        c.ItemCategory = category;
        c.Descriptions = descriptions;
        c.OverwriteAll = overwrite;
        return c;
    }

    // The path is fixed when the fixture is constructed; the carts themselves are made by Create
    // in SetUp.
    cartstore::CartStoreFixture store{testsupport::TestPath(QStringLiteral("store"))};
    QString path;
    std::unique_ptr<clsSVDatabase> db;
    WendralUpdate::NotesConverter notes;
};

} // namespace wendraltest
