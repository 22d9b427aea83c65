#pragma once
// A file of fixed-length records, opened under a numbered file of the runtime in Random mode:
// records numbered from 1, record n at byte (n - 1) x the record length, read and written in
// place. Every record file of the program (day logs, work logs, tested-item lists) goes through
// this class; the record kinds encode and decode their own bytes.
//
// Opens take a path in the program's form ("\" or "/" separators, drive letters through the
// drive map) and one of three sharings: none, shared (readers and writers that let each other
// in) or exclusive (fails while any other open, in this process or another, holds the file).
//
// A file held open for long (a staged day, locked until its writer commits) lets its number go
// once it is open (ReleaseNumber): it keeps its descriptor and lock as its own, so a writer may
// hold any number of days while the runtime's 256 numbers of range 1 stay free.

#include <QByteArray>
#include <QString>

#include <cstdint>

enum class RecordSharing { None, Shared, Exclusive };

class RecordFile {
public:
    RecordFile();
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    // Opens (creating the file when missing, unless readOnly). Returns 0 or the runtime's error
    // number (70 when the file is locked by another open, 53 when missing and readOnly); the
    // pending error is cleared.
    int32_t Open(const QString& path, int recordLength, RecordSharing sharing, bool readOnly = false);
    void Close();
    bool IsOpen() const { return m_number != 0 || m_fd >= 0; }
    // The runtime's file number (for the operations that take one); 0 once released.
    int FileNumber() const { return m_number; }
    // Gives the runtime's number back and keeps the open under a descriptor of its own, with its
    // lock (the descriptor shares the open's lock, so the lock is never let go). The process's
    // limit of open descriptors is raised, as far as it may be, when the held ones come near it.
    // Returns 0 or the runtime's error number (67 when no descriptor is left); the file stays open
    // under its number on a failure.
    int32_t ReleaseNumber();
    // The open's descriptor (owned by the record file or its number); -1 when not open.
    int Descriptor() const;
    // The local path that was opened.
    const QString& LocalPath() const { return m_localPath; }
    int RecordLength() const { return m_recordLength; }

    int64_t ByteLength() const;
    // The number of whole records; a trailing part record is not counted.
    int64_t RecordCount() const;
    // Whether the file's length is a whole number of records.
    bool IsWhole() const;

    // The bytes of record n (1-based); shorter than a record (empty past the end) where the file
    // ends. Errors raise.
    QByteArray Read(int64_t record) const;
    // Every whole record, in one read.
    QByteArray ReadAllRecords() const;
    // Writes record n (1-based; a shorter block is padded with zero bytes). Errors raise.
    void Write(int64_t record, const QByteArray& bytes);
    // Cuts the file to its first n records.
    void Truncate(int64_t records);
    // Writes the file's data through to the disk.
    void Flush();

private:
    // The open's descriptor; raises 52 when not open.
    int fd() const;

    int m_number = 0;
    int m_fd = -1; // the open's own descriptor once its number was released
    int m_recordLength = 0;
    bool m_readOnly = false;
    QString m_localPath;
};

// The local path of a program-form path (drive map, case-blind names); empty when it cannot be
// mapped.
QString LocalRecordPath(const QString& path);
