// Language files: any bytes as the library's language file, read as the library loads its
// languages (the one file language.txt with its header's "(=id)" columns, or a lang-<id>-<name>.txt
// file, chosen by the input's first byte), then the language chosen by its id.
#include "controls/graphics/LocalisationFN.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool single = (data[0] & 1) != 0;
    const QString folder = fuzzsupport::FreshFolder("library");
    if (fuzzsupport::WriteInput(single ? "library/language.txt" : "library/lang-44-English.txt", data + 1, size - 1)
            .isEmpty())
        return 0;
    LocalisationFN::ResetLocalisation();
    LocalisationFN::SetLibraryFolder(folder);
    LocalisationFN::LoadLanguageFiles();
    const auto& state = LocalisationFN::State();
    if (state.Languages.size() > LocalisationFN::kMaxLanguages)
        std::abort();
    for (const auto& language : state.Languages) {
        if (language.Id < 1 || language.Texts.size() > LocalisationFN::kMaxTextId + 1)
            std::abort(); // the bounds every reader of the table relies on
        LocalisationFN::FindLanguage(language.Id);
    }
    LocalisationFN::SetLanguage(44);
    LocalisationFN::SetLanguage(1);
    return 0;
}
