/*
 * Builds the two constant descriptions of a library item kind, one for songs and one for links,
 * and words the messages that ask for a missing entry. Each kind starts as a small table of
 * literal spellings; makeKind turns it into Qt strings and derives table names, history texts and
 * error contexts from them. Songs() and Links() each build their description on the first call and
 * return the same object afterwards, so callers may keep the reference.
 */
#include "app/library/ItemKind.h"

#include "app/common/Sonavel_FNDirectory.h"

namespace {

// What each kind spells its own way; the rest follows from its word.
struct KindSpelling {
    bool isLinks;
    const char* word;        // "Song"
    // Kept apart from word because the kinds differ in case: messages say "for this song" but "for
    // this Link", so no single rule applied to word gives both.
    const char* forThis;     // "song": the checks' messages and the contexts
    const char* notesColumn; // "Notes"
    enHDItemType cartType;
    ProblemItemKind problemKind;
    int32_t addedCode, editedCode, deletedCode;
    const char* saveContext;
    const char* cartCopyrightCode;
};

// The values go in by position, so their order must match the fields of KindSpelling; two
// neighbouring texts or history codes exchanged would still compile.
constexpr KindSpelling kSongs{false,
                              "Song",
                              "song",
                              "Notes",
                              hitSong,
                              ProblemItemKind::Song,
                              Sonavel_FN::dhaSongAdded,
                              Sonavel_FN::dhaSongEdited,
                              Sonavel_FN::dhaSongDeleted,
                              "saving some of the songs information",
                              "D"};
constexpr KindSpelling kLinks{true,
                              "Link",
                              "Link",
                              "LinkNotes",
                              hitLink,
                              ProblemItemKind::Link,
                              Sonavel_FN::dhaLinkAdded,
                              Sonavel_FN::dhaLinkEdited,
                              Sonavel_FN::dhaLinkDeleted,
                              "saving some of the Link's information",
                              "S"};

ItemKind makeKind(const KindSpelling& spelling)
{
    const QString word = QString::fromLatin1(spelling.word);
    const QString forThis = QString::fromLatin1(spelling.forThis);
    ItemKind kind;
    kind.IsLinks = spelling.isLinks;
    // Table names are formed from the word: "Song" gives "Songs" and "SongCollections". Respelling
    // word for display would therefore also point the database work at other tables.
    kind.Table = word + QStringLiteral("s");
    kind.CollectionsTable = word + QStringLiteral("Collections");
    kind.KeyColumn = QStringLiteral("ItemNumber");
    kind.MainIndex = QStringLiteral("Main");
    kind.NotesColumn = QString::fromLatin1(spelling.notesColumn);
    kind.CartType = spelling.cartType;
    kind.ProblemKind = spelling.problemKind;
    kind.AddedCode = spelling.addedCode;
    kind.EditedCode = spelling.editedCode;
    kind.DeletedCode = spelling.deletedCode;
    kind.AddedText = word + QStringLiteral(" Added");
    kind.EditedText = word + QStringLiteral(" Edited");
    kind.Word = word;
    // Lowered from word and not taken from forThis, so links give "links" here although their
    // messages say "this Link".
    kind.Plural = word.toLower() + QStringLiteral("s");
    kind.ForThis = forThis;
    kind.NotInCollection = QStringLiteral("<Not in a %1 Collection>").arg(word);
    kind.NumberTooLargeText =
        QStringLiteral("The %1 Number is too large - %2 numbers go up to 2147483647.").arg(word, word.toLower());
    kind.LoadContext = QStringLiteral("loading the details of the ") + forThis;
    kind.SaveContext = QString::fromLatin1(spelling.saveContext);
    kind.AfterCommitContext = QStringLiteral("finishing the save of the %1 (its details were saved; its deck, "
                                             "collection, playout cart or change stamp may not have been updated)")
                                  .arg(forThis);
    kind.CartCopyrightCode = QString::fromLatin1(spelling.cartCopyrightCode);
    return kind;
}

} // namespace

QString ItemKind::ChooseText(const QString& what) const
{
    return QStringLiteral("You must choose a %1 for this %2").arg(what, ForThis);
}

QString ItemKind::EnterText(const QString& what) const
{
    return QStringLiteral("You must enter a %1 for this %2").arg(what, ForThis);
}

QString ItemKind::SelectText(const QString& what) const
{
    return QStringLiteral("You must select an %1 for this %2").arg(what, ForThis);
}

const ItemKind& ItemKind::Songs()
{
    // A local static is initialised once, even when threads race to the first call, and does not
    // depend on the order in which other files build their statics.
    static const ItemKind kind = makeKind(kSongs);
    return kind;
}

const ItemKind& ItemKind::Links()
{
    static const ItemKind kind = makeKind(kLinks);
    return kind;
}
