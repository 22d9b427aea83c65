#pragma once
// The support file's HTTPS upload. Sending is the only use the program has for Qt's network
// library, with the libraries it brings (Kerberos, proxies, name resolution), so the sending lives
// in a module of its own beside the core library (libsonavel_upload.so), loaded at the first
// upload; no start of the program loads them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace SupportUpload {

struct Request {
    QString Url;      // an https address
    QString FilePath; // the file sent as the body
    QByteArray ContentType;
    QList<QPair<QByteArray, QByteArray>> Headers;
    // Certificate authorities trusted besides the system's, as PEM text (empty: none).
    QByteArray ExtraCaCertificates;
    int TimeoutMilliseconds = 120000;
    // Told of the progress (bytes sent, bytes in all, 0 when not known); true stops the upload.
    std::function<bool(qint64 sent, qint64 total)> Progress;
};

struct Outcome {
    bool Stopped = false;     // the progress asked to stop
    bool Succeeded = false;   // the server took the file (a 2xx answer, no error)
    bool Unreachable = false; // no connection: no such host, refused, timed out, no network
    int HttpStatus = 0;       // the server's answer (0: none)
    QString ErrorText;        // why it failed, in the network library's words
};

// Sends the request and waits for the answer, letting events run; false (with the reason in why)
// when the module cannot be loaded, when nothing was sent.
bool Post(const Request& request, Outcome& outcome, QString* why);

} // namespace SupportUpload

// The module's entry point.
using SupportUploadEntry = void (*)(const SupportUpload::Request& request, SupportUpload::Outcome& outcome);
