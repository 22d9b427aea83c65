// The audio browser's filter settings and the tests an item of its listing goes through, on items
// of the test adapter and WAV files made by sox.

#include "app/audio/AudioBrowserFilters.h"
#include "app/audio/AudioBrowserExports.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include "app/common/DatabaseTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace audiobrowser;

namespace {

// A WAV of the given length, rate and channels made by sox; checked with soxi.
QString MakeWav(const QString& name, double seconds, int rate = 44100, int channels = 2)
{
    QString path = testsupport::TestPath(name);
    QProcess sox;
    // With -n sox reads no input file and the sound comes from synth, a 440 Hz sine. The rate,
    // channel and bit options stand before the path and so describe the file written.
    sox.start(QStringLiteral("sox"), {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16",
                                      path, "synth", QString::number(seconds), "sine", "440"});
    // The wait also fails when sox cannot be started, so a machine without it is reported here and
    // not only through odd results later on.
    EXPECT_TRUE(sox.waitForFinished(60000) && sox.exitCode() == 0) << "sox failed for " << path.toStdString();
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {"-r", path});
    EXPECT_TRUE(soxi.waitForFinished(60000));
    EXPECT_EQ(QString::fromLatin1(soxi.readAllStandardOutput()).trimmed().toInt(), rate);
    return path;
}

// An ordinary item whose length and audio end agree and whose extro lies two seconds before the
// end: 28 for the default 30. Tests change just the field they are about.
clsHardDiskItem Plain(float length = 30)
{
    clsHardDiskItem item;
    item.SetDescription(1, QStringLiteral("Morning Jingle"));
    item.AudioEnd = length;
    item.TotalLength = length;
    item.Extro = length - 2;
    return item;
}

// Holds a test playout system, the context and the settings for TestItem. Tests change the
// settings between calls and look into cls for what was saved. The import hook captures this, so a
// Rig must stay where it was built and not be copied.
struct Rig {
    std::shared_ptr<TestPlayoutSystemClass> cls = std::make_shared<TestPlayoutSystemClass>();
    TestPlayoutSystem system{cls};
    ItemTestContext context;
    FilterSettings settings;
    std::vector<QString> imports;

    Rig()
    {
        cls->HighestReference = 100;
        context.System = &system;
        context.AudioFlags = cls->AudioFlags;
        // A fixed day keeps the results of the date filters independent of the clock of the
        // machine.
        context.Today = vbrt::DateToOleDay(QDate(2026, 6, 15));
        // Notes each call as file, ">" and cart number and reports success without touching the
        // item, so tests can check whether an import was asked for and with which values.
        context.ImportAudio = [this](const QString& file, int32_t cart) {
            imports.push_back(file + QStringLiteral(">") + QString::number(cart));
            return true;
        };
    }

    // The item is stored in the system under its reference as well as handed to TestItem as a
    // separate copy, so a save shows up in cls->Items while the caller's item stays as it was.
    ItemTestOutcome Test(const clsHardDiskItem& item, const QString& reference = QStringLiteral("5"))
    {
        cls->Items[reference.toInt()] = item;
        bool allItems = false;
        return TestItem(settings, context, reference, std::make_shared<clsHardDiskItem>(item), allItems);
    }
};

} // namespace

TEST(AudioBrowserFilterSettings, StartOffAndTakeOnlyEntriesOneToThirtyFour)
{
    FilterSettings settings;
    EXPECT_FALSE(settings.AnyFilterActive(QString(), false, false));
    // Off is -1 here because 0 is a real setting: a start length of 0 is an active filter, and a
    // song category of 0 stands for any category.
    EXPECT_EQ(settings.StartLength, -1);
    EXPECT_EQ(settings.SongCategory, -1);
    // Indexes on either side of the range 1 to 34 are ignored, both on setting and on reading, and
    // must not switch a filter on.
    for (int32_t index : {0, 35, -1}) {
        settings.SetCartsMustHave(index, true);
        settings.SetCartsCantHave(index, true);
    }
    EXPECT_FALSE(settings.AnyFilterActive(QString(), false, false));
    EXPECT_FALSE(settings.CartsMustHave(35));
    // Entry 9 makes the filter active without needing the full properties of an item; adding entry
    // 10 does need them. Must-have and can't-have entries both count for this.
    settings.SetCartsMustHave(9, true);
    EXPECT_TRUE(settings.AnyFilterActive(QString(), false, false));
    EXPECT_FALSE(settings.NeedsFullProperties());
    settings.SetCartsCantHave(10, true);
    EXPECT_TRUE(settings.NeedsFullProperties());
}

