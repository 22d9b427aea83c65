// Database files and their Description table: validation, reading the information, compaction.

#include "DatabaseTestSupport.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace DAO_DatabaseFunctions;
using dbtest::ReadAll;
using dbtest::WriteAll;
using testsupport::TestPath;

namespace {

class DatabaseFiles : public ::testing::Test {
protected:
    // Boxes Yes, input boxes OK on an empty text, file dialogs Cancel, unless a test says otherwise.
    testsupport::ScriptedAnswerer answerer;

    void SetUp() override
    {
        answerer.defaultAnswer = ui::vbYes;
        answerer.defaultInput = "";
    }

    // The boxes shown since the last call, as "kind|title|text".
    static QStringList shown()
    {
        QStringList out;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            out << d.kind + "|" + d.title + "|" + d.text;
        return out;
    }

    // A new scheduler database holding a Description table made of these fields and, when values
    // are given, one row of them.
    static void makeDescription(const QString& path, const QVector<jet::Field>& fields, const QVariantList& row = {})
    {
        auto db = jet::CreateDatabase(path);
        jet::TableDef def;
        def.Name = "Description";
        def.Fields = fields;
        db->CreateTable(def);
        if (!row.isEmpty()) {
            auto rs = db->OpenTable("Description");
            rs->AddNew();
            for (int i = 0; i < row.size(); ++i)
                rs->SetValue(i, row[i]);
            rs->Update();
        }
        db->Close();
    }

    static QString validate(const QString& name, bool silent, QString title = QString(), int16_t* result = nullptr)
    {
        const int16_t r = ValidateDatabase(name, edbtSonavelv3, silent, title);
        if (result)
            *result = r;
        return title;
    }
};

} // namespace

// ---- ValidateDatabase ---------------------------------------------------------------------------

TEST_F(DatabaseFiles, ANewDatabaseGetsExactlyTheDescriptionTableAndItsRow)
{
    // Silent: no question, the folders are made, ".mdb" is added and the title is the default one.
    const QString name = TestPath("data/new/deeper/Station");
    int16_t result = 99;
    EXPECT_EQ(validate(name, true, QString(), &result), "You have to have a title!");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown().isEmpty());
    ASSERT_TRUE(QFileInfo::exists(name + ".mdb"));

    auto db = jet::OpenDatabase(name + ".mdb");
    EXPECT_EQ(db->TableNames(), QStringList{"Description"});
    const jet::TableDef def = db->GetTableDef("Description");
    struct Expected {
        const char* name;
        int type;
        int size;
    } expected[] = {{"Description", jet::dbText, 200},
                    {"Version", jet::dbSingle, 4},
                    {"Type", jet::dbLong, 4},
                    {"LastAccessed", jet::dbText, 200},
                    {"LastAccessedSoftware", jet::dbText, 200},
                    {"LastBackup", jet::dbText, 200}};
    ASSERT_EQ(def.Fields.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(def.Fields[i].Name, expected[i].name);
        EXPECT_EQ(def.Fields[i].Type, expected[i].type);
        EXPECT_EQ(jet::EffectiveSize(def.Fields[i]), expected[i].size);
        EXPECT_EQ(def.Fields[i].Attributes, 0);
        EXPECT_FALSE(def.Fields[i].AllowZeroLength);
        EXPECT_FALSE(def.Fields[i].Required);
    }
    ASSERT_EQ(def.Indexes.size(), 1);
    EXPECT_EQ(def.Indexes[0].Name, "Main");
    EXPECT_TRUE(def.Indexes[0].Unique);
    EXPECT_FALSE(def.Indexes[0].Primary);
    ASSERT_EQ(def.Indexes[0].Fields.size(), 1);
    EXPECT_EQ(def.Indexes[0].Fields[0].Name, "Description");

    auto rs = db->OpenTable("Description");
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value("Description").toString(), "You have to have a title!");
    EXPECT_EQ(rs->Value("Type").toInt(), 11);
    EXPECT_TRUE(rs->IsNull("Version"));
    db->Close();

    // Validating again changes nothing and asks nothing.
    EXPECT_EQ(validate(name, false, "Other"), "Other");
    EXPECT_TRUE(shown().isEmpty());
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation(name, info, true), 0);
    EXPECT_EQ(info.Description, "You have to have a title!");
    EXPECT_EQ(info.DBType, edbtSonavelv3);
    EXPECT_EQ(info.Version, 0.0f);
    EXPECT_EQ(info.FullName, name + ".mdb");
    EXPECT_EQ(info.FileName, "Station.mdb");
    EXPECT_EQ(info.Folder, TestPath("data/new/deeper"));
    EXPECT_FALSE(info.EngineVersion.isEmpty());
    EXPECT_FALSE(info.IsSQLServer);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DatabaseFiles, AMissingFileIsOfferedAndTheTitleAskedFor)
{
    const QString name = TestPath("data/Asked.mdb");
    answerer.answers = {ui::vbNo};
    int16_t result = 0;
    validate(name, false, QString(), &result);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(shown(), QStringList{"MsgBox|" + ui::AppTitle() + "|The database " + name +
                                   " does not exist. Would you like to create it?"});

    // Yes, then a title with blanks around it: the row keeps it trimmed, the caller gets the answer.
    answerer.answers = {ui::vbYes};
    answerer.defaultInput = "  Radio One  ";
    EXPECT_EQ(validate(name, false, QString(), &result), "  Radio One  ");
    EXPECT_EQ(result, 0);
    const QList<ui::ShownDialog> boxes = ui::TakeShownDialogs();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].kind, "InputBox");
    EXPECT_EQ(boxes[1].text, "Please enter a suitable description for this database");
    EXPECT_EQ(boxes[1].title, ui::AppTitle());
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation(name, info, false), 0);
    EXPECT_EQ(info.Description, "Radio One");
}

