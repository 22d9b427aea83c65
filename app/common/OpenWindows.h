#pragma once
// The open windows that other parts of the program reach: history, schedule, deck, collection and
// report windows register here while they are open, each with its kind and the members that the
// openers and refreshers use. The holder does not own them; a window takes itself out when it
// closes. Each kind also has a maker that creates a new window of that kind (set by the main
// window's start-up, or by tests with stand-ins); with no maker an opener opens nothing.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

enum class OpenWindowKind {
    ItemHistory,
    ScheduleHistory,
    ScheduleViewer,
    DeckViewer,
    Collections,
    Reports,
};

class iOpenWindow {
public:
    virtual ~iOpenWindow() = default;
    virtual OpenWindowKind WindowKind() const = 0;
    // Shows the window without blocking.
    virtual void ShowWindow() = 0;
    // Gives the window the focus and brings it to the front.
    virtual void BringToFront() = 0;
    // Closes (unloads) the window; it takes itself out of the registry.
    virtual void CloseWindow() = 0;
};

// What an item history window shows is told by these codes.
enum ItemHistoryType : int32_t {
    ihtSong = 0,
    ihtSongTitle = 1,
    ihtArtist = 2,
    ihtArtistGroup = 3,
    ihtLink = 4,
    ihtSongCategory = 5,
    ihtLinkCategory = 6,
};

class iItemHistoryWindow : public iOpenWindow {
public:
    OpenWindowKind WindowKind() const override { return OpenWindowKind::ItemHistory; }
    // The history type stored with the selected entry of the type list; false when none is
    // selected.
    virtual bool SelectedHistoryType(int32_t& type) const = 0;
    // The text of the item number box.
    virtual QString ItemNumberText() const = 0;
    virtual void DisplayHistory(int32_t type, int32_t itemNumber) = 0;
    // Reads the date range of its history type again (and selects it when asked); windows that
    // show no range ignore it.
    virtual void UpdateHistoryRange(bool selectRange) { (void)selectRange; }
};

class iScheduleHistoryWindow : public iOpenWindow {
public:
    OpenWindowKind WindowKind() const override { return OpenWindowKind::ScheduleHistory; }
    virtual void DisplayHistory() = 0;
};

class iScheduleViewerWindow : public iOpenWindow {
public:
    OpenWindowKind WindowKind() const override { return OpenWindowKind::ScheduleViewer; }
    // The day number of the day shown.
    virtual int32_t CurrentDate() const = 0;
    virtual void LoadDetails(int32_t day, int16_t hour) = 0;
};

class iDeckViewerWindow : public iOpenWindow {
public:
    OpenWindowKind WindowKind() const override { return OpenWindowKind::DeckViewer; }
    // True when the window lists link decks.
    virtual bool LinkDeck() const = 0;
    virtual int16_t CurrentCategory() const = 0;
    virtual void DisplayResults() = 0;
};

class iCollectionsWindow : public iOpenWindow {
public:
    OpenWindowKind WindowKind() const override { return OpenWindowKind::Collections; }
    // The selected tab: 0 song collections, 1 link collections.
    virtual int32_t SelectedTab() const = 0;
    virtual void DisplayCollection(int32_t tab) = 0;
    // Lists the tab's collections again (0 songs, 1 links), keeping the chosen one where it still
    // exists; the new-collection dialog calls it on every open window.
    virtual void LoadCollections(int32_t tab) { (void)tab; }
    // Lists the artist groups again, keeping the chosen one where it still exists; called after an
    // artist was put into a group elsewhere.
    virtual void LoadArtistGroups() {}
};

class iReportsWindow : public iOpenWindow {
public:
    OpenWindowKind WindowKind() const override { return OpenWindowKind::Reports; }
    // The start and end date texts of the assignment summary report.
    virtual void SetAssignmentSummaryDates(const QString& startDate, const QString& endDate) = 0;
};

class OpenWindowRegistry {
public:
    // A window puts itself in when it opens and takes itself out when it closes. Adding a window
    // twice keeps one entry.
    void Add(iOpenWindow* window);
    void Remove(iOpenWindow* window);
    bool Contains(const iOpenWindow* window) const;

    // The open windows of one kind in the order they opened. The list is a copy, so a caller may
    // close windows while it walks it (check Contains before using a later one).
    template <typename Window> std::vector<Window*> OfType() const
    {
        std::vector<Window*> found;
        for (iOpenWindow* window : m_Windows)
            if (auto* typed = dynamic_cast<Window*>(window))
                found.push_back(typed);
        return found;
    }
    const std::vector<iOpenWindow*>& All() const { return m_Windows; }
    void Clear() { m_Windows.clear(); }

    // Makers of new windows; each returns the new window (already loaded and registered, owned
    // by itself) or null.
    std::function<iItemHistoryWindow*()> MakeItemHistoryWindow;
    std::function<iScheduleViewerWindow*()> MakeScheduleViewerWindow;
    std::function<iReportsWindow*()> MakeReportsWindow;

private:
    std::vector<iOpenWindow*> m_Windows;
};
