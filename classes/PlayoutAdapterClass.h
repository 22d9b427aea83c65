#pragma once
// Makes the entry of one adapter class for State().PlayoutAdapterClasses: each call creates a new
// object of the class (running its own initialisation), views it as iPlayoutSystem and reads its
// ShortName, the key it is registered under.

#include "app/common/ProgramState.h"
#include "classes/iPlayoutSystem.h"

#include <memory>

template <class Adapter> PlayoutAdapterClass MakePlayoutAdapterClass()
{
    return [] {
        std::shared_ptr<iPlayoutSystem> prototype = std::make_shared<Adapter>();
        return PlayoutSystemType{prototype->ShortName(), prototype};
    };
}
