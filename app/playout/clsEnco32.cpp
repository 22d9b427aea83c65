/*
 * Loads Enco's cut table into a sorted list in memory and answers hard-disk items and reference
 * walks from it. AudioInitialise, called by BeginUpdate while no list is loaded, fills m_cuts;
 * until then look-ups give null and walks give empty text rather than an error. References pass
 * through FiveDigits before each binary search, because the list is ordered by key text and
 * numeric keys are stored in that form. Range and validity checks work on the numbers alone, and
 * the playlist names come straight from the disk.
 */
#include "app/playout/clsEnco32.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/TextLogLookups.h"
#include "classes/clsHardDiskItem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/Strings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// One row of the catalogue as the adapter reads it: every field through its text; a field that
// is missing from the table or Null holds no value.
struct clsEnco32::Cut {
    QString Key; // the Cut field's text
    std::optional<QString> Location, Ext, Title, Artist, OutCue, Agency;
    // Tells a table without an Artist column from a row whose artist is Null. GetHardDiskItem uses
    // OutCue in the first case only; in the second the artist stays empty.
    bool HasArtistColumn = false;
    // Unset is kept apart from 0 here because EndTime needs the difference: unset means no end
    // mark, while 0 would be compared with the total length.
    std::optional<double> StartTime, EndTime, TotLength, SegueStart, SegueLen;
    // Kept as read and turned into day numbers only in GetHardDiskItem, which first looks at the
    // text of KillDate.
    QVariant StartDate, KillDate;
};

namespace {

const QString kName = QStringLiteral("Enco DADpro 32");

using TextLogLookups::LeadingNumber;

// Zero fails, so a text without a leading number is refused as well. The upper limit is the
// largest number that five digits can hold.
bool validNumber(double value)
{
    return value > 0 && value <= 99999;
}

// A field's value through its text: a number as the runtime writes it, a date as its date.
QString fieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
        return TextLogLookups::NumberText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        // Month first, the same layout that catalogueDay expects in a text column; the time of day
        // is dropped.
        return value.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"));
    default:
        return value.toString();
    }
}

// A negative field index means the table has no such column. It gives the same empty result as a
// Null, so callers need no test of their own.
std::optional<QString> textField(const jet::Recordset& rows, int field, bool trimmed)
{
    if (field < 0)
        return std::nullopt;
    const QVariant value = rows.Value(field);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = fieldText(value);
    return trimmed ? vbrt::Trim(text) : text;
}

// Has three outcomes: no value for a missing column or a Null, 0 for a date or a number that isn't
// finite, else the number. A blank text counts as 0, not as no value, which matters for EndTime in
// AudioInitialise.
std::optional<double> numberField(const jet::Recordset& rows, int field)
{
    if (field < 0)
        return std::nullopt;
    const QVariant value = rows.Value(field);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong) {
        const double number = value.toDouble();
        // Stops NaN and infinity here, since these values later go into comparisons and float
        // fields of the item.
        return std::isfinite(number) ? number : 0.0;
    }
    if (value.typeId() == QMetaType::QDateTime)
        return 0.0;
    return LeadingNumber(value.toString());
}

