// The support file's upload over Qt's network library (see app/admin/SupportUpload.h).

#include "app/admin/SupportUpload.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// Picks out the errors that mean no server was reached. HTTP errors, TLS failures and the cancel
// error that abort() leaves fall to the default and give false.
bool unreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

} // namespace

// Blocks until the upload ends, running a local event loop. The unmangled, exported symbol can be
// looked up by this exact name.
extern "C" __attribute__((visibility("default"))) void sonavel_support_upload(const SupportUpload::Request& request,
                                                                              SupportUpload::Outcome& outcome)
{
    // Clears results of an earlier call, since the early returns below fill in only ErrorText.
    outcome = SupportUpload::Outcome();
    QFile file(request.FilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.ErrorText = file.errorString();
        return;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!request.ExtraCaCertificates.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromData(request.ExtraCaCertificates, QSsl::Pem);
        if (extra.isEmpty()) {
            outcome.ErrorText = QStringLiteral("the extra certificate authorities could not be read");
            return;
        }
        // Adds to the default authorities instead of replacing them, so ordinary certificates
        // still verify.
        ssl.addCaCertificates(extra);
    }
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);

    QNetworkAccessManager network;
    QNetworkRequest post(QUrl(request.Url, QUrl::StrictMode));
    post.setSslConfiguration(ssl);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(request.ContentType));
    for (const auto& [name, value] : request.Headers)
        post.setRawHeader(name, value);
    post.setTransferTimeout(request.TimeoutMilliseconds);
    // The file is streamed while the loop runs, so it must stay open until the reply has finished.
    QNetworkReply* reply = network.post(post, &file);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&, reply](qint64 sent, qint64 total) {
        if (request.Progress && request.Progress(sent, total) && !outcome.Stopped) {
            // Set before abort(), which emits finished itself; the flag also keeps a later
            // progress signal from aborting twice.
            outcome.Stopped = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would never quit the loop, so it is not entered.
    if (!reply->isFinished())
        loop.exec();
    const QNetworkReply::NetworkError error = reply->error();
    // Without an HTTP response the attribute is invalid and the status becomes 0.
    outcome.HttpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.Succeeded =
        !outcome.Stopped && outcome.HttpStatus >= 200 && outcome.HttpStatus < 300 && error == QNetworkReply::NoError;
    outcome.Unreachable = unreachable(error);
    outcome.ErrorText = reply->errorString();
    delete reply;
}
