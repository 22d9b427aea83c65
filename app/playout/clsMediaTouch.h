#pragma once
// The MediaTouch playout adapter: one text log per day (Path + Prefix + the day in the Format
// picture, "YYMMDD" by default, + Suffix, ".SEL" by default), read by MediaTouch; nothing is read
// back.
//
// Each written hour opens with an empty line and the header "<station title> - hh:00", followed by
// one fixed-column line for every song, cart, link and timed advert break of the hour:
// - song, 77 columns: "M", start "hh:mm:ss", blank, length "mm:ss", 9 blanks, "/", other
//   locations (3), title (17), "/", first artist (16), 2 blanks, "ZM", the cart number
//   right-aligned (5), 3 blanks, the intro end in two digits (left out when it has none) and the
//   ending letter ("C" cold, "F" fade, else "S");
// - cart, 77 columns: "M", start, blank, length, 13 blanks, the reference (17), "/", 18 blanks,
//   "ZM", the reference's first 5 characters, 3 blanks, "00", a blank;
// - link, 62 columns: "L", start, blank, length, 13 blanks, the link text (34): its other
//   information, else the plain text of its notes, else its title;
// - timed advert break, 74 columns: "M", start, blank, length, blank, "H   0 0 COM", blank, the
//   break's second text (32), 4 blanks, "ZM", 8 blanks.
// Start times are the send's running time, set to the hour's start at its Hour Start and moved on
// by each entry's length, which is also the length written: a song's or link's category average
// length when the entry has a category, the station's estimated advert length for a timed break,
// the average length of link category 1 for split hard-disk and cart-group entries, the estimated
// advert length for a split advert break, nothing for an absolute time, else the entry's own
// extro. Line breaks in stored texts are removed, so no text can break the columns.

#include "app/playout/TextLogAdapter.h"

class clsMediaTouch : public TextLogAdapter {
public:
    clsMediaTouch();

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override;         // "MediaTouch"
    QString ShortName() const override;         // "MediaTouch"
    enVTAudioFlags AudioFlags() const override; // afNumericReference

protected:
    QString CartChunkSystemWord() const override;
    void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) override;
};
