#pragma once
// The walk of the audio browser's listing: the references of a range (list layout) or of a page
// (grid layouts, forward or backward from the jump reference) through the playout system, each
// item read and tested, the items that pass placed as list rows or grid cells. The window hands
// in its inputs and flags and shows what comes out; the walk itself touches no widget.

#include "app/audio/AudioBrowserFilters.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class iPlayoutSystem;

namespace audiobrowser {

enum class WalkLayout { Grid = 0, SingleRow = 1, List = 2 };

struct WalkRequest {
    WalkLayout Layout = WalkLayout::List;
    // Cells of a page (0 or below: no limit).
    int32_t ItemsPerPage = 0;
    bool DisplayBackwards = false;
    QString RangeStart;
    QString RangeEnd;
    QString JumpText;
    // The show-all seed: the "displayemptyhditems" button pressed.
    bool DisplayEmptyItems = false;
    QString SearchText;
    bool SearchNotes = false;
    bool SearchCopyright = false;
    QString ItemWord = QStringLiteral("H/Disk");
};

struct WalkRow {
    QString Key;
    QString Text;
    QString CartNo;
    QString Line1;
    QString Line2;
    QString Line3;
    QString ContentType;
    QString Category;
    QString Length;
    std::shared_ptr<clsHardDiskItem> Item;
};

struct WalkCell {
    QString Reference;
    std::shared_ptr<clsHardDiskItem> Item; // none for an empty reference
    bool CanEdit = false;
    bool CanPlay = false;
};

enum class WalkEnd { Completed, Stopped, Closing, RangeError, SystemError };

struct WalkOutcome {
    WalkEnd End = WalkEnd::Completed;
    // The range boxes and the jump box as the walk settled them.
    QString RangeStart;
    QString RangeEnd;
    QString JumpText;
    std::vector<WalkRow> Rows;
    // The grid's cells 1 to ItemsPerPage (index 0 is cell 1); cells not placed hold no item.
    std::vector<WalkCell> Cells;
    int32_t Placed = 0;
    QString FirstDisplayedReference;
    QString LastDisplayedReference;
    bool AllItemsDisplayed = false;
    // Failed imports and saves of corrections, in order; the error text on WalkEnd::SystemError.
    QStringList Failures;
    QString Error;
    // The number of the error that ended the walk (WalkEnd::SystemError).
    int32_t ErrorNumber = 0;
    // References visited.
    int32_t Visited = 0;
};

// What the walk asks of its window.
struct WalkHooks {
    // Runs at every progress step with the status text and the progress value (0..100, or -1
    // while no total is known), and lets the message loop run.
    std::function<void(const QString& status, int32_t percent)> Progress;
    // Read after each message loop run.
    std::function<bool()> StopRequested;
    std::function<bool()> Closing;
    // Whether a cart can be edited (every cart when empty).
    std::function<bool(int32_t cart)> CanEditCart;
    // The names of content types and music categories (empty outside the tables).
    std::function<QString(int32_t)> ContentTypeName;
    std::function<QString(int32_t)> CategoryName;
};

// The status text of a progress step: "Scanning " + word + " " + reference.
QString ScanningText(const QString& itemWord, const QString& reference);
// The list caption: "Audio Browser: " + n + " cart" + ("s" unless 1) + " found".
QString ListCaption(int32_t count);

class AudioBrowserWalk {
public:
    AudioBrowserWalk(iPlayoutSystem& system, int32_t audioFlags, const FilterSettings& settings,
                     ItemTestContext context, WalkHooks hooks);

    WalkOutcome Run(const WalkRequest& request);

private:
    bool numeric() const;
    int32_t wholeValue(const QString& reference) const;
    // One pass; false when the listing must end at once (the window closes).
    bool pass(const WalkRequest& request, bool backwards, WalkOutcome& outcome);
    void place(const WalkRequest& request, bool backwards, const QString& reference,
               const std::shared_ptr<clsHardDiskItem>& snapshot, const std::shared_ptr<clsHardDiskItem>& current,
               WalkOutcome& outcome);

    iPlayoutSystem& m_System;
    int32_t m_AudioFlags;
    const FilterSettings& m_Settings;
    ItemTestContext m_Context;
    WalkHooks m_Hooks;
    bool m_Running = false;
};

} // namespace audiobrowser
