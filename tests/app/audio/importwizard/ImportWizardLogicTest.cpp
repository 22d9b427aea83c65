// The import wizard's decisions without its window: file names into description lines, the final
// list's lines, the start and file-name cart numbers, the choice of carts and the scan's matches.

#include "app/audio/importwizard/ImportWizardLogic.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace importwizard;
using Belvora_Cart_Routines::CartRecord;

namespace {

// The default separators matter: tests that pass only a mode split at a dash first, then at an
// underscore, while an empty string switches the one box off.
InterpretOptions Options(Interpretation mode, const QString& sep1 = QStringLiteral("-"),
                         const QString& sep2 = QStringLiteral("_"))
{
    InterpretOptions options;
    options.Mode = mode;
    options.Separator1 = sep1;
    options.Separator2 = sep2;
    return options;
}

constexpr auto L12 = Interpretation::Line1Line2;
constexpr auto L21 = Interpretation::Line2Line1;
constexpr auto None = Interpretation::DontInterpret;

// The expected lines are written without their padding, since the loop trims before it compares.
// Names and lines are read as UTF-8, separators as Latin-1.
struct NameCase {
    Interpretation mode;
    const char* sep1;
    const char* sep2;
    const char* name;
    const char* line1;
    const char* line2;
};

TEST(InterpretFileName, NamesBecomeLinesAsTheExamplesAndEdgesSay)
{
    const NameCase cases[] = {
        {L12, "-", "_", "Artist - Title", "Artist", "Title"},
        {L12, "-", "_", "My_Song", "My", "Song"},
        {L12, "-", "_", "A_B-C", "AB", "C"},
        {L12, "-", "_", "Jingle", "Jingle", "(Imported)"},
        {L21, "-", "_", "Artist - Title", "Title", "Artist"},
        {None, "-", "_", "My_Song", "MySong", "(Imported)"},
        // A name that begins or ends with its separator leaves that line empty.
        {L12, "-", "_", "-Title", "", "Title"},
        {L12, "-", "_", "Title-", "Title", ""},
        // Box 2 alone; box 1 first when both occur.
        {L12, "", "_", "My_Song", "My", "Song"},
        {L12, "-", "_", "Big_Band - Swing_Time", "BigBand", "SwingTime"},
        // "{space}" in any letter case, and a typed space.
        {L12, "{SPACE}", "", "Hello World Tour", "Hello", "World Tour"},
        {L12, " ", "", "Hello World", "Hello", "World"},
        // A separator of several characters: its further characters start the tail.
        {L12, "--", "", "A--B", "A", "-B"},
        // Double quotes vanish everywhere, also where they are no separator.
        {None, "-", "_", "Say \"Hi\"", "Say Hi", "(Imported)"},
        {L12, "-", "_", "\"Quoted\" - x_y", "Quoted", "xy"},
        // Letters of a separator match without regard to case.
        {L12, "X", "", "aXb", "a", "b"},
        {L12, "X", "", "axb", "a", "b"},
    };
    for (const NameCase& c : cases) {
        const DescriptionLines lines = InterpretFileName(
            QString::fromUtf8(c.name), Options(c.mode, QString::fromLatin1(c.sep1), QString::fromLatin1(c.sep2)));
        SCOPED_TRACE(c.name);
        // Trimming leaves open on which side the blanks around the dash in "Artist - Title" end
        // up; the width is checked on its own below.
        EXPECT_EQ(lines[0].trimmed(), QString::fromUtf8(c.line1));
        EXPECT_EQ(lines[1].trimmed(), QString::fromUtf8(c.line2));
        EXPECT_EQ(lines[2].trimmed(), QString());
        // Each line is exactly 50 characters wide, even an empty one, so padding is part of the
        // result and not left to the caller.
        for (const QString& line : lines)
            EXPECT_EQ(line.size(), 50);
    }
}

TEST(InterpretFileName, LongNamesAreCutToFiftyBeforeTheMarksGo)
{
    // The name has 55 characters and the underscore is the fiftieth, so the order of cutting and
    // removing shows in the result.
    const QString name = QString(49, QLatin1Char('a')) + QStringLiteral("_bcdef");
    // Without a separator line 1 is the first 50 characters, then the underscore goes.
    const DescriptionLines plain = InterpretFileName(name, Options(L12, QStringLiteral("-"), QString()));
    // The cut keeps 49 letters and the underscore; removing the underscore then leaves 49 letters
    // and one blank of padding. Were the underscore removed first, the "b" behind it would move up
    // into place 50.
    EXPECT_EQ(plain[0], QString(49, QLatin1Char('a')).leftJustified(50, QLatin1Char(' ')));
    const QString longName = QString(80, QLatin1Char('x'));
    EXPECT_EQ(InterpretFileName(longName, Options(None))[0], QString(50, QLatin1Char('x')));
    // Both parts of a split are cut to 50.
    const DescriptionLines split = InterpretFileName(longName + QStringLiteral("-") + longName, Options(L12));
    EXPECT_EQ(split[0], QString(50, QLatin1Char('x')));
    EXPECT_EQ(split[1], QString(50, QLatin1Char('x')));
    // The record form touches the lines alone.
    CartRecord record;
    // A value set beforehand shows that the record overload leaves fields other than the
    // descriptions as they were.
    record.TotalLength = 12;
    InterpretFileName(QStringLiteral("A-B"), Options(L12), record);
    EXPECT_EQ(record.Description[0].trimmed(), QStringLiteral("A"));
    EXPECT_EQ(record.TotalLength, 12);
}

TEST(InterpretFileName, SeparatorsAndCaptions)
{
    // Without interpretation no separator is needed, so two empty boxes still count as given.
    EXPECT_TRUE(SeparatorGiven(Options(None, QString(), QString()), true));
    EXPECT_FALSE(SeparatorGiven(Options(L12, QString(), QString()), true));
    // With the flag true, boxes that hold only blanks count as empty; with it false, as in the
    // next check, the same blanks are a separator. "{space}" passes with the flag true because it
    // is not blank text.
    EXPECT_FALSE(SeparatorGiven(Options(L21, QStringLiteral("  "), QStringLiteral(" ")), true));
    EXPECT_TRUE(SeparatorGiven(Options(L12, QStringLiteral("  "), QString()), false));
    EXPECT_TRUE(SeparatorGiven(Options(L12, QStringLiteral("{space}"), QString()), true));
    EXPECT_EQ(Line1Line2Caption(QStringLiteral("-")), QStringLiteral("Interpret the filename as \"Line 1-Line 2\""));
    EXPECT_EQ(Line2Line1Caption(QStringLiteral("-")), QStringLiteral("Interpret the filename as \"Line 2-Line 1\""));
    EXPECT_EQ(Line1Line2Caption(QStringLiteral("{Space}")),
              QStringLiteral("Interpret the filename as \"Line 1 Line 2\""));
}

TEST(FinalList, CartChunkWinsOverBextAndBothOverTheName)
{
    ImportFileEntry entry;
    entry.FileName = QStringLiteral("Artist - Title.wav");
    entry.Key = FileKey(entry.FileName);
    struct Case {
        const char* title;
        const char* artist;
        const char* description;
        const char* originator;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {"", "", "", "", "Artist", "Title"},
        {"", "", "Bext text", "", "Bext text", "Title"},
        {"", "", "Bext text", "Origin", "Bext text", "Origin"},
        {"Chunk title", "", "Bext text", "Origin", "Chunk title", "Origin"},
        {"Chunk title", "Chunk artist", "Bext text", "Origin", "Chunk title", "Chunk artist"},
    };
    for (const Case& c : cases) {
        // One entry serves all rows, so each pass must set all four texts again or a value from
        // the row before would leak in.
        entry.CartTitle = QString::fromLatin1(c.title);
        entry.CartArtist = QString::fromLatin1(c.artist);
        entry.BwfDescription = QString::fromLatin1(c.description);
        entry.BwfOriginator = QString::fromLatin1(c.originator);
        const FinalEntry final = BuildFinalEntry(entry, Options(L12));
        // The key is "f" and the full file name with its extension, whereas the lines are built
        // from the name without it.
        EXPECT_EQ(final.Key, QStringLiteral("fArtist - Title.wav"));
        EXPECT_EQ(final.Description1.trimmed(), QString::fromLatin1(c.line1));
        EXPECT_EQ(final.Description2.trimmed(), QString::fromLatin1(c.line2));
    }
    // Texts from a chunk obey the same width as those from a name: 64 characters are cut to 50.
    entry.CartTitle = QString(64, QLatin1Char('t'));
    EXPECT_EQ(BuildFinalEntry(entry, Options(L12)).Description1.size(), 50);
}

TEST(CartNumbers, StartTextsAndFileNameNumbers)
{
    struct Start {
        const char* text;
        double leading;
        int64_t start;
    };
    // Leading blanks are skipped and reading stops at the first character that is no part of a
    // number, so "5abc" gives 5. The start cart rounds halves to the even neighbour (2.5 to 2, 3.5
    // to 4), raises negatives to 0 and caps huge values at 2 to the power of 40, which keeps the
    // conversion to an integer in range.
    const Start starts[] = {
        {"", 0, 0},      {"0", 0, 0},      {"abc", 0, 0},
        {"5abc", 5, 5},  {"  12", 12, 12}, {"2.5", 2.5, 2},
        {"3.5", 3.5, 4}, {"-4", -4, 0},    {"99999999999999999999", 1e20, int64_t(1) << 40},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.text);
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromLatin1(s.text)), s.leading);
        EXPECT_EQ(StartCart(QString::fromLatin1(s.text)), s.start);
    }
    // A number too large for a double reads as beyond every store, not as an error.
    EXPECT_GT(LeadingNumber(QString(400, QLatin1Char('9'))), 99999);
    EXPECT_GT(StartCart(QString(400, QLatin1Char('9'))), 99999);

    struct Name {
        const char* name;
        int64_t number;
        const char* blanked;
    };
    // Only the first run of digits gives the number, but all ASCII digits are blanked, one space
    // each, so the length stays the same: "a12b34" yields 12 and "a  b  ". A name without digits
    // yields 0.
    const Name names[] = {
        {"Track 0042 - Title", 42, "Track      - Title"},
        {"Jingle", 0, "Jingle"},
        {"a12b34", 12, "a  b  "},
        {"007", 7, "   "},
        {"x\xd9\xa3y", 0, "x\xd9\xa3y"}, // an Arabic-Indic digit is no ASCII digit
    };
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(FileNameNumber(QString::fromUtf8(n.name)), n.number);
        EXPECT_EQ(BlankDigits(QString::fromUtf8(n.name)), QString::fromUtf8(n.blanked));
    }
    // A digit run of any length stays beyond every store without overflowing.
    const int64_t huge = FileNameNumber(QStringLiteral("Take ") + QString(300, QLatin1Char('9')));
    EXPECT_GT(huge, 99999);
    // Three hundred nines would overflow 64 bits after about 19 digits. The two bounds require a
    // large positive result that has neither wrapped round nor kept growing.
    EXPECT_LT(huge, int64_t(1) << 41);
}