// The key of a Cut field: a number as its five-digit text, a text as stored without its
// trailing blanks.
QString cutKey(const QVariant& value)
{
    // The number 42 becomes "00042", the form FiveDigits gives a reference. A text "00042   " only
    // loses its padding, without which findCut's test for equality would fail.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong)
        return clsEnco32::FiveDigits(TextLogLookups::NumberText(value.toDouble()));
    QString text = fieldText(value);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The day number of a catalogue date: a date field as it is; a text with the month in
// characters 1-2, the day in 4-5 and the year from 7 (two-digit years by the date window).
// Nothing for anything that is no date.
std::optional<int32_t> catalogueDay(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDate date = value.toDateTime().date();
        if (!date.isValid())
            return std::nullopt;
        // Days are counted from 30 December 1899, the zero day of OLE dates, so 1 January 1900
        // gives 2.
        return int32_t(QDate(1899, 12, 30).daysTo(date));
    }
    const QString text = fieldText(value);
    if (vbrt::Trim(text).isEmpty())
        return std::nullopt;
    const auto whole = [](const QString& part) -> std::optional<int32_t> {
        const QString t = vbrt::Trim(part);
        // Nine digits make at most 999999999, which fits an int, so toInt below cannot overflow.
        if (t.isEmpty() || t.size() > 9)
            return std::nullopt;
        // isDigit also accepts the digits of other scripts, so codes above 127 are refused
        // separately.
        for (const QChar c : t)
            if (!c.isDigit() || c.unicode() > 127)
                return std::nullopt;
        return t.toInt();
    };
    const auto month = whole(text.mid(0, 2));
    const auto day = whole(text.mid(3, 2));
    const auto year = whole(text.mid(6));
    // For "03/15/2024" the parts are 3, 15 and 2024; the separators at characters 3 and 6 are
    // skipped without being checked. The day has no range test here, but comes from two characters
    // at most, so the int16_t casts below lose nothing.
    if (!month || !day || !year || *month < 1 || *month > 12 || *year > 9999)
        return std::nullopt;
    try {
        return GeneralFunctions::MakeDate(int16_t(*day), int16_t(*month), *year);
    } catch (const vbrt::VbError&) {
        // A date that MakeDate refuses counts as no date, and the error record is cleared so that
        // later code doesn't find this error in it.
        vbrt::Err().Clear();
        return std::nullopt;
    }
}

// Must order keys exactly as the sort in AudioInitialise does, or the binary searches miss
// entries. Both compare text, not numbers, which agrees with number order as long as the keys have
// five digits.
bool lessKey(const clsEnco32::Cut& cut, const QString& key)
{
    return cut.Key < key;
}

} // namespace

clsEnco32::clsEnco32()
{
    SetLogSettings(TextLogDefaultSettings(QStringLiteral(".TXT"), QStringLiteral("MMDDYY")));
    SetPlayLogSettings(QStringLiteral("Prefix=\"DAD1\" Suffix=\".DOW\" Format=\"\""));
    SetAudioSettings(QStringLiteral("AudioConfigPath=\"C:\\DAD\""));
}

clsEnco32::~clsEnco32() = default;

// The new object has the default settings and no catalogue; it loads its own list when it is first
// needed.
std::shared_ptr<iPlayoutSystem> clsEnco32::EmptyCopy() const
{
    return std::make_shared<clsEnco32>();
}

QString clsEnco32::HumanName() const
{
    return kName;
}

QString clsEnco32::ShortName() const
{
    return QStringLiteral("Enco32");
}

QString clsEnco32::AudioConfigurationPathExplanation() const
{
    return QStringLiteral("This is the location of your main Enco folder on your system - this is usually just "
                          "\"C:\\DAD\"");
}

enVTAudioFlags clsEnco32::AudioFlags() const
{
    return enVTAudioFlags(afReadableAudio | afBrowseableAudio | afNumericReference | afUsesConfigurationPath);
}

enVTLogFlags clsEnco32::LogFlags() const
{
    return enVTLogFlags(lfAdvancedRunToTimeEvents | lfChainEvents | lfRotateEvents | lfCommandEvents | lfUsesFilenames);
}

enVTPlayLogFlags clsEnco32::PlayLogFlags() const
{
    return enVTPlayLogFlags(plfPlayLogs | plfInhibitExtensionChange | plfUsesFilenames);
}

QString clsEnco32::ClockEntryShortCaption(int16_t index) const
{
    switch (index) {
    case 1:
        return QStringLiteral("Branch");
    case 2:
        return QStringLiteral("Cut");
    case 11:
        return QStringLiteral("Exec");
    case 51:
        return QStringLiteral("Rot.");
    case 71:
        return QStringLiteral("Fill St");
    case 79:
        return QStringLiteral("Fill End");
    case 91:
        return QStringLiteral("Chain");
    default:
        return QString();
    }
}

