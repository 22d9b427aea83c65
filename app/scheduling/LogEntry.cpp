/*
 * Converts a log entry to and from a record of fixed size in which each field has a fixed byte
 * offset. Writer and Reader place and fetch single fields; EncodeTo and Decode each list the whole
 * layout, so a change of offset or type must be made in both. Comparison also goes through the
 * encoded form.
 */
#include "app/scheduling/LogEntry.h"

#include "app/scheduling/RecordBytes.h"
#include "platform/vbrt/Ansi.h"

#include <cstring>

template <int N> void FixedText<N>::Set(const QString& text)
{
    const QByteArray ansi = vbrt::ToAnsi(text.left(N));
    bytes.fill(' ');
    // Conversion can give more bytes than characters where a character takes several, so the
    // length is limited again here. Shorter text keeps the blanks just filled in.
    std::memcpy(bytes.data(), ansi.constData(), size_t(std::min<qsizetype>(ansi.size(), N)));
}

template <int N> QString FixedText<N>::Raw() const
{
    return vbrt::FromAnsi(bytes.data(), N);
}

template <int N> QString FixedText<N>::Trimmed() const
{
    int n = N;
    // Blanks and zero bytes both count as padding, so a cleared field reads as empty just like a
    // blank one. Leading blanks stay.
    while (n > 0 && (bytes[size_t(n - 1)] == ' ' || bytes[size_t(n - 1)] == '\0'))
        --n;
    return vbrt::FromAnsi(bytes.data(), n);
}

// The member functions are defined in this source file only, so other sources can link to just the
// sizes instantiated here; a new size needs its own line.
template struct FixedText<32>;
template struct FixedText<30>;
template struct FixedText<28>;

namespace {

class Writer {
public:
    // Needs room for kSize bytes. Clearing them first gives any byte that no field writes a fixed
    // value, so equal entries encode alike.
    explicit Writer(char* out) : m_out(out) { std::memset(out, 0, LogEntry::kSize); }
    // The type is deduced from the member passed in, so widening a member in the struct would also
    // widen what is stored and run into the next field.
    template <typename T> void put(int offset, T value) { RecordBytes::Put(m_out, offset, value); }
    template <int N> void text(int offset, const FixedText<N>& t) { std::memcpy(m_out + offset, t.bytes.data(), N); }
    void pair(int offset, const GeneralFunctions::DateTimePair& p)
    {
        GeneralFunctions::EncodeDateTimePair(p, m_out + offset);
    }

private:
    char* m_out;
};

class Reader {
public:
    explicit Reader(const char* in) : m_in(in) {}
    template <typename T> T get(int offset) const { return RecordBytes::Get<T>(m_in, offset); }
    template <int N> void text(int offset, FixedText<N>& t) const { std::memcpy(t.bytes.data(), m_in + offset, N); }
    GeneralFunctions::DateTimePair pair(int offset) const
    {
        return GeneralFunctions::DecodeDateTimePair(m_in + offset);
    }

private:
    const char* m_in;
};

} // namespace

