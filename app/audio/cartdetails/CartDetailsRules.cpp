// The cart details window's rules that need no window.

#include "app/audio/cartdetails/CartDetailsRules.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "platform/ui/Colours.h"

#include <algorithm>
#include <cmath>

using namespace Belvora_Cart_Routines;

namespace CartDetailsRules {

namespace {

// Reach of MarkerNear to either side of a boundary, ends included: a boundary drawn at 1000 is
// caught by presses from 955 to 1045.
constexpr int32_t kNearTwips = 45;

// Rounded to the nearest whole number, halves to even.
double RoundEven(double value)
{
    // nearbyint follows the current rounding mode, whose default sends a half to its even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

float Clamp(float value, float lower, float upper)
{
    return static_cast<float>(GeneralFunctions::ClampDouble(value, lower, upper));
}

// Scales in float, then rounds and divides in double before narrowing again: 12.346 becomes 1235
// hundredths and comes back as 12.35.
float Hundredths(float value)
{
    const float scaled = value * 100.0f;
    return static_cast<float>(RoundEven(scaled) / 100.0);
}

// A value that is no finite number gives 0, and the rest is bounded before the cast, because
// converting a double outside the int32_t range is undefined.
int32_t Twips(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(RoundEven(value), -2.0e9, 2.0e9));
}

} // namespace

// Works in two stages: the marker the user just moved holds its place and pushes its neighbours
// into order, then all markers are bounded by the audio. With mcStart, an intro start of 12, an
// intro end of 8 and an extro of 10 become 12, 12 and 12.01.
void ValidateMarkers(CartMarkers& m, int16_t change, bool loopOn)
{
    switch (change) {
    case mcStart:
        if (m.IntroStart >= m.IntroEnd)
            m.IntroEnd = m.IntroStart;
        // The extro goes one hundredth past the intro start, the smallest step that the final
        // rounding to hundredths can still show.
        if (m.IntroStart >= m.Extro)
            m.Extro = m.IntroStart + 0.01f;
        if (m.HookStart >= m.HookEnd)
            m.HookEnd = m.HookStart;
        // A moved start pushes the loop's end away; the mcEnd branch does the reverse and pulls
        // the start back, so an end of 10 with a start of 9.8 gives a start of 9.5.
        if (loopOn && m.LoopStart + kMinimumLoopLength >= m.LoopEnd)
            m.LoopEnd = m.LoopStart + kMinimumLoopLength;
        break;
    case mcEnd:
        if (m.IntroEnd >= m.Extro)
            m.Extro = m.IntroEnd + 0.01f;
        if (m.IntroEnd <= m.IntroStart)
            m.IntroStart = m.IntroEnd;
        if (m.HookEnd <= m.HookStart)
            m.HookStart = m.HookEnd;
        if (loopOn && m.LoopStart + kMinimumLoopLength >= m.LoopEnd)
            m.LoopStart = m.LoopEnd - kMinimumLoopLength;
        break;
    case mcExtro:
        if (m.Extro <= m.IntroEnd)
            m.Extro = m.IntroEnd + 0.01f;
        break;
    default:
        break;
    }
    // Within the audio. A length that is no number counts as 0.
    const float length = std::isfinite(m.AudioLength) ? m.AudioLength : 0.0f;
    // This must come before the bounds below, since std::min and std::max can let a NaN through.
    // An infinite marker also becomes 0 here and not the audio's length.
    for (float* value : {&m.IntroStart, &m.IntroEnd, &m.Extro, &m.HookStart, &m.HookEnd, &m.LoopStart, &m.LoopEnd})
        if (!std::isfinite(*value))
            *value = 0;
    // The upper bound can undo the hundredth added above: with an intro end of 30 in 30 seconds of
    // audio, the extro of 30.01 returns to 30 and the two coincide.
    m.IntroStart = std::min(m.IntroStart, length);
    m.IntroEnd = std::min(m.IntroEnd, length);
    m.Extro = std::min(m.Extro, length);
    m.Extro = std::max(m.Extro, 0.0f);
    m.IntroStart = std::max(m.IntroStart, 0.0f);
    m.IntroEnd = std::max(m.IntroEnd, 0.0f);
    if (loopOn) {
        m.LoopStart = Clamp(m.LoopStart, kMinimumLoopStart, length);
        m.LoopEnd = Clamp(m.LoopEnd, kMinimumLoopStart, length);
        // Clamping can bring both ends to the same bound, so the least length is restored from the
        // start: a loop of 2 to 3 is clamped to 4.5 and 4.5, and its end then becomes 5.
        if (m.LoopEnd - kMinimumLoopLength < m.LoopStart)
            m.LoopEnd = m.LoopStart + kMinimumLoopLength;
    } else {
        // These zeros reach the record that BuildCartRecord makes; KeepUnchangedFields can still
        // put the stored loop markers back when the loop group was not changed.
        m.LoopStart = 0;
        m.LoopEnd = 0;
    }
    m.HookStart = Clamp(m.HookStart, 0, length);
    m.HookEnd = Clamp(m.HookEnd, 0, length);
    m.IntroStart = Hundredths(m.IntroStart);
    m.IntroEnd = Hundredths(m.IntroEnd);
    m.Extro = Hundredths(m.Extro);
}

// Lays the segments end to end with a running x, each starting where the one before it stopped.
// For 100 seconds on a width of 1000, markers at 10, 30 and 80 give yellow 0 to 100, green to 300,
// blue to 800 and red to 1000.
std::vector<PreviewStripBox> PreviewStripBoxes(const CartMarkers& m, bool loopOn, int32_t width, int32_t height,
                                               StripBoundaries& b)
{
    std::vector<PreviewStripBox> boxes;
    // Written as a negated comparison so that a NaN length also returns no boxes, ahead of the
    // divisions by it.
    if (!(m.AudioLength > 0) || width <= 0 || height <= 0)
        return boxes;
    const double length = m.AudioLength;
    const double w = width;
    int32_t x = 0;
    if (m.IntroStart > 0) {
        x = Twips(m.IntroStart / length * w);
        boxes.push_back({0, 0, x, height, 0x00FFFF});
        b.IntroStartX = x;
    }
    if (m.IntroEnd > 0) {
        const int32_t part = Twips((m.IntroEnd - m.IntroStart) / length * w);
        boxes.push_back({x, 0, part, height, 0x00FF00});
        x += part;
        b.IntroEndX = x;
    }
    if (m.Extro > 0) {
        const int32_t part = Twips((m.Extro - m.IntroEnd) / length * w);
        boxes.push_back({x, 0, part, height, 0xFF0000});
        x += part;
        b.ExtroX = x;
    }
    // The last segment takes what is left of the width and is not computed from the length, so the
    // rounding of the earlier parts leaves no gap at the right edge.
    boxes.push_back({x, 0, width - x, height, 0x0000FF});
    if (loopOn) {
        const int32_t part = Twips((m.LoopEnd - m.LoopStart) / length * w);
        // The loop and hook bars come after the coloured segments in the list because they lie on
        // top of them.
        boxes.push_back({Twips(m.LoopStart / length * w), 0, part, Twips(height / 8.0), 0xFFFFFF});
    }
    if (m.HookEnd > 0) {
        const int32_t part = Twips((m.HookEnd - m.HookStart) / length * w);
        const int32_t top = Twips(height * 7.0 / 8.0);
        // The height is what remains below the rounded top, so the bar ends exactly at the strip's
        // bottom: for a height of 300 the top is 262 and the bar 38.
        boxes.push_back({Twips(m.HookStart / length * w), top, part, height - top, 0xFFFFFF});
    }
    return boxes;
}

// The order of the tests settles boundaries that lie close together: where intro end and extro are
// both within reach, the extro is returned.
int32_t MarkerNear(int32_t x, const StripBoundaries& b)
{
    // The difference is taken in 64 bits so that two far apart 32-bit positions cannot overflow
    // it.
    auto near = [x](int32_t at) { return std::abs(static_cast<int64_t>(x) - at) <= kNearTwips; };
    if (near(b.ExtroX))
        return 4;
    if (near(b.IntroEndX))
        return 3;
    if (near(b.IntroStartX))
        return 2;
    return 0;
}

// Tests from the latest marker backwards, and a position exactly on intro end or extro still
// belongs to the part before it. With markers at 5, 15 and 180, position 180 is Main, 15 is Intro
// and 4.9 is Pre-Intro.
QString PositionPhase(float position, const CartMarkers& m)
{
    if (position > m.Extro)
        return QStringLiteral("Extro");
    if (position > m.IntroEnd)
        return QStringLiteral("Main");
    if (position >= m.IntroStart)
        return QStringLiteral("Intro");
    return QStringLiteral("Pre-Intro");
}

// ---- Loading ----

bool LengthNeedsRepair(float totalLength, float audioLength)
{
    // Comparing whole hundredths ignores differences too small to show: 100.001 and 100.004 both
    // give 10000, while 10.00 and 10.01 differ. A length that is not finite counts as 0.
    const auto cents = [](float value) { return std::isfinite(value) ? RoundEven(double(value) * 100.0) : 0.0; };
    return cents(totalLength) != cents(audioLength);
}

void RepairCartLength(CartRecord& cart, float audioLength)
{
    cart.TotalLength = audioLength;
    // For 60 seconds of audio an extro of 55 stays and one of 59.97 moves to 60. The negated form
    // sends a NaN extro to the end as well.
    if (!(cart.Extro > 0.05f && cart.Extro < audioLength - 0.05f))
        cart.Extro = audioLength;
}

LoopBoxes LoopBoxesOf(uint16_t loopWord)
{
    LoopBoxes boxes;
    boxes.Loop = (loopWord & kLoopDefined) != 0;
    // MaxLoop and LoopJump are the reverse of their bits: a set bit clears the box.
    // BuildCartRecord applies the same reversal when it saves.
    boxes.MaxLoop = (loopWord & kLoopEndless) == 0;
    boxes.LoopJump = (loopWord & kLoopRunOut) == 0;
    const int count = loopWord & kLoopCountMask;
    // A count of 0 is shown as 10 only while no loop is defined; with a defined loop the 0 is
    // shown as it is.
    boxes.Count = (!boxes.Loop && count == 0) ? QStringLiteral("10") : QString::number(count);
    return boxes;
}

uint16_t LoopWordWithCount(uint16_t loopWord, const QString& text)
{
    // The box takes digits only; anything else reads as the digits it starts with.
    int64_t number = 0;
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        // isDigit also accepts digits of other scripts, whose codes lie above '9'; the second test
        // ends the number there, as the subtraction below needs plain 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        // The cap keeps a long run of digits from overflowing the number.
        number = std::min<int64_t>(number * 10 + (c.unicode() - '0'), 1000000);
    }
    // The mask keeps the low ten bits and does not limit the value to their maximum, so a typed
    // 1030 is stored as 6.
    return static_cast<uint16_t>((loopWord & ~kLoopCountMask) | (static_cast<uint16_t>(number) & kLoopCountMask));
}

