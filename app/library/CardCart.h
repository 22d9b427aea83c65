#pragma once
// The item cards' playout cart: what a change of the cart reference does to the time boxes and the
// cart buttons, the cart number of the reference, and the buttons that hand the cart to the cart
// players (Play, and Ending, Start and End, which play it from a position). The song card reads a
// song item and shows whole seconds; the link card reads a link item with its hundredths.

#include "classes/clsHardDiskItem.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QLineEdit;
class QPushButton;

struct CardCartControls {
    QLineEdit* Reference = nullptr;
    // Total length, intro start, intro end, extro.
    std::array<QLineEdit*, 4> Times{};
    QPushButton* Play = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* ReRead = nullptr;
    QPushButton* Ending = nullptr;
    QPushButton* Start = nullptr;
    QPushButton* End = nullptr;
};

class CardCart {
public:
    enum class Position { Ending, Start, End };

    CardCart(const CardCartControls& controls, enHDItemType itemType, bool wholeSeconds);

    // The item of the card's reference as the primary playout system gives it (without full
    // information); none without a system, or when it has no such item.
    std::shared_ptr<clsHardDiskItem> Item(const QString& reference) const;
    // After a change of the reference: with an item, the time boxes disabled and showing its
    // lengths and markers, Edit and Re-Read enabled, Play, Ending, Start and End while its total
    // length is above 0; without one, the time boxes enabled and the six buttons disabled.
    // Whether an item was found.
    bool ShowReference();
    // The time text of seconds as the card shows an item's: raised to 0 when negative, rounded to
    // whole seconds (a half to the even one) on the song card.
    QString TimeText(double seconds) const;

    // The numeric value of the reference, the cart number.
    int32_t CartNumber() const;
    // Play: the cart to a free cart player (the players choose cueing or playing).
    void Play();
    // Ending, Start, End: the cart from 10 s before the end of its audio, from one eighth (half
    // when the End button is hidden) and from seven eighths of its length. Gives up silently when no
    // player is free or the cart cannot be cued.
    void PlayFrom(Position position);
    // The player that is seeking, playing or paused on the card's cart is stopped and emptied;
    // whether one was.
    bool EjectSounding();

private:
    CardCartControls m_controls;
    enHDItemType m_itemType;
    bool m_wholeSeconds;
};
