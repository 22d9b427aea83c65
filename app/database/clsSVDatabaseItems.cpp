#include "app/database/clsSVDatabaseItems.h"

#include "app/database/clsSVDatabase.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <memory>

namespace {

// Seeks reference on the HDReference index of a clone of cursor; true with the match's
// ItemNumber when a row has it.
bool seekReference(const jet::RecordsetPtr& cursor, const QString& reference, int32_t& itemNumber)
{
    if (!cursor)
        vbrt::Raise(91);
    std::unique_ptr<jet::Recordset> copy = cursor->Clone();
    copy->SetIndex(QStringLiteral("HDReference"));
    copy->Seek(QStringLiteral("="), {reference});
    const bool found = !copy->NoMatch();
    if (found)
        itemNumber = copy->Value(QStringLiteral("ItemNumber")).toInt();
    copy->Close();
    return found;
}

} // namespace

int32_t FindHDItemInDatabase(clsSVDatabase& database, QString HDRef, bool& IsSong)
{
    HDRef = vbrt::Trim(HDRef);
    if (HDRef.isEmpty())
        return 0;
    int32_t itemNumber = 0;
    if (seekReference(database.tbSongs, HDRef, itemNumber)) {
        IsSong = true;
        return itemNumber;
    }
    if (seekReference(database.tbLinks, HDRef, itemNumber)) {
        IsSong = false;
        return itemNumber;
    }
    return 0;
}