TEST(AudioBrowserFilterSettings, EachFilterCountsAndFixingDoesNot)
{
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so each row can carry
        // its own change and apply it to fresh settings.
        void (*set)(FilterSettings&);
        bool active;
    };
    // An end length, a sample rate or a song category means nothing until the start length, format
    // mode or cart mode that goes with it is set. Format 3 counts and 4 does not, and fixing
    // changes items without narrowing the listing.
    const Case cases[] = {
        {"fix", [](FilterSettings& s) { s.FixDiscrepancies = 1; }, false},
        {"end length alone", [](FilterSettings& s) { s.EndLength = 30; }, false},
        {"sample rate alone", [](FilterSettings& s) { s.AudioSampleRate = 44100; }, false},
        {"song category alone", [](FilterSettings& s) { s.SongCategory = 3; }, false},
        {"format 4", [](FilterSettings& s) { s.AudioFormatMode = 4; }, false},
        {"extro", [](FilterSettings& s) { s.OversizeExtroLength = 0.5F; }, true},
        {"lengths", [](FilterSettings& s) { s.IncorrectLengths = 1; }, true},
        {"start 0", [](FilterSettings& s) { s.StartLength = 0; }, true},
        {"after", [](FilterSettings& s) { s.LastModifiedAfter = 1; }, true},
        {"before", [](FilterSettings& s) { s.LastModifiedBefore = 1; }, true},
        {"played", [](FilterSettings& s) { s.NotPlayedRecently = 1; }, true},
        {"format 3", [](FilterSettings& s) { s.AudioFormatMode = 3; }, true},
        {"database", [](FilterSettings& s) { s.CheckCartMode = 5; }, true},
    };
    for (const Case& c : cases) {
        FilterSettings settings;
        c.set(settings);
        EXPECT_EQ(settings.AnyFilterActive(QString(), false, false), c.active) << c.name;
    }
    FilterSettings settings;
    // The search text and the two flags each make the filter active alone, although the settings
    // are still at their defaults.
    EXPECT_TRUE(settings.AnyFilterActive(QStringLiteral("x"), false, false));
    EXPECT_TRUE(settings.AnyFilterActive(QString(), true, false));
    EXPECT_TRUE(settings.AnyFilterActive(QString(), false, true));
}

// The two checks are not opposites. A value that is neither properly set nor properly absent fails
// both, such as a hook end without a start, and entry 12 passes both. Each row therefore states
// the two results separately.
TEST(AudioBrowserProperties, MustHaveAndCantHaveOfEachKindOfEntry)
{
    struct Case {
        int32_t entry;
        void (*set)(clsHardDiskItem&);
        bool mustPasses;
        bool cantPasses;
    };
    const Case cases[] = {
        {1, [](clsHardDiskItem& i) { i.SetDescription(1, QStringLiteral("   ")); }, false, true},
        {2, [](clsHardDiskItem& i) { i.SetDescription(2, QStringLiteral(" x ")); }, true, false},
        {4, [](clsHardDiskItem& i) { i.IntroStart = 0.1F; }, true, false},
        // An extro at the very end counts as none, yet only one below the end is refused.
        {6, [](clsHardDiskItem& i) { i.Extro = i.AudioEnd; }, false, true},
        {6, [](clsHardDiskItem& i) { i.Extro = 0; }, false, false},
        {7, [](clsHardDiskItem& i) { i.HookEnd = 3; }, false, false},
        {7,
         [](clsHardDiskItem& i) {
             // Both ends are needed for a hook: from 1 to 3 it counts as present, while the end of
             // 3 alone in the row above passes neither check.
             i.HookStart = 1;
             i.HookEnd = 3;
         },
         true, false},
        {8, [](clsHardDiskItem& i) { i.LoopStart = 1; }, false, false},
        {8,
         [](clsHardDiskItem& i) {
             i.LoopStart = 1;
             i.LoopEnd = 5;
         },
         true, false},
        {8,
         [](clsHardDiskItem& i) {
             // The loop would end at 99 in an item whose audio ends at 30, so it is not accepted
             // as a loop, nor does it count as having none. The row above, ending at 5, is
             // accepted.
             i.LoopStart = 1;
             i.LoopEnd = 99;
         },
         false, false},
        {8, [](clsHardDiskItem&) {}, false, true},
        // An unlimited loop: a loop end and no count of loops.
        {9,
         [](clsHardDiskItem& i) {
             i.LoopEnd = 5;
             i.LoopNumberLoops = 0;
         },
         true, false},
        {9,
         [](clsHardDiskItem& i) {
             // Three loops is a finite count, so the item does not have infinite looping even
             // though it has a loop end.
             i.LoopEnd = 5;
             i.LoopNumberLoops = 3;
         },
         false, true},
        {9, [](clsHardDiskItem&) {}, false, true},
        {10, [](clsHardDiskItem& i) { i.Notes = QStringLiteral(" "); }, true, false},
        {12, [](clsHardDiskItem&) {}, true, true},
        {14, [](clsHardDiskItem& i) { i.IntroStartHW = 1025; }, true, false},
        {18, [](clsHardDiskItem& i) { i.HookEndHW = -3; }, false, true},
        {27, [](clsHardDiskItem& i) { i.CopyrightTotalDuration = -1; }, true, false},
        {30, [](clsHardDiskItem& i) { i.OnlineStoreReference = QStringLiteral("A1"); }, true, false},
        {31, [](clsHardDiskItem&) {}, true, false},
        {32, [](clsHardDiskItem&) {}, false, true},
        {33, [](clsHardDiskItem& i) { i.PictureCount = 2; }, false, true},
        {34, [](clsHardDiskItem& i) { i.PictureCount = 2; }, true, false},
    };
    for (const Case& c : cases) {
        clsHardDiskItem item = Plain();
        // The extro is cleared before the row's own change is applied; in the other order the row
        // that sets the extro to the audio end would lose its value.
        item.Extro = 0;
        c.set(item);
        EXPECT_EQ(MustHavePasses(c.entry, item), c.mustPasses) << "entry " << c.entry;
        EXPECT_EQ(CantHavePasses(c.entry, item), c.cantPasses) << "entry " << c.entry;
    }
    EXPECT_EQ(PropertyCaption(9), QStringLiteral("Infinite Looping"));
    EXPECT_EQ(PropertyCaption(34), QStringLiteral("Pictures: More than one picture"));
    EXPECT_TRUE(PropertyCaption(35).isEmpty());
}