// Only kinds whose long wording differs are listed; the rest take the short caption, so 2 gives
// "Cut" in both.
QString clsEnco32::ClockEntryLongCaption(int16_t index) const
{
    switch (index) {
    case 51:
        return QStringLiteral("Rotate");
    case 71:
        return QStringLiteral("AutoFill Start");
    case 79:
        return QStringLiteral("AutoFill End");
    default:
        return ClockEntryShortCaption(index);
    }
}

QString clsEnco32::CartChunkSystemWord() const
{
    return QStringLiteral("Enco Cuts");
}

// The result of AudioInitialise says nothing about success and is ignored. If loading failed,
// m_cuts is still null and the next BeginUpdate tries again.
bool clsEnco32::BeginUpdate()
{
    if (!TextLogAdapter::BeginUpdate())
        return false;
    if (!CatalogueOpen())
        AudioInitialise();
    return true;
}

// Fills a separate list and hands it to m_cuts only when all rows are read and sorted, so a
// failure halfway leaves the earlier state as it was. A call while a list is loaded reads the
// table again and replaces the list, after which pointers from findCut may no longer hold.
bool clsEnco32::AudioInitialise()
{
    const QString configPath = PlayoutSetting(AudioSettings(), PlayoutSettingsKeys::AudioConfigPath);
    if (vbrt::Trim(configPath).isEmpty())
        return false;
    try {
        QString folderPath = configPath;
        if (!folderPath.endsWith(QLatin1Char('\\')) && !folderPath.endsWith(QLatin1Char('/')))
            folderPath += QLatin1Char('\\');
        const std::optional<QString> folder = paths::TryResolve(folderPath + QStringLiteral("FILES"));
        if (!folder || !QFileInfo(*folder).isDir())
            return false;
        const QStringList tables = QDir(*folder).entryList({QStringLiteral("*.dbf")}, QDir::Files | QDir::Hidden,
                                                           QDir::Name | QDir::IgnoreCase);
        // Without a table file there is nothing to open, so this leaves before the database layer
        // is involved.
        if (tables.isEmpty())
            return false;
        jet::OpenOptions options;
        options.ReadOnly = true;
        // For dBASE the folder is the database and each .dbf file in it a table, hence the folder
        // path here and the bare table name below.
        const jet::DatabasePtr database = jet::OpenDatabase(*folder, options, QStringLiteral("dBASE III;"));
        const jet::RecordsetPtr rows = database->OpenTable(QStringLiteral("cuts"));
        // Finds a column's index by name, whatever its case, or gives -1. The field readers take
        // -1 as a missing value, so every column but Cut is optional.
        const auto column = [&](const char* name) {
            const QString wanted = QString::fromLatin1(name);
            const QVector<jet::Field>& fields = rows->Fields();
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].Name.compare(wanted, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        const int cut = column("Cut");
        if (cut < 0)
            return false;
        const int location = column("Location"), ext = column("ext"), title = column("Title"),
                  artist = column("Artist"), outCue = column("OutCue"), agency = column("Agency"),
                  startTime = column("StartTime"), endTime = column("EndTime"), totLength = column("Tot_Length"),
                  segueStart = column("SegueStart"), segueLen = column("SegueLen"), startDate = column("StartDate"),
                  killDate = column("KillDate");
        auto cuts = std::make_shared<std::vector<Cut>>();
        // A negative record count would turn into a huge size_t, so it is raised to 0 first. The
        // count only reserves space; the loop runs until the end of the rows.
        cuts->reserve(size_t(std::max<qint64>(rows->RecordCount(), 0)));
        if (rows->RecordCount() > 0)
            rows->MoveFirst();
        for (; !rows->IsEOF(); rows->MoveNext()) {
            // Rows without a key are left out, since no reference could find them.
            const QVariant key = rows->Value(cut);
            if (!key.isValid() || key.isNull())
                continue;
            Cut c;
            c.Key = cutKey(key);
            if (c.Key.isEmpty())
                continue;
            // Location and Ext keep their blanks, as they become parts of the file name; the texts
            // after them are trimmed.
            c.Location = textField(*rows, location, false);
            c.Ext = textField(*rows, ext, false);
            c.Title = textField(*rows, title, true);
            c.HasArtistColumn = artist >= 0;
            c.Artist = textField(*rows, artist, true);
            c.OutCue = textField(*rows, outCue, true);
            c.Agency = textField(*rows, agency, true);
            c.StartTime = numberField(*rows, startTime);
            c.EndTime = numberField(*rows, endTime);
            // numberField reads a blank text as 0. Without this reset, such a cut with a length
            // above 0 would pass the test in GetHardDiskItem and get an EndTime note of zero.
            if (c.EndTime && endTime >= 0 && vbrt::Trim(fieldText(rows->Value(endTime))).isEmpty())
                c.EndTime.reset();
            c.TotLength = numberField(*rows, totLength);
            c.SegueStart = numberField(*rows, segueStart);
            c.SegueLen = numberField(*rows, segueLen);
            if (startDate >= 0)
                c.StartDate = rows->Value(startDate);
            if (killDate >= 0)
                c.KillDate = rows->Value(killDate);
            cuts->push_back(std::move(c));
        }
        rows->Close();
        database->Close();
        // The stable sort keeps rows with equal keys in table order. As findCut takes the first
        // match, the earliest row in the table wins when a cut number occurs twice.
        std::stable_sort(cuts->begin(), cuts->end(), [](const Cut& a, const Cut& b) { return a.Key < b.Key; });
        m_cuts = std::move(cuts);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    } catch (const std::exception&) {
    }
    return false;
}

// "7.5" gives "00008" and "6.5" gives "00006", as halves go to the even number. Longer numbers are
// not cut: "123456" stays as it is.
QString clsEnco32::FiveDigits(const QString& reference)
{
    const double number = vbrt::RoundHalfEven(LeadingNumber(reference));
    // Below this limit a double holds whole numbers exactly and fits a qint64; larger ones are
    // left to Format.
    if (std::fabs(number) < 1e15) {
        const qint64 whole = qint64(number);
        // The sign is taken off before padding and put back after it, so -42 gives "-00042" and
        // not "00-42".
        const QString digits = QString::number(whole < 0 ? -whole : whole).rightJustified(5, QLatin1Char('0'));
        return whole < 0 ? QLatin1Char('-') + digits : digits;
    }
    return vbrt::Format(number, QStringLiteral("00000"), QLocale::c());
}

// Expects a key already in the catalogue's form. The pointer leads into the list m_cuts holds and
// should not be kept beyond the call that needs it.
const clsEnco32::Cut* clsEnco32::findCut(const QString& key) const
{
    if (!m_cuts)
        return nullptr;
    const auto it = std::lower_bound(m_cuts->begin(), m_cuts->end(), key, lessKey);
    return it != m_cuts->end() && it->Key == key ? &*it : nullptr;
}

// Looks at the number alone; a valid reference need not exist in the catalogue.
bool clsEnco32::IsHardDiskReferenceValid(const QString& HDRef)
{
    return validNumber(LeadingNumber(HDRef));
}

// Both ends belong to the range, and all three numbers must be valid on their own. A range that
// runs backwards contains nothing. The numbers are compared unrounded, so 10.5 is not within 10 to
// 10.
bool clsEnco32::IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd)
{
    const double value = LeadingNumber(HDRef), from = LeadingNumber(RangeStart), to = LeadingNumber(RangeEnd);
    if (!validNumber(value) || !validNumber(from) || !validNumber(to) || to < from)
        return false;
    return value >= from && value <= to;
}

