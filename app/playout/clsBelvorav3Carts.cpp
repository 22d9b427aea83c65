// The cart store as hard-disk items: references, reading, saving and the cart operations, and the
// cart line mapping window.

#include "app/playout/clsBelvorav3.h"

#include "classes/clsHardDiskItem.h"
#include "classes/iEditHardDiskItem.h"

void clsBelvorav3::AudioDisplayAdvancedSettings()
{
}

std::shared_ptr<clsHardDiskItem> clsBelvorav3::GetHardDiskItem(const QString&, enHDItemType, bool)
{
    return nullptr;
}

int32_t clsBelvorav3::SaveHardDiskItem(const QString&, std::shared_ptr<clsHardDiskItem>&, enHDItemType, bool, bool,
                                       bool&)
{
    return -1;
}

bool clsBelvorav3::IsHardDiskReferenceValid(const QString&)
{
    return false;
}

bool clsBelvorav3::UpdateHardDiskItemCartChunk(const QString&)
{
    return false;
}

bool clsBelvorav3::IsHardDiskReferenceInRange(const QString&, const QString&, const QString&)
{
    return false;
}

QString clsBelvorav3::GetFirstHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav3::GetLastHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav3::GetFirstEmptyHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav3::GetFirstUsedHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav3::GetPreviousHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav3::GetNextHardDiskReference(const QString&)
{
    return QString();
}

bool clsBelvorav3::CopyHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}

bool clsBelvorav3::MoveHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}

bool clsBelvorav3::DeleteHardDiskItem(const QString&, bool)
{
    return false;
}

std::shared_ptr<iEditHardDiskItem> clsBelvorav3::EditHardDiskItem(const QString&, iAudioCallback*, bool)
{
    return nullptr;
}

bool clsBelvorav3::CreateHardDiskItemTransportFile(const QString&, const QString&, std::shared_ptr<zipctl::ZipControl>&,
                                                   const QString&, bool, QString& strError, bool)
{
    strError.clear();
    return false;
}
