#pragma once
// A shared "still alive" flag: an owner holds it, the objects it lends out keep a copy and look at it
// before they touch the owner, which sets it false when it goes.

#include <memory>

namespace vbrt {

// The flag's control block is a type of this library's own (by its deleter). The standard one for a
// plain bool is also defined, without type information, by libraries built without it (the web
// engine's), and the undefined-behaviour checker then takes a call through it for a bad object.
struct AliveFlagDelete {
    void operator()(bool* flag) const { delete flag; }
};

inline std::shared_ptr<bool> MakeAliveFlag()
{
    return {new bool(true), AliveFlagDelete{}};
}

} // namespace vbrt