TEST(AudioBrowserProperties, NoPicturesIsTheComplementOfAtLeastOne)
{
    // A count of -2 is included because the two ways of asking for items without pictures,
    // must-have 31 and can't-have 32, have to agree on odd stored values too.
    for (int16_t pictures : {int16_t(0), int16_t(1), int16_t(3), int16_t(-2)}) {
        clsHardDiskItem item = Plain();
        item.PictureCount = pictures;
        FilterSettings must31;
        must31.SetCartsMustHave(31, true);
        FilterSettings cant32;
        cant32.SetCartsCantHave(32, true);
        EXPECT_EQ(ItemMatchesProperties(must31, item), ItemMatchesProperties(cant32, item)) << pictures;
    }
}

TEST(AudioBrowserDatabase, EachModeOnSongsLinksAndUnusedCarts)
{
    // Reference 1: a song of category 3; 2: a song of category 5; 3: a link of category 2;
    // 4: unused; 6: a song whose row cannot be read.
    const std::map<QString, CartUse> uses = {
        {QStringLiteral("1"), CartUse{11, true, 3}},
        {QStringLiteral("2"), CartUse{12, true, 5}},
        {QStringLiteral("3"), CartUse{21, false, 2}},
        {QStringLiteral("6"), CartUse{16, true, std::nullopt}},
    };
    // A reference that is not in the map gives a default CartUse, which is how the lookup says
    // that the cart is unused.
    const CartUseLookup lookup = [&uses](const QString& reference) {
        const auto found = uses.find(reference);
        return found == uses.end() ? CartUse{} : found->second;
    };
    struct Case {
        const char* name;
        int32_t mode;
        int32_t song;
        int32_t link;
        bool excludeSong;
        int32_t contentType;
        int32_t category;
        const char* passing; // the references of 1, 2, 3, 4, 6 that pass
    };
    // In mode 2 a category of -1 asks for nothing from that table, 0 takes any category and a
    // higher number just that one. So song 3 with link 0 passes references 1 and 3, while -1 for
    // both lets everything through. Song 6, whose category is unknown, passes neither as "of 3"
    // nor as "not of 3", but it does pass as any song.
    const Case cases[] = {
        {"none", 0, -1, -1, false, 1, 3, "12346"},
        {"above four", 7, -1, -1, false, 1, 3, "12346"},
        {"not in database", 1, -1, -1, false, 1, 3, "4"},
        {"songs of 3, any link", 2, 3, 0, false, 1, 3, "13"},
        {"songs not of 3", 2, 3, -1, true, 1, 3, "2"},
        {"any song", 2, 0, -1, false, 1, 3, "126"},
        {"nothing wanted", 2, -1, -1, false, 1, 3, "12346"},
        {"music not in database", 3, -1, -1, false, 1, 3, "4"},
        {"adverts not in database", 3, -1, -1, false, 2, 3, ""},
        {"category 3 discrepancy", 4, -1, -1, false, 1, 3, "2"},
        {"not music but a song", 4, -1, -1, false, 2, 3, "126"},
    };
    for (const Case& c : cases) {
        FilterSettings settings;
        settings.CheckCartMode = c.mode;
        settings.SongCategory = c.song;
        settings.LinkCategory = c.link;
        settings.ExcludeSongCategory = c.excludeSong;
        QString passing;
        for (const char* reference : {"1", "2", "3", "4", "6"}) {
            // Starts as true so that the check below can tell whether ItemInDatabase cleared it.
            bool allItems = true;
            if (ItemInDatabase(settings, lookup, QString::fromLatin1(reference), c.contentType, c.category, allItems))
                passing += QString::fromLatin1(reference);
            // The flag follows the mode and not the result: modes 1, 2 and 4 clear it, even in the
            // row where mode 2 passes each reference. Mode 3 leaves it set although it does refuse
            // items.
            EXPECT_EQ(allItems, c.mode == 0 || c.mode == 3 || c.mode > 4) << c.name;
        }
        EXPECT_EQ(passing, QString::fromLatin1(c.passing)) << c.name;
    }
}

