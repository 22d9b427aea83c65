#include "controls/graphics/cFileHelper.h"
#include "controls/graphics/cGeneralHelper.h"
#include "controls/graphics/cRegistryHelper.h"

#include "app/common/Registry.h"
#include "platform/vbrt/Err.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::TestPath;

TEST(GeneralHelperTest, ColourPartsIgnoreTheHighByte)
{
    int16_t r = -1, g = -1, b = -1;
    GeneralHelper().GetRGB(0x00793D00, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 61);
    EXPECT_EQ(b, 121);
    EXPECT_EQ(GeneralHelper().GetRed(static_cast<int32_t>(0xFF0102FEu)), 254);
    EXPECT_EQ(GeneralHelper().GetGreen(static_cast<int32_t>(0xFF0102FEu)), 2);
    EXPECT_EQ(GeneralHelper().GetBlue(static_cast<int32_t>(0xFF0102FEu)), 1);
    EXPECT_EQ(GeneralHelper().TranslateColour(0x01123456), 0x123456);
    // A system colour resolves to a plain value (no top bit).
    EXPECT_EQ(GeneralHelper().TranslateColour(static_cast<int32_t>(0x80000005u)) & 0xFF000000, 0);
}

TEST(GeneralHelperTest, ClampAndLimit)
{
    const cGeneralHelper& h = GeneralHelper();
    EXPECT_EQ(h.ClampDouble(3, 0, 2), 2);
    EXPECT_EQ(h.ClampDouble(-1, 0, 2), 0);
    EXPECT_EQ(h.ClampDouble(1.25, 0, 2), 1.25);
    EXPECT_EQ(h.ClampDouble(std::nan(""), 0, 2), 0);
    EXPECT_EQ(h.LimitToRange(0, 1, 5), 1);
    EXPECT_EQ(h.LimitToRange(9, 1, 5), 5);
    EXPECT_EQ(h.LimitToRange(3, 1, 5), 3);
    EXPECT_EQ(h.MaxLong(-3, 2), 2);
    EXPECT_EQ(h.MaxDouble(2.5, -1), 2.5);
}

TEST(GeneralHelperTest, Token)
{
    struct Case {
        const char* text;
        int32_t start;
        const char* delimiter;
        const char* token;
        int32_t position;
    };
    const Case cases[] = {
        {"a=b;c", 1, ";", "a=b", 4}, {"a=b;c", 5, ";", "c", 0}, {"a=b;c", 9, ";", "", 0}, {"xAbAc", 1, "a", "x", 2},
        {"abc", 0, "c", "ab", 3},    {"abc", 2, "", "", 2},     {"", 1, ";", "", 0},
    };
    for (const Case& c : cases) {
        int32_t position = -1;
        EXPECT_EQ(GeneralHelper().Token(c.text, c.start, c.delimiter, position), QString(c.token)) << c.text;
        EXPECT_EQ(position, c.position) << c.text << " from " << c.start;
    }
}

TEST(GeneralHelperTest, NumberFromFileNameAndFilter)
{
    const cGeneralHelper& h = GeneralHelper();
    EXPECT_EQ(h.NumberFromFileName("lang-44.txt"), 44);
    EXPECT_EQ(h.NumberFromFileName("lang-44-English.txt"), 44);
    EXPECT_EQ(h.NumberFromFileName("lang-x.txt"), 0);
    EXPECT_EQ(h.NumberFromFileName("lang-"), 0);
    EXPECT_EQ(h.NumberFromFileName("lang-1e9.txt"), 1);
    EXPECT_EQ(h.NumberFromFileName("lang-99999999999999.txt"), 32767);
    EXPECT_EQ(h.FilterCharacters("My Profile-2\\..", 2), "MyProfile2");
    EXPECT_EQ(h.FilterCharacters("/../", 2), "");
    EXPECT_EQ(h.ConvertCaption("&Save"), "&Save");
}

