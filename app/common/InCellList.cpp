#include "app/common/InCellList.h"

#include <QComboBox>
#include <QWidget>

void OpenInCellList(QComboBox* box)
{
    // A grab of another widget's (a button held down) is left alone, and so is a hidden box.
    const bool grab = box->isVisible() && QWidget::mouseGrabber() == nullptr;
    if (grab)
        box->grabMouse();
    box->showPopup();
    if (grab && QWidget::mouseGrabber() == box)
        box->releaseMouse();
}
