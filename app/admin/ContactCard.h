#pragma once
// The printout of a contact's card: the name as a bold heading over a rule, then the labelled
// fields, each value at 45 mm from the left, one printed line per line of a multi-line value. A
// line too long for the page goes on further lines under it, at its blanks (a word longer than the
// page broken where it must be), so that nothing runs off the page's edge.

#include "platform/directory/Directory.h"

#include <QString>

class QPrinter;

namespace ContactCard {

// The value's lines: CR LF pairs, then lone CRs, count as line feeds.
QStringList ValueLines(const QString& value);

// Prints the contact on the printer as one document. False (with the printer's failure in error)
// when it could not be printed; nothing is left behind then.
bool Print(QPrinter& printer, const VTDirectory::Contact& contact, const VTDirectory::Categories& categories,
           QString& error);

} // namespace ContactCard
