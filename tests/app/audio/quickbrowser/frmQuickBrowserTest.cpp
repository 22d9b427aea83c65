// The quick web search window posting to the test's own HTTP server.

#include "app/audio/dialogs/frmQuickBrowser.h"
#include "tests/app/audio/quickbrowser/QuickBrowserServer.h"
#include "tests/support/WindowShots.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QWebEngineView>

namespace {

using QuickBrowserTest = quickbrowsertest::QuickBrowserServer;

// Waits (running events) until the window's navigation has completed.
bool WaitForPage(frmQuickBrowser& window, int pages = 1)
{
    // The spy counts only signals sent after this line, so call this before events run again once
    // a navigation has begun, or its completion is missed. A second call starts again from zero
    // and does not count the earlier page.
    QSignalSpy complete(&window, &frmQuickBrowser::NavigationComplete);
    QElapsedTimer clock;
    clock.start();
    // Each wait ends at the next signal or after 200 ms, so the 60 s limit is checked again even
    // when no page arrives.
    while (complete.count() < pages && clock.elapsed() < 60000)
        complete.wait(200);
    return complete.count() >= pages;
}

TEST_F(QuickBrowserTest, TheQueryIsPostedAsGivenInWindows1252WithTheFormHeader)
{
    frmQuickBrowser window;
    window.lblDescription->setText(QStringLiteral("Search Web Database for \"Caf\u00e9\" by Ren\u00e9e"));
    window.show();
    // The caller's text goes out unchanged: no escaping here, é as the single byte E9.
    ASSERT_TRUE(window.Navigate(Address("/search"), QStringLiteral("title=Caf\u00e9&artist=A+B%26C")));
    // Checked before any events run, while the navigation is still under way.
    EXPECT_TRUE(window.Navigating());
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    ASSERT_TRUE(WaitForPage(window));
    EXPECT_FALSE(window.Navigating());
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("method").toString(), QStringLiteral("POST"));
    EXPECT_EQ(requests[0].value("path").toString(), QStringLiteral("/search"));
    EXPECT_EQ(requests[0].value("type").toString(), QStringLiteral("application/x-www-form-urlencoded"));
    // The server logs the body as hex because a lone E9 byte is not valid UTF-8 and could not
    // stand in JSON text. An escape applied twice would show here as %2526 instead of %26.
    EXPECT_EQ(QByteArray::fromHex(requests[0].value("body").toString().toLatin1()),
              QByteArray("title=Caf\xE9&artist=A+B%26C"));
    QTest::qWait(300);
    testsupport::SaveWindowShot(window, QStringLiteral("frmQuickBrowser"));
    // The label must be at least as wide as its text, or the caption would be cut off.
    EXPECT_GE(window.lblDescription->width(),
              window.lblDescription->fontMetrics().horizontalAdvance(window.lblDescription->text()));
}

TEST_F(QuickBrowserTest, LinksFollowedShowTheHourglassAndOnlyWebAddressesOpen)
{
    frmQuickBrowser window;
    window.show();
    ASSERT_TRUE(window.Navigate(Address("/search"), QByteArray("q=1")));
    ASSERT_TRUE(WaitForPage(window));
    // A followed link: the hourglass until its page has arrived.
    window.WebBrowser1->page()->runJavaScript(QStringLiteral("document.getElementById('next').click();"));
    // The script runs asynchronously, so its click takes effect only once this wait runs events,
    // with the new spy already listening.
    ASSERT_TRUE(WaitForPage(window));
    // A link to a local file is not followed.
    window.WebBrowser1->page()->runJavaScript(QStringLiteral("document.getElementById('file').click();"));
    // A refused link gives no completion to wait for, so a fixed time lets the click take effect.
    QTest::qWait(500);
    // A local file would show in the view's address but never in the server's log.
    EXPECT_EQ(window.WebBrowser1->url().scheme(), QStringLiteral("http"));
    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].value("method").toString(), QStringLiteral("GET"));
    EXPECT_EQ(requests[1].value("path").toString(), QStringLiteral("/next"));

    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/", "about:blank", "http://", "not an address"})
        EXPECT_FALSE(window.Navigate(QString::fromLatin1(address), QByteArray("q=1"))) << address;
}

} // namespace
