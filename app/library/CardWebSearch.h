#pragma once
// The song card's web search: the browser's caption, the search page's address and the body of
// the form post, worked out from the card's title and first artist and the station's search
// settings (WebDatabase.SearchURL and WebDatabase.PostInfo) with their tokens "<SV_ARTIST>" and
// "<SV_TITLE>" (any mix of case). A given first artist makes it a search by artist (the title token
// becomes empty); without one it is a search by title. Each value is inserted form-encoded
// (application/x-www-form-urlencoded) from its Windows-1252 bytes, the code page the post travels
// in, so that blanks, ampersands, equals and percent signs in a name stay one value.

#include <QByteArray>
#include <QString>

struct CardWebSearchRequest {
    // False when there is neither a title nor a first artist (nothing to search for).
    bool HasSubject = false;
    QString Caption;
    QString Address;
    // The post text in Windows-1252.
    QByteArray Body;
};

// title: the song title box's text; artist: artist box 1's text (both as typed).
CardWebSearchRequest MakeCardWebSearch(const QString& title, const QString& artist, const QString& searchURL,
                                       const QString& postInfo);

// A value form-encoded from its Windows-1252 bytes: letters, digits and "*-._" stay, a blank becomes
// "+", every other byte "%XX".
QString FormEncodeAnsi(const QString& value);
