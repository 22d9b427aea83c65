#include "app/playout/clsBelvorav2.h"

// The carts of the cart store as hard-disk items: reading, saving, walking and acting on them.

bool clsBelvorav2::AudioInitialise()
{
    return false;
}

std::shared_ptr<clsHardDiskItem> clsBelvorav2::GetHardDiskItem(const QString&, enHDItemType, bool)
{
    return nullptr;
}

int32_t clsBelvorav2::SaveHardDiskItem(const QString&, std::shared_ptr<clsHardDiskItem>&, enHDItemType, bool, bool,
                                       bool&)
{
    return -1;
}

bool clsBelvorav2::IsHardDiskReferenceValid(const QString&)
{
    return false;
}

bool clsBelvorav2::IsHardDiskReferenceInRange(const QString&, const QString&, const QString&)
{
    return false;
}

QString clsBelvorav2::GetFirstHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav2::GetLastHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav2::GetFirstEmptyHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav2::GetFirstUsedHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav2::GetPreviousHardDiskReference(const QString&)
{
    return QString();
}

QString clsBelvorav2::GetNextHardDiskReference(const QString&)
{
    return QString();
}

bool clsBelvorav2::CopyHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}

bool clsBelvorav2::MoveHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}

bool clsBelvorav2::DeleteHardDiskItem(const QString&, bool)
{
    return false;
}

std::shared_ptr<iEditHardDiskItem> clsBelvorav2::EditHardDiskItem(const QString&, iAudioCallback*, bool)
{
    return nullptr;
}

bool clsBelvorav2::CreateHardDiskItemTransportFile(const QString&, const QString&, std::shared_ptr<zipctl::ZipControl>&,
                                                   const QString&, bool, QString&, bool)
{
    return false;
}

bool clsBelvorav2::UpdateHardDiskItemCartChunk(const QString&)
{
    return false;
}
