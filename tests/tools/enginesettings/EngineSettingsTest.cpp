/*
 * Tests the rules behind the engine settings window against the machine part of the registry and
 * files made on disk. The fixture empties the settings key before each of its tests, which then
 * either plant raw values and load them, or save shown values and read back what was written. The
 * version tests turn file paths into descriptions and feed these to the rule that locks or unlocks
 * the settings. The last two start from the class keys or a folder to find the libraries.
 */
#include "tools/enginesettings/EngineSettings.h"

#include "app/common/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace enginesettings;

namespace {

class EngineSettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetUnattended(true);
        registry::RegistryStore store(registry::Part::Machine);
        store.deleteKey(SettingsKey());
    }

    // Returns nothing for a value that isn't there, which GetRegLong alone could not tell from a
    // stored 0. A negative number comes back as unsigned: -5 as 4294967291.
    static std::optional<uint32_t> stored(const char* name)
    {
        const auto value = registry::RegistryStore(registry::Part::Machine).value(SettingsKey(), QLatin1String(name));
        if (!value)
            return std::nullopt;
        return Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, SettingsKey(), QLatin1String(name), 0);
    }
    // Writes past SaveSettings, so that out-of-range numbers can be planted. The last argument is
    // picked to differ from the value: 12345, or 0 when the value is 12345 itself. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test goes on.
    static void store(const char* name, int32_t value)
    {
        ASSERT_TRUE(Registry::SaveRegLong(Registry::HKEY_LOCAL_MACHINE, SettingsKey(), QLatin1String(name), value,
                                          value == 12345 ? 0 : 12345));
    }
};