TEST_F(DatabaseFiles, ATitleOfBlanksOrACancelledInputGetsTheDefaultTitle)
{
    struct Case {
        const char* name;
        bool cancel;
        const char* typed;
    } cases[] = {{"Cancelled", true, ""}, {"Blanks", false, "   "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerer.defaultInput = c.cancel ? testsupport::Reply::Cancel() : testsupport::Reply(c.typed);
        int16_t result = 99;
        EXPECT_EQ(validate(TestPath(QString("data/%1.mdb").arg(c.name)), false, QString(), &result),
                  "You have to have a title!");
        EXPECT_EQ(result, 0);
        DatabaseInformation info;
        ASSERT_EQ(GetDatabaseInformation(TestPath(QString("data/%1").arg(c.name)), info, false), 0);
        EXPECT_EQ(info.Description, "You have to have a title!");
    }
}

TEST_F(DatabaseFiles, NamesAreCompletedWithTheExtensionUnlessTheyHaveOne)
{
    const QString capitals = TestPath("data/CAPS.MDB");
    EXPECT_EQ(validate(capitals, true, "Caps"), "Caps");
    EXPECT_TRUE(QFileInfo::exists(capitals));
    EXPECT_FALSE(QFileInfo::exists(capitals + ".mdb"));
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation(capitals, info, false), 0);
    EXPECT_EQ(info.FileName, "CAPS.MDB");

    const QString dotted = TestPath("data/Station.v3");
    validate(dotted, true, "Dotted");
    EXPECT_TRUE(QFileInfo::exists(dotted + ".mdb"));
}

TEST_F(DatabaseFiles, AnEmptyFileOfTheNameIsReplacedByANewDatabase)
{
    const QString name = TestPath("data/Empty.mdb");
    WriteAll(name, QByteArray());
    WriteAll(name + "-wal", QByteArray(64, 'w')); // an old log must not meet the new database
    int16_t result = 99;
    validate(name, true, "Fresh", &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown().isEmpty());
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation(name, info, false), 0);
    EXPECT_EQ(info.Description, "Fresh");
}

