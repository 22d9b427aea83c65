// The cart details window's immediate file steps on a fixture store: the outside editor's template
// and leftovers, the record of new audio (read back through the store), the erased last plays and
// the transport export (checked by unzip -t; a folder standing at the chosen name makes it fail
// with the old entry untouched and no working file left).

#include "app/audio/cartdetails/CartAudioSteps.h"

#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/inifile/IniFile.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/SystemPython.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cartdetails;
using namespace Belvora_Cart_Routines;

namespace {

// Cart 7 has two seconds of audio in the fixture store; cart 12 has a blank record and no audio.
// Most steps are tried on both, since they treat the two differently.
constexpr int32_t kCart = 7;
constexpr int32_t kEmptyCart = 12;

class CartAudioStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddShortCart(kCart, 2.0f);
        rig.AddCart(kEmptyCart, BlankCart(), 0);
        rig.Open();
    }
    // Goes back to the store on each call, so a test compares what was written and not a copy in
    // memory. A failed read is reported, but the record is still returned and the test goes on.
    CartRecord Stored(int32_t cart) const
    {
        CartRecord record;
        EXPECT_EQ(ReadCartRecord(record, cart), 0);
        return record;
    }

    // Google Test builds a new fixture object for each test, so each one starts with its own rig
    // and no changes left by another.
    cartplayertest::PlayerRig rig{1};
};

TEST_F(CartAudioStepsTest, TheEditorGetsATemplateAndSmallLeftoversGo)
{
    const QString audio = CartAudioLocalPath(kEmptyCart);
    // The path is written to and removed further down, so the test stops here if there is none.
    ASSERT_FALSE(audio.isEmpty());
    EXPECT_TRUE(CreateEditorTemplate(kEmptyCart));
    EXPECT_EQ(audiotest::Tool("soxi", {"-r", audio}).trimmed(), "44100") << "the recording format";
    // The template has to stay within the 100 bytes that count as a leftover below. A larger one
    // would remain as the cart's audio after an editor that saved nothing.
    EXPECT_LE(QFileInfo(audio).size(), 100);
    EXPECT_FALSE(CreateEditorTemplate(kCart)) << "a cart with audio keeps it";

    struct Case {
        int bytes;
        bool stays;
    };
    // The limit is inclusive: a file of 100 bytes goes, one of 101 stays.
    for (const Case c : {Case{0, false}, Case{100, false}, Case{101, true}}) {
        rig.Store().WriteRaw(audio, QByteArray(c.bytes, 'x'));
        // The result is true whether the file went or was kept, so only looking for the file tells
        // the two apart.
        EXPECT_TRUE(RemoveEditorLeftover(kEmptyCart));
        EXPECT_EQ(QFileInfo::exists(audio), c.stays) << c.bytes;
    }
    // Takes away the 101-byte file that the last case kept, so that the next call finds no file at
    // all.
    QFile::remove(audio);
    EXPECT_TRUE(RemoveEditorLeftover(kEmptyCart)) << "nothing to remove";
    // Shows first that the real audio is over the limit, so that its survival below comes from its
    // size.
    EXPECT_GT(QFileInfo(CartAudioLocalPath(kCart)).size(), 100);
    EXPECT_TRUE(RemoveEditorLeftover(kCart));
    EXPECT_TRUE(QFileInfo::exists(CartAudioLocalPath(kCart)));
}

TEST_F(CartAudioStepsTest, NewAudioFillsBlankDescriptionsAndTheRecord)
{
    // The first box holds a single space: it counts as blank just as the empty ones do. The boxes
    // are changed in place, so the caller sees the filled-in titles.
    std::array<QString, 3> boxes = {" ", "", ""};
    // Kept from before the write, to show afterwards that storing new audio moves the change
    // count.
    const int16_t changes = Stored(kEmptyCart).ChangeCount;
    ASSERT_EQ(WriteNewAudioRecord(kEmptyCart, boxes, 4.5f, 0, 0, 4.5f), 0);
    const QString stars(20, '*');
    // A row of 20 stars fills the outer boxes, and the middle one names the cart by its number.
    EXPECT_EQ(boxes, (std::array<QString, 3>{stars, "New Audio : 12", stars}));
    const CartRecord stored = Stored(kEmptyCart);
    EXPECT_EQ(stored.Description[1].trimmed(), "New Audio : 12");
    EXPECT_FLOAT_EQ(stored.AudioLength, 4.5f);
    EXPECT_FLOAT_EQ(stored.AudioEnd, 4.5f);
    EXPECT_FLOAT_EQ(stored.TotalLength, 4.5f);
    EXPECT_FLOAT_EQ(stored.AudioStart, 0);
    EXPECT_FLOAT_EQ(stored.Extro, 4.5f);
    EXPECT_NE(stored.ChangeCount, changes);

    std::array<QString, 3> titled = {"Title", "", ""};
    // The four numbers differ here, so a mix-up between them would show: the third, 0.4, must come
    // back as IntroEnd. The first call could not tell its length from its last number, as both
    // were 4.5.
    ASSERT_EQ(WriteNewAudioRecord(kCart, titled, 1.5f, 0.2f, 0.4f, 1.0f), 0);
    EXPECT_EQ(titled[0], "Title");
    EXPECT_EQ(Stored(kCart).Description[0].trimmed(), "Title");
    EXPECT_FLOAT_EQ(Stored(kCart).IntroEnd, 0.4f);
}

