// The clock entry image field by field, read back by a second reader written from the layout
// table; the masks, the empty entry, the header's Type bits and the Auto-Hook settings text.

#include "ClockTestSupport.h"

#include "app/clocks/AutoHookSettings.h"
#include "app/clocks/ClockEntryFields.h"

#include <cstring>
#include <functional>

using namespace ClockEntries;

namespace {

// A reader of the stored value written from the layout: little-endian at fixed offsets.
struct StoredEntry {
    // Holds the whole stored image. The accessors below name their offsets in plain numbers, so an
    // offset changed by mistake in the program's own reader and writer cannot cancel itself out
    // here.
    QByteArray bytes;
    template <typename T> T at(int offset) const
    {
        // The copy works at offsets that are not aligned for T. No bounds are checked, so a test
        // must know that the image is long enough before it reads a field.
        T value{};
        std::memcpy(&value, bytes.constData() + offset, sizeof(T)); // the test machine is little-endian
        return value;
    }
    int32_t entryType() const { return at<int32_t>(0); }
    int32_t flags() const { return at<int32_t>(4); }
    // The 32 UTF-16 units take 64 bytes, from 8 up to 72, which is where the number begins.
    // QString copies them, so the result does not depend on the image staying alive.
    QString text() const { return QString(reinterpret_cast<const QChar*>(bytes.constData() + 8), 32); }
    double number() const { return at<double>(72); }
    int16_t eFlag() const { return at<int16_t>(80); }
    int16_t category() const { return at<int16_t>(82); }
    int16_t itemType() const { return at<int16_t>(84); }
    float duration() const { return at<float>(96); }
    int32_t optionNumber() const { return at<int32_t>(100); }
    // Indexes start at 1, as in the setters: number 1 is at byte 104 and number 2 at 106. The
    // states follow at 108 and 112.
    int16_t endTestNumber(int i) const { return at<int16_t>(104 + 2 * (i - 1)); }
    int32_t endTestState(int i) const { return at<int32_t>(108 + 4 * (i - 1)); }
    // Five 16-bit masks from byte 124: mask 5 is at 124 + 2 * 4 = 132 and ends at 134, where a
    // reserved gap starts.
    int16_t characteristicMask(int c) const { return at<int16_t>(124 + 2 * (c - 1)); }
    // Four 32-bit words from byte 136: word 4 is at 136 + 4 * 3 = 148 and ends at 152, where the
    // gender mask starts.
    int32_t styleMask(int w) const { return at<int32_t>(136 + 4 * (w - 1)); }
    int32_t genderMask() const { return at<int32_t>(152); }
    int16_t year() const { return at<int16_t>(156); }
};

// Takes the entry through the same conversion that gives the bytes for the database column, so the
// checks see the stored form and not the layout in memory.
StoredEntry stored(const ClockEntry& entry)
{
    return {clsSVDatabase::ClockEntryToBytes(entry).toByteArray()};
}

} // namespace

