#pragma once
// Opens the list of a drop-down box that a click has just placed over a grid's cell: the list comes
// up once the click is released, so the box holds the pointer while it goes on the screen (see
// PointerHold.h).

class QComboBox;

// Shows the list of `box` (shown over the cell, with the focus).
void OpenInCellList(QComboBox* box);
