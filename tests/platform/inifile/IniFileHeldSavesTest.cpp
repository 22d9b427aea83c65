// Held saves: changes made to the bytes and written once, as the last change alone would have been.

#include "platform/inifile/IniFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(IniFileHeldSaves, TheHeldChangesAreWrittenOnceAsTheWritesOneByOneWould)
{
    const QString seed = "[Copyright]\r\nComposer=Old\r\n[Other]\r\nKey=1\r\n";
    const QString one = testsupport::TestPath("one.ini");
    const QString held = testsupport::TestPath("held.ini");
    for (const QString& path : {one, held}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seed.toLatin1());
    }
    const auto change = [](inifile::IniFile& file) {
        return file.setString("Copyright", "Composer", "New") && file.setString("Copyright", "Performer", "P") &&
               file.setString("Internet", "WebNotes", "web");
    };
    {
        inifile::IniFile file(one);
        ASSERT_TRUE(change(file));
    }
    inifile::IniFile file(held);
    file.HoldSaves();
    ASSERT_TRUE(change(file));
    EXPECT_EQ(file.string("Copyright", "Performer"), "P"); // read back before the write
    EXPECT_EQ(Bytes(held), seed.toLatin1());               // nothing written yet
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(Bytes(held), Bytes(one));
    EXPECT_TRUE(file.Flush()); // nothing more to write
}

TEST(IniFileHeldSaves, AFileThatCannotBeWrittenFailsAtTheFlushAndAMissingOneIsMade)
{
    const QString blocked = testsupport::TestPath("blocked.ini");
    ASSERT_TRUE(QDir().mkpath(blocked)); // a folder stands at the name
    inifile::IniFile folder(blocked);
    folder.HoldSaves();
    EXPECT_FALSE(folder.setString("A", "B", "C"));
    EXPECT_TRUE(folder.Flush()); // nothing was held

    const QString fresh = testsupport::TestPath("fresh.ini");
    inifile::IniFile file(fresh);
    file.HoldSaves();
    EXPECT_TRUE(file.setString("A", "B", "C"));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(Bytes(fresh), QByteArray("[A]\r\nB=C\r\n"));
}

} // namespace
