#pragma once
// One audio item of a playout system (a cart, cut or file) as a plain data object. A playout
// adapter fills it in GetHardDiskItem and writes it back in SaveHardDiskItem; windows read and
// change it. Nearly every member is a public field; the indexed members keep fixed arrays indexed
// from 1 and read an index outside their range as empty (0) and ignore a write to one.
//
// Time positions are seconds from the start of the audio file; a day number is a whole count of
// days since 1899-12-30; a time of day is seconds after midnight; a date/time is days since
// 1899-12-30 as a double.
//
// Holders share an item through std::shared_ptr; copying an item gives an independent value.

#include <QString>

#include <array>
#include <cstdint>

// How an item is read or written: which of the system's description lines hold what.
enum enHDItemType : int32_t {
    hitSong = 1,          // title and artists mapped from the description lines
    hitLink = 257,        // title and other information mapped
    hitAdvert = 513,      // an advert; the program never passes it
    hitNonSpecific = 4095 // no mapping: the description lines as they are
};

// How the audio ends.
enum enHDEND : int32_t { cheNonSpecific = 0, cheEnd = 1, cheFades = 2, cheSustain = 4 };

class clsHardDiskItem {
public:
    QString Reference;                                    // the item's reference in its playout system
    enHDItemType ItemType = static_cast<enHDItemType>(0); // the kind the item was read as
    bool FullInfo = false;                                // the slower parts were loaded, or are to be saved
    QString ItemTitle;
    QString OtherInformation;
    int16_t Year = 0; // 0 when not known
    QString Notes;    // presenter notes, plain text
    QString NotesRTF; // the same as rich text
    QString WebNotes;
    QString DABNotes;
    QString DABNotesRTF;
    QString URL;
    QString ArtistURL;
    QString OnlineStoreReference;
    enHDEND EndType = cheNonSpecific;
    QString CopyrightProductTitle;
    QString CopyrightMusicTitle;
    QString CopyrightRecordLabel;
    QString CopyrightRecordNumber;
    QString CopyrightComposer;
    QString CopyrightPerformer;
    QString CopyrightPublisher;
    QString CopyrightCode;
    float CopyrightTotalDuration = 0;
    float CopyrightMusicDuration = 0;
    int32_t CreatedDate = 0; // day number
    float CreatedTime = 0;   // time of day
    int32_t AirStartDate = 0;
    float AirStartTime = 0;
    int32_t AirEndDate = 0;
    float AirEndTime = 0;
    QString AudioFileName; // full path of the audio file
    int16_t PictureCount = 0;
    float AudioStart = 0;
    float AudioEnd = 0;
    float TotalLength = 0; // below 0 when the reference holds no audio
    float IntroStart = 0;
    float IntroEnd = 0;
    float Extro = 0;
    float HookStart = 0;
    float HookEnd = 0;
    float LoopStart = -1; // -1 when there is no loop
    float LoopEnd = -1;
    int32_t LoopNumberLoops = 0;
    bool LoopPlayToEnd = false;
    // Hardware tests: 0 none, else state * 1024 + line (line 1 to 1023 in the low 10 bits).
    int16_t IntroStartHW = 0;
    int16_t IntroEndHW = 0;
    int16_t ExtroHW = 0;
    int16_t HookStartHW = 0;
    int16_t HookEndHW = 0;
    int32_t BackColour = 0; // 0x00BBGGRR colour numbers
    int32_t TextColour = 0;

    // Artist 1 to 3.
    QString ArtistName(int16_t index) const;
    void SetArtistName(int16_t index, const QString& value);
    // Description line 1 to 4.
    QString Description(int16_t index) const;
    void SetDescription(int16_t index, const QString& value);

    // AudioEnd - AudioStart, IntroEnd - IntroStart, HookEnd - HookStart, in single precision.
    float AudioLength() const;
    float IntroLength() const;
    float HookLength() const;

    // One line for searching items by text: the trimmed description lines when the title is blank
    // and description line 1 is not, otherwise the trimmed title and artists; one blank between
    // parts, empty parts leave no gap.
    QString FullDescription() const;

    // Date and time of the last plays 1 to 5, and where each happened.
    double LastPlay(int16_t index) const;
    void SetLastPlay(int16_t index, double value);
    int16_t LastPlayLocation(int16_t index) const;
    void SetLastPlayLocation(int16_t index, int16_t value);

    // True when cHDItem holds exactly the same values (texts case sensitive, numbers by exact
    // value); the last plays are compared only with TestLastPlays. The derived lengths and
    // FullDescription are not compared.
    bool IsSame(const clsHardDiskItem& cHDItem, bool TestLastPlays) const;

    int32_t FileType = 0; // the system's code for the audio file's format
    uint8_t ContentTypeNumber = 0;
    uint8_t CategoryNumber = 0;
    QString CommandName;
    int32_t LastModifiedDate = 0; // day number, kept as the system gives it
    float LastModifiedTime = 0;

private:
    std::array<QString, 3> m_ArtistName;
    std::array<QString, 4> m_Description;
    std::array<double, 5> m_LastPlay{};
    std::array<int16_t, 5> m_LastPlayLocation{};
};
