/*
 * Joins two jobs: looking up audio items in the playout system's own database, and writing the
 * day's log. AudioInitialise reads the audio table once into m_rows, sorted by file name without
 * duplicates, and sets m_open; the reference lookups then search that index and never go back to
 * the database. ItemOfRow turns a stored row into a hard-disk item. WriteLogEntry does not use the
 * index, so a log can be written when the audio database could not be read.
 */
#include "app/playout/clsSimian1.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/TextLogLookups.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Text.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

using namespace TextLogLookups;

namespace {

const QString kName = QStringLiteral("BSI Simian v1.6");
const QString kAudioTable = QStringLiteral("Audio1");

constexpr int32_t kBackColour = 16761024;                   // &HFFC0C0
constexpr int32_t kButtonTextColour = int32_t(0x80000012u); // the system colour of button text

// The order must match the Column values, since the same number picks the name here, the field in
// the table, the flag in m_present and the value in a Row. There must be kColumnCount names, as a
// missing one would be a null pointer.
const char* const kColumnNames[clsSimian1::kColumnCount] = {
    "Filename",  "LongFileName", "Description", "Advertiser", "Length",    "Intro",
    "HookStart", "HookEnd",      "SecTone",     "StartDate",  "StartTime", "EndDate",
    "EndTime",   "Composer",     "Publisher",   "Year",       "URL"};

// A reference as the index compares it: its trailing blanks do not count.
QString key(const QString& reference)
{
    return vbrt::RTrim(reference);
}

bool less(const QString& a, const QString& b)
{
    // Sorting, dropping duplicates and both binary searches must all use CompareText. With another
    // comparison in one of them the searches would miss rows that are there.
    return jet::CompareText(a, b) < 0;
}

// The text of a value; nothing for Null or a value with no text (bytes).
std::optional<QString> textOf(const QVariant& value)
{
    // An empty text is still a text and is returned as such; only Null, unset values and bytes
    // give nothing.
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    return value.toString();
}

// The number a value holds: a number as it is, a text by the leading-number rule; nothing for
// Null, bytes or a number that is not finite.
std::optional<double> numberOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    double number = 0;
    if (value.typeId() == QMetaType::QString) {
        // A text whose number does not fit a Double ("2E400") holds none.
        try {
            // Val reads the number at the start of the text, so "12.5 s" gives 12.5. A text that
            // starts with no number gives 0, not nothing.
            number = vbrt::Val(value.toString());
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            return std::nullopt;
        }
    } else if (value.typeId() == QMetaType::Bool) {
        // True counts as -1, as in Visual Basic.
        number = value.toBool() ? -1 : 0;
    } else {
        number = value.toDouble();
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// The day number of a date column: a date value as it is, or a text holding the year in
// characters 1-4, the month in 6-7 and the day in 9-10 ("2004-03-15"); nothing when it names no
// date.
std::optional<int32_t> dayOf(const QVariant& value)
{
    // Day 0 of the Visual Basic date count; 2004-03-15 is day 38061.
    static const QDate zero(1899, 12, 30);
    QDate date;
    if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
    } else if (value.typeId() == QMetaType::QDateTime) {
        // The time of day is dropped here; air times come from columns of their own.
        date = value.toDateTime().date();
    } else {
        const std::optional<QString> text = textOf(value);
        if (!text)
            return std::nullopt;
        const QString trimmed = vbrt::Trim(*text);
        if (trimmed.isEmpty())
            return std::nullopt;
        const auto whole = [&](int from, int length) -> std::optional<int> {
            const QString part = trimmed.mid(from, length);
            // mid returns a shorter text near the end, so the size is checked as well. The month
            // of "2004-3-15" would be read as "3-" and is refused. The limit of 128 is there
            // because isDigit also accepts the digits of other scripts.
            if (part.size() != length ||
                !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
                return std::nullopt;
            return part.toInt();
        };
        // Positions count from 0 here. The separators at 4 and 7 are not looked at, so
        // "2004/03/15" names the same day.
        const auto year = whole(0, 4);
        const auto month = whole(5, 2);
        const auto day = whole(8, 2);
        if (!year || !month || !day)
            return std::nullopt;
        date = QDate(*year, *month, *day);
    }
    // An impossible day such as "2004-02-30" gives an invalid QDate and ends here. Years 100 to
    // 9999 are the range of a Visual Basic date.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    return int32_t(zero.daysTo(date));
}

// Runs one step of filling an item; a failure leaves the step's property unset.
template <typename Step> void fillStep(Step&& step)
{
    // The error is cleared so that it does not linger in the shared Err object. Whatever the step
    // assigned before it failed stays assigned, so a step should convert first and assign last.
    try {
        step();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    } catch (const std::exception&) {
    }
}

QString mark(const LogEntry& e)
{
    return e.ColumnE != 0 ? QStringLiteral("-") : QStringLiteral("+");
}

QString pad(const QString& text, int16_t width)
{
    return GeneralFunctions::PadRight(WithoutLineBreaks(text), width, QStringLiteral(" "));
}

// The 202-character line of an audio item.
QString audioLine(const QString& reference, const QString& title, const QString& second, QChar ending,
                  const LogEntry& e)
{
    QString line;
    // The widths add up to 202: 2 + 128 + 1 for the reference, 33 + 1 for the title, 28 + 2 for
    // the second text, then the ending mark, 5 blanks and the column E mark.
    line.reserve(202);
    line += QLatin1String("# ");
    line += pad(reference, 128);
    line += QLatin1Char(' ');
    line += pad(title, 33);
    line += QLatin1Char(' ');
    line += pad(second, 28);
    line += QLatin1String("  ");
    line += ending;
    line += QLatin1String("     ");
    line += mark(e);
    return line;
}

} // namespace

clsSimian1::clsSimian1()
{
    // The blank after the closing quote parts the Path setting from the settings appended to it.
    SetLogSettings(QStringLiteral("Path=\"C:\\bsi32\\import\\\" ") +
                   TextLogDefaultSettings(QStringLiteral(".LOG"), QStringLiteral("MMDDYY")));
    SetAudioSettings(QStringLiteral("AudioConfigPath=\"C:\\bsi32\\audio.mdb\""));
}

clsSimian1::~clsSimian1() = default;

std::shared_ptr<iPlayoutSystem> clsSimian1::EmptyCopy() const
{
    return std::make_shared<clsSimian1>();
}

QString clsSimian1::HumanName() const
{
    return kName;
}

QString clsSimian1::ShortName() const
{
    return QStringLiteral("Simian1");
}

enVTAudioFlags clsSimian1::AudioFlags() const
{
    return enVTAudioFlags(afReadableAudio | afBrowseableAudio | afUsesConfigurationPath);
}

enVTLogFlags clsSimian1::LogFlags() const
{
    return enVTLogFlags(lfChainEvents | lfUsesFilenames);
}

QString clsSimian1::ClockEntryShortCaption(int16_t index) const
{
    return index == 2 ? QStringLiteral("Cut") : QString();
}

QString clsSimian1::ClockEntryLongCaption(int16_t index) const
{
    return index == 2 ? QStringLiteral("Audio") : QString();
}

QString clsSimian1::AudioConfigurationPathExplanation() const
{
    return QStringLiteral("This is the location of the Simian database on your system - this is usually just "
                          "\"C:\\bsi32\\audio.mdb\"");
}

QString clsSimian1::CartChunkSystemWord() const
{
    return QStringLiteral("Simian");
}

bool clsSimian1::UpdateHardDiskItemCartChunk(const QString&)
{
    // Nothing is changed; the user is told so, and the caller gets false.
    ui::MsgBox(QStringLiteral("You cannot update the Cart Chunk Information for Simian Carts using Sonavel"),
               ui::vbInformation);
    return false;
}

bool clsSimian1::BeginUpdate()
{
    if (!TextLogAdapter::BeginUpdate())
        return false;
    // The index is read once and then kept, so later changes to the audio database are not picked
    // up here. While it is not open, each new update tries again. A failed read does not stop the
    // update: the lookups ask m_open themselves.
    if (!m_open)
        AudioInitialise();
    return true;
}

bool clsSimian1::AudioInitialise()
{
    const QString path = PlayoutSetting(AudioSettings(), PlayoutSettingsKeys::AudioConfigPath);
    if (path.isEmpty())
        return false;
    // Rows and flags are gathered in local variables and moved to the members only at the very
    // end. A failure on the way leaves an earlier index, and m_open, as they were.
    std::vector<Row> rows;
    std::vector<bool> present(kColumnCount, false);
    try {
        if (!GeneralFunctions::FileCanBeOpened(path))
            return false;
        const std::optional<QString> local = paths::TryResolve(path);
        if (!local)
            return false;
        const jet::DatabasePtr database = jet::OpenDatabase(*local, jet::OpenOptions{true, false, -1});
        const jet::RecordsetPtr table = database->OpenTable(kAudioTable);
        // Maps each column to its position in this table, with -1 for a column the table does not
        // have. The names are matched once here, so the row loop can read by position.
        std::vector<int> fieldOf(kColumnCount, -1);
        const QVector<jet::Field>& fields = table->Fields();
        for (int c = 0; c < kColumnCount; ++c) {
            const QString name = QString::fromLatin1(kColumnNames[c]);
            for (int f = 0; f < fields.size(); ++f) {
                if (fields[f].Name.compare(name, Qt::CaseInsensitive) == 0) {
                    fieldOf[size_t(c)] = f;
                    present[size_t(c)] = true;
                    break;
                }
            }
        }
        // The file name is the key of the index, so a table without it is of no use. Any other
        // column may be missing.
        if (fieldOf[colFilename] < 0)
            return false;
        // An empty table has no first record to move to.
        if (table->HasCurrent() || !table->IsEOF())
            table->MoveFirst();
        while (!table->IsEOF()) {
            Row row;
            row.Values.resize(kColumnCount);
            for (int c = 0; c < kColumnCount; ++c) {
                if (fieldOf[size_t(c)] < 0)
                    continue;
                // Caught per value: a field that cannot be read stays unset, which later counts as
                // Null, and the rest of the row is kept.
                try {
                    row.Values[size_t(c)] = table->Value(fieldOf[size_t(c)]);
                } catch (const vbrt::VbError&) {
                    vbrt::Err().Clear();
                }
            }
            const std::optional<QString> filename = textOf(row.Values[colFilename]);
            // Rows without a file name are left out. The lookups below return an empty text for
            // "none", so an empty key in the index could not be told apart from that.
            row.Key = filename ? key(*filename) : QString();
            if (!row.Key.isEmpty())
                rows.push_back(std::move(row));
            table->MoveNext();
        }
        table->Close();
        database->Close();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return false;
    } catch (const std::exception&) {
        return false;
    }
    // The sort must be stable: rows with equal keys keep the table's order, and unique then keeps
    // the first of each run. If the table's rows 3 and 8 share a name, row 3 stays. The sorting
    // itself is needed too, as unique compares neighbours only.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return less(a.Key, b.Key); });
    // Of rows with the same file name the first one counts.
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const Row& a, const Row& b) { return jet::CompareText(a.Key, b.Key) == 0; }),
               rows.end());
    m_rows = std::move(rows);
    m_present = std::move(present);
    m_open = true;
    return false;
}

