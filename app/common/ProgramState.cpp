#include "app/common/ProgramState.h"

ProgramState& State()
{
    static ProgramState state;
    return state;
}

void ResetProgramState()
{
    State() = ProgramState();
}
