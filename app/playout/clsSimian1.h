#pragma once
// The BSI Simian 1.6 playout adapter: one text log per day (Path + Prefix + the day in the Format
// picture, "MMDDYY" by default, + Suffix, ".LOG" by default) that Simian imports, and Simian's
// audio database (AudioConfigPath, a Jet file) read as read-only hard-disk items referenced by
// file name.
//
// The catalogue. AudioInitialise (and BeginUpdate while no catalogue is open) reads every row of
// the table Audio1 once into an index in memory, sorted by Filename in the database's case-blind
// text order; rows without a Filename are left out, and of rows repeating one the first counts.
// A missing path, a file that cannot be opened (missing, held by another program), a file that is
// no database or has no Audio1 leave the catalogue closed without a message: no items, empty
// references. Look-ups and walks compare references with the index's values (never through a
// query text), the trailing blanks of a reference not counting. The previous reference is the
// greatest one below the reference given.
//
// An item is filled column by column; a column missing or holding something that is no value of
// its kind leaves its property unset:
//     Filename -> Reference, LongFileName -> AudioFileName,
//     Description and Advertiser (trimmed) -> ItemTitle and ArtistName 1 (songs), ItemTitle and
//         Description 1 (links), Description 1 and 2 (anything else),
//     Length ("hh:mm:ss.hh", Null read as 0) -> TotalLength and AudioEnd (AudioStart 0),
//     Intro, HookStart, HookEnd (milliseconds, 0 meaning none) -> IntroStart, HookStart, HookEnd,
//     SecTone (milliseconds before the end) -> Extro,
//     StartDate/EndDate ("yyyy-mm-dd") with StartTime/EndTime ("hh:mm") -> AirStart/AirEnd date
//         and time (the time only with a date),
//     Composer, Publisher, Year, URL.
// Every item has the back colour &HFFC0C0 and the text colour of button text.
//
// The day log (LogSendToPlayout, see TextLogSending.h for the day and hour walk). Lines, each
// ended by CR LF, in Windows-1252:
//     hour header  "+" date " " hh ":00 " clock title, then "$QR Automation - Run To Time" for a
//                  clock that runs to time, else "$QA Automation" for an automated one
//     colon line   ":" and 13 blanks, then the text: "$T" mm:ss.hh " Absolute Time",
//                  a link without audio (its title), "$H?" nnn " Hardware Command", "$C" + the
//                  command's 32 characters, "SPLIT XX:" mm " Advert Break"; "BREAK XX:" mm
//                  " Advert Break" padded to 79 with the entry's mark in column 80
//     audio line   202 characters: "# ", reference (128), blank, title (33), blank, second text
//                  (28), two blanks, "F" for a fading song else "E", five blanks, the mark
// for carts (titles from the catalogue, else the reference), links with audio, and songs. The
// mark is "-" for an entry with column E set, else "+". Line breaks in stored texts are removed,
// so no text can add a line of its own.

#include "app/playout/TextLogAdapter.h"

#include <vector>

class clsSimian1 : public TextLogAdapter {
public:
    clsSimian1();
    ~clsSimian1() override;

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override; // "BSI Simian v1.6"
    QString ShortName() const override; // "Simian1"
    // Readable, browseable, with a configuration path.
    enVTAudioFlags AudioFlags() const override;
    // Chain events, file names.
    enVTLogFlags LogFlags() const override;
    // "Cut" and "Audio" for carts (kind 2); empty for every other kind.
    QString ClockEntryShortCaption(int16_t index) const override;
    QString ClockEntryLongCaption(int16_t index) const override;
    QString AudioConfigurationPathExplanation() const override;

    // As the text-log adapters', and reads the catalogue when it is not open.
    bool BeginUpdate() override;
    // Reads the catalogue (see the header comment); False on every path.
    bool AudioInitialise() override;
    // Whether the catalogue is open.
    bool CatalogueOpen() const { return m_open; }

    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override;
    // True for any non-empty reference.
    bool IsHardDiskReferenceValid(const QString& HDRef) override;
    // True when the reference and both bounds are valid; no order is tested.
    bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd) override;
    // The first reference at or after the one given (the first of all for an empty text).
    QString GetFirstHardDiskReference(const QString& StartHDRef) override;
    QString GetFirstUsedHardDiskReference(const QString& StartHDRef) override;
    // The last reference at or before the one given (the last of all for an empty text).
    QString GetLastHardDiskReference(const QString& EndHDRef) override;
    QString GetFirstEmptyHardDiskReference(const QString& StartHDRef) override; // always ""
    QString GetPreviousHardDiskReference(const QString& StartHDRef) override;
    QString GetNextHardDiskReference(const QString& StartHDRef) override;
    // "You cannot update the Cart Chunk Information for Simian Carts using Sonavel"; False.
    bool UpdateHardDiskItemCartChunk(const QString& HDRef) override;

    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;

    // The columns read from Audio1, in this order.
    enum Column {
        colFilename,
        colLongFileName,
        colDescription,
        colAdvertiser,
        colLength,
        colIntro,
        colHookStart,
        colHookEnd,
        colSecTone,
        colStartDate,
        colStartTime,
        colEndDate,
        colEndTime,
        colComposer,
        colPublisher,
        colYear,
        colURL,
        kColumnCount
    };

    // The item of one catalogue row: its values by Column (Null an invalid value) and which columns
    // the table has; nothing when either is shorter than the columns.
    static std::shared_ptr<clsHardDiskItem> ItemOfRow(const std::vector<QVariant>& values,
                                                      const std::vector<bool>& present, enHDItemType ItemType);

protected:
    QString CartChunkSystemWord() const override;
    void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) override;

private:
    struct Row {
        QString Key;                  // Filename without trailing blanks
        std::vector<QVariant> Values; // by Column
    };
    // The index of the first row whose key is not below `key`.
    size_t LowerBound(const QString& key) const;
    size_t UpperBound(const QString& key) const;

    bool m_open = false;
    std::vector<Row> m_rows;
    std::vector<bool> m_present; // by Column: the table has it
};
