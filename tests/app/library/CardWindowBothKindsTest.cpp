// The card windows' behaviour that songs and links share, run for both cards on each card's small
// station: an item stored without hour restrictions keeps every hour through a save, Apply shows
// the stamp it wrote, and the command buttons show in the main window's area of its first size.

#include "LinkCardWindowSupport.h"
#include "SongCardWindowSupport.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/library/CardHourGrid.h"
#include "app/library/CardValues.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <vector>

namespace {

using cardwindowtest::KindNames;
using cardwindowtest::Kinds;
using cardwindowtest::LinkKind;
using cardwindowtest::SongKind;

template <typename Kind> class CardWindowBothKinds;

// The song card: song 121 stores no hours on any day; its row read back whole.
template <> class CardWindowBothKinds<SongKind> : public songcardwindowtest::SongCardWindowTest {
protected:
    QStringList Stored(const QString& sql) const { return Sqlite(sql); }
    struct NullHoursCase {
        int32_t item = 121;
        std::vector<int> days{1, 2, 3, 4, 5, 6, 7};
        const char* bpm = "128";
        const char* table = "Songs";
        QStringList stored{"128|||||||"};
    };
};

// The link card: link 12 stores day 1's hours and none for the other days.
template <> class CardWindowBothKinds<LinkKind> : public linkcardwindowtest::LinkCardWindowTest {
protected:
    QString Stored(const QString& sql) const { return Row(sql); }
    struct NullHoursCase {
        int32_t item = 12;
        std::vector<int> days{2};
        const char* bpm = "90";
        const char* table = "Links";
        QString stored{"90|XA||||||"};
    };
};

TYPED_TEST_SUITE(CardWindowBothKinds, Kinds, KindNames);

// Null hours are every hour to the scheduler: the card shows them allowed, and a save that changes
// something else leaves the hours as stored, never 24 blanks that would take the item off the air.
TYPED_TEST(CardWindowBothKinds, AnItemWithNullHoursKeepsEveryHourWhenSaved)
{
    const typename TestFixture::NullHoursCase c;
    this->Open(c.item);
    for (int d : c.days)
        for (int h = 0; h < 24; ++h)
            EXPECT_TRUE(this->card->gridWeek->Allowed(d, h)) << d << " " << h;
    this->Type(this->card->txtBPM, QString::fromLatin1(c.bpm));
    this->Click(this->card->cmdApply);
    EXPECT_FALSE(this->card->IsEdited());
    EXPECT_TRUE(this->answerer.BoxTexts().isEmpty()) << this->answerer.BoxTexts().join('\n').toStdString();
    EXPECT_EQ(this->Stored(QStringLiteral("SELECT BPM, HourRestrictions1, HourRestrictions2, HourRestrictions3, "
                                          "HourRestrictions4, HourRestrictions5, HourRestrictions6, HourRestrictions7 "
                                          "FROM %1 WHERE ItemNumber = %2")
                               .arg(QString::fromLatin1(c.table))
                               .arg(c.item)),
              c.stored);
}

// Apply on a stored item shows the edited stamp it wrote at once: today's moment, then the user's
// name.
TYPED_TEST(CardWindowBothKinds, ApplyShowsTheLastEditedStampItWrote)
{
    const typename TestFixture::NullHoursCase c;
    this->Open(c.item);
    this->Type(this->card->txtBPM, QStringLiteral("77"));
    this->Click(this->card->cmdApply);
    ASSERT_FALSE(this->card->IsEdited());
    const QString shown = this->card->lblLastEdited->text();
    const QString today = vbrt::FormatDate(vbrt::ToOleDate(vbrt::CurrentDateTime().date()), QStringLiteral("ddddd"));
    EXPECT_TRUE(shown.startsWith(QLatin1Char(' ') + today) &&
                shown.endsWith(QStringLiteral(",") + CardValues::StampName()))
        << shown.toStdString();
}

// Both cards in the main window's area at its first size with the cart players below it (910 by
// 628 pixels): the card lies inside the area, no wider than it, and its command buttons show
// without scrolling, whatever the card's body needs below them.
TYPED_TEST(CardWindowBothKinds, TheCommandButtonsShowInTheAreaOfTheFirstSize)
{
    QMdiArea area;
    area.resize(910, 628);
    area.show();
    ChildWindowPlacing::KeepChildrenInside(&area);
    this->card = std::make_unique<typename std::remove_reference_t<decltype(*this->card)>>();
    this->card->DisplayDetails(0);
    area.addSubWindow(this->card.get())->show();
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect visible = area.viewport()->rect();
    for (QPushButton* button : {this->card->cmdFind, this->card->cmdDelete, this->card->cmdClear, this->card->cmdOK,
                                this->card->cmdApply, this->card->cmdCancel}) {
        const QRect seen(button->mapTo(area.viewport(), QPoint()), button->size());
        EXPECT_TRUE(visible.contains(seen)) << button->objectName().toStdString() << " at " << seen.x() << ","
                                            << seen.y() << " in " << visible.width() << "x" << visible.height();
    }
    EXPECT_LE(this->card->parentWidget()->width(), visible.width());
    this->card.reset();
}

} // namespace
