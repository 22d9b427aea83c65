#include "controls/graphics/cProfiles.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"
#include "tests/controls/graphics/ProfilesTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace profiletest;

TEST(cProfiles, ProfileNameIsNeverEmpty)
{
    cProfiles profiles;
    EXPECT_EQ(profiles.ProfileName(), "Profile1");
    profiles.SetProfileName("Evening");
    EXPECT_EQ(profiles.ProfileName(), "Evening");
    profiles.SetProfileName("");
    EXPECT_EQ(profiles.ProfileName(), "Profile1");
}

TEST(cProfiles, WithMultipleProfilesOffTheStandardProfileIsTheAnswer)
{
    AddProfile("Profile1", "Standard Profile");
    AddProfile("Evening", "Evening");
    AddProfile("Weekend");
    cProfiles profiles;
    profiles.SetProfileName("Evening");
    for (const bool stored : {false, true}) {
        if (stored)
            SetMultiple(0);
        EXPECT_FALSE(profiles.MultipleProfilesEnabled());
        EXPECT_EQ(profiles.GetProfileName("Software\\Veltrane\\Belvora v3\\Profiles"), "Profile1");
        EXPECT_EQ(profiles.NumberProfiles(), 1);
    }
    SetMultiple(1);
    EXPECT_EQ(profiles.NumberProfiles(), 3);
    // Multiple profiles on and no profile at all: 1, and nothing is created.
    Machine().deleteKey(kProfiles + "\\Profile1");
    Machine().deleteKey(kProfiles + "\\Evening");
    Machine().deleteKey(kProfiles + "\\Weekend");
    EXPECT_EQ(profiles.NumberProfiles(), 1);
    EXPECT_TRUE(Machine().subKeys(kProfiles).isEmpty());
}

TEST(cProfiles, MultipleProfilesEnabledStoresOneOrZeroAndReadsAnyNonZero)
{
    cProfiles profiles;
    profiles.SetMultipleProfilesEnabled(true);
    EXPECT_EQ(Machine().value(kProfiles, "EnableMultipleProfiles")->number, 1u);
    EXPECT_TRUE(profiles.MultipleProfilesEnabled());
    profiles.SetMultipleProfilesEnabled(false);
    EXPECT_FALSE(profiles.MultipleProfilesEnabled());
    SetMultiple(7);
    EXPECT_TRUE(profiles.MultipleProfilesEnabled());
    SetMultiple(0xFFFFFFFFu);
    EXPECT_TRUE(profiles.MultipleProfilesEnabled());
}

TEST(cProfiles, AWriteTheUserMayNotMakeFailsWithError70)
{
    BlockMachinePart();
    cProfiles profiles;
    try {
        profiles.SetMultipleProfilesEnabled(true);
        FAIL() << "the failed write was not reported";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), vbrt::errPermissionDenied);
        EXPECT_TRUE(e.description().contains("SOFTWARE\\Veltrane\\Profiles"));
    }
    UnblockMachinePart();
}

TEST(cProfiles, DescriptionIsTrimmedOrTheBareName)
{
    AddProfile("A", "  Breakfast  ");
    AddProfile("B", "   ");
    AddProfile("C");
    cProfiles profiles;
    EXPECT_EQ(profiles.GetProfileDescription("A"), "Breakfast");
    EXPECT_EQ(profiles.GetProfileDescription("B"), "B");
    EXPECT_EQ(profiles.GetProfileDescription("C"), "C");
    EXPECT_EQ(profiles.GetProfileDescription("Missing"), "Missing");
    // The dialogs' fallback adds " Profile".
    EXPECT_EQ(ProfileLayout::DialogDescription("A"), "Breakfast");
    EXPECT_EQ(ProfileLayout::DialogDescription("C"), "C Profile");
    EXPECT_FALSE(Machine().keyExists(kProfiles + "\\Missing"));
}

