#pragma once
// WAV files measured and created, and their broadcast chunks: the Broadcast Wave "bext" chunk and
// the AES46 "cart" chunk read into fixed-width records, and the cart chunk rewritten in place or
// appended. Every routine opens the file, does its work and closes it again; files are opened
// without following a link, and the readers never change a file.
//
// Text fields are kept at their fixed width (filled out with spaces) and go to and from the file
// as Windows-1252 bytes, one byte per character.

#include "platform/audio/WaveFormat.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace MultimediaAPI {

// The fixed part of a "bext" chunk (602 bytes in the file).
struct BextChunk {
    QString Description;         // 256
    QString Originator;          // 32
    QString OriginatorReference; // 32
    QString OriginationDate;     // 10
    QString OriginationTime;     // 8
    uint32_t TimeReferenceLow = 0;
    uint32_t TimeReferenceHigh = 0;
    uint16_t Version = 0;
    QByteArray UMID;  // 64 raw bytes
    QString Reserved; // 190

    // Every text all spaces, the numbers 0, the UMID zero bytes.
    void Clear();
    // The 602 bytes of the file.
    QByteArray ToBytes() const;
    // Reads the fields from the 602 bytes of the file (texts as read, not normalised).
    static BextChunk FromBytes(const QByteArray& bytes);
};
constexpr int kBextFixedBytes = 602;

// One post timer of a cart chunk.
struct CartTimer {
    QString Usage; // 4
    int32_t Value = -1;
};

// The fixed part of a "cart" chunk (2048 bytes in the file).
struct CartChunk {
    QString Version;            // 4
    QString Title;              // 64
    QString Artist;             // 64
    QString CutID;              // 64
    QString ClientID;           // 64
    QString Category;           // 64
    QString Classification;     // 64
    QString OutCue;             // 64
    QString StartDate;          // 10
    QString StartTime;          // 8
    QString EndDate;            // 10
    QString EndTime;            // 8
    QString ProducerAppID;      // 64
    QString ProducerAppVersion; // 64
    QString UserDef;            // 64
    int32_t LevelReference = 0;
    std::array<CartTimer, 8> PostTimer;
    QString Reserved; // 276
    QString URL;      // 1024

    // Every text all spaces, LevelReference 0, every timer's usage spaces and value -1.
    void Clear();
    QByteArray ToBytes() const;
    static CartChunk FromBytes(const QByteArray& bytes);
};
constexpr int kCartFixedBytes = 2048;
// The tag area of a cart chunk that is appended: a new chunk is always 12288 bytes.
constexpr int kNewCartTagBytes = 10240;
// At most this many bytes of a coding history or tag text are read.
constexpr int kMaxChunkTextBytes = 32000;

// A field read from the file: leading spaces skipped, cut at the first NUL, filled out with
// spaces to `width`.
QString NormaliseChunkText(const QString& field, int width);

// The playing time in seconds (the data length over the average bytes per second; a block-coded
// file's frames, its "fact" count or what its blocks hold, over its rate); 0 when the format
// cannot be read or gives no length.
float GetWaveFileDuration(const QString& fileName);

// The file's format tag, with plain PCM and a missing, empty or unreadable file given as 0.
int32_t GetWaveCompressionFormat(const QString& fileName);

// Creates (or replaces) a WAV file with the format the table suggests for the tag, rate and
// channels in a "fmt " chunk of the tag's full format size, and an empty "data" chunk. Nothing
// happens for an empty path, a rate or channel count of 0 or less, or a format the table cannot
// suggest. A link in the file's place is not followed: the file is not made. True when written.
bool CreateWaveFile(const QString& fileName, int32_t sampleRate, int16_t channels, int16_t formatTag);

// Reads the first "bext" chunk: the fixed part (a shorter chunk leaves the rest cleared) and up to
// 32000 bytes after it as the coding history. The five texts of the origin are normalised. True
// when a chunk with content was read.
bool ReadBextChunk(const QString& fileName, BextChunk& bext, QString& codingHistory);

// Reads the first "cart" chunk the same way: up to 32000 bytes after the fixed part are the tag
// text; every text but Version and the timers' usage codes is normalised.
bool ReadCartChunk(const QString& fileName, CartChunk& cart, QString& tagText);

// Writes the record and the tag text into the file's first "cart" chunk within its own size (the
// tag text filled with spaces or cut to the tag area), or appends a 12288-byte chunk (on an even
// offset) when there is none, and sets the RIFF size to the file's length minus 8. False for a
// missing or read-only file, a file without a RIFF form, a cart chunk that reaches past the end of
// the file, or a failed write; a file the system will not open for writing gets the warning box
// "The WAV audio file is not read only, but Windows would not let the CartChunk information be
// updated".
bool WriteCartChunk(const QString& fileName, const CartChunk& cart, const QString& tagText);

} // namespace MultimediaAPI
