#pragma once
// The follow-up of item changes in the scheduler database: songs and links whose reference names
// a moved, copied or deleted item are re-pointed or deleted. Stand-in until its full form lands.

#include <QString>

class clsHandler {
public:
    clsHandler() = default;
    virtual ~clsHandler() = default;
    clsHandler(const clsHandler&) = delete;
    clsHandler& operator=(const clsHandler&) = delete;
};