// Sets the fields through the program's setters and reads them back with the independent reader.
// The reserved ranges are then checked for zeros, so a write that spills past its field shows up
// there.
TEST(ClockEntryImage, EveryFieldLandsAtItsOffsetAndTheRestStaysZero)
{
    ClockEntry e;
    SetEntryType(e, etSong);
    SetFlags(e, flagNoDrop | flagNoFade);
    SetText(e, QStringLiteral("Bandé"));
    // 1800.25 has an exact binary form, so it can be compared for equality without a tolerance.
    SetNumber(e, 1800.25);
    SetEFlag(e, -1);
    SetCategory(e, 32);
    SetItemType(e, 5);
    SetDuration(e, 2.0f);
    SetOptionNumber(e, 3);
    SetHardwareEndTestNumber(e, 1, 7);
    SetHardwareEndTestNumber(e, 2, 8);
    SetHardwareEndTestState(e, 1, 1);
    SetHardwareEndTestState(e, 2, 0);
    // The masks get different values, 3, 6, 9, 12 and 15, so two that changed places would be
    // noticed. The style words below use 0x100 to 0x400 for the same reason.
    for (int c = 1; c <= 5; ++c)
        SetCharacteristicMask(e, c, static_cast<int16_t>(c * 3));
    for (int w = 1; w <= 4; ++w)
        SetStyleMask(e, w, 0x100 * w);
    SetGenderMask(e, 6);
    SetYear(e, -1);

    const StoredEntry s = stored(e);
    // This has to stop the test when it fails, because the reads after it go to fixed offsets
    // without checking the length.
    ASSERT_EQ(s.bytes.size(), 425);
    EXPECT_EQ(s.bytes.at(424), '\0') << "the pad byte";
    EXPECT_EQ(s.entryType(), 7);
    EXPECT_EQ(s.flags(), 3);
    // The five letters are followed by 27 spaces. The é also shows that a character outside ASCII
    // takes one unit.
    EXPECT_EQ(s.text(), QStringLiteral("Bandé").leftJustified(32, u' '));
    EXPECT_EQ(s.number(), 1800.25);
    EXPECT_EQ(s.eFlag(), -1);
    EXPECT_EQ(s.category(), 32);
    EXPECT_EQ(s.itemType(), 5);
    // The float 2.0 is 0x40000000, stored with its lowest byte first. Comparing raw bytes pins
    // down the format as well as the value.
    EXPECT_EQ(s.bytes.mid(96, 4).toHex(' '), QByteArray("00 00 00 40")) << "a Single of 2";
    EXPECT_EQ(s.optionNumber(), 3);
    EXPECT_EQ(s.endTestNumber(1), 7);
    EXPECT_EQ(s.endTestNumber(2), 8);
    EXPECT_EQ(s.endTestState(1), 1);
    EXPECT_EQ(s.endTestState(2), 0);
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(s.characteristicMask(c), c * 3) << c;
    for (int w = 1; w <= 4; ++w)
        EXPECT_EQ(s.styleMask(w), 0x100 * w) << w;
    EXPECT_EQ(s.genderMask(), 6);
    EXPECT_EQ(s.year(), -1);
    EXPECT_EQ(s.bytes.mid(8, 4).toHex(' '), QByteArray("42 00 61 00")) << "UTF-16 little-endian";
    EXPECT_EQ(s.bytes.mid(0, 8).toHex(' '), QByteArray("07 00 00 00 03 00 00 00"));

    // Reserved ranges: 86..95, 116..123, 134..135, 158..423.
    for (auto [from, to] : {std::pair{86, 96}, {116, 124}, {134, 136}, {158, 424}})
        for (int i = from; i < to; ++i)
            ASSERT_EQ(s.bytes.at(i), '\0') << i;

    // And our accessors read the same image back.
    const ClockEntry back = clsSVDatabase::BytesToClockEntry(s.bytes);
    // Here the program's own reader meets an image already proved right by the offsets, so a
    // failure from here on points to the reading side.
    EXPECT_EQ(Text(back), s.text());
    EXPECT_EQ(Number(back), 1800.25);
    EXPECT_EQ(Duration(back), 2.0f);
    EXPECT_EQ(StyleMask(back, 4), 0x400);
    EXPECT_EQ(Year(back), -1);
}

TEST(ClockEntryImage, TextIsPaddedOrCutToThirtyTwoUnits)
{
    ClockEntry e;
    SetText(e, QString(40, u'x'));
    EXPECT_EQ(stored(e).text(), QString(32, u'x'));
    // A pair that the cut would split is left out whole.
    SetText(e, QString(31, u'a') + QString::fromUtf8("\xF0\x9F\x8E\xB5") + QStringLiteral("b"));
    // The 31 letters leave room for one unit, but the character needs a surrogate pair. It is
    // dropped, a space fills unit 32, and the b after it does not move up.
    EXPECT_EQ(stored(e).text(), QString(31, u'a') + QStringLiteral(" "));
    SetText(e, QString());
    EXPECT_EQ(stored(e).text(), QString(32, u' '));
}

TEST(ClockEntryImage, TheEmptyEntryIsZerosWithThirtyTwoSpaces)
{
    const StoredEntry s = stored(EmptyEntry());
    // The loop below sets the low byte of each unit at offsets 8, 10 and so on up to 70. The high
    // byte stays 0, which makes each unit U+0020.
    QByteArray expected(425, '\0');
    for (int i = 0; i < 32; ++i)
        expected[8 + 2 * i] = ' ';
    EXPECT_EQ(s.bytes, expected);
    // A default ClockEntry holds 32 NUL units here, not spaces, so it is not equal to
    // EmptyEntry(). Code that wants an empty position must use EmptyEntry().
    EXPECT_EQ(Text(ClockEntry()), QString(32, QChar(0))) << "an all-zero record has no text";
}

