// The version 3 adapter's carts: each cart of the audio wall as one hard-disk item
// (BelvoraCartItems, with the adapter's cart line mapping), the walks over the references, the
// cart operations, the editors and the cart line mapping window.

#include "app/playout/clsBelvorav3.h"

#include "app/playout/BelvoraCartItems.h"
#include "app/playout/CartEditorHooks.h"

// Answers the adapter's cart calls by handing each one to the matching BelvoraCartItems function
// and returning its result unchanged, so the rules for carts are kept there and not here. The
// state used is m_AudioAdvancedSettings, the text of the cart line mapping: reading and saving an
// item pass it along, while the walks, the copy, move and delete, and the transport file work from
// their arguments alone. AudioDisplayAdvancedSettings replaces that text, and the next item read
// or saved goes by the new one.
bool clsBelvorav3::IsHardDiskReferenceValid(const QString& HDRef)
{
    return BelvoraCartItems::IsValidReference(HDRef);
}

// The mapping is taken from the member at the moment of the call, so an item read before the
// mapping is changed and saved after it goes through two different mappings.
std::shared_ptr<clsHardDiskItem> clsBelvorav3::GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                               bool FullInfo)
{
    return BelvoraCartItems::GetHardDiskItem(m_AudioAdvancedSettings, HDRef, ItemType, FullInfo);
}

// cHDItem and bWriteCartChunk are references passed straight on, so whatever the save leaves in
// them is what the caller finds afterwards.
int32_t clsBelvorav3::SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem,
                                       enHDItemType ItemType, bool FullInfo, bool bOverrideSecurity,
                                       bool& bWriteCartChunk)
{
    return BelvoraCartItems::SaveHardDiskItem(m_AudioAdvancedSettings, HDRef, cHDItem, ItemType, FullInfo,
                                              bOverrideSecurity, bWriteCartChunk);
}

bool clsBelvorav3::UpdateHardDiskItemCartChunk(const QString& HDRef)
{
    return BelvoraCartItems::UpdateHardDiskItemCartChunk(HDRef);
}

QString clsBelvorav3::GetFirstHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstHardDiskReference(StartHDRef);
}

QString clsBelvorav3::GetLastHardDiskReference(const QString& EndHDRef)
{
    return BelvoraCartItems::GetLastHardDiskReference(EndHDRef);
}

QString clsBelvorav3::GetNextHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetNextHardDiskReference(StartHDRef);
}

QString clsBelvorav3::GetPreviousHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetPreviousHardDiskReference(StartHDRef);
}

QString clsBelvorav3::GetFirstEmptyHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstEmptyHardDiskReference(StartHDRef);
}

QString clsBelvorav3::GetFirstUsedHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstUsedHardDiskReference(StartHDRef);
}

bool clsBelvorav3::IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd)
{
    return BelvoraCartItems::IsHardDiskReferenceInRange(HDRef, RangeStart, RangeEnd);
}

bool clsBelvorav3::CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory)
{
    return BelvoraCartItems::CopyHardDiskItem(SourceHDRef, DestHDRef, bWriteHistory);
}

bool clsBelvorav3::MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory)
{
    return BelvoraCartItems::MoveHardDiskItem(SourceHDRef, DestHDRef, bWriteHistory);
}

bool clsBelvorav3::DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory)
{
    return BelvoraCartItems::DeleteHardDiskItem(HDRef, bWriteHistory);
}

// dzip and strError are passed on by reference too, so a change made to either while the file is
// written reaches the caller.
bool clsBelvorav3::CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                                   std::shared_ptr<zipctl::ZipControl>& dzip, const QString& ExtraFiles,
                                                   bool SilentMode, QString& strError, bool bWriteHistory)
{
    return BelvoraCartItems::CreateHardDiskItemTransportFile(HDRef, DestFileName, dzip, ExtraFiles, SilentMode,
                                                             strError, bWriteHistory);
}

std::shared_ptr<iEditHardDiskItem> clsBelvorav3::EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm,
                                                                  bool bWriteHistory)
{
    return BelvoraCartItems::EditHardDiskItem(HDRef, CallbackForm, bWriteHistory);
}

void clsBelvorav3::AudioDisplayAdvancedSettings()
{
    // The window starts from the current mapping, and the member is not assigned until it has
    // returned its text.
    const QString confirmed = CartEditorHooks::EditCartLineMapping(m_AudioAdvancedSettings);
    // An empty text means that nothing was confirmed and the old mapping stays. It follows that an
    // empty mapping cannot be stored by this route.
    if (!confirmed.isEmpty())
        m_AudioAdvancedSettings = confirmed;
}
