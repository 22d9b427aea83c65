/*
 * Checks how loading a profile's ini file fills the shared settings, player table, part folders
 * and category tables, and when a start backs up the cart lists. A test puts devices, command line
 * and store files in place first, because Load works from what it finds then, and afterwards reads
 * the program-wide state. The profile names the part folders, and Wendrl.ini in the folder of part
 * 1 supplies the store's own values. Files and state outlive a single Load, so later steps build
 * on earlier ones unless reset or rewritten.
 */
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"

#include "tests/app/playout/CartStoreTestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

using namespace Belvora_Cart_Routines;
using namespace cartstoretest;

// Names start at 0 while sound card numbers start at 1, so Device 0 is card 1 in the expected
// tables; a 0 there stands for no card.
std::vector<audio::DeviceEntry> Devices(int count, const std::vector<int>& rates = {11025, 22050, 44100})
{
    std::vector<audio::DeviceEntry> devices;
    for (int i = 0; i < count; ++i) {
        audio::DeviceEntry entry;
        entry.Name = QStringLiteral("Device %1").arg(i);
        entry.Rates = rates;
        devices.push_back(entry);
    }
    return devices;
}

// The file helpers use ASSERT_TRUE, which on failure leaves just the helper: the test itself goes
// on, and its later expectations may fail as a consequence.
class CartSettingsTest : public CartStoreTest {
protected:
    // Writes the profile's ini file and loads it.
    void Load(const QByteArray& profile)
    {
        path = Folder(QStringLiteral("Profile1.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(profile);
        // Closed by hand because LoadWendralSettings reads the same path while this QFile is still
        // in scope, and buffered bytes might not be on disk yet.
        file.close();
        LoadWendralSettings(path);
    }
    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    std::vector<int16_t> Cards() const
    {
        std::vector<int16_t> cards;
        for (int i = 1; i <= 6; ++i)
            cards.push_back(CartPlayerTable()[size_t(i)].SoundCardNumber);
        return cards;
    }
    QString path;
};

TEST_F(CartSettingsTest, PlayersFindTheirDevices)
{
    // The last column holds the cards of players 1 to 6. A switch of 2 beats a profile count of 4,
    // even with a blank after the equals sign, and a switch of 9 ends at 6. By hand, junk for
    // player 2 and a missing key for player 3 fall back to the player's own number. With two
    // devices and four players the cards run 1, 2, 2, 1.
    const struct {
        const char* label;
        int outputs;
        QString commandLine;
        QByteArray profile;
        int32_t players;
        std::vector<int16_t> cards;
    } cases[] = {
        {"no count, eight devices", 8, "", "", 6, {1, 2, 3, 4, 5, 6}},
        {"switch of 2, no count", 8, "/PLAYERS=2", "", 2, {1, 2, 0, 0, 0, 0}},
        {"switch of 2, count 4, automatic",
         8,
         "/NOSPLASH /PLAYERS= 2 /X",
         "[CartPlayers]\nTotalNumberCartPlayers=4\nAutomaticPlayerAssignment=1\n",
         2,
         {1, 2, 0, 0, 0, 0}},
        {"switch of 9", 8, "/players=9", "", 6, {1, 2, 3, 4, 5, 6}},
        {"count 3 by hand",
         8,
         "",
         "[CartPlayers]\nTotalNumberCartPlayers=3\nAutomaticPlayerAssignment=0\nSoundCardNumber1=5\n"
         "SoundCardNumber2=junk\n",
         3,
         {5, 2, 3, 0, 0, 0}},
        {"no device", 0, "", "", 0, {0, 0, 0, 0, 0, 0}},
        {"automatic count past the devices", 2, "", "[CartPlayers]\nTotalNumberCartPlayers=4\n", 4, {1, 2, 2, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Cleared for each row, since the cards and count of the row before would otherwise still
        // be in the shared state.
        ResetWendralState();
        audio::SetDeviceTable(Devices(c.outputs), Devices(1));
        State().CommandLine = c.commandLine.toUpper();
        Load(c.profile);
        EXPECT_EQ(WendralSettings().TotalNumberCartPlayers, c.players) << c.label;
        EXPECT_EQ(Cards(), c.cards) << c.label;
    }
    State().CommandLine.clear();
}

TEST_F(CartSettingsTest, DevicesWithoutMonoSixteenBitAtTheRateAreSkipped)
{
    std::vector<audio::DeviceEntry> outputs = Devices(3);
    // Device 0 offers 22050 but not 44100, and the profile sets no rate, so card 1 is passed over.
    // The others keep their places in the device list: players 1 and 2 get cards 2 and 3, not 1
    // and 2.
    outputs[0].Rates = {22050};
    audio::SetDeviceTable(outputs, {});
    Load("");
    EXPECT_EQ(WendralSettings().TotalNumberCartPlayers, 2);
    EXPECT_EQ(Cards(), (std::vector<int16_t>{2, 3, 0, 0, 0, 0}));
}

TEST_F(CartSettingsTest, ValuesAndTheirDefaults)
{
    audio::SetDeviceTable(Devices(2), Devices(2));
    // The values mix forms the loader has to accept: &H and 0x hexadecimal, a fraction that
    // becomes a percentage (0.8 gives 80), blanks around a number and quotes around a name.
    Load("[CartPlayers]\nForeColor1=&HFF00FF\nBackColor2=0x10\n"
         "[Audio]\nFadeFire=0.8\nUsePlayerDucking=1\nSweptVolume=20\nGeneralVolume=70\nRecordingSoundCard=9\n"
         "CartFontSize=junk\nKHz= 22050 "
         "\nCartFontName=\"Arial\"\nTimesBarColor=99999999999\nTimesBarColorText=4294967295\n"
         "[Carts]\nKeyboardClose=1\nHighlightPLayedCartsInterval=12\n");
    const WendralSettingsRecord& s = WendralSettings();
    EXPECT_EQ(CartPlayerTable()[1].ForeColor, 0xFF00FF);
    EXPECT_EQ(CartPlayerTable()[3].ForeColor, 0xFFA0A0);
    EXPECT_EQ(CartPlayerTable()[2].BackColor, 16);
    EXPECT_EQ(CartPlayerTable()[3].BackColor, 0);
    EXPECT_EQ(s.PlayerFadeFirePercent, 80);
    // With ducking on, the result is 70, the GeneralVolume value, and not the 20 written for
    // SweptVolume; the second load turns ducking off and gets the 20.
    EXPECT_EQ(s.SweptVolume, 70);
    EXPECT_EQ(s.DuckAudioVolume, 60);
    // Card 9 is past the two recording devices and comes down to 2. With no recording device, the
    // last load gives 0 although its profile asks for card 1.
    EXPECT_EQ(s.RecordingSoundCard, 2);
    EXPECT_EQ(s.CartFontSize, 8);
    EXPECT_EQ(s.KHz, 22050);
    EXPECT_EQ(s.CartFontName, "Arial");
    // A number past 32 bits wraps as the platform's ini reader wraps it.
    EXPECT_EQ(s.TimesBarColor, 1215752191);
    // The same wrap at 32 bits: 99999999999 less 23 times 4294967296 leaves 1215752191, and
    // 4294967295 has all 32 bits set, which is -1 as a signed number.
    EXPECT_EQ(s.TimesBarColorText, -1);
    EXPECT_EQ(s.KeyboardEject, 1);
    EXPECT_EQ(s.HighlightPlayedCartsInterval, 12);
    EXPECT_EQ(s.NoCarts, 9999);
    EXPECT_EQ(s.PictureFileExtension, "JPG");
    EXPECT_EQ(s.MaintainLegacyCartList, 1);
    EXPECT_EQ(s.UseIndividualCartListFiles, 0);
    EXPECT_TRUE(WendralSettingsLoaded());

    Load("[Audio]\nUsePlayerDucking=0\nSweptVolume=20\n");
    EXPECT_EQ(WendralSettings().SweptVolume, 20);
    EXPECT_EQ(WendralSettings().PlayerFadeFirePercent, 65);
    EXPECT_EQ(WendralSettings().RecordingSoundCard, 2);
    audio::SetDeviceTable(Devices(2), {});
    Load("[Audio]\nRecordingSoundCard=1\n");
    EXPECT_EQ(WendralSettings().RecordingSoundCard, 0);
}

TEST_F(CartSettingsTest, TheStoreSettingsComeFromWendrlIniInPartOne)
{
    const QString part1 = Folder(QStringLiteral("p1"));
    QDir().mkpath(part1);
    WriteFile(part1 + "/WENDRL.INI", "[wendral]\r\nnocarts=123456\r\nPictureFileExtension=png\r\nVersion=2.6\r\n"
                                     "UseIndividualCartListFiles=1\r\nMaintainLegacyCartList=0\r\n"
                                     "[CDDB]\r\nServerAddress=cd.example\r\n[CategoryInfo7]\r\n"
                                     "Category(2)=Gold|Oldies\r\nCategory(40000)=Huge\r\n");
    Load("[FileLocations]\nCarts1=" + part1.toUtf8() + "\nCarts2=  " + part1.toUtf8() + "/two  \n");
    const WendralSettingsRecord& s = WendralSettings();
    EXPECT_EQ(WendralParts()[1].Folder, part1);
    EXPECT_EQ(WendralParts()[2].Folder, part1 + "/two");
    // The cart count is held between 1 and 99999: 123456 comes down to the top, and the -4 written
    // later goes up to 1.
    EXPECT_EQ(s.NoCarts, 99999);
    EXPECT_EQ(s.PictureFileExtension, "png");
    EXPECT_EQ(s.UseIndividualCartListFiles, 1);
    EXPECT_EQ(s.MaintainLegacyCartList, 0);
    EXPECT_EQ(s.CDDBServerAddress, "cd.example");
    const auto& categories = Sonavel_FN::CategoryInfoTables(7)->Categories;
    // Entries are stored at their own number, so Category(2) needs slots 0 to 2, hence three.
    // Category(40000) is dropped, as it would stretch the table to 40001 slots. The name ends at
    // the bar.
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[2].Name, "Gold");

    WriteFile(part1 + "/WENDRL.INI", "[Wendral]\r\nNoCarts=-4\r\nVersion=2.6\r\n");
    Load("[FileLocations]\nCarts1=" + part1.toUtf8() + "\n");
    EXPECT_EQ(WendralSettings().NoCarts, 1);
}

TEST_F(CartSettingsTest, WithoutAFolderForPartOneTheListSwitchesAreFixed)
{
    Load("[FileLocations]\nCarts2=/somewhere\n");
    EXPECT_EQ(WendralSettings().MaintainLegacyCartList, 1);
    EXPECT_EQ(WendralSettings().UseIndividualCartListFiles, 0);
    EXPECT_TRUE(WendralParts()[1].Folder.isEmpty());
}

TEST_F(CartSettingsTest, ALongCategorySectionIsCutAtItsLimit)
{
    const QString part1 = Folder(QStringLiteral("p1"));
    QDir().mkpath(part1);
    QByteArray ini = "[Wendral]\r\nVersion=2.6\r\n[CategoryInfo7]\r\n";
    // These lines come to 75,786 bytes. Kept whole, the table would have 3001 slots counting slot
    // 0, so the bounds below prove a cut without fixing where it falls.
    for (int i = 1; i <= 3000; ++i)
        ini += "Category(" + QByteArray::number(i) + ")=Name " + QByteArray::number(i) + "\r\n";
    WriteFile(part1 + "/Wendrl.ini", ini);
    Load("[FileLocations]\nCarts1=" + part1.toUtf8() + "\n");
    const auto& categories = Sonavel_FN::CategoryInfoTables(7)->Categories;
    EXPECT_GT(categories.size(), 1000u);
    EXPECT_LT(categories.size(), 3001u);
}

TEST_F(CartSettingsTest, TheFirstStartBacksUpTheListsAndWritesTheVersion)
{
    const QString part1 = Folder(QStringLiteral("p1"));
    const QString part2 = Folder(QStringLiteral("p2"));
    QDir().mkpath(part1);
    QDir().mkpath(part2);
    WriteFile(part1 + "/Wendrl.ini", "; the store\r\n[Wendral]\r\nNoCarts=2000\r\n");
    WriteFile(part1 + "/Carts1.LST", QByteArray(300, 'a'));
    WriteFile(part2 + "/Carts2.LST", QByteArray(600, 'b'));
    const QByteArray profile = "[FileLocations]\nCarts1=" + part1.toUtf8() + "\nCarts2=" + part2.toUtf8() + "\n";
    Load(profile);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(QFile(part1 + "/Backups/" + today + "/Carts1.LST").size(), 300);
    EXPECT_EQ(QFile(part2 + "/Backups/" + today + "/Carts2.LST").size(), 600);

    // Python's configparser reads the file independently of the program's ini code and shows that
    // stamping Version left NoCarts in place. The script starts at column 0 because Python rejects
    // unexpected indentation.
    const char* reader = R"PY(
import configparser, sys
c = configparser.ConfigParser()
c.read(sys.argv[1], encoding='cp1252')
print(c['Wendral']['Version'], c['Wendral']['NoCarts'])
)PY";
    EXPECT_EQ(RunPython(reader, {part1 + "/Wendrl.ini"}).trimmed(), "2.6 2000");

    // A second start makes no further backup.
    QDir(part1 + "/Backups").removeRecursively();
    Load(profile);
    EXPECT_FALSE(QDir(part1 + "/Backups").exists());

    // A forced backup copies again, an undated copy directly in Backups keeps the other from it.
    QDir().mkpath(part2 + "/Backups");
    WriteFile(part2 + "/Backups/Carts2.LST", "old");
    BackupWendralLists(false);
    EXPECT_TRUE(QFile::exists(part1 + "/Backups/" + today + "/Carts1.LST"));
    WriteFile(part2 + "/Carts2.LST", QByteArray(900, 'c'));
    BackupWendralLists(false);
    EXPECT_EQ(QFile(part2 + "/Backups/" + today + "/Carts2.LST").size(), 600);
    BackupWendralLists(true);
    EXPECT_EQ(QFile(part2 + "/Backups/" + today + "/Carts2.LST").size(), 900);
}

// A folder of part 1 that holds no list, or is missing (its disk or share not mounted), is not the
// store: the first start neither backs up nor stamps its version into it, nor into the other
// parts' folders, until the store is there.
TEST_F(CartSettingsTest, TheUpgradeWaitsForAPartOneFolderThatIsNotThere)
{
    struct Case {
        const char* what;
        bool missing;
    } cases[] = {{"an empty folder", false}, {"a missing folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString part1 = Folder(QStringLiteral("p1"));
        const QString part2 = Folder(QStringLiteral("p2"));
        // Both cases use the same two folders, and the end of the first leaves lists, backups and
        // a stamped Wendrl.ini in them.
        QDir(part1).removeRecursively();
        QDir(part2).removeRecursively();
        if (!c.missing)
            QDir().mkpath(part1);
        QDir().mkpath(part2);
        WriteFile(part2 + "/Carts2.LST", QByteArray(600, 'b'));
        const QByteArray profile = "[FileLocations]\nCarts1=" + part1.toUtf8() + "\nCarts2=" + part2.toUtf8() + "\n";
        Load(profile);
        EXPECT_EQ(WendralSettings().NoCarts, 9999);
        EXPECT_EQ(QDir(part1).exists(), !c.missing);
        if (!c.missing) {
            EXPECT_EQ(QDir(part1).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
        // Hidden entries count too, so even a dot file left behind fails the test. Part 2 is
        // present and holds a list, yet gets no Backups folder while part 1 is not ready.
        EXPECT_EQ(QDir(part2).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"Carts2.LST"}));

        // The store is back: the next start upgrades it.
        QDir().mkpath(part1);
        WriteFile(part1 + "/Carts1.LST", QByteArray(300, 'a'));
        Load(profile);
        EXPECT_TRUE(QFile(part1 + "/Wendrl.ini").size() > 0);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        EXPECT_TRUE(QFile::exists(part2 + "/Backups/" + today + "/Carts2.LST"));
    }
}

} // namespace
