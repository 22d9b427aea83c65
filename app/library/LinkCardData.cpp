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

namespace {

const QString kLinks = QStringLiteral("Links");
const QString kCollections = QStringLiteral("LinkCollections");
const QString kNotInCollection = QStringLiteral("<Not in a Link Collection>");
const QString kSaveContext = QStringLiteral("saving some of the Link's information");
const QString kLoadContext = QStringLiteral("loading the details of the Link");
const QString kAfterCommitContext =
    QStringLiteral("finishing the save of the Link (its details were saved; its deck, collection, playout cart "
                   "or change stamp may not have been updated)");

void writeHistory(bool added, const LinkCardValues& values, int32_t result)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication,
                                    added ? Sonavel_FN::dhaLinkAdded : Sonavel_FN::dhaLinkEdited,
                                    added ? QStringLiteral("Link Added") : QStringLiteral("Link Edited"),
                                    values.LinkNumber + QStringLiteral(" - ") + values.Title, result);
}

// The copyright texts of the card that the cart also holds, with the cart's member.
std::array<std::pair<QString LinkCardValues::*, QString clsHardDiskItem::*>, 6> cartCopyright()
{
    return {{{&LinkCardValues::MusicTitle, &clsHardDiskItem::CopyrightMusicTitle},
             {&LinkCardValues::RecordLabel, &clsHardDiskItem::CopyrightRecordLabel},
             {&LinkCardValues::RecordingNumber, &clsHardDiskItem::CopyrightRecordNumber},
             {&LinkCardValues::Composer, &clsHardDiskItem::CopyrightComposer},
             {&LinkCardValues::Performer, &clsHardDiskItem::CopyrightPerformer},
             {&LinkCardValues::Publisher, &clsHardDiskItem::CopyrightPublisher}}};
}

} // namespace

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

LinkCardData::LinkCardData(clsSVDatabase* database) : m_database(database)
{
}

clsSVDatabase& LinkCardData::db() const
{
    return OpenDatabaseOf(m_database);
}

LinkCardLists LinkCardData::ReadLists() const
{
    clsSVDatabase& d = db();
    LinkCardLists lists;
    lists.FollowSongTypes = d.LinksUseFollowSongType != 0;
    lists.Media.push_back({QStringLiteral("<Not Used>"), 0});
    lists.Types.push_back({QStringLiteral("<No Specific Type>"), 0});
    lists.Genders.push_back({QStringLiteral(" "), 0});
    for (int16_t n = 1; n <= 32; ++n) {
        auto add = [n](std::vector<ListEntry>& list, const QString& name) {
            if (!name.trimmed().isEmpty())
                list.push_back({name, n});
        };
        add(lists.Media, d.MediaInfo(n).Description);
        add(lists.Categories, d.LinkCategory(n).Description);
        add(lists.Types, d.LinkType(n).Description);
        add(lists.Genders, d.GenderInfo(n).Description);
        add(lists.Follow, lists.FollowSongTypes ? d.SongType(n).Description : d.SongCategory(n).Description);
    }
    lists.Characteristics = ReadCharacteristicLists();
    lists.EndTypes = EndTypeList();
    return lists;
}

std::vector<ListEntry> LinkCardData::CollectionsOf(int32_t category) const
{
    return CardValues::CollectionsOf(db(), kCollections, kNotInCollection, category);
}

LinkCardValues LinkCardData::BlankCard(const LinkCardLists& lists) const
{
    LinkCardValues values;
    const QDate today = vbrt::CurrentDateTime().date();
    values.Hours.fill(AllHours());
    values.StartDate = today;
    values.EndDate = today.addYears(1);
    auto first = [](const std::vector<ListEntry>& list) { return list.empty() ? NoChoice : list.front().ItemData; };
    values.Category = first(lists.Categories);
    values.Media = first(lists.Media);
    values.Gender = first(lists.Genders);
    values.Type = first(lists.Types);
    return values;
}

