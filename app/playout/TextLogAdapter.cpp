/*
 * Provides the common behaviour of playout adapters that send their logs as text files, with
 * settings checks, timing by average lengths and line layouts shared by the colon-style formats.
 * BeginUpdate opens a progress window, LogSendToPlayout passes it to the send together with the
 * adapter, and FinishUpdate closes it. The settings text is parsed again at each lookup, so no
 * parsed copy can go stale. Operations that need access to the playout system's audio store give
 * fixed answers here.
 */
#include "app/playout/TextLogAdapter.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/paths/Paths.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/Strings.h"

#include <algorithm>

// Settings are Key=value pairs parted by blanks, the form that TextLogDefaultSettings writes.
QString PlayoutSetting(const QString& settings, const QString& key)
{
    return GeneralFunctions::GetNamedValue(settings, key, QStringLiteral("="), true, QStringLiteral(" "));
}

QString TextLogDefaultSettings(const QString& suffix, const QString& format)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the suffix is not
    // replaced by the format.
    return QStringLiteral("Suffix=\"%1\" Format=\"%2\" AllowAnySongToBeDropped=0 AllowAnySongToBeFaded=0 "
                          "AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5")
        .arg(suffix, format);
}

// Rejects control characters and the characters Windows forbids in file names. An empty text
// passes, so an unset prefix or suffix is no error.
bool IsFileNameText(const QString& text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127 || forbidden.contains(c))
            return false;
    }
    return true;
}

QString FirstBadFileNameSetting(const QString& logSettings)
{
    // Checks in this order and returns the first offending key, not its value; an empty result
    // means that all three passed.
    for (const QString& key : {PlayoutSettingsKeys::Prefix, PlayoutSettingsKeys::Format, PlayoutSettingsKeys::Suffix}) {
        if (!IsFileNameText(PlayoutSetting(logSettings, key)))
            return key;
    }
    return QString();
}

bool IsFullFolderPath(const QString& path)
{
    const auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    if (paths::IsUncPath(path)) {
        // The server and the share, each a real name, straight after the two separators.
        QString rest = path.mid(2);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QStringList parts = rest.split(QLatin1Char('/'));
        const auto name = [](const QString& part) {
            return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") &&
                   part != QLatin1String("?");
        };
        // "\\server\share" leaves two names and passes. "\\server" leaves one part, and
        // "\\?\C:\Logs" has "?" as its first part, so both fail.
        return parts.size() >= 2 && name(parts[0]) && name(parts[1]);
    }
    if (paths::HasDriveLetter(path))
        return path.size() >= 3 && separator(path[2]);
    return path.startsWith(QLatin1Char('/'));
}

// Gives an entry an estimated length by its kind, for use when averages rather than actual audio
// lengths do the timing. Kinds without a case, and links or songs without a category, keep the
// length they had. Without a database the estimates are 0.
void TimeByAverageLengths(LogEntry& e, TextLogSend& send)
{
    const clsSVDatabase* database = ProgramDatabase();
    const auto advertLength = [&] { return database ? database->EstimatedAdvertDuration : 0.0f; };
    const auto linkLength = [&](int16_t category) {
        TextLogStep([&] { e.Length = database ? database->LinkCategory(category).AverageLength : 0.0f; });
    };
    switch (e.Kind) {
    case kEntryHourStart:
        // An hour start sets the clock instead of a length: hour 14 moves the running time to
        // 50400 seconds, whatever the entries before it added up to.
        send.RunningTime = float(send.Hour) * 3600.0f;
        return;
    case 1: // Absolute Time
        e.Length = 0;
        return;
    case kEntryLink:
        if (e.Category > 0)
            linkLength(e.Category);
        return;
    case 4: // Advert Break, only with a time
        if (e.Number > 0)
            e.Length = advertLength();
        return;
    case kEntrySong:
        if (e.Category > 0)
            TextLogStep([&] { e.Length = database ? database->SongCategory(e.Category).AverageLength : 0.0f; });
        return;
    case 12: // Split Hard Disk
    case 13: // Split Cart Group
        // Both split kinds use the average of link category 1, regardless of the entry's own
        // category.
        linkLength(1);
        return;
    case 14: // Split Advert Break
        e.Length = advertLength();
        return;
    default:
        return;
    }
}