size_t clsSimian1::LowerBound(const QString& reference) const
{
    // The position of the first key that is not below the reference, or the number of rows when
    // there is none. With the keys A, C and E, "C" gives 1, "D" gives 2 and "F" gives 3.
    return size_t(std::lower_bound(m_rows.begin(), m_rows.end(), reference,
                                   [](const Row& row, const QString& k) { return less(row.Key, k); }) -
                  m_rows.begin());
}

size_t clsSimian1::UpperBound(const QString& reference) const
{
    // The position of the first key above the reference: with A, C and E, both "C" and "D" give 2.
    // upper_bound passes the searched value first and the row second, the reverse of lower_bound,
    // hence the swapped parameters.
    return size_t(std::upper_bound(m_rows.begin(), m_rows.end(), reference,
                                   [](const QString& k, const Row& row) { return less(k, row.Key); }) -
                  m_rows.begin());
}

std::shared_ptr<clsHardDiskItem> clsSimian1::GetHardDiskItem(const QString& HDRef, enHDItemType ItemType, bool)
{
    // An index that was never read gives the same answer as an unknown reference: no item.
    if (!IsHardDiskReferenceValid(HDRef) || !m_open)
        return nullptr;
    const QString wanted = key(HDRef);
    const size_t at = LowerBound(wanted);
    // LowerBound also gives a position for a name that is not there, namely that of the next
    // higher one, so the key found must still be compared. Searching "B" among A and C lands on C
    // and is refused here.
    if (at >= m_rows.size() || jet::CompareText(m_rows[at].Key, wanted) != 0)
        return nullptr;
    return ItemOfRow(m_rows[at].Values, m_present, ItemType);
}

