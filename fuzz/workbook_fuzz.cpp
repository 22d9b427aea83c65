// A damaged workbook opened as the workbook import opens it (the connect text "Excel 8.0; IMEX=1;"):
// every sheet and named range described, opened as a table and read to its end, every cell's text
// taken. The reading of the defined names runs here too, outside the reading process, so that its
// bounds are checked in this one.
#include "fuzz/support/FuzzSupport.h"
#include "platform/jet/Database.h"
#include "platform/jet/Workbook.h"
#include "platform/vbrt/Err.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::WriteInput("book.xls", data, size);
    if (path.isEmpty())
        return 0;
    // A reading that hangs is ended well within the run's limit for one input.
    jet::detail::WorkbookReadTimeoutMs() = 3000;
    for (const jet::detail::WorkbookRange& range : jet::detail::ReadWorkbookRanges(
             QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) {
        if (range.table.isEmpty() || range.sheet.isEmpty() || range.firstRow > range.lastRow ||
            range.firstColumn > range.lastColumn)
            __builtin_trap();
    }
    try {
        auto db = jet::OpenDatabase(path, {}, QStringLiteral("Excel 8.0; IMEX=1;"));
        for (const QString& table : db->TableNames()) {
            try {
                db->GetTableDef(table);
                auto rs = db->OpenTable(table);
                for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
                    for (int field = 0; field < rs->FieldCount(); ++field)
                        rs->Value(field).toString();
                rs->Close();
            } catch (const vbrt::VbError&) {
                // A sheet without a header row: the reader's clear error; the others still are read.
            }
        }
        db->Close();
    } catch (const vbrt::VbError&) {
        // Not a workbook, or protected by a password: the reader's clear error.
    }
    vbrt::Err().Clear();
    return 0;
}
