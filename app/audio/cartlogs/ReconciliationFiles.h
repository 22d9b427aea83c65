#pragma once
// The advert reconciliation (.REC) files written from a play-log report's rows: one text file per
// day (per file name), named by the station's advert log settings, in the legacy layout (a header,
// then colon-separated columns) or the bar-separated layout of the advert log lines.
//
// Each file gets every row whose day names it, in date and time order whatever the list's sort,
// so no file of a run replaces another of the same run (an empty date pattern gives every day the
// same file, which then holds them all). Every name is checked before anything is written: a
// prefix or formatted date holding a character that no file name may hold stops the run. Each
// file is written beside its name and renamed over it once complete, so a failure leaves the old
// file whole; the files written before a failure stay written. The row count is not bounded.

#include "app/playout/AdvertLog_FN.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace CartLogs {

class CartLogsModel;

struct ReconciliationResult {
    enum Outcome { Written, NoRows, BadName, NoFolder, WriteFailed };
    Outcome Result = Written;
    QStringList Files; // the files written (program path form)
    QString Detail;    // the name, folder or file concerned
    QString Reason;    // why a write failed
};

// The number a text begins with (TextLogLookups::LeadingNumber) rounded half to even; 0 beyond
// 32 bits: how the cart logs read the whole numbers in their boxes and rows.
int32_t WholeNumber(const QString& text);

// The header lines of a legacy file (without line ends).
QStringList LegacyHeaderLines();
// A row's line (without line end) in the layout; empty, with the cart named in `cartNotRead`, when
// the length comes from a cart whose record could not be read (AdvertLog_FN::BuildAdvertLogLine).
QString ReconciliationLine(const CartLogsModel& model, int row, bool legacyLayout, const QString& chainCode,
                           QString* cartNotRead = nullptr);

// Writes the files of every row of the model. The folder is made (with its parents) when missing.
// A line whose cart record could not be read fails its file's write (WriteFailed, the cart named
// in the reason); that file is not written.
ReconciliationResult WriteReconciliationFiles(const CartLogsModel& model, bool legacyLayout,
                                              const AdvertLog_FN::AdvertLogNaming& naming, const QString& chainCode);

} // namespace CartLogs