// Gives null for an invalid number, an unknown cut or a catalogue that isn't loaded. The last
// parameter has no name and no effect: the same fields are filled either way.
std::shared_ptr<clsHardDiskItem> clsEnco32::GetHardDiskItem(const QString& HDRef, enHDItemType ItemType, bool)
{
    if (!IsHardDiskReferenceValid(HDRef))
        return nullptr;
    const double number = vbrt::RoundHalfEven(LeadingNumber(HDRef));
    const Cut* cut = findCut(FiveDigits(HDRef));
    if (!cut)
        return nullptr;
    // The search uses "00042", but the item's reference and its file name use "42", as in
    // Location\42.Ext.
    const QString plain = QString::number(qint64(number));

    auto item = std::make_shared<clsHardDiskItem>();
    item->BackColour = 0xFFC0C0;
    item->TextColour = int32_t(0x80000012u);
    item->Reference = plain;
    item->AudioFileName =
        cut->Location.value_or(QString()) + QLatin1Char('\\') + plain + QLatin1Char('.') + cut->Ext.value_or(QString());

    const QString artist = cut->HasArtistColumn ? cut->Artist.value_or(QString()) : cut->OutCue.value_or(QString());
    if (ItemType == hitSong) {
        item->ItemTitle = cut->Title.value_or(QString());
        item->SetArtistName(1, artist);
        item->SetArtistName(2, cut->Agency.value_or(QString()));
    } else if (ItemType == hitLink) {
        item->ItemTitle = cut->Title.value_or(QString());
    } else {
        item->SetDescription(1, cut->Title.value_or(QString()));
        item->SetDescription(2, artist);
        item->SetDescription(3, cut->Agency.value_or(QString()));
        // Joins the descriptions and passes over empty ones, so a title "News", no artist and the
        // agency "North" give "News North" with a single blank.
        QString title = item->Description(1);
        for (int16_t line = 2; line <= 3; ++line)
            if (!item->Description(line).isEmpty())
                title += QLatin1Char(' ') + item->Description(line);
        item->ItemTitle = title;
    }

    const double startTime = cut->StartTime.value_or(0.0);
    const double totLength = cut->TotLength.value_or(0.0);
    // StartTime and EndTime only become notes. The item's own times below run from 0 to the total
    // length whatever these marks say.
    if (startTime > 0)
        item->NotesRTF += QStringLiteral("** StartTime=") + GeneralFunctions::SecondsToTimeText(startTime, 0) +
                          QStringLiteral(" **\r\n");
    // The note appears only if audio goes on after the mark: a length of 180 with an end at 175
    // gets one, an end at 180 does not.
    if (cut->EndTime && totLength > *cut->EndTime)
        item->NotesRTF += QStringLiteral("** EndTime=") + GeneralFunctions::SecondsToTimeText(*cut->EndTime, 0) +
                          QStringLiteral(" **\r\n");

    item->AudioStart = 0;
    item->AudioEnd = float(totLength);
    item->TotalLength = float(totLength);
    item->IntroStart = 0;
    item->IntroEnd = 0;
    const double segueStart = cut->SegueStart.value_or(0.0);
    const double segueLen = cut->SegueLen.value_or(0.0);
    // With SegueStart 170 and SegueLen 180 the extro is 170, and as 173 is below 180 the item is
    // marked as fading. With SegueStart 178 the sum is 181 and EndType stays as it was. A missing
    // SegueLen counts as 0 and never marks a fade.
    if (segueStart > 0) {
        item->Extro = float(segueStart);
        if (segueStart + 3 < segueLen)
            item->EndType = cheFades;
    } else {
        // Without a segue point the extro is the whole SegueLen, or 0 if that is missing too.
        item->Extro = float(segueLen);
    }
    item->HookStart = 0;
    item->HookEnd = 0;

    // A missing or unreadable date leaves the item's own initial value in place; the same holds
    // for the end date.
    if (const auto day = catalogueDay(cut->StartDate))
        item->AirStartDate = *day;
    // A KillDate with the word DELETE in it, in upper or lower case, is not read as a date and
    // sets no end date.
    if (!fieldText(cut->KillDate).contains(QStringLiteral("DELETE"), Qt::CaseInsensitive))
        if (const auto day = catalogueDay(cut->KillDate))
            item->AirEndDate = *day;
    return item;
}