std::shared_ptr<clsHardDiskItem> clsSimian1::ItemOfRow(const std::vector<QVariant>& v, const std::vector<bool>& present,
                                                       enHDItemType ItemType)
{
    // Both vectors are indexed by Column below without further checks, so shorter ones are refused
    // first.
    if (v.size() < size_t(kColumnCount) || present.size() < size_t(kColumnCount))
        return nullptr;

    auto item = std::make_shared<clsHardDiskItem>();
    item->BackColour = kBackColour;
    item->TextColour = kButtonTextColour;
    fillStep([&] {
        if (const auto text = textOf(v[colFilename]))
            item->Reference = *text;
    });
    fillStep([&] {
        if (const auto text = textOf(v[colLongFileName]))
            item->AudioFileName = *text;
    });

    const auto trimmed = [&](Column c) { return vbrt::Trim(textOf(v[size_t(c)]).value_or(QString())); };
    // A column missing from the table leaves the item's own default in place, while a Null in a
    // column that exists sets an empty text.
    const bool hasDescription = present[colDescription];
    const bool hasAdvertiser = present[colAdvertiser];
    switch (ItemType) {
    case hitSong:
        if (hasDescription)
            item->ItemTitle = trimmed(colDescription);
        if (hasAdvertiser)
            item->SetArtistName(1, trimmed(colAdvertiser));
        break;
    case hitLink:
        if (hasDescription)
            item->ItemTitle = trimmed(colDescription);
        if (hasAdvertiser)
            item->SetDescription(1, trimmed(colAdvertiser));
        break;
    default:
        // Items that are neither song nor link get no title here: the description becomes their
        // first description line and the advertiser the second. For a link the advertiser is the
        // first line, as the description is its title.
        if (hasDescription)
            item->SetDescription(1, trimmed(colDescription));
        if (hasAdvertiser)
            item->SetDescription(2, trimmed(colAdvertiser));
        break;
    }

    if (present[colLength]) {
        fillStep([&] {
            // A Null length is read as zero time, so the item still gets a start and an end.
            const QString length = textOf(v[colLength]).value_or(QStringLiteral("00:00:00.000"));
            const float seconds = GeneralFunctions::TimeTextToSeconds(length, 1);
            if (std::isfinite(seconds)) {
                // The audio is taken to run from 0 to its full length. AudioEnd is needed again
                // for the extro below.
                item->TotalLength = seconds;
                item->AudioStart = 0;
                item->AudioEnd = seconds;
            }
        });
    }
    // These columns hold milliseconds and the item holds seconds: 12500 gives 12.5. Zero counts as
    // not set and leaves the item's default, as do Null and anything beyond 1e12. A column the
    // table lacks holds an unset value and needs no check of its own.
    const auto milliseconds = [&](Column c) -> std::optional<float> {
        const std::optional<double> number = numberOf(v[size_t(c)]);
        if (!number || *number == 0 || std::fabs(*number) > 1e12)
            return std::nullopt;
        return float(*number / 1000.0);
    };
    if (const auto s = milliseconds(colIntro))
        item->IntroStart = *s;
    if (const auto s = milliseconds(colHookStart))
        item->HookStart = *s;
    if (const auto s = milliseconds(colHookEnd))
        item->HookEnd = *s;
    // The tone is measured back from the end of the audio: with an end of 200 seconds, 5000 gives
    // an extro of 195. This must therefore come after the length has set AudioEnd.
    if (const auto s = milliseconds(colSecTone))
        item->Extro = item->AudioEnd - *s;

    const auto airTime = [&](Column dateColumn, Column timeColumn, int32_t& day, float& time) {
        // The date decides: without a readable one the time is ignored too. The day is set before
        // the time is converted, so a time that cannot be read does not lose the date.
        const std::optional<int32_t> date = dayOf(v[size_t(dateColumn)]);
        if (!date)
            return;
        day = *date;
        fillStep([&] {
            const QString text = vbrt::Trim(textOf(v[size_t(timeColumn)]).value_or(QString()));
            if (!text.isEmpty())
                time = GeneralFunctions::TimeTextToSeconds(text, 4);
        });
    };
    airTime(colStartDate, colStartTime, item->AirStartDate, item->AirStartTime);
    airTime(colEndDate, colEndTime, item->AirEndDate, item->AirEndTime);

    const auto text = [&](Column c, QString& target) {
        const QString value = textOf(v[size_t(c)]).value_or(QString());
        // Only a text with content replaces the item's default; Null and empty texts leave it
        // alone.
        if (!value.isEmpty())
            target = value;
    };
    text(colComposer, item->CopyrightComposer);
    text(colPublisher, item->CopyrightPublisher);
    text(colURL, item->URL);
    if (const std::optional<double> year = numberOf(v[colYear])) {
        // Rounds halves to the even neighbour, so 1998.5 gives 1998. The range test comes before
        // the cast because a value such as 40000 does not fit in int16_t; it leaves the year
        // unset.
        const double whole = vbrt::RoundHalfEven(*year);
        if (whole >= -32768 && whole <= 32767)
            item->Year = int16_t(whole);
    }
    return item;
}

