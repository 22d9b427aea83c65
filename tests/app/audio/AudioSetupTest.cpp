// The audio settings written into the profile's ini file and Wendrl.ini, read back by Python's
// configparser, and the Audio Setup dialog driven offscreen over a generated cart store.

#include "app/audio/AudioSettings.h"
#include "app/audio/frmAudioSetup.h"
#include "app/common/ProgramState.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/audio/AudioDevices.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SystemPython.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;

// Prints every section and key of an ini file in file order, "section|key=value", as
// configparser reads it (cp1252, no interpolation, key case kept).
const char* kIniReader = R"PY(
import configparser, sys
p = configparser.ConfigParser(interpolation=None, strict=False)
p.optionxform = str
p.read(sys.argv[1], encoding='cp1252')
for s in p.sections():
    for k, v in p.items(s):
        print('%s|%s=%s' % (s, k, v))
)PY";

// Runs kIniReader through "python -c", with the path arriving as sys.argv[1], so the files are
// judged by a parser other than the program's own. A timeout of 60 seconds or a non-zero exit
// records a test failure and gives an empty list, which makes later lookups answer "<missing>".
// configparser skips a file it can't open without an error, so an absent ini file also gives an
// empty list, but with no failure recorded here.
QStringList ReadIni(const QString& path)
{
    QProcess python;
    python.start(testsupport::SystemPython(), {QStringLiteral("-c"), QString::fromUtf8(kIniReader), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The value configparser finds for section|key; "<missing>" when there is none.
QString IniValue(const QStringList& lines, const QString& sectionKey)
{
    // The "=" is part of the prefix, so a key can't match a longer one that starts the same way.
    // For "Audio|Bits=16" the section and key are 10 characters, and mid(11) leaves "16". A value
    // that itself holds "=" comes back whole.
    for (const QString& line : lines)
        if (line.startsWith(sectionKey + QLatin1Char('=')))
            return line.mid(sectionKey.size() + 1);
    return QStringLiteral("<missing>");
}

// The keys of one section, in file order.
QStringList KeysOf(const QStringList& lines, const QString& section)
{
    // Cuts "CartPlayers|Instant=0" first to "Instant=0" and then to "Instant". The "|" in the
    // prefix keeps out sections whose names merely begin with the wanted one. An unknown section
    // gives an empty list.
    QStringList keys;
    for (const QString& line : lines)
        if (line.startsWith(section + QLatin1Char('|')))
            keys.append(line.mid(section.size() + 1).section(QLatin1Char('='), 0, 0));
    return keys;
}

// Builds a device table entry that needs no hardware: the kind is Null, and the name is what tells
// one entry from another.
audio::DeviceEntry Device(const QString& name)
{
    audio::DeviceEntry entry;
    entry.Name = name;
    entry.Kind = audio::DeviceKind::Null;
    return entry;
}

// Shared ground for the tests. A test calls Make first, so that the store exists and the settings
// are in memory, then changes what it needs, and only then calls Dialog, because the controls are
// filled from that memory. The program state and the device table are global, so they are reset
// both before and after a test.
class AudioSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWendralState();
        // Two playing devices and one recording device, whatever the machine has. The list counts
        // expected below rest on this table.
        audio::SetDeviceTable({Device(QStringLiteral("Card A")), Device(QStringLiteral("Card B"))},
                              {Device(QStringLiteral("Line In"))});
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
    }
    void TearDown() override
    {
        // The dialog goes before the state and the device table it was built over are reset.
        // Deleting a null pointer does nothing, so tests that never opened a dialog need no check.
        delete dialog;
        ResetWendralState();
        audio::ResetDeviceTable();
        State().ProfileIniFile.clear();
    }
    // Writes the store to disk from the layout, loads it into the global settings, and then points
    // the program at its profile. Lines that a test puts in the layout therefore reach the dialog
    // by way of the ini file and memory.
    void Make(const cartstore::StoreLayout& layout = {})
    {
        store->Create(layout);
        ASSERT_TRUE(store->LoadAndConnect());
        State().ProfileIniFile = store->ProfileIni();
    }
    // Builds the dialog on first use, so a test can still change settings or devices after Make.
    // Later calls return the same object with its edits. A test that wants freshly loaded controls
    // must delete it and set the pointer to null, or the next call would hand out a dangling
    // pointer.
    frmAudioSetup& Dialog()
    {
        if (!dialog)
            dialog = new frmAudioSetup();
        return *dialog;
    }
    // Both readers start Python again and show the file as it is at that moment. Tests keep the
    // result in a local for several lookups and must call again after another write.
    QStringList Profile() { return ReadIni(store->ProfileIni()); }
    QStringList Wendral() { return ReadIni(store->WendralIni()); }

    std::unique_ptr<cartstore::CartStoreFixture> store;
    frmAudioSetup* dialog = nullptr;
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(AudioSetupTest, WritesEveryKeyInItsSectionAndOrder)
{
    Make();
    WendralSettingsRecord& s = WendralSettings();
    s.AutomaticPlayerAssignment = 0;
    s.TotalNumberCartPlayers = 2;
    // The blanks around the path are deliberate: the value expected in the file below has none,
    // while the blank-free middle is kept as it is.
    s.AudioEditor = QStringLiteral("  C:\\Tools\\Editor.exe ");
    s.KHz = 22050;
    s.Channels = 1;
    s.UsePlayerDucking = -1;
    s.GeneralVolume = 80;
    s.PlayerFadeFirePercent = 40;
    // Slots count from 1, and n % 3 gives slots 1 to 6 the values 1, 2, 0, 1, 2, 0. That covers
    // both cards and zero, and also gives numbers to slots above the two players set here.
    for (int n = 1; n <= kCartPlayerSlots; ++n)
        CartPlayerTable()[n].SoundCardNumber = static_cast<int16_t>(n % 3);
    // The returned list names the keys that could not be written, so empty means success.
    EXPECT_TRUE(AudioSettings::WriteLocalInformation(store->ProfileIni()).isEmpty());

    const QStringList profile = Profile();
    const QStringList audioKeys = KeysOf(profile, QStringLiteral("Audio"));
    const QStringList written{"AudioEditorPriority",
                              "AudioEditorRunAtIdleSpeed",
                              "KHz",
                              "Channels",
                              "Format",
                              "Bits",
                              "AllowDifferentFormat",
                              "RecordLocal",
                              "PlayerFadeFirePercent",
                              "PlayCartsInstantly",
                              "OnlyAllowEjectStoppedCarts",
                              "PlayerFadeSeconds",
                              "RecordingSoundCard",
                              "SweptVolume",
                              "GeneralVolume",
                              "DuckAudioVolume",
                              "UsePlayerDucking",
                              "CartGroupVolume",
                              "AdvertVolume",
                              "LockPlayerWhenRecording",
                              "UseLargeFSBuffers",
                              "UseLegacyFileCopyMode",
                              "FSDebugMode"};
    // The keys the fixture's profile had already stay where they were; the new ones follow in order.
    QStringList newKeys;
    // Filtering keeps the file order, so the one comparison below finds a missing key as well as
    // one out of place. Keys outside the expected list are passed over, not reported.
    for (const QString& key : audioKeys)
        if (written.contains(key))
            newKeys.append(key);
    EXPECT_EQ(newKeys, written);
    // The colour keys share this section but are left out of the order check. Two of them are
    // checked by value further down.
    QStringList players;
    for (const QString& key : KeysOf(profile, QStringLiteral("CartPlayers")))
        if (!key.startsWith(QLatin1String("BackColor")) && !key.startsWith(QLatin1String("ForeColor")))
            players.append(key);
    EXPECT_EQ(players, (QStringList{"TotalNumberCartPlayers", "AutomaticPlayerAssignment", "SoundCardNumber1",
                                    "SoundCardNumber2", "SoundCardNumber3", "SoundCardNumber4", "SoundCardNumber5",
                                    "SoundCardNumber6", "Instant", "EditPlayer", "FirstPlayerInOrder",
                                    "LastPlayerInOrder", "RegisterAsToolbars"}));

    // SoundCardNumber5 is 5 % 3 = 2 although only two players are set, and SoundCardNumber3 is 3 %
    // 3 = 0, which is written as a plain 0 and not left out.
    const std::pair<const char*, const char*> values[] = {
        {"FileLocations|AudioEditor", "C:\\Tools\\Editor.exe"},
        {"FileLocations|SampleEditor", ""}, // the editor does not exist: no short form
        {"Audio|KHz", "22050"},
        {"Audio|Channels", "1"},
        {"Audio|Bits", "16"},
        {"Audio|UsePlayerDucking", "-1"},
        {"Audio|GeneralVolume", "80"},
        {"Audio|PlayerFadeFirePercent", "40"},
        {"Wendral|LevelTrigger", "0"},
        {"Wendral|AlwaysUseLevelTrigger", "0"},
        {"CartPlayers|TotalNumberCartPlayers", "2"},
        {"CartPlayers|AutomaticPlayerAssignment", "0"},
        {"CartPlayers|SoundCardNumber1", "1"},
        {"CartPlayers|SoundCardNumber3", "0"},
        {"CartPlayers|SoundCardNumber5", "2"}, // above the number of players: written as held
        {"CartPlayers|ForeColor1", "255"},
        {"CartPlayers|ForeColor3", "16752800"},
    };
    for (const auto& [key, value] : values)
        EXPECT_EQ(IniValue(profile, QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    const QStringList wendral = Wendral();
    EXPECT_EQ(IniValue(wendral, QStringLiteral("Wendral|MaintainLegacyCartList")), QStringLiteral("1"));
    EXPECT_EQ(IniValue(wendral, QStringLiteral("Wendral|UseIndividualCartListFiles")), QStringLiteral("0"));
    EXPECT_EQ(IniValue(wendral, QStringLiteral("CartChunk|UseCopyrightInCartChunk")), QStringLiteral("<missing>"));
}

TEST_F(AudioSetupTest, AutomaticAssignmentDeletesTheSixSoundCardKeys)
{
    cartstore::StoreLayout layout;
    Make(layout);
    WendralSettings().AutomaticPlayerAssignment = 0;
    for (int n = 1; n <= kCartPlayerSlots; ++n)
        CartPlayerTable()[n].SoundCardNumber = static_cast<int16_t>(n);
    // This first write, in manual mode, puts the six keys into the file. Without it, and the check
    // that number 6 really arrived, their absence after the second write would prove nothing.
    ASSERT_TRUE(AudioSettings::WriteLocalInformation(store->ProfileIni()).isEmpty());
    ASSERT_EQ(IniValue(Profile(), QStringLiteral("CartPlayers|SoundCardNumber6")), QStringLiteral("6"));
    // Only the mode changes between the two writes; the card numbers stay in memory. The keys must
    // therefore be removed from the file because of the mode, not because their values are empty.
    WendralSettings().AutomaticPlayerAssignment = 1;
    ASSERT_TRUE(AudioSettings::WriteLocalInformation(store->ProfileIni()).isEmpty());
    const QStringList profile = Profile();
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(IniValue(profile, QStringLiteral("CartPlayers|SoundCardNumber%1").arg(n)),
                  QStringLiteral("<missing>"));
    EXPECT_EQ(IniValue(profile, QStringLiteral("CartPlayers|AutomaticPlayerAssignment")), QStringLiteral("1"));
}

TEST_F(AudioSetupTest, WithoutAFirstCartFolderWendrlIniIsNotWritten)
{
    Make();
    // Takes the raw bytes, not the parsed keys, so that a rewrite with the same values but another
    // layout would show too.
    const QByteArray before = [&] {
        QFile file(store->WendralIni());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The folder is cleared after the store has been loaded, so only the writing sees it empty.
    // Both calls still return empty lists: leaving the file alone in this case does not count as a
    // failed write.
    WendralParts()[1].Folder.clear();
    EXPECT_TRUE(AudioSettings::WriteLocalInformation(store->ProfileIni()).isEmpty());
    EXPECT_TRUE(AudioSettings::WriteCopyrightSetting().isEmpty());
    QFile file(store->WendralIni());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(AudioSetupTest, AFailedWriteNamesTheKeys)
{
    Make();
    // The parent folder does not exist, so the profile can't be created there. The store's own
    // Wendrl.ini is still within reach.
    const QString nowhere = testsupport::TestPath(QStringLiteral("missing-folder/Profile.ini"));
    const QStringList failed = AudioSettings::WriteLocalInformation(nowhere);
    // Failed keys are named "Section\Key", with a backslash where the readers above use "|". KHz
    // and FSDebugMode stand far apart in the writing order, which shows that the first failure
    // does not end the run. The Wendrl.ini key must not be named, since its file could be written.
    EXPECT_TRUE(failed.contains(QStringLiteral("Audio\\KHz")));
    EXPECT_TRUE(failed.contains(QStringLiteral("Audio\\FSDebugMode")));
    EXPECT_FALSE(failed.contains(QStringLiteral("Wendral\\MaintainLegacyCartList")));
}

// ---- The dialog ----

TEST_F(AudioSetupTest, LoadsTheSettingsHeldInMemory)
{
    cartstore::StoreLayout layout;
    // These lines go into the profile before it is loaded, so the test covers the way from file
    // through memory to the controls.
    layout.AudioLines = {"UsePlayerDucking=-1", "GeneralVolume=90", "LockPlayerWhenRecording=2", "FSDebugMode=2",
                         "UseLegacyFileCopyMode=-1"};
    Make(layout);
    frmAudioSetup& d = Dialog();
    EXPECT_EQ(d.tabPages->currentIndex(), 0);
    EXPECT_EQ(d.listCartPlayer[1]->count(), 3); // the mapper and two cards
    EXPECT_EQ(d.listRecordPlayer->count(), 1);
    EXPECT_EQ(d.listRecordPlayer->itemText(0), QStringLiteral("Line In"));
    EXPECT_EQ(d.comboRecordingLockPlayer->count(), 6);
    EXPECT_EQ(d.listEditPlayer->itemText(0), QStringLiteral("the last player"));
    // Ducking and sweeping exclude each other: with ducking chosen, its volume box is enabled and
    // the sweeper's is disabled.
    EXPECT_TRUE(d.optDucking->isChecked());
    EXPECT_TRUE(d.txtDuckVolume->isEnabled());
    EXPECT_FALSE(d.txtSweeperVol->isEnabled());
    EXPECT_EQ(d.txtGeneralVolume->text(), QStringLiteral("90"));
    // One stored number feeds two controls. The 2 checks the box and selects index 1, since the
    // list counts from 0 and the players from 1.
    EXPECT_TRUE(d.chkLockPlayerWhenRecording->isChecked());
    EXPECT_EQ(d.comboRecordingLockPlayer->currentIndex(), 1);
    EXPECT_EQ(d.comboDebug->currentText(), QStringLiteral("Use Medium Debugging"));
    EXPECT_TRUE(d.chkUseLegacyCopyMode->isChecked()); // a stored -1 shows checked
    EXPECT_TRUE(d.fraCartVolumes->isHidden());
    EXPECT_FALSE(d.cmdGlissTweak->isEnabled()); // no engine settings program beside the tests
}

// The engine settings button starts the program of its folder, without a shell and without
// arguments, once the file is there.
TEST_F(AudioSetupTest, TheEngineSettingsButtonStartsTheProgramBesideIt)
{
    Make();
    // The folder name holds blanks and a semicolon. If the path went through a shell, the part
    // after the semicolon would run as a command of its own and leave a file named "injected".
    const QString folder = testsupport::TestPath(QStringLiteral("program; touch injected"));
    const QString out = testsupport::TestPath(QStringLiteral("engine settings started.txt"));
    QDir().mkpath(folder);
    QFile program(QDir(folder).filePath(QStringLiteral("GlissTweak")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(("#!/bin/sh\necho \"$#\" > '" + out + "'\n").toUtf8());
    program.close();
    // Without the execute permission the file could not be started as a program. It has to be set
    // before the dialog is built, which is when the test expects the button to be enabled.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Made directly, since Dialog() passes no folder, but stored in the fixture's pointer so that
    // TearDown deletes it.
    dialog = new frmAudioSetup(nullptr, folder);
    ASSERT_TRUE(dialog->cmdGlissTweak->isEnabled());
    dialog->cmdGlissTweak->click();
    // Waits at most 500 times 10 ms, about five seconds. A new QFileInfo on each turn avoids a
    // remembered size, and a file that does not exist yet counts as size 0. If the time runs out,
    // the checks below fail.
    for (int i = 0; i < 500 && QFileInfo(out).size() == 0; ++i)
        QThread::msleep(10); // the program runs on its own; wait until it has written
    QFile started(out);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll().trimmed(), QByteArray("0"));
    EXPECT_TRUE(QDir(testsupport::TestFolder()).entryList({QStringLiteral("injected*")}).isEmpty());
}

TEST_F(AudioSetupTest, TheNumberOfPlayersRuleLimitsAndEnables)
{
    Make();
    frmAudioSetup& d = Dialog();
    d.optCartPlayerManualMode->setChecked(true);
    // The limit acts as soon as the text changes: 9 becomes 6 without leaving the box or pressing
    // OK.
    d.txtNumberCartPlayers->setText(QStringLiteral("9"));
    EXPECT_EQ(d.txtNumberCartPlayers->text(), QStringLiteral("6"));
    struct Case {
        const char* players;
        bool manual;
        int enabledLists;
        bool orderEnabled;
    };
    // The card lists follow both the mode and the number: 2 in manual mode enables two, while 4 in
    // automatic mode enables none. The order and instant player lists depend on the number alone
    // and are disabled only at 0.
    const Case cases[] = {{"0", true, 0, false}, {"2", true, 2, true}, {"4", false, 0, true}, {"6", true, 6, true}};
    for (const Case& c : cases) {
        (c.manual ? d.optCartPlayerManualMode : d.optCartPlayerAutoMode)->setChecked(true);
        d.txtNumberCartPlayers->setText(QString::fromLatin1(c.players));
        int enabled = 0;
        for (int n = 1; n <= 6; ++n)
            enabled += d.listCartPlayer[n]->isEnabled() ? 1 : 0;
        EXPECT_EQ(enabled, c.enabledLists) << c.players;
        EXPECT_EQ(d.listFirstPlayerOrder->isEnabled(), c.orderEnabled) << c.players;
        EXPECT_EQ(d.listICPlayer->isEnabled(), c.orderEnabled) << c.players;
    }
}

TEST_F(AudioSetupTest, OkRefusesWhatCannotBeStored)
{
    Make();
    struct Case {
        const char* name;
        std::function<void(frmAudioSetup&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"no cart list",
         [](frmAudioSetup& d) {
             d.chkMaintainLegacy->setChecked(false);
             d.chkUseIndividualCartFiles->setChecked(false);
         },
         "You must specify either to 'Store each carts information individually' or 'Maintain the complete list' or "
         "both."},
        {"fade equal to the volume",
         [](frmAudioSetup& d) {
             d.txtGeneralVolume->setText(QStringLiteral("70"));
             d.txtFadePercent->setText(QStringLiteral("70"));
         },
         "The level at which the next cart is fired must be below the volume of normal carts."},
    };
    for (const Case& c : cases) {
        // Taken before the dialog is built, so the comparison at the end of the case covers the
        // building as well as the refused OK.
        const QByteArray before = [&] {
            QFile file(store->ProfileIni());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // A new dialog for each case, so that the unchecked boxes of the first can't cause the
        // refusal expected in the second. The recorded message boxes are forgotten for the same
        // reason.
        delete dialog;
        dialog = nullptr;
        answerer.Forget();
        frmAudioSetup& d = Dialog();
        d.show();
        c.edit(d);
        EXPECT_FALSE(d.Accept()) << c.name;
        EXPECT_TRUE(d.isVisible()) << c.name;
        EXPECT_EQ(answerer.BoxTexts(), QStringList{QString::fromLatin1(c.message)}) << c.name;
        QFile file(store->ProfileIni());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << c.name;
    }
    // A fade below the volume is accepted.
    answerer.Forget();
    // Works on the dialog left by the last case, whose volume is still 70. A fade of 70 was
    // refused and 69 passes, so the limit is strictly below.
    Dialog().txtFadePercent->setText(QStringLiteral("69"));
    EXPECT_TRUE(Dialog().Accept());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(IniValue(Profile(), QStringLiteral("Audio|PlayerFadeFirePercent")), QStringLiteral("69"));
}

TEST_F(AudioSetupTest, OkStoresThePlayerChoicesAsTheNumberOfPlayersAllows)
{
    Make();
    struct Case {
        const char* players;
        int first, last; // list indexes
        const char* firstStored;
        const char* lastStored;
        bool lock;
        const char* lockStored;
    };
    // With three players, indexes 0 and 1 are stored as 1 and 2. With two players, indexes 1 and 5
    // are both stored as 255. With one player, index 0 is stored as 1 for the first player but as
    // 255 for the last, so the two lists do not follow the same rule. With no players the lock is
    // stored as 0 even though it is checked.
    const Case cases[] = {
        {"2", 1, 5, "255", "255", true, "2"},
        {"1", 0, 0, "1", "255", false, "0"},
        {"0", 2, 2, "0", "255", true, "0"},
        {"3", 0, 1, "1", "2", true, "1"},
    };
    for (const Case& c : cases) {
        // The dialog is the same one throughout, so every control whose stored value is compared
        // by case is set again before OK.
        frmAudioSetup& d = Dialog();
        d.txtNumberCartPlayers->setText(QString::fromLatin1(c.players));
        d.listFirstPlayerOrder->setCurrentIndex(c.first);
        d.listLastPlayerOrder->setCurrentIndex(c.last);
        d.chkLockPlayerWhenRecording->setChecked(c.lock);
        d.comboRecordingLockPlayer->setCurrentIndex(c.lock ? 1 : 0);
        // Picks the list index one below the number expected in the file: index 0 for "1",
        // otherwise index 1. In the case without players index 1 is chosen too, yet 0 must be
        // stored.
        if (c.lock)
            d.comboRecordingLockPlayer->setCurrentIndex(std::string(c.lockStored) == "1" ? 0 : 1);
        ASSERT_TRUE(d.Accept()) << c.players;
        const QStringList profile = Profile();
        EXPECT_EQ(IniValue(profile, QStringLiteral("CartPlayers|FirstPlayerInOrder")),
                  QString::fromLatin1(c.firstStored))
            << c.players;
        EXPECT_EQ(IniValue(profile, QStringLiteral("CartPlayers|LastPlayerInOrder")), QString::fromLatin1(c.lastStored))
            << c.players;
        EXPECT_EQ(IniValue(profile, QStringLiteral("Audio|LockPlayerWhenRecording")), QString::fromLatin1(c.lockStored))
            << c.players;
        EXPECT_EQ(IniValue(profile, QStringLiteral("CartPlayers|TotalNumberCartPlayers")),
                  QString::fromLatin1(c.players));
        // Without players these choices have nothing to refer to and are expected as 0, whatever
        // the lists show.
        if (std::string(c.players) == "0") {
            for (const char* key : {"CartPlayers|Instant", "CartPlayers|EditPlayer", "Audio|RecordingSoundCard"})
                EXPECT_EQ(IniValue(profile, QString::fromLatin1(key)), QStringLiteral("0")) << key;
        }
    }
    // An unchecked lock shows unchecked when the dialog is loaded again.
    Dialog().chkLockPlayerWhenRecording->setChecked(false);
    // The dialog is deleted after this OK so that the checks below see controls filled from the
    // stored settings, not the ones just edited.
    ASSERT_TRUE(Dialog().Accept());
    delete dialog;
    dialog = nullptr;
    EXPECT_FALSE(Dialog().chkLockPlayerWhenRecording->isChecked());
    EXPECT_FALSE(Dialog().comboRecordingLockPlayer->isEnabled());
}

TEST_F(AudioSetupTest, OkStoresDuckingVolumesAndTheEditorPathAsTyped)
{
    Make();
    frmAudioSetup& d = Dialog();
    d.optSweeper->setChecked(true);
    // A fraction may stand in the box, but a whole number is stored: 62.5 gives 62 and 88.5 gives
    // 88. Both results are even, so cutting off and rounding halves to even would agree here.
    d.txtSweeperVol->setText(QStringLiteral("62.5"));
    d.txtGeneralVolume->setText(QStringLiteral("88.5"));
    d.txtDuckVolume->setText(QStringLiteral("99999999999")); // does not fit: kept within 0 to 100
    // The outer blanks are dropped and the upper and lower case is kept, both in the file and in
    // the settings in memory.
    d.txtAudioEditor->setText(QStringLiteral("  /opt/tools/Audacity "));
    ASSERT_TRUE(d.Accept());
    QStringList profile = Profile();
    EXPECT_EQ(IniValue(profile, QStringLiteral("Audio|UsePlayerDucking")), QStringLiteral("0"));
    EXPECT_EQ(IniValue(profile, QStringLiteral("Audio|SweptVolume")), QStringLiteral("62"));
    EXPECT_EQ(IniValue(profile, QStringLiteral("Audio|GeneralVolume")), QStringLiteral("88"));
    EXPECT_EQ(IniValue(profile, QStringLiteral("Audio|DuckAudioVolume")), QStringLiteral("100"));
    EXPECT_EQ(IniValue(profile, QStringLiteral("FileLocations|AudioEditor")), QStringLiteral("/opt/tools/Audacity"));
    EXPECT_EQ(WendralSettings().AudioEditor, QStringLiteral("/opt/tools/Audacity"));
    // The dialog can be accepted again after a first OK. Ducking is stored as -1 when chosen and 0
    // otherwise.
    d.optDucking->setChecked(true);
    ASSERT_TRUE(d.Accept());
    EXPECT_EQ(IniValue(Profile(), QStringLiteral("Audio|UsePlayerDucking")), QStringLiteral("-1"));
}

TEST_F(AudioSetupTest, TheEditorChooserAndTheCopyrightKey)
{
    Make();
    frmAudioSetup& d = Dialog();
    d.txtAudioEditor->setText(QStringLiteral(" /opt/Tools/Old.exe "));
    // The answers are used in order: the first click is cancelled, the second returns a file.
    answerer.files = {testsupport::Reply::Cancel(), testsupport::Reply(QStringLiteral("/opt/Tools/Sweep Edit.EXE"))};
    d.cmdSelectAudioEditor->click();
    EXPECT_EQ(d.txtAudioEditor->text(), QStringLiteral(" /opt/Tools/Old.exe ")); // cancelled
    d.cmdSelectAudioEditor->click();
    EXPECT_EQ(d.txtAudioEditor->text(), QStringLiteral("/opt/Tools/Sweep Edit.EXE"));
    const QList<ui::FileDialogRequest> requests = answerer.FileRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].title, QStringLiteral("Select Sample Editor Program"));
    EXPECT_EQ(requests[0].filter, QStringLiteral("Programs|*.EXE;*.COM;*.BAT;*.PIF"));
    EXPECT_EQ(requests[0].defaultExtension, QStringLiteral("EXE"));
    // The chooser was offered the path without its blanks, although the box still showed them
    // after the cancel. Request 0 belongs to that first click.
    EXPECT_EQ(requests[0].fileName, QStringLiteral("/opt/Tools/Old.exe"));
    EXPECT_TRUE(requests[0].flags & ui::cdlOFNFileMustExist);

    d.chkUseCopyrightInCartChunk->setChecked(true);
    ASSERT_TRUE(d.Accept());
    EXPECT_EQ(IniValue(Wendral(), QStringLiteral("CartChunk|UseCopyrightInCartChunk")), QStringLiteral("1"));
    EXPECT_EQ(IniValue(Profile(), QStringLiteral("FileLocations|AudioEditor")),
              QStringLiteral("/opt/Tools/Sweep Edit.EXE"));
}

TEST_F(AudioSetupTest, OkWarnsOfTooFewSoundDevicesAndStoresAnyway)
{
    Make();
    struct Case {
        int devices;
        const char* players;
        const char* warning;
    };
    // A warning comes when there are fewer devices than players, so 2 for 2 is silent. None, one
    // and several have their own wording, and the texts are compared exactly, down to the missing
    // exclamation mark in the third.
    const Case cases[] = {
        {0, "1", "Warning : There are no suitable sound devices installed!"},
        {1, "3", "Warning : There is only 1 suitable sound device installed!"},
        {2, "5", "Warning : There are only 2 suitable sound devices installed"},
        {2, "2", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<audio::DeviceEntry> outputs;
        outputs.reserve(size_t(c.devices));
        for (int k = 0; k < c.devices; ++k)
            outputs.push_back(Device(QStringLiteral("Card %1").arg(k)));
        // The table is replaced while the dialog from the first case lives on. The warnings can
        // only match if the devices are counted after the dialog was built.
        audio::SetDeviceTable(outputs, {Device(QStringLiteral("Line In"))});
        answerer.Forget();
        Dialog().txtNumberCartPlayers->setText(QString::fromLatin1(c.players));
        EXPECT_TRUE(Dialog().Accept()) << c.players;
        EXPECT_EQ(answerer.BoxTexts(), c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList())
            << c.players;
        // The number is stored as typed, even when it is above the number of devices.
        EXPECT_EQ(WendralSettings().TotalNumberCartPlayers, QString::fromLatin1(c.players).toInt());
    }
}

TEST_F(AudioSetupTest, AFailedWriteIsReportedOnceAndKeepsTheDialogOpen)
{
    Make();
    // Changed after Make and before the dialog, so the settings load normally and only the saving
    // meets a folder that does not exist.
    State().ProfileIniFile = testsupport::TestPath(QStringLiteral("missing-folder/Profile.ini"));
    frmAudioSetup& d = Dialog();
    d.show();
    EXPECT_FALSE(d.Accept());
    // Many keys fail in this write, but the user must see a single message box.
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith(QStringLiteral("The audio settings could not all be saved.")));
    EXPECT_TRUE(d.isVisible());
}

TEST_F(AudioSetupTest, TheNumberBoxesDropOtherKeysAndKeepTheirRange)
{
    Make();
    frmAudioSetup& d = Dialog();
    d.show();
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    // The cart volume takes digits only, so "4a.5" becomes "45", while the general volume also
    // takes the point and becomes "4.5".
    const Case cases[] = {
        {d.txtCartVolume, "4a.5", "45"},
        {d.txtGeneralVolume, "4a.5", "4.5"},
        {d.txtFadePercent, "x7-", "7"},
        {d.txtDuckVolume, "ab", "ab"}, // no typing rule
    };
    for (const Case& c : cases) {
        c.box->clear();
        c.box->setFocus();
        for (char ch : std::string(c.typed)) {
            // Each character is sent as a key press of its own, because setText would go past the
            // typing rule. The key code is 0, so the box can go only by the event's text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(ch)));
            QApplication::sendEvent(c.box, &press);
        }
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Leaving a decimal box puts its number within 0 to 100.
    const std::pair<const char*, const char*> ranges[] = {{"150", "100"}, {"0", "0"}, {"", "0"}, {"55.5", "55.5"}};
    for (const auto& [typed, shown] : ranges) {
        // setText is used here on purpose, to get a number such as 150 into the box. The focus
        // event is sent by hand, so the result does not depend on the window system moving the
        // focus. An empty box becomes 0, and 55.5 keeps its fraction.
        d.txtSweeperVol->setText(QString::fromLatin1(typed));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(d.txtSweeperVol, &out);
        EXPECT_EQ(d.txtSweeperVol->text(), QString::fromLatin1(shown)) << typed;
    }
}

TEST_F(AudioSetupTest, TheLimitedLayoutShowsTheCartVolumes)
{
    Make();
    frmAudioSetup& d = Dialog();
    d.SetLimitedMode(true);
    EXPECT_TRUE(d.LimitedMode());
    EXPECT_FALSE(d.fraCartVolumes->isHidden());
    EXPECT_TRUE(d.fraPlaybackVolumes->isHidden());
    EXPECT_FALSE(d.chkPlayInstant->isEnabled());
    d.txtCartVolume->setText(QStringLiteral("75"));
    d.txtCartGroupVolume->setText(QStringLiteral("50"));
    ASSERT_TRUE(d.Accept());
    // In this layout the general volume comes from the cart volume box, not from the hidden
    // playback volumes.
    EXPECT_EQ(WendralSettings().GeneralVolume, 75);
    EXPECT_EQ(WendralSettings().CartGroupVolume, 50);
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith(QStringLiteral("You will have to restart ")));
}

TEST_F(AudioSetupTest, EachShowingStartsInTheNumberOfPlayers)
{
    Make();
    frmAudioSetup& d = Dialog();
    for (int showing = 0; showing < 2; ++showing) {
        d.show();
        // Lets events posted by the showing run before the focus is looked at.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.focusWidget(), d.txtNumberCartPlayers) << showing;
        // Moves the focus away, so the second showing has to bring it back to the number box and
        // can't pass by leaving it where it was.
        d.txtGeneralVolume->setFocus();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d.txtNumberCartPlayers, &escape);
        EXPECT_FALSE(d.isVisible()) << showing;
    }
}

TEST_F(AudioSetupTest, TheDialogStaysInBeingBetweenShowingsAndCancelStoresNothing)
{
    Make();
    frmAudioSetup* one = frmAudioSetup::Instance();
    one->show();
    one->txtGeneralVolume->setText(QStringLiteral("33"));
    one->cmdCancel->click();
    EXPECT_FALSE(one->isVisible());
    // Still the loaded value of 100, not the 33 typed before Cancel.
    EXPECT_EQ(WendralSettings().GeneralVolume, 100);
    // Closing must not delete the dialog: Instance has to return the same object, and its controls
    // are read right afterwards.
    one->close();
    EXPECT_EQ(frmAudioSetup::Instance(), one);
    EXPECT_EQ(one->txtGeneralVolume->text(), QStringLiteral("33")); // what Cancel left behind
    for (int page = 0; page < one->tabPages->count(); ++page) {
        one->tabPages->setCurrentIndex(page);
        one->show();
        testsupport::SaveWindowShot(*one, QStringLiteral("frmAudioSetup-%1").arg(page));
    }
    // This dialog came from Instance and is not held in the fixture's pointer, so TearDown would
    // not delete it. It goes here, before the state it uses is reset.
    delete one;
}

} // namespace