bool LinkCardData::Load(int32_t linkNumber, const LinkCardLists& lists, LinkCardValues& values) const
{
    values = BlankCard(lists);
    try {
        clsSVDatabase& d = db();
        jet::RecordsetPtr links = OpenTable(d, kLinks, QStringLiteral("Main"));
        links->Seek(QStringLiteral("="), {linkNumber});
        if (links->NoMatch())
            return true;
        const jet::Recordset& row = *links;
        auto field = [&](const char* name) { return row.Value(QString::fromLatin1(name)); };
        LinkCardValues v = values;

        const int32_t number = WholeOr(field("ItemNumber"), linkNumber);
        v.LinkNumber = QString::number(number);
        v.CurrentLinkNumber = number;
        v.Media = ChooseByItemData(lists.Media, field("Media"), v.Media);
        v.ItemNumber = NumberText(field("MediaItemNumber"), false);
        v.TrackNumber = NumberText(field("MediaTrackNumber"), false);
        v.Title = TextOf(field("ItemTitle"), v.Title);
        // The title rule of the card: an empty music title takes the title.
        if (!IsNull(field("ItemTitle")) && v.MusicTitle.trimmed().isEmpty())
            v.MusicTitle = v.Title;
        v.OtherInformation = TextOf(field("OtherInformation"), v.OtherInformation);
        v.HDReference = TextOf(field("HDReference"), v.HDReference);
        v.ScriptOnly = v.HDReference.trimmed().isEmpty();
        ReadCartTimes(v);
        v.BPM = NumberText(field("BPM"), true);

        ReadShared(row, lists.Characteristics, d.UseSingleCharacteristics != 0, v);

        const QVariant category = field("Category");
        v.Category = ChooseByItemData(lists.Categories, category, v.Category);
        if (!IsNull(category))
            v.OriginalCategory = WholeOr(category, -1);
        v.Gender = ChooseByItemData(lists.Genders, field("Gender"), v.Gender);
        v.Type = ChooseByItemData(lists.Types, field("Type"), v.Type);
        v.Sweeper = !IsNull(field("IsSweeper")) && field("IsSweeper").toBool();
        v.OtherLocations = TextOf(field("OtherLocations"), v.OtherLocations);
        v.NotesRtf = TextOf(field("LinkNotes"), v.NotesRtf);
        v.WebNotes = TextOf(field("WebNotes"), v.WebNotes);

        v.Collection = 0;
        const QVariant collection = field("CollectionNumber");
        if (!IsNull(collection))
            v.Collection = ChooseByItemData(CollectionsOf(v.Category), collection, 0);

        if (const QString stored = NumberText(field("Throw"), false); !stored.isEmpty())
            v.Throw = stored;
        ReadTexts(row, {{"MusicTitle", &v.MusicTitle},
                        {"ProductTitle", &v.ProductTitle},
                        {"Performer", &v.Performer},
                        {"RecordingNumber", &v.RecordingNumber},
                        {"RecordLabel", &v.RecordLabel},
                        {"Composer", &v.Composer},
                        {"Publisher", &v.Publisher},
                        {"Promoter", &v.Promoter}});

        // Only entries of the list are selected; a position beyond the text counts as a blank.
        const QString follow = TextOf(field("FollowSongTypes"), QString());
        for (const ListEntry& entry : lists.Follow) {
            const int32_t p = entry.ItemData;
            if (p >= 1 && p <= 32 && p <= follow.size() && follow[p - 1] != QLatin1Char(' ')) {
                v.Follows[size_t(p - 1)] = true;
                v.FollowChosen = true;
            }
        }

        // The stored times, unless the boxes show an existing cart of a system that reads audio:
        // a text item or a link whose cart is missing keeps what it stored.
        if (!ItemCardCart::PrimaryReadsAudio() || v.TimesEditable)
            ReadTimes(row, {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro});
        values = v;
        return true;
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(kLoadContext, error.number(), false);
        vbrt::Err().Clear();
        vbrt::IgnoringErrors([&] { values = BlankCard(lists); });
        return false;
    }
}

