#pragma once
// The Log Item Properties views the clock editor opens from its Auto-Hook and command cells,
// shown modally over the editor with the button-face colour. Each answers True when the user
// confirmed and the values then hold what was chosen; False leaves them as they were.

#include <QString>

#include <cstdint>

class QWidget;

namespace ClockDialogs {

bool ShowAutoHook(QWidget* owner, int16_t& numberItems, int32_t& itemSelection, int16_t& numberHours, QString& preCart,
                  QString& separatorCart, QString& postCart, QString& alternateCart);
bool ShowCommand(QWidget* owner, QString& commandName, bool& doNotWait);

} // namespace ClockDialogs
