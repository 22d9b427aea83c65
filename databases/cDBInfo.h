#pragma once
// One database as the library knows it: where it lies, what it is called and what its
// Description row says, with its one-line text form (Serialisation).

#include <QString>
#include <cstdint>

class cDBInfo {
public:
    QString DBLocation;
    QString DBConnect;
    QString DBName;
    QString DBFilename;
    QString Description;
    QString DBVersion;
    float VLXVersion = 0;
    int32_t VLXDBType = 0;
    double LastAccessed = 0; // a date value (days since 30 December 1899); 0 = none
    QString LastAccessedSoftware;
    QString LastBackup;
    bool ISSqlServer = false;

    // The twelve pairs of the settings-string form. The connection text is written with the
    // values of its password items left out, so the text never holds a password.
    QString Serialisation() const;
    // Sets every field from such a text; missing keys give empty texts and zeros, a missing or
    // malformed LastAccessed gives date zero.
    void SetSerialisation(const QString& text);
};

namespace vtDb1 {
// A connection text with the value of every password item ("Password", "Pwd", in any case)
// left out, read by the connection text's rules; empty when the text cannot be read.
QString ConnectWithoutPassword(const QString& connect);
// The numeric value of the text's start ("11.6x" is 11.6, "x" is 0).
double LeadingNumber(const QString& text);
// "YYYY-MM-DDThh:mm:ss" of a date value, and back (0 for a text not of that form or outside the
// runtime's dates, years 100 to 9999; such a value is written as date zero).
QString FormatIsoDate(double oleDate);
double ParseIsoDate(const QString& text);
} // namespace vtDb1
