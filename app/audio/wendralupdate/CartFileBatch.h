#pragma once
// The side files and records of a batch of carts, written with one sync before the files go in and
// one after everything went in, instead of a sync for every file.
//
// A batch is filled row by row: each side file's whole new content (Replace), then each cart's
// record (Record). Commit writes every new side file beside its target under a temporary name,
// syncs them all at once (the file systems they lie on), renames each over its target (and then
// removes the file a replacement stands in for, such as the plain notes its rich text replaces),
// writes the records (each part list reopened once for the batch) and syncs once more. A crash
// therefore leaves every side file whole, old or new, and loses at most the batch; a record is
// written only after its row's files are in. A step that fails fails its row: a side file that
// could not be written beside or renamed in keeps its old file (its temporary file is removed),
// and a record whose notes file did not go in is written without the notes flag, as a row written
// alone would be. A sync that fails fails every row of the batch that reached it.

#include "app/playout/Belvora_Cart_Routines.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <set>
#include <vector>

namespace WendralUpdate {

class CartFileBatch {
public:
    CartFileBatch() = default;
    // What a batch staged and did not rename in is removed with it.
    ~CartFileBatch();
    CartFileBatch(const CartFileBatch&) = delete;
    CartFileBatch& operator=(const CartFileBatch&) = delete;

    // The whole new content of a side file (a local path) of row `row`. `removedOnceIn` (a path in
    // the program's form, may be empty) is removed once the new file is in; `notes` marks the
    // row's notes file, which decides the record's notes flag.
    void Replace(int32_t row, const QString& localTarget, const QByteArray& bytes,
                 const QString& removedOnceIn = QString(), bool notes = false);
    // The cart's record, written after the row's files (WriteCartRecord with overrideSecurity);
    // kExtraNotes is added when the row's notes file went in and what it replaces was removed.
    void Record(int32_t row, const Belvora_Cart_Routines::CartRecord& record, int32_t cart, bool writeCartChunk,
                bool notesFlagOnceIn);
    // Whether the batch holds something of the cart (a row reading it must wait for the commit).
    bool Holds(int32_t cart) const { return m_carts.count(cart) > 0; }
    void HoldCart(int32_t cart) { m_carts.insert(cart); }
    bool IsEmpty() const { return m_files.empty() && m_records.empty(); }

    // Writes the batch and empties it; the rows that failed, each once, in the order they failed.
    std::vector<int32_t> Commit();

private:
    struct File {
        int32_t Row = 0;
        QString Target;
        QByteArray Bytes;
        QString RemovedOnceIn;
        bool Notes = false;
        QString Temporary;
        int Lock = -1; // holds the writer's lock on the temporary while it is staged
        bool In = false;
    };
    struct PendingRecord {
        int32_t Row = 0;
        Belvora_Cart_Routines::CartRecord Cart;
        int32_t Number = 0;
        bool Chunk = false;
        bool NotesFlagOnceIn = false;
    };

    // Removes the file's temporary (if any) and lets its lock go; lets the lock go.
    static void drop(File& file);
    static void release(File& file);

    std::vector<File> m_files;
    std::vector<PendingRecord> m_records;
    std::set<int32_t> m_carts;
};

} // namespace WendralUpdate