TEST(CartNumbers, SequenceAndFileNameCartsFollowTheUsedCarts)
{
    // Carts 5 and 6 form a run to be skipped, 9 is a single used cart, and 42 serves the file-name
    // cases further down.
    const std::set<int32_t> usedCarts = {5, 6, 9, 42};
    const CartUsed used = [&usedCarts](int32_t cart) { return usedCarts.count(cart) != 0; };
    struct Sequence {
        int64_t current;
        bool overwrite;
        int64_t cart;
    };
    // Without overwriting, the search moves up to the first free cart, the current one included: 5
    // passes 6 and ends at 7. With overwriting the current cart is taken as it is. Cart 25, the
    // last, can still be chosen.
    const Sequence sequence[] = {
        {5, false, 7}, {7, false, 7}, {8, false, 8}, {9, false, 10}, {5, true, 5}, {6, true, 6}, {25, false, 25},
    };
    for (const Sequence& s : sequence)
        EXPECT_EQ(NextSequenceCart(s.current, s.overwrite, 25, used), s.cart) << s.current << " " << s.overwrite;
    // The last carts used: nothing is left.
    const CartUsed all = [](int32_t) { return true; };
    // One past the last cart, here 25 + 1 = 26, is the answer for "none free", so the result has
    // to be compared with the last cart before it is used.
    EXPECT_EQ(NextSequenceCart(20, false, 25, all), 26);

    struct FromName {
        const char* name;
        bool overwrite;
        int64_t cart;
    };
    // A result of 0 means the name gives no usable cart, either because it has no digits or
    // because its cart is used and overwriting is off. A number beyond the last cart, such as
    // 100000 with 9999 carts, comes back unchanged and needs its own range check.
    const FromName fromName[] = {
        {"Track 0042 - Title", false, 0}, {"Track 0042 - Title", true, 42},
        {"Track 43", false, 43},          {"Jingle", true, 0},
        {"Take 100000", false, 100000},
    };
    for (const FromName& f : fromName)
        EXPECT_EQ(FileNameCart(QString::fromLatin1(f.name), f.overwrite, 9999, used), f.cart) << f.name;
}

