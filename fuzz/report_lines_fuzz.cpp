// Reports of another scheduler in the one-line layout (a heading, then one song a line): any bytes
// as the report file, read into blocks as the song import reads them. The reader must end after one
// block a line, the heading never taken, each field inside its columns.
#include "app/database/clsSVDatabaseImportReports.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::WriteInput(QStringLiteral("list.txt"), data, size);
    if (path.isEmpty())
        return 0;
    ReportLineReader lines;
    if (!lines.Open(path))
        std::abort();
    ReportBlockReader reader(lines, ReportLayout::SongLines, false);
    ReportBlock block;
    int64_t count = 0;
    while (reader.Next(block)) {
        ++count;
        if (block.FirstLine != count || (count == 1 && block.HasData))
            std::abort();
        if (block.Cart.size() > 6 || block.CategoryCode.size() > 8 || block.Title.size() > 40 ||
            block.Artist1.size() > 35 || block.LengthText.size() > 5 || block.YearText.size() > 4)
            std::abort();
    }
    if (!lines.AtEnd() || count != lines.LineNumber())
        std::abort();
    return 0;
}
