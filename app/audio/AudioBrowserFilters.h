#pragma once
// The audio browser's filter settings and the tests one item of the listing goes through: the
// search text, the automatic import of an item whose length was never determined, the audio
// format, the extro, length discrepancies (with their correction), the length range, the
// database use, the recent plays, the 34 item properties and the audio file's dates. None of it
// needs the window: the window fills a context and reads the outcome.

#include "classes/clsHardDiskItem.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class clsSVDatabase;
class iPlayoutSystem;

namespace audiobrowser {

constexpr int32_t kPropertyCount = 34;
// The first property that only an item read with full information carries.
constexpr int32_t kFirstFullInfoProperty = 10;
// The length of an item whose length has never been determined.
constexpr float kLengthUnknown = -1.0F;

// Database test modes.
enum CheckCartModes : int32_t {
    ccmNone = 0,
    ccmNotInDatabase = 1,
    ccmInDatabase = 2,
    ccmMusicNotInDatabase = 3,
    ccmCategoryDiscrepancy = 4,
};

// Every value the search and filter dialogs, the toolbar keys and the main window set and the
// listing reads. A filter is active when its member differs from its off value.
struct FilterSettings {
    float OversizeExtroLength = 0;
    int16_t IncorrectLengths = 0;
    int16_t FixDiscrepancies = 0;
    float StartLength = -1;
    float EndLength = -1;
    int32_t LastModifiedAfter = 0;
    int32_t LastModifiedBefore = 0;
    int16_t NotPlayedRecently = 0;
    int16_t AudioFormatMode = 0;
    int32_t AudioSampleRate = 0;
    int16_t AudioChannels = 0;
    int32_t CheckCartMode = 0;
    int32_t SongCategory = -1;
    int32_t LinkCategory = -1;
    bool ExcludeSongCategory = false;
    bool ExcludeLinkCategory = false;

    // Entries 1 to 34; other indexes are ignored.
    void SetCartsMustHave(int32_t index, bool bMustHave);
    void SetCartsCantHave(int32_t index, bool flag);
    bool CartsMustHave(int32_t index) const;
    bool CartsCantHave(int32_t index) const;

    // True when any entry from 10 on is set in either list.
    bool NeedsFullProperties() const;
    // True when any filter is active, the search text and its two toggles included.
    bool AnyFilterActive(const QString& searchText, bool searchNotes, bool searchCopyright) const;

private:
    std::array<bool, kPropertyCount + 1> m_MustHave{};
    std::array<bool, kPropertyCount + 1> m_CantHave{};
};

// The captions of the property entries 1 to 34 (entry 0 empty).
QString PropertyCaption(int32_t entry);
// The must-have and can't-have test of one entry on an item: true when it passes.
bool MustHavePasses(int32_t entry, const clsHardDiskItem& item);
bool CantHavePasses(int32_t entry, const clsHardDiskItem& item);
// Entries 1 to 34 in order, must-have before can't-have; the first failure ends it.
bool ItemMatchesProperties(const FilterSettings& settings, const clsHardDiskItem& item);

// What the database says about a reference: the item number of the song (else the link) that
// uses it, 0 for none, and the Category of that row when it can be read.
struct CartUse {
    int32_t ItemNumber = 0;
    bool IsSong = false;
    std::optional<int32_t> Category;
};
using CartUseLookup = std::function<CartUse(const QString& reference)>;
// The lookup through the open database's songs and links (private cursor copies).
CartUse LookUpCartUse(clsSVDatabase& database, const QString& reference);

// The database test by CheckCartMode: true when the item passes. Modes 1, 2 and 4 clear
// bAllItemsDisplayed.
bool ItemInDatabase(const FilterSettings& settings, const CartUseLookup& lookup, const QString& reference,
                    int32_t contentType, int32_t category, bool& bAllItemsDisplayed);

// What the tests need beside the settings.
struct ItemTestContext {
    iPlayoutSystem* System = nullptr;
    int32_t AudioFlags = 0;
    QString SearchText;
    bool SearchNotes = false;
    bool SearchCopyright = false;
    bool FullInfo = false;
    // Today as a day number (whole days since 30 December 1899).
    int32_t Today = 0;
    CartUseLookup Lookup;
    // Imports a file into a cart; true when it was imported.
    std::function<bool(const QString& fileName, int32_t cart)> ImportAudio;
};

struct ItemTestOutcome {
    bool Passed = true;
    // The item the tests ended with: the snapshot, or the item read again after an import.
    std::shared_ptr<clsHardDiskItem> Current;
    bool Imported = false;
    bool Corrected = false;
    // A failed import or save of this item, in words (empty when none).
    QString Failure;
};

// Runs the tests on the snapshot of one reference. bAllItemsDisplayed is the show-all state,
// which the database test may clear.
ItemTestOutcome TestItem(const FilterSettings& settings, const ItemTestContext& context, const QString& reference,
                         const std::shared_ptr<clsHardDiskItem>& snapshot, bool& bAllItemsDisplayed);

// The day number of a file's last change (its calendar day), or nothing when it cannot be read.
std::optional<int32_t> FileModifiedDay(const QString& fileName);
// The day number of a date and time (whole days since 30 December 1899).
int32_t DayNumberOf(double oleDate);

// ---- The search box ----------------------------------------------------------------------------

constexpr int32_t kSearchBoxEntries = 33;
// The separator entry: 20 "-".
QString SearchSeparator();
// The two fixed entries of the search box for the item word.
QStringList SearchBoxFixedEntries(const QString& itemWord);

// Settles the search box before a listing: entries holds the box's list (entry 0 "<All ...>",
// entry 1 the separator, then the history), selected its selected entry (-1 none), text its text.
// Returns the search text (empty when none applies) and updates the three.
QString SettleSearchBox(QStringList& entries, int32_t& selected, QString& text);

// ---- Texts ------------------------------------------------------------------------------------

// "No items selected" or n + " item(s) selected.".
QString SelectedCountText(int32_t count);

// The state of a database filter button.
struct FilterButtonState {
    QString ToolTip;
    // Nothing: the pressed state stays as it is.
    std::optional<int16_t> Value;
    bool Mixed = false;
    // False: the mode leaves the button alone.
    bool Changed = false;
};
// The "displaysongs" (songs true) and "displaylinks" buttons; description gives the song or link
// category record's Description of a number.
FilterButtonState DatabaseFilterButton(const FilterSettings& settings, bool songs, const QString& itemWord,
                                       const std::function<QString(int32_t)>& description);

} // namespace audiobrowser
