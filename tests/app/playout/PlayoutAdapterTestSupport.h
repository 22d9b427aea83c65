#pragma once
// What the catalogue adapters' tests check alike: with the catalogue closed they answer nothing;
// and which parts of the playout system window they show.

#include "app/playout/frmPlayoutSystem.h"
#include "classes/iPlayoutSystem.h"
#include "tests/support/QtPrinters.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace adaptertest {

// With the catalogue closed no item is read and every walk answers "": `reference` a reference
// the catalogue would hold, `beyond` one after its last.
template <class Adapter> void ExpectCatalogueClosed(Adapter& adapter, const QString& reference, const QString& beyond)
{
    EXPECT_FALSE(adapter.CatalogueOpen());
    EXPECT_EQ(adapter.GetHardDiskItem(reference, hitNonSpecific, false), nullptr);
    EXPECT_EQ(adapter.GetFirstHardDiskReference(""), "");
    EXPECT_EQ(adapter.GetFirstUsedHardDiskReference(""), "");
    EXPECT_EQ(adapter.GetLastHardDiskReference(""), "");
    EXPECT_EQ(adapter.GetNextHardDiskReference(""), "");
    EXPECT_EQ(adapter.GetPreviousHardDiskReference(beyond), "");
}

// The names of the playout system window's frames and buttons that are shown.
inline QStringList ShownParts(const frmPlayoutSystem& dialog)
{
    QStringList shown;
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog.fraOutputFilenames, dialog.fraOutputNoFilenames, dialog.cmdLogAdvancedSettings,
             dialog.picNoPlayLogs, dialog.fraPlayLogFilenames, dialog.fraPlayLogNoFilenames, dialog.fraPlayLogOptions,
             dialog.picNoAudio, dialog.fraAudioConfiguration, dialog.fraAudioNoConfiguration,
             dialog.cmdAudioAdvancedSettings})
        if (!w->isHidden())
            shown << w->objectName();
    return shown;
}

} // namespace adaptertest