TEST_F(DatabaseFiles, AnOlderDescriptionTableIsCompletedWithoutChangingWhatItHas)
{
    // Title and a text Version only, with a row of its own and no Type.
    const QString name = TestPath("data/Old.mdb");
    jet::Field version = jet::MakeField("Version", jet::dbText, 10);
    makeDescription(name, {jet::MakeField("Description", jet::dbText, 200), version}, {"Old Station", "3.21"});

    // Without Type the information cannot be read.
    DatabaseInformation info;
    EXPECT_EQ(GetDatabaseInformation(name, info, false), jet::errItemNotFound);
    EXPECT_TRUE(shown().isEmpty());

    int16_t result = 99;
    validate(name, false, "Not used", &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown().isEmpty());

    auto db = jet::OpenDatabase(name);
    const jet::TableDef def = db->GetTableDef("Description");
    QStringList names;
    for (const jet::Field& f : def.Fields)
        names << f.Name;
    EXPECT_EQ(names,
              (QStringList{"Description", "Version", "Type", "LastAccessed", "LastAccessedSoftware", "LastBackup"}));
    EXPECT_EQ(def.findField("Version")->Type, jet::dbText);
    EXPECT_NE(def.findIndex("Main"), nullptr);
    auto rs = db->OpenTable("Description");
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value("Description").toString(), "Old Station");
    EXPECT_EQ(rs->Value("Version").toString(), "3.21");
    EXPECT_TRUE(rs->IsNull("Type")); // the kind of an existing row is not checked
    db->Close();

    ASSERT_EQ(GetDatabaseInformation(name, info, false), 0);
    EXPECT_FLOAT_EQ(info.Version, 3.21f);
    EXPECT_EQ(info.DBType, 0);
}

TEST_F(DatabaseFiles, FilesThatAreNoSchedulerDatabaseAreReportedAndNeverWritten)
{
    // A text file, a damaged database, another program's SQLite file and a real Jet file.
    const QString text = TestPath("data/Notes.mdb");
    WriteAll(text, "These are not the droids you are looking for.\n");

    const QString damaged = TestPath("data/Damaged.mdb");
    validate(damaged, true, "Damaged");
    QByteArray bytes = ReadAll(damaged);
    ASSERT_GT(bytes.size(), 4096);
    for (int i = 100; i < 4096; ++i)
        bytes[i] = static_cast<char>(0xA5);
    WriteAll(damaged, bytes);

    const QString foreign = TestPath("data/Foreign.mdb");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "CREATE TABLE Other(a INTEGER); INSERT INTO Other VALUES (1);", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }

    const QString jetFile = TestPath("data/Northwind.mdb");
    ASSERT_TRUE(QFile::copy(kJetFixtures + "/jet4-northwind.mdb", jetFile));
    QFile::setPermissions(jetFile, QFile::ReadOwner | QFile::WriteOwner);

    struct Case {
        QString file;
        int16_t validated;
        const char* context;
    } cases[] = {
        {text, jet::errUnrecognizedFormat, "There was a problem opening the database "},
        {damaged, jet::errUnrecognizedFormat, "There was a problem opening the database "},
        {foreign, jet::errReadOnly, "There was a problem creating the Description Table"},
        {jetFile, jet::errReadOnly, "There was a problem creating the Description Table"},
    };
    const QStringList before = dbtest::FolderEntries(TestPath("data"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray original = ReadAll(c.file);
        int16_t result = 0;
        validate(c.file, true, "Title", &result);
        EXPECT_EQ(result, c.validated);
        const QList<ui::ShownDialog> boxes = ui::TakeShownDialogs();
        ASSERT_EQ(boxes.size(), 1); // the report shows whatever SilentMode says
        EXPECT_TRUE(boxes[0].text.startsWith(c.context)) << boxes[0].text.toStdString();

        // Reading quietly: nothing shown; the unreadable ones are offered to compaction, which
        // refuses them, so they count as not found.
        DatabaseInformation info;
        info.Description = "as given";
        const int16_t read = GetDatabaseInformation(c.file, info, false);
        if (c.validated == jet::errUnrecognizedFormat) {
            EXPECT_EQ(read, -1);
            EXPECT_EQ(info.Description, "as given");
        } else {
            EXPECT_GT(read, 0);
            EXPECT_TRUE(info.Description.isEmpty());
        }
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_EQ(ReadAll(c.file), original);
    }
    EXPECT_EQ(dbtest::FolderEntries(TestPath("data")), before); // no backup, no log, no temporary file
}

