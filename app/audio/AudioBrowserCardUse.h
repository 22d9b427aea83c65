#pragma once
// Which card of the open database already uses an audio item, in the words the browser's mass
// import reports it with.

#include <QString>
#include <QStringList>

class clsSVDatabase;

namespace audiobrowser {

// The song (songs true) or link that the card openers would open for the reference instead of
// making a new card: the item FindHDItemInDatabase finds for it, when it is of that kind. Named
// as "Song 103, "Blue Sky" by The Band" or "Link 4, "Top of the Hour"" (the number alone when its
// title cannot be read); empty when no item of that kind uses the reference or the look-up fails.
QString CardUsingReference(clsSVDatabase& database, const QString& reference, bool songs);

// The mass import's closing notice: a line for each item (word, its reference and the item using
// it, as "Cart 3: Song 103, ..."), at most kAlreadyUsedLines of them and then a count of the rest.
constexpr int kAlreadyUsedLines = 20;
QString AlreadyUsedMessage(const QString& word, const QStringList& lines);

} // namespace audiobrowser
