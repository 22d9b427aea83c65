#pragma once
// The library's general helper: colour parts and translation, larger-of-two and clamping, the
// token reader, the language id of a language file's name, character filtering and the caption
// conversion. One object per thread (GeneralHelper()), made on first use and kept until the
// thread ends.

#include <QString>
#include <cstdint>

class cGeneralHelper {
public:
    // The red, green and blue parts (0..255) of a 0x00BBGGRR colour; the high byte is ignored.
    void GetRGB(int32_t colour, int16_t& red, int16_t& green, int16_t& blue) const;
    int16_t GetRed(int32_t colour) const;
    int16_t GetGreen(int32_t colour) const;
    int16_t GetBlue(int32_t colour) const;

    // The plain 0x00BBGGRR value an OLE colour stands for now: a system-colour reference (top bit
    // set) resolves through the application palette; any other value loses its high byte.
    int32_t TranslateColour(int32_t oleColour) const;

    int32_t MaxLong(int32_t a, int32_t b) const;
    double MaxDouble(double a, double b) const;
    // A value below `lower` gives `lower`, above `upper` gives `upper`, any other comes back
    // unchanged; a NaN gives `lower`, so no caller ever computes with one.
    double ClampDouble(double value, double lower, double upper) const;
    int32_t LimitToRange(int32_t value, int32_t lower, int32_t upper) const;

    // The text from `start` (1-based; below 1 counts as 1) up to, not including, the next
    // `delimiter`, or the rest of the text when it does not occur; `delimiterPosition` gets the
    // delimiter's 1-based position, or 0. With `ignoreCase` the delimiter is matched without
    // regard to case; with `restWhenMissing` False a missing delimiter gives an empty text. An
    // empty delimiter is found at `start` (an empty token), as the runtime's text search finds it.
    QString Token(const QString& text, int32_t start, const QString& delimiter, int32_t& delimiterPosition,
                  bool ignoreCase = true, bool restWhenMissing = true) const;

    // The language id in a language file's name ("lang-44.txt", "lang-44-English.txt"): the
    // decimal digits that start at the name's 6th character (after "lang-"), read up to the next
    // "-" or other non-digit. A name without digits there gives 0; a number above 32767 gives 32767.
    int32_t NumberFromFileName(const QString& fileName) const;

    // The text restricted to a character class; characters outside it are dropped. Class 2 is
    // the ASCII letters and digits (see GeneralFunctions' character classes).
    QString FilterCharacters(const QString& text, int32_t characterClass) const;

    // The conversion the hover button applies to its caption before wrapping it: the text as it is.
    QString ConvertCaption(const QString& text) const;
};

// The thread's general helper.
cGeneralHelper& GeneralHelper();
