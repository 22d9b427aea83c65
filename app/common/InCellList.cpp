/*
 * Hands the box's popup call to ShowHoldingPointer as a callback.
 */
#include "app/common/InCellList.h"

#include "app/common/PointerHold.h"

#include <QComboBox>

void OpenInCellList(QComboBox* box)
{
    ShowHoldingPointer(box, [box] { box->showPopup(); });
}
