// The Deck Viewer's actions on its rows: shuffle, moves inside the deck, the card or collection,
// the history, the lent deck menu, drags out of the list and drops onto the window.

#include "app/scheduling/frmDeckViewer.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/PointerHold.h"
#include "app/common/ResultsItemKey.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/scheduling/frmDeckViewerModel.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace DeckViewer;

namespace {

// Shared by single items and collections: dropping a song collection on a link deck gives the same
// text as dropping a song.
const char kSongIntoLinks[] = "You cannot move a Song into a Link Category";
const char kLinkIntoSongs[] = "You cannot move a Link into a Song Category";

void warn(const char* text, int icon = ui::vbExclamation)
{
    ui::MsgBox(QString::fromLatin1(text), icon | ui::vbOKOnly);
}

// Looks through the menu's own actions, not those of submenus. Null means no action has that name,
// so callers must allow for it; setDefaultAction accepts null and then leaves the menu without a
// default.
QAction* findAction(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// The whole number a text begins with (the runtime's reading); 0 for none.
double numberOf(const QString& text)
{
    try {
        return vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        // The error has been dealt with by answering 0, so the runtime's error record is cleared
        // too and does not linger for later code.
        vbrt::Err().Clear();
        return 0;
    }
}

// The cart number an audio reference gives, as text: "01234" gives "1234"; "0" for none.
QString cartNumber(const QString& reference)
{
    const double number = numberOf(reference);
    // The range test has to come before the cast, because converting a double that does not fit an
    // int32_t is undefined. "12.5", "-3" and "3000000000" all give "0"; "0077" gives "77".
    if (!std::isfinite(number) || number != std::trunc(number) || number < 0 ||
        number > std::numeric_limits<int32_t>::max())
        return QStringLiteral("0");
    return QString::number(static_cast<int32_t>(number));
}

// The Category of one row of a table by its number column; none when there is no such row.
std::optional<int64_t> categoryOf(clsSVDatabase& db, const QString& table, const QString& numberColumn, int32_t number)
{
    // A placeholder can stand for a value but not for a table or column name, so the names are
    // joined into the text. They must therefore be fixed names from the code, as both callers
    // pass; the number is bound.
    jet::Statement s = db.SVDatabase->Prepare(QStringLiteral("SELECT Category FROM ") + table +
                                              QStringLiteral(" WHERE ") + numberColumn + QStringLiteral(" = ?"));
    s.Bind(1, number);
    if (!s.Step())
        return std::nullopt;
    // A row whose category is Null gives 0, which is not the same as no row at all. Since a shown
    // category is at least 1, 0 never equals it, and such an item can still be moved into the
    // deck.
    return s.ColumnIsNull(0) ? 0 : static_cast<int64_t>(std::llround(s.ColumnDouble(0)));
}

// The letter of a key in lower case; a blank for an empty key.
QChar letterOf(const QString& key)
{
    // The blank matches none of the letters tested by the callers, so an empty key falls through
    // their comparisons without a check of its own.
    return key.isEmpty() ? QChar(u' ') : key.at(0).toLower();
}

} // namespace

// The category is tested first, so a window without one answers false silently and the scheduling
// run is not asked about.
bool frmDeckViewer::mayWrite() const
{
    return m_currentCategory > 0 && !RefusedWhileSchedulingRuns();
}

// ---- Shuffle and moves -----------------------------------------------------------------------------

void frmDeckViewer::cmdShuffle_Click()
{
    // With no category shown there is no deck to shuffle (category 0 would shuffle every deck).
    if (!mayWrite())
        return;
    const QString kind = m_linkDeck ? QStringLiteral("Link") : QStringLiteral("Song");
    const QString question = QStringLiteral("This will destroy some or all of the ") + kind +
                             QStringLiteral("s previous ordering\n\nAre you sure that you want to shuffle this ") +
                             kind + QStringLiteral(" Decks?");
    // The second button, No, is the default, so pressing Enter by habit leaves the deck as it is.
    if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    try {
        if (m_linkDeck)
            database().ShuffleLinkDecks(0, m_currentCategory, false);
        else
            database().ShuffleSongDecks(0, m_currentCategory, false);
    } catch (const vbrt::VbError& e) {
        // A failure is reported here and goes no further, so the refresh below runs either way and
        // the windows list what the database now holds.
        GeneralFunctions::ReportError(QStringLiteral("while shuffling the Deck"), e.number(), false);
        vbrt::Err().Clear();
    }
    Sonavel_FN::RefreshDeckWindows(m_linkDeck, 0, 0, 0);
}

// Moves the selected row to a percentage of the deck and returns true in every case, including no
// selection, a refusal and a failed move. NewPosition is read but not changed.
bool frmDeckViewer::MoveToPosition(int16_t& NewPosition)
{
    const QString key = SelectedKey();
    const QChar letter = letterOf(key);
    // Songs, links and their collections can be moved; the key "u0" of an unknown item and an
    // empty key end here. This comes before mayWrite so that no message about a scheduling run
    // appears when there is nothing to move.
    if (letter != u's' && letter != u't' && letter != u'l' && letter != u'm')
        return true;
    if (!mayWrite())
        return true;
    // Set before the move so that a listing made afterwards selects the moved row again. The deck
    // stores collections as negative numbers: "t12" becomes -12, while "s12" stays 12.
    m_selectedItemNumber = DeckItemNumberOfKey(key);
    // Values outside the deck are pulled to its ends: 120 becomes 100 and -5 becomes 0.
    const int16_t percent = std::clamp<int16_t>(NewPosition, 0, 100);
    try {
        if (m_linkDeck)
            database().MoveItemInLinkDeck(m_currentCategory, m_selectedItemNumber, percent, true);
        else
            database().MoveItemInSongDeck(m_currentCategory, m_selectedItemNumber, percent, true);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("while moving the item in the Deck"), e.number(), false);
        vbrt::Err().Clear();
        // After a failure the deck is read again, so the list shows the stored order and not an
        // assumed one.
        DisplayResults();
    }
    return true;
}

