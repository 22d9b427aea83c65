/*
 * Turns the rows of a cart play log report into reconciliation text files.
 * WriteReconciliationFiles sorts row numbers by day and time, gathers them under the file name of
 * their day, makes sure of the folder, and only then builds each file in memory through
 * ReconciliationLine and saves it. The names are settled in a first pass over the rows, so a bad
 * name ends the run with no file touched. Problems come back in the ReconciliationResult, whose
 * Detail and Reason the caller can show.
 */
#include "app/audio/cartlogs/ReconciliationFiles.h"

#include "app/audio/cartlogs/CartLogsModel.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/TextLogLookups.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace CartLogs {

namespace {

// A text cut or padded with blanks to a width.
QString Fit(const QString& text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

bool IsFileNameText(const QString& text)
{
    // An empty text passes, so a station may have no prefix or no date pattern.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() < 32 || c.unicode() == 127 || forbidden.contains(c); });
}

} // namespace

int32_t WholeNumber(const QString& text)
{
    const double value = vbrt::RoundHalfEven(TextLogLookups::LeadingNumber(text));
    // Tested before the cast, since converting a double outside the int32_t range is undefined. A
    // text of 2.5 gives 2 and 3.5 gives 4.
    if (value < -2147483648.0 || value > 2147483647.0)
        return 0;
    return int32_t(value);
}

QStringList LegacyHeaderLines()
{
    return {QString(), QStringLiteral(" Date / Time       : User     : Cart  : Description      : Location : Ref"),
            QString(79, QLatin1Char('-'))};
}

QString ReconciliationLine(const CartLogsModel& model, int row, bool legacyLayout, const QString& chainCode,
                           QString* cartNotRead)
{
    const QString time = model.Text(row, colPlayTime);
    if (legacyLayout) {
        QString date;
        try {
            date = vbrt::FormatDate(double(model.RowAt(row).Day), QStringLiteral("dd/mm/yy"));
        } catch (const vbrt::VbError&) {
            // A day that cannot be formatted leaves the date blank; the line is still made, with
            // its time.
            vbrt::Err().Clear();
        }
        // The widths line up with the colons of LegacyHeaderLines: one blank and 18 characters put
        // the first colon at the twentieth place in both. The reference comes last and is neither
        // cut nor padded.
        return QLatin1Char(' ') + Fit(date + QLatin1Char(' ') + time, 18) + QStringLiteral(": ") +
               Fit(model.Text(row, colLogin), 9) + QStringLiteral(": ") + Fit(model.Text(row, colCartNumber), 6) +
               QStringLiteral(": ") + Fit(model.Text(row, colDescription), 17) + QStringLiteral(": ") +
               Fit(model.Text(row, colLocation), 9) + QStringLiteral(": ") + model.Text(row, colPlayReference);
    }
    const auto seconds = float(TextLogLookups::LeadingNumber(model.Text(row, colPlayLengthSecs)));
    return AdvertLog_FN::BuildAdvertLogLine(time, chainCode, WholeNumber(model.Text(row, colCartNumber)),
                                            model.Text(row, colDescription), model.Text(row, colPlayReference), seconds,
                                            false, cartNotRead);
}

ReconciliationResult WriteReconciliationFiles(const CartLogsModel& model, bool legacyLayout,
                                              const AdvertLog_FN::AdvertLogNaming& naming, const QString& chainCode)
{
    ReconciliationResult result;
    const int count = model.rowCount();
    if (count == 0) {
        result.Result = ReconciliationResult::NoRows;
        return result;
    }
    if (!IsFileNameText(naming.Prefix)) {
        result.Result = ReconciliationResult::BadName;
        result.Detail = naming.Prefix;
        return result;
    }
    // The rows in date and time order, grouped by the file their day names.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Stable, so rows with the same day and time keep the order they have in the model.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Row& ra = model.RowAt(a);
        const Row& rb = model.RowAt(b);
        return ra.Day != rb.Day ? ra.Day < rb.Day : ra.TimeOfDay < rb.TimeOfDay;
    });
    std::vector<QString> names;
    std::map<QString, std::vector<int>> rowsOfFile;
    const QString pattern = naming.Format.trimmed();
    int32_t lastDay = 0;
    QString lastName;
    for (int row : order) {
        const int32_t day = model.RowAt(row).Day;
        // Sorting has put equal days together, so the name is worked out once per day. The empty
        // lastName covers the first row, whose day could be 0 like the starting lastDay.
        if (lastName.isEmpty() || day != lastDay) {
            QString dated;
            if (!pattern.isEmpty()) {
                try {
                    dated = vbrt::FormatDate(double(day), pattern);
                } catch (const vbrt::VbError&) {
                    vbrt::Err().Clear();
                    // A question mark is one of the forbidden characters, so the check below turns
                    // a failed format into BadName.
                    dated = QStringLiteral("?");
                }
            }
            if (!IsFileNameText(dated)) {
                result.Result = ReconciliationResult::BadName;
                result.Detail = naming.Prefix + dated;
                return result;
            }
            lastDay = day;
            lastName = AdvertLog_FN::GetAdvertLogFileName(day, true, naming);
            // Days can share a name; each name is listed once, in the order of its earliest day,
            // which the map alone would not keep.
            if (rowsOfFile.find(lastName) == rowsOfFile.end())
                names.push_back(lastName);
        }
        rowsOfFile[lastName].push_back(row);
    }

    if (!GeneralFunctions::FolderExists(naming.Folder))
        GeneralFunctions::CreateFolderPath(naming.Folder, true);
    // Looked for again, as the creation is judged by whether the folder is now there.
    if (!GeneralFunctions::FolderExists(naming.Folder)) {
        result.Result = ReconciliationResult::NoFolder;
        result.Detail = naming.Folder;
        return result;
    }

    for (const QString& name : names) {
        QString mapError;
        const std::optional<QString> local = paths::TryResolve(name, &mapError);
        QSaveFile file(local.value_or(QString()));
        if (!local || !file.open(QIODevice::WriteOnly)) {
            result.Result = ReconciliationResult::WriteFailed;
            result.Detail = name;
            result.Reason = local ? file.errorString() : mapError;
            return result;
        }
        QByteArray bytes;
        if (legacyLayout)
            for (const QString& line : LegacyHeaderLines())
                bytes += vbrt::ToAnsi(line) + "\r\n";
        for (int row : rowsOfFile[name]) {
            QString cartNotRead;
            const QString line = ReconciliationLine(model, row, legacyLayout, chainCode, &cartNotRead);
            // Returning without a commit makes QSaveFile discard what it holds, so an earlier file
            // of this name stays as it was.
            if (!cartNotRead.isEmpty()) {
                result.Result = ReconciliationResult::WriteFailed;
                result.Detail = name;
                result.Reason = QStringLiteral("the record of ") + cartNotRead + QStringLiteral(" could not be read");
                return result;
            }
            bytes += vbrt::ToAnsi(line) + "\r\n";
        }
        if (file.write(bytes) != bytes.size() || !file.commit()) {
            result.Result = ReconciliationResult::WriteFailed;
            result.Detail = name;
            result.Reason = file.errorString();
            return result;
        }
        // The name joins Files after the commit, so on a failure Files still lists just the
        // finished ones.
        result.Files << name;
    }
    return result;
}

} // namespace CartLogs
