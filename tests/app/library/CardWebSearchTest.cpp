#include "app/library/CardWebSearch.h"

#include "tests/support/QtPrinters.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString kPost = QStringLiteral("artist=contains&artistcontent=<SV_ARTIST>&songtitle=contains&titlecontent=<SV_TITLE>"
                                     "&format=S");

} // namespace

TEST(CardWebSearch, CaptionAddressAndBodyOfEachKindOfSearch)
{
    struct Case {
        QString title, artist, url, post;
        QString caption, address;
        QByteArray body;
    };
    const Case cases[] = {
        // A title alone searches by title.
        {"Blue Sky", "", "http://charts.test/search", kPost, "Search Web Database for \"Blue Sky\"",
         "http://charts.test/search",
         "artist=contains&artistcontent=&songtitle=contains&titlecontent=Blue+Sky&format=S"},
        // A first artist makes it a search by artist: the title token becomes empty.
        {"Blue Sky", "The Band", "http://charts.test/search", kPost,
         "Search Web Database for \"Blue Sky\" by The Band", "http://charts.test/search",
         "artist=contains&artistcontent=The+Band&songtitle=contains&titlecontent=&format=S"},
        // An artist without a title.
        {"  ", "The Band", "http://charts.test/search", kPost, "Search Web Database for Songs by The Band",
         "http://charts.test/search",
         "artist=contains&artistcontent=The+Band&songtitle=contains&titlecontent=&format=S"},
        // Ampersands, equals and percent signs stay inside their value; the tokens in any case.
        {"", "Simon & Garfunkel=100%", "http://charts.test/q?a=<sv_artist>", "a=<Sv_Artist>&t=<SV_title>",
         "Search Web Database for Songs by Simon & Garfunkel=100%", "http://charts.test/q?a=Simon+%26+Garfunkel%3D100%25",
         "a=Simon+%26+Garfunkel%3D100%25&t="},
        // A name beyond ASCII is encoded from its Windows-1252 bytes; the artist is trimmed.
        {"", " Beyoncé ", "http://charts.test/search", "a=<SV_ARTIST>", "Search Web Database for Songs by  Beyoncé ",
         "http://charts.test/search", "a=Beyonc%E9"},
        // The euro sign is one byte in Windows-1252.
        {"Price €5", "", "u", "t=<SV_TITLE>", "Search Web Database for \"Price €5\"", "u", "t=Price+%805"},
    };
    for (const Case& c : cases) {
        const CardWebSearchRequest request = MakeCardWebSearch(c.title, c.artist, c.url, c.post);
        EXPECT_TRUE(request.HasSubject) << c.artist.toStdString();
        EXPECT_EQ(request.Caption, c.caption);
        EXPECT_EQ(request.Address, c.address);
        EXPECT_EQ(request.Body, c.body) << c.artist.toStdString();
    }
}

TEST(CardWebSearch, NothingToSearchForWithoutATitleOrAFirstArtist)
{
    for (const auto& [title, artist] : {std::pair{"", ""}, std::pair{"   ", "  "}}) {
        const CardWebSearchRequest request = MakeCardWebSearch(title, artist, "http://charts.test", kPost);
        EXPECT_FALSE(request.HasSubject);
        EXPECT_TRUE(request.Body.isEmpty());
    }
}

TEST(CardWebSearch, AnAmpersandInANameReachesTheFormAsOneValue)
{
    // A form reader splits the body into its fields as the search page does.
    const CardWebSearchRequest request =
        MakeCardWebSearch("Tom & Jerry", "", "u", "titlecontent=<SV_TITLE>&format=S");
    const QUrlQuery form(QString::fromLatin1(request.Body));
    EXPECT_EQ(form.queryItems().size(), 2);
    EXPECT_EQ(form.queryItemValue("titlecontent", QUrl::FullyDecoded).replace('+', ' '), "Tom & Jerry");
    EXPECT_EQ(form.queryItemValue("format"), "S");
}
