// Copyright report profiles: reading them (defaults, summary, hidden and damaged widths), listing
// them in their folder, and writing them back.

#include "app/reports/CopyrightProfiles.h"

#include "platform/inifile/IniFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace CopyrightProfiles;

namespace {

// Tests reading, listing and writing of report profiles, which are ini files in one folder. The
// fixture points the environment variable for that folder at a test folder before each test and
// clears it afterwards, so no later test inherits it. Write builds profile files key by key
// through the ini functions, and the tests then compare what ReadProfile and ListProfiles make of
// them. Defaults() supplies the widths expected for columns a file does not mention; WidthTable
// pins those values down as plain numbers.
class CopyrightProfilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::TestPath(QStringLiteral("profiles"));
        QDir().mkpath(folder);
        qputenv("SONAVEL_COPYRIGHT_PROFILES_DIR", folder.toUtf8());
    }
    void TearDown() override { qunsetenv("SONAVEL_COPYRIGHT_PROFILES_DIR"); }

    // Writes the keys ("Section/Key" = value) through the ini functions.
    void Write(const QString& name, const std::vector<std::pair<QString, QString>>& keys)
    {
        const QString path = folder + QLatin1Char('/') + name;
        // Creates the file even when there are no keys to write. Append keeps the content of an
        // existing file, which WriteOnly alone would cut to nothing. The temporary QFile closes at
        // the end of the statement, before the ini functions open the path.
        QFile(path).open(QIODevice::WriteOnly | QIODevice::Append);
        for (const auto& [where, value] : keys) {
            const QStringList parts = where.split(QLatin1Char('/'));
            // A failed ASSERT leaves only this helper; the calling test carries on with the keys
            // written so far.
            ASSERT_TRUE(inifile::WritePrivateProfileString(parts[0], parts[1], value, path));
        }
    }

    QString folder;
};

// Taken from the code under test, so it is only as good as the table checked in WidthTable.
std::array<int32_t, kColumnCount> Defaults()
{
    std::array<int32_t, kColumnCount> widths{};
    for (int column = 0; column < kColumnCount; ++column)
        widths[size_t(column)] = DefaultColumnWidth(column);
    return widths;
}

} // namespace

TEST(CopyrightProfileDefaults, WidthTable)
{
    const std::array<int32_t, kColumnCount> expected = {700,  1000, 800, 1000, 1000, 1000, 1000, 1000,
                                                        1000, 1000, 800, 800,  600,  800,  800};
    EXPECT_EQ(Defaults(), expected);
    // Columns on either side of the valid 0 to 14 answer 0 and do not read past the table.
    EXPECT_EQ(DefaultColumnWidth(-1), 0);
    EXPECT_EQ(DefaultColumnWidth(15), 0);
}

TEST_F(CopyrightProfilesTest, ProfilesReadAsTheirKeysSay)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> keys;
        QString profileName;
        bool summary;
        std::map<int, int32_t> widths; // the columns off their default
    };
    // A missing width keeps its default, but one that is present and no number becomes 0, which
    // hides the column: "wide" turns column 4 from 1000 to 0. Widths are held between 0 and
    // kMaxProfileColumnWidth, so -400 gives 0. Any summary value other than 0 switches the summary
    // on.
    const std::vector<Case> cases = {
        {"only a name", {{"General/ProfileName", "PRS return"}}, "PRS return", false, {}},
        {"summary 1", {{"General/ProfileName", "Counts"}, {"General/DisplayAsSummary", "1"}}, "Counts", true, {}},
        {"summary any other value", {{"General/DisplayAsSummary", "7"}}, "<Unknown>", true, {}},
        {"summary 0", {{"General/DisplayAsSummary", "0"}}, "<Unknown>", false, {}},
        {"hidden location",
         {{"Display/ColumnWidth3", "0"}, {"Display/ColumnWidth14", "1500"}},
         "<Unknown>",
         false,
         {{3, 0}, {14, 1500}}},
        {"negative and huge widths",
         {{"Display/ColumnWidth1", "-400"}, {"Display/ColumnWidth2", "9999999"}},
         "<Unknown>",
         false,
         {{1, 0}, {2, kMaxProfileColumnWidth}}},
        {"width that is no number", {{"Display/ColumnWidth4", "wide"}}, "<Unknown>", false, {{4, 0}}},
        {"columns beyond the grid and other keys",
         {{"Display/ColumnWidth15", "5"}, {"Other/Key", "x"}},
         "<Unknown>",
         false,
         {}},
        {"a long name is cut to 254 characters",
         {{"General/ProfileName", QString(300, QLatin1Char('n'))}},
         QString(254, QLatin1Char('n')),
         false,
         {}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const QString file = QStringLiteral("case%1.PRF").arg(++number);
        Write(file, c.keys);
        const Profile profile = ReadProfile(file);
        EXPECT_EQ(profile.FileName, file) << c.name;
        EXPECT_EQ(profile.Name, c.profileName) << c.name;
        EXPECT_EQ(profile.Summary, c.summary) << c.name;
        // Starting from the defaults also proves that the columns a case does not name were left
        // alone.
        std::array<int32_t, kColumnCount> expected = Defaults();
        for (const auto& [column, width] : c.widths)
            expected[size_t(column)] = width;
        EXPECT_EQ(profile.ColumnWidths, expected) << c.name;
    }
}

