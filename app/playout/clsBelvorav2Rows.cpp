/*
 * Turns a scheduler log entry into a row of the station's Log table in two steps. MapEntry works
 * out the values in a plain StationLogRow without touching the recordset; FillRow then puts them
 * into the open record, cutting texts to the widths ColumnSizes::Of has read. The RowContext
 * carries the playout mode from one entry to the next and gathers the problems found. The entries
 * of an hour therefore have to be mapped with the hour start first, as it sets the mode that later
 * rows read.
 */
#include "app/playout/clsBelvorav2Rows.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/BelvoraLogSending.h"
#include "app/playout/BelvoraStationInformation.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/TextLogLookups.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/Strings.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Belvorav2Rows {

using namespace TextLogLookups;

namespace {

using namespace BelvoraLogSending;

float finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Also turns a double too large for a float into 0, as 1e39 is. The test comes before the cast
// because converting such a value is undefined in C++.
float finite(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max()) ? float(value) : 0.0f;
}

const clsSVDatabase* database()
{
    return ProgramDatabase();
}

// Outside 1 to 32, or without a database, the answer is a default LookupInfo, so callers can read
// its members without a check.
LookupInfo songCategory(int16_t n)
{
    const clsSVDatabase* db = database();
    return db && n >= 1 && n <= 32 ? db->SongCategory(n) : LookupInfo();
}

LookupInfo songType(int16_t n)
{
    const clsSVDatabase* db = database();
    return db && n >= 1 && n <= 32 ? db->SongType(n) : LookupInfo();
}

LookupInfo linkCategory(int16_t n)
{
    const clsSVDatabase* db = database();
    return db && n >= 1 && n <= 32 ? db->LinkCategory(n) : LookupInfo();
}

float advertLength()
{
    const clsSVDatabase* db = database();
    return db ? finite(db->EstimatedAdvertDuration) : 0.0f;
}

// The cart of a reference number: nothing for a number that names no cart of the store (0 or
// less, beyond 32 bits, or refused by the store), else the cart as read (the empty cart, with
// TotalLength -1, when it has no audio). A record that could not be read raises
// BelvoraLogSending::CartNotRead.
std::optional<Belvora_Cart_Routines::CartRecord> readCart(double number)
{
    // The negated comparison refuses NaN along with 0 and less. The upper bound keeps the cast
    // below in range: 3000000000 names no cart.
    if (!(number > 0) || number > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    // Rounding can bring a small number down to 0, hence the second test: 0.4 and 0.5 both give 0,
    // while 1.5 and 2.5 both give 2.
    const double whole = vbrt::RoundHalfEven(number);
    if (!(whole > 0))
        return std::nullopt;
    return BelvoraLogSending::ReadSendCart(int32_t(whole));
}

QString (&cut)(const QString&, int) = BelvoraStationInformation::Cut;

int definedSize(const jet::Database& station, const QString& column, int fallback)
{
    try {
        // A column that reports no size and one whose lookup raises an error both end in the
        // fallback.
        const int size = station.GetField(QStringLiteral("Log"), column).Size;
        return size > 0 ? size : fallback;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return fallback;
    }
}

// Works on a row MapEntry has already typed as kLink, and may change that type. length comes in as
// the entry's own and is replaced by the category's average when the entry has a category.
void mapLink(const LogEntry& entry, double rn, StationLogRow& row, float& length)
{
    row.Information[0] = finite(entry.Number);
    row.Information[1] = float(entry.Category);
    row.Information[2] = float(entry.Type);
    if (entry.Category >= 1 && entry.Category <= 32)
        row.InformationString[0] = linkCategory(entry.Category).Description;
    if (entry.Category > 0)
        length = finite(linkCategory(entry.Category).AverageLength);
    // Without a link number the return comes before HDReference is filled, so there is no cart to
    // read and the length set above stands.
    if (!(entry.Number > 0)) {
        row.EntryStatus = 1;
        return;
    }
    // rn is the number read from the entry's text, not the link's number. Without it the link is
    // sent under a type of its own and with no cart reference.
    if (rn > 0) {
        row.HDReference = NumberText(rn);
    } else {
        row.EntryType = kLinkWithoutAudio;
        row.HDReference.clear();
    }
    if (const FoundRow* link = FindLink(entry.Number))
        TakeLinkDetails(link, row, LeadingNumberText);
    row.EntryStatus = 2;
}

// Fills the row from the entry first and then from the song's record, so a value the record holds
// wins and one it lacks leaves the row as it was. The fade and drop options come last because they
// override both. flags is MapEntry's working copy of the entry's options.
void mapSong(const LogEntry& entry, double rn, RowContext& context, StationLogRow& row, float& length, int32_t& flags)
{
    row.HDReference = NumberText(rn);
    row.Information[0] = finite(entry.Number);
    row.Information[1] = float(entry.Category);
    row.Information[2] = float(entry.Type);
    if (entry.Category >= 1 && entry.Category <= 32)
        row.InformationString[0] = songCategory(entry.Category).Description;
    if (entry.Type >= 1 && entry.Type <= 32)
        row.InformationString[1] = songType(entry.Type).Description;
    if (entry.Category > 0)
        length = finite(songCategory(entry.Category).AverageLength);
    if (const FoundRow* song = FindSong(entry.Number)) {
        const QVariant ending = ValueOf(song, QStringLiteral("EndingType"));
        if (ending.isValid())
            row.EndingType = ending.toInt();
        if (const auto notes = TextOf(song, QStringLiteral("Notes")))
            row.Notes = PlainNotes(*notes);
        if (const auto web = TextOf(song, QStringLiteral("WebNotes")))
            row.WebText = *web;
        const QVariant titleNumber = ValueOf(song, QStringLiteral("TitleNumber"));
        const QVariant artists[3] = {ValueOf(song, QStringLiteral("ArtistNumber1")),
                                     ValueOf(song, QStringLiteral("ArtistNumber2")),
                                     ValueOf(song, QStringLiteral("ArtistNumber3"))};
        const std::optional<QString> reference = TextOf(song, QStringLiteral("HDReference"));
        if (titleNumber.isValid()) {
            if (const auto title = TextOf(FindSongTitle(titleNumber), QStringLiteral("ItemTitle")))
                row.Description[0] = *title;
        }
        // The artists keep their own slots, Description2 to Description4, so a missing second
        // artist leaves a gap and does not move the third up.
        for (int k = 0; k < 3; ++k) {
            if (!artists[k].isValid())
                continue;
            if (const auto name = TextOf(FindArtist(artists[k]), QStringLiteral("ArtistName")))
                row.Description[1 + k] = *name;
        }
        // The reference in the song's record replaces the one from the entry's text: with 12 in
        // the entry and "345 A" in the record, cart 345 is used.
        if (reference)
            row.HDReference = LeadingNumberText(*reference);
    }
    row.EntryStatus = entry.Number > 0 ? 2 : 1;
    // Clears the bit of value 2 and forces ending type 2 over what the record gave. With options 7
    // and both settings on, 7 becomes 5, then 4, and MapEntry's mask of 3 leaves 0.
    if (context.FadeOption) {
        flags &= ~2;
        row.EndingType = 2;
    }
    if (context.DropOption)
        flags &= ~1;
}

} // namespace

