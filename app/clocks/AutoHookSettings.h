#pragma once
// The settings text of an Auto-Hook clock entry: seven comma-separated fields (maximum number of
// items, item selection, pre, separator, post and alternate cart references, number of hours)
// held in the entry's Text.

#include <QString>

#include <cstdint>

struct AutoHookSettings {
    // Item selection values.
    static constexpr int32_t selectNext = 1;
    static constexpr int32_t selectNextReversed = 4097;
    static constexpr int32_t selectRandom = 2;

    int32_t MaximumItems = 0;
    int32_t Selection = 0;
    QString PreCart;
    QString SeparatorCart;
    QString PostCart;
    QString AlternateCart;
    int32_t Hours = 0;

    // Reads the fields in order. A field is read only while the comma before it was found; a
    // field of only blanks (or a text that ends) stops the reading. Fields not read keep their
    // starting values: 0, empty references and `startingHours` (1 in the clock editor, 0 in the
    // grid's display). Maximum, selection and hours take the leading number of their text, rounded
    // (half to even) and held to the 32-bit range; text without a leading number gives 0. An empty
    // hours field (a text cut after its sixth comma has one) leaves the hours at their starting
    // value.
    static AutoHookSettings Read(const QString& text, int32_t startingHours);

    // The fields joined with commas, the references trimmed, no blanks added. The entry's Text
    // keeps the first 32 characters of it.
    QString ToText() const;
};
