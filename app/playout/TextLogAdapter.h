#pragma once
// What every playout adapter that writes one plain text log per day has in common: the
// identity members its class fills in, the six settings strings, the update bracket with its
// progress window, the fixed answers of everything these systems cannot do (audio catalogues,
// play logs, removal of sent logs, song information), and the sending of day logs.
//
// A new object (a registered prototype or an EmptyCopy) has Reference 0, no progress window,
// empty settings strings but for LogSettings, which holds the class's default:
//     Suffix=".LOG" Format="YYMMDD" AllowAnySongToBeDropped=0 AllowAnySongToBeFaded=0
//     AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5
// (with the class's own suffix and date pattern). A system is given its output folder (Path) and
// an optional Prefix in the playout system dialog.
//
// Sending (LogSendToPlayout, TextLogSending.cpp) runs between a True BeginUpdate and its
// FinishUpdate. It writes one file per day of the range whose scheduled day log holds entries,
// named Path + "\" + Prefix + the day in the Format picture + Suffix, each written beside its name
// and renamed over the old file. A day's file holds the hours of the range that the mask selects
// and every other hour of that day that the schedule history marks as sent before (5, 7 or 8), so
// that a send of part of a day never drops hours from the playout system's file. Each entry of
// those hours is handed to the class's writer (WriteLogEntry), which gives its line.

#include "app/playout/TextLogLookups.h"
#include "app/playout/TextLogSending.h"
#include "classes/PlayoutAdapterFrame.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class frmPlayoutProgress;

// The keys of the playout systems' settings strings.
namespace PlayoutSettingsKeys {
inline const QString Path = QStringLiteral("Path");
inline const QString Prefix = QStringLiteral("Prefix");
inline const QString Format = QStringLiteral("Format");
inline const QString Suffix = QStringLiteral("Suffix");
inline const QString Database = QStringLiteral("Database");
inline const QString AllowAnySongToBeDropped = QStringLiteral("AllowAnySongToBeDropped");
inline const QString AllowAnySongToBeFaded = QStringLiteral("AllowAnySongToBeFaded");
inline const QString AutoPurgePlayoutLogs = QStringLiteral("AutoPurgePlayoutLogs");
inline const QString PurgePlayoutLogsDays = QStringLiteral("PurgePlayoutLogsDays");
inline const QString OptionIndex = QStringLiteral("OptionIndex");
inline const QString AudioConfigPath = QStringLiteral("AudioConfigPath");
} // namespace PlayoutSettingsKeys

// The value of a key in a playout settings string: found without regard to case and only as a
// whole key, unescaped; empty when the key is absent.
QString PlayoutSetting(const QString& settings, const QString& key);

// The default LogSettings of a text-log adapter class with its file suffix and date pattern.
QString TextLogDefaultSettings(const QString& suffix, const QString& format);

// Whether a text may stand in a file name: no path separator ("\", "/"), drive or stream colon,
// wildcard, double quote, angle bracket, bar or control character. The parts of a playout file
// name taken from settings (Prefix, Format, Suffix) must pass, so that no setting writes outside
// the configured folder.
bool IsFileNameText(const QString& text);

// The first of Prefix, Format and Suffix in a LogSettings string whose value is not file-name
// text (IsFileNameText); empty when all three are.
QString FirstBadFileNameSetting(const QString& logSettings);

// Whether a playout folder setting (the Path of the log or play-log files) names its folder in
// full: a drive path with its root ("X:\..." or "X:/..."), a network path naming a server and a
// share ("\\server\share\..."), or a local path beginning with "/". A relative path ("logs",
// "../x", ".\x"), a drive-relative one ("C:logs"), a path from the current drive's root ("\x"),
// a device path ("\\.\..." or "\\?\...") and an empty text are refused, so that a folder is
// never taken against the working directory.
bool IsFullFolderPath(const QString& path);

// The running time of the writers that show start times from average lengths: an Hour Start sets it
// to the hour's start; an entry's length (its extro, by which the send moves the time on) becomes a
// song's or link's category average length when the entry has a category, the station's estimated
// advert length for a timed advert break and a split advert break, the average length of link
// category 1 for split hard-disk and cart-group entries, and nothing for an absolute time. Average
// lengths are read in steps of their own (TextLogStep); without a program database they are 0.
void TimeByAverageLengths(LogEntry& e, TextLogSend& send);

