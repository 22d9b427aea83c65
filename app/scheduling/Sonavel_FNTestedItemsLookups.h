#pragma once
// The look-ups of the tested-item texts over the program's open database (ProgramDatabase): the
// form RuleTextLookups gives when no other is installed. With no database open every look-up
// raises error 91.

#include "app/scheduling/Sonavel_FNTestedItems.h"

class DatabaseRuleTextLookups : public iRuleTextLookups {
public:
    QString CharacteristicName(int32_t number) override;
    std::optional<QString> ArtistName(int32_t artistNumber) override;
    std::optional<QString> ArtistGroupName(int32_t groupNumber) override;
    std::optional<double> PlayScheduled(PlayHistoryTable table, int32_t reference) override;
};
