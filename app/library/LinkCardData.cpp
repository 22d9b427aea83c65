/*
 * Carries a link between its database row, the card's values and its playout cart, supplying the
 * link's own steps to the shared ItemCardData base. readKindColumns takes the link's fields out of
 * a row, checkKindEntries refuses a follow rule without entries, and writeKindColumns puts the
 * fields back. GetCartDetails and SetCartDetails move texts and the ending type from and to the
 * cart, as the station's settings allow. A script-only link is one with an empty reference, so its
 * cart times are not read and its cart is not written.
 */
#include "app/library/LinkCardData.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

namespace LinkCard {

using namespace ItemCardEncodings;
using namespace CardValues;

// The two results without a mark differ: not chosen gives an empty text, chosen with nothing
// selected gives 32 blanks, which checkKindEntries detects by trimming. Entries 1 and 3 selected
// give "Y Y" and 29 blanks.
QString FollowToStored(bool chosen, const std::array<bool, 32>& follows)
{
    if (!chosen)
        return QString(QLatin1String(""));
    QString text(32, QLatin1Char(' '));
    for (size_t p = 0; p < follows.size(); ++p)
        if (follows[p])
            text[qsizetype(p)] = QLatin1Char('Y');
    return text;
}

LinkCardData::LinkCardData(clsSVDatabase* database) : ItemCardData(ItemKind::Links(), database)
{
}

LinkCardLists LinkCardData::ReadLists() const
{
    clsSVDatabase& d = db();
    LinkCardLists lists;
    lists.FollowSongTypes = d.LinksUseFollowSongType != 0;
    ReadSharedLists(lists);
    // The number travels with the name because unnamed entries are skipped: if 2 has no name, the
    // second list row carries 3, and that 3 is the position in the stored follow text.
    for (int16_t n = 1; n <= 32; ++n) {
        const QString name = lists.FollowSongTypes ? d.SongType(n).Description : d.SongCategory(n).Description;
        if (!name.trimmed().isEmpty())
            lists.Follow.push_back({name, n});
    }
    return lists;
}

std::vector<std::pair<const char*, QString LinkCardValues::*>> LinkCardData::CopyrightColumns()
{
    return {{"MusicTitle", &LinkCardValues::MusicTitle},   {"ProductTitle", &LinkCardValues::ProductTitle},
            {"Performer", &LinkCardValues::Performer},     {"RecordingNumber", &LinkCardValues::RecordingNumber},
            {"RecordLabel", &LinkCardValues::RecordLabel}, {"Composer", &LinkCardValues::Composer},
            {"Publisher", &LinkCardValues::Publisher},     {"Promoter", &LinkCardValues::Promoter}};
}

// The title (an empty music title takes it), the other information, whether the link is script
// only, the sweeper tick and the follow rule.
void LinkCardData::readKindColumns(const jet::Recordset& row, const LinkCardLists& lists, LinkCardValues& v) const
{
    auto field = [&](const char* name) { return row.Value(QString::fromLatin1(name)); };
    v.Title = TextOf(field("ItemTitle"), v.Title);
    // Relies on the music title already being in v when this step runs; otherwise the link's title
    // would take its place. A Null title changes nothing.
    if (!IsNull(field("ItemTitle")) && v.MusicTitle.trimmed().isEmpty())
        v.MusicTitle = v.Title;
    v.OtherInformation = TextOf(field("OtherInformation"), v.OtherInformation);
    // Script-only is not read from a column of its own but derived from the blank reference, which
    // is why writeKindColumns empties the reference of such a link.
    v.ScriptOnly = v.HDReference.trimmed().isEmpty();
    v.Sweeper = !IsNull(field("IsSweeper")) && field("IsSweeper").toBool();
    // Only entries of the list are selected; a position beyond the text counts as a blank.
    const QString follow = TextOf(field("FollowSongTypes"), QString());
    // A mark at a number whose entry has no name any more selects nothing, and marks of that sort
    // alone do not turn FollowChosen on.
    for (const ListEntry& entry : lists.Follow) {
        const int32_t p = entry.ItemData;
        if (p >= 1 && p <= 32 && p <= follow.size() && follow[p - 1] != QLatin1Char(' ')) {
            v.Follows[size_t(p - 1)] = true;
            v.FollowChosen = true;
        }
    }
}

// The follow rule.
bool LinkCardData::checkKindEntries(const LinkCardValues& values, const LinkCardLists&, SaveResult& result) const
{
    if (values.FollowChosen && FollowToStored(true, values.Follows).trimmed().isEmpty()) {
        Refuse(result, SaveStop::CheckFailed, Focus::Follow,
               QStringLiteral("You have not selected any details of which Songs this Link can scheduled to "
                              "play in front of."),
               ui::vbExclamation);
        return false;
    }
    return true;
}

bool LinkCardData::askBeforeSave(const LinkCardValues&, bool, KindSave&, SaveResult&) const
{
    return true;
}

// The title, the other information, the reference (empty for a script-only link: it has no cart),
// the follow rule and the sweeper tick.
void LinkCardData::writeKindColumns(jet::Recordset& row, const LinkCardValues& values, const LinkCardLists&) const
{
    auto set = [&](const char* name, const QVariant& value) { row.SetValue(QString::fromLatin1(name), value); };
    set("ItemTitle", values.Title.trimmed());
    set("OtherInformation", values.OtherInformation);
    set("HDReference", values.ScriptOnly ? QString(QLatin1String("")) : values.HDReference);
    set("FollowSongTypes", FollowToStored(values.FollowChosen, values.Follows));
    set("IsSweeper", values.Sweeper);
}

void LinkCardData::afterRowWritten(const KindSave&) const
{
}

void LinkCardData::ReadCartTimes(LinkCardValues& values) const
{
    values.TimesEditable = true;
    // The namespace must be spelled out: an unqualified call would find this member function
    // instead of the shared one.
    if (!values.ScriptOnly)
        CardValues::ReadCartTimes(values, kind().CartType);
}

void LinkCardData::GetCartDetails(LinkCardValues& values, bool forceRead, bool isLoading) const
{
    if (!ItemCardCart::HasPrimarySystem() || isLoading)
        return;
    const ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, kind().CartType, true);
    if (!cart.Exists())
        return;
    const clsHardDiskItem& item = *cart.Item;
    // With forceRead the copied boxes take the cart's texts; otherwise only empty boxes do.
    auto take = [&](QString& box, const QString& value) {
        if (forceRead || box.trimmed().isEmpty())
            box = value;
    };
    // Written out instead of going through take, because filling the title must also set
    // TitleFromCart.
    if (forceRead || values.Title.trimmed().isEmpty()) {
        values.Title = item.ItemTitle;
        values.TitleFromCart = true;
    }
    take(values.OtherInformation, item.OtherInformation);
    if (db().ItemsUsePlayoutSystemCopyright != 0)
        for (const CartCopyrightText& text : CartCopyright())
            take(values.*text.Box, item.*text.Member);
    take(values.WebNotes, item.WebNotes);
    // Compared as plain text, since RTF notes without any visible words can still contain markup
    // and would not look empty.
    if (forceRead || NotesPlainText(values.NotesRtf).trimmed().isEmpty())
        values.NotesRtf = item.NotesRTF;
    // A code outside the card's list has no entry to select, so the card then keeps the ending
    // type it has.
    if (EndingTypeIndex(int32_t(item.EndType)) >= 0)
        values.EndingType = int32_t(item.EndType);
}

void LinkCardData::SetCartDetails(const LinkCardValues& values) const
{
    WriteCart(values, db().ItemsUpdatePlayoutOnSave != 0 && !values.ScriptOnly, [&](clsHardDiskItem& item) {
        item.EndType = static_cast<enHDEND>(values.EndingType);
        WriteCartNotes(values, item);
    });
}

} // namespace LinkCard
