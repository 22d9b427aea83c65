#pragma once
// The service that hands out renderers to the library's clients. Each service object counts one
// user of the thread's shared default renderer for as long as it lives.

#include <memory>

class cGraphicsRenderer;

class cGraRendSvc {
public:
    // Counts one user of the shared default (making it when there is none).
    cGraRendSvc();
    // Gives that use back.
    ~cGraRendSvc();
    cGraRendSvc(const cGraRendSvc&) = delete;
    cGraRendSvc& operator=(const cGraRendSvc&) = delete;

    // The thread's current shared default renderer, or null.
    std::shared_ptr<cGraphicsRenderer> DefaultGraphicsRenderer() const;
    // A new, independent renderer (IsGlobalRenderer False).
    std::shared_ptr<cGraphicsRenderer> NewGraphicsRenderer() const;
};
