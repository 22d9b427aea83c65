#include "SVDatabaseTestSupport.h"

#include <QLocale>

using namespace svtest;

namespace {

class StampsTest : public StationTest {};

TEST_F(StampsTest, StampsAreWrittenInTheFixedFormWhateverTheLocale)
{
    const QString path = MakeStation(3.21f);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    const QDateTime now = QDateTime::currentDateTime();
    db.UpdateSongsLastUpdated();
    db.UpdateLinksLastUpdated();
    db.UpdateClocksLastUpdated();
    QLocale::setDefault(before);
    for (const char* key : {"Songs.LastUpdated", "Links.LastUpdated", "Clocks.LastUpdated"}) {
        const QString text = DAO_DatabaseFunctions::GetDatabaseSetting(db.tbSVSettings, key, QString()).toString();
        const QDateTime read = QDateTime::fromString(text, "dd/MM/yyyy HH:mm:ss");
        ASSERT_TRUE(read.isValid()) << key << ": " << text.toStdString();
        EXPECT_LE(std::llabs(read.secsTo(now)), 5) << key;
    }
}

TEST(StampTexts, WrittenFormAndLenientReading)
{
    const QDateTime when(QDate(2031, 2, 3), QTime(14, 5, 6));
    EXPECT_EQ(clsSVDatabase::StampText(when), "03/02/2031 14:05:06");
    EXPECT_EQ(clsSVDatabase::StampText(when), clsSVDatabase::StampText(when.addMSecs(400))) << "one second, one text";

    struct Case {
        const char* text;
        QDateTime expected; // invalid: not a date
    };
    const QLocale locale;
    const QString localeShort = locale.toString(QDate(2031, 2, 3), QLocale::ShortFormat);
    const Case cases[] = {
        {"03/02/2031 14:05:06", when},
        {" 03/02/2031 14:05:06 ", when},
        {"2031-02-03T14:05:06", when},
        {"2031-02-03 14:05:06", when},
        {"2031-02-03", QDateTime(QDate(2031, 2, 3), QTime(0, 0))},
        {"03/02/2031", QDateTime(QDate(2031, 2, 3), QTime(0, 0))},
        {"", QDateTime()},
        {"yesterday", QDateTime()},
        {"31/02/2031 10:00:00", QDateTime()},
        {"99/99/9999 99:99:99", QDateTime()},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> read = clsSVDatabase::ReadStampText(QString::fromLatin1(c.text));
        EXPECT_EQ(read.has_value(), c.expected.isValid()) << c.text;
        if (read && c.expected.isValid()) {
            EXPECT_EQ(*read, c.expected) << c.text;
        }
    }
    const std::optional<QDateTime> fromLocale = clsSVDatabase::ReadStampText(localeShort);
    ASSERT_TRUE(fromLocale.has_value()) << localeShort.toStdString();
    EXPECT_EQ(fromLocale->date().month(), 2);
}

} // namespace
