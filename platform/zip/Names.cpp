#include "platform/zip/Names.h"

#include <QRegularExpression>

namespace zipctl {

QStringList SplitNameList(const QString& list)
{
    QStringList names;
    const qsizetype n = list.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && list[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString name;
        if (list[i] == u'"') {
            const qsizetype close = list.indexOf(u'"', i + 1);
            if (close < 0) {
                name = list.mid(i + 1);
                i = n;
            } else {
                name = list.mid(i + 1, close - i - 1);
                i = close + 1;
            }
        } else {
            qsizetype end = i;
            while (end < n && !list[end].isSpace())
                ++end;
            name = list.mid(i, end - i);
            i = end;
        }
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    }
    return names;
}

namespace {

bool wildMatch(const QString& name, const QString& mask)
{
    qsizetype n = 0, m = 0;
    qsizetype starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

QString fileNamePart(const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return cut < 0 ? name : name.mid(cut + 1);
}

} // namespace

bool MatchesMask(const QString& name, const QString& mask)
{
    const QString foldedName = name.toCaseFolded();
    const QString foldedMask = mask.toCaseFolded();
    if (wildMatch(foldedName, foldedMask))
        return true;
    return foldedMask.endsWith(QLatin1String(".*")) && !foldedName.contains(u'.') &&
           wildMatch(foldedName, foldedMask.chopped(2));
}

bool MatchesMaskList(const QString& entryName, const QStringList& masks, bool recurse)
{
    if (masks.isEmpty())
        return true;
    QString name = entryName;
    name.replace(u'\\', u'/');
    while (name.endsWith(u'/'))
        name.chop(1);
    const bool inFolder = name.contains(u'/');
    for (const QString& rawMask : masks) {
        QString mask = rawMask;
        mask.replace(u'\\', u'/');
        if (mask.contains(u'/')) {
            if (MatchesMask(name, mask))
                return true;
        } else if ((recurse || !inFolder) && MatchesMask(fileNamePart(name), mask)) {
            return true;
        }
    }
    return false;
}

QString NormalizedEntryName(const QString& entryName)
{
    QString name = entryName;
    name.replace(u'\\', u'/');
    QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.join(u'/');
}

QString UnsafeEntryReason(const QString& entryName, bool isLink)
{
    if (isLink)
        return QStringLiteral("it is a link");
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (NormalizedEntryName(name).isEmpty())
        return QStringLiteral("it has no name");
    if (name.startsWith(u'/'))
        return QStringLiteral("its path is absolute");
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return QStringLiteral("its path starts with a drive letter");
    const QStringList parts = name.split(u'/');
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("its path leads out of the destination folder");
    if (name.contains(QChar(0)))
        return QStringLiteral("its name holds a null character");
    return QString();
}

} // namespace zipctl
