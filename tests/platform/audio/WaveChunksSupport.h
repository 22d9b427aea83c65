#pragma once
// Helpers of the broadcast chunk tests: WAV files made and read back by the chunk script beside
// the test program (wavchunks.py), and the public tools' view of them.

#include "AudioTestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace chunktest {

inline QString Script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wavchunks.py");
}

// Writes the file a spec describes (see wavchunks.py).
inline void Make(const QJsonObject& spec, const QString& out)
{
    const QString specFile = out + QStringLiteral(".json");
    audiotest::WriteBytes(specFile, QJsonDocument(spec).toJson());
    int rc = -1;
    const QString output =
        audiotest::Tool(QStringLiteral("python3"), {Script(), QStringLiteral("make"), specFile, out}, &rc);
    ASSERT_EQ(rc, 0) << output.toStdString();
}

// What the script reads of a file.
inline QJsonObject Read(const QString& path)
{
    int rc = -1;
    const QString output = audiotest::Tool(QStringLiteral("python3"), {Script(), QStringLiteral("read"), path}, &rc);
    EXPECT_EQ(rc, 0) << output.toStdString();
    return QJsonDocument::fromJson(output.toUtf8()).object();
}

inline QJsonObject Chunk(const char* id, QJsonObject more = {})
{
    more.insert(QStringLiteral("id"), QString::fromLatin1(id));
    return more;
}

// A PCM "fmt " chunk and a data chunk of `bytes` bytes.
inline QJsonArray PcmChunks(int bytes = 400)
{
    return QJsonArray{Chunk("fmt ", {{"hex", QString::fromLatin1(audiotest::PcmFmt(2, 44100, 16).toHex())}}),
                      Chunk("data", {{"bytes", bytes}})};
}

// The chunks of `first`, then those of `second`.
inline QJsonArray Join(QJsonArray first, const QJsonArray& second)
{
    for (const auto& v : second)
        first.append(v);
    return first;
}

inline QJsonObject Spec(const QJsonArray& chunks, QJsonObject more = {})
{
    more.insert(QStringLiteral("chunks"), chunks);
    return more;
}

// The chunk ids of the script's reading, in order.
inline QStringList ChunkIds(const QJsonObject& read)
{
    QStringList ids;
    const QJsonArray chunks = read.value(QStringLiteral("chunks")).toArray();
    for (const auto& c : chunks)
        ids << c.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

inline QJsonObject ChunkOf(const QJsonObject& read, const QString& id, int nth = 0)
{
    const QJsonArray chunks = read.value(QStringLiteral("chunks")).toArray();
    for (const auto& c : chunks)
        if (c.toObject().value(QStringLiteral("id")).toString() == id && nth-- == 0)
            return c.toObject();
    return {};
}

inline QString Padded(const QString& text, int width)
{
    return text + QString(width - static_cast<int>(text.size()), QLatin1Char(' '));
}

} // namespace chunktest
