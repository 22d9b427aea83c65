#pragma once
// Names inside archives and the lists of names and masks that the controls are given.

#include <QString>
#include <QStringList>

namespace zipctl {

// Splits a list of names or masks separated by blanks; a name in double quotes may hold blanks.
// ("\"a b.wav\" BLV*.LST" gives "a b.wav" and "BLV*.LST".)
QStringList SplitNameList(const QString& list);

// True when name matches the wild-card mask as the program's masks mean it: "*" any run of
// characters, "?" one character, letters compared without regard to case, and a mask ending in
// ".*" also matching a name without any dot ("*.*" matches every name).
bool MatchesMask(const QString& name, const QString& mask);

// True when the entry name matches one of the masks of a list. A mask without a folder part is
// matched against the entry's file name, in every folder of the archive when recurse is set and
// only at the top otherwise; a mask with a folder part is matched against the whole name. Both
// "/" and "\" separate folders. An empty list matches every entry.
bool MatchesMaskList(const QString& entryName, const QStringList& masks, bool recurse);

// Why an entry may not be extracted: an empty text when it may. Refused are absolute names
// (starting with "/" or "\"), names starting with a drive letter ("C:"), names with a ".."
// component (with "\" taken as a separator too) and links.
QString UnsafeEntryReason(const QString& entryName, bool isLink);

// The entry name with "\" turned into "/" and empty and "." components dropped.
QString NormalizedEntryName(const QString& entryName);

} // namespace zipctl
