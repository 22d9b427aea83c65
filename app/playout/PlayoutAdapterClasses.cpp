#include "app/playout/PlayoutAdapterClasses.h"

#include "app/playout/clsGeneric.h"
#include "app/playout/clsRadioMation.h"
#include "classes/PlayoutAdapterClass.h"

std::vector<PlayoutAdapterClass> ProgramPlayoutAdapterClasses()
{
    return {
        MakePlayoutAdapterClass<clsGeneric>(),
        MakePlayoutAdapterClass<clsRadioMation>(),
    };
}

void InstallPlayoutAdapterClasses()
{
    State().PlayoutAdapterClasses = ProgramPlayoutAdapterClasses();
}
