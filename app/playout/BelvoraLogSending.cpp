#include "app/playout/BelvoraLogSending.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "platform/vbrt/Err.h"

namespace BelvoraLogSending {

std::optional<Sonavel_LogFiles::DayLogContents> ReadSendDayLog(const QString& path, bool& failed)
{
    failed = false;
    if (!(GeneralFunctions::GetFileSize(path) > 0))
        return std::nullopt;
    int32_t openError = 0;
    Sonavel_LogFiles::DayLogContents contents = Sonavel_LogFiles::ReadDayLog(path, &openError);
    if (openError != 0) {
        vbrt::Err().Set(openError, vbrt::StandardErrorText(openError));
        GeneralFunctions::ReportError(QStringLiteral("opening the Log file : ") + path, openError, false);
        vbrt::Err().Clear();
        failed = true;
        return std::nullopt;
    }
    return contents;
}

} // namespace BelvoraLogSending
