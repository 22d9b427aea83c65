#include "controls/graphics/frmGraphicsHolder.h"

#include <QColor>
#include <QString>

namespace {

// A picture of the resources, as an opaque 32-bit image of exactly the given size. A picture that
// cannot be read (never in a whole build) is the main grey, so the renderer still draws.
QImage loadPicture(const QString& name, int width, int height)
{
    QImage image(QStringLiteral(":/vtGraCtl3/skins/") + name);
    if (image.size() != QSize(width, height)) {
        QImage grey(width, height, QImage::Format_RGB32);
        grey.fill(QColor(170, 170, 170));
        return grey;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

frmGraphicsHolder::frmGraphicsHolder()
    : picOriginalPanels(loadPicture(QStringLiteral("picOriginalPanels.bmp"), 60, 60)),
      picOriginalWave(loadPicture(QStringLiteral("picOriginalWave.bmp"), 47, 28)),
      picOriginalTabs{loadPicture(QStringLiteral("picOriginalTabs0.bmp"), 68, 127),
                      loadPicture(QStringLiteral("picOriginalTabs1.bmp"), 127, 68)},
      picLogo(loadPicture(QStringLiteral("picLogo.bmp"), 39, 38))
{
    picRenderPanels = picOriginalPanels.copy();
    picRenderWave = picOriginalWave.copy();
    picRenderTabs[0] = picOriginalTabs[0].copy();
    picRenderTabs[1] = picOriginalTabs[1].copy();
}