TEST_F(DatabaseFiles, AServerThatCannotBeReachedIsReportedAndItsPasswordNeverTraced)
{
    State().DebugLevel = -1;
    // An empty socket folder: no server answers there.
    QDir().mkpath(TestPath("no-server"));
    const QString secret = "ODBC;DRIVER=PostgreSQL;SERVER=" + TestPath("no-server") + ";UID=sa;PWD=\"s3cr3t;pass\"";
    QString title;
    EXPECT_EQ(ValidateDatabase("Station", edbtSonavelv3, false, title, secret), jet::errServerConnectionFailed);
    QList<ui::ShownDialog> boxes = ui::TakeShownDialogs();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith("There was a problem opening a new DB Workspace"))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("(3151)"));
    EXPECT_FALSE(boxes[0].text.contains("s3cr3t"));
    EXPECT_EQ(ValidateDatabase("Station", edbtSonavelv3, true, title, secret), jet::errServerConnectionFailed);
    EXPECT_TRUE(shown().isEmpty()); // silent

    DatabaseInformation info;
    info.Description = "kept";
    for (const bool report : {true, false}) {
        EXPECT_EQ(GetDatabaseInformation("Station", info, report, secret), -1);
        EXPECT_EQ(info.Description, "kept");
        EXPECT_TRUE(shown().isEmpty());
    }
    // A text that cannot be read names its fault, never a value.
    EXPECT_EQ(ValidateDatabase("Station", edbtSonavelv3, false, title, "ODBC;SERVER=x;PWD='s3cr3t"),
              jet::errInvalidArgument);
    boxes = ui::TakeShownDialogs();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains("an unclosed quote in the value of PWD")) << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains("s3cr3t"));

    const QByteArray trace = ReadAll(GeneralFunctions::DebugTraceFile(QDateTime::currentDateTime()));
    EXPECT_TRUE(trace.contains("Started GetDatabaseInformation: DBName='Station'"));
    EXPECT_TRUE(trace.contains("UID=sa;PWD='")) << trace.toStdString();
    EXPECT_TRUE(trace.contains("Connect='(connection text not shown)'"));
    EXPECT_FALSE(trace.contains("s3cr3t"));
}

// ---- GetDatabaseInformation -----------------------------------------------------------------------