TEST(AudioBrowserItemTests, SearchTextInDescriptionNotesAndCopyright)
{
    Rig rig;
    clsHardDiskItem item = Plain();
    item.Notes = QStringLiteral("read the WEATHER");
    item.CopyrightPublisher = QStringLiteral("Harbour Songs");
    rig.context.SearchText = QStringLiteral("jingle");
    EXPECT_TRUE(rig.Test(item).Passed);
    rig.context.SearchText = QStringLiteral("weather");
    EXPECT_FALSE(rig.Test(item).Passed);
    rig.context.SearchNotes = true;
    EXPECT_TRUE(rig.Test(item).Passed);
    rig.context.SearchText = QStringLiteral("harbour");
    EXPECT_FALSE(rig.Test(item).Passed);
    rig.context.SearchCopyright = true;
    EXPECT_TRUE(rig.Test(item).Passed);
}

TEST(AudioBrowserItemTests, LengthRangeIncludesBothBoundsAndOddLengthsFail)
{
    Rig rig;
    // Both bounds belong to the range, so 0 and 30 pass and 30.01 does not. NaN compares false
    // with either bound: a test that only refused lengths below the start or above the end would
    // let it through, which is why it has a row of its own.
    rig.settings.StartLength = 0;
    rig.settings.EndLength = 30;
    const struct {
        float length;
        bool passes;
    } cases[] = {{0, true},
                 {30, true},
                 {30.01F, false},
                 {std::numeric_limits<float>::quiet_NaN(), false},
                 {std::numeric_limits<float>::infinity(), false}};
    for (const auto& c : cases) {
        clsHardDiskItem item = Plain(c.length);
        EXPECT_EQ(rig.Test(item).Passed, c.passes) << c.length;
    }
}

TEST(AudioBrowserItemTests, NotPlayedRecentlyCountsCalendarDays)
{
    Rig rig;
    rig.settings.NotPlayedRecently = 20;
    const double today = rig.context.Today;
    // The limit of 20 is measured between whole days. A play late on the day 20 days back passes
    // although barely more than 19 times 24 hours lie between it and the start of today; one just
    // after midnight a day later does not. A last play of 0 passes as well.
    const struct {
        double play;
        bool passes;
    } cases[] = {{today - 19 + 0.01, false}, {today - 20 + 0.99, true}, {today - 19 + 0.99, false}, {0, true}};
    for (const auto& c : cases) {
        clsHardDiskItem item = Plain();
        item.SetLastPlay(3, c.play);
        EXPECT_EQ(rig.Test(item).Passed, c.passes) << c.play;
    }
}

TEST(AudioBrowserItemTests, UnknownLengthIsImportedOnlyWhenFixingASaveableSystemWithTheFile)
{
    const QString wav = MakeWav(QStringLiteral("cart.wav"), 1.0);
    // The first row meets the three conditions for an import, and each of the others drops exactly
    // one of them, so a failing row points at the condition that is no longer checked.
    const struct {
        const char* name;
        bool fix;
        bool saveable;
        bool file;
        bool passes;
    } cases[] = {{"all", true, true, true, true},
                 {"no fix", false, true, true, false},
                 {"not saveable", true, false, true, false},
                 {"no file", true, true, false, false}};
    for (const auto& c : cases) {
        Rig rig;
        rig.settings.FixDiscrepancies = c.fix ? 1 : 0;
        // Clears just the bit for saveable audio and leaves the adapter's other flags as they
        // were.
        if (!c.saveable)
            rig.context.AudioFlags &= ~afSaveableAudio;
        clsHardDiskItem item = Plain();
        item.TotalLength = kLengthUnknown;
        item.AudioFileName = c.file ? wav : testsupport::TestPath(QStringLiteral("gone.wav"));
        const ItemTestOutcome outcome = rig.Test(item, QStringLiteral("7"));
        EXPECT_EQ(outcome.Passed, c.passes) << c.name;
        // The refused cases must not even ask for an import, since a real one would write to the
        // store.
        EXPECT_EQ(rig.imports.size(), c.passes ? 1U : 0U) << c.name;
        if (c.passes) {
            // The import has to be given the item's own audio file and the reference under test,
            // 7.
            EXPECT_EQ(rig.imports.front(), wav + QStringLiteral(">7"));
            EXPECT_TRUE(outcome.Imported);
        }
    }
}

