/*
 * Lists the adapter classes compiled into the program and stores that list in the program state,
 * where later start-up steps find it.
 */
#include "app/playout/PlayoutAdapterClasses.h"

#include "app/playout/clsBelvorav2.h"
#include "app/playout/clsBelvorav3.h"
#include "app/playout/clsDalet.h"
#include "app/playout/clsEnco32.h"
#include "app/playout/clsGeneric.h"
#include "app/playout/clsMediaTouch.h"
#include "app/playout/clsRadioMation.h"
#include "app/playout/clsSimian1.h"
#include "classes/PlayoutAdapterClass.h"

// Each call builds a new vector; the sequence of lines is the sequence of the result.
std::vector<PlayoutAdapterClass> ProgramPlayoutAdapterClasses()
{
    // One class a line, in the fixed order of the playout system dialog's list.
    // clang-format off
    return {
        MakePlayoutAdapterClass<clsBelvorav2>(),
        MakePlayoutAdapterClass<clsBelvorav3>(),
        MakePlayoutAdapterClass<clsDalet>(),
        MakePlayoutAdapterClass<clsEnco32>(),
        MakePlayoutAdapterClass<clsGeneric>(),
        MakePlayoutAdapterClass<clsMediaTouch>(),
        MakePlayoutAdapterClass<clsRadioMation>(),
        MakePlayoutAdapterClass<clsSimian1>(),
    };
    // clang-format on
}

// Assigns rather than appends, so a repeated call still leaves eight entries.
void InstallPlayoutAdapterClasses()
{
    State().PlayoutAdapterClasses = ProgramPlayoutAdapterClasses();
}