TEST_F(DatabaseFiles, InformationOfAMissingFileIsNotFoundWithoutAMessage)
{
    for (const bool report : {false, true}) {
        DatabaseInformation info;
        info.Description = "untouched";
        info.DBType = 7;
        EXPECT_EQ(GetDatabaseInformation(TestPath("data/Nothing"), info, report), -1);
        EXPECT_EQ(info.Description, "untouched");
        EXPECT_EQ(info.DBType, 7);
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DatabaseFiles, EveryFieldOfTheRowIsRead)
{
    const QString name = TestPath("data/Full.mdb");
    validate(name, true, "Full Station");
    const double closed = vbrt::DateSerial(2024, 3, 17) + vbrt::TimeSerial(14, 5, 9);
    {
        auto db = jet::OpenDatabase(name);
        auto rs = db->OpenTable("Description");
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue("Version", 3.21f);
        rs->SetValue("LastAccessed", vbrt::FormatDate(closed, QString()));
        rs->SetValue("LastAccessedSoftware", "Sonavel 3.21.7");
        rs->SetValue("LastBackup", "backup text kept as found");
        rs->Update();
        db->Close();
    }
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation(name, info, true), 0);
    EXPECT_EQ(info.Description, "Full Station");
    EXPECT_DOUBLE_EQ(info.LastAccessed, closed);

    // The last close as the program writes it in other regional settings, and in the ISO form.
    const QLocale saved;
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        for (const double when :
             {closed, vbrt::DateSerial(1995, 7, 1) + vbrt::TimeSerial(8, 0, 1), vbrt::DateSerial(2029, 12, 31)}) {
            const QString written = vbrt::FormatDate(when, QString());
            {
                auto db = jet::OpenDatabase(name);
                auto rs = db->OpenTable("Description");
                rs->MoveFirst();
                rs->Edit();
                rs->SetValue("LastAccessed", written);
                rs->Update();
            }
            ASSERT_EQ(GetDatabaseInformation(name, info, true), 0);
            EXPECT_DOUBLE_EQ(info.LastAccessed, when) << written.toStdString();
        }
    }
    QLocale::setDefault(saved);
    {
        auto db = jet::OpenDatabase(name);
        auto rs = db->OpenTable("Description");
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue("LastAccessed", "2024-03-17 14:05:09");
        rs->Update();
    }
    ASSERT_EQ(GetDatabaseInformation(name, info, true), 0);
    EXPECT_FLOAT_EQ(info.Version, 3.21f);
    EXPECT_EQ(info.DBType, 11);
    EXPECT_DOUBLE_EQ(info.LastAccessed, closed);
    EXPECT_EQ(info.LastAccessedSoftware, "Sonavel 3.21.7");
    EXPECT_EQ(info.LastBackup, "backup text kept as found");
    EXPECT_TRUE(info.Connect.isEmpty());

    // A last-close text that is no date leaves the date zero and is no error.
    {
        auto db = jet::OpenDatabase(name);
        auto rs = db->OpenTable("Description");
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue("LastAccessed", "yesterday-ish");
        rs->Update();
        db->Close();
    }
    ASSERT_EQ(GetDatabaseInformation(name, info, true), 0);
    EXPECT_EQ(info.LastAccessed, 0.0);
    EXPECT_EQ(info.LastAccessedSoftware, "Sonavel 3.21.7");
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DatabaseFiles, ADescriptionTableWithoutARowGivesEmptyInformation)
{
    const QString name = TestPath("data/NoRow.mdb");
    makeDescription(name, {jet::MakeField("Description", jet::dbText, 200), jet::MakeField("Type", jet::dbLong)});
    DatabaseInformation info;
    info.Description = "old";
    EXPECT_EQ(GetDatabaseInformation(name, info, false), 0);
    EXPECT_TRUE(info.Description.isEmpty());
    EXPECT_EQ(info.DBType, 0);
    EXPECT_EQ(info.FileName, "NoRow.mdb");
    EXPECT_TRUE(shown().isEmpty());

    EXPECT_EQ(GetDatabaseInformation(name, info, true), 0);
    EXPECT_EQ(shown(),
              QStringList{"MsgBox|" + ui::AppTitle() + "|There was no Description information in the database.\n\n" +
                          name + "\n\nPlease contact Veltrane Ltd."});
}

TEST_F(DatabaseFiles, ADatabaseWithoutTheDescriptionTableIsReportedWhenAsked)
{
    const QString name = TestPath("data/Bare.mdb");
    jet::CreateDatabase(name)->Close();
    DatabaseInformation info;
    const int16_t quietResult = GetDatabaseInformation(name, info, false);
    EXPECT_GT(quietResult, 0);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(GetDatabaseInformation(name, info, true), quietResult);
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("There was a problem opening the description information in the database\n\n" + name))
        << boxes[0].toStdString();

    // The Jet sample has no Description table either, and is only read.
    EXPECT_GT(GetDatabaseInformation(kJetFixtures + "/jet3-sample.mdb", info, false), 0);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DatabaseFiles, AnUnreadableFileAsksBeforeCompactionWhenErrorsAreReported)
{
    const QString text = TestPath("data/Text.mdb");
    WriteAll(text, "plain text");
    DatabaseInformation info;
    answerer.answers = {ui::vbYes};
    EXPECT_EQ(GetDatabaseInformation(text, info, true), -1);
    const QList<ui::ShownDialog> boxes = ui::TakeShownDialogs();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].title, "Compact/Repair Database");
    EXPECT_EQ(boxes[0].buttons, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_TRUE(boxes[1].text.startsWith("There was a problem Compacting/Repairing the database: " + text));
    EXPECT_EQ(ReadAll(text), "plain text");
}

// ---- CompactRepairDatabase -----------------------------------------------------------------------

