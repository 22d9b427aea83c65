#pragma once
// The runtime's numbered files: a file is opened under a number (1 to 511, FreeFile gives one)
// in one of five modes and read and written through that number until it is closed.
//
// - Input: the file must exist; read line by line (LineInput), Windows-1252 text, lines ending in
//   CR LF, LF or CR.
// - Output: created or emptied; written line by line (Print), Windows-1252 text, CR LF line ends.
// - Append: as Output, but created or kept and written at its end.
// - Binary: created when missing (unless opened for reading only); byte blocks read and written
//   at 1-based byte positions (Get, Put).
// - Random: as Binary, in records of a fixed length (128 unless given); positions are 1-based
//   record numbers.
//
// Seek gives and sets the next position (bytes, or records for Random); LOF is the file's length
// in bytes; Eof is True at the end of an Input file, and for Binary and Random files once a Get
// could not read all it asked for.
//
// Errors: 52 bad file number (not open, or outside 1 to 511), 53 file not found, 54 bad file mode
// (the operation does not fit the mode), 55 file already open (the number is in use, or a file
// open for Output or Append is opened again, or the other way round), 59 bad record length,
// 61 disk full, 62 input past end of file, 63 bad record number (a position below 1), 67 too many
// files, 70 permission denied (the file is busy), 75 path/file access error (no access, a folder,
// an empty name), 76 path not found. Paths are native paths.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vbrt {

enum class OpenMode { Input, Output, Append, Binary, Random };
enum class OpenAccess { Default, Read, Write, ReadWrite };
// Who else may have the file open: None takes no lock; Shared takes a shared lock that any
// number of shared opens hold together; LockReadWrite takes the file for this open alone. The
// locks are open-file-description locks (F_OFD_SETLK) over the whole file, so two opens in one
// process exclude each other as two processes do. An open whose lock cannot be had at once
// fails with error 70 (permission denied). A locked open checks, once it holds its lock, that
// the path still names the file it opened (a file renamed over it meanwhile is opened again).
enum class OpenLock { None, Shared, LockReadWrite };

// Makes the table of open files if it is not made yet. Statics are destroyed in the reverse order
// of their making, so an object that closes its file when destroyed calls this when it is made:
// one held in a static then goes before the table does.
void PrepareFileTable();

// The first free file number: 1 to 255 for range 0, 256 to 511 for range 1. Error 67 when none
// is free.
int FreeFile(int range = 0);

// Opens a file under a number. Binary and Random files opened with the default access are
// opened for reading and writing, or for reading only when writing is not allowed.
void Open(const QString& path, OpenMode mode, int fileNumber, OpenAccess access = OpenAccess::Default,
          int recordLength = 0, OpenLock lock = OpenLock::None);

// Closes one file (a number that is not open is passed over) or every file.
void Close(int fileNumber);
void CloseAll();

bool IsOpen(int fileNumber);
// The descriptor behind an open number (for positioned block reads, sync and truncation by the
// record files); error 52 when the number is not open. The descriptor stays owned by the number.
int FileDescriptor(int fileNumber);
OpenMode FileMode(int fileNumber);

bool Eof(int fileNumber);
int64_t LOF(int fileNumber);
int64_t Seek(int fileNumber);
void Seek(int fileNumber, int64_t position);

// Reads `length` bytes at a 1-based byte position (Binary) or of the given record (Random; the
// length at most the record length, the record's length when 0 is given); position 0 reads at
// the current position. Bytes past the end of the file are zero and make Eof True.
QByteArray Get(int fileNumber, int64_t position, qsizetype length = 0);

// Writes bytes at a 1-based byte position (Binary) or as the given record (Random; at most the
// record length); position 0 writes at the current position. Writing past the end fills the gap
// with zero bytes.
void Put(int fileNumber, int64_t position, const QByteArray& data);

// The next line of an Input file without its line end; error 62 at the end of the file.
QString LineInput(int fileNumber);

// Writes a text to an Output or Append file, followed by CR LF unless told otherwise.
void Print(int fileNumber, const QString& text, bool newLine = true);

} // namespace vbrt