void LogEntry::EncodeTo(char* out) const
{
    Writer w(out);
    w.pair(0, Hour);
    w.put(8, Kind);
    w.put(12, ClockEntryNumber);
    w.put(14, Options);
    w.text(18, Text);
    // An eight-byte number at offset 50 is not aligned, which is one reason the record is built
    // field by field and not copied from the struct.
    w.put(50, Number);
    w.put(58, ColumnE);
    w.put(60, Category);
    w.put(62, Type);
    // Five two-byte values at 64, 66, 68, 70 and 72, ending where Length begins at 74.
    for (int i = 0; i < 5; ++i)
        w.put(64 + 2 * i, Characteristic[size_t(i)]);
    w.put(74, Length);
    w.put(78, ActionIndex);
    for (int i = 0; i < 2; ++i)
        w.put(82 + 2 * i, ClockShort[size_t(i)]);
    for (int i = 0; i < 2; ++i)
        w.put(86 + 4 * i, ClockLong[size_t(i)]);
    w.put(94, Year);
    w.put(96, Gender);
    w.put(98, Spare1);
    w.text(102, SecondText);
    for (int i = 0; i < 5; ++i)
        w.put(134 + 2 * i, CharacteristicMask[size_t(i)]);
    // Four four-byte values from 144 to 156, ending where GenderMask begins at 160.
    for (int i = 0; i < 4; ++i)
        w.put(144 + 4 * i, StyleMask[size_t(i)]);
    w.put(160, GenderMask);
    w.text(164, Spare2);
    w.put(194, FirstTestedRecord);
    w.put(198, LastTestedRecord);
    w.put(202, SkipReasons);
    w.put(206, SkipDetail);
    w.text(210, Spare3);
    w.pair(238, StartTime);
    w.put(246, EntryReference);
    w.put(250, EndingType);
    w.put(252, ReconcileFlags);
}

QByteArray LogEntry::Encode() const
{
    QByteArray out(kSize, '\0');
    EncodeTo(out.data());
    return out;
}

LogEntry LogEntry::Decode(const char* bytes, qsizetype length)
{
    char buffer[kSize] = {};
    // A short record is filled up with zeros and a long one is cut: with 100 bytes, SecondText at
    // offset 102 comes out as all zero bytes. A negative length counts as 0.
    std::memcpy(buffer, bytes, size_t(std::clamp<qsizetype>(length, 0, kSize)));
    const Reader r(buffer);
    LogEntry e;
    e.Hour = r.pair(0);
    e.Kind = r.get<int32_t>(8);
    e.ClockEntryNumber = r.get<int16_t>(12);
    e.Options = r.get<int32_t>(14);
    // Texts are copied as raw bytes, padding included, so encoding the entry again gives back the
    // same text bytes.
    r.text(18, e.Text);
    e.Number = r.get<double>(50);
    e.ColumnE = r.get<int16_t>(58);
    e.Category = r.get<int16_t>(60);
    e.Type = r.get<int16_t>(62);
    for (int i = 0; i < 5; ++i)
        e.Characteristic[size_t(i)] = r.get<int16_t>(64 + 2 * i);
    e.Length = r.get<float>(74);
    e.ActionIndex = r.get<int32_t>(78);
    for (int i = 0; i < 2; ++i)
        e.ClockShort[size_t(i)] = r.get<int16_t>(82 + 2 * i);
    for (int i = 0; i < 2; ++i)
        e.ClockLong[size_t(i)] = r.get<int32_t>(86 + 4 * i);
    e.Year = r.get<int16_t>(94);
    e.Gender = r.get<int16_t>(96);
    e.Spare1 = r.get<int32_t>(98);
    r.text(102, e.SecondText);
    for (int i = 0; i < 5; ++i)
        e.CharacteristicMask[size_t(i)] = r.get<int16_t>(134 + 2 * i);
    for (int i = 0; i < 4; ++i)
        e.StyleMask[size_t(i)] = r.get<int32_t>(144 + 4 * i);
    e.GenderMask = r.get<int32_t>(160);
    r.text(164, e.Spare2);
    e.FirstTestedRecord = r.get<int32_t>(194);
    e.LastTestedRecord = r.get<int32_t>(198);
    e.SkipReasons = r.get<int32_t>(202);
    e.SkipDetail = r.get<int32_t>(206);
    r.text(210, e.Spare3);
    e.StartTime = r.pair(238);
    e.EntryReference = r.get<int32_t>(246);
    e.EndingType = r.get<int16_t>(250);
    e.ReconcileFlags = r.get<int32_t>(252);
    return e;
}

// Equality is by bytes, not by value: a text padded with blanks differs from the same text padded
// with zero bytes, and 0.0 differs from -0.0.
bool operator==(const LogEntry& a, const LogEntry& b)
{
    return a.Encode() == b.Encode();
}
