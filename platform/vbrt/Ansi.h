#pragma once
// The Windows-1252 code page ("ANSI"), both ways. Every byte value maps to one character and back:
// the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same value, as Windows does.

#include <QByteArray>
#include <QString>

namespace vbrt {

// Text to Windows-1252 bytes; a character the code page cannot hold becomes `replacement`.
QByteArray ToAnsi(const QString& text, char replacement = '?');

// Windows-1252 bytes to text.
QString FromAnsi(const QByteArray& bytes);
QString FromAnsi(const char* bytes, qsizetype length);

// Whether the code page holds the character.
bool IsAnsiCharacter(QChar c);

} // namespace vbrt