// Pads each text to 50 characters, the width the description lines have elsewhere, so matching is
// tested against padded carts.
DescriptionLines Lines(const char* l1, const char* l2, const char* l3 = "")
{
    return {QString::fromLatin1(l1).leftJustified(50), QString::fromLatin1(l2).leftJustified(50),
            QString::fromLatin1(l3).leftJustified(50)};
}

TEST(PlayableFiles, TheRatesChannelsAndByteRatesThePlayersTake)
{
    const QString advice = QStringLiteral(" cannot be played; import it with conversion");
    // The rows also fix which reason wins when several apply. A zero rate is named before the
    // missing byte rate, and six channels at 529,200 bytes a second are refused for the byte rate,
    // not the channels. Three channels at 132,300 stay under the limit of 384,000, so there the
    // channel count is named.
    const struct {
        uint16_t tag, channels;
        uint32_t rate, bytesPerSecond;
        uint16_t align;
        const char* reason; // before the advice; empty: it plays
    } cases[] = {
        {1, 2, 44100, 176400, 4, ""},
        {1, 1, 32075, 64150, 2, ""},
        {1, 2, 96000, 384000, 4, ""}, // the highest byte rate
        {1, 2, 37800, 151200, 4, "37,800 Hz"},
        {1, 1, 16000, 32000, 2, "16,000 Hz"},
        {1, 2, 33075, 132300, 4, "33,075 Hz"},
        {1, 2, 88200, 352800, 4, "88,200 Hz"},
        {1, 2, 0, 0, 4, "0 Hz"},
        {1, 2, 96000, 576000, 6, "576,000 bytes a second"},
        {1, 6, 44100, 529200, 12, "529,200 bytes a second"},
        {1, 3, 22050, 132300, 6, "3 channels"},
        {1, 0, 44100, 176400, 4, "0 channels"},
        {0x50, 2, 44100, 0, 1, "A header without a block size or byte rate"},
        {1, 2, 44100, 176400, 0, "A header without a block size or byte rate"},
    };
    for (const auto& c : cases) {
        audio::WaveFormat header;
        header.FormatTag = c.tag;
        header.Channels = c.channels;
        header.SamplesPerSec = c.rate;
        header.AvgBytesPerSec = c.bytesPerSecond;
        header.BlockAlign = c.align;
        // The sample size is the same in every row, so the differing verdicts rest on the other
        // fields.
        header.BitsPerSample = 16;
        const QString reason = QString::fromLatin1(c.reason);
        // For a playable header the whole text must be empty, without the advice; QString compares
        // null and empty as equal.
        EXPECT_EQ(UnplayableReason(header), reason.isEmpty() ? QString() : reason + advice)
            << c.rate << " Hz, " << c.channels << " channels";
    }
}