namespace ColonLogLines {

// Line breaks are taken out of the text so that one entry cannot spread over several log lines.
QString Line(const QString& text)
{
    return QStringLiteral(":             ") + TextLogLookups::WithoutLineBreaks(text);
}

void WriteHourHeader(TextLogSend& send, const LogEntry& e, const QString& title)
{
    send.WriteLine(QStringLiteral("+") + HeaderDate(send.Day) + QLatin1Char(' ') +
                   QStringLiteral("%1").arg(send.Hour, 2, 10, QLatin1Char('0')) + QStringLiteral(":00 ") +
                   TextLogLookups::WithoutLineBreaks(title));
    // Bit 0 of Options takes precedence: an hour with that bit set and Type 2 gets only the
    // run-to-time line.
    if (e.Options & 1)
        send.WriteLine(Line(QStringLiteral("$QR Automation - Run To Time")));
    else if (e.Type == 2)
        send.WriteLine(Line(QStringLiteral("$QA Automation")));
}

QString HeaderDate(int32_t day)
{
    // The short date follows the regional settings and may contain blanks. The header uses a blank
    // to part date and hour, so such a date is replaced by a fixed day/month/year form; the
    // escaped slashes stay slashes in every locale.
    QString shortDate = vbrt::Format(day, QStringLiteral("ddddd"));
    if (std::none_of(shortDate.begin(), shortDate.end(), [](QChar c) { return c.isSpace(); }))
        return shortDate;
    return vbrt::Format(day, QStringLiteral("dd\\/mm\\/yyyy"), QLocale::c());
}

QString AbsoluteTimeLine(double seconds)
{
    return Line(QStringLiteral("$T") + GeneralFunctions::SecondsToTimeText(seconds, 0) +
                QStringLiteral(" Absolute Time"));
}

QString BreakLine(const QString& word, double seconds)
{
    // The length is written in minutes with at least two digits: 120 seconds gives "XX:02".
    return Line(word + QStringLiteral(" XX:") + vbrt::Format(seconds / 60.0, QStringLiteral("00"), QLocale::c()) +
                QStringLiteral(" Advert Break"));
}

QString HardwareLine(const LogEntry& e)
{
    static const char* const codes[] = {"$HC", "$HS", "$HF", "$HP"};
    // Action index 2 with number 7 gives "$HF007"; an index outside 0 to 3 leaves only the digits.
    const QString code =
        e.ActionIndex >= 0 && e.ActionIndex <= 3 ? QString::fromLatin1(codes[e.ActionIndex]) : QString();
    return Line(code + vbrt::Format(e.Number, QStringLiteral("000"), QLocale::c()) +
                QStringLiteral(" Hardware Command"));
}

// Returns true when the kind is dealt with here, even if it produces no line, and false when the
// caller must handle it. YieldsLine tells the two true cases apart: the early returns for a break
// without a time or a missing card skip setting it.
bool WriteSharedEntry(TextLogEntry& entry, const SharedEntryFormat& format)
{
    using namespace TextLogLookups;
    const LogEntry& e = entry.Entry;
    switch (e.Kind) {
    case 5: // Hardware
        entry.Line = HardwareLine(e);
        break;
    case 11: // Command
        entry.Line = Line(QStringLiteral("$C") + entry.HDReferenceField());
        break;
    case 14: // Split Advert Break
        entry.Line = BreakLine(QStringLiteral("SPLIT"), e.Number);
        break;
    case 4: // Advert Break
        if (!(e.Number > 0))
            return true;
        // Padding a shorter line to 79 characters puts the break mark at column 80.
        entry.Line = GeneralFunctions::PadRight(BreakLine(QStringLiteral("BREAK"), e.Number), 79, QStringLiteral(" ")) +
                     format.BreakMark;
        break;
    case kEntryLink: {
        const FoundRow* link = FindLink(e.Number);
        if (!link)
            return true;
        const ItemTexts texts = LinkTitleAndInformation(link, e.Number);
        // Only links with audio set AudioReference; otherwise the title alone is written as a
        // comment-style line.
        if (format.LinkHasAudio) {
            entry.AudioReference = entry.HDReference;
            entry.Line = format.Item(entry.HDReferenceField(), texts.Title, texts.Second, QLatin1Char('E'));
        } else {
            entry.Line = Line(texts.Title);
        }
        break;
    }
    case kEntrySong: {
        const FoundRow* song = FindSong(e.Number);
        if (!song)
            return true;
        // The entry's own reference is the fallback; the text on the song's card replaces it when
        // there is one.
        QString reference = entry.HDReferenceField();
        TextLogStep([&] {
            if (const auto text = TextOf(song, QStringLiteral("HDReference")))
                reference = *text;
        });
        // Ending type 2 marks a fading song with F; other endings get E, as links with audio do.
        const bool fades = ValueOf(song, QStringLiteral("EndingType")).toInt() == 2;
        const ItemTexts texts = SongTitleAndArtist(song, e.Number);
        // Only the audio reference is trimmed; the line receives the reference with its blanks.
        entry.AudioReference = vbrt::Trim(reference);
        entry.Line = format.Item(reference, texts.Title, texts.Second, fades ? QLatin1Char('F') : QLatin1Char('E'));
        break;
    }
    default:
        return false;
    }
    entry.YieldsLine = true;
    return true;
}

} // namespace ColonLogLines

TextLogAdapter::TextLogAdapter() = default;

TextLogAdapter::~TextLogAdapter()
{
    // Closes a progress window that is still open when the adapter goes away.
    FinishUpdate();
}

QString TextLogAdapter::Description() const
{
    return PlayoutSetting(LogSettings(), PlayoutSettingsKeys::Path);
}

