#include "app/scheduling/Sonavel_LogFilesSkipReasons.h"

#include "app/scheduling/Sonavel_FNTestedItems.h"
#include "platform/vbrt/Err.h"

#include <exception>

namespace Sonavel_LogFiles {

QString DescribeSkipReasons(int32_t flags, int32_t detail, iRuleTextLookups& lookups)
{
    using namespace SkipReasons;
    if (flags == 0)
        return {};

    const bool characteristicKnown = detail >= 1 && detail <= 5;
    QString name;
    const int32_t characteristicBits =
        CharacteristicMaxReached | CharacteristicNotAllowed | CharacteristicMinNotMet | SurroundingCharacteristic;
    if (characteristicKnown && (flags & characteristicBits) != 0) {
        try {
            name = lookups.CharacteristicName(detail);
        } catch (const std::exception&) {
            vbrt::Err().Clear();
            name.clear();
        }
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');

    QString text;
    auto line = [&](int32_t bit, const QString& words) {
        if ((flags & bit) != 0)
            text += words + QStringLiteral("\r\n\r\n");
    };
    line(ArtistTooRecent, QStringLiteral(" An Artist was played too recently"));
    line(ArtistGroupTooRecent, QStringLiteral(" An Artist belonged to an Artist Group that was played too recently"));
    if (characteristicKnown)
        line(CharacteristicMaxReached, QStringLiteral(" The Maximum number of ") + quoted +
                                           QStringLiteral(" Characteristic in a row had been reached"));
    line(CharacteristicNotAllowed, QStringLiteral(" This item's ") + quoted +
                                       QStringLiteral(" characteristic was not allowed by the current Rules Set"));
    line(CharacteristicMinNotMet, QStringLiteral(" The Minimum number of ") + quoted +
                                      QStringLiteral(" Characteristic in a row had not been reached"));
    line(SurroundingCharacteristic, QStringLiteral(" The surrounding items' ") + quoted +
                                        QStringLiteral(" Characteristic did not allow this item"));
    line(DeckEmpty, QStringLiteral(" The Deck was empty"));
    line(EndDatePassed, QStringLiteral(" The End Date for the item had passed"));
    line(HourRestrictions, QStringLiteral(" The Hour Restrictions did not allow it"));
    line(WrongYear, QStringLiteral(" The Item was not from the correct Year"));
    line(SameItemTooRecent, QStringLiteral(" The Same Item/Same Title was played too recently"));
    line(ItemNotInDatabase, QStringLiteral(" The Song/Link (") + QString::number(detail) +
                                QStringLiteral(") shown in the deck could not be found in the database"));
    line(LinkFollowSongType, QStringLiteral(" The Link was due to be followed by a Song Type that was not allowed "));
    line(StartDateAhead, QStringLiteral(" The Start Date for the item had not passed"));
    line(NoRequiredStyle, QStringLiteral(" The item did not have the right Style set"));
    line(WrongCategoryDeck, QStringLiteral(" The item was in the wrong Category Deck"));
    line(NoCategory, QStringLiteral(" A category could not be chosen"));
    line(SearchDepthZero, QStringLiteral(" A song could not be chosen from this category because the Rules Search "
                                         "Depth was either set to, or calculated to be zero."));
    line(UnsuitableTypeOrGender, QStringLiteral(" The item was not a suitable Type/Gender"));
    line(SongTypeFollow, QStringLiteral(" The item's Type was not allowed to follow the previous item's Type"));
    line(LinkTypeFollow, QStringLiteral(" The item's Type was not allowed to follow the previous item's Type"));

    if (!text.isEmpty())
        text.chop(4);
    return text;
}

QString DescribeSkipReasons(int32_t flags, int32_t detail)
{
    return DescribeSkipReasons(flags, detail, RuleTextLookups());
}

} // namespace Sonavel_LogFiles
