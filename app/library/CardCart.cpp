/*
 * Links a card's reference box to the cart players. The text of the reference box is the only
 * input: it is read again on each call, as text to look up an item and as a number to address a
 * player, so nothing has to be refreshed when it changes. ShowReference sets the boxes and buttons
 * from the item found, while Play, PlayFrom and EjectSounding go by the number and look up no
 * item.
 */
#include "app/library/CardCart.h"

#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "classes/iPlayoutSystem.h"
#include "platform/vbrt/Conversions.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

CardCart::CardCart(const CardCartControls& controls, enHDItemType itemType, bool wholeSeconds)
    : m_controls(controls), m_itemType(itemType), m_wholeSeconds(wholeSeconds)
{
}

std::shared_ptr<clsHardDiskItem> CardCart::Item(const QString& reference) const
{
    const std::shared_ptr<iPlayoutSystem>& system = State().PrimaryPlayoutSystem;
    if (!system)
        return nullptr;
    return system->GetHardDiskItem(reference, m_itemType, false);
}

QString CardCart::TimeText(double seconds) const
{
    double value = std::max(0.0, seconds);
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The raise to 0 comes after
    // the rounding, so -0.4 gives 0 and not a negative zero.
    if (m_wholeSeconds)
        value = std::max(0.0, std::nearbyint(seconds));
    return GeneralFunctions::SecondsToTimeText(value, 1);
}

bool CardCart::ShowReference()
{
    const std::shared_ptr<clsHardDiskItem> item = Item(m_controls.Reference->text());
    const bool found = item != nullptr;
    // Without an item only the enabled state changes; the boxes keep the texts they had.
    for (QLineEdit* box : m_controls.Times)
        box->setEnabled(!found);
    // An item of length 0 still counts as found: Edit and Re-Read are enabled, but the four
    // playing buttons are not.
    const bool audible = found && item->TotalLength > 0;
    for (QPushButton* button : {m_controls.Play, m_controls.Ending, m_controls.Start, m_controls.End})
        button->setEnabled(audible);
    m_controls.Edit->setEnabled(found);
    m_controls.ReRead->setEnabled(found);
    if (found) {
        // The order must match that of Times, since the loop pairs them by index.
        const std::array<double, 4> times{item->AudioLength(), item->IntroStart, item->IntroEnd, item->Extro};
        for (size_t i = 0; i < times.size(); ++i)
            m_controls.Times[i]->setText(TimeText(times[i]));
    }
    return found;
}

int32_t CardCart::CartNumber() const
{
    const double value = vbrt::Val(m_controls.Reference->text());
    // Written as a negated test so that NaN is refused as well. Converting a double beyond the
    // range of int32_t is undefined, so such a value gives 0.
    if (!(value > INT32_MIN && value < INT32_MAX))
        return 0;
    return static_cast<int32_t>(std::nearbyint(value));
}

void CardCart::Play()
{
    CartPlayers().CueCartInFreePlayer(CartNumber(), kGeneralCartVolume);
}

void CardCart::PlayFrom(Position position)
{
    const int32_t cart = CartNumber();
    iCartPlayers& players = CartPlayers();
    // Player 0 stands for none. A player already on this cart is used again, so a second press
    // moves it and does not start another.
    int16_t player = players.FindPlayerPlayingCart(cart, 0);
    if (player == 0) {
        player = players.FindPlayerInState(cpsEmpty, -1, -1, 0);
        if (player == 0 || !players.CueCart(player, cart, kGeneralCartVolume))
            return;
    }
    // Asked only once the cart is in the player, because every position is derived from the loaded
    // length. For 240 s, Ending gives 230, Start 30 (120 with End hidden) and End 210.
    const double length = players.LoadedLength(player);
    double seconds = 0;
    switch (position) {
    case Position::Ending:
        seconds = length - 10;
        break;
    case Position::Start:
        seconds = m_controls.End->isHidden() ? length / 2 : length / 8;
        break;
    case Position::End:
        seconds = 7 * length / 8;
        break;
    }
    // A 6 s cart would give -4 for Ending, which is raised to 0, the beginning.
    players.SeekCart(player, cart, std::max(0.0, seconds), kGeneralCartVolume);
    if (players.PlayerState(player) != cpsPlaying)
        players.PlayCart(player, cart, kGeneralCartVolume);
}

bool CardCart::EjectSounding()
{
    // An empty reference would read as number 0 and start a search for cart 0.
    if (m_controls.Reference->text().isEmpty())
        return false;
    iCartPlayers& players = CartPlayers();
    const int16_t player = players.FindPlayerPlayingCart(CartNumber(), 0);
    if (player == 0)
        return false;
    players.EjectPlayer(player);
    return true;
}