// The folder must exist already. A failed open is recorded and the path still returned, as
// ASSERT_TRUE needs a void function. The bytes are flushed when the QFile closes on return.
QString makeFile(const QString& name, const QByteArray& bytes)
{
    QString path = testsupport::TestPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST_F(EngineSettingsStore, NoValuesShowTheDefaultsAndSaveOnlyTheLength)
{
    const ShownSettings shown = LoadSettings();
    EXPECT_EQ(shown.flushBuffers, 1);
    EXPECT_EQ(shown.fadeMode, 2);
    EXPECT_EQ(shown.lengthText, "1");
    // Flushing 1 and fade mode 2 are the defaults and stay out of the registry, but the length is
    // written even when it is the 1 that shows without it.
    EXPECT_EQ(SaveSettings(shown), SaveResult::Saved);
    EXPECT_FALSE(stored("FlushBuffers"));
    EXPECT_FALSE(stored("FadeMode"));
    EXPECT_EQ(stored("FlushBufferLengthMS"), 1u);
}

TEST_F(EngineSettingsStore, SavingCases)
{
    struct Case {
        const char* name;
        ShownSettings shown;
        SaveResult result;
        std::optional<uint32_t> length;
        std::optional<uint32_t> flush;
    };
    // With flushing on, the length is checked before it is rounded: 0.4 passes, then rounds to 0,
    // which is kept as no value. 2.5 gives 2, where rounding halves up would give 3. 3e9 is beyond
    // the largest int32_t, 2147483647.
    const Case cases[] = {
        {"flushing off, length 0: deleted", {0, 2, "0"}, SaveResult::Saved, std::nullopt, 0u},
        {"flushing on, 0.4 passes and rounds to 0", {1, 2, "0.4"}, SaveResult::Saved, std::nullopt, std::nullopt},
        {"flushing off, -5 kept", {0, 2, "-5"}, SaveResult::Saved, static_cast<uint32_t>(-5), 0u},
        {"flushing on, 0 refused", {1, 2, "0"}, SaveResult::NoLength, std::nullopt, std::nullopt},
        {"flushing on, no number refused", {1, 2, "abc"}, SaveResult::NoLength, std::nullopt, std::nullopt},
        {"halves to even", {1, 2, " 2.5ms"}, SaveResult::Saved, 2u, std::nullopt},
        {"too long: nothing written", {0, 0, "3e9"}, SaveResult::LengthOutOfRange, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a refused case would find the values of the case before: the -5 would still
        // be there when "0" is refused.
        registry::RegistryStore(registry::Part::Machine).deleteKey(SettingsKey());
        EXPECT_EQ(SaveSettings(c.shown), c.result);
        EXPECT_EQ(stored("FlushBufferLengthMS"), c.length);
        EXPECT_EQ(stored("FlushBuffers"), c.flush);
        // The last case has 0 for flushing and fade mode, neither a default, so anything written
        // before the length was refused would turn up in these checks.
        if (c.result != SaveResult::Saved) {
            EXPECT_FALSE(stored("FadeMode"));
        }
    }
    // A deleted length reads as 1 at the next start.
    registry::RegistryStore(registry::Part::Machine).deleteKey(SettingsKey());
    ASSERT_EQ(SaveSettings({0, 2, "0"}), SaveResult::Saved);
    EXPECT_EQ(LoadSettings().lengthText, "1");
}

TEST_F(EngineSettingsStore, StoredValuesAreLimited)
{
    struct Case {
        int32_t flush;
        int32_t fade;
        int32_t shownFlush;
        int32_t shownFade;
    };
    // Flushing is limited to 0 to 1 and the fade mode to 0 to 2: 7 shows as 1, 9 as 2 and negative
    // numbers as 0.
    const Case cases[] = {{7, 9, 1, 2}, {-4, -3, 0, 0}, {0, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flush);
        store("FlushBuffers", c.flush);
        store("FadeMode", c.fade);
        const ShownSettings shown = LoadSettings();
        EXPECT_EQ(shown.flushBuffers, c.shownFlush);
        EXPECT_EQ(shown.fadeMode, c.shownFade);
    }
    // Loading turns 7 and 9 into the defaults 1 and 2, so saving removes the stored numbers. The
    // -3 further down becomes 0, which is not the fade mode's default, and is written.
    store("FlushBuffers", 7);
    store("FadeMode", 9);
    ASSERT_EQ(SaveSettings(LoadSettings()), SaveResult::Saved);
    EXPECT_FALSE(stored("FlushBuffers"));
    EXPECT_FALSE(stored("FadeMode"));
    store("FadeMode", -3);
    ASSERT_EQ(SaveSettings(LoadSettings()), SaveResult::Saved);
    EXPECT_EQ(stored("FadeMode"), 0u);
}

TEST(EngineSettingsFiles, LabelsAndTheVersionRule)
{
    QDir().mkpath(testsupport::TestPath(QStringLiteral("libs")));
    const auto file = [](const char* name) { return makeFile(QStringLiteral("libs/") + name, "ELF"); };
    const QString engine26 = file("libsonavel_core.so.2.6.0");
    const QString engine259 = file("libsonavel_core.so.2.5.9");
    const QString engine19 = file("libsonavel_core.so.1.9.0");
    const QString engine3 = file("libsonavel_core.so.3.0.0");
    const QString glissey26 = file("libGlissey.so.2.6.1");
    const QString glissey20 = file("libGlissey.so.2.0.0");
    const QString glissey1 = file("libGlissey.so.1.4.0");
    const QString empty = makeFile(QStringLiteral("libs/libGlissey.so.2.6.0"), QByteArray());
    const QString missing = testsupport::TestPath(QStringLiteral("libs/gone.so"));

    EXPECT_EQ(DescribeInstalled(QStringLiteral("Fluxtide"), engine26).label, " Fluxtide v2.6.0 installed");
    EXPECT_EQ(DescribeInstalled(QStringLiteral("Glissey"), missing).label, " Glissey(TM) 2 is not installed!");
    // The name carries a version, but a file of length 0 counts as corrupted. A file with bytes
    // and no version in its name counts as installed, as v0.0.0.
    EXPECT_EQ(DescribeInstalled(QStringLiteral("Glissey"), empty).label, " Glissey(TM) 2 is corrupted!");
    EXPECT_EQ(DescribeInstalled(QStringLiteral("Fluxtide"), QString()).label, " Fluxtide(TM) 2 is not installed!");
    EXPECT_EQ(DescribeInstalled(QStringLiteral("Fluxtide"), file("libplain.so")).label, " Fluxtide v0.0.0 installed");

    struct Case {
        const char* name;
        QString engine;
        QString glissey;
        bool editable;
        int messages;
    };
    // The engine needs 2.6 or higher, while Glissey only needs a major version above 1. A major
    // version of 1 brings the message; 2.5.9 locks without one. With the engine missing, Glissey
    // 1.4.0 brings no message either.
    const Case cases[] = {
        {"2.6 and 2.6", engine26, glissey26, true, 0},
        {"2.5.9: locked quietly", engine259, glissey26, false, 0},
        {"1.9: locked with the message", engine19, glissey26, false, 1},
        {"3.0 and 2.0", engine3, glissey20, true, 0},
        {"2.6 and 2.0", engine26, glissey20, true, 0},
        {"2.6 and 1.x", engine26, glissey1, false, 1},
        {"engine missing: Glissey's rule skipped", missing, glissey1, false, 0},
        {"Glissey empty", engine26, empty, false, 0},
        {"Glissey missing", engine26, missing, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a number no case expects, so a call that leaves it unset fails even where 0
        // messages are right.
        int messages = -1;
        EXPECT_EQ(SettingsEditable(DescribeInstalled(QStringLiteral("Fluxtide"), c.engine),
                                   DescribeInstalled(QStringLiteral("Glissey"), c.glissey), messages),
                  c.editable);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(EngineSettingsStore, ClassFilesFromTheRegistryOrTheProgramsFolder)
{
    registry::RegistryStore machine(registry::Part::Machine);
    machine.deleteKey(EngineClassKey());
    machine.deleteKey(GlisseyClassKey());
    EXPECT_EQ(EngineClassFile(QStringLiteral("/opt/sonavel")), "/opt/sonavel/libsonavel_core.so");
    EXPECT_EQ(GlisseyClassFile(QStringLiteral("/opt/sonavel")), "/opt/sonavel/libGlissey.so");

    const QString made = makeFile(QStringLiteral("libGlissey.so.2.7.0"), "ELF");
    ASSERT_TRUE(machine.setString(GlisseyClassKey(), QString(), made));
    // A number where a path belongs gives an empty path, not the folder's library as when the key
    // is absent.
    ASSERT_TRUE(machine.setNumber(EngineClassKey(), QString(), 7));
    EXPECT_EQ(GlisseyClassFile(QStringLiteral("/opt/sonavel")), made);
    EXPECT_EQ(EngineClassFile(QStringLiteral("/opt/sonavel")), ""); // another kind: not installed
    EXPECT_EQ(DescribeInstalled(QStringLiteral("Fluxtide"), EngineClassFile(QStringLiteral("/opt/sonavel"))).label,
              " Fluxtide(TM) 2 is not installed!");
    // SetUp clears only the settings key. Class keys left here would win over the folder in the
    // next test, which looks for the built libraries.
    machine.deleteKey(EngineClassKey());
    machine.deleteKey(GlisseyClassKey());
}

// The built program's folder holds the engine settings program and both libraries under the
// version the settings program checks, so it opens with the settings unlocked.
TEST_F(EngineSettingsStore, TheProgramsFolderHoldsTheInstalledFiles)
{
    const QString folder = testsupport::ProgramFolder();
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("GlissTweak"))).isExecutable());
    const InstalledFile engine = DescribeInstalled(QStringLiteral("Fluxtide"), EngineClassFile(folder));
    const InstalledFile glissey = DescribeInstalled(QStringLiteral("Glissey"), GlisseyClassFile(folder));
    EXPECT_EQ(engine.label, QStringLiteral(" Fluxtide v2.6.0 installed"));
    EXPECT_EQ(glissey.label, QStringLiteral(" Glissey v2.6.0 installed"));
    int messages = -1;
    EXPECT_TRUE(SettingsEditable(engine, glissey, messages));
    EXPECT_EQ(messages, 0);
}
