#pragma once
// The library's string helper: number limits and character classes for the clock strip, the date
// range and the image combo box. One object per thread (StringHelper()), made on first use and
// kept until the thread ends.

#include <QString>
#include <cstdint>

class QKeyEvent;

class cStringHelper {
public:
    // The value raised to `lower` when below it and lowered to `upper` when above it; when the
    // lower bound exceeds the upper bound the upper bound wins.
    int32_t ClampLong(int32_t value, int32_t lower, int32_t upper) const;

    // The key code to keep, or 0 to drop the key. Class 1 lets the digits "0" to "9" through, and
    // the editing keys Backspace (8), Tab (9), Enter (13), Escape (27) and the full stop (46).
    // The classes are GeneralFunctions' character classes.
    int16_t FilterKeyAscii(int16_t keyAscii, int32_t characterClass) const;

    // For a box's key-press filter: true when the key is to be dropped; the editing keys (select
    // all, copy, paste, Delete, the arrows...) always pass (GeneralFunctions::KeyRefused).
    bool KeyRefused(const QKeyEvent& key, int32_t characterClass) const;

    // True when every character of `text` belongs to the class (always for an empty text); class
    // 4 is the ASCII letters, the digits and the space.
    bool IsValidCharacters(const QString& text, int32_t characterClass) const;
};

// The thread's string helper.
cStringHelper& StringHelper();