TEST_F(CartAudioStepsTest, EraseLastPlaysClearsOnlyThePlays)
{
    CartRecord record = Stored(kCart);
    // All five places in both lists get values other than zero, so a place that the erasing
    // skipped would show.
    record.LastPlay = {46000.5, 46001.25, 46002, 46003, 46004};
    record.LastPlayLocation = {1, 2, 3, 4, 5};
    ASSERT_EQ(WriteCartRecord(record, kCart, false, false), 0);
    // Read back after the write instead of reusing the record above, so anything the write did to
    // the change count is already part of the comparison.
    const CartRecord before = Stored(kCart);
    ASSERT_EQ(EraseLastPlays(kCart), 0);
    const CartRecord after = Stored(kCart);
    EXPECT_EQ(after.LastPlay, (std::array<double, 5>{}));
    EXPECT_EQ(after.LastPlayLocation, (std::array<int16_t, 5>{}));
    EXPECT_EQ(after.Description, before.Description);
    EXPECT_EQ(after.ChangeCount, before.ChangeCount);
    // Cart number 0 is refused with an error code.
    EXPECT_NE(EraseLastPlays(0), 0);
}

TEST_F(CartAudioStepsTest, TheExportReplacesAFileOnlyWithAWholeOne)
{
    // The characters * and ? are dropped and nothing takes their place: "BL*V0?0007" becomes
    // "BLV00007".
    EXPECT_EQ(TransportExportPath("/x/BL*V0?0007.ZIP"), "/x/BLV00007.ZIP");
    const QString target = testsupport::TestPath("out/BLV00007.ZIP");
    QDir().mkpath(testsupport::TestPath("out"));
    QString error;
    // The name is passed with * and ? still in it, yet the archive must turn up under the plain
    // target name, so the export does the clearing itself.
    ASSERT_TRUE(ExportTransportFile(kCart, testsupport::TestPath("out/BLV0*0007.ZIP?"), nullptr, error))
        << error.toStdString();
    // Starts at -1 so that a tool that never reports a code cannot pass for one that ended with 0.
    int rc = -1;
    audiotest::Tool("unzip", {"-t", target}, &rc);
    EXPECT_EQ(rc, 0);

    // Plain text stands at the target, so unzip can list it only if the second export really
    // replaced it.
    rig.Store().WriteRaw(target, "an older export");
    ASSERT_TRUE(ExportTransportFile(kCart, target, nullptr, error));
    const QString listing = audiotest::Tool("unzip", {"-l", target}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(listing.contains("BLV00007.WAV")) << listing.toStdString();
    // Hidden files are listed too, so a working file with a leading dot would also be found.
    EXPECT_EQ(QDir(testsupport::TestPath("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"BLV00007.ZIP"}));

    const QString blocked = testsupport::TestPath("out/BLOCKED.ZIP");
    // The subfolder keeps the folder from being empty, so it can neither be replaced by renaming a
    // file onto it nor be removed as an empty folder.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    // Drops what was recorded so far, so that the single box expected below can only come from
    // this export.
    rig.Answers().Forget();
    EXPECT_FALSE(ExportTransportFile(kCart, blocked, nullptr, error));
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir()) << "the folder is untouched";
    // Only files are listed, so the folder BLOCKED.ZIP itself does not appear.
    EXPECT_EQ(QDir(testsupport::TestPath("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"BLV00007.ZIP"}))
        << "no working file left";
    ASSERT_EQ(rig.Answers().BoxTexts().size(), 1);
    EXPECT_TRUE(rig.Answers().BoxTexts().first().contains("creating the Transport File"));
}

TEST_F(CartAudioStepsTest, AnEditorIsChosenWithoutAQuestionWhenNothingElseIsFound)
{
    const QString editor = testsupport::TestPath("editor.sh");
    rig.Store().WriteRaw(editor, "#!/bin/sh\n");
    WendralSettings().AudioEditor = editor;
    EXPECT_EQ(ChooseAudioEditor(), editor);
    // A configured path with no file behind it is returned unchanged when the search has nothing
    // else to offer, and no question is put.
    WendralSettings().AudioEditor = testsupport::TestPath("gone.sh");
    EXPECT_EQ(ChooseAudioEditor(), testsupport::TestPath("gone.sh")) << "kept as it stands";
    WendralSettings().AudioEditor.clear();
    EXPECT_EQ(ChooseAudioEditor(), "");
    EXPECT_TRUE(rig.Answers().BoxTexts().isEmpty());

    // A first argument other than 0 decides in both functions, even when it is above the second: 3
    // and 2 give 3. With 0 the second argument is taken. They part at the bottom: the checked
    // player is at least 1, so 0 and 0 give 1, while the locked one may be 0, as -1 shows.
    EXPECT_EQ(EditorCheckedPlayer(0, 2), 2);
    EXPECT_EQ(EditorLockedPlayer(0, -1), 0) << "no players";
    EXPECT_EQ(EditorLockedPlayer(0, 4), 4);
    EXPECT_EQ(EditorCheckedPlayer(3, 2), 3);
    EXPECT_EQ(EditorLockedPlayer(3, 4), 3);
    EXPECT_EQ(EditorCheckedPlayer(0, 0), 1);
}

TEST_F(CartAudioStepsTest, AnEditorFoundOnTheComputerIsStoredWhenTheUserTakesIt)
{
    // An editor the search finds through the machine's registry.
    const QString folder = testsupport::TestPath("CoolPro");
    QDir().mkpath(folder);
    rig.Store().WriteRaw(folder + "/COOLPRO.EXE", "#!/bin/sh\n");
    // The search joins folder and file with a backslash, while the file itself was written with a
    // slash, so the two spellings must be kept apart in the checks.
    const QString found = folder + "\\COOLPRO.EXE"; // as the search names it
    ASSERT_TRUE(Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, "Software\\Syntrillium\\CEPro", "MAINDIR", folder,
                                        QString()));
    // Points the program at the fixture's profile, the file that is read back at the end.
    State().ProfileIniFile = rig.Store().ProfileIni();

    struct Case {
        const char* configured;
        int answer;
        const char* firstLine;
        bool taken;
    };
    // The accepted case comes last, so the profile read after the loop holds the accepted editor.
    const std::vector<Case> cases = {
        {"", ui::vbNo, "You have not specified an Audio Editor, however the following editor has been found", false},
        {"/gone/editor", ui::vbNo, "The Audio Editor you have chosen could not be found, however", false},
        {"/gone/editor", ui::vbYes, "The Audio Editor you have chosen could not be found, however", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + (c.taken ? " taken" : " refused"));
        // Set again in each round, because an accepted offer overwrites it.
        WendralSettings().AudioEditor = c.configured;
        rig.Answers().Forget();
        // One answer is queued for the one question expected; the box count below confirms that no
        // second one was asked.
        rig.Answers().answers << c.answer;
        // Refusing gives back the configured text as it was, even when it is empty or names a
        // missing file.
        EXPECT_EQ(ChooseAudioEditor(), c.taken ? found : QString(c.configured));
        ASSERT_EQ(rig.Answers().BoxTexts().size(), 1);
        const QString asked = rig.Answers().BoxTexts().first();
        EXPECT_TRUE(asked.startsWith(c.firstLine)) << asked.toStdString();
        EXPECT_TRUE(asked.contains("\n\n" + found + "\n\nDo you want to use it?"));
        EXPECT_EQ(WendralSettings().AudioEditor, c.taken ? found : QString(c.configured));
    }
    // What the profile now holds, as Python's configparser reads it.
    const QString script = "import configparser,sys\n"
                           "c=configparser.ConfigParser(interpolation=None)\n"
                           "c.read(sys.argv[1])\n"
                           "print(c['FileLocations']['AudioEditor'])\n"
                           "print(c['FileLocations']['SampleEditor'])\n";
    // A separate parser reads the profile, so a mistake shared by the program's own reading and
    // writing could not hide. Interpolation is off, which keeps a percent sign in a path from
    // being treated as special.
    const QStringList lines =
        audiotest::Tool(testsupport::SystemPython(), {"-c", script, rig.Store().ProfileIni()}).split('\n');
    // Empty output splits into a single empty string, so the size is checked before the second
    // line is used.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], found);
    EXPECT_EQ(lines[1], folder + "/COOLPRO.EXE") << "the short form is the local path here";
}

} // namespace
