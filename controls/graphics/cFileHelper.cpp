#include "controls/graphics/cFileHelper.h"

#include <QFileInfo>

#include <memory>

int64_t cFileHelper::FileSize(const QString& path) const
{
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return 0;
    return info.size();
}

QString cFileHelper::FileName(const QString& path) const
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

cFileHelper& FileHelper()
{
    thread_local std::unique_ptr<cFileHelper> helper;
    if (!helper)
        helper = std::make_unique<cFileHelper>();
    return *helper;
}
