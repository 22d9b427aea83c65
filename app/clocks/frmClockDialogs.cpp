// The Log Item Properties views of the clock editor.

#include "app/clocks/frmClockDialogs.h"

#include "app/common/MainServices.h"

namespace ClockDialogs {

// Each dialog function announces through MainWindow::NotAvailable that its view cannot be opened,
// then answers false. Callers take false as a cancel, so the values passed by reference stay
// untouched and the clock entry keeps its settings.
bool ShowAutoHook(QWidget* owner, int16_t& numberItems, int32_t& itemSelection, int16_t& numberHours, QString& preCart,
                  QString& separatorCart, QString& postCart, QString& alternateCart)
{
    (void)owner, (void)numberItems, (void)itemSelection, (void)numberHours;
    (void)preCart, (void)separatorCart, (void)postCart, (void)alternateCart;
    MainWindow::NotAvailable(QStringLiteral("the Auto-Hook properties"));
    return false;
}

bool ShowCommand(QWidget* owner, QString& commandName, bool& doNotWait)
{
    (void)owner, (void)commandName, (void)doNotWait;
    MainWindow::NotAvailable(QStringLiteral("the command properties"));
    return false;
}

} // namespace ClockDialogs