TEST(ProfileLayout, LocationKinds)
{
    struct Case {
        const char* location;
        const char* kind;
    };
    const Case cases[] = {
        {"", "localdrive"},
        {"\\\\server\\share\\data", "network"},
        {"\\\\box\\x;Server=db", "network"},
        {"Provider=SQLOLEDB;DATA SOURCE=studio", "server"},
        {"driver={SQL Server};", "server"},
        {"uid=a;SERVER=b", "server"},
        {"c:\\audio", "localdrive"},
        {"relative\\folder", "localdrive"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileLayout::LocationKind(c.location), c.kind) << c.location;
}

TEST(ProfileLayout, FolderFormReadsEachProfilesSettingsIni)
{
    EXPECT_TRUE(ProfileLayout::IsFolderLocation("c:\\Profiles"));
    EXPECT_TRUE(ProfileLayout::IsFolderLocation("\\\\server\\profiles"));
    EXPECT_FALSE(ProfileLayout::IsFolderLocation("Software\\Veltrane\\Belvora v3\\Profiles"));
    EXPECT_FALSE(ProfileLayout::IsFolderLocation("c"));

    const QString folder = testsupport::TestPath("drivec");
    ASSERT_TRUE(QDir().mkpath(folder + "/Profiles/One"));
    ASSERT_TRUE(QDir().mkpath(folder + "/Profiles/Two"));
    paths::SetDriveFolder("C:", folder);
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(folder + "/Profiles/One/Settings.ini",
          "[Database]\r\nLocation=d:\\db\r\n[FileLocations]\r\nData=\\\\nas\\data\r\n");
    write(folder + "/Profiles/Two/Settings.ini", "[FileLocations]\r\nData=\\\\nas\\data\r\n");
    using ProfileLayout::ConnectOrder;
    EXPECT_EQ(ProfileLayout::DataLocation("c:\\Profiles", "One", ConnectOrder::SQLServerFirst), "d:\\db");
    EXPECT_EQ(ProfileLayout::DataLocation("c:\\Profiles", "Two", ConnectOrder::DatabaseFirst), "\\\\nas\\data");
    EXPECT_EQ(ProfileLayout::DataLocation("c:\\Profiles", "Three", ConnectOrder::DatabaseFirst), "");
}

TEST(ProfileLayout, RegistryFormTriesTheValuesInTheDialogsOrders)
{
    using ProfileLayout::ConnectOrder;
    const QString key = "Software\\Veltrane\\Belvora v3\\Profiles";
    Machine().setString(key + "\\P\\FileLocations", "SQLServerConnect", " Server=sql1 ");
    Machine().setString(key + "\\P\\FileLocations", "DatabaseConnect", "c:\\db.mdb");
    EXPECT_EQ(ProfileLayout::DataLocation(key, "P", ConnectOrder::SQLServerFirst), "Server=sql1");
    EXPECT_EQ(ProfileLayout::DataLocation(key, "P", ConnectOrder::DatabaseFirst), "c:\\db.mdb");

    // Blank values count as missing; then the profile key's own values, then FileLocations\Data.
    Machine().setString(key + "\\Q\\FileLocations", "SQLServerConnect", "   ");
    Machine().setString(key + "\\Q", "AudioLocation1", "e:\\audio");
    Machine().setString(key + "\\Q\\FileLocations", "Data", "f:\\data");
    EXPECT_EQ(ProfileLayout::DataLocation(key, "Q", ConnectOrder::SQLServerFirst), "e:\\audio");
    Machine().setString(key + "\\Q", "DatabasePath", "g:\\path");
    EXPECT_EQ(ProfileLayout::DataLocation(key, "Q", ConnectOrder::DatabaseFirst), "g:\\path");
    Machine().setString(key + "\\R\\FileLocations", "Data", "f:\\data");
    EXPECT_EQ(ProfileLayout::DataLocation(key, "R", ConnectOrder::DatabaseFirst), "f:\\data");
    // An empty key reads below the root, where nothing is normally found.
    EXPECT_EQ(ProfileLayout::DataLocation("", "P", ConnectOrder::DatabaseFirst), "");
}
