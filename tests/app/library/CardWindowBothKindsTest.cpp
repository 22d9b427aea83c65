// The card windows' behaviour that songs and links share, run for both cards on each card's small
// station: an item stored without hour restrictions keeps every hour through a save.

#include "LinkCardWindowSupport.h"
#include "SongCardWindowSupport.h"

#include "app/library/CardHourGrid.h"

#include <QLineEdit>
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
        QStringList stored{"128|" + QStringList(7, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX")).join('|')};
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
        QString stored{"90|A                      X|" +
                       QStringList(6, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX")).join('|')};
    };
};

TYPED_TEST_SUITE(CardWindowBothKinds, Kinds, KindNames);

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

} // namespace