TEST(FileHelperTest, SizeAndName)
{
    QFile file(TestPath("lang-44.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    EXPECT_EQ(FileHelper().FileSize(TestPath("lang-44.txt")), 3);
    EXPECT_EQ(FileHelper().FileSize(TestPath("missing.txt")), 0);
    EXPECT_EQ(FileHelper().FileSize(testsupport::TestFolder()), 0);
    EXPECT_EQ(FileHelper().FileName("/a/b/lang-44.txt"), "lang-44.txt");
    EXPECT_EQ(FileHelper().FileName("C:\\x\\lang-1.txt"), "lang-1.txt");
    EXPECT_EQ(FileHelper().FileName("plain"), "plain");
}

TEST(RegistryHelperTest, SavesReadsListsAndDeletes)
{
    const cRegistryHelper& r = RegistryHelper();
    const int32_t hklm = Registry::HKEY_LOCAL_MACHINE;
    const QString key = "SOFTWARE\\Veltrane\\Profiles";
    EXPECT_EQ(r.GetRegSubkeys(hklm, key), "");
    EXPECT_EQ(r.GetRegLong(hklm, key, "Count", 7), 7);

    r.SaveRegString(hklm, key + "\\Studio", "Description", "Studio one", "");
    r.SaveRegLong(hklm, key + "\\Studio", "Flags", 3, 0);
    // A value equal to its default is not stored, but the key is made.
    r.SaveRegString(hklm, key + "\\Office", "Description", "", "");
    EXPECT_EQ(r.GetRegSubkeys(hklm, key), "Office|Studio");
    EXPECT_EQ(r.GetRegString(hklm, key + "\\Studio", "Description", ""), "Studio one");
    EXPECT_EQ(r.GetRegLong(hklm, key + "\\Studio", "Flags", 0), 3);
    EXPECT_EQ(r.GetRegString(hklm, key + "\\Office", "Description", "none"), "none");

    r.SaveRegLong(hklm, key + "\\Studio", "Flags", 0, 0);
    EXPECT_EQ(r.GetRegLong(hklm, key + "\\Studio", "Flags", -1), -1);

    r.DeleteRegKey(hklm, key + "\\Studio");
    r.DeleteRegKey(hklm, key + "\\Never");
    EXPECT_EQ(r.GetRegSubkeys(hklm, key), "Office");
    EXPECT_EQ(r.GetRegSubkeys(Registry::HKEY_CURRENT_USER, key), "");
}

TEST(RegistryHelperTest, AMachineWriteThatCannotBeMadeRaises)
{
    // The machine part lies below a plain file, so nobody (root included) can write it.
    QFile blocker(TestPath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("SONAVEL_MACHINE_REGISTRY", QFile::encodeName(TestPath("blocker/machine.ini")));
    const cRegistryHelper& r = RegistryHelper();
    const int32_t hklm = Registry::HKEY_LOCAL_MACHINE;
    for (int step = 0; step < 2; ++step) {
        try {
            if (step == 0)
                r.SaveRegString(hklm, "SOFTWARE\\Veltrane\\Profiles\\A", "Description", "x", "");
            else
                r.SaveRegLong(hklm, "SOFTWARE\\Veltrane\\Profiles\\A", "N", 1, 0);
            FAIL() << "the write was not reported";
        } catch (const vbrt::VbError& e) {
            EXPECT_EQ(e.number(), vbrt::errPermissionDenied);
            EXPECT_TRUE(e.description().contains("HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrane\\Profiles\\A"));
        }
    }
    EXPECT_EQ(r.GetRegString(hklm, "SOFTWARE\\Veltrane\\Profiles\\A", "Description", "d"), "d");
}

TEST(RegistryHelperTest, IniString)
{
    QFile file(TestPath("profile.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Locations]\r\nData=\"/srv/data\"\r\n");
    file.close();
    const cRegistryHelper& r = RegistryHelper();
    EXPECT_EQ(r.GetIniString("locations", "DATA", "", TestPath("profile.ini")), "/srv/data");
    EXPECT_EQ(r.GetIniString("Locations", "Logs", "def", TestPath("profile.ini")), "def");
    EXPECT_EQ(r.GetIniString("Locations", "Data", "def", TestPath("missing.ini")), "def");
}