SaveResult LinkCardData::Save(LinkCardValues& values, const LinkCardLists& lists, bool closeAfterSaveNew) const
{
    SaveResult result;
    if (result.Message = RunRefusal(); !result.Message.isEmpty()) {
        result.Stop = SaveStop::RunActive;
        return result;
    }
    clsSVDatabase& d = db();
    auto refuse = [&](SaveStop stop, Focus focus, const QString& message, int icon) {
        return CardValues::Refuse(result, stop, focus, message, icon);
    };
    auto databaseFailure = [&](const vbrt::VbError& error) {
        GeneralFunctions::ReportError(kSaveContext, error.number(), false);
        vbrt::Err().Clear();
        result.Stop = SaveStop::DatabaseFailure;
        return result;
    };

    // 1. The category.
    if (values.Category == NoChoice || !Holds(lists.Categories, values.Category))
        return refuse(SaveStop::CheckFailed, Focus::Category,
                      QStringLiteral("You must choose a Category for this Link"), ui::vbInformation);

    // The number: one beyond 32 bits, or one that another stored link has, is refused (a save
    // under it would overwrite that link).
    if (BeyondWholeRange(values.LinkNumber))
        return refuse(SaveStop::NumberTooLarge, Focus::LinkNumber,
                      QStringLiteral("The Link Number is too large - link numbers go up to 2147483647."),
                      ui::vbExclamation);
    int32_t number = WholeValue(values.LinkNumber);
    bool exists = false;
    try {
        exists = number >= 1 && ItemExists(d, kLinks, number);
    } catch (const vbrt::VbError& error) {
        return databaseFailure(error);
    }
    if (exists && number != values.CurrentLinkNumber && number != values.SavedLinkNumber)
        return refuse(SaveStop::NumberTaken, Focus::LinkNumber, NumberTakenText(QStringLiteral("Link"), number),
                      ui::vbExclamation);

    // 2. The number-change question.
    if (!MayChangeNumber(d, values.CurrentLinkNumber, number, QStringLiteral("Link"))) {
        result.Stop = SaveStop::NumberDeclined;
        return result;
    }

    // 3. The type; 4. the media.
    if (values.Type == NoChoice || !Holds(lists.Types, values.Type))
        return refuse(SaveStop::CheckFailed, Focus::Type, QStringLiteral("You must choose a Type for this Link"),
                      ui::vbInformation);
    if (values.Media == NoChoice || !Holds(lists.Media, values.Media))
        return refuse(SaveStop::CheckFailed, Focus::Media, QStringLiteral("You must choose a Media for this Link"),
                      ui::vbInformation);
    const bool onlyPlayoutItems = d.DBOnlyAllowHardDiskItems != 0;
    const int32_t notUsed = lists.Media.front().ItemData;
    if (values.Media != notUsed && !onlyPlayoutItems) {
        if (NumericValue(values.ItemNumber) <= 0)
            return refuse(SaveStop::CheckFailed, Focus::ItemNumber,
                          QStringLiteral("You must select an Item number for this Link"), ui::vbInformation);
        if (NumericValue(values.TrackNumber) <= 0)
            return refuse(SaveStop::CheckFailed, Focus::TrackNumber,
                          QStringLiteral("You must select an Track number for this Link"), ui::vbInformation);
    } else {
        values.Media = notUsed;
        values.ItemNumber.clear();
        values.TrackNumber.clear();
    }

    // 5. The title; 6. the follow rule.
    if (values.Title.trimmed().isEmpty())
        return refuse(SaveStop::CheckFailed, Focus::Title, QStringLiteral("You must enter a Title for this Link"),
                      ui::vbInformation);
    if (values.FollowChosen && FollowToStored(true, values.Follows).trimmed().isEmpty())
        return refuse(SaveStop::CheckFailed, Focus::Follow,
                      QStringLiteral("You have not selected any details of which Songs this Link can scheduled to "
                                     "play in front of."),
                      ui::vbExclamation);

    const bool adding = number < 1 || !exists;
    const int32_t category = values.Category;

    // 12. The collection is checked before the transaction, so that its box waits on nothing.
    if (values.Collection != 0) {
        CollectionCheck check = CollectionCheck::Fits;
        try {
            check = CheckCollection(d, kCollections, values.Collection, category);
        } catch (const vbrt::VbError& error) {
            writeHistory(adding, values, 0);
            return databaseFailure(error);
        }
        if (check != CollectionCheck::Fits) {
            writeHistory(adding, values, 0);
            result.NewRow = adding;
            if (check == CollectionCheck::OtherCategory)
                return refuse(SaveStop::OtherCategory, Focus::Collection,
                              QStringLiteral("The collection that you have specified is for a different category."),
                              ui::vbExclamation);
            return refuse(SaveStop::CollectionMissing, Focus::Collection, QString::fromLatin1(kCollectionGoneText),
                          ui::vbExclamation);
        }
    }

    // 7 to 14. One transaction for the row and its deck or collection.
    ui::BusyPointer busy;
    ProblemList problems;
    SaveStop stop = SaveStop::None;
    int32_t errorNumber = 0;
    try {
        jet::Transaction transaction(*d.SVDatabase);
        if (number < 1) {
            number = d.SuggestNewLinkNumber();
            values.LinkNumber = QString::number(number);
        }
        jet::RecordsetPtr links = OpenRowForSave(d, kLinks, adding, number);
        auto set = [&](const char* name, const QVariant& value) { links->SetValue(QString::fromLatin1(name), value); };
        WriteStamps(*links, adding);
        set("ItemNumber", number);
        set("Media", onlyPlayoutItems ? 0 : values.Media);
        set("MediaItemNumber", onlyPlayoutItems ? 0 : WholeValue(values.ItemNumber));
        set("MediaTrackNumber", onlyPlayoutItems ? 0 : int32_t(ShortValue(values.TrackNumber)));
        set("ItemTitle", values.Title.trimmed());
        set("OtherInformation", values.OtherInformation);
        // A script-only link has no cart.
        set("HDReference", values.ScriptOnly ? QString(QLatin1String("")) : values.HDReference);
        set("BPM", int32_t(ShortValue(values.BPM)));
        set("FollowSongTypes", FollowToStored(values.FollowChosen, values.Follows));
        set("Category", category);
        set("Gender", values.Gender == NoChoice ? 0 : values.Gender);
        set("Type", values.Type == NoChoice ? 0 : values.Type);
        set("IsSweeper", values.Sweeper);
        set("OtherLocations", values.OtherLocations);
        set("LinkNotes", values.NotesRtf);
        set("WebNotes", values.WebNotes);
        WriteShared(*links, values, d.UseSingleCharacteristics != 0);
        set("Throw", WholeValue(values.Throw));
        WriteTexts(*links, {{"MusicTitle", &values.MusicTitle},
                            {"ProductTitle", &values.ProductTitle},
                            {"Performer", &values.Performer},
                            {"RecordingNumber", &values.RecordingNumber},
                            {"RecordLabel", &values.RecordLabel},
                            {"Composer", &values.Composer},
                            {"Publisher", &values.Publisher},
                            {"Promoter", &values.Promoter}});
        WriteTimes(*links, {&values.Length, &values.IntroStart, &values.IntroEnd, &values.Extro});
        set("CollectionNumber", values.Collection);
        links->Update();

        // The deck or the collection, inside the transaction: a collection that does not take the
        // link undoes the whole save.
        if (values.Collection != 0) {
            d.RemoveLinkFromDeck(number);
            if (!d.AddLinkToCollection(number, values.Collection, false, &problems))
                stop = SaveStop::CollectionFull;
        } else {
            d.RemoveLinkFromCollections(number, &problems);
            d.AddLinkToDeck(number, category, false);
        }
        if (stop == SaveStop::None)
            transaction.Commit();
    } catch (const vbrt::VbError& error) {
        stop = SaveStop::DatabaseFailure;
        errorNumber = error.number();
    }

    if (stop != SaveStop::None) {
        writeHistory(adding, values, 0);
        const QString refusal =
            ReportRolledBack(d, busy, stop == SaveStop::DatabaseFailure, errorNumber, problems, kSaveContext);
        if (stop == SaveStop::CollectionFull) {
            result.FocusOn = Focus::Collection;
            result.Message = refusal;
        }
        result.Stop = stop;
        result.NewRow = adding;
        return result;
    }

    // The link is saved: from here the result is True.
    result.Result = true;
    result.NewRow = adding;
    result.LinkNumber = number;
    values.SavedLinkNumber = number;
    EndCommittedSave(
        result,
        [&] {
            return FinishCommitted(
                d, busy, problems, true, category, values.OriginalCategory, [&] { SetCartDetails(values); },
                kAfterCommitContext);
        },
        [&] { writeHistory(adding, values, 1); },
        [&] {
            if (d.ItemsClearAfterNew == 0 || !adding || closeAfterSaveNew)
                return false;
            values = BlankCard(lists);
            return true;
        });
    return result;
}

