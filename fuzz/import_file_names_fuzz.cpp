// The import wizard's reading of a file name: the interpretation into description lines under
// each option and any separators, the final list's lines, the cart number in the name and the
// start cart text, and the scan's comparison of the file with carts (its own lines among them).
// Input: the first byte chooses the option, then the two separators and the name, separated by
// the byte 0x01 (UTF-8).
#include "app/audio/importwizard/ImportWizardLogic.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Err.h"

#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    using namespace importwizard;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QStringList parts = text.split(QChar(1));
    InterpretOptions options;
    options.Mode = static_cast<Interpretation>(data[0] % 3);
    options.Separator1 = parts.value(0);
    options.Separator2 = parts.size() > 2 ? parts.value(1) : QString();
    const QString& name = parts.last();

    const DescriptionLines lines = InterpretFileName(name, options);
    for (const QString& line : lines) {
        Check(line.size() == 50);
        Check(!line.contains(QLatin1Char('_')) && !line.contains(QLatin1Char('"')));
    }
    Check(lines[2].trimmed().isEmpty());
    SeparatorGiven(options, true);
    Line1Line2Caption(options.Separator1);
    Line2Line1Caption(options.Separator1);

    ImportFileEntry entry;
    entry.FileName = name + QStringLiteral(".wav");
    entry.Key = FileKey(entry.FileName);
    entry.CartTitle = options.Separator1;
    entry.BwfDescription = options.Separator2;
    const FinalEntry final = BuildFinalEntry(entry, options);
    Check(final.Description1.size() <= 50 && final.Description2.size() <= 50);

    const int64_t number = FileNameNumber(name);
    Check(number >= 0 && number <= (int64_t(1) << 40));
    Check(BlankDigits(name).size() == name.size());
    const CartUsed used = [](int32_t cart) { return cart % 2 == 0; };
    const int64_t cart = FileNameCart(name, data[0] & 4, 9999, used);
    Check(cart == 0 || cart == number);
    Check(NextSequenceCart(1, false, 9999, used) == 1);
    Check(StartCart(name) >= 0);
    LeadingNumber(name);

    const ScanFile file = PrepareScanFile(entry, options);
    // A file whose interpreted first line is not empty resembles a cart of its own lines.
    if (!file.Interpreted[0].isEmpty())
        Check(FileMatchesCart(file, file.Interpreted, false));
    FileMatchesCart(file, lines, true);
    Check(CartOfNodeKey(CartNodeKey(static_cast<int32_t>(number % 100000), entry.FileName)) == number % 100000);
    vbrt::Err().Clear();
    return 0;
}
