#pragma once
// What tells one kind of library item from the other: the tables a song or a link is stored in,
// its key and kind-named columns, its playout cart type, its history codes, and the texts the
// cards and windows spell for the kind ("Song"/"Link", "<Not in a Song Collection>", the checks'
// messages, the contexts of its error reports). Songs() and Links() are the two kinds; code that
// works on either takes a `const ItemKind&`.

#include "app/common/ProblemList.h"
#include "classes/clsHardDiskItem.h"

#include <QString>

#include <cstdint>

struct ItemKind {
    bool IsLinks = false; // the kind is links (else songs)

    // ---- Tables, key and columns
    QString Table;            // "Songs", "Links"
    QString CollectionsTable; // "SongCollections", "LinkCollections"
    QString KeyColumn;        // the item number column of the table ("ItemNumber")
    QString MainIndex;        // the index on the item number ("Main")
    QString NotesColumn;      // "Notes", "LinkNotes"
    enHDItemType CartType = hitSong;
    ProblemItemKind ProblemKind = ProblemItemKind::None;

    // ---- History codes and their texts
    int32_t AddedCode = 0;   // 31, 41
    int32_t EditedCode = 0;  // 32, 42
    int32_t DeletedCode = 0; // 33, 43
    QString AddedText;       // "Song Added", "Link Added"
    QString EditedText;      // "Song Edited", "Link Edited"

    // ---- Words and texts
    QString Word;            // "Song", "Link": the number box's questions and refusals
    QString Plural;          // "songs", "links"
    QString ForThis;         // "song", "Link": the end of the checks' messages ("... for this song")
    QString NotInCollection; // the collection list's first entry
    QString NumberTooLargeText;
    QString LoadContext;        // the error report of a failed load
    QString SaveContext;        // the error report of a failed save
    QString AfterCommitContext; // the error report of a failure after the save's commit
    QString CartCopyrightCode;  // what a save writes as the cart's copyright code: "D", "S"

    // The check messages, for this kind: "You must choose a Category for this song".
    QString ChooseText(const QString& what) const;
    QString EnterText(const QString& what) const;
    QString SelectText(const QString& what) const;

    static const ItemKind& Songs();
    static const ItemKind& Links();
};
