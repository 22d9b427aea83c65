#pragma once
// The RadioMation playout adapter: one selection log per day, one audio reference per line in air
// order (songs by their audio reference, links by their other locations, carts, and advert breaks
// with a time), each without leading and trailing blanks and ended by CR LF. A link's other
// locations over several lines give several references.

#include "app/playout/TextLogAdapter.h"

class clsRadioMation : public TextLogAdapter {
public:
    clsRadioMation();

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override;         // "Radiomation"
    QString ShortName() const override;         // "Radiomation"
    enVTAudioFlags AudioFlags() const override; // afNumericReference

protected:
    QString CartChunkSystemWord() const override;
    void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) override;
};
