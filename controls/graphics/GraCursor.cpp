// The mouse pointer constants of the controls as Qt cursors.

#include "controls/graphics/GraCursor.h"

#include <QIcon>
#include <QPixmap>

namespace GraphicsCursor {

QCursor CursorForPointer(int16_t pointer, const QVariant& icon)
{
    switch (pointer) {
    case 1:
        return Qt::ArrowCursor;
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    // Three constants share the four-way shape, so the constant cannot be told back from the
    // cursor.
    case 4:
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    case 99:
        // Tests the exact type held and converts nothing: a QImage, for one, ends at the arrow
        // below. Neither picture branch passes a hot spot, so Qt puts it at the centre of the
        // pixmap.
        if (icon.metaType().id() == QMetaType::QCursor)
            return icon.value<QCursor>();
        if (icon.metaType().id() == QMetaType::QIcon)
            return QCursor(icon.value<QIcon>().pixmap(32, 32));
        if (icon.metaType().id() == QMetaType::QPixmap)
            return QCursor(icon.value<QPixmap>());
        return Qt::ArrowCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void ApplyMousePointer(QWidget* widget, int16_t pointer, const QVariant& icon)
{
    // 0 must not reach CursorForPointer: its default case would set an explicit arrow, which would
    // hide the cursor inherited from the parent.
    if (pointer == 0)
        widget->unsetCursor();
    else
        widget->setCursor(CursorForPointer(pointer, icon));
}

} // namespace GraphicsCursor