// ---- Cards, collections and histories ----------------------------------------------------------------

bool frmDeckViewer::EditItem()
{
    const QString key = SelectedKey();
    // The letter tells the opener which kind of card or collection the number belongs to. With no
    // row selected the letter is a blank.
    Sonavel_FN::OpenItemOfLetter(letterOf(key), ResultsItemNumber(key));
    return true;
}

bool frmDeckViewer::ShowItemHistory()
{
    // Items only: a collection's number names no song or link.
    const QString key = SelectedKey();
    // The letters t and m are passed over deliberately: collection 12 and song 12 share a number,
    // so using it here would show the history of an unrelated song.
    const QChar letter = letterOf(key);
    if (letter == u's')
        Sonavel_FN::ShowSongHistory(ResultsItemNumber(key));
    else if (letter == u'l')
        Sonavel_FN::ShowLinkHistory(ResultsItemNumber(key));
    return true;
}

QMenu* frmDeckViewer::ShowPopupMenu(const QPoint& globalPosition)
{
    const QString key = SelectedKey();
    if (key.isEmpty())
        return nullptr;
    QMenu* menu = MainWindow::PopupMenu(QStringLiteral("mnuDeckView"));
    if (!menu)
        return nullptr;
    const DeckRow* row = m_model->RowAt(m_model->RowOfKey(key));
    const bool collection = row && row->Texts[colTitle].startsWith(QLatin1Char('*'));
    // The menu is lent and used again, so an entry disabled for an earlier row would stay
    // disabled. Everything is enabled first, then the exception for this row is made.
    for (QAction* action : menu->actions())
        action->setEnabled(true);
    if (QAction* history = findAction(menu, QStringLiteral("mnuDeckViewItemHistory")))
        history->setEnabled(!collection);
    menu->setDefaultAction(findAction(menu, QStringLiteral("mnuDeckViewEdit")));
    ShowHoldingPointer(lvwItems->viewport(), [menu, globalPosition] { menu->popup(globalPosition); });
    return menu;
}

// ---- Drags ----------------------------------------------------------------------------------------

std::optional<ItemDrag::Item> frmDeckViewer::DragData() const
{
    const QString key = SelectedKey();
    if (key.isEmpty())
        return std::nullopt;
    ItemDrag::Item item;
    item.Source = QStringLiteral("lvwitems");
    item.Key = key;
    // "0" stands for no cart and remains for collections, for items without a reference and when
    // the lookup fails, so the drag can go ahead in each of these cases.
    item.Tag = QStringLiteral("0");
    item.CurrentCategory = m_currentCategory;
    const QChar letter = letterOf(key);
    // Songs and links have an audio reference to look up; the other key letters skip the query.
    if (letter == u's' || letter == u'l') {
        try {
            jet::Statement s = database().SVDatabase->Prepare(
                letter == u's' ? QStringLiteral("SELECT HDReference FROM Songs WHERE ItemNumber = ?")
                               : QStringLiteral("SELECT HDReference FROM Links WHERE ItemNumber = ?"));
            s.Bind(1, ResultsItemNumber(key));
            if (s.Step() && !s.ColumnIsNull(0))
                item.Tag = cartNumber(s.ColumnText(0));
        } catch (const vbrt::VbError&) {
            // The drop side takes a tag of "0" as no cart.
            vbrt::Err().Clear();
        }
    }
    return item;
}

