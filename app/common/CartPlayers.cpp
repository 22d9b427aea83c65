#include "app/common/CartPlayers.h"

#include "app/common/MainServices.h"
#include "platform/vbrt/HolderResets.h"

#include <QKeyEvent>
#include <QString>

namespace {

class EmptyCartPlayers : public iCartPlayers {
public:
    int16_t CueCartInFreePlayer(int32_t, int16_t) override { return none("CueCartInFreePlayer"); }
    int16_t FindPlayerPlayingCart(int32_t, double) override { return none("FindPlayerPlayingCart"); }
    int16_t FindPlayerInState(int32_t, int16_t, int16_t, int32_t) override { return none("FindPlayerInState"); }
    bool CueCart(int16_t, int32_t, int16_t) override { return none("CueCart") != 0; }
    bool SeekCart(int16_t, int32_t, double, int16_t) override { return none("SeekCart") != 0; }
    bool PlayCart(int16_t, int32_t, int16_t) override { return none("PlayCart") != 0; }
    void EjectPlayer(int16_t) override { none("EjectPlayer"); }
    int32_t PlayerState(int16_t) override { return none("PlayerState"); }
    double LoadedLength(int16_t) override { return none("LoadedLength"); }
    int16_t HandleCartPlayerKey(int16_t keyCode, int16_t, int32_t) override
    {
        none("HandleCartPlayerKey");
        return keyCode;
    }

private:
    static int16_t none(const char* call)
    {
        MainWindow::NotAvailable(QStringLiteral("The cart players' ") + QString::fromLatin1(call));
        return 0;
    }
};

std::shared_ptr<iCartPlayers>& CartPlayersHolder()
{
    static std::shared_ptr<iCartPlayers> players;
    return players;
}

void resetCartPlayers()
{
    CartPlayersHolder().reset();
}

const vbrt::HolderReset resetPlayers(QStringLiteral("CartPlayers"), resetCartPlayers, vbrt::ResetStage::Services);

} // namespace

iCartPlayers& CartPlayers()
{
    static EmptyCartPlayers empty;
    if (CartPlayersHolder())
        return *CartPlayersHolder();
    return empty;
}

void SetCartPlayers(std::shared_ptr<iCartPlayers> players)
{
    CartPlayersHolder() = std::move(players);
}

CartPlayerKey CartPlayerKeyOf(const QKeyEvent* event)
{
    CartPlayerKey key;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier)
        key.Shift |= 1;
    if (modifiers & Qt::ControlModifier)
        key.Shift |= 2;
    if (modifiers & Qt::AltModifier)
        key.Shift |= 4;
    const int pressed = event->key();
    if (pressed >= Qt::Key_F1 && pressed <= Qt::Key_F24)
        key.Code = static_cast<int16_t>(112 + (pressed - Qt::Key_F1));
    else if ((pressed >= Qt::Key_A && pressed <= Qt::Key_Z) || (pressed >= Qt::Key_0 && pressed <= Qt::Key_9))
        key.Code = static_cast<int16_t>(pressed);
    else if (pressed == Qt::Key_Return || pressed == Qt::Key_Enter)
        key.Code = 13;
    else if (pressed == Qt::Key_Escape)
        key.Code = 27;
    else if (pressed == Qt::Key_Space)
        key.Code = 32;
    return key;
}
