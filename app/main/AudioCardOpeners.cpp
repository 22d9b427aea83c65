/*
 * Decides which card or editor an audio reference opens, and fills a new song or link card when
 * none of the wanted kind uses it. OpenOrCreateCardForAudio only picks the kind, then hands over
 * to the song or link routine, which looks for an existing card, checks that the item has audio
 * and calls fillNewCard. Playout and database errors raised as VbError in the lookups and filling
 * steps are cleared there and count as nothing found or a skipped step. Install puts the four
 * public openers into the services holder; the side menu's tab is supplied separately through
 * SetSideMenuTab.
 */
#include "app/main/AudioCardOpeners.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/library/CardWindow.h"
#include "app/library/frmLink.h"
#include "app/library/frmSong.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

namespace AudioCards {

namespace {

// Items of this length or longer become songs when smart edit chooses.
constexpr float kSongLength = 100.0F;

// Holds the one function shared by SetSideMenuTab and OpenOrCreateCardForAudio; it is empty until
// the former is called.
std::function<int16_t()>& sideMenuTab()
{
    static std::function<int16_t()> tab;
    return tab;
}

// The item number and kind of the card that uses the reference (0: none or no database).
int32_t findCard(const QString& reference, bool& isSong)
{
    isSong = false;
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        return 0;
    try {
        return FindHDItemInDatabase(*database, reference, isSong);
    } catch (const vbrt::VbError&) {
        // A failed lookup returns 0 like an unused reference, so the callers carry on as if the
        // item had no card.
        vbrt::Err().Clear();
        return 0;
    }
}

// The item of the primary playout system, or none (no system, unknown reference, read failure).
std::shared_ptr<clsHardDiskItem> fetch(const QString& reference, enHDItemType type)
{
    const std::shared_ptr<iPlayoutSystem>& system = State().PrimaryPlayoutSystem;
    if (!system)
        return nullptr;
    try {
        return system->GetHardDiskItem(reference, type, false);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return nullptr;
    }
}

// The length of an item's audio; no audio (and a length that is not a number) counts as 0.
float lengthOf(const clsHardDiskItem& item)
{
    const float length = item.AudioLength();
    // Without this an infinite length would pass the 100 second test and count as a song.
    return std::isfinite(length) ? length : 0.0F;
}

// Runs one step of filling a new card; a step that fails is skipped.
template <typename Step> void tryStep(Step step)
{
    // Only VbError is caught; any other exception leaves fillNewCard and skips its remaining
    // steps.
    try {
        step();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

// Steps 4 to 10 of a new card: shown blank, the reference entered (the card reads the item), the
// category chosen, and, when asked for, saved and closed.
template <typename Card>
void fillNewCard(const QString& windowName, const QString& reference, int32_t category, bool save, bool keepOpen)
{
    QWidget* window = MainWindow::MakeWindow(windowName);
    // A window of another kind, or none, ends the filling here. It is deleted because nothing else
    // has taken it over yet.
    auto* made = dynamic_cast<Card*>(window);
    if (!made) {
        delete window;
        return;
    }
    // The pointer turns null if the card is destroyed while a step runs, which is why it is tested
    // again between the later steps.
    QPointer<Card> card(made);
    tryStep([&] { Sonavel_FN::ShowChildWindow(card); });
    tryStep([&] { card->DisplayDetails(0); });
    tryStep([&] {
        if (card)
            card->txtHDRef->setText(reference);
    });
    // Categories 0 and -1 choose nothing here and leave the card's own category.
    if (category > 0 && card) {
        tryStep([&] {
            // The category number is held in each row's data and need not equal the row's
            // position. If no row matches, the selection stays as it was.
            for (int i = 0; i < card->comboCategory->count(); ++i) {
                if (card->comboCategory->itemData(i).toInt() == category) {
                    card->comboCategory->setCurrentIndex(i);
                    break;
                }
            }
        });
    }
    // A card kept open leaves before the flag below is set, so it is neither saved here nor marked
    // to close after a save.
    if (keepOpen || !card)
        return;
    // Set even when nothing is saved here, so a card left open for review carries it too.
    card->CloseAfterSaveNew = true;
    if (save) {
        bool saved = false;
        tryStep([&] { saved = card && card->SaveDetails(); });
        // The card may already have gone or closed itself during the save, so it is closed only if
        // it still shows. A failed save leaves it open with its contents.
        if (saved && card && card->isVisible())
            card->close();
    }
}

} // namespace

void SetSideMenuTab(std::function<int16_t()> tab)
{
    sideMenuTab() = std::move(tab);
}

bool OpenCardForAudio(const QString& reference, bool& isSong)
{
    int32_t number = findCard(reference, isSong);
    // An existing card settles the result: if it does not open, the playout system's editor is not
    // tried instead.
    if (number > 0)
        return (isSong ? Sonavel_FN::OpenSongCard(number) : Sonavel_FN::OpenLinkCard(number)) != nullptr;
    const std::shared_ptr<iPlayoutSystem>& system = State().PrimaryPlayoutSystem;
    if (!system || (State().PrimaryAudioFlags & afSaveableAudio) == 0)
        return false;
    try {
        return system->EditHardDiskItem(reference, nullptr, true) != nullptr;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return false;
    }
}

bool OpenOrCreateCardForAudio(const QString& reference)
{
    ui::BusyPointer wait;
    const clsSVDatabase* database = ProgramDatabase();
    const bool smartEdit = database && database->UseSmartEdit != 0 && (State().PrimaryAudioFlags & afReadableAudio);
    if (smartEdit) {
        // The kind is not known yet, so the item is fetched without one. An item that cannot be
        // fetched falls through to the side menu's tab, but one without audio ends with false.
        if (const std::shared_ptr<clsHardDiskItem> item = fetch(reference, hitNonSpecific)) {
            const float length = lengthOf(*item);
            if (length <= 0)
                return false;
            // A length of 99.5 makes a link card and 100 a song card. Review is on, so the new
            // card stays open unsaved.
            return length >= kSongLength ? OpenOrCreateSongCardForAudio(reference, 0, true)
                                         : OpenOrCreateLinkCardForAudio(reference, 0, true);
        }
    }
    // The holder is tested before the call because calling an empty std::function throws.
    const auto tab = static_cast<int16_t>(sideMenuTab() ? sideMenuTab()() : 0);
    if (tab == 1)
        return OpenOrCreateSongCardForAudio(reference, 0, true);
    if (tab == 2)
        return OpenOrCreateLinkCardForAudio(reference, 0, true);
    return false;
}

bool OpenOrCreateSongCardForAudio(const QString& reference, int32_t category, bool review)
{
    if (reference.trimmed().isEmpty())
        return false;
    bool isSong = false;
    int32_t number = findCard(reference, isSong);
    // A reference used only by a link passes this test and gets a new song card. False here means
    // that no new card was made, not that nothing opened.
    if (number > 0 && isSong) {
        Sonavel_FN::OpenSongCard(number);
        return false;
    }
    const std::shared_ptr<clsHardDiskItem> item = fetch(reference, hitSong);
    if (!item || !(lengthOf(*item) > 0))
        return false;
    // A song asked for in the cart's own category stays open unless the cart is music.
    const bool keepOpen = category == -1 && item->ContentTypeNumber != 1;
    // Without review, category 5 is saved and closed, and so is -1 for an item whose content type
    // is 1. Category 0 is filled but not saved.
    fillNewCard<frmSong>(QStringLiteral("frmSong"), reference, category, !review && category != 0, keepOpen);
    return true;
}

bool OpenOrCreateLinkCardForAudio(const QString& reference, int32_t category, bool review)
{
    if (reference.trimmed().isEmpty())
        return false;
    bool isSong = false;
    int32_t number = findCard(reference, isSong);
    if (number > 0 && !isSong) {
        Sonavel_FN::OpenLinkCard(number);
        return false;
    }
    const std::shared_ptr<clsHardDiskItem> item = fetch(reference, hitLink);
    if (!item || !(lengthOf(*item) > 0))
        return false;
    // Category -1 is not saved here, unlike for songs, and the content type plays no part, so
    // keepOpen is simply false.
    fillNewCard<frmLink>(QStringLiteral("frmLink"), reference, category, !review && category > 0, false);
    return true;
}

void Install()
{
    // Taken by reference so that the assignments reach the shared holder and not a copy.
    MainWindow::MainServices& services = MainWindow::Services();
    services.OpenCardForAudio = OpenCardForAudio;
    services.OpenOrCreateCardForAudio = OpenOrCreateCardForAudio;
    services.OpenOrCreateSongCardForAudio = OpenOrCreateSongCardForAudio;
    services.OpenOrCreateLinkCardForAudio = OpenOrCreateLinkCardForAudio;
}

} // namespace AudioCards