QString TextLogAdapter::UnreadableSettings() const
{
    const QString settings = LogSettings();
    // Line breaks and tabs of a value are stored as escape codes, so a control character is never
    // settings text: it is what binary data read as text holds.
    for (const QChar c : settings) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return QStringLiteral("its LogSettings hold control characters, as stored binary data does, not settings");
    }
    // A double quote in a value is stored as an escape code, so the quotes pair up; one left open
    // would run its value on to the end and take the pairs after it for its text.
    if (settings.count(QLatin1Char('"')) % 2 != 0)
        return QStringLiteral("its LogSettings leave a double quote open, so where its values end is lost");
    return QString();
}

// The refusals come before FinishUpdate, so a refused call leaves an earlier progress window as it
// was.
bool TextLogAdapter::BeginUpdate()
{
    if (LogSettings().isEmpty())
        return false;
    // Only a folder named in full is made; any other Path is refused by the send, which names it.
    const QString folder = PlayoutSetting(LogSettings(), PlayoutSettingsKeys::Path);
    if (IsFullFolderPath(folder) && !GeneralFunctions::CreateFolderPath(folder, false))
        return false;
    // Each bracket has a window of its own.
    FinishUpdate();
    m_Progress = std::make_unique<frmPlayoutProgress>();
    m_Progress->setWindowTitle(QStringLiteral("Sonavel to Playout - ") + HumanName());
    m_Progress->lblCurrentTask->setText(QStringLiteral("Loading..."));
    m_Progress->Show();
    return true;
}

void TextLogAdapter::FinishUpdate()
{
    // Makes repeated calls harmless, which the destructor and BeginUpdate rely on.
    if (!m_Progress)
        return;
    m_Progress->Unload();
    m_Progress.reset();
}

enVTLogFlags TextLogAdapter::LogFlags() const
{
    return lfUsesFilenames;
}

bool TextLogAdapter::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    // Clears the previous result first, so a send that ends in an exception leaves "not known"
    // instead of the last send's days. An empty list afterwards means that the send reported no
    // lost days.
    SetDaysLost(std::nullopt);
    std::vector<int32_t> lost;
    // The progress pointer is null when no update bracket is open.
    const bool sent = SendTextLogs(*this, *this, m_Progress.get(), dStart, dEnd, ScheduleMask, &lost);
    SetDaysLost(std::move(lost));
    return sent;
}

void TextLogAdapter::LogDisplayAdvancedSettings()
{
    ui::MsgBox(QStringLiteral("There is nothing to configure for this Playout System"), ui::vbInformation);
}

int32_t TextLogAdapter::SaveHardDiskItem(const QString&, std::shared_ptr<clsHardDiskItem>&, enHDItemType, bool, bool,
                                         bool&)
{
    // Nothing is saved and the output arguments stay untouched; -1 is the fixed answer.
    return -1;
}

bool TextLogAdapter::IsHardDiskReferenceValid(const QString&)
{
    // No reference is checked here, so even an empty one is accepted.
    return true;
}

bool TextLogAdapter::IsHardDiskReferenceInRange(const QString&, const QString&, const QString&)
{
    return true;
}

bool TextLogAdapter::UpdateHardDiskItemCartChunk(const QString&)
{
    ui::MsgBox(QStringLiteral("You cannot update the Cart Chunk Information for ") + CartChunkSystemWord() +
                   QStringLiteral(" audio using Sonavel"),
               ui::vbInformation);
    return false;
}

QStringList TextLogAdapter::GetChainReferences()
{
    // The list holds one empty text rather than no element, as do the three lists below.
    return QStringList{QString()};
}

QStringList TextLogAdapter::GetRotateReferences()
{
    return QStringList{QString()};
}

QStringList TextLogAdapter::GetCommandReferences()
{
    return QStringList{QString()};
}

QStringList TextLogAdapter::GetTimeDescriptions()
{
    return QStringList{QString()};
}

QString TextLogAdapter::LogName() const
{
    return HumanName();
}

TextLogLookups::ItemTexts TextLogAdapter::CartTexts(const QString& reference, const QString& title)
{
    // The given title is set first and stays, with an empty second text, when no item is found or
    // its total length is negative.
    TextLogLookups::ItemTexts texts{title, QString()};
    TextLogStep([&] {
        const auto item = GetHardDiskItem(reference, hitNonSpecific, false);
        if (item && item->TotalLength >= 0) {
            texts.Title = item->Description(1);
            texts.Second = item->Description(2);
        }
    });
    return texts;
}

QString TextLogAdapter::NotesText(const QString& notes) const
{
    if (frmPlayoutProgress* progress = ProgressWindow()) {
        // Loading the notes into a rich text box strips the RTF markup. The open progress window
        // lends its control, whose previous content is overwritten; otherwise a temporary box does
        // the same work.
        progress->rtfText->SetTextRTF(notes);
        return progress->rtfText->Text();
    }
    rtf::RichTextBox box;
    box.SetTextRTF(notes);
    return box.Text();
}