namespace {

// A scheduler database with a Description row and a table of `rows` rows, some deleted again.
void makeStation(const QString& name, int rows)
{
    QString title = "Compacted";
    ASSERT_EQ(ValidateDatabase(name, edbtSonavelv3, true, title), 0);
    auto db = jet::OpenDatabase(name);
    jet::TableDef def;
    def.Name = "Songs";
    def.Fields = {jet::MakeField("ItemNumber", jet::dbLong, 0, jet::dbAutoIncrField),
                  jet::MakeField("Title", jet::dbText, 100), jet::MakeField("Notes", jet::dbMemo)};
    def.Indexes = {jet::MakeIndex("Main", {"ItemNumber"}, true, true), jet::MakeIndex("Title", {"Title"})};
    db->CreateTable(def);
    {
        jet::Transaction tx(*db);
        auto rs = db->OpenTable("Songs");
        for (int i = 0; i < rows; ++i) {
            rs->AddNew();
            rs->SetValue("Title", QString("Song %1").arg(i));
            rs->SetValue("Notes", QString(500, QChar('a' + i % 26)));
            rs->Update();
        }
        tx.Commit();
    }
    db->Execute("DELETE FROM Songs WHERE ItemNumber % 3 = 0");
    db->Close();
}

QStringList songTitles(const QString& name)
{
    auto db = jet::OpenDatabase(name);
    auto rs = db->OpenTable("Songs");
    rs->SetIndex("Main");
    QStringList titles;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        titles << rs->Value("ItemNumber").toString() + ":" + rs->Value("Title").toString() + ":" +
                      QString::number(rs->Value("Notes").toString().size());
    db->Close();
    return titles;
}

} // namespace

TEST_F(DatabaseFiles, CompactionKeepsEveryRowAndTheOldFileUnderTheFirstFreeNumber)
{
    const QString name = TestPath("data/Station.mdb");
    makeStation(name, 900);
    const QStringList rows = songTitles(name);
    ASSERT_EQ(rows.size(), 600);
    const QByteArray original = ReadAll(name);
    WriteAll(TestPath("data/Station-0001.BAK"), "taken");

    EXPECT_TRUE(CompactRepairDatabase(name, nullptr, QString(), true));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(songTitles(name), rows);
    EXPECT_LT(QFileInfo(name).size(), original.size());
    EXPECT_EQ(ReadAll(TestPath("data/Station-0001.BAK")), "taken");
    EXPECT_EQ(dbtest::FolderEntries(TestPath("data")),
              (QStringList{"Station-0001.BAK", "Station-0002.BAK", "Station.mdb"}));
    // The old file, as it was when compaction began, is the backup.
    EXPECT_EQ(QFileInfo(TestPath("data/Station-0002.BAK")).size(), original.size());
    EXPECT_EQ(songTitles(TestPath("data/Station-0002.BAK")), rows);
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation(name, info, false), 0);
    EXPECT_EQ(info.Description, "Compacted");

    // Asked: No leaves everything; Yes compacts and says so.
    answerer.answers = {ui::vbNo};
    EXPECT_FALSE(CompactRepairDatabase(name, nullptr, QString(), false));
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0],
              "MsgBox|Compact/Repair Database|Warning : The database must be closed on all computers before you "
              "can Compact/Repair it!\nYou should ensure that you have a backup of the database before "
              "proceeding\n\nAre you sure you want to continue compacting/repairing:\n\n\t" +
                  name);
    EXPECT_FALSE(QFileInfo::exists(TestPath("data/Station-0003.BAK")));

    answerer.answers = {ui::vbYes, ui::vbOK};
    EXPECT_TRUE(CompactRepairDatabase(name, nullptr, QString(), false));
    boxes = shown();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], "MsgBox|" + ui::AppTitle() +
                            "|Your Database has been successfully Compacted/Repaired and the old "
                            "version saved in a new file with a '.BAK' extension");
    EXPECT_TRUE(QFileInfo::exists(TestPath("data/Station-0003.BAK")));
    EXPECT_EQ(songTitles(name), rows);
}