TEST(AudioBrowserItemTests, LengthDiscrepanciesAreShownAndCorrectedFromTheFile)
{
    const QString wav = MakeWav(QStringLiteral("three.wav"), 3.0);
    // The filter lists items with a wrong length, so one that agrees with its three second file
    // does not pass; 3.00004 is 3.0000 at four decimals and agrees as well. Without a file, a
    // stored length of 7.5 is a discrepancy that passes but cannot be corrected, and a length of 0
    // is none.
    const struct {
        const char* name;
        float stored;
        bool file;
        bool passes;
        bool corrected;
    } cases[] = {{"agrees", 3.0F, true, false, false},
                 {"agrees to four decimals", 3.00004F, true, false, false},
                 {"differs", 7.5F, true, true, true},
                 {"no audio, stored length", 7.5F, false, true, false},
                 {"no audio, no length", 0, false, false, false}};
    for (const auto& c : cases) {
        Rig rig;
        rig.settings.IncorrectLengths = 1;
        rig.settings.FixDiscrepancies = 1;
        clsHardDiskItem item = Plain(c.stored);
        // Lies beyond the three seconds of the file, so a correction that set only the length and
        // the audio end would leave the extro outside the audio.
        item.Extro = 6.4F;
        item.AudioFileName = c.file ? wav : testsupport::TestPath(QStringLiteral("gone.wav"));
        const ItemTestOutcome outcome = rig.Test(item);
        EXPECT_EQ(outcome.Passed, c.passes) << c.name;
        EXPECT_EQ(outcome.Corrected, c.corrected) << c.name;
        if (c.corrected) {
            // Exactly one save is expected, and the assertion also keeps front() below from being
            // called on an empty list.
            ASSERT_EQ(rig.cls->SaveOptions.size(), 1) << c.name;
            EXPECT_EQ(rig.cls->SaveOptions.front(), QStringLiteral("5 full=0 override=0 chunk=1"));
            const clsHardDiskItem& saved = rig.cls->Items.at(5);
            // The value 3 is exact in a float, so these comparisons need no tolerance. The extro
            // of 6.4 has been pulled back to the new end.
            EXPECT_EQ(saved.TotalLength, 3.0F);
            EXPECT_EQ(saved.AudioEnd, 3.0F);
            EXPECT_EQ(saved.Extro, 3.0F);
        } else {
            // An item that was not corrected must not be saved at all, with fixing switched on or
            // not.
            EXPECT_TRUE(rig.cls->SaveOptions.isEmpty()) << c.name;
        }
    }
}

TEST(AudioBrowserItemTests, AFailedSaveOfACorrectionIsReported)
{
    const QString wav = MakeWav(QStringLiteral("two.wav"), 2.0);
    Rig rig;
    rig.settings.IncorrectLengths = 1;
    rig.settings.FixDiscrepancies = 1;
    // Reference 5 is the one Rig::Test uses by default, so it is this item's save that gets
    // refused. The stored 9 seconds against a file of 2 make sure that a correction is tried.
    rig.cls->RefusedSaves.insert(5);
    clsHardDiskItem item = Plain(9);
    item.AudioFileName = wav;
    const ItemTestOutcome outcome = rig.Test(item);
    // The discrepancy is still there when the save fails, so the item stays in the listing and the
    // failure is reported beside it.
    EXPECT_TRUE(outcome.Passed);
    EXPECT_FALSE(outcome.Failure.isEmpty());
}

