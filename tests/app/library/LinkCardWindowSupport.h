#pragma once
// The link card window on the link card's small station, driven as its user drives it: a list
// entry chosen, pictures of its pages.

#include "CardWindowTestSupport.h"
#include "LinkCardTestSupport.h"

#include "app/common/MainServices.h"
#include "app/library/frmLink.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

namespace linkcardwindowtest {

class LinkCardWindowTest : public linkcardtest::LinkCardTest, public cardwindowtest::CardDriver<frmLink> {
protected:
    void TearDown() override
    {
        card.reset();
        MainWindow::Services().WindowMakers.erase(QStringLiteral("frmNewCollection"));
        LinkCardTest::TearDown();
    }
    static void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void Shots(const QString& name)
    {
        card->resize(card->sizeHint());
        for (int page = 0; page < card->tbsTab->count(); ++page) {
            card->tbsTab->setCurrentIndex(page);
            QApplication::processEvents();
            testsupport::SaveWindowShot(*card, QStringLiteral("frmLink-%1-%2").arg(name).arg(page));
        }
        card->tbsTab->setCurrentIndex(0);
    }
};

} // namespace linkcardwindowtest
