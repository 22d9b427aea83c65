// A damaged file opened as a database: the same bytes as a database file (the header check, then
// a scheduler database with the layer's catalogue, or a Jet file through libmdb) and as the one
// table of a folder of dBASE III tables. Every table is described and read to its end.
#include "fuzz/support/FuzzSupport.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"

namespace {

// Rows read per table at most: a damaged count must not turn one input into a long run.
constexpr int kMaxRows = 2000;

void readAll(const jet::DatabasePtr& db)
{
    db->Version();
    for (const QString& table : db->TableNames()) {
        try {
            db->GetTableDef(table);
            auto rs = db->OpenTable(table);
            rs->RecordCount();
            if (!rs->IsEOF())
                rs->MoveFirst();
            for (int row = 0; row < kMaxRows && !rs->IsEOF(); ++row) {
                for (int field = 0; field < rs->FieldCount(); ++field) {
                    rs->Value(field);
                    rs->FieldSize(field);
                }
                rs->MoveNext();
            }
            rs->Close();
        } catch (const vbrt::VbError&) {
            // A table that cannot be read is the reader's clear error; the others still are.
        }
    }
}

void open(const QString& path, const QString& connect)
{
    try {
        auto db = jet::OpenDatabase(path, {}, connect);
        readAll(db);
        db->Close();
    } catch (const vbrt::VbError&) {
        // Refused: the reader's clear error.
    }
    vbrt::Err().Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A file of its own each time, so that nothing the engine keeps beside it (a journal) is left
    // from the input before.
    fuzzsupport::FreshFolder("db");
    const QString path = fuzzsupport::WriteInput("db/input.mdb", data, size);
    if (!path.isEmpty()) {
        jet::DetectFormat(path);
        open(path, QString());
    }
    const QString folder = fuzzsupport::FreshFolder("dbase");
    if (!fuzzsupport::WriteInput("dbase/INPUT.DBF", data, size).isEmpty())
        open(folder, "dBASE III;");
    return 0;
}