// The lines of the logs whose commands stand in colon lines (":" and 13 blanks, so the text starts
// in column 15) under an hour header.
namespace ColonLogLines {
// The colon line of a text, its line breaks removed.
QString Line(const QString& text);
// The hour's header: "+", the day (HeaderDate), " ", the hour in two digits, ":00 " and the clock
// title without line breaks; then "$QR Automation - Run To Time" for a clock that runs to time
// (option 1), else "$QA Automation" for an hour in AutoMation (type 2).
void WriteHourHeader(TextLogSend& send, const LogEntry& e, const QString& title);
// The day of an hour's header: the locale's short date, unless that holds a blank (the C locale's
// "13 Jan 2004"), as readers split the header on blanks; then dd/mm/yyyy.
QString HeaderDate(int32_t day);
// "$T" + the time of day (mm:ss.hh) + " Absolute Time".
QString AbsoluteTimeLine(double seconds);
// word + " XX:" + the minutes of the break time in two digits (halves away from zero, whatever the
// locale) + " Advert Break".
QString BreakLine(const QString& word, double seconds);
// "$HC", "$HS", "$HF" or "$HP" by the entry's action (none for another), the line number in three
// digits and " Hardware Command".
QString HardwareLine(const LogEntry& e);
// The line of an audio item in the log's own columns: the reference, the title, the second text and
// the ending mark ("F" a song that fades, else "E").
using ItemLine =
    std::function<QString(const QString& reference, const QString& title, const QString& second, QChar ending)>;
// What a colon log writes of an entry in its own way: its item line, the entry's mark at the end of
// a timed break's line, and whether a link entry names audio (else the link's title stands in a
// colon line).
struct SharedEntryFormat {
    ItemLine Item;
    QString BreakMark;
    bool LinkHasAudio = false;
};
// The entries the colon logs write alike: a hardware line (5), "$C" and the command's field (11),
// a timed advert break padded to 79 characters and its mark (4), a split advert break (14), a
// link's item line (its title and other information) or colon line, and a song's item line (its
// HDReference, else the entry's field; its title and first artist) with its audio reference
// trimmed. False for any other kind.
bool WriteSharedEntry(TextLogEntry& entry, const SharedEntryFormat& format);
} // namespace ColonLogLines

class TextLogAdapter : public PlayoutAdapterFrame, protected TextLogWriter {
public:
    TextLogAdapter();
    ~TextLogAdapter() override;
    TextLogAdapter(const TextLogAdapter&) = delete;
    TextLogAdapter& operator=(const TextLogAdapter&) = delete;

    // The Reference and the settings strings are kept by the frame; every member not named here
    // gives the contract's fixed answer of nothing: no captions, no audio catalogue (no items, no
    // references, every operation False), no information copy, no removal of sent logs (the mask
    // unchanged), no play logs and no play-log options.

    // The Path value of LogSettings as stored; empty when there is none.
    QString Description() const override;
    // Why LogSettings cannot be read: it holds control characters (binary data read as text; line
    // breaks and tabs of a value are stored as escape codes) or leaves a double quote open (a
    // quote in a value is stored as an escape code). Empty when it can.
    QString UnreadableSettings() const override;

    // False when LogSettings is empty, or when its Path names folders that cannot be made (the
    // folder maker has told the user). Otherwise opens a new progress window captioned
    // "Sonavel to Playout - " + HumanName with the task "Loading..." and returns True. Only a Path
    // named in full (IsFullFolderPath) is made; any other is left alone here and refused by the
    // send.
    bool BeginUpdate() override;
    // Unloads and lets go of the progress window, if there is one.
    void FinishUpdate() override;

    // lfUsesFilenames only.
    enVTLogFlags LogFlags() const override;
    // See the header comment and TextLogSending.h. The mask is handed back with the selected hours
    // of the range that were not written blanked.
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // "There is nothing to configure for this Playout System".
    void LogDisplayAdvancedSettings() override;

    // -1: nothing is saved.
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override;
    // True for every reference and range.
    bool IsHardDiskReferenceValid(const QString& HDRef) override;
    bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd) override;
    // Shows "You cannot update the Cart Chunk Information for " + CartChunkSystemWord() +
    // " audio using Sonavel" in an information box; False.
    bool UpdateHardDiskItemCartChunk(const QString& HDRef) override;

    // One empty name each.
    QStringList GetChainReferences() override;
    QStringList GetRotateReferences() override;
    QStringList GetCommandReferences() override;
    QStringList GetTimeDescriptions() override;

    // The progress window between BeginUpdate and FinishUpdate; none otherwise.
    frmPlayoutProgress* ProgressWindow() const { return m_Progress.get(); }

protected:
    // The first two descriptions of the catalogue's item at `reference` (read in one step), or
    // `title` and the empty text when there is no item with a length.
    TextLogLookups::ItemTexts CartTexts(const QString& reference, const QString& title);
    // The plain text of rich-text notes, as a rich text box shows it (the progress window's box
    // while an update is open).
    QString NotesText(const QString& notes) const;

    // The word for this system in the cart chunk message.
    virtual QString CartChunkSystemWord() const = 0;

    // The writer's name in the progress texts: HumanName unless a class says otherwise.
    QString LogName() const override;

private:
    std::unique_ptr<frmPlayoutProgress> m_Progress;
};