TEST(AudioBrowserItemTests, FormatModesReadTheFilesHeader)
{
    const QString stereo = MakeWav(QStringLiteral("s44.wav"), 0.2, 44100, 2);
    const QString mono = MakeWav(QStringLiteral("m44.wav"), 0.2, 44100, 1);
    const QString stereo48 = MakeWav(QStringLiteral("s48.wav"), 0.2, 48000, 2);
    const QString missing = testsupport::TestPath(QStringLiteral("gone.wav"));
    // With 44100 and 2 channels wanted, mode 1 passes the file that has both. Mode 3 passes files
    // that differ in either one, so the mono file and the 48000 one are shown. A missing file
    // fails modes 1 and 2, but passes mode 3 if the item has a stored length.
    const struct {
        int16_t mode;
        QString file;
        float length;
        bool passes;
    } cases[] = {{1, stereo, 1, true},   {2, stereo, 1, false}, {1, missing, 1, false},
                 {2, missing, 1, false}, {3, stereo, 1, false}, {3, mono, 1, true},
                 {3, stereo48, 1, true}, {3, missing, 1, true}, {3, missing, 0, false}};
    for (const auto& c : cases) {
        Rig rig;
        rig.settings.AudioFormatMode = c.mode;
        rig.settings.AudioSampleRate = 44100;
        rig.settings.AudioChannels = 2;
        clsHardDiskItem item = Plain(c.length);
        item.AudioFileName = c.file;
        EXPECT_EQ(rig.Test(item).Passed, c.passes) << c.mode << " " << c.file.toStdString();
    }
}

TEST(AudioBrowserItemTests, ModifiedDatesAreStrictAndNeedTheFile)
{
    const QString wav = MakeWav(QStringLiteral("dated.wav"), 0.2);
    QFile file(wav);
    // Qt can set a file's time only while the file is open.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Half past eleven at night is chosen so that a comparison that took in the time of day would
    // count the file as later than its own day.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 10), QTime(23, 30)), QFileDevice::FileModificationTime));
    file.close();
    const int32_t day = vbrt::DateToOleDay(QDate(2026, 3, 10));
    // Neither bound includes its own day: a file of the 10th is not after the 10th and not before
    // the 10th, but it is after the 9th and before the 11th. A bound of 0 is off. Without a file
    // there is no date to compare, so the item fails even where the bound would have allowed it.
    const struct {
        int32_t after;
        int32_t before;
        bool file;
        bool passes;
    } cases[] = {{day, 0, true, false},    {day - 1, 0, true, true},   {0, day, true, false},
                 {0, day + 1, true, true}, {day - 1, 0, false, false}, {0, day + 1, false, false}};
    for (const auto& c : cases) {
        Rig rig;
        rig.settings.LastModifiedAfter = c.after;
        rig.settings.LastModifiedBefore = c.before;
        clsHardDiskItem item = Plain();
        item.AudioFileName = c.file ? wav : testsupport::TestPath(QStringLiteral("gone.wav"));
        EXPECT_EQ(rig.Test(item).Passed, c.passes) << c.after << " " << c.before << " " << c.file;
    }
}

TEST(AudioBrowserItemTests, OversizeExtroNeedsThatMuchAfterTheExtro)
{
    Rig rig;
    rig.settings.OversizeExtroLength = 5;
    clsHardDiskItem item = Plain(30);
    // The part after the extro is 30 - 25 = 5 seconds, exactly the setting, and that is enough. At
    // 25.5 only 4.5 seconds remain and the item is refused.
    item.Extro = 25;
    EXPECT_TRUE(rig.Test(item).Passed);
    item.Extro = 25.5F;
    EXPECT_FALSE(rig.Test(item).Passed);
}

TEST(AudioBrowserSearchBox, SettlesTheTextAndTheHistory)
{
    const QStringList fixed = SearchBoxFixedEntries(QStringLiteral("Cart"));
    EXPECT_EQ(fixed.at(0), QStringLiteral("<All Carts>"));
    EXPECT_EQ(fixed.at(1), QString(20, QLatin1Char('-')));

    // Selection and text are passed to SettleSearchBox as variables it may change, so each row
    // works on copies of its own. None of these inputs gives a search text, and the list must keep
    // its three entries: nothing is added to the history.
    struct Case {
        const char* name;
        int32_t selected;
        QString text;
        QString search;
    };
    const Case noSearch[] = {{"all", 0, fixed.at(0), QString()},
                             {"separator", 1, fixed.at(1), QString()},
                             {"empty", -1, QStringLiteral("   "), QString()},
                             {"angle", -1, QStringLiteral("<odd"), QString()}};
    for (const Case& c : noSearch) {
        QStringList entries = fixed + QStringList{QStringLiteral("old")};
        int32_t selected = c.selected;
        QString text = c.text;
        EXPECT_EQ(SettleSearchBox(entries, selected, text), c.search) << c.name;
        EXPECT_EQ(entries.size(), 3) << c.name;
    }

    QStringList entries =
        fixed + QStringList{QStringLiteral("news"), QStringLiteral(" jingle "), QStringLiteral("ads")};
    int32_t selected = -1;
    // The typed text and the stored entry differ only in blanks around the word. They count as the
    // same search, so the trimmed text moves to the front of the history, just below the two fixed
    // entries, and the old entry goes. The list stays at five and the selection becomes 2.
    QString text = QStringLiteral(" jingle");
    EXPECT_EQ(SettleSearchBox(entries, selected, text), QStringLiteral("jingle"));
    EXPECT_EQ(entries.mid(2), (QStringList{"jingle", "news", "ads"}));
    EXPECT_EQ(selected, 2);

    QStringList full = fixed;
    // Two fixed entries and 31 texts make 33. The new search goes in at index 2 and the last
    // entry, "text 31", falls off, so the list ends with "text 30" and is no longer than the
    // limit.
    for (int i = 1; i <= 31; ++i)
        full << QStringLiteral("text %1").arg(i);
    selected = -1;
    text = QStringLiteral("new one");
    SettleSearchBox(full, selected, text);
    EXPECT_EQ(full.size(), kSearchBoxEntries);
    EXPECT_EQ(full.at(2), QStringLiteral("new one"));
    EXPECT_EQ(full.last(), QStringLiteral("text 30"));
}

