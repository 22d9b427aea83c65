#pragma once
// The Enco DADpro 32 playout adapter: a playlist per day (an XML document when the Suffix is
// ".XML", else fixed 132-character text lines), Enco's catalogue of cuts read as hard-disk items,
// and Enco's as-played logs imported into the play logs.
//
// Settings: LogSettings default Suffix=".TXT" Format="MMDDYY" ... (TextLogAdapter);
// PlayLogSettings default Prefix="DAD1" Suffix=".DOW" Format=""; AudioSettings default
// AudioConfigPath="C:\DAD", Enco's main folder.
//
// The catalogue: the dBASE III table `cuts` in the folder FILES under AudioConfigPath, opened
// read only by the first AudioInitialise (BeginUpdate calls it while the catalogue is closed)
// and read once into an index in memory ordered by `Cut`, the five-digit cut number; every look-up,
// walk and range test compares values in that index, so no reference ever becomes part of a
// query. Fields are read through their text: a character field as stored, a numeric field's
// number (a numeric `Cut` as its five-digit text), a date field as the date it holds. A catalogue
// that cannot be reached (no path, no FILES folder, no .dbf file, no `cuts` table, a file that
// cannot be read) stays closed without a message: no items, empty references.
//
// References: the leading number of the text (blanks skipped, 0 without one); valid from 1 to
// 99999. Items carry the number without leading zeros; the walks answer the catalogue's own
// five-digit text. The previous reference is the greatest cut below the one given, whatever an
// earlier search found.

#include "app/playout/TextLogAdapter.h"

#include <QDomDocument>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class clsEnco32 : public TextLogAdapter {
public:
    clsEnco32();
    ~clsEnco32() override;

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override; // "Enco DADpro 32"
    QString ShortName() const override; // "Enco32"
    QString AudioConfigurationPathExplanation() const override;
    // afReadableAudio, afBrowseableAudio, afNumericReference, afUsesConfigurationPath.
    enVTAudioFlags AudioFlags() const override;
    // lfAdvancedRunToTimeEvents, lfChainEvents, lfRotateEvents, lfCommandEvents, lfUsesFilenames.
    enVTLogFlags LogFlags() const override;
    // plfPlayLogs, plfInhibitExtensionChange, plfUsesFilenames.
    enVTPlayLogFlags PlayLogFlags() const override;
    // 1 "Branch", 2 "Cut", 11 "Exec", 51 "Rot."/"Rotate", 71 "Fill St"/"AutoFill Start",
    // 79 "Fill End"/"AutoFill End", 91 "Chain"; empty for every other kind.
    QString ClockEntryShortCaption(int16_t index) const override;
    QString ClockEntryLongCaption(int16_t index) const override;

    // As TextLogAdapter, then opens the catalogue when it is closed (True whether or not it opened).
    bool BeginUpdate() override;
    // Opens the catalogue (see above); always False, whether it opened shows in CatalogueOpen.
    bool AudioInitialise() override;
    bool CatalogueOpen() const { return m_cuts != nullptr; }

    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override;
    bool IsHardDiskReferenceValid(const QString& HDRef) override;
    bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd) override;
    QString GetFirstHardDiskReference(const QString& StartHDRef) override;
    QString GetLastHardDiskReference(const QString& EndHDRef) override;
    QString GetFirstUsedHardDiskReference(const QString& StartHDRef) override;
    QString GetPreviousHardDiskReference(const QString& StartHDRef) override;
    QString GetNextHardDiskReference(const QString& StartHDRef) override;

    // The names (without extension) of the files in Files\Playlist under AudioConfigPath, in
    // name order, after an empty element 0.
    QStringList GetChainReferences() override;
    QStringList GetRotateReferences() override;
    // "", "Hard", "Soft", "Backtime".
    QStringList GetTimeDescriptions() override;

    // The playlists (clsEnco32Playlist.cpp): the day and hour walk of SendTextLogs with Enco's
    // records, in the text or the XML form by the Suffix. A range ending before it starts writes
    // nothing and answers False.
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;

    // The as-played logs (clsEnco32PlayLogs.cpp).
    bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask) override;

    // The cut number as the catalogue writes it: the leading number of the text rounded (a half to
    // the even number) with at least five digits ("00042"); "00000" for an empty text.
    static QString FiveDigits(const QString& reference);

    struct Cut;

protected:
    QString CartChunkSystemWord() const override; // "Enco Cuts"
    void ResetHourValues() override;
    void BeginDay(TextLogSend& send) override;
    void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) override;
    QByteArray DayBody(const TextLogSend& send) override;

private:
    const Cut* findCut(const QString& key) const;
    QStringList playlistNames() const;

    std::shared_ptr<std::vector<Cut>> m_cuts; // ordered by key; null while closed
    // The playlist of the day being written.
    bool m_xml = false;
    QDomDocument m_document;
    QDomElement m_database;
};