bool LinkCardData::Delete(const LinkCardValues& values) const
{
    return DeleteItem(m_database, true, values.LinkNumber);
}

void LinkCardData::ReadCartTimes(LinkCardValues& values) const
{
    values.TimesEditable = true;
    if (!values.ScriptOnly)
        CardValues::ReadCartTimes(values, hitLink);
}

void LinkCardData::GetCartDetails(LinkCardValues& values, bool forceRead, bool isLoading) const
{
    if (!ItemCardCart::HasPrimarySystem() || isLoading)
        return;
    const ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, hitLink, true);
    if (!cart.Exists())
        return;
    const clsHardDiskItem& item = *cart.Item;
    // With forceRead the copied boxes take the cart's texts; otherwise only empty boxes do.
    auto take = [&](QString& box, const QString& value) {
        if (forceRead || box.trimmed().isEmpty())
            box = value;
    };
    if (forceRead || values.Title.trimmed().isEmpty()) {
        values.Title = item.ItemTitle;
        values.TitleFromCart = true;
    }
    take(values.OtherInformation, item.OtherInformation);
    if (db().ItemsUsePlayoutSystemCopyright != 0)
        for (const auto& [box, member] : cartCopyright())
            take(values.*box, item.*member);
    take(values.WebNotes, item.WebNotes);
    if (forceRead || NotesPlainText(values.NotesRtf).trimmed().isEmpty())
        values.NotesRtf = item.NotesRTF;
    if (EndingTypeIndex(int32_t(item.EndType)) >= 0)
        values.EndingType = int32_t(item.EndType);
}

void LinkCardData::SetCartDetails(const LinkCardValues& values) const
{
    clsSVDatabase& d = db();
    if (!ItemCardCart::HasPrimarySystem() || d.ItemsUpdatePlayoutOnSave == 0 || values.ScriptOnly ||
        values.HDReference.trimmed().isEmpty())
        return;
    ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, hitLink, true);
    if (!cart.Exists())
        return;
    clsHardDiskItem& item = *cart.Item;
    item.EndType = static_cast<enHDEND>(values.EndingType);
    if (d.ItemsUsePlayoutSystemCopyright != 0) {
        for (const auto& [box, member] : cartCopyright())
            item.*member = (values.*box).trimmed();
        item.CopyrightCode = QStringLiteral("S");
    }
    // Empty web notes keep the cart's, as empty notes do.
    if (!values.WebNotes.trimmed().isEmpty())
        item.WebNotes = values.WebNotes.trimmed();
    if (!NotesPlainText(values.NotesRtf).trimmed().isEmpty())
        item.NotesRTF = values.NotesRtf;
    ItemCardCart::SaveCart(values.HDReference, cart.Item, hitLink);
}

} // namespace LinkCard