// Takes the number a text begins with: "345 A" gives "345". A text without one, or a value that is
// not finite, gives the text of 0.
QString LeadingNumberText(const QString& text)
{
    const double value = vbrt::Val(text);
    return NumberText(std::isfinite(value) ? value : 0.0);
}

// The last argument of each call is the width used when the table gives none. InformationString2
// has no size of its own: FillRow cuts it to the width of InformationString1.
ColumnSizes ColumnSizes::Of(const jet::Database& station)
{
    ColumnSizes sizes;
    for (int k = 0; k < 4; ++k)
        sizes.Description[k] = definedSize(station, QStringLiteral("Description%1").arg(k + 1), 255);
    sizes.InformationString = definedSize(station, QStringLiteral("InformationString1"), 250);
    sizes.Notes = definedSize(station, QStringLiteral("Notes"), 0);
    return sizes;
}

// Returns False for a kind with no mapping; the row is already reset by then and should not be
// written. length starts as the entry's own, may be replaced according to the kind, and is
// replaced once more when the cart behind the row has audio.
bool MapEntry(const LogEntry& entry, RowContext& context, StationLogRow& row, float& length)
{
    row = StationLogRow();
    length = finite(entry.Length);
    const QString field = FixedField(entry.Text);
    const QString reference = vbrt::Trim(field);
    const double rawNumber = vbrt::Val(reference);
    const double rn = std::isfinite(rawNumber) ? rawNumber : 0.0;
    // Seconds from midnight: hour 14 gives 50400.
    const float hourStart = float(context.Hour) * 3600.0f;

    row.EstimatedStartTime = finite(context.EstimatedStart);
    row.EntryStatus = 0;
    row.ItemReference = reference;
    row.SchedulerReference = QString::number(entry.EntryReference);
    // A copy, because mapSong may clear bits in it; the untouched entry.Options is still read for
    // the end type below.
    int32_t flags = entry.Options;
    bool hourStartRow = false;

    switch (entry.Kind) {
    case kEntryHourStart: {
        row.EntryType = kEntryHourStart;
        row.EntryStatus = 2;
        // Stays in the context for the rows that follow, where it helps decide ActualEndType.
        context.PlayoutMode = entry.Type;
        row.EntryFlags = 1;
        if ((entry.Options & 1) != 0) {
            // Sets bit 15 and those above it, worked out unsigned: 1 becomes 0xFFFF8001, which is
            // stored as -32767.
            row.EntryFlags = int32_t(uint32_t(row.EntryFlags) | 0xFFFF8000u);
            context.PlayoutMode = 2;
        }
        row.Information[0] = context.PlayoutMode == 2 ? 2.0f : 1.0f;
        // The clock's title; a header row whose title is Null gives the empty text.
        const FoundRow* clock = FindClockHeader(reference);
        row.Description[0] = clock ? TextOf(clock, QStringLiteral("Notes")).value_or(QString()) : reference;
        row.ReferenceStartTime = hourStart;
        hourStartRow = true;
        break;
    }
    case kAbsoluteTime:
        row.EntryType = kAbsoluteTime;
        row.EntryStatus = 2;
        // The number counts seconds from the start of the hour: in hour 9, 1800 gives 32400 + 1800
        // = 34200, which is 09:30. The sum is made in double so that finite can catch one too
        // large.
        row.ReferenceStartTime = finite(double(hourStart) + entry.Number);
        length = 0;
        break;
    case kCart:
        row.EntryType = kCart;
        row.EntryStatus = 2;
        row.HDReference = NumberText(rn);
        if (const auto cart = readCart(rn); cart && !cart->IsEmpty()) {
            for (int k = 0; k < 3; ++k)
                row.Description[k] = cart->Description[size_t(k)];
        }
        break;
    case kLink:
        row.EntryType = kLink;
        mapLink(entry, rn, row, length);
        break;
    case kAdvertBreak:
        row.EntryType = kAdvertBreak;
        row.EntryStatus = 1;
        row.ReferenceStartTime = finite(double(hourStart) + entry.Number);
        length = advertLength();
        break;
    case kHardware:
        row.EntryType = kHardware;
        row.EntryStatus = 2;
        row.Information[0] = finite(entry.Number);
        row.Information[1] = float(entry.ActionIndex);
        break;
    case kSong:
        row.EntryType = kSong;
        mapSong(entry, rn, context, row, length, flags);
        break;
    case kShowRules:
        row.EntryType = kShowRulesRow;
        row.EntryStatus = 2;
        row.ItemReference = field;
        row.Description[0] = reference;
        break;
    case kCommand:
        row.EntryType = kCommand;
        row.EntryStatus = 2;
        break;
    case kSplitHardDisk:
        row.EntryType = kSplitHardDisk;
        row.EntryStatus = 2;
        row.HDReference = NumberText(rn);
        length = finite(linkCategory(1).AverageLength);
        break;
    case kSplitCartGroup:
        row.EntryType = kSplitCartGroup;
        row.EntryStatus = 2;
        // The number goes to Information1 and HDReference is not filled, so no cart is read and
        // the average length of link category 1 stands.
        row.Information[0] = finite(rn);
        length = finite(linkCategory(1).AverageLength);
        break;
    case kSplitAdvertBreak:
        row.EntryType = kSplitAdvertBreak;
        row.EntryStatus = 2;
        row.ReferenceStartTime = finite(double(hourStart) + entry.Number);
        length = advertLength();
        break;
    default:
        return false;
    }

    // The hour start is left out because the mask would cut its -32767 down to 1.
    if (!hourStartRow)
        row.EntryFlags = flags & 3;

    // The cart behind the audio reference gives the row its length.
    const double audio = vbrt::Val(row.HDReference);
    // The reference is read back from the row and not taken from rn, because mapSong may have put
    // another one there.
    if (audio > 0) {
        const std::optional<Belvora_Cart_Routines::CartRecord> cart = readCart(audio);
        // A cart with audio gives the row its Extro, not its TotalLength: with 190 and 200, the
        // row gets 190. Otherwise the length found so far stays, a problem line is added, and the
        // row is still returned.
        if (cart && cart->TotalLength >= 0) {
            length = finite(cart->Extro);
        } else {
            context.Problems += vbrt::Format(double(context.Day), QStringLiteral("Short Date")) + QLatin1Char(' ') +
                                GeneralFunctions::SecondsToTimeText(row.EstimatedStartTime, 4) +
                                QStringLiteral(" - Cart ") + vbrt::Trim(row.HDReference) +
                                QStringLiteral(" has been scheduled to play, but does not exist/has no audio") +
                                QLatin1Char('\n');
        }
    }
    row.Length = length;

    const bool sweeper = row.Sweeper;
    // A sweeper ends at 100; otherwise column E gives 0, option bit 2 100, and anything else 50.
    if (!sweeper && entry.ColumnE != 0)
        row.ScheduledEndType = 0;
    else if (sweeper || (entry.Options & 4) != 0)
        row.ScheduledEndType = 100;
    else
        row.ScheduledEndType = 50;
    // Mode 2 alters the actual end type alone: an entry with ColumnE set has 0 as ScheduledEndType
    // but 50 as ActualEndType. A sweeper keeps 100 in both.
    if (sweeper)
        row.ActualEndType = 100;
    else if (context.PlayoutMode == 2)
        row.ActualEndType = 50;
    else
        row.ActualEndType = row.ScheduledEndType;

    row.HardwareEndTestNumber[0] = entry.ClockShort[0];
    row.HardwareEndTestNumber[1] = entry.ClockShort[1];
    row.HardwareEndTestState[0] = entry.ClockLong[0];
    row.HardwareEndTestState[1] = entry.ClockLong[1];
    return true;
}

