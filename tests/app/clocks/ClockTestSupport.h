#pragma once
// A station database opened for the clock and grid models' tests, with boxes answered from a
// script and read back, and the activity history recorded.

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

namespace clocktest {

// A test with an open station database (`db`), answered boxes and a recorded history.
class StationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
        State().EntryTypeNames[71].LongCaption = QStringLiteral("Auto Fill Start");
        State().EntryTypeNames[79].LongCaption = QStringLiteral("Auto Fill End");

        path = testsupport::TestPath(QStringLiteral("station.mdb"));
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenNewStation(path, QStringLiteral("Test FM"), db));
        ui::TakeShownDialogs();
    }
    void TearDown() override { db.reset(); }

    // The texts of the message boxes shown since the last call.
    static QStringList Boxes() { return testsupport::TakeBoxTexts(); }

    // Runs SQL on the open database.
    void Exec(const QString& sql, const QVariantList& values = {}) { db->SVDatabase->Execute(sql, values); }
    // Two song categories, a song type, a link category and a link type, each with its colour.
    void AddColouredLookups()
    {
        Exec("INSERT INTO SongCategories (ItemNumber, Description, BackColour) VALUES (1, 'Current', 255)");
        Exec("INSERT INTO SongCategories (ItemNumber, Description, BackColour) VALUES (3, 'Gold', 65280)");
        Exec("INSERT INTO SongTypes (ItemNumber, Description, BackColour) VALUES (2, 'Ballad', 0)");
        Exec("INSERT INTO LinkCategories (ItemNumber, Description, BackColour) VALUES (5, 'Jingles', 16711680)");
        Exec("INSERT INTO LinkTypes (ItemNumber, Description, BackColour) VALUES (1, 'Sweeper', 0)");
    }
    QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = db->SVDatabase->OpenSnapshot(sql, values);
        QVariant v = rs->IsEOF() ? QVariant() : rs->Value(0);
        rs->Close();
        return v;
    }
    QStringList Column(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        jet::RecordsetPtr rs = db->SVDatabase->OpenSnapshot(sql, values);
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Value(0).toString();
        rs->Close();
        return out;
    }

    // A report box of the error report for that context.
    static bool IsReport(const QString& box, const QString& context)
    {
        return box.startsWith(QStringLiteral("There was a problem ") + context);
    }

    // Message boxes from the queue, then OK; input boxes Cancel.
    testsupport::ScriptedAnswerer answerer;
    std::shared_ptr<RecordingActivityHistory> history;
    QString path;
    std::unique_ptr<clsSVDatabase> db;
};

} // namespace clocktest
