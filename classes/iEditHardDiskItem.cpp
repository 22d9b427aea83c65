#include "classes/iEditHardDiskItem.h"

iEditHardDiskItem::~iEditHardDiskItem() = default;

bool iEditHardDiskItem::EditInformation(enEditInfo)
{
    return false;
}
bool iEditHardDiskItem::PlayAudio(enPlayAudio)
{
    return false;
}
