// The cart records in both forms, the empty cart, the change counter, titles and the players'
// table.

#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "app/scheduling/RecordBytes.h"
#include "platform/vbrt/Ansi.h"

#include <cmath>

namespace Belvora_Cart_Routines {

namespace {

// Field offsets of the stored record.
enum : int {
    // The three description lines are not stored in one piece: characters 1 to 20 of the lines lie
    // at 0, 20 and 40, and characters 21 to 50 at 70, 100 and 130. Each offset is the previous one
    // plus that field's width, so a changed width moves everything after it.
    oLine1 = 0,
    oLine2 = 20,
    oLine3 = 40,
    oBackColour = 60,
    oTextColour = 64,
    oEndType = 68,
    oLine1Rest = 70,
    oLine2Rest = 100,
    oLine3Rest = 130,
    oCommandName = 160,
    oLastModifiedDate = 172,
    oLastModifiedTime = 176,
    oFileType = 180,
    oExtraContentFlags = 184,
    oChangeCount = 188,
    // From here numbers sit on odd boundaries (190 is no multiple of 4), so the fields are reached
    // through RecordBytes with an offset and not through a struct laid over the bytes.
    oHookStart = 190,
    oHookEnd = 194,
    oContentTypeNumber = 198,
    oCategoryNumber = 199,
    oReserved = 200,
    oIntroStartHW = 202,
    oIntroEndHW = 204,
    oExtroHW = 206,
    oHookStartHW = 208,
    oHookEndHW = 210,
    // Five doubles of 8 bytes run from 212 up to 252, where the five 2-byte locations begin and
    // run up to 262.
    oLastPlay = 212,
    oLastPlayLocation = 252,
    oIntroStart = 262,
    oIntroEnd = 266,
    oExtro = 270,
    oTotalLength = 274,
    oAudioStart = 278,
    oAudioEnd = 282,
    oAudioLength = 286,
    oLoopStart = 290,
    oLoopEnd = 294,
    // The last field: 298 plus its 2 bytes gives the 300 of kCartFileRecordLength.
    oLoopWord = 298,
};

constexpr int kLineStart[3] = {oLine1, oLine2, oLine3};
constexpr int kLineRest[3] = {oLine1Rest, oLine2Rest, oLine3Rest};

// Puts a text into a space-padded field, cut to its width.
void PutText(char* out, int offset, int width, const QString& text)
{
    // The cut counts characters before the conversion. The loop below runs over the width, not the
    // text, so a short or empty text still overwrites the whole field and no terminating NUL is
    // stored.
    const QByteArray bytes = vbrt::ToAnsi(text.left(width));
    for (int i = 0; i < width; ++i)
        out[offset + i] = i < bytes.size() ? bytes[i] : ' ';
}

// Turns NaN and both infinities into 0. A NaN is unequal even to itself, so one left in a cart
// would make the defaulted comparison of two identical carts fail.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

void PutSingle(char* out, int offset, float value)
{
    RecordBytes::Put<float>(out, offset, Finite(value));
}

float GetSingle(const char* in, int offset)
{
    return Finite(RecordBytes::Get<float>(in, offset));
}

// Both forms of the empty cart live together because each must be replaced whenever the other is.
struct BlankState {
    CartRecord cart;
    CartFileRecord record;
};

CartRecord MakeBlankCart()
{
    CartRecord cart;
    for (QString& line : cart.Description)
        line = QString(kCartDescriptionLength, QLatin1Char(' '));
    // -1 is exact in a float, so it survives storing and reading and IsEmpty can compare with ==.
    // IsEmpty looks at TotalLength alone.
    cart.TotalLength = kBlankCartMarker;
    cart.AudioLength = kBlankCartMarker;
    cart.ContentTypeNumber = 255;
    cart.CategoryNumber = 255;
    // The colours are copied from the settings at this moment, so a later change of the settings
    // shows in the empty cart only after InitialiseCartPlayers has run again.
    cart.BackColour = WendralSettings().EmptyCartBackColor;
    cart.TextColour = WendralSettings().EmptyCartForeColor;
    return cart;
}

BlankState& Blank()
{
    // Built on the first call, so the empty cart can be asked for before InitialiseCartPlayers has
    // run; it then carries whatever colours the settings hold at that time.
    static BlankState state = [] {
        BlankState s;
        s.cart = MakeBlankCart();
        s.record = CartToFileRecord(s.cart);
        return s;
    }();
    return state;
}

} // namespace

bool CartFileRecord::FromBytes(const QByteArray& bytes, CartFileRecord& record)
{
    // The length is checked before copying because the target array has a fixed size. On false,
    // `record` keeps its former contents.
    if (bytes.size() != kCartFileRecordLength)
        return false;
    std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
    return true;
}

// Must mirror FileRecordToCart field by field: a field added or moved in one has to change in the
// other, with the same offset and number type.
CartFileRecord CartToFileRecord(const CartRecord& cart)
{
    CartFileRecord record;
    char* out = record.Bytes.data();
    for (int i = 0; i < 3; ++i) {
        const QString line = cart.Description[size_t(i)];
        PutText(out, kLineStart[i], 20, line.left(20));
        // A line of 20 characters or fewer gives an empty text here, which PutText stores as 30
        // blanks.
        PutText(out, kLineRest[i], 30, line.mid(20, 30));
    }
    RecordBytes::Put<int32_t>(out, oBackColour, cart.BackColour);
    RecordBytes::Put<int32_t>(out, oTextColour, cart.TextColour);
    RecordBytes::Put<int16_t>(out, oEndType, cart.EndType);
    PutText(out, oCommandName, kCartCommandNameLength, cart.CommandName);
    RecordBytes::Put<int32_t>(out, oLastModifiedDate, cart.LastModifiedDate);
    PutSingle(out, oLastModifiedTime, cart.LastModifiedTime);
    RecordBytes::Put<int32_t>(out, oFileType, cart.FileType);
    RecordBytes::Put<int32_t>(out, oExtraContentFlags, cart.ExtraContentFlags);
    RecordBytes::Put<int16_t>(out, oChangeCount, cart.ChangeCount);
    PutSingle(out, oHookStart, cart.HookStart);
    PutSingle(out, oHookEnd, cart.HookEnd);
    // The number is stored as one raw byte, so 255 becomes 0xFF; the reader casts back through
    // uint8_t, which keeps it 255 where char is signed.
    out[oContentTypeNumber] = char(cart.ContentTypeNumber);
    out[oCategoryNumber] = char(cart.CategoryNumber);
    out[oReserved] = 0;
    out[oReserved + 1] = 0;
    RecordBytes::Put<int16_t>(out, oIntroStartHW, cart.IntroStartHW);
    RecordBytes::Put<int16_t>(out, oIntroEndHW, cart.IntroEndHW);
    RecordBytes::Put<int16_t>(out, oExtroHW, cart.ExtroHW);
    RecordBytes::Put<int16_t>(out, oHookStartHW, cart.HookStartHW);
    RecordBytes::Put<int16_t>(out, oHookEndHW, cart.HookEndHW);
    for (int i = 0; i < 5; ++i) {
        // The entries follow each other without gaps: the fifth double lies at 212 + 32 = 244 and
        // its location at 252 + 8 = 260.
        RecordBytes::Put<double>(out, oLastPlay + 8 * i, Finite(cart.LastPlay[size_t(i)]));
        RecordBytes::Put<int16_t>(out, oLastPlayLocation + 2 * i, cart.LastPlayLocation[size_t(i)]);
    }
    PutSingle(out, oIntroStart, cart.IntroStart);
    PutSingle(out, oIntroEnd, cart.IntroEnd);
    PutSingle(out, oExtro, cart.Extro);
    PutSingle(out, oTotalLength, cart.TotalLength);
    PutSingle(out, oAudioStart, cart.AudioStart);
    PutSingle(out, oAudioEnd, cart.AudioEnd);
    PutSingle(out, oAudioLength, cart.AudioLength);
    PutSingle(out, oLoopStart, cart.LoopStart);
    PutSingle(out, oLoopEnd, cart.LoopEnd);
    RecordBytes::Put<uint16_t>(out, oLoopWord, cart.LoopWord);
    return record;
}

CartRecord FileRecordToCart(const CartFileRecord& record)
{
    CartRecord cart;
    const char* in = record.Bytes.data();
    for (int i = 0; i < 3; ++i) {
        // Works on a copy of the 30 bytes, so cutting at the first NUL leaves the stored record
        // unchanged. Whatever follows that NUL is dropped.
        QByteArray rest(in + kLineRest[i], 30);
        const qsizetype nul = rest.indexOf('\0');
        if (nul >= 0)
            rest.truncate(nul);
        QString line = vbrt::FromAnsi(in + kLineStart[i], 20) + vbrt::FromAnsi(rest);
        // Restores the fixed width after a cut: 20 characters plus 5 before a NUL make 25, so 25
        // blanks are added. GetCartTitle takes a shorter line for one that ends a word.
        if (line.size() < kCartDescriptionLength)
            line += QString(kCartDescriptionLength - line.size(), QLatin1Char(' '));
        cart.Description[size_t(i)] = line;
    }
    cart.BackColour = RecordBytes::Get<int32_t>(in, oBackColour);
    cart.TextColour = RecordBytes::Get<int32_t>(in, oTextColour);
    cart.EndType = RecordBytes::Get<int16_t>(in, oEndType);
    cart.CommandName = vbrt::FromAnsi(in + oCommandName, kCartCommandNameLength);
    cart.LastModifiedDate = RecordBytes::Get<int32_t>(in, oLastModifiedDate);
    cart.LastModifiedTime = GetSingle(in, oLastModifiedTime);
    cart.FileType = RecordBytes::Get<int32_t>(in, oFileType);
    cart.ExtraContentFlags = RecordBytes::Get<int32_t>(in, oExtraContentFlags);
    cart.ChangeCount = RecordBytes::Get<int16_t>(in, oChangeCount);
    cart.HookStart = GetSingle(in, oHookStart);
    cart.HookEnd = GetSingle(in, oHookEnd);
    cart.ContentTypeNumber = static_cast<uint8_t>(in[oContentTypeNumber]);
    cart.CategoryNumber = static_cast<uint8_t>(in[oCategoryNumber]);
    cart.IntroStartHW = RecordBytes::Get<int16_t>(in, oIntroStartHW);
    cart.IntroEndHW = RecordBytes::Get<int16_t>(in, oIntroEndHW);
    cart.ExtroHW = RecordBytes::Get<int16_t>(in, oExtroHW);
    cart.HookStartHW = RecordBytes::Get<int16_t>(in, oHookStartHW);
    cart.HookEndHW = RecordBytes::Get<int16_t>(in, oHookEndHW);
    for (int i = 0; i < 5; ++i) {
        cart.LastPlay[size_t(i)] = Finite(RecordBytes::Get<double>(in, oLastPlay + 8 * i));
        cart.LastPlayLocation[size_t(i)] = RecordBytes::Get<int16_t>(in, oLastPlayLocation + 2 * i);
    }
    cart.IntroStart = GetSingle(in, oIntroStart);
    cart.IntroEnd = GetSingle(in, oIntroEnd);
    cart.Extro = GetSingle(in, oExtro);
    cart.TotalLength = GetSingle(in, oTotalLength);
    cart.AudioStart = GetSingle(in, oAudioStart);
    cart.AudioEnd = GetSingle(in, oAudioEnd);
    cart.AudioLength = GetSingle(in, oAudioLength);
    cart.LoopStart = GetSingle(in, oLoopStart);
    cart.LoopEnd = GetSingle(in, oLoopEnd);
    cart.LoopWord = RecordBytes::Get<uint16_t>(in, oLoopWord);
    return cart;
}

// Gives a reference to the shared object, whose contents change when InitialiseCartPlayers runs;
// copy it to keep a particular state.
const CartRecord& BlankCart()
{
    return Blank().cart;
}

const CartFileRecord& BlankCartFileRecord()
{
    return Blank().record;
}

// LoadWendralSettings calls this twice: first with the loaded flag off, to reset the player
// states, then with it on, to take the loaded colours into the empty cart.
void InitialiseCartPlayers()
{
    BlankState& blank = Blank();
    WendralSettingsRecord& settings = WendralSettings();
    if (!WendralSettingsLoaded()) {
        // Players are numbered from 1 and slot 0 is passed over. Only State is reset; the players'
        // devices and colours stay.
        for (int i = 1; i <= kCartPlayerSlots; ++i)
            CartPlayerTable()[size_t(i)].State = cpsEmpty;
        settings.MaintainLegacyCartList = 1;
        settings.PlayCartsInstantly = 1;
    }
    const CartRecord cart = MakeBlankCart();
    // Both forms are replaced in place, so references already handed out by BlankCart and
    // BlankCartFileRecord see the new values.
    blank.cart = cart;
    blank.record = CartToFileRecord(cart);
}

void IncrementCartChangeCount(CartRecord& cart)
{
    // The wrap comes before the addition, so the counter never passes the int16_t limit: 32767
    // becomes 1 and leaves as 2.
    if (cart.ChangeCount == 32767)
        cart.ChangeCount = 1;
    // 31 is moved to 32 first and leaves as 33, so a step from 31 never yields 32.
    if (cart.ChangeCount == 31)
        cart.ChangeCount = 32;
    cart.ChangeCount = static_cast<int16_t>(cart.ChangeCount + 1);
}

bool IsCartLogEntryType(int32_t entryType, bool strict)
{
    if (entryType == 2 || entryType == 3 || entryType == 7)
        return true;
    return !strict && (entryType == 4 || entryType == 9);
}

QString GetCartTitle(const CartRecord& cart, bool wordJoin, QString& text)
{
    QString title;
    for (const QString& line : cart.Description) {
        // Lines kept whole, and full lines of a word join, are taken as they stand.
        if (wordJoin && (line.endsWith(QLatin1Char(' ')) || line.size() < kCartDescriptionLength)) {
            // Trimming takes blanks off both ends, and a blank line adds nothing, so "Morning", a
            // blank line and "Show" give "Morning Show" with a single blank between the words.
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                title += trimmed + QLatin1Char(' ');
        } else {
            // With wordJoin this is a line whose 50th character is not a blank: its last word may
            // run on into the next line, so no blank is put between them.
            title += line;
        }
    }
    // The final trim removes the blank that was added after the last line. Without wordJoin the
    // padding is kept.
    text = wordJoin ? title.trimmed() : title;
    return text;
}

std::array<CartPlayerRecord, kCartPlayerSlots + 1>& CartPlayerTable()
{
    // The array has one element more than there are slots, so player i is found at index i.
    static std::array<CartPlayerRecord, kCartPlayerSlots + 1> table;
    return table;
}

int32_t& PlayerCount()
{
    static int32_t count = 0;
    return count;
}

QString CartPlayerStateName(int32_t state)
{
    switch (state) {
    case cpsLocked:
        return QStringLiteral("Locked");
    case cpsSeeking:
        return QStringLiteral("Seeking");
    case cpsPlaying:
        return QStringLiteral("Playing");
    case cpsPaused:
        return QStringLiteral("Paused");
    case cpsCued:
        return QStringLiteral("Cued");
    case cpsSelected:
        return QStringLiteral("Selected");
    case cpsEmpty:
        return QStringLiteral("Empty");
    // A number outside the known states gives an empty string and raises no error.
    default:
        return QString();
    }
}

} // namespace Belvora_Cart_Routines
