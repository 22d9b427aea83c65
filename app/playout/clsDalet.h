#pragma once
// The Dalet 5.x playout adapter: one text log per day (Path + Prefix + the day in the Format
// picture, "DDMM" by default, + Suffix, ".ASC" by default), read by Dalet; nothing is read back.
//
// Every cart, link, timed advert break, song and command entry of a written hour gives one line of
// 49 characters: the reference (7), a blank, the title (32), a blank and the entry's start within
// its hour ("hh:mm:ss", the minutes running on past 59 while an hour overruns; "hh:--:--" before
// the hour or 6000 seconds or more after its start). Fields are filled with blanks or cut to their
// width. Start times are the send's running time, set to the hour's start at its Hour Start and
// moved on by each entry's length: a song's or link's category average length when the entry has
// a category, the station's estimated advert length for a timed break, the average length of link
// category 1 for split hard-disk and cart-group entries, the estimated advert length for a split
// advert break, nothing for an absolute time, else the entry's own extro.
//
// References: "L" + the cart's reference; a link's other locations, else "L" + its audio
// reference; "A" + a break's reference; a song's other locations, else "S" + its audio reference,
// else the entry's own reference; "X" + a command's text. Titles: the cart's "L" reference, the
// link's title and other information, the break's second text, the song's title and first artist,
// the command's text. Line breaks in stored texts are removed, so no text can break the columns.

#include "app/playout/TextLogAdapter.h"

class clsDalet : public TextLogAdapter {
public:
    clsDalet();

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override;         // "Dalet 5.x"
    QString ShortName() const override;         // "Dalet5"
    enVTAudioFlags AudioFlags() const override; // none
    // 2 "Hard Disk", 12 "Split H/Disk"; every other index empty.
    QString ClockEntryLongCaption(int16_t index) const override;

    // The start-time field of a line: `seconds` after midnight within hour `hour`.
    static QString HourTimeText(float seconds, int16_t hour);

protected:
    QString CartChunkSystemWord() const override;
    void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) override;
};
