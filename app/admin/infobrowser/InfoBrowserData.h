#pragma once
// What the information browser reads and writes in the station database: the artists and song
// titles of its tree with whether any song uses them, an artist's or a title's details, saving a
// name or title, deleting an unused artist or title with everything that hangs on it, and the
// artist's group memberships. Every value goes in as a bound parameter; every change that
// touches more than one row runs in one transaction that rolls back on failure.

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class clsSVDatabase;

namespace InfoBrowserData {

// The filter of the tree: 0 every item, 1 those some song uses, 2 those no song uses (below 1
// counts as 0, above 1 as 2).
struct TreeEntry {
    int32_t Number = 0;
    QString Text;
};
struct TreeData {
    QVector<TreeEntry> Artists; // in name order
    QVector<TreeEntry> Titles;  // in title order
};
TreeData LoadTree(clsSVDatabase& db, int32_t mode);

struct SongRow {
    int32_t ItemNumber = 0;
    QString Title;    // the song's title, empty when it has none
    QString Category; // its category's description, empty for none or one outside 1 to 32
};
struct GroupRow {
    int32_t GroupNumber = 0;
    QString GroupName;
};
struct ArtistDetails {
    bool Found = false;
    int32_t Number = 0;
    QString Name;
    int32_t SeparationOverride = 0; // minutes; 0 none
    QVector<SongRow> Songs;
    QVector<GroupRow> Groups;
};
// The artist's row, its songs and its groups. A group slot that names a group no longer in
// ArtistGroups is set to 0 (unless a scheduling run is active).
ArtistDetails LoadArtist(clsSVDatabase& db, int32_t artist);

struct TitleSongRow {
    int32_t ItemNumber = 0;
    QString Artists[3]; // empty for no artist; "<Artist n cannot be found>" for a missing one
};
struct TitleDetails {
    bool Found = false;
    int32_t Number = 0;
    QString Title;
    QVector<TitleSongRow> Songs;
};
TitleDetails LoadTitle(clsSVDatabase& db, int32_t title);

enum class Outcome {
    Done,
    Duplicate,     // another row has the name or title (case ignored)
    Gone,          // the row is no longer there
    InUse,         // a song still uses it
    AlreadyMember, // the artist already belongs to the group
    ArtistFull,    // the artist belongs to 5 groups
    GroupFull,     // the group has 50 members
    Failed,        // the engine failed (Error says why); nothing was changed
};
struct Result {
    Outcome What = Outcome::Failed;
    QString Error;
    int32_t ErrorNumber = 0; // the engine's error number of a failure
    int32_t Number = 0;      // the group of a membership
    QString Name;            // and its name
};

// Whether some song names the artist (any of its three artists) or uses the title.
bool ArtistInUse(clsSVDatabase& db, int32_t artist);
bool TitleInUse(clsSVDatabase& db, int32_t title);
bool ArtistExists(clsSVDatabase& db, int32_t artist);
bool TitleExists(clsSVDatabase& db, int32_t title);

// Stores the name (already trimmed) and the separation override (minutes).
Result SaveArtist(clsSVDatabase& db, int32_t artist, const QString& name, int32_t separationOverride);
Result SaveTitle(clsSVDatabase& db, int32_t title, const QString& text);

// Deletes the row, its history and (for an artist) its places in its groups, in one transaction,
// after checking again that it exists and that no song uses it.
Result DeleteArtist(clsSVDatabase& db, int32_t artist);
Result DeleteTitle(clsSVDatabase& db, int32_t title);

// The names of every group in group-number order (the input box's choices).
QStringList GroupNames(clsSVDatabase& db);
// Puts the artist into the group of that name, making the group when there is none; both sides
// in one transaction. Number and Name give the group.
Result AddArtistToGroup(clsSVDatabase& db, int32_t artist, const QString& groupName);
// Takes the artist out of the group on both sides.
Result RemoveArtistFromGroup(clsSVDatabase& db, int32_t artist, int32_t group);

// The cart numbers of the songs (HDReference read as a whole number above 0), in the order given;
// songs without one are passed over.
QVector<int32_t> CartsOfSongs(clsSVDatabase& db, const QVector<int32_t>& songs);

} // namespace InfoBrowserData