TEST(AudioBrowserTexts, SelectedCountAndDatabaseButtons)
{
    EXPECT_EQ(SelectedCountText(0), QStringLiteral("No items selected"));
    EXPECT_EQ(SelectedCountText(1), QStringLiteral("1 item(s) selected."));

    // Category names come in through a function, so the button texts can be tested without a
    // database.
    const auto names = [](int32_t n) { return QStringLiteral("Cat%1").arg(n); };
    FilterSettings settings;
    settings.CheckCartMode = 2;
    // Category 0 gives the button for any song: pressed, with a value of 1. The links category is
    // not set, so that button reads as showing everything, with a value of 0.
    settings.SongCategory = 0;
    FilterButtonState songs = DatabaseFilterButton(settings, true, QStringLiteral("Cart"), names);
    FilterButtonState links = DatabaseFilterButton(settings, false, QStringLiteral("Cart"), names);
    EXPECT_EQ(songs.ToolTip, QStringLiteral("Show only Cart's that are already in 'Songs'."));
    EXPECT_EQ(songs.Value, std::optional<int16_t>(1));
    EXPECT_FALSE(songs.Mixed);
    EXPECT_EQ(links.ToolTip, QStringLiteral("Show all Cart's whether in 'Links' or not."));
    EXPECT_EQ(links.Value, std::optional<int16_t>(0));

    settings.SongCategory = 4;
    // An excluded category is neither on nor off, so the state has no value and is marked as
    // mixed.
    settings.ExcludeSongCategory = true;
    songs = DatabaseFilterButton(settings, true, QStringLiteral("Cart"), names);
    EXPECT_EQ(songs.ToolTip, QStringLiteral("Show only Cart's that are NOT in the Cat4 category."));
    EXPECT_FALSE(songs.Value.has_value());
    EXPECT_TRUE(songs.Mixed);

    // Modes 1, 3 and 4 show the button as mixed, since they are not about one table's category.
    // Mode 0 sets the plain text. An unknown mode such as 9 gives no text and reports that nothing
    // changed.
    const struct {
        int32_t mode;
        const char* tip;
        bool changed;
    } modes[] = {{0, "Show all Cart's whether in 'Songs' or not.", true},
                 {1, "Show only Cart's that are not listed in this database.", true},
                 {3, "Show 'Music' Cart's that are not listed in this database.", true},
                 {4, "Show 'Music' Cart's that have a different Category than in the database.", true},
                 {9, "", false}};
    for (const auto& m : modes) {
        FilterSettings s;
        s.CheckCartMode = m.mode;
        const FilterButtonState state = DatabaseFilterButton(s, true, QStringLiteral("Cart"), names);
        EXPECT_EQ(state.ToolTip, QString::fromLatin1(m.tip)) << m.mode;
        EXPECT_EQ(state.Changed, m.changed) << m.mode;
        EXPECT_EQ(state.Mixed, m.mode == 1 || m.mode == 3 || m.mode == 4) << m.mode;
    }
}

TEST(AudioBrowserExportNames, TransportAndWavNamesFromTheDescriptionLines)
{
    const struct {
        const char* lines[4];
        const char* transport;
        const char* wav;
    } cases[] = {
        {{"Top", "", "Third", ""}, "12 Top - Third.ZIP", "Top - Third.WAV"},
        {{"", "Second", "", ""}, "12  - Second.ZIP", " - Second.WAV"},
        {{"A/B: why?", "Two", "", "Four"}, "12 AB why - Two - Four.ZIP", "AB why - Two - Four.WAV"},
        {{"", "", "", ""}, "12 .ZIP", "12.WAV"},
        {{"*\\", "", "", ""}, "12 .ZIP", "12.WAV"},
    };
    for (const auto& c : cases) {
        clsHardDiskItem item;
        for (int16_t i = 0; i < 4; ++i)
            item.SetDescription(static_cast<int16_t>(i + 1), QString::fromLatin1(c.lines[i]));
        EXPECT_EQ(TransportFileName(QStringLiteral("12"), item), QString::fromLatin1(c.transport));
        EXPECT_EQ(WavFileName(QStringLiteral("12"), item), QString::fromLatin1(c.wav));
    }
}

