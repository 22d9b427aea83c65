// The version 2.6 adapter's carts: each cart of the cart store as one hard-disk item
// (BelvoraCartItems, with the adapter's cart line mapping), the walks over the references and the
// cart operations. Version 2.6 reads each .INF value with room for 254 characters and keeps the
// artist's web link escaped like the other Internet values; its search for an empty cart answers
// "0" when it finds none.

#include "app/playout/clsBelvorav2.h"

#include "app/playout/BelvoraCartItems.h"

namespace {

BelvoraCartItems::InfoRules Version2Info()
{
    BelvoraCartItems::InfoRules rules;
    rules.ReadRoom = BelvoraCartItems::InfoRules::kInfoReadRoomVersion2;
    rules.EscapedArtistLink = true;
    return rules;
}

} // namespace

bool clsBelvorav2::AudioInitialise()
{
    return false;
}

std::shared_ptr<clsHardDiskItem> clsBelvorav2::GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                               bool FullInfo)
{
    return BelvoraCartItems::GetHardDiskItem(m_AudioAdvancedSettings, HDRef, ItemType, FullInfo, Version2Info());
}

int32_t clsBelvorav2::SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem,
                                       enHDItemType ItemType, bool FullInfo, bool bOverrideSecurity,
                                       bool& bWriteCartChunk)
{
    return BelvoraCartItems::SaveHardDiskItem(m_AudioAdvancedSettings, HDRef, cHDItem, ItemType, FullInfo,
                                              bOverrideSecurity, bWriteCartChunk, Version2Info());
}

bool clsBelvorav2::IsHardDiskReferenceValid(const QString& HDRef)
{
    return BelvoraCartItems::IsValidReference(HDRef);
}

bool clsBelvorav2::IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd)
{
    return BelvoraCartItems::IsHardDiskReferenceInRange(HDRef, RangeStart, RangeEnd);
}

QString clsBelvorav2::GetFirstHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstHardDiskReference(StartHDRef);
}

QString clsBelvorav2::GetLastHardDiskReference(const QString& EndHDRef)
{
    return BelvoraCartItems::GetLastHardDiskReference(EndHDRef);
}

QString clsBelvorav2::GetFirstEmptyHardDiskReference(const QString& StartHDRef)
{
    const QString found = BelvoraCartItems::GetFirstEmptyHardDiskReference(StartHDRef);
    return found.isEmpty() ? QStringLiteral("0") : found;
}

QString clsBelvorav2::GetFirstUsedHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstUsedHardDiskReference(StartHDRef);
}

QString clsBelvorav2::GetPreviousHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetPreviousHardDiskReference(StartHDRef);
}

QString clsBelvorav2::GetNextHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetNextHardDiskReference(StartHDRef);
}

bool clsBelvorav2::CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory)
{
    return BelvoraCartItems::CopyHardDiskItem(SourceHDRef, DestHDRef, bWriteHistory);
}

bool clsBelvorav2::MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory)
{
    return BelvoraCartItems::MoveHardDiskItem(SourceHDRef, DestHDRef, bWriteHistory);
}

bool clsBelvorav2::DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory)
{
    return BelvoraCartItems::DeleteHardDiskItem(HDRef, bWriteHistory);
}

std::shared_ptr<iEditHardDiskItem> clsBelvorav2::EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm,
                                                                  bool bWriteHistory)
{
    return BelvoraCartItems::EditHardDiskItem(HDRef, CallbackForm, bWriteHistory);
}

bool clsBelvorav2::CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                                   std::shared_ptr<zipctl::ZipControl>& dzip, const QString& ExtraFiles,
                                                   bool SilentMode, QString& strError, bool bWriteHistory)
{
    return BelvoraCartItems::CreateHardDiskItemTransportFile(HDRef, DestFileName, dzip, ExtraFiles, SilentMode,
                                                             strError, bWriteHistory);
}

bool clsBelvorav2::UpdateHardDiskItemCartChunk(const QString& HDRef)
{
    return BelvoraCartItems::UpdateHardDiskItemCartChunk(HDRef);
}
