// Reports of another scheduler in the card layout: any bytes as the report file, read through the
// imports' buffered line reader (which must give the lines ReadLineLF gives) and into blocks as the
// song and link imports read them; the block reader must end, each block's fields inside their
// columns.
#include "app/common/GeneralFunctionsFiles.h"
#include "app/database/clsSVDatabaseImportReports.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/FileNumbers.h"

#include <cstdlib>

namespace {

void readBlocks(const QString& path, ReportLayout layout, size_t size)
{
    for (const bool names : {false, true}) {
        ReportLineReader lines;
        if (!lines.Open(path))
            std::abort();
        ReportBlockReader reader(lines, layout, names);
        ReportBlock block;
        size_t blocks = 0;
        while (reader.Next(block)) {
            if (++blocks > size + 2)
                std::abort(); // every block takes at least one line
            if (block.Title.size() > 48 || block.Artist1.size() > 37 || block.ExternalReference.size() > 7 ||
                block.LengthText.size() > 7 || block.CategoryCode.size() > 1 ||
                (!names && !block.CategoryName.isEmpty()))
                std::abort();
        }
        if (!lines.AtEnd())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::WriteInput(QStringLiteral("report.txt"), data, size);
    if (path.isEmpty())
        return 0;

    // The buffered reader gives the lines of ReadLineLF.
    const int n = vbrt::FreeFile();
    vbrt::Open(path, vbrt::OpenMode::Binary, n);
    ReportLineReader lines;
    if (!lines.Open(path))
        std::abort();
    while (!vbrt::Eof(n)) {
        const QString want = GeneralFunctions::ReadLineLF(static_cast<int16_t>(n));
        if (lines.AtEnd() || lines.ReadLine() != want)
            std::abort();
        if (CleanReportLine(want).size() > want.size())
            std::abort();
    }
    vbrt::Close(n);
    if (!lines.AtEnd())
        std::abort();

    readBlocks(path, ReportLayout::SongCards, size);
    readBlocks(path, ReportLayout::LinkCards, size);
    return 0;
}
