/*
 * Checks the making of the standard playout folders, the choice of an audio editor and the
 * permission to edit a cart. The editor test is one long sequence: it adds candidates step by
 * step, each outranking the one before, so its steps depend on their order. It works on registry
 * values and a program folder outside its temporary folder, and takes these away at the end.
 */
#include "app/playout/Belvora_Functions.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Belvora_Functions;

namespace {

// Creates the parent folders first, so a test can name a deep path that does not exist yet.
void MakeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PlayoutFolders, TheStandardFoldersAreMadeWhereMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Logs")));
    // A file in the existing Logs folder shows that the folder is kept and not made anew.
    MakeFile(dir.filePath(QStringLiteral("Logs/kept.PLY")), "x");
    CreatePlayoutFolders(dir.path());
    QStringList folders = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The sort is by character code, so capitals come first: "SCHEDULE" stands before "Scripts"
    // because 'C' is below 'c'.
    folders.sort();
    EXPECT_EQ(folders, (QStringList{QStringLiteral("Commands"), QStringLiteral("Logs"), QStringLiteral("SCHEDULE"),
                                    QStringLiteral("Scripts"), QStringLiteral("USERS")}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Logs/kept.PLY"))));
    CreatePlayoutFolders(QString()); // nothing to do
}

TEST(AudioEditor, TheConfiguredEditorThenTheKnownOnes)
{
    QTemporaryDir dir;
    const QString configured = dir.filePath(QStringLiteral("MyEditor.exe"));
    const QString coolPro = dir.filePath(QStringLiteral("CEPro"));
    const QString cool96 = dir.filePath(QStringLiteral("CE96"));
    const QString glissEdit = GeneralFunctions::GetSpecialFolderPath(GeneralFunctions::CSIDL_PROGRAM_FILES) +
                              QStringLiteral("/Veltrane/GlissEdit v1/GlissEdit.exe");
    const int32_t machine = Registry::HKEY_LOCAL_MACHINE;

    EXPECT_EQ(GetAudioEditorPath(QString()), QString()); // none present
    // With no editor found, the configured path comes back even though no such file exists.
    EXPECT_EQ(GetAudioEditorPath(configured), configured);

    // The spaces round the folder must be trimmed for the path to match. MAINDIR is part of the
    // key here, but a value name for CEPro below.
    ASSERT_TRUE(Registry::SaveRegString(machine, QStringLiteral("Software\\Syntrillium\\CE96\\MAINDIR"), QString(),
                                        QStringLiteral("  ") + cool96 + QStringLiteral("  "), QString()));
    MakeFile(cool96 + QStringLiteral("/COOL96.EXE"), "");
    EXPECT_EQ(GetAudioEditorPath(QString()), QString()); // an empty program does not count
    MakeFile(cool96 + QStringLiteral("/COOL96.EXE"), "MZ");
    EXPECT_EQ(GetAudioEditorPath(QString()), cool96 + QStringLiteral("\\COOL96.EXE"));

    ASSERT_TRUE(Registry::SaveRegString(machine, QStringLiteral("Software\\Syntrillium\\CEPro"),
                                        QStringLiteral("MAINDIR"), coolPro, QString()));
    MakeFile(coolPro + QStringLiteral("/COOLPRO.EXE"), "MZ");
    // A known editor that is present beats a configured one that is missing, and CEPro beats CE96.
    EXPECT_EQ(GetAudioEditorPath(configured), coolPro + QStringLiteral("\\COOLPRO.EXE"));

    MakeFile(glissEdit, "MZ");
    EXPECT_EQ(GetAudioEditorPath(configured),
              GeneralFunctions::GetSpecialFolderPath(GeneralFunctions::CSIDL_PROGRAM_FILES) +
                  QStringLiteral("\\Veltrane\\GlissEdit v1\\GlissEdit.exe"));
    // Once the configured program exists and is not empty, it wins over all three known ones.
    MakeFile(configured, "MZ");
    EXPECT_EQ(GetAudioEditorPath(configured), configured);

    // These do not lie in the temporary folder and would otherwise stay behind for later tests.
    QFile::remove(glissEdit);
    Registry::DeleteRegValue(machine, QStringLiteral("Software\\Syntrillium\\CEPro"), QStringLiteral("MAINDIR"));
    Registry::DeleteRegValue(machine, QStringLiteral("Software\\Syntrillium\\CE96\\MAINDIR"), QString());
}

TEST(CartEditing, EveryCartMayBeEdited)
{
    // Numbers outside the cart range are accepted too, so a caller cannot rely on this as a range
    // check.
    for (int32_t cart : {-1, 0, 1, 99999})
        EXPECT_TRUE(CanEditCart(cart, true));
}

} // namespace
