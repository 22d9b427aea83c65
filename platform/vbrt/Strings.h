#pragma once
// The runtime's text trimming: only blanks (spaces) are taken, never tabs or line ends.

#include <QString>
#include <QStringView>

namespace vbrt {

QString Trim(QStringView text);
QString LTrim(QStringView text);
QString RTrim(QStringView text);

} // namespace vbrt
