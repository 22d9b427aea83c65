#pragma once
// The operations that the main window calls on the active child window: Print for the File menu
// and the items of the pop-up menus that child windows borrow. A child window takes part by
// deriving from ChildWindowCommands and overriding the operations it offers; every operation it
// does not override answers "not offered" (false), and the main window passes over it.

#include <cstdint>

class ChildWindowCommands {
public:
    virtual ~ChildWindowCommands() = default;

    // Each returns whether the window offers the operation. CanPrint puts its answer in result.
    virtual bool CanPrint(bool& result)
    {
        result = false;
        return false;
    }
    // Prints the window's contents; failures are raised (vbrt::VbError).
    virtual bool PrintInfo() { return false; }
    virtual bool EditItem() { return false; }
    virtual bool Deleteitem() { return false; }
    virtual bool CopyItem() { return false; }
    virtual bool SetItemAsDefault() { return false; }
    virtual bool ShowItemHistory() { return false; }
    // NewPosition: a percentage 0 to 100 of the deck's length.
    virtual bool MoveToPosition(int16_t& NewPosition)
    {
        (void)NewPosition;
        return false;
    }
    virtual bool ViewItemHistory() { return false; }
    virtual bool ViewArtistHistory() { return false; }
    virtual bool PlayItemAudio() { return false; }
    // HighlightMode: the index of the chosen "Highlight Similar Items" entry (0, 5, 10, 11, 51, 52).
    virtual bool HighlightSimilarItems(int16_t& HighlightMode)
    {
        (void)HighlightMode;
        return false;
    }
    virtual bool SwapItems() { return false; }
    virtual bool EditEntry() { return false; }
    virtual bool InsertLine() { return false; }
    virtual bool RemoveEntry() { return false; }
    virtual bool ClearEntry() { return false; }
};