HardwareChoice HardwareChoiceOf(int16_t packed)
{
    HardwareChoice choice;
    int16_t line = 0;
    int32_t state = 0;
    if (!UnpackHardwareTest(packed, line, state) || line <= 0)
        return choice;
    choice.Line = line;
    choice.State = static_cast<int16_t>(std::clamp(state, 0, 3));
    return choice;
}

QStringList CopyrightCodeItems()
{
    return {QStringLiteral("<Not Specified>"), QStringLiteral("C - Commercial"), QStringLiteral("D - Disc"),
            QStringLiteral("L - Live/Local"),  QStringLiteral("P - Promo"),      QStringLiteral("S - Station Ident")};
}

// The whole code is compared with one character, so "c" selects item 1 while "Co" and an empty
// code select nothing and give -1.
int CopyrightCodeIndex(const QString& code)
{
    const QStringList items = CopyrightCodeItems();
    for (int i = 0; i < items.size(); ++i)
        if (QString::compare(items[i].left(1), code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- Saving ----

const std::array<QString, 10>& CopyrightKeys()
{
    static const std::array<QString, 10> keys = {QStringLiteral("ProductTitle"),  QStringLiteral("MusicTitle"),
                                                 QStringLiteral("RecordLabel"),   QStringLiteral("RecordNumber"),
                                                 QStringLiteral("Composer"),      QStringLiteral("Performer"),
                                                 QStringLiteral("Publisher"),     QStringLiteral("CopyrightCode"),
                                                 QStringLiteral("TotalDuration"), QStringLiteral("MusicDuration")};
    return keys;
}

// The first failed check decides the refusal, so an entry with several faults reports one at a
// time. The loop start is tested only while the loop is ticked, and the category only for content
// type 1.
ApplyRefusal CheckEntry(const CartDetailsEntry& e)
{
    if (e.LoopTicked && e.Markers.LoopStart < kMinimumLoopStart)
        return ApplyRefusal::LoopStart;
    if (e.ContentType < 0)
        return ApplyRefusal::ContentType;
    if (e.ContentType == 1 && e.Category < 0)
        return ApplyRefusal::MusicCategory;
    if (std::all_of(e.Description.begin(), e.Description.end(),
                    [](const QString& line) { return DescriptionLine(line).trimmed().isEmpty(); }))
        return ApplyRefusal::Description;
    if (e.Markers.IntroStart > e.Markers.IntroEnd)
        return ApplyRefusal::IntroOrder;
    return ApplyRefusal::None;
}

QString RefusalText(ApplyRefusal refusal)
{
    switch (refusal) {
    case ApplyRefusal::LoopStart:
        return QStringLiteral("You cannot set a LoopStart earlier than ") + QString::number(double(kMinimumLoopStart)) +
               QStringLiteral(" seconds");
    case ApplyRefusal::ContentType:
        return QStringLiteral("You must select a Content Type");
    case ApplyRefusal::MusicCategory:
        return QStringLiteral("You must select a Category for 'Music' Carts ");
    case ApplyRefusal::Description:
        return QStringLiteral("You must fill at least one description line");
    case ApplyRefusal::IntroOrder:
        return QStringLiteral("Intro Start is greater than Intro End");
    case ApplyRefusal::None:
        break;
    }
    return {};
}

// Trimming comes first so that leading blanks do not use up places; the cut and the padding then
// give a line of exactly kCartDescriptionLength characters.
QString DescriptionLine(const QString& text)
{
    return text.trimmed().left(kCartDescriptionLength).leftJustified(kCartDescriptionLength, QLatin1Char(' '));
}

// Starts from a fresh CartRecord, so a field that is neither set from the entry nor copied from
// the stored record keeps its default.
CartRecord BuildCartRecord(const CartDetailsEntry& e, const CartRecord& stored)
{
    CartRecord cart;
    cart.Description = {QString(), QString(), QString()};
    for (size_t i = 0; i < 3; ++i)
        cart.Description[i] = DescriptionLine(e.Description[i]);
    const CartMarkers& m = e.Markers;
    // The length is kept to four decimals, finer than the hundredths of the intro and extro
    // markers: 123.45678 becomes 123.4568.
    cart.TotalLength = static_cast<float>(std::nearbyint(double(m.AudioLength) * 10000.0) / 10000.0);
    cart.IntroStart = m.IntroStart;
    cart.IntroEnd = m.IntroEnd;
    cart.Extro = m.Extro;
    // A colour the window shows as the stored one keeps the stored number (a system colour stays a
    // system colour instead of becoming this screen's value of it).
    const auto colour = [](int32_t shown, int32_t kept) {
        return ui::ColourFromNumber(static_cast<uint32_t>(kept)) == ui::ColourFromNumber(static_cast<uint32_t>(shown))
                   ? kept
                   : shown;
    };
    cart.BackColour = colour(e.BackColour, stored.BackColour);
    cart.TextColour = colour(e.TextColour, stored.TextColour);
    cart.LoopStart = m.LoopStart;
    cart.LoopEnd = m.LoopEnd;
    cart.HookStart = m.HookStart;
    cart.HookEnd = m.HookEnd;
    // Flags are only added below, so one that is already set in the entry's loop word stays set
    // whatever its box says.
    uint16_t loopWord = e.LoopWord;
    if (e.LoopTicked)
        loopWord |= kLoopDefined;
    if (!e.MaxLoopTicked)
        loopWord |= kLoopEndless;
    if (!e.LoopJumpTicked)
        loopWord |= kLoopRunOut;
    cart.LoopWord = loopWord;
    // Bounded before narrowing to eight bits; without that, a type of 256 would wrap to 0.
    cart.ContentTypeNumber = static_cast<uint8_t>(std::clamp(e.ContentType, 0, 255));
    cart.CategoryNumber = e.ContentType == 1 ? static_cast<uint8_t>(std::clamp(e.Category, 0, 255)) : 0;
    cart.EndType = e.EndType;
    // The order must match CartDetailsEntry::Hardware, since the two arrays are paired by index.
    std::array<int16_t*, 5> tests = {&cart.IntroStartHW, &cart.IntroEndHW, &cart.ExtroHW, &cart.HookStartHW,
                                     &cart.HookEndHW};
    for (size_t i = 0; i < tests.size(); ++i) {
        const HardwareChoice& choice = e.Hardware[i];
        *tests[i] =
            choice.Line > 0 ? PackHardwareTest(choice.Line, std::clamp<int32_t>(choice.State, 0, 3)) : int16_t{0};
    }
    cart.LastPlay = stored.LastPlay;
    cart.LastPlayLocation = stored.LastPlayLocation;
    cart.ChangeCount = stored.ChangeCount;
    cart.FileType = stored.FileType;
    cart.LastModifiedDate = stored.LastModifiedDate;
    cart.LastModifiedTime = stored.LastModifiedTime;
    cart.CommandName = stored.CommandName;
    // The stored audio span stays when it lies inside the new length; otherwise the whole file.
    if (stored.AudioEnd > 0 && stored.AudioStart >= 0 && stored.AudioStart < stored.AudioEnd &&
        stored.AudioEnd <= cart.TotalLength) {
        cart.AudioStart = stored.AudioStart;
        cart.AudioEnd = stored.AudioEnd;
        // Recomputed from the two ends so that the three span fields agree with each other.
        cart.AudioLength = stored.AudioEnd - stored.AudioStart;
    }
    return cart;
}

// A three-way merge: comparing the record with what was shown tells whether the user changed a
// field, and the store supplies the value if not. With an end type shown as 1 and stored as 3, a
// record still holding 1 gets 3, while one holding 2 keeps 2.
void KeepUnchangedFields(CartRecord& record, const CartRecord& shown, const CartRecord& stored)
{
    // Each group: whether the window changed it, and how the stored values are put back.
    const auto unchanged = [&](auto field) { return record.*field == shown.*field; };
    // Every field of a group is compared before the first is copied, and one changed field keeps
    // the whole group as entered. That prevents a mix such as a new content type with the old
    // category.
    const auto keep = [&](auto... fields) {
        if ((unchanged(fields) && ...))
            ((record.*fields = stored.*fields), ...);
    };
    for (size_t i = 0; i < record.Description.size(); ++i)
        if (record.Description[i] == shown.Description[i])
            record.Description[i] = stored.Description[i];
    keep(&CartRecord::BackColour);
    keep(&CartRecord::TextColour);
    keep(&CartRecord::EndType);
    keep(&CartRecord::TotalLength, &CartRecord::AudioStart, &CartRecord::AudioEnd, &CartRecord::AudioLength);
    keep(&CartRecord::IntroStart);
    keep(&CartRecord::IntroEnd);
    keep(&CartRecord::Extro);
    keep(&CartRecord::HookStart);
    keep(&CartRecord::HookEnd);
    keep(&CartRecord::LoopWord, &CartRecord::LoopStart, &CartRecord::LoopEnd);
    keep(&CartRecord::ContentTypeNumber, &CartRecord::CategoryNumber);
    keep(&CartRecord::IntroStartHW);
    keep(&CartRecord::IntroEndHW);
    keep(&CartRecord::ExtroHW);
    keep(&CartRecord::HookStartHW);
    keep(&CartRecord::HookEndHW);
}

bool CopyrightSectionWanted(const CartDetailsEntry& e)
{
    // The code's text is skipped here because the chosen index below decides for it.
    for (size_t i = 0; i < e.Copyright.size(); ++i)
        if (static_cast<int>(i) != kCopyrightCodeKey && !e.Copyright[i].trimmed().isEmpty())
            return true;
    return e.CopyrightCodeIndex > 0;
}

bool InternetSectionWanted(const CartDetailsEntry& e)
{
    return !e.ArtistWebLink.trimmed().isEmpty() || !e.WebNotes.trimmed().isEmpty() ||
           !e.OnlineStoreRef.trimmed().isEmpty();
}

QString CopiedPerformer(const QString& line2, const QString& line3, const QString& current)
{
    QString two = line2.trimmed();
    QString three = line3.trimmed();
    // The separator appears only between two filled lines: "A" and "B" give "A / B", while "A"
    // alone stays "A".
    if (!two.isEmpty())
        return three.isEmpty() ? two : two + QStringLiteral(" / ") + three;
    if (!three.isEmpty())
        return three;
    return current;
}

} // namespace CartDetailsRules
