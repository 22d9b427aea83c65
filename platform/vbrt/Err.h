#pragma once
// The pending error of the runtime: every layer raises failures as one exception type that
// carries a 32-bit number and a description; the error stays readable through Err() until it
// is cleared or replaced, as the error report and the callers' handlers expect.

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace vbrt {

// Error numbers the layers raise. The texts are in StandardErrorText().
enum ErrorNumber : int32_t {
    errInvalidProcedureCall = 5,
    errOverflow = 6,
    errOutOfMemory = 7,
    errSubscriptOutOfRange = 9,
    errDivisionByZero = 11,
    errTypeMismatch = 13,
    errBadFileNameOrNumber = 52,
    errFileNotFound = 53,
    errBadFileMode = 54,
    errFileAlreadyOpen = 55,
    errDeviceIO = 57,
    errFileAlreadyExists = 58,
    errBadRecordLength = 59,
    errDiskFull = 61,
    errInputPastEndOfFile = 62,
    errBadRecordNumber = 63,
    errBadFileName = 64,
    errTooManyFiles = 67,
    errDeviceUnavailable = 68,
    errPermissionDenied = 70,
    errDiskNotReady = 71,
    errPathFileAccess = 75,
    errPathNotFound = 76,
    errObjectNotSet = 91,
    errInvalidUseOfNull = 94,
    errInvalidFileFormat = 321,
    errInvalidPropertyValue = 380,
    errCancelSelected = 32755,
};

// The exception every layer throws. Catch it by const reference; Err() already holds it.
class VbError : public std::runtime_error {
public:
    VbError(int32_t number, const QString& description, const QString& source = QString());
    int32_t number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    int32_t m_number;
    QString m_description;
    QString m_source;
};

// The pending error (one per thread; the program runs on the user-interface thread).
class ErrObject {
public:
    int32_t Number = 0;
    QString Description;
    QString Source;

    // Clears number, description and source.
    void Clear();
    // Makes the error pending and throws it as VbError. An empty description takes the
    // number's standard text (or the generic application text when it has none).
    [[noreturn]] void Raise(int32_t number, const QString& source = QString(), const QString& description = QString());
    // Makes a caught error pending again (for handlers that catch and report later).
    void Set(const VbError& error);
    void Set(int32_t number, const QString& description, const QString& source = QString());
};

ErrObject& Err();

// Raises through Err(): the pending error is set, then VbError is thrown.
[[noreturn]] void Raise(int32_t number, const QString& description = QString(), const QString& source = QString());

// The standard message text of an error number; empty when the number has none.
QString StandardErrorText(int32_t number);

// Runs a step whose raised errors are passed over (clean-up on a failure path); the pending
// error is cleared afterwards.
template <typename Step> void IgnoringErrors(Step&& step)
{
    try {
        step();
    } catch (const VbError&) {
    }
    Err().Clear();
}

} // namespace vbrt