bool clsSimian1::IsHardDiskReferenceValid(const QString& HDRef)
{
    // Any text that is not empty will do, as references are file names and have no number format
    // to keep to.
    return !HDRef.isEmpty();
}

bool clsSimian1::IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd)
{
    // Asks only that all three texts are filled; their order plays no part.
    return IsHardDiskReferenceValid(HDRef) && IsHardDiskReferenceValid(RangeStart) &&
           IsHardDiskReferenceValid(RangeEnd);
}

QString clsSimian1::GetFirstHardDiskReference(const QString& StartHDRef)
{
    // The index holds only names that are in use, so the first reference and the first used one
    // are the same.
    return GetFirstUsedHardDiskReference(StartHDRef);
}

QString clsSimian1::GetFirstUsedHardDiskReference(const QString& StartHDRef)
{
    if (!m_open)
        return QString();
    // Gives the start reference itself when it exists, else the next higher one. An empty start
    // gives the first key of the index. Keys are returned without trailing blanks.
    const size_t at = LowerBound(key(StartHDRef));
    return at < m_rows.size() ? m_rows[at].Key : QString();
}

QString clsSimian1::GetNextHardDiskReference(const QString& StartHDRef)
{
    if (!m_open)
        return QString();
    // UpperBound passes over the given reference, so repeated calls move forward until the empty
    // text marks the end. The reference need not exist: from "B" among A and C the next is C.
    const size_t at = UpperBound(key(StartHDRef));
    return at < m_rows.size() ? m_rows[at].Key : QString();
}