// Finds the first cut at or after the start. With cuts 00010 and 00020, a start of 10 gives 00010,
// 15 gives 00020 and 21 gives an empty text. An empty start becomes "00000" and so leads to the
// beginning of the list.
QString clsEnco32::GetFirstUsedHardDiskReference(const QString& StartHDRef)
{
    if (!m_cuts)
        return QString();
    const auto it = std::lower_bound(m_cuts->begin(), m_cuts->end(), FiveDigits(StartHDRef), lessKey);
    return it != m_cuts->end() ? it->Key : QString();
}

QString clsEnco32::GetFirstHardDiskReference(const QString& StartHDRef)
{
    return GetFirstUsedHardDiskReference(StartHDRef);
}

QString clsEnco32::GetLastHardDiskReference(const QString& EndHDRef)
{
    if (!m_cuts || m_cuts->empty())
        return QString();
    // Empty means no upper limit here. Passed on to FiveDigits it would become "00000" and exclude
    // every cut above that.
    if (EndHDRef.isEmpty())
        return m_cuts->back().Key;
    const QString key = FiveDigits(EndHDRef);
    const auto it =
        std::upper_bound(m_cuts->begin(), m_cuts->end(), key, [](const QString& k, const Cut& c) { return k < c.Key; });
    // The step back from the upper bound gives the greatest key not above the limit. At the
    // beginning of the list there is nothing to step back to, so the answer is empty.
    return it != m_cuts->begin() ? std::prev(it)->Key : QString();
}

