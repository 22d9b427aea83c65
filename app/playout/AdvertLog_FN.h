#pragma once
// The advert log files that the cart play-log report's reconciliation command writes for the
// station's traffic system: their names and their lines.
//
// A name is folder + "\" + prefix + the day in the name pattern (left out when the pattern is
// empty) + ".REC" for a reconciliation file or ".LOG" otherwise; folder, prefix and pattern come
// from the station's settings (MazzleSettings).
//
// A line holds six fields joined by "|": play time, chain code, cart number, description, length
// in whole seconds (halves to even) and play reference. The long form has the widths 8, 4, 8, 30
// and 4 before the reference, the short form 5, 4, 4, 30 and 3; numbers are padded on the left,
// texts on the right, longer values cut to their first characters; the reference is kept whole.
// Line breaks and "|" inside a field become blanks, so every line keeps its six columns.

#include <QString>

#include <cstdint>

namespace AdvertLog_FN {

// Where the names come from: the station settings' folder, prefix and date pattern.
struct AdvertLogNaming {
    QString Folder;
    QString Prefix;
    QString Format;
};

// The name of the day's advert log file (day: the platform's day serial).
QString GetAdvertLogFileName(int32_t day, bool reconciliation, const AdvertLogNaming& naming);
// As above with the station settings as the last loading of them left them (before any loading
// the name begins with "\" and has no date part).
QString GetAdvertLogFileName(int32_t day, bool reconciliation);

// One advert log line, without line end. A negative (or not finite) length is unknown: the cart's
// played length (its AudioLength, 0 when negative) is taken from its record instead. When that
// record cannot be read the line is empty and `cartNotRead` (when given) names the cart, the file
// and the reason (Belvora_Cart_Routines::CartNotReadName).
QString BuildAdvertLogLine(const QString& playTime, const QString& chainCode, int32_t cartNumber,
                           const QString& description, const QString& playReference, float length,
                           const bool& shortForm, QString* cartNotRead = nullptr);

} // namespace AdvertLog_FN