QString clsSimian1::GetPreviousHardDiskReference(const QString& StartHDRef)
{
    if (!m_open)
        return QString();
    // The row before the lower bound is strictly below the reference. At position 0 there is none,
    // and the test also keeps the unsigned index from wrapping around.
    const size_t at = LowerBound(key(StartHDRef));
    return at > 0 ? m_rows[at - 1].Key : QString();
}

QString clsSimian1::GetLastHardDiskReference(const QString& EndHDRef)
{
    if (!m_open || m_rows.empty())
        return QString();
    // An empty end means no limit. It needs its own case, because an upper bound search for an
    // empty text would stop before the first key and find nothing.
    if (EndHDRef.isEmpty())
        return m_rows.back().Key;
    // The last key at or below the limit: with A, C and E, a limit of "D" gives position 2 and so
    // returns C.
    const size_t at = UpperBound(key(EndHDRef));
    return at > 0 ? m_rows[at - 1].Key : QString();
}

QString clsSimian1::GetFirstEmptyHardDiskReference(const QString&)
{
    return QString();
}

// The test is written as a negated >= so that a bound that is not a number is turned away too.
// Equal bounds pass on to the base class.
bool clsSimian1::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    // A range that ends before it starts names no hours.
    if (!(dEnd >= dStart)) {
        SetDaysLost(std::nullopt);
        return false;
    }
    return TextLogAdapter::LogSendToPlayout(dStart, dEnd, ScheduleMask);
}

