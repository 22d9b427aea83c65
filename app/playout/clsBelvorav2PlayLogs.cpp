// The version 2.6 adapter's play logs: the playout system's day play logs imported into the
// scheduler's play logs (BelvoraPlayLogImport), the plays of every terminal or, when the option
// names one, of that terminal only.

#include "app/playout/clsBelvorav2.h"

#include "app/common/ProgramState.h"
#include "app/playout/BelvoraPlayLogImport.h"

bool clsBelvorav2::GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask)
{
    const int16_t terminal = BelvoraPlayLogImport::PlayLogOption(PlayLogSettings());
    return BelvoraPlayLogImport::ImportDayPlayLogs(ProgressWindow(), State().PlayoutDataFolder, dStart, dEnd,
                                                   ScheduleMask,
                                                   [terminal](const BelvoraPlayLogImport::PlayFields& play) {
                                                       return terminal == 0 || play.Computer == terminal;
                                                   });
}
