#pragma once
// A small HTTP server of the test's own on 127.0.0.1, which records the request line, the headers
// and the body's bytes it received, for the web search window's tests.

#include "tests/support/SystemPython.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace quickbrowsertest {

// Answers every request with a small page (a link to /next on the first) and appends each request
// as one JSON line to the log file; prints its port once it listens.
constexpr const char* kServer = R"PY(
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

class QuickBrowserServer : public ::testing::Test {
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
    // Waits (running events) until the server has had `count` requests.
    bool WaitForRequests(int count) const
    {
        QElapsedTimer clock;
        clock.start();
        while (Requests().size() < count && clock.elapsed() < 60000)
            QTest::qWait(100);
        return Requests().size() >= count;
    }

    QProcess server;
    QString log;
    int port = 0;
};

} // namespace quickbrowsertest
