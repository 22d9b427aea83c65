/*
 * Reads the carts and scheduler day logs a send needs, keeping "nothing there" apart from "could
 * not be read". Cart failures leave as exceptions whose Context builds the report text from the
 * cart and path they carry, so the catcher adds only what the send was for. A day log that will
 * not open is reported here and flagged to the caller instead.
 */
#include "app/playout/BelvoraLogSending.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/scheduling/RecordFile.h"
#include "platform/vbrt/Err.h"

namespace BelvoraLogSending {

namespace {

QString localOf(const QString& file)
{
    const QString local = LocalRecordPath(file);
    return local.isEmpty() ? file : local;
}

} // namespace

CartNotRead::CartNotRead(int32_t cart, const QString& file, int32_t number)
    : vbrt::VbError(number, vbrt::StandardErrorText(number)), Cart(cart), File(localOf(file))
{
}

QString CartNotRead::Context(const QString& when) const
{
    return QStringLiteral("reading cart ") + QString::number(Cart) + QStringLiteral(" from ") + File +
           QStringLiteral(" for ") + when;
}

CartStoreNotThere::CartStoreNotThere(int32_t cart, const QString& folder)
    : vbrt::VbError(vbrt::errPathNotFound, vbrt::StandardErrorText(vbrt::errPathNotFound)), Cart(cart),
      Folder(localOf(folder))
{
}

QString CartStoreNotThere::Context(const QString& when) const
{
    return QStringLiteral("sending cart ") + QString::number(Cart) + QStringLiteral(" for ") + when +
           QStringLiteral(": the cart store folder \"") + Folder +
           QStringLiteral("\" holds no part lists: is the store's disk or share there?");
}

std::optional<Belvora_Cart_Routines::CartRecord> ReadSendCart(int32_t number)
{
    if (number <= 0)
        return std::nullopt;
    if (const QString folder = Belvora_Cart_Routines::CartStoreFolderNotThere(number); !folder.isEmpty())
        throw CartStoreNotThere(number, folder);
    Belvora_Cart_Routines::CartRecord cart;
    QString file;
    const int16_t read = Belvora_Cart_Routines::ReadCartRecord(cart, number, &file);
    // -1 has to be tested before the general check: it gives the caller nothing, while other
    // values but 0 are thrown as an error number, so 53 would leave as CartNotRead with number 53.
    if (read == -1)
        return std::nullopt;
    if (read != 0)
        throw CartNotRead(number, file, read);
    return cart;
}

std::optional<Sonavel_LogFiles::DayLogContents> ReadSendDayLog(const QString& path, bool& failed)
{
    // Reset on entry so that a missing or empty log, which also returns nothing, cannot carry over
    // a true from an earlier call.
    failed = false;
    if (!(GeneralFunctions::GetFileSize(path) > 0))
        return std::nullopt;
    int32_t openError = 0;
    Sonavel_LogFiles::DayLogContents contents = Sonavel_LogFiles::ReadDayLog(path, &openError);
    if (openError != 0) {
        vbrt::Err().Set(openError, vbrt::StandardErrorText(openError));
        GeneralFunctions::ReportError(QStringLiteral("opening the Log file : ") + path, openError, false);
        // The error has been reported by now; clearing it keeps later code from finding it still
        // set.
        vbrt::Err().Clear();
        failed = true;
        return std::nullopt;
    }
    return contents;
}

} // namespace BelvoraLogSending
