#pragma once
// Opens the list of a drop-down box that a click has just placed over a grid's cell.
//
// The list is a window of its own and comes up under the pointer. Once the click is released,
// nothing of the program's holds the pointer: the window manager sees it leave the program's window
// for the list, and one whose focus follows the pointer takes the focus away, which closes the list
// as it comes up. Here the box grabs the pointer while the list goes on the screen, so the window
// manager sees no crossing, as when the box's arrow is pressed and the press holds the pointer.

class QComboBox;

// Shows the list of `box` (shown over the cell, with the focus).
void OpenInCellList(QComboBox* box);
