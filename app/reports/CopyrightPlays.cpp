#include "app/reports/CopyrightPlays.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/scheduling/RecordBytes.h"
#include "app/scheduling/Sonavel_FNCopyright.h"
#include "platform/inifile/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QFile>
#include <QStringList>

#include <cmath>
#include <limits>

namespace CopyrightPlays {

using Belvora_PlayLog::PlayLogRecord;
using GeneralFunctions::SecondsToTimeText;

namespace {

// The number a text begins with (leading blanks skipped); 0 when none, not finite or beyond a
// Single.
float NumericSeconds(const QString& text)
{
    // The range is tested on the double before the cast, because converting a value beyond a
    // float's range is undefined. "12.5 sec" gives 12.5; an empty text gives 0.
    double value = 0;
    try {
        value = vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return 0;
    return float(value);
}

// Trims the blanks that a time format may put around the text.
QString TimeText(double seconds, GeneralFunctions::TimeTextFormat format)
{
    return SecondsToTimeText(seconds, format).trimmed();
}

// Reads a key of the [Copyright] section as a buffer of 255 characters holds it.
QString CopyrightKey(const QString& path, const QString& key)
{
    QString value;
    inifile::GetPrivateProfileString(QStringLiteral("Copyright"), key, QString(), value, 255, path);
    return value;
}

// Records taken from the working file in one read, so a long range is never held in memory as a
// whole.
constexpr qsizetype kRecordsPerRead = 2048;

// Turns NaN and infinities into 0, so that row times and lengths can be compared and formatted.
float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

// The position in this array is the column number, so the order must match the column constants
// used in Cell and SortKey.
const std::array<QString, kColumnCount>& ColumnCaptions()
{
    static const std::array<QString, kColumnCount> captions = {
        QStringLiteral("Cart Number"),         QStringLiteral("Air Date"),      QStringLiteral("Air Time"),
        QStringLiteral("Air Location"),        QStringLiteral("Product Title"), QStringLiteral("Play Count"),
        QStringLiteral("Music Title"),         QStringLiteral("Code"),          QStringLiteral("Performer"),
        QStringLiteral("Composer / Arranger"), QStringLiteral("Publisher"),     QStringLiteral("Record Label"),
        QStringLiteral("Record(ing) Number"),  QStringLiteral("Music Dur"),     QStringLiteral("Played Duration")};
    return captions;
}

// Both ends of the range are inclusive, and the times limit the first and last day alone. With day
// 100 at 21600 to day 102 at 36000, a play on day 100 at 21599 fails, one on day 101 passes at any
// time, and one on day 102 at 36000 passes. A cart range starting at 0 means no cart filter,
// whatever its end is.
bool IsPlayWanted(const Criteria& criteria, int32_t day, const PlayLogRecord& play)
{
    const int32_t cart = play.CartNumber();
    if (criteria.CartRangeStart != 0 && (cart < criteria.CartRangeStart || cart > criteria.CartRangeEnd))
        return false;
    const float time = play.StartTimeOfDay;
    if (day < criteria.StartDate || (day == criteria.StartDate && time < criteria.StartTime))
        return false;
    if (day > criteria.EndDate || (day == criteria.EndDate && time > criteria.EndTime))
        return false;
    // A negative terminal takes every play, 0 takes those that PlayedOnAir accepts, and a positive
    // number takes plays of that computer.
    if (criteria.SelectedTerminal < 0)
        return true;
    if (criteria.SelectedTerminal == 0)
        return play.PlayedOnAir();
    return play.ComputerNumber == criteria.SelectedTerminal;
}

// Gives -1 for cart 0, a positive code when the cart record could not be read, and 0 otherwise. In
// the first two cases the details are left untouched. A missing .INF file is no failure: the texts
// stay as they were and the length is still set.
int32_t ReadCartCopyright(int32_t cart, const PlayLogRecord& play, bool readTotalDuration, CartCopyright& details,
                          QString* failedFile)
{
    if (cart == 0)
        return -1;
    Belvora_Cart_Routines::CartRecord record;
    const int16_t read = Belvora_Cart_Routines::ReadCartRecord(record, cart, failedFile);
    if (read > 0)
        return read;
    // The length comes from up to three sources. With an audio length of 200, a play of 45 seconds
    // gives 45; when the total is asked for, the play is ignored and a TotalDuration of 210 in the
    // .INF file gives 210, or 200 stays if that key is empty.
    float length = record.AudioLength;
    if (!readTotalDuration && play.SecondsPlayed > 0)
        length = play.SecondsPlayed;

    const QString base = Belvora_Cart_Routines::GetCartBaseFileName(cart);
    const std::optional<QString> inf = base.isEmpty() ? std::nullopt : paths::TryResolve(base + QStringLiteral(".INF"));
    if (inf && GeneralFunctions::FileCanBeOpened(*inf)) {
        details.ProductTitle = CopyrightKey(*inf, QStringLiteral("ProductTitle"));
        details.MusicTitle = CopyrightKey(*inf, QStringLiteral("MusicTitle"));
        details.RecordLabel = CopyrightKey(*inf, QStringLiteral("RecordLabel"));
        details.RecordNumber = CopyrightKey(*inf, QStringLiteral("RecordNumber"));
        details.Composer = CopyrightKey(*inf, QStringLiteral("Composer"));
        details.Performer = CopyrightKey(*inf, QStringLiteral("Performer"));
        details.Publisher = CopyrightKey(*inf, QStringLiteral("Publisher"));
        details.CopyrightCode = CopyrightKey(*inf, QStringLiteral("CopyrightCode"));
        if (readTotalDuration) {
            const QString total = CopyrightKey(*inf, QStringLiteral("TotalDuration"));
            // Just an empty key keeps the audio length: a TotalDuration that is present but not a
            // number makes the length 0.
            if (!total.isEmpty())
                length = NumericSeconds(total);
        }
        details.MusicDuration = NumericSeconds(CopyrightKey(*inf, QStringLiteral("MusicDuration")));
    }
    details.TotalDuration = length;
    return 0;
}

// ---- Rows --------------------------------------------------------------------------------------

QString RowSet::Cell(int32_t row, int column) const
{
    // A row outside the set gives an empty text instead of an error, so callers need not check the
    // range.
    if (row < 0 || row >= Count())
        return QString();
    const Row& r = Rows[size_t(row)];
    // A Details index outside the list, such as the -1 of an unreadable cart, means no details.
    // The row still shows its cart, date, time, location and count, which the first switch answers
    // without them.
    const CartCopyright* details =
        r.Details >= 0 && r.Details < int32_t(Details.size()) ? &Details[size_t(r.Details)] : nullptr;
    switch (column) {
    case colCartNumber:
        return QString::number(r.Cart);
    case colAirDate:
        if (Summary)
            return QString();
        // Rows come day by day: the last day's text is kept.
        if (r.Day != m_shownDay) {
            // The day is noted before the conversion is tried, so a day that fails keeps its empty
            // text and is not converted again for each of its rows.
            m_shownDay = r.Day;
            try {
                m_shownDayText = vbrt::FormatDate(double(r.Day), QStringLiteral("ddddd"));
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                m_shownDayText.clear();
            }
        }
        return m_shownDayText;
    case colAirTime:
        return Summary ? QString() : SecondsToTimeText(r.TimeOfDay, 2);
    case colAirLocation:
        // The terminal number is an index from 0 into the names; a number without a name shows a
        // blank.
        if (Summary || r.Terminal < 0 || r.Terminal >= int32_t(TerminalNames.size()))
            return QString();
        return TerminalNames[size_t(r.Terminal)];
    case colPlayCount:
        return QString::number(r.Count);
    default:
        break;
    }
    if (!details)
        return QString();
    switch (column) {
    case colProductTitle:
        return details->ProductTitle;
    case colMusicTitle:
        return details->MusicTitle;
    case colCode:
        return details->CopyrightCode;
    case colPerformer:
        return details->Performer;
    case colComposer:
        return details->Composer;
    case colPublisher:
        return details->Publisher;
    case colRecordLabel:
        return details->RecordLabel;
    case colRecordNumber:
        return details->RecordNumber;
    case colMusicDur:
        return TimeText(details->MusicDuration, Summary ? 2 : 22);
    case colPlayedDuration:
        // In a summary the length belongs to the cart and comes from its details. In a list of
        // plays it must come from the row, because the cached details hold the length of just the
        // first play met for that cart.
        return Summary ? TimeText(details->TotalDuration, 2) : TimeText(r.SecondsPlayed, 22);
    default:
        return QString();
    }
}

// Gives numbers for the number, date and time columns, since their texts would sort wrongly, and
// the shown text for the others.
QVariant RowSet::SortKey(int32_t row, int column) const
{
    if (row < 0 || row >= Count())
        return QVariant();
    const Row& r = Rows[size_t(row)];
    const CartCopyright* details =
        r.Details >= 0 && r.Details < int32_t(Details.size()) ? &Details[size_t(r.Details)] : nullptr;
    switch (column) {
    case colCartNumber:
        return r.Cart;
    case colAirDate:
        // Day and time in one value of seconds, so plays of one day sort by time: day 2 at 3600
        // gives 176400. Double is needed because day 45000 already gives 3888000000, beyond a
        // 32-bit integer and beyond a float's exact whole numbers.
        return double(r.Day) * 86400.0 + double(r.TimeOfDay);
    case colAirTime:
        return double(r.TimeOfDay);
    case colPlayCount:
        return r.Count;
    case colMusicDur:
        // Rows without details show a blank here, and -1 sorts them apart from a real length of 0.
        return details ? double(details->MusicDuration) : -1.0;
    case colPlayedDuration:
        if (Summary)
            return details ? double(details->TotalDuration) : -1.0;
        return details ? double(r.SecondsPlayed) : -1.0;
    default:
        return Cell(row, column);
    }
}

QString RunAccount::Problems() const
{
    // One part for each kind of problem met, joined by semicolons; a run without problems gives an
    // empty text, which callers can test.
    QStringList parts;
    if (DaysUnreadable > 0)
        parts << QStringLiteral("%1 day play log(s) could not be read").arg(DaysUnreadable);
    if (PartRecords > 0)
        parts << QStringLiteral("%1 day play log(s) ended in a part record, which was left out").arg(PartRecords);
    if (UnwrittenPlays > 0)
        parts << QStringLiteral("%1 play(s) could not be kept for the report").arg(UnwrittenPlays);
    if (!DamagedPlays.isEmpty()) {
        // Names the first five and counts the rest, so a damaged log cannot flood the message:
        // eight plays give five names and "and 3 more".
        constexpr qsizetype kNamed = 5;
        QString named = DamagedPlays.mid(0, kNamed).join(QStringLiteral("; "));
        if (DamagedPlays.size() > kNamed)
            named += QStringLiteral("; and %1 more").arg(DamagedPlays.size() - kNamed);
        parts << QStringLiteral("%1 play(s) had a time of play or a length that is not a number, and were left out "
                                "(%2)")
                     .arg(DamagedPlays.size())
                     .arg(named);
    }
    if (!UnreadableCarts.isEmpty()) {
        constexpr qsizetype kNamed = 5;
        QString named = UnreadableCarts.mid(0, kNamed).join(QStringLiteral("; "));
        if (UnreadableCarts.size() > kNamed)
            named += QStringLiteral("; and %1 more").arg(UnreadableCarts.size() - kNamed);
        parts << QStringLiteral("%1 cart(s) could not be read, and their plays show no details (%2)")
                     .arg(UnreadableCarts.size())
                     .arg(named);
    }
    return parts.join(QStringLiteral("; "));
}

// ---- The collection ----------------------------------------------------------------------------

Collection::Collection()
{
    // A constructor returns nothing, so the error text is dropped. Without a working file, Collect
    // counts its plays as unwritten and BuildRows gives no rows for the list of plays.
    QString error;
    Reset(error);
}

Collection::~Collection()
{
    // The working file belongs to this object and is deleted with it.
    if (m_playCopyFile) {
        m_playCopyFile->close();
        m_playCopyFile->remove();
    }
}

QString Collection::PlayCopyFileName() const
{
    return m_playCopyFile ? m_playCopyFile->fileName() : QString();
}

// Needed before each new collection, since Collect adds to the counts, the account and the file
// without clearing them. On false there may be no working file.
bool Collection::Reset(QString& error)
{
    m_playCounts.clear();
    m_account = RunAccount();
    // The indexes hold positions in the details lists, so the two are cleared together.
    for (auto& index : m_detailIndex)
        index.clear();
    for (auto& details : m_details)
        details.clear();
    if (m_playCopyFile && m_playCopyFile->isOpen() && m_playCopyFile->exists()) {
        // Shrinking a file does not move its position, so the seek is needed for the next write to
        // start at 0.
        if (m_playCopyFile->resize(0) && m_playCopyFile->seek(0))
            return true;
        error = m_playCopyFile->errorString();
        return false;
    }
    // Made (again) under a new name, created exclusively.
    m_playCopyFile.reset();
    const QString name = GeneralFunctions::GetTempFileName(QString(), QStringLiteral("TMP"));
    if (name.isEmpty()) {
        error = QStringLiteral("No temporary file could be made");
        return false;
    }
    auto file = std::make_unique<QFile>(paths::TryToLocal(name).value_or(name));
    // NewOnly fails if the name already exists, so a file made by something else is never
    // overwritten.
    if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
        error = file->errorString();
        return false;
    }
    // Stored after a successful open, so a file that could not be opened never becomes the member.
    m_playCopyFile = std::move(file);
    return true;
}

int32_t Collection::PlayCount(int32_t cart) const
{
    // Looks up without inserting, so asking for an unplayed cart adds no entry that a summary
    // would then run through.
    const auto found = m_playCounts.find(cart);
    return found == m_playCounts.end() ? 0 : found->second;
}

void Collection::Collect(const Criteria& criteria, const QString& playoutDataFolder, const DayProgress& progress)
{
    // Days are counted in 64 bits because the difference of two 32-bit days can overflow. Days 100
    // to 102 give 3; an end before the start gives 0, and the loop below does not run.
    const int64_t days =
        criteria.EndDate >= criteria.StartDate ? int64_t(criteria.EndDate) - criteria.StartDate + 1 : 0;
    m_account.Days = int32_t(std::min<int64_t>(days, std::numeric_limits<int32_t>::max()));
    std::vector<PlayLogRecord> records;
    QByteArray wanted;
    int32_t done = 0;
    // The counter is 64-bit so that it can pass an end date at the 32-bit maximum and stop.
    for (int64_t day = criteria.StartDate; day <= criteria.EndDate; ++day) {
        QString path;
        try {
            path = Belvora_PlayLog::PlayLogFileName(playoutDataFolder, vbrt::OleDayToDate(int32_t(day)));
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        // A day that cannot be converted to a date leaves the path empty and gets size -1. Days of
        // size 0 or less are passed over without counting as unreadable, but still count as done
        // for the progress.
        const double size = path.isEmpty() ? -1 : GeneralFunctions::GetFileSize(path);
        if (size > 0) {
            // A remainder means that the last record is incomplete. This is counted before the
            // read, so a log that also fails to read appears under both problems.
            if (std::fmod(size, double(Belvora_PlayLog::kPlayLogRecordLength)) != 0)
                ++m_account.PartRecords;
            if (Belvora_PlayLog::ReadPlayLog(path, records) != 0) {
                ++m_account.DaysUnreadable;
            } else {
                ++m_account.DaysRead;
                wanted.clear();
                qint64 record = 0;
                for (PlayLogRecord& play : records) {
                    ++m_account.PlaysRead;
                    // Counted before any play is skipped, so the name of a damaged play gives its
                    // true position in the log, from 1.
                    ++record;
                    if (!play.TimeAndLengthFinite) {
                        // Its time is not known: it is no play at midnight.
                        m_account.DamagedPlays << Belvora_PlayLog::PlayRecordName(path, record);
                        continue;
                    }
                    if (!IsPlayWanted(criteria, int32_t(day), play))
                        continue;
                    ++m_account.WantedPlays;
                    // The day of the log is written into the record, because the working file
                    // mixes all days and BuildRows takes each row's day from this text.
                    play.PlayDayText = QString::number(day);
                    wanted += play.Encode();
                    const int32_t cart = play.CartNumber();
                    // Plays without a positive cart number go into the working file and so into
                    // the list of plays, but not into a summary.
                    if (cart > 0)
                        ++m_playCounts[cart];
                }
                // The day's wanted plays go out in one write. If it falls short, or there is no
                // working file, all of them are counted as unwritten.
                if (!wanted.isEmpty() && (!m_playCopyFile || m_playCopyFile->write(wanted) != wanted.size())) {
                    const int32_t lost = int32_t(wanted.size() / Belvora_PlayLog::kPlayLogRecordLength);
                    m_account.UnwrittenPlays += lost;
                }
            }
        }
        ++done;
        // The callback stops the collection by returning false; the day just finished is kept, and
        // the days before it too.
        if (progress && !progress(done, m_account.Days))
            break;
    }
    // Brings buffered records into the file, so they are there for anything that opens it by
    // PlayCopyFileName.
    if (m_playCopyFile)
        m_playCopyFile->flush();
}

void Collection::CachedDetails(int32_t cart, bool summary, const PlayLogRecord& play, int32_t& index,
                               std::vector<CartCopyright>& details)
{
    // The two modes are cached apart because they give the same cart different lengths: the cart's
    // total in a summary, the seconds of a play in the list.
    const size_t mode = summary ? 1 : 0;
    auto& known = m_detailIndex[mode];
    const auto found = known.find(cart);
    if (found != known.end()) {
        index = found->second;
        return;
    }
    CartCopyright read;
    try {
        QString file;
        const int32_t rc = ReadCartCopyright(cart, play, summary, read, &file);
        if (rc > 0) {
            // Not a cart without audio: its plays show no details, and it is named once.
            if (!m_detailIndex[1 - mode].contains(cart))
                m_account.UnreadableCarts << Belvora_Cart_Routines::CartNotReadName(cart, file, rc);
            // The failure is remembered like a result, so the cart's next plays do not try the
            // file again until Reset.
            index = -1;
            known.emplace(cart, index);
            return;
        }
        // Reached for 0 and also for -1. If it throws, the entry is still added with what was
        // filled in so far, so the row gets details.
        Sonavel_FN::GetCopyrightDetails(cart, read);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    // Taken before the append, so it is the position the new entry gets: with three entries
    // present the index is 3.
    index = int32_t(details.size());
    details.push_back(read);
    known.emplace(cart, index);
}

// Can be called for both modes after one Collect, and again later, since it changes nothing but
// the caches and the file position.
RowSet Collection::BuildRows(bool summary, const std::vector<QString>& terminalNames,
                             const std::function<void(int32_t done, int32_t total)>& rowProgress)
{
    RowSet set;
    set.Summary = summary;
    set.TerminalNames = terminalNames;
    std::vector<CartCopyright>& details = m_details[summary ? 1 : 0];
    if (summary) {
        // A summary has no single play to pass on. An empty record will do, because the play's
        // length is not used when the total is asked for.
        const PlayLogRecord noPlay = PlayLogRecord::Decode(QByteArray());
        const int32_t total = int32_t(m_playCounts.size());
        int32_t done = 0;
        for (const auto& [cart, count] : m_playCounts) {
            ++done;
            if (count <= 0)
                continue;
            Row row;
            row.Cart = cart;
            row.Count = count;
            CachedDetails(cart, true, noPlay, row.Details, details);
            set.Rows.push_back(row);
            // Reports at each thousandth cart, so 2500 carts give calls at 1000 and 2000 and none
            // at the end.
            if (rowProgress && done % 1000 == 0)
                rowProgress(done, total);
        }
        // Copied after the loop, because CachedDetails adds to the list while the rows are made.
        set.Details = details;
        return set;
    }
    // Collect leaves the position at the end of the file, so reading must first go back to the
    // start.
    if (!m_playCopyFile || !m_playCopyFile->seek(0)) {
        set.Details = details;
        return set;
    }
    const int32_t noCarts = Belvora_Cart_Routines::WendralSettings().NoCarts;
    const qsizetype total = m_playCopyFile->size() / Belvora_PlayLog::kPlayLogRecordLength;
    set.Rows.reserve(size_t(total));
    qsizetype done = 0;
    PlayLogRecord play;
    while (done < total) {
        // A total of 5000 records is read as 2048, 2048 and 904.
        const qsizetype count = std::min<qsizetype>(kRecordsPerRead, total - done);
        const QByteArray block = m_playCopyFile->read(count * Belvora_PlayLog::kPlayLogRecordLength);
        const qsizetype whole = block.size() / Belvora_PlayLog::kPlayLogRecordLength;
        // Without a whole record `done` would not advance, so a failed read must end the loop
        // here.
        if (whole == 0)
            break;
        for (qsizetype i = 0; i < whole; ++i) {
            // The working file is this class's own: only the fields the rows use are read.
            const char* in = block.constData() + i * Belvora_PlayLog::kPlayLogRecordLength;
            // These offsets must match the layout that PlayLogRecord::Encode writes: cart text at
            // 0, day text at 52, start time at 366, length at 370 and computer number at 374. They
            // are filled in before the row takes its cart and day from them.
            play.CartNumberText = vbrt::FromAnsi(in, 32);
            play.PlayDayText = vbrt::FromAnsi(in + 52, 8);
            play.StartTimeOfDay = FiniteOrZero(RecordBytes::Get<float>(in, 366));
            play.SecondsPlayed = FiniteOrZero(RecordBytes::Get<float>(in, 370));
            play.ComputerNumber = RecordBytes::Get<int16_t>(in, 374);
            Row row;
            row.Cart = play.CartNumber();
            row.Day = play.PlayDay();
            row.TimeOfDay = play.StartTimeOfDay;
            row.SecondsPlayed = play.SecondsPlayed;
            row.Terminal = play.ComputerNumber;
            row.Count = 1;
            // Carts above the station's number of carts are not looked up; their plays still get a
            // row.
            if (row.Cart > 0 && row.Cart <= noCarts)
                CachedDetails(row.Cart, false, play, row.Details, details);
            set.Rows.push_back(row);
        }
        done += whole;
        // Called once per block, so the steps are up to 2048 records and the last call reaches the
        // total when all were read.
        if (rowProgress)
            rowProgress(int32_t(done), int32_t(total));
    }
    set.Details = details;
    return set;
}

} // namespace CopyrightPlays
