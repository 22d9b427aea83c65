// The version 2.6 adapter's carts are BelvoraAdapter's (each cart of the cart store as one
// hard-disk item, the walks over the references and the cart operations). Version 2.6 reads each
// .INF value with room for 254 characters and keeps the artist's web link escaped like the other
// Internet values (its rules are given to the base); its search for an empty cart answers "0"
// when it finds none.

#include "app/playout/clsBelvorav2.h"

#include "app/playout/BelvoraCartItems.h"

QString clsBelvorav2::GetFirstEmptyHardDiskReference(const QString& StartHDRef)
{
    const QString found = BelvoraAdapter::GetFirstEmptyHardDiskReference(StartHDRef);
    return found.isEmpty() ? QStringLiteral("0") : found;
}