TEST(ClockEntryImage, IndexedFieldsRefuseIndexesOutsideTheirRange)
{
    ClockEntry e;
    // The calls step just outside the ranges: end tests run from 1 to 2, characteristics from 1 to
    // 5 and style words from 1 to 4. Getters and setters are both covered.
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { HardwareEndTestNumber(e, 0); }, [&] { SetHardwareEndTestState(e, 3, 1); },
             [&] { CharacteristicMask(e, 6); }, [&] { SetStyleMask(e, 0, 1); }}) {
        try {
            call();
            // Reached when the call returns normally. The failure is recorded and the loop goes on
            // to the remaining calls.
            ADD_FAILURE() << "no error";
        } catch (const vbrt::VbError& error) {
            EXPECT_EQ(error.number(), vbrt::errSubscriptOutOfRange);
        }
    }
    vbrt::Err().Clear();
    EXPECT_TRUE(e == ClockEntry()) << "nothing written";
}

TEST(ClockEntryMasks, StylesCharacteristicsAndGendersMapToTheirBits)
{
    ClockEntry e;
    // With no style bit set, the entry accepts every style; the first bit set turns the masks into
    // a list of allowed styles.
    EXPECT_TRUE(StylesUnrestricted(e));
    // Style n uses word (n - 1) / 16 + 1 and bit (n - 1) % 16. For 17 that is word 2, bit 0; for
    // 64 it is word 4, bit 15. The upper half of each 32-bit word is not used by styles 1 to 64.
    SetStyleAllowed(e, 17, true);
    EXPECT_EQ(stored(e).styleMask(2), 1) << "style 17 is bit 0 of the second word";
    SetStyleAllowed(e, 64, true);
    EXPECT_EQ(stored(e).styleMask(4), 0x8000) << "style 64 is bit 15 of the fourth word";
    SetStyleAllowed(e, 1, true);
    EXPECT_EQ(stored(e).styleMask(1), 1);
    EXPECT_TRUE(StyleAllowed(e, 17));
    EXPECT_FALSE(StyleAllowed(e, 18));
    EXPECT_FALSE(StylesUnrestricted(e));
    SetStyleAllowed(e, 17, false);
    EXPECT_EQ(stored(e).styleMask(2), 0);
    // Styles outside 1 to 64 are ignored without an error, unlike a word index outside 1 to 4 in
    // SetStyleMask, which throws.
    SetStyleAllowed(e, 65, true);
    SetStyleAllowed(e, 0, true);
    EXPECT_FALSE(StyleAllowed(e, 65));

    SetCharacteristicValueAllowed(e, 3, 6, true);
    SetCharacteristicValueAllowed(e, 3, 1, true);
    // Value v is bit v - 1: value 6 gives 0x20 and value 1 gives 0x01, together 0x21.
    EXPECT_EQ(stored(e).characteristicMask(3), 0x21);
    EXPECT_TRUE(CharacteristicValueAllowed(e, 3, 6));
    EXPECT_FALSE(CharacteristicValueAllowed(e, 3, 7));
    SetGenderAllowed(e, 2, true);
    SetGenderAllowed(e, 3, true);
    // Genders 2 and 3 are bits 1 and 2, so 2 + 4 = 6. Gender 31 below adds bit 30, 0x40000000, and
    // leaves these two in place.
    EXPECT_EQ(stored(e).genderMask(), 6);
    EXPECT_TRUE(GenderAllowed(e, 3));
    EXPECT_FALSE(GenderAllowed(e, 1));
    SetGenderAllowed(e, 31, true);
    EXPECT_EQ(stored(e).genderMask(), int32_t(0x40000006));
}

TEST(ClockHeaderType, ModesAndBitsReadAndEncode)
{
    struct Case {
        int32_t type;
        int position;
        bool runToTime;
        bool asksYear;
    };
    // Types 0 and 1 both give position 0, and 2 and 3 both give position 1. Adding 16 means run to
    // time and adding 32 means a year is asked: 49 = 1 + 16 + 32.
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 0, false, false}, Case{2, 1, false, false},
                          Case{3, 1, false, false}, Case{18, 1, true, false}, Case{49, 0, true, true}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ClockHeader::PlayoutListPosition(c.type), c.position);
        EXPECT_EQ(ClockHeader::RunToTime(c.type), c.runToTime);
        EXPECT_EQ(ClockHeader::AsksYear(c.type), c.asksYear);
    }
    // The mode is stored as the list position plus 1, then the bits are added: 1 + 16 = 17, 2 + 32
    // = 34 and 2 + 16 + 32 = 50.
    EXPECT_EQ(ClockHeader::EncodeType(0, true, false), 17);
    EXPECT_EQ(ClockHeader::EncodeType(1, false, true), 34);
    EXPECT_EQ(ClockHeader::EncodeType(1, true, true), 50);
    // The order matters, because the position in this list is what gets encoded in the Type.
    EXPECT_EQ(ClockHeader::PlayoutModes(), QStringList({"Live Assist", "AutoMation"}));
}