TEST_F(CopyrightProfilesTest, AMissingFileGivesTheDefaults)
{
    // Neither a file that does not exist nor an empty name is an error; both give a usable
    // profile.
    for (const QString& name : {QStringLiteral("missing.PRF"), QString()}) {
        const Profile profile = ReadProfile(name);
        EXPECT_EQ(profile.Name, QStringLiteral("<Unknown>"));
        EXPECT_FALSE(profile.Summary);
        EXPECT_EQ(profile.ColumnWidths, Defaults());
    }
}

TEST_F(CopyrightProfilesTest, ANameWithAFolderReadsOnlyInTheProfileFolder)
{
    // Two files share one name but hold different profile names, so the name read back tells which
    // of them was opened.
    const QString outside = testsupport::TestPath(QStringLiteral("outside.PRF"));
    ASSERT_TRUE(inifile::WritePrivateProfileString(QStringLiteral("General"), QStringLiteral("ProfileName"),
                                                   QStringLiteral("Outside"), outside));
    Write(QStringLiteral("outside.PRF"), {{"General/ProfileName", "Inside"}});
    // The folder part is dropped with either kind of slash and only the last part is looked up in
    // the profile folder. With ".." no file name is left, and the defaults come back.
    EXPECT_EQ(ReadProfile(QStringLiteral("../outside.PRF")).Name, QStringLiteral("Inside"));
    EXPECT_EQ(ReadProfile(QStringLiteral("..\\outside.PRF")).Name, QStringLiteral("Inside"));
    EXPECT_EQ(ReadProfile(QStringLiteral("..")).Name, QStringLiteral("<Unknown>"));
}

TEST_F(CopyrightProfilesTest, TheFolderListsEveryProfileInAnyLetterCase)
{
    // Written out of order, b before a, so the order checked below cannot simply be that of
    // writing.
    Write(QStringLiteral("b.PRF"), {{"General/ProfileName", "Bee"}});
    Write(QStringLiteral("a.prf"), {{"General/ProfileName", "Ay"}});
    Write(QStringLiteral("c.Prf"), {{"Display/ColumnWidth0", "5"}});
    Write(QStringLiteral("notes.txt"), {{"General/ProfileName", "Not one"}});
    // The ending fits, but a folder is no profile; the count of three below leaves it out along
    // with notes.txt.
    QDir().mkpath(folder + QStringLiteral("/folder.PRF"));
    const std::vector<ListedProfile> listed = ListProfiles();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].FileName, QStringLiteral("a.prf"));
    EXPECT_EQ(listed[0].Name, QStringLiteral("Ay"));
    EXPECT_EQ(listed[1].FileName, QStringLiteral("b.PRF"));
    EXPECT_EQ(listed[1].Name, QStringLiteral("Bee"));
    EXPECT_EQ(listed[2].FileName, QStringLiteral("c.Prf"));
    EXPECT_EQ(listed[2].Name, QStringLiteral("<Unknown>"));
    EXPECT_EQ(ProfilesFolder(), folder);
}

TEST_F(CopyrightProfilesTest, WritingKeepsTheModeTheFileHad)
{
    // The old width of 77 must disappear: writing sets every column, so column 5 reads back as its
    // default of 1000.
    Write(QStringLiteral("counts.PRF"), {{"General/DisplayAsSummary", "1"}, {"Display/ColumnWidth5", "77"}});
    std::array<int32_t, kColumnCount> widths = Defaults();
    // A hidden column has to be stored as 0. If its key were left out, reading would bring back
    // the default of 1000.
    widths[3] = 0;
    widths[6] = 2500;
    // WriteProfile is not told a mode. The summary setting already in counts.PRF therefore has to
    // survive the writing, while new.PRF, which has none, reads as a list.
    ASSERT_TRUE(WriteProfile(QStringLiteral("counts.PRF"), QStringLiteral("Per cart"), widths));
    ASSERT_TRUE(WriteProfile(QStringLiteral("new.PRF"), QStringLiteral("Fresh"), widths));
    const Profile counts = ReadProfile(QStringLiteral("counts.PRF"));
    EXPECT_EQ(counts.Name, QStringLiteral("Per cart"));
    EXPECT_TRUE(counts.Summary);
    EXPECT_EQ(counts.ColumnWidths, widths);
    const Profile fresh = ReadProfile(QStringLiteral("new.PRF"));
    EXPECT_EQ(fresh.Name, QStringLiteral("Fresh"));
    EXPECT_FALSE(fresh.Summary);
    EXPECT_EQ(fresh.ColumnWidths, widths);
    // A name that leaves no file name once its folder part is gone is refused with false.
    EXPECT_FALSE(WriteProfile(QStringLiteral(".."), QStringLiteral("x"), widths));
}
