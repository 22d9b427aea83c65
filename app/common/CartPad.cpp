#include "app/common/CartPad.h"

#include "app/common/MainServices.h"

#include <QWidget>

namespace MainWindow {

iCartPad* NewCartPad()
{
    QWidget* window = MakeWindow(QStringLiteral("frmPad"));
    if (!window)
        return nullptr;
    auto* pad = dynamic_cast<iCartPad*>(window);
    if (!pad) {
        NotAvailable(QStringLiteral("frmPad"));
        window->deleteLater();
    }
    return pad;
}

int32_t ShowCartsInNewPad(const std::vector<int32_t>& carts)
{
    iCartPad* pad = NewCartPad();
    if (!pad)
        return -1;
    for (const int32_t cart : carts)
        pad->AppendToPad(cart, false);
    pad->UpdatePadTimeInformation();
    pad->UpdateDisplay();
    pad->ShowPad();
    return pad->NumberOfEntries();
}

} // namespace MainWindow
