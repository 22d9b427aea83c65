// A day-log journal's text (LOGS/<id>.JNL), which every open reads and whose result renames and
// deletes files: a text that parses names only plain file names of the journal's own folder, and
// its written form parses back to the same journal.
#include "app/scheduling/DayLogJournal.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

namespace {

using Sonavel_LogFiles::IsPlainJournalName;
using Sonavel_LogFiles::JournalContents;

void requirePlain(const QString& name)
{
    if (!IsPlainJournalName(name))
        std::abort(); // a parsed journal names a file outside its folder
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    JournalContents contents;
    if (!JournalContents::Parse(text, contents))
        return 0;
    for (const QString& name : contents.Created)
        requirePlain(name);
    for (const auto& file : contents.TestedItems)
        requirePlain(file.Name);
    for (const auto& change : contents.Changes) {
        if (!change.Staged.isEmpty())
            requirePlain(change.Staged);
        requirePlain(change.Target);
    }
    JournalContents again;
    if (!JournalContents::Parse(contents.Text(), again) || again.Text() != contents.Text())
        std::abort(); // what a writer writes of it is not what was read
    return 0;
}