TEST(AudioBrowserExportNames, ZipStepsAndTheOverallBar)
{
    ZipSteps steps;
    // No count has been read yet, so the bar stays at 0 instead of dividing by zero.
    EXPECT_EQ(ZipOverallPercent(steps, 50), 0);
    ReadZipMajorStatus(QStringLiteral("Zipping files"), steps);
    EXPECT_EQ(steps.Count, 0);
    ReadZipMajorStatus(QStringLiteral("File 3 of 4"), steps);
    EXPECT_EQ(steps.Number, 3);
    EXPECT_EQ(steps.Count, 4);
    // Two of the four files are finished and the third is half done: 2.5 / 4 is 62.5 percent,
    // given as 62.
    EXPECT_EQ(ZipOverallPercent(steps, 50), 62);
    // A number that cannot be read becomes 0 while the count is still taken. The overall bar then
    // has to stay at 0 and not drop below it.
    ReadZipMajorStatus(QStringLiteral("X of 9"), steps);
    EXPECT_EQ(steps.Number, 0);
    EXPECT_EQ(steps.Count, 9);
    EXPECT_EQ(ZipOverallPercent(steps, 0), 0);
}

TEST(AudioBrowserDatabase, TheLookupReadsTheSongsAndLinksOfARealStation)
{
    const QString path = testsupport::TestPath(QStringLiteral("station.mdb"));
    QString title = QStringLiteral("Test FM");
    // The database file and its structure are made first, because the inserts below need the Songs
    // and Links tables to be there when the database is opened.
    DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, title);
    clsSVDatabase structure;
    structure.ValidateSVDatabase(path);
    clsSVDatabase database;
    database.OpenSVDatabase(path, true);
    database.SVDatabase->Execute(
        QStringLiteral("INSERT INTO Songs (ItemNumber, HDReference, Category) VALUES (?, ?, ?)"),
        {11, QStringLiteral("100"), 3});
    database.SVDatabase->Execute(
        QStringLiteral("INSERT INTO Links (ItemNumber, HDReference, Category) VALUES (?, ?, ?)"),
        {21, QStringLiteral("200"), 2});
    // A reference used by both a song and a link counts as the song's.
    database.SVDatabase->Execute(
        QStringLiteral("INSERT INTO Songs (ItemNumber, HDReference, Category) VALUES (?, ?, ?)"),
        {12, QStringLiteral("300"), 5});
    database.SVDatabase->Execute(
        QStringLiteral("INSERT INTO Links (ItemNumber, HDReference, Category) VALUES (?, ?, ?)"),
        {22, QStringLiteral("300"), 4});

    // The blanks around 100 must not stop it from being found. Reference 300 has to give the song,
    // item 12 of category 5, and not the link 22. For 400, an item number of 0 says that it is not
    // used.
    const struct {
        const char* reference;
        int32_t item;
        bool song;
        int32_t category;
    } cases[] = {{" 100 ", 11, true, 3}, {"200", 21, false, 2}, {"300", 12, true, 5}, {"400", 0, false, -1}};
    for (const auto& c : cases) {
        const CartUse use = LookUpCartUse(database, QString::fromLatin1(c.reference));
        EXPECT_EQ(use.ItemNumber, c.item) << c.reference;
        // For an unused reference only the item number is checked, so the test does not lay down
        // what the other fields hold.
        if (c.item == 0)
            continue;
        EXPECT_EQ(use.IsSong, c.song) << c.reference;
        EXPECT_EQ(use.Category.value_or(-1), c.category) << c.reference;
    }

    FilterSettings settings;
    settings.CheckCartMode = ccmInDatabase;
    // Songs of category 3 and links of any category are wanted. Reference 100 passes as a song and
    // 200 as a link. Reference 300 counts as a song of category 5 and is refused, although its
    // link alone would have passed, and 400 is in neither table.
    settings.SongCategory = 3;
    settings.LinkCategory = 0;
    // The lookup holds a reference to the open database, so the database is closed only after the
    // last call through it.
    const CartUseLookup lookup = [&database](const QString& reference) { return LookUpCartUse(database, reference); };
    QString passing;
    for (const char* reference : {"100", "200", "300", "400"}) {
        bool allItems = false;
        if (ItemInDatabase(settings, lookup, QString::fromLatin1(reference), 1, 3, allItems))
            passing += QString::fromLatin1(reference) + QLatin1Char(' ');
    }
    EXPECT_EQ(passing, QStringLiteral("100 200 "));
    database.CloseSVDatabase();
}