void clsSimian1::WriteLogEntry(TextLogEntry& entry, TextLogSend& send)
{
    const LogEntry& e = entry.Entry;
    const QString field = entry.HDReferenceField();
    switch (e.Kind) {
    case kEntryHourStart: {
        // The clock's notes; the clock's name when it has no header row.
        QString title = entry.HDReference;
        TextLogStep([&] {
            // The clock is looked up by its name without blanks, so "Morning Drive" is searched as
            // "MorningDrive". The blanks are removed from a copy, as the full name may still be
            // needed as the title. A header row whose notes are Null gives an empty title, not the
            // name.
            if (const FoundRow* header = FindClockHeader(QString(entry.HDReference).remove(QLatin1Char(' '))))
                title = TextOf(header, QStringLiteral("Notes")).value_or(QString());
        });
        ColonLogLines::WriteHourHeader(send, e, title);
        return;
    }
    case 1: // Absolute Time
        // The sum is rounded to single precision before it is formatted. In hour 23 that means
        // steps of 1/128 second, so 82800.013 becomes 82800.015625, which can decide the
        // hundredths written.
        entry.Line = ColonLogLines::AbsoluteTimeLine(double(float(double(send.Hour) * 3600.0 + e.Number)));
        entry.YieldsLine = true;
        return;
    case 2: { // Cart
        const ItemTexts texts = CartTexts(field, field);
        // The audio reference keeps the entry's full text, while the line shows the reference
        // field.
        entry.AudioReference = entry.HDReference;
        entry.Line = audioLine(field, texts.Title, texts.Second, QLatin1Char('E'), e);
        entry.YieldsLine = true;
        return;
    }
    default:
        // The shared writer chooses the texts and calls back for the 202-column layout. The last
        // value says whether there is a reference; a field of blanks alone counts as none, so the
        // blanks are removed from a copy before the test.
        ColonLogLines::WriteSharedEntry(entry,
                                        {[&](const QString& reference, const QString& title, const QString& second,
                                             QChar ending) { return audioLine(reference, title, second, ending, e); },
                                         mark(e), !QString(field).remove(QLatin1Char(' ')).isEmpty()});
        return;
    }
}
