#pragma once
// Copying chosen kinds of information from the open scheduler database (the source) into the
// other scheduler databases of its folder (the targets). Each kind is a table, matched row by row
// on its key: a row the target has is updated, the others are added; nothing is deleted. Tables
// with their own running number give added rows the target's next free number; songs and links
// have their titles, artists and collections carried over to the target's rows of the same name
// (a title or artist the target lacks gives 0), and after both passes the members of every copied
// collection are carried over by the songs' (links') GUIDs, 0 where the target lacks the item.
// "Characteristics" copies the characteristic names of the settings.
//
// Writes into a target run in groups: each song, link, clock (all its rows) or other row in a
// savepoint of its own, the group committed every 500 items and at the end. An item the engine
// refuses is rolled back alone and listed; any other failure stops the run, rolls back the open
// group and says what is stored. Nothing is written while the program's run flag is set.

#include "app/common/ProblemList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class clsSVDatabase;

namespace jet {
class Transaction;
}

namespace DatabaseCopy {

// One node of the kinds tree, in the order they are added (and visited).
struct KindNode {
    QString Key;           // the table's name; empty for "Other Information"
    QString Text;          // the node's text
    QString Parent;        // the parent's key or text; empty at the top
    bool Settings = false; // copies settings, not a table (its tag is "1")
};
// The kinds tree; without "Album Names" and "Media" for a database of hard-disk items only.
std::vector<KindNode> KindNodes(bool onlyHardDiskItems);
// The kind's name in texts: the node's text up to its bracket, trimmed ("Song Cards").
QString KindName(const QString& text);

struct TargetDatabase {
    QString Path;
    QString Description;
};
// The scheduler databases of the current kind in the folder of the database at `openPath`, in
// the listing's order, without the open one (told by file identity, not by name). Files that are
// not such databases are passed over without a word.
std::vector<TargetDatabase> OfferedTargets(const QString& openPath);

// What one run into one target did.
struct CopyOutcome {
    int32_t Copied = 0;   // items stored and committed
    ProblemList Problems; // items refused, fields that could not be written
    bool Stopped = false; // a failure that was no item's own stopped the run
    QString StoppedText;  // what failed and what is stored
};

// Copies kinds into one target database object (opened without its lookup caches).
class TargetCopy {
public:
    static constexpr int32_t kGroupSize = 500;

    TargetCopy(clsSVDatabase& source, clsSVDatabase& target);
    ~TargetCopy(); // rolls back a group still open
    TargetCopy(const TargetCopy&) = delete;
    TargetCopy& operator=(const TargetCopy&) = delete;

    // Called after every stored row with the rows visited and the table's rows, and the row's
    // display value; answers false to stop (the Stop button).
    std::function<bool(int32_t visited, int32_t total, const QString& display)> Progress;

    // One table kind by its key (compared in lower case). False once the run has stopped.
    bool CopyKindTable(const QString& key, const QString& kindName);
    // The characteristic names of the settings.
    bool CopyCharacteristicNames();
    // Carries the members of the collections copied so far over to the target's items, then
    // commits the last group. False when the run stopped (now or before).
    bool Finish();

    bool Stopped() const { return m_outcome.Stopped; }
    const CopyOutcome& Outcome() const { return m_outcome; }

private:
    struct Table;
    struct Pass;
    bool item(const QString& where, const std::function<void()>& write);
    void beginGroup();
    bool commitGroup();
    void stop(const QString& during, int32_t number, const QString& description);
    bool copyRows(const Table& table, const QString& kindName);
    void readPass(const Table& table, Pass& pass);
    void writeRow(const Table& table, Pass& pass, const QVector<QVariant>& row, const QString& kindName);
    void carryMembers(const QString& collections, const QString& items);

    clsSVDatabase& m_source;
    clsSVDatabase& m_target;
    CopyOutcome m_outcome;
    std::unique_ptr<jet::Transaction> m_group; // the open group
    bool m_refused = false;                    // the last item was refused and rolled back
    int32_t m_inGroup = 0;
    int32_t m_pending = 0; // items stored in the open group
    QString m_lastStored;  // the last item whose group was committed
    QString m_lastInGroup;
    QStringList m_copiedCollections; // "SongCollections", "LinkCollections"
};

} // namespace DatabaseCopy
