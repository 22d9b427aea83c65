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

#include "app/playout/TextLogSending.h"
#include "classes/iPlayoutSystem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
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

class TextLogAdapter : public iPlayoutSystem, protected TextLogWriter {
public:
    TextLogAdapter();
    ~TextLogAdapter() override;
    TextLogAdapter(const TextLogAdapter&) = delete;
    TextLogAdapter& operator=(const TextLogAdapter&) = delete;

    int32_t Reference() const override;
    void SetReference(int32_t value) override;
    // Empty for every index unless the class names a kind.
    QString ClockEntryShortCaption(int16_t index) const override;
    QString ClockEntryLongCaption(int16_t index) const override;
    // The Path value of LogSettings as stored; empty when there is none.
    QString Description() const override;

    // False when LogSettings is empty, or when its Path names folders that cannot be made (the
    // folder maker has told the user). Otherwise opens a new progress window captioned
    // "Sonavel to Playout - " + HumanName with the task "Loading..." and returns True. Only a Path
    // named in full (IsFullFolderPath) is made; any other is left alone here and refused by the
    // send.
    bool BeginUpdate() override;
    // Unloads and lets go of the progress window, if there is one.
    void FinishUpdate() override;

    bool AudioInitialise() override;
    QString AudioSettings() const override;
    void SetAudioSettings(const QString& value) override;
    QString AudioAdvancedSettings() const override;
    void SetAudioAdvancedSettings(const QString& value) override;
    QString AudioConfigurationPathExplanation() const override;
    void AudioDisplayAdvancedSettings() override;

    bool UpdateSVInformation(bool ForceUpdate) override;

    // lfUsesFilenames only.
    enVTLogFlags LogFlags() const override;
    // See the header comment and TextLogSending.h. The mask is handed back with the selected hours
    // of the range that were not written blanked.
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // Removes nothing: False, the mask unchanged.
    bool LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // "There is nothing to configure for this Playout System".
    void LogDisplayAdvancedSettings() override;
    QString LogSettings() const override;
    void SetLogSettings(const QString& value) override;
    QString LogAdvancedSettings() const override;
    void SetLogAdvancedSettings(const QString& value) override;

    bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask) override;
    enVTPlayLogFlags PlayLogFlags() const override;
    QString PlayLogSettings() const override;
    void SetPlayLogSettings(const QString& value) override;
    QString PlayLogAdvancedSettings() const override;
    void SetPlayLogAdvancedSettings(const QString& value) override;

    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override;
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override;
    bool IsHardDiskReferenceValid(const QString& HDRef) override;
    bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd) override;
    QString GetFirstHardDiskReference(const QString& StartHDRef) override;
    QString GetLastHardDiskReference(const QString& EndHDRef) override;
    QString GetFirstEmptyHardDiskReference(const QString& StartHDRef) override;
    QString GetFirstUsedHardDiskReference(const QString& StartHDRef) override;
    QString GetPreviousHardDiskReference(const QString& StartHDRef) override;
    QString GetNextHardDiskReference(const QString& StartHDRef) override;
    bool CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory) override;
    bool MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory) override;
    bool DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory) override;
    std::shared_ptr<iEditHardDiskItem> EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm,
                                                        bool bWriteHistory) override;
    bool CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                         std::shared_ptr<zipctl::ZipControl>& dzip, const QString& ExtraFiles,
                                         bool SilentMode, QString& strError, bool bWriteHistory) override;
    // Shows "You cannot update the Cart Chunk Information for " + CartChunkSystemWord() +
    // " audio using Sonavel" in an information box; False.
    bool UpdateHardDiskItemCartChunk(const QString& HDRef) override;

    QString PlayLogOptionsDescription() const override;
    int16_t PlayLogOptionsCount() const override;
    QString PlayLogOptionItem(int16_t index) const override;

    // One empty name each.
    QStringList GetChainReferences() override;
    QStringList GetRotateReferences() override;
    QStringList GetCommandReferences() override;
    QStringList GetTimeDescriptions() override;

    // The progress window between BeginUpdate and FinishUpdate; none otherwise.
    frmPlayoutProgress* ProgressWindow() const { return m_Progress.get(); }

protected:
    // The word for this system in the cart chunk message.
    virtual QString CartChunkSystemWord() const = 0;

    // The writer's name in the progress texts: HumanName unless a class says otherwise.
    QString LogName() const override;

private:
    int32_t m_Reference = 0;
    QString m_LogSettings;
    QString m_LogAdvancedSettings;
    QString m_PlayLogSettings;
    QString m_PlayLogAdvancedSettings;
    QString m_AudioSettings;
    QString m_AudioAdvancedSettings;
    std::unique_ptr<frmPlayoutProgress> m_Progress;
};
