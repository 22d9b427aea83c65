#pragma once
// An open station in the test's folder with a logged-in directory user who may administer, the
// activity history recorded, and the station's Settings rows read back.

#include "tests/app/database/SVDatabaseTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "platform/directory/Directory.h"

#include <QFile>
#include <QMap>

#include <memory>

namespace admintest {

// A machine part that cannot be written: its file would lie below a plain file.
class ReadOnlyMachinePart {
public:
    ReadOnlyMachinePart() : m_saved(qgetenv("SONAVEL_MACHINE_REGISTRY"))
    {
        QFile blocker(testsupport::TestPath("blocker"));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        qputenv("SONAVEL_MACHINE_REGISTRY", QFile::encodeName(testsupport::TestPath("blocker/machine.ini")));
    }
    ~ReadOnlyMachinePart() { qputenv("SONAVEL_MACHINE_REGISTRY", m_saved); }
    ReadOnlyMachinePart(const ReadOnlyMachinePart&) = delete;
    ReadOnlyMachinePart& operator=(const ReadOnlyMachinePart&) = delete;

private:
    QByteArray m_saved;
};

class AdminStationTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        path = svtest::MakeStation(3.21f);
        ASSERT_NO_FATAL_FAILURE(svtest::OpenProgramDatabase(path, true));
        LogIn(true);
        // After the login: the directory makes its own history the program's.
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
    }
    void TearDown() override
    {
        State().DirectoryHistory.reset();
        Sonavel_FN::SetDirectory(nullptr);
        svtest::StationTest::TearDown();
    }
    void LogIn(bool administrator)
    {
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed);
        ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
        directory.CurrentUser()->ProgramRights.CanAdminister = administrator;
        Sonavel_FN::SetDirectory(&directory);
    }
    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    // Every Settings row, key to value.
    static QMap<QString, QString> Rows()
    {
        QMap<QString, QString> rows;
        jet::RecordsetPtr r = Db().SVDatabase->OpenSnapshot("SELECT Item, Value FROM Settings");
        while (!r->IsEOF()) {
            rows[r->Value("Item").toString()] = r->Value("Value").toString();
            r->MoveNext();
        }
        return rows;
    }
    // The value of one row, or "<none>".
    static QString Row(const QString& key) { return Rows().value(key, QStringLiteral("<none>")); }
    static void Store(const QString& key, const QString& value)
    {
        ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(Db().tbSVSettings, key, value, QVariant(), true), 0);
    }

    QString path;
    std::shared_ptr<RecordingActivityHistory> history;
    VTDirectory::clsVTDirectoryLocal directory;
};

} // namespace admintest