// Sets columns of the record the caller has opened; it neither begins nor saves that record, and
// it sets no day or hour.
void FillRow(jet::Recordset& log, const StationLogRow& row, const ColumnSizes& sizes)
{
    // The arrays count from 0 and the columns from 1, so Description[0] goes to Description1.
    // Being static, the names are built once and not per row.
    static const QString description[4] = {QStringLiteral("Description1"), QStringLiteral("Description2"),
                                           QStringLiteral("Description3"), QStringLiteral("Description4")};
    static const QString information[4] = {QStringLiteral("Information1"), QStringLiteral("Information2"),
                                           QStringLiteral("Information3"), QStringLiteral("Information4")};
    log.SetValue(QStringLiteral("EstimatedStartTime"), row.EstimatedStartTime);
    log.SetValue(QStringLiteral("ReferenceStartTime"), row.ReferenceStartTime);
    log.SetValue(QStringLiteral("EntryType"), row.EntryType);
    log.SetValue(QStringLiteral("EntryStatus"), row.EntryStatus);
    log.SetValue(QStringLiteral("ScheduledLength"), row.Length);
    log.SetValue(QStringLiteral("EstimatedLength"), row.Length);
    log.SetValue(QStringLiteral("ItemReference"), row.ItemReference);
    log.SetValue(QStringLiteral("SchedulerReference"), row.SchedulerReference);
    log.SetValue(QStringLiteral("HDReference"), row.HDReference);
    for (int k = 0; k < 4; ++k)
        log.SetValue(description[k], cut(row.Description[k], sizes.Description[k]));
    log.SetValue(QStringLiteral("EndingType"), row.EndingType);
    log.SetValue(QStringLiteral("ScheduledEndType"), row.ScheduledEndType);
    log.SetValue(QStringLiteral("ActualEndType"), row.ActualEndType);
    for (int k = 0; k < 4; ++k)
        log.SetValue(information[k], row.Information[k]);
    log.SetValue(QStringLiteral("InformationString1"), cut(row.InformationString[0], sizes.InformationString));
    log.SetValue(QStringLiteral("InformationString2"), cut(row.InformationString[1], sizes.InformationString));
    log.SetValue(QStringLiteral("PreCueOverride"), 0.0f);
    log.SetValue(QStringLiteral("ExtroOverride"), 0.0f);
    log.SetValue(QStringLiteral("HardwareEndTestNumber1"), row.HardwareEndTestNumber[0]);
    log.SetValue(QStringLiteral("HardwareEndTestState1"), row.HardwareEndTestState[0]);
    log.SetValue(QStringLiteral("HardwareEndTestNumber2"), row.HardwareEndTestNumber[1]);
    log.SetValue(QStringLiteral("HardwareEndTestState2"), row.HardwareEndTestState[1]);
    log.SetValue(QStringLiteral("EntryFlags"), row.EntryFlags);
    log.SetValue(QStringLiteral("OriginalEntryFlags"), QVariant());
    log.SetValue(QStringLiteral("PlayedDate"), 0);
    log.SetValue(QStringLiteral("PlayedTime"), 0.0f);
    log.SetValue(QStringLiteral("PlayedLength"), 0.0f);
    // Notes is cut to a width whose fallback is 0, where the descriptions have 255; WEB_Text below
    // is passed on uncut.
    log.SetValue(QStringLiteral("Notes"), cut(row.Notes, sizes.Notes));
    log.SetValue(QStringLiteral("DAB_Text"), QString());
    log.SetValue(QStringLiteral("WEB_Text"), row.WebText);
    log.SetValue(QStringLiteral("RDS_Text"), QString());
    log.SetValue(QStringLiteral("SegueCodes"), QString());
    log.SetValue(QStringLiteral("AutoFadeStart"), 0.0f);
    log.SetValue(QStringLiteral("AutoFadeLength"), 0.0f);
}

} // namespace Belvorav2Rows