TEST_F(DatabaseFiles, CompactionChoosesTheFileThroughTheCallersDialog)
{
    EXPECT_FALSE(CompactRepairDatabase(QString(), nullptr, TestPath("data"), true));

    const QString name = TestPath("data/Chosen.mdb");
    makeStation(name, 30);
    ui::FileDialogRequest dialog;
    EXPECT_FALSE(CompactRepairDatabase(QString(), &dialog, TestPath("data"), true)); // cancelled
    ASSERT_EQ(answerer.FileRequests().size(), 1);
    const ui::FileDialogRequest asked = answerer.FileRequests().at(0);
    EXPECT_EQ(asked.filter, "Databases|*.MDB");
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(asked.title, "Select Database to Compact");
    EXPECT_EQ(asked.flags, 4100);
    EXPECT_TRUE(asked.cancelError);
    EXPECT_EQ(asked.initialFolder, TestPath("data") + "\\");
    EXPECT_EQ(asked.fileName, "*.MDB");

    answerer.defaultFile = TestPath("data/Missing.mdb");
    EXPECT_FALSE(CompactRepairDatabase(QString(), &dialog, TestPath("data"), true));

    answerer.defaultFile = name;
    EXPECT_TRUE(CompactRepairDatabase(QString(), &dialog, TestPath("data"), true));
    EXPECT_TRUE(QFileInfo::exists(TestPath("data/Chosen-0001.BAK")));
    EXPECT_EQ(songTitles(name).size(), 20);
}

TEST_F(DatabaseFiles, CompactionRefusesJetFilesOpenDatabasesAndOtherFiles)
{
    const QString jetFile = TestPath("data/Northwind.mdb");
    ASSERT_TRUE(QFile::copy(kJetFixtures + "/jet4-northwind.mdb", jetFile));
    QFile::setPermissions(jetFile, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray jetBytes = ReadAll(jetFile);
    EXPECT_FALSE(CompactRepairDatabase(jetFile, nullptr, QString(), false));
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1); // no question: a Jet file is never compacted
    EXPECT_TRUE(boxes[0].contains("There was a problem Compacting/Repairing the database: " + jetFile));
    EXPECT_EQ(ReadAll(jetFile), jetBytes);

    const QString open = TestPath("data/Open.mdb");
    makeStation(open, 10);
    {
        auto db = jet::OpenDatabase(open);
        EXPECT_FALSE(CompactRepairDatabase(open, nullptr, QString(), true));
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_EQ(dbtest::RowCount(*db, "Songs"), 7);
    }
    EXPECT_FALSE(CompactRepairDatabase(TestPath("data/Nowhere.mdb"), nullptr, QString(), true));
    EXPECT_EQ(dbtest::FolderEntries(TestPath("data")), (QStringList{"Northwind.mdb", "Open.mdb"}));
}

TEST_F(DatabaseFiles, WindowsPathsGoThroughTheDriveMap)
{
    ASSERT_TRUE(paths::SetDriveFolder("S", TestPath("drive-s")));
    QString title = "Mapped";
    ASSERT_EQ(ValidateDatabase("S:\\Stations\\Radio", edbtSonavelv3, true, title), 0);
    EXPECT_TRUE(QFileInfo::exists(TestPath("drive-s/Stations/Radio.mdb")));
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation("S:\\Stations\\Radio", info, false), 0);
    EXPECT_EQ(info.FullName, "S:\\Stations\\Radio.mdb");
    EXPECT_EQ(info.FileName, "Radio.mdb");
    EXPECT_EQ(info.Folder, "S:\\Stations");
    QString first;
    EXPECT_EQ(GetNumberDatabases("S:\\Stations", edbtSonavelv3, first, 0), 1);
    EXPECT_EQ(first, "Radio.mdb");
    EXPECT_TRUE(CompactRepairDatabase("S:\\Stations\\Radio.mdb", nullptr, QString(), true));
    EXPECT_TRUE(QFileInfo::exists(TestPath("drive-s/Stations/Radio-0001.BAK")));

    // A drive that is not mapped: nothing to read, nothing to count (the listing raises).
    EXPECT_EQ(GetDatabaseInformation("Q:\\Stations\\Radio", info, false), -1);
    EXPECT_EQ(dbtest::ErrorOf([&] { GetNumberDatabases("Q:\\Stations", edbtSonavelv3, first, 0); }), 68);
}
