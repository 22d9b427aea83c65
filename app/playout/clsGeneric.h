#pragma once
// The generic playout adapter: one fixed-column text log per day ("Generic Log Output").
//
// Lines of the file (B stands for ":" followed by 13 blanks, so that a command starts in column 15):
// - an hour's header: "+" + the day in the local short date form (dd/MM/yyyy where that form
//   holds a blank, as in the C locale, since readers split the header on blanks) + " " + the hour
//   in two digits + ":00 " + the clock's title; then B + "$QR Automation - Run To Time" when the
//   clock runs to time, else B + "$QA Automation" when the hour's playout mode is AutoMation;
// - item lines of 80 characters for carts, links, songs and split cart groups: reference (6),
//   "# ", a blank, title (33), a blank, second text (20), 10 blanks, the ending mark ("F" a song
//   that fades, "E" other songs, links and carts, a blank for a split cart group), 5 blanks, and
//   "-" when the entry's column E is set, else "X";
// - command lines for absolute times ("$T" mm:ss.hh " Absolute Time"), advert breaks ("BREAK
//   XX:" minute " Advert Break", padded to 79 characters and ended by the column E mark), split
//   advert breaks ("SPLIT XX:" minute " Advert Break"), hardware ("$HC", "$HS", "$HF", "$HP" + the
//   line in three digits + " Hardware Command"), commands ("$C" + the text), auto-hooks ("$HOOK "
//   + the settings text) and links without an audio reference (their title).
// Titles, artists, second texts and clock titles are written with their line breaks removed, so
// no stored text can break the columns or add lines.

#include "app/playout/TextLogAdapter.h"

class clsGeneric : public TextLogAdapter {
public:
    clsGeneric();

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override;         // "Generic Log Output"
    QString ShortName() const override;         // "Generic"
    enVTAudioFlags AudioFlags() const override; // afNumericReference

protected:
    QString CartChunkSystemWord() const override;
    void ResetHourValues() override;
    void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) override;

private:
    // 1 Live Assist, 2 AutoMation.
    int32_t m_PlayoutMode = 1;
};
