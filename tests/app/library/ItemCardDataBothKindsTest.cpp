// The card data's steps that songs and links share, run for both kinds on each kind's small
// station: the run flag refusing the save and the delete, and the delete of a stored item.

#include "CardWindowTestSupport.h"
#include "LinkCardTestSupport.h"
#include "SongCardTestSupport.h"

#include "app/common/SchedulingRunScope.h"

#include <optional>

namespace {

using cardwindowtest::KindNames;
using cardwindowtest::Kinds;
using cardwindowtest::LinkKind;
using cardwindowtest::SongKind;

template <typename Kind> class ItemCardDataBothKinds;

// The song station: its rows counted through the database.
template <> class ItemCardDataBothKinds<SongKind> : public songcardtest::SongCardTest {
protected:
    using Values = SongCard::SongCardValues;
    Values New() { return NewSong(); }
    int64_t Count(const QString& sql) { return Scalar(sql).toLongLong(); }

    // The run flag: a new song saved and song 120 deleted while a run's scope lives.
    struct RunCase {
        int32_t save = 0;
        int32_t remove = 120;
        bool scope = true;
        const char* countSql = "SELECT COUNT(*) FROM Songs";
        int64_t count = 2;
    };
    // The delete: song 121, then a blank card.
    struct DeleteCase {
        int32_t number = 121;
        bool blankFirst = false;
        const char* goneSql = "SELECT COUNT(*) FROM Songs WHERE ItemNumber = 121";
        int64_t gone = 0;
        int32_t historyCode = 33;
        const char* countSql = "SELECT COUNT(*) FROM Songs";
        int64_t count = 1;
    };
};

// The link station: its rows counted with sqlite3.
template <> class ItemCardDataBothKinds<LinkKind> : public linkcardtest::LinkCardTest {
protected:
    using Values = LinkCard::LinkCardValues;
    Values New() { return NewLink(); }
    QString Count(const QString& sql) const { return Row(sql); }

    // The run flag set: link 12 saved and deleted.
    struct RunCase {
        int32_t save = 12;
        int32_t remove = 12;
        bool scope = false;
        const char* countSql = "SELECT COUNT(*) FROM Links";
        QString count = QStringLiteral("2");
    };
    // The delete: a blank card, then link 57.
    struct DeleteCase {
        int32_t number = 57;
        bool blankFirst = true;
        const char* goneSql = "SELECT COUNT(*) FROM Links WHERE ItemNumber = 57";
        QString gone = QStringLiteral("0");
        int32_t historyCode = 43;
        const char* countSql = "SELECT COUNT(*) FROM Links";
        QString count = QStringLiteral("1");
    };
};

TYPED_TEST_SUITE(ItemCardDataBothKinds, Kinds, KindNames);

TYPED_TEST(ItemCardDataBothKinds, ARunningScheduleRefusesSaveAndDelete)
{
    const typename TestFixture::RunCase c;
    {
        std::optional<SchedulingRunScope> run;
        if (c.scope)
            run.emplace();
        else
            State().SchedulingRunActive = true;
        typename TestFixture::Values values = c.save ? this->Loaded(c.save) : this->New();
        const auto result = this->data->Save(values, this->lists, false);
        EXPECT_FALSE(result.Result);
        EXPECT_EQ(result.Stop, ItemCard::SaveStop::RunActive);
        EXPECT_FALSE(this->data->Delete(c.remove == c.save ? values : this->Loaded(c.remove)));
    }
    EXPECT_EQ(this->answerer.BoxTexts(), (QStringList{"You must wait until the current action has finished",
                                                      "You must wait until the current action has finished"}));
    EXPECT_EQ(this->Count(QString::fromLatin1(c.countSql)), c.count);
    EXPECT_TRUE(this->history->Entries.empty());
}

TYPED_TEST(ItemCardDataBothKinds, DeleteRemovesTheItemAndWritesItsHistory)
{
    const typename TestFixture::DeleteCase c;
    if (c.blankFirst) {
        EXPECT_FALSE(this->data->Delete(this->New())); // a blank card deletes nothing
    }
    EXPECT_TRUE(this->data->Delete(this->Loaded(c.number)));
    EXPECT_EQ(this->Count(QString::fromLatin1(c.goneSql)), c.gone);
    ASSERT_FALSE(this->history->Entries.empty());
    EXPECT_EQ(this->history->Entries.back().ActionCode, c.historyCode);
    if (!c.blankFirst) {
        EXPECT_FALSE(this->data->Delete(this->data->BlankCard(this->lists))); // a blank card deletes nothing
    }
    EXPECT_EQ(this->Count(QString::fromLatin1(c.countSql)), c.count);
}

} // namespace
