/*
 * Fetches and stores carts through the primary playout system held in the shared program state,
 * and turns the system's raised errors into one report and a plain result. A caller gets an item
 * from LookUpCart, changes it and hands it to SaveCart with the same reference. No VbError raised
 * by the system leaves these two calls.
 */
#include "app/library/ItemCardCart.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/library/ItemCardEncodings.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

namespace ItemCardCart {

namespace {

QString ItemNaming(const QString& reference)
{
    return QStringLiteral("the ") + State().HardDiskItemWord + QStringLiteral(" item ") + reference.trimmed();
}

} // namespace

bool HasPrimarySystem()
{
    return State().PrimaryPlayoutSystem != nullptr;
}

bool PrimaryReadsAudio()
{
    return HasPrimarySystem() && (State().PrimaryAudioFlags & afReadableAudio) != 0;
}

CartLookup LookUpCart(const QString& reference, enHDItemType type, bool fullInfo)
{
    CartLookup found;
    // This copy of the pointer keeps the system alive through the call, even if the program state
    // changes meanwhile.
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    if (!system || reference.trimmed().isEmpty())
        return found;
    try {
        std::shared_ptr<clsHardDiskItem> item = system->GetHardDiskItem(reference, type, fullInfo);
        // A TotalLength of 0 still counts as a cart; a negative one leaves Item null without
        // setting Failed.
        if (item && item->TotalLength >= 0)
            found.Item = std::move(item);
    } catch (const vbrt::VbError& error) {
        found.Failed = true;
        GeneralFunctions::ReportError(QStringLiteral("reading the details of ") + ItemNaming(reference), error.number(),
                                      false);
        vbrt::Err().Clear();
    }
    return found;
}

int32_t SaveCart(const QString& reference, std::shared_ptr<clsHardDiskItem>& item, enHDItemType type)
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    // Without a system or an item the answer is -1 and no message is shown.
    if (!system || !item)
        return -1;
    int32_t result = 0;
    try {
        bool writeCartChunk = true;
        result = system->SaveHardDiskItem(reference, item, type, true, false, writeCartChunk);
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(QStringLiteral("saving the details of ") + ItemNaming(reference), error.number(),
                                      false);
        vbrt::Err().Clear();
        // Callers read 0 as saved, so an error without a number comes back as -1.
        return error.number() != 0 ? error.number() : -1;
    }
    // Raised errors have returned above, so a failure is not told twice.
    if (result != 0)
        ui::MsgBox(QStringLiteral("The playout system did not save the details of ") + ItemNaming(reference) +
                       QStringLiteral(" (it answered ") + QString::number(result) + QStringLiteral(")."),
                   ui::vbExclamation);
    return result;
}

CartTimes TimesOf(const clsHardDiskItem& item)
{
    using ItemCardEncodings::TimeText;
    return {TimeText(QVariant(double(item.AudioLength()))), TimeText(QVariant(double(item.IntroStart))),
            TimeText(QVariant(double(item.IntroEnd))), TimeText(QVariant(double(item.Extro)))};
}

} // namespace ItemCardCart