// Goes strictly beyond the given cut and past all rows with the same key, so a walk that passes
// each answer back in always moves on and ends with an empty text. The given cut itself need not
// exist.
QString clsEnco32::GetNextHardDiskReference(const QString& StartHDRef)
{
    if (!m_cuts)
        return QString();
    const QString key = FiveDigits(StartHDRef);
    const auto it =
        std::upper_bound(m_cuts->begin(), m_cuts->end(), key, [](const QString& k, const Cut& c) { return k < c.Key; });
    return it != m_cuts->end() ? it->Key : QString();
}

// The lower bound is the first row with this key or a greater one, so the row before it has a
// smaller key even if the given cut occurs several times.
QString clsEnco32::GetPreviousHardDiskReference(const QString& StartHDRef)
{
    if (!m_cuts)
        return QString();
    const auto it = std::lower_bound(m_cuts->begin(), m_cuts->end(), FiveDigits(StartHDRef), lessKey);
    return it != m_cuts->begin() ? std::prev(it)->Key : QString();
}

// Reads the folder anew on each call and keeps no copy, so the names follow changes on the disk.
QStringList clsEnco32::playlistNames() const
{
    // The empty first element is there on every way out, so callers get a list of at least one
    // even without a path or folder.
    QStringList names{QString()};
    const QString configPath = PlayoutSetting(AudioSettings(), PlayoutSettingsKeys::AudioConfigPath);
    if (configPath.isEmpty())
        return names;
    QString folderPath = configPath;
    if (!folderPath.endsWith(QLatin1Char('\\')) && !folderPath.endsWith(QLatin1Char('/')))
        folderPath += QLatin1Char('\\');
    const std::optional<QString> folder = paths::TryResolve(folderPath + QStringLiteral("Files\\Playlist"));
    if (!folder)
        return names;
    for (const QString& file : QDir(*folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        names << GeneralFunctions::GetFileNameNoExtension(file);
    return names;
}

// Chains and rotates share one folder, so this and GetRotateReferences offer the same names.
QStringList clsEnco32::GetChainReferences()
{
    return playlistNames();
}

QStringList clsEnco32::GetRotateReferences()
{
    return playlistNames();
}

QStringList clsEnco32::GetTimeDescriptions()
{
    return {QString(), QStringLiteral("Hard"), QStringLiteral("Soft"), QStringLiteral("Backtime")};
}
