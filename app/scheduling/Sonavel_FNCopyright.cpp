#include "app/scheduling/Sonavel_FNCopyright.h"

#include "app/database/CartCopyright.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"

namespace Sonavel_FN {

namespace {

// Copies a card text that holds anything (a single blank counts) over the record's field.
void TakeText(const jet::Recordset& card, const char* field, QString& target)
{
    const QVariant value = card.Value(QString::fromLatin1(field));
    if (value.isNull() || !value.isValid())
        return;
    const QString text = value.toString();
    if (!text.isEmpty())
        target = text;
}

} // namespace

bool GetCopyrightDetails(int32_t reference, CartCopyright& details)
{
    if (reference == 0)
        return true;
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        vbrt::Raise(91);
    bool isSong = false;
    const int32_t item = FindHDItemInDatabase(*database, QString::number(reference), isSong);
    if (item <= 0)
        return false;
    details.CopyrightCode = isSong ? QStringLiteral("D") : QStringLiteral("S");

    jet::RecordsetPtr& cursor = isSong ? database->tbSongs : database->tbLinks;
    if (!cursor)
        vbrt::Raise(91);
    jet::Recordset& card = *cursor;
    card.SetIndex(QStringLiteral("Main"));
    card.Seek(QStringLiteral("="), {item});
    if (card.NoMatch())
        return false;

    TakeText(card, "MusicTitle", details.MusicTitle);
    if (!isSong)
        TakeText(card, "ProductTitle", details.ProductTitle);
    TakeText(card, "Performer", details.Performer);
    TakeText(card, "Composer", details.Composer);
    TakeText(card, "Publisher", details.Publisher);
    TakeText(card, "RecordLabel", details.RecordLabel);
    TakeText(card, "RecordingNumber", details.RecordNumber);
    const QVariant length = card.Value(QStringLiteral("Length"));
    if (!length.isNull() && length.isValid() && length.toFloat() > 0) {
        details.MusicDuration = length.toFloat();
        details.TotalDuration = length.toFloat();
    }
    return false;
}

} // namespace Sonavel_FN