TEST(AutoHook, SettingsTextsRead)
{
    struct Case {
        const char* text;
        // The hours value handed to Read. It is the result when the hours field is absent or
        // blank.
        int32_t starting;
        int32_t maximum;
        int32_t selection;
        const char* pre;
        const char* separator;
        const char* post;
        const char* alternate;
        int32_t hours;
    };
    // Fields come in the order maximum, selection, pre, separator, post, alternate, hours, and are
    // trimmed. A blank first field ends the reading, so the other fields keep their defaults.
    // Numbers too large for a double give 0, while hours beyond 32 bits are held at 2147483647.
    const Case cases[] = {
        {"4,1,101,102,103,104,1", 1, 4, 1, "101", "102", "103", "104", 1},
        {"   ", 1, 0, 0, "", "", "", "", 1},
        {"   ", 0, 0, 0, "", "", "", "", 0},
        {"5,2", 1, 5, 2, "", "", "", "", 1},
        {",5,2,A", 1, 0, 0, "", "", "", "", 1}, // only the first field is read
        {" 3 , 4097 , P ,S,  , Alt , 12  ", 1, 3, 4097, "P", "S", "", "Alt", 12},
        {"10,4097,AAAAA,BBBBB,CCCCC,DDDDD,", 1, 10, 4097, "AAAAA", "BBBBB", "CCCCC", "DDDDD", 1},
        {"2.5,3.5,a,b,c,d,x", 1, 2, 4, "a", "b", "c", "d", 0}, // half to even; no number gives 0
        {"abc,1e400,,,,,99999999999", 1, 0, 0, "", "", "", "", 2147483647},
        {"1,2,3,4,5,6,7,8,9", 1, 1, 2, "3", "4", "5", "6", 7}, // the seventh field runs to the next comma
        {"", 1, 0, 0, "", "", "", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AutoHookSettings s = AutoHookSettings::Read(QString::fromUtf8(c.text), c.starting);
        EXPECT_EQ(s.MaximumItems, c.maximum);
        EXPECT_EQ(s.Selection, c.selection);
        EXPECT_EQ(s.PreCart, QString::fromUtf8(c.pre));
        EXPECT_EQ(s.SeparatorCart, QString::fromUtf8(c.separator));
        EXPECT_EQ(s.PostCart, QString::fromUtf8(c.post));
        EXPECT_EQ(s.AlternateCart, QString::fromUtf8(c.alternate));
        EXPECT_EQ(s.Hours, c.hours);
    }
}

TEST(AutoHook, WrittenTextLosesItsTailInTheEntry)
{
    AutoHookSettings s;
    s.MaximumItems = 4;
    s.Selection = AutoHookSettings::selectNext;
    s.PreCart = " 101 ";
    s.SeparatorCart = "102";
    s.PostCart = "103";
    s.AlternateCart = "104";
    s.Hours = 1;
    // The spaces around 101 are gone, so ToText trims the cart names before joining them.
    EXPECT_EQ(s.ToText(), QStringLiteral("4,1,101,102,103,104,1"));

    s.MaximumItems = 10;
    s.Selection = AutoHookSettings::selectNextReversed;
    s.PreCart = "AAAAA";
    s.SeparatorCart = "BBBBB";
    s.PostCart = "CCCCC";
    s.AlternateCart = "DDDDD";
    // The full text would be 33 units: 8 for "10,4097," and 24 for the four names with their
    // commas make 32, and the 3 is one too many.
    s.Hours = 3;
    ClockEntry e = EmptyEntry();
    SetEntryType(e, etAutoHook);
    SetText(e, s.ToText());
    EXPECT_EQ(Text(e), QStringLiteral("10,4097,AAAAA,BBBBB,CCCCC,DDDDD,")) << "ends right after the sixth comma";
    // The text now ends in an empty seventh field, so Read returns the 1 passed here and not the 3
    // that was set.
    const AutoHookSettings back = AutoHookSettings::Read(Text(e), 1);
    EXPECT_EQ(back.AlternateCart, QStringLiteral("DDDDD"));
    EXPECT_EQ(back.Hours, 1) << "the cut hours field keeps the starting value";
}
