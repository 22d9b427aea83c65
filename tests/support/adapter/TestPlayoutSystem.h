#pragma once
// A small playout adapter for tests and the station generator. Its adapter class (identity,
// capability flags, default settings, captions and names) and the system it stands for (the log
// target and a numeric audio catalogue) are one TestPlayoutSystemClass, shared by a prototype and
// every EmptyCopy made from it, so that a test can set up the system before the program makes its
// configured copies and read afterwards what was done to it. Each object keeps only its own
// Reference and six settings strings, in the program's adapter frame (PlayoutAdapterFrame).

#include "classes/PlayoutAdapterFrame.h"

#include "app/common/ProgramState.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>

struct TestPlayoutSystemClass {
    // Identity and capabilities.
    QString ShortName = QStringLiteral("Test");
    QString HumanName = QStringLiteral("Test Playout Output");
    int32_t AudioFlags = afReadableAudio | afPlayableAudio | afSaveableAudio | afBrowseableAudio | afNumericReference;
    int32_t LogFlags = lfCanRemove | lfUsesFilenames;
    int32_t PlayLogFlags = plfPlayLogs;

    // The initial settings strings of a new object.
    QString DefaultLogSettings = QStringLiteral("Path=\"\";Prefix=\"\";Format=\"yymmdd\";Suffix=\".txt\"");
    QString DefaultLogAdvancedSettings;
    QString DefaultPlayLogSettings = QStringLiteral("Path=\"\";Prefix=\"\";Format=\"yymmdd\";Suffix=\".ply\"");
    QString DefaultPlayLogAdvancedSettings;
    QString DefaultAudioSettings;
    QString DefaultAudioAdvancedSettings;

    // Entry kind captions this system gives (kinds not listed: the empty text).
    std::map<int16_t, QString> ShortCaptions;
    std::map<int16_t, QString> LongCaptions;

    // Play-log sources: the word for one, and the texts of options 0 (on air) to n.
    QString PlayLogOptionsDescription;
    QStringList PlayLogOptions;

    // Names for chain, rotate and command entries and timing modes (index 0 unused; empty: no
    // array).
    QStringList ChainReferences;
    QStringList RotateReferences;
    QStringList CommandReferences;
    QStringList TimeDescriptions;

    // The log target: whether it can be opened, the result of sends, removals and play-log
    // imports, and the hours of the week (0 Monday 00:00 to 167) it does not take or has no play
    // log for (blanked in the mask).
    bool BeginUpdateResult = true;
    bool OperationResult = true;
    std::set<int16_t> HoursNotHandled;
    // What LogHoursAlreadyHeld answers after a send: the hours the target held already.
    QString HoursAlreadyHeld;

    // The audio catalogue: references "1" to HighestReference; Items holds the used ones.
    int32_t HighestReference = 0;
    std::map<int32_t, clsHardDiskItem> Items;

    // References whose save the system refuses (SaveHardDiskItem answers 5 and stores nothing),
    // and whose reading raises error 3043 (a store that cannot be read).
    std::set<int32_t> RefusedSaves;
    std::set<int32_t> FailingReads;
    // References whose move or copy (as the source), deletion or cart chunk rewrite fails: the
    // call answers False and changes nothing.
    std::set<int32_t> FailingMoves;
    std::set<int32_t> FailingCopies;
    std::set<int32_t> FailingDeletes;
    std::set<int32_t> FailingCartChunks;
    // Each save's reference and flags: "<reference> full=<0|1> override=<0|1> chunk=<0|1>".
    QStringList SaveOptions;

    // Every member called on a configured object (not the identity, settings, flag and caption
    // getters), in order, with the hour lists of the log calls.
    QStringList Calls;
    // The masks as returned by each log call.
    QStringList ReturnedMasks;
    // Number of update brackets open now (BeginUpdate True without FinishUpdate yet).
    int32_t OpenBrackets = 0;
};

class TestPlayoutSystem : public PlayoutAdapterFrame {
public:
    // A new object of a new class with the defaults above.
    TestPlayoutSystem();
    // A new object of the given class, in its initial state.
    explicit TestPlayoutSystem(std::shared_ptr<TestPlayoutSystemClass> adapterClass);

    // The class this object belongs to (shared with its copies).
    const std::shared_ptr<TestPlayoutSystemClass>& AdapterClass() const { return m_Class; }

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override;
    QString ShortName() const override;
    QString ClockEntryShortCaption(int16_t index) const override;
    QString ClockEntryLongCaption(int16_t index) const override;
    // The log settings' Path.
    QString Description() const override;

    bool BeginUpdate() override;
    void FinishUpdate() override;

    bool AudioInitialise() override;
    enVTAudioFlags AudioFlags() const override;
    QString AudioConfigurationPathExplanation() const override;
    void AudioDisplayAdvancedSettings() override;

    bool UpdateSVInformation(bool ForceUpdate) override;

    enVTLogFlags LogFlags() const override;
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    QString LogHoursAlreadyHeld() const override;
    bool LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    void LogDisplayAdvancedSettings() override;

    bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask) override;
    enVTPlayLogFlags PlayLogFlags() const override;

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
    bool UpdateHardDiskItemCartChunk(const QString& HDRef) override;

    QString PlayLogOptionsDescription() const override;
    int16_t PlayLogOptionsCount() const override;
    QString PlayLogOptionItem(int16_t index) const override;

    QStringList GetChainReferences() override;
    QStringList GetRotateReferences() override;
    QStringList GetCommandReferences() override;
    QStringList GetTimeDescriptions() override;

private:
    // The catalogue number of a valid reference, else 0.
    int32_t Number(const QString& HDRef) const;
    bool Used(int32_t number) const;
    // Blanks the selected hours this system does not handle; records the call.
    bool HandleHours(const char* member, double dStart, double dEnd, QString& ScheduleMask);

    std::shared_ptr<TestPlayoutSystemClass> m_Class;
};

// The entry of the test adapter class for State().PlayoutAdapterClasses: each prototype it
// creates belongs to adapterClass.
PlayoutAdapterClass TestPlayoutAdapterClass(std::shared_ptr<TestPlayoutSystemClass> adapterClass);

// Makes the given classes the program's adapter classes and registers them
// (Sonavel_FN::RegisterPlayoutSystems).
void RegisterTestPlayoutSystems(const std::vector<std::shared_ptr<TestPlayoutSystemClass>>& classes);
