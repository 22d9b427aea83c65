/*
 * Turns an audio reference into a short phrase naming the song or link that uses it, and builds
 * the notice that lists such phrases. The item's number comes from the database search, and its
 * title and artist are then read through clones of the open tables. A database error never leaves
 * the phrase builder: it shortens the phrase or empties it.
 */
#include "app/audio/AudioBrowserCardUse.h"

#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <memory>

namespace audiobrowser {

namespace {

// The text of field `field` in the row of a clone of cursor whose Main index key is number;
// empty when there is no such row.
QString fieldByNumber(const jet::RecordsetPtr& cursor, int32_t number, const QString& field)
{
    if (!cursor || number <= 0)
        return QString();
    // Index and position are changed on a clone, so the shared table's current row stays where
    // other code left it.
    std::unique_ptr<jet::Recordset> copy = cursor->Clone();
    copy->SetIndex(QStringLiteral("Main"));
    copy->Seek(QStringLiteral("="), {number});
    QString text = copy->NoMatch() ? QString() : copy->Value(field).toString().trimmed();
    copy->Close();
    return text;
}

// A missing row or non-numeric text gives 0, which fieldByNumber answers with an empty string, so
// a song without a title or artist needs no check of its own.
int32_t numberByNumber(const jet::RecordsetPtr& cursor, int32_t number, const QString& field)
{
    return fieldByNumber(cursor, number, field).toInt();
}

} // namespace

QString CardUsingReference(clsSVDatabase& database, const QString& reference, bool songs)
{
    try {
        bool isSong = false;
        const int32_t number = FindHDItemInDatabase(database, reference, isSong);
        if (number <= 0 || isSong != songs)
            return QString();
        QString text = (songs ? QStringLiteral("Song ") : QStringLiteral("Link ")) + QString::number(number);
        // The inner try keeps the number when a detail cannot be read: text grows only after the
        // reads, so a failure there still returns "Song 103".
        try {
            QString title;
            QString artist;
            if (songs) {
                title = fieldByNumber(database.tbSongTitles,
                                      numberByNumber(database.tbSongs, number, QStringLiteral("TitleNumber")),
                                      QStringLiteral("ItemTitle"));
                artist = fieldByNumber(database.tbArtists,
                                       numberByNumber(database.tbSongs, number, QStringLiteral("ArtistNumber1")),
                                       QStringLiteral("ArtistName"));
            } else {
                title = fieldByNumber(database.tbLinks, number, QStringLiteral("ItemTitle"));
            }
            if (!title.isEmpty())
                text += QStringLiteral(", \"") + title + u'"';
            if (!artist.isEmpty())
                text += QStringLiteral(" by ") + artist;
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        return text;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QString();
    }
}

QString AlreadyUsedMessage(const QString& word, const QStringList& lines)
{
    QString text = QStringLiteral("No new card was made for the following ") + word +
                   QStringLiteral("(s), as an item of this database already uses each one; its card was opened "
                                  "instead:\n");
    // With 23 lines, 20 are shown and the notice ends in "... and 3 more".
    const auto shown = std::min<qsizetype>(lines.size(), kAlreadyUsedLines);
    for (qsizetype i = 0; i < shown; ++i)
        text += u'\n' + lines.at(i);
    if (lines.size() > shown)
        text += QStringLiteral("\n... and %1 more").arg(lines.size() - shown);
    return text;
}

} // namespace audiobrowser