void frmDeckViewer::startDrag()
{
    const std::optional<ItemDrag::Item> item = DragData();
    if (!item)
        return;
    // Qt disposes of the QDrag itself once the drag is over, so it is not deleted here.
    auto* drag = new QDrag(lvwItems);
    drag->setMimeData(ItemDrag::ToMimeData(*item));
    drag->setPixmap(ui::Picture(m_linkDeck ? QStringLiteral("link") : QStringLiteral("song"), QSize(32, 32)));
    // Returns when the drag has ended. The resulting action is not used and no row is removed
    // here: the move is made by whoever handles the drop, and the list changes when the deck is
    // listed again.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

// ---- Drops ----------------------------------------------------------------------------------------

void frmDeckViewer::dragEnterEvent(QDragEnterEvent* event)
{
    // No feedback while something is dragged over: every check is made at the drop.
    if (event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(ItemDrag::kMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmDeckViewer::dragMoveEvent(QDragMoveEvent* event)
{
    // Must be the same test as in dragEnterEvent, otherwise a drag accepted at the edge would be
    // refused as soon as it moves, or the other way round.
    if (event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(ItemDrag::kMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmDeckViewer::dropEvent(QDropEvent* event)
{
    const std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(event->mimeData());
    if (!item) {
        event->ignore();
        return;
    }
    // The drop is accepted as soon as its data can be read. DropItem may still refuse it, and then
    // tells the user itself or does nothing.
    event->acceptProposedAction();
    DropItem(*item);
}

void frmDeckViewer::DropItem(const ItemDrag::Item& item)
{
    // A window that shows no category takes nothing (categories run from 1).
    if (m_currentCategory <= 0)
        return;
    try {
        // The source control and the key or tag are first reduced to a kind and a number.
        // Collections and new audio are settled first and return, so the checks at the end deal
        // with the remaining kinds.
        enum class Kind { Unrecognised, Song, Link, SongCollection, LinkCollection, NewAudio };
        Kind kind = Kind::Unrecognised;
        int32_t number = 0;
        // The control names below are written in lower case, so the source is lowered once and its
        // spelling does not matter.
        const QString source = item.Source.toLower();
        static const QStringList audioSources = {QStringLiteral("lvwcarts"), QStringLiteral("lblpadentry"),
                                                 QStringLiteral("hditem"), QStringLiteral("lvwhditems")};
        if (source == QStringLiteral("lvwitems") || source == QStringLiteral("treeitems")) {
            if (item.Key.isEmpty())
                return;
            number = ResultsItemNumber(item.Key);
            switch (letterOf(item.Key).unicode()) {
            case u's':
                kind = Kind::Song;
                break;
            case u'l':
                kind = Kind::Link;
                break;
            case u't':
                kind = Kind::SongCollection;
                break;
            case u'm':
                kind = Kind::LinkCollection;
                break;
            default:
                break;
            }
        } else if (audioSources.contains(source)) {
            const QString reference = item.Tag.trimmed();
            if (reference.isEmpty())
                return;
            bool song = false;
            number = FindHDItemInDatabase(database(), reference, song);
            // A number found means the audio already has a card, and the flag filled in by the
            // lookup says of which kind. For example 25 with the flag set is song 25, while 0
            // leads to a new card.
            kind = number > 0 ? (song ? Kind::Song : Kind::Link) : Kind::NewAudio;
        } else if (source == QStringLiteral("lvwlog")) {
            const double type = numberOf(item.ItemTypeNo);
            const double info = numberOf(item.Info);
            // The range is checked before the cast. An entry such as "0" or "abc" leaves the
            // number at 0, which dropItem ignores.
            if (std::isfinite(info) && info >= 1 && info <= std::numeric_limits<int32_t>::max())
                number = static_cast<int32_t>(info);
            if (type == 7)
                kind = Kind::Song;
            else if (type == 3)
                kind = Kind::Link;
        }

        if (kind == Kind::SongCollection || kind == Kind::LinkCollection) {
            const bool songCollection = kind == Kind::SongCollection;
            if (songCollection && m_linkDeck) {
                warn(kSongIntoLinks);
                return;
            }
            if (!songCollection && !m_linkDeck) {
                warn(kLinkIntoSongs);
                return;
            }
            dropCollection(songCollection, number);
            return;
        }
        if (kind == Kind::NewAudio) {
            // An audio item without a card gets a new one in the deck's category, left open.
            const QString reference = item.Tag.trimmed();
            if (m_linkDeck)
                MainWindow::OpenOrCreateLinkCardForAudio(reference, m_currentCategory, true);
            else
                MainWindow::OpenOrCreateSongCardForAudio(reference, m_currentCategory, true);
            return;
        }
        if (kind == Kind::Song && m_linkDeck) {
            warn(kSongIntoLinks);
            return;
        }
        if (kind != Kind::Song && !m_linkDeck) {
            warn(kLinkIntoSongs);
            return;
        }
        if (kind == Kind::Unrecognised)
            return;
        dropItem(kind == Kind::Song, number);
    } catch (const vbrt::VbError& e) {
        // Covers the lookups, the moves and the refresh of the windows alike, so no runtime error
        // leaves the drop handler.
        GeneralFunctions::ReportError(QStringLiteral("while moving the dropped item"), e.number(), false);
        vbrt::Err().Clear();
    }
}

void frmDeckViewer::dropCollection(bool songCollection, int32_t collectionNumber)
{
    clsSVDatabase& db = database();
    // The collection's own row says which category it is in, whatever window it came from.
    const std::optional<int64_t> former =
        categoryOf(db, songCollection ? QStringLiteral("SongCollections") : QStringLiteral("LinkCollections"),
                   QStringLiteral("CollectionNumber"), collectionNumber);
    // A collection without a row passes this test, and the move below decides about it.
    if (former && *former == m_currentCategory) {
        warn("That Collection is already in this Category", ui::vbInformation);
        return;
    }
    // Asked after the category test, so a drop that would change nothing brings no message about a
    // scheduling run.
    if (RefusedWhileSchedulingRuns())
        return;
    const bool moved = songCollection ? db.MoveSongCollectionToCategory(collectionNumber, m_currentCategory)
                                      : db.MoveLinkCollectionToCategory(collectionNumber, m_currentCategory);
    // A refused move is told but does not end the method: the windows are still listed again and
    // show what is stored.
    if (!moved)
        warn("The Collection could not be moved to the new Category");
    // The former category is passed on if it lies within 1 to 32, otherwise as 0: 5 stays 5, while
    // 40 or a missing row gives 0. The test also ensures that narrowing to 16 bits cannot change
    // the value.
    const int16_t old = former && *former >= 1 && *former <= 32 ? static_cast<int16_t>(*former) : int16_t{0};
    Sonavel_FN::RefreshDeckWindows(!songCollection, m_currentCategory, old, 0);
}

void frmDeckViewer::dropItem(bool song, int32_t itemNumber)
{
    clsSVDatabase& db = database();
    const std::optional<int64_t> former = categoryOf(db, song ? QStringLiteral("Songs") : QStringLiteral("Links"),
                                                     QStringLiteral("ItemNumber"), itemNumber);
    // Unlike dropCollection this ends without a message, for an invalid number, an item without a
    // row and an item already in the category.
    if (itemNumber <= 0 || !former || *former == m_currentCategory)
        return;
    if (RefusedWhileSchedulingRuns())
        return;
    if (song)
        db.MoveSongToCategory(itemNumber, m_currentCategory);
    else
        db.MoveLinkToCategory(itemNumber, m_currentCategory);
    // Names the moved item for the next listing and drops the old selection. Both must happen
    // before the refresh, which would otherwise find the earlier row still selected.
    m_selectedItemNumber = itemNumber;
    lvwItems->selectionModel()->clearSelection();
    // Clearing the selection leaves the current index where it was, so that is reset separately.
    lvwItems->setCurrentIndex(QModelIndex());
    const int16_t old = *former >= 1 && *former <= 32 ? static_cast<int16_t>(*former) : int16_t{0};
    Sonavel_FN::RefreshDeckWindows(!song, m_currentCategory, old, 0);
}