TEST(WallScan, FilesMatchCartsByTheirLinesAndOnRequestTheirChunks)
{
    ImportFileEntry entry;
    entry.FileName = QStringLiteral("Artist - Title.wav");
    entry.Key = FileKey(entry.FileName);
    entry.CartTitle = QStringLiteral("Chunky");
    entry.CartArtist = QStringLiteral("Performer");
    entry.BwfDescription = QStringLiteral("Described");
    entry.BwfOriginator = QStringLiteral("Studio B");
    // The name gives "Artist" and "Title" to look for; the four chunk texts count only when a case
    // asks for them.
    const ScanFile file = PrepareScanFile(entry, Options(L12));
    ImportFileEntry bare;
    bare.FileName = QStringLiteral("Jingle.wav");
    const ScanFile noSeparator = PrepareScanFile(bare, Options(L12));
    struct Case {
        const ScanFile* file;
        DescriptionLines cart;
        bool checkChunks;
        bool match;
    };
    const Case cases[] = {
        {&file, Lines("THE ARTIST", "x"), false, true},       // line 1 in line 1, any case
        {&file, Lines("x", "y", "Title track"), false, true}, // line 2 in line 3
        {&file, Lines("Title", "Artist"), false, false},      // neither where it is looked for
        {&file, Lines("Chunky", "x"), false, false},
        {&file, Lines("Chunky", "x"), true, true},
        {&file, Lines("x", "The Performer"), true, true},
        {&file, Lines("x", "y", "studio b"), true, true},
        {&file, Lines("Described", "y"), true, true},
        {&file, Lines("Nothing", "alike"), true, false},
        // A name without a separator matches every cart whose line 2 or 3 holds "(Imported)".
        {&noSeparator, Lines("Other", "(Imported)"), false, true},
        {&noSeparator, Lines("Other", "", "(imported)"), false, true},
        {&noSeparator, Lines("Other", "Something"), false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FileMatchesCart(*cases[i].file, cases[i].cart, cases[i].checkChunks), cases[i].match) << i;
    // The scan interprets the whole name, digits included.
    ImportFileEntry numbered;
    numbered.FileName = QStringLiteral("Track 0042 - Title.wav");
    // Compared without trimming: the scan keeps its search text unpadded. Padded to 50 characters,
    // "Artist" could not be found inside "THE ARTIST", which has fewer blanks behind it.
    EXPECT_EQ(PrepareScanFile(numbered, Options(L12)).Interpreted[0], QStringLiteral("Track 0042"));
}

TEST(WallScan, BarStepsCartOrderAndStop)
{
    // Twenty-five carts: the bar moves at carts 1, 11 and 21.
    std::map<int32_t, CartRecord> store;
    // Carts 3 and 20 suit the first file and cart 12 the second, so the order of the matches tells
    // a walk by cart from a walk by file.
    for (int32_t n : {3, 12, 20}) {
        CartRecord record;
        record.Description = Lines(n == 12 ? "Other" : "Artist", "x");
        record.TotalLength = 5;
        store[n] = record;
    }
    CartRecord empty;
    // A length of -1 marks the cart as empty; its first line is made to fit so that only the
    // length can keep it out of the matches.
    empty.TotalLength = -1;
    empty.Description = Lines("Artist", "x");
    store[4] = empty;
    ImportFileEntry a;
    a.FileName = QStringLiteral("Artist - Song.wav");
    ImportFileEntry b;
    b.FileName = QStringLiteral("Other - Song.wav");
    const std::vector<ScanFile> files = {PrepareScanFile(a, Options(L12)), PrepareScanFile(b, Options(L12))};
    std::vector<int32_t> bar;
    std::vector<std::pair<size_t, int32_t>> matches;
    WallScanHooks hooks;
    // Returning false means there is no such cart, and the scan must carry on: carts 1 and 2 are
    // missing, yet cart 3 has to be found.
    hooks.ReadCart = [&store](int32_t n, CartRecord& record) {
        const auto found = store.find(n);
        if (found == store.end())
            return false;
        record = found->second;
        return true;
    };
    // The return value steers the scan: true continues, false stops it.
    hooks.Progress = [&bar](int32_t percent) {
        bar.push_back(percent);
        return true;
    };
    hooks.Match = [&matches](size_t file, int32_t cart, const CartRecord&) { matches.emplace_back(file, cart); };
    EXPECT_TRUE(ScanWall(files, false, 25, hooks));
    // The percentages follow from the cart number: 1, 11 and 21 times 100 divided by 25.
    EXPECT_EQ(bar, (std::vector<int32_t>{4, 44, 84}));
    // The empty cart 4 is passed over though its lines would match.
    EXPECT_EQ(matches, (std::vector<std::pair<size_t, int32_t>>{{0, 3}, {1, 12}, {0, 20}}));
    // A stop at the second step reads no cart beyond 10.
    matches.clear();
    // The first step reports 4 and goes on, the second reports 44 and stops. Cart 3 has been
    // matched by then, while carts 12 and 20 are never reached, and the false result tells a
    // stopped scan from a finished one.
    hooks.Progress = [](int32_t percent) { return percent < 40; };
    EXPECT_FALSE(ScanWall(files, false, 25, hooks));
    EXPECT_EQ(matches, (std::vector<std::pair<size_t, int32_t>>{{0, 3}}));
    // A last cart of 0 must give 0 percent instead of a division by zero.
    EXPECT_EQ(ScanPercent(1, 0), 0);
    EXPECT_EQ(ScanPercent(99999, 99999), 100);
}

TEST(WallScan, CartNodeKeys)
{
    EXPECT_EQ(CartNodeKey(12, QStringLiteral("Song.wav")), QStringLiteral("12c-Song.wav"));
    EXPECT_EQ(CartOfNodeKey(QStringLiteral("12c-Song.wav")), 12);
    // Only the digits before the "c" count; the 3 in the file name must not find its way into the
    // cart number.
    EXPECT_EQ(CartOfNodeKey(QStringLiteral("7c-3.wav")), 7);
}

} // namespace
