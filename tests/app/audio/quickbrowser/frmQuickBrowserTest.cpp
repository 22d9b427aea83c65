// The quick web search window posting to a small HTTP server of the test's own on 127.0.0.1,
// which records the request line, the headers and the body's bytes it received.

#include "app/audio/dialogs/frmQuickBrowser.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SystemPython.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Answers every request with a small page (a link to /next on the first) and appends each request
// as one JSON line to the log file; prints its port once it listens.
const char* kServer = R"PY(
import http.server, json, sys
log = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, body):
        length = int(self.headers.get('Content-Length') or 0)
        data = self.rfile.read(length) if length else b''
        with open(log, 'a') as f:
            f.write(json.dumps({'method': self.command, 'path': self.path,
                                'type': self.headers.get('Content-Type'), 'body': data.hex()}) + '\n')
        page = ('<html><body><p>%s</p><a id="next" href="/next">next</a>'
                '<a id="file" href="file:///etc/passwd">file</a></body></html>' % body).encode()
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(page)))
        self.end_headers()
        self.wfile.write(page)
    def do_POST(self): self.answer('results')
    def do_GET(self): self.answer('next page')
    def log_message(self, *args): pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

class QuickBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = testsupport::TestPath(QStringLiteral("requests.log"));
        server.start(testsupport::SystemPython(), {QStringLiteral("-c"), QString::fromUtf8(kServer), log});
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(server.waitForReadyRead(10000));
        port = QString::fromLatin1(server.readLine()).trimmed().toInt();
        ASSERT_GT(port, 0);
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished(5000);
    }
    QString Address(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QString::fromLatin1(path));
    }
    QList<QJsonObject> Requests() const
    {
        QList<QJsonObject> requests;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return requests;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) {
                const QJsonObject request = QJsonDocument::fromJson(line).object();
                // The engine asks for the site's icon on its own.
                if (request.value("path").toString() != QLatin1String("/favicon.ico"))
                    requests << request;
            }
        return requests;
    }
    // Waits (running events) until the window's navigation has completed.
    static bool WaitForPage(frmQuickBrowser& window, int pages = 1)
    {
        QSignalSpy complete(&window, &frmQuickBrowser::NavigationComplete);
        QElapsedTimer clock;
        clock.start();
        while (complete.count() < pages && clock.elapsed() < 60000)
            complete.wait(200);
        return complete.count() >= pages;
    }

    QProcess server;
    QString log;
    int port = 0;
};

TEST_F(QuickBrowserTest, TheQueryIsPostedAsGivenInWindows1252WithTheFormHeader)
{
    frmQuickBrowser window;
    window.lblDescription->setText(QStringLiteral("Search Web Database for \"Caf\u00e9\" by Ren\u00e9e"));
    window.show();
    // The caller's text goes out unchanged: no escaping here, é as the single byte E9.
    ASSERT_TRUE(window.Navigate(Address("/search"), QStringLiteral("title=Caf\u00e9&artist=A+B%26C")));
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
    EXPECT_EQ(QByteArray::fromHex(requests[0].value("body").toString().toLatin1()),
              QByteArray("title=Caf\xE9&artist=A+B%26C"));
    QTest::qWait(300);
    testsupport::SaveWindowShot(window, QStringLiteral("frmQuickBrowser"));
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
    ASSERT_TRUE(WaitForPage(window));
    // A link to a local file is not followed.
    window.WebBrowser1->page()->runJavaScript(QStringLiteral("document.getElementById('file').click();"));
    QTest::qWait(500);
    EXPECT_EQ(window.WebBrowser1->url().scheme(), QStringLiteral("http"));
    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].value("method").toString(), QStringLiteral("GET"));
    EXPECT_EQ(requests[1].value("path").toString(), QStringLiteral("/next"));

    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/", "about:blank", "http://", "not an address"})
        EXPECT_FALSE(window.Navigate(QString::fromLatin1(address), QByteArray("q=1"))) << address;
}

TEST_F(QuickBrowserTest, TheSongCardsSearchOpensAModalWindowThatEscapeCloses)
{
    InstallProgramServices();
    bool shown = false;
    testsupport::WithModal(
        [&] { MainWindow::QuickBrowse(QStringLiteral("Search Web Database for Songs"), Address("/find"), "a=b"); },
        [&](QWidget* modal) {
            auto* window = qobject_cast<frmQuickBrowser*>(modal);
            ASSERT_NE(window, nullptr);
            shown = true;
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Veltrane Web Browser"));
            EXPECT_EQ(window->lblDescription->text(), QStringLiteral("Search Web Database for Songs"));
            WaitForPage(*window);
            // Escape reaches the window before the page.
            QTest::keyClick(window->WebBrowser1->focusProxy() ? window->WebBrowser1->focusProxy()
                                                              : static_cast<QWidget*>(window->WebBrowser1),
                            Qt::Key_Escape);
        });
    EXPECT_TRUE(shown);
    ASSERT_EQ(Requests().size(), 1);
    EXPECT_EQ(Requests()[0].value("path").toString(), QStringLiteral("/find"));

    // An address that is no web page is reported and opens nothing.
    testsupport::ScriptedAnswerer answers;
    MainWindow::QuickBrowse(QStringLiteral("caption"), QStringLiteral("file:///etc/passwd"), "a=b");
    ASSERT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_TRUE(answers.BoxTexts()[0].contains(QLatin1String("http or https")));
    MainWindow::ResetServices();
}

} // namespace
