// The numbered pictures of a cart on a fixture store: the dense set, removal with renumbering
// (and everything put back when a rename fails, injected by a folder standing at a target name),
// imports that never replace a hidden picture, and swaps.

#include "app/audio/cartdetails/CartPictureFiles.h"

#include "app/playout/Belvora_Cart_Routines.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace cartdetails;

namespace {

constexpr int32_t kCart = 7;

class CartPictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddShortCart(kCart, 2.0f);
        rig.Open();
    }

    QString Suffix(int k) const { return k <= 1 ? QStringLiteral(".JPG") : QStringLiteral("-%1.JPG").arg(k); }
    QString Path(int k) { return rig.Store().StemPath(kCart) + Suffix(k); }
    // Writes pictures whose bytes name their first number.
    void Write(std::initializer_list<int> numbers)
    {
        for (int k : numbers)
            rig.Store().WriteSideFile(kCart, Suffix(k), "picture " + QByteArray::number(k));
    }
    // The bytes of each picture file 1..n ("-" for a missing one).
    QStringList Contents(int n)
    {
        QStringList out;
        for (int k = 1; k <= n; ++k) {
            QFile f(Path(k));
            out << (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("-"));
        }
        return out;
    }
    // Files of the part folder that are no cart's.
    QStringList Strays()
    {
        return QDir(rig.Store().PartFolder(1))
            .entryList({"*.JPG", "*.jpg"}, QDir::Files | QDir::Hidden)
            .filter(QRegularExpression("^(?!BLV)"));
    }

    cartplayertest::PlayerRig rig{1};
};

TEST_F(CartPictureFilesTest, TheSetEndsAtTheFirstMissingNumber)
{
    EXPECT_EQ(CountPictures(kCart), 0);
    Write({1, 2, 4});
    EXPECT_EQ(CountPictures(kCart), 2);
    EXPECT_TRUE(PictureExists(kCart, 4)) << "a file after the gap is there but not counted";
    QDir().mkpath(Path(3));
    EXPECT_EQ(CountPictures(kCart), 2) << "a folder is no picture";
}

TEST_F(CartPictureFilesTest, RemovingRenumbersThePicturesAfterIt)
{
    struct Case {
        const char* name;
        std::vector<int> files;
        int16_t removed;
        QStringList after;
    };
    const std::vector<Case> cases = {
        {"second of four", {1, 2, 3, 4}, 2, {"picture 1", "picture 3", "picture 4", "-"}},
        {"first of three", {1, 2, 3}, 1, {"picture 2", "picture 3", "-"}},
        {"the last", {1, 2, 3}, 3, {"picture 1", "picture 2", "-"}},
        {"already gone", {1, 3, 4}, 2, {"picture 1", "picture 3", "picture 4", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 1; k <= 5; ++k)
            QFile::remove(Path(k));
        for (int k : c.files)
            Write({k});
        const PictureOutcome outcome = RemovePicture(kCart, c.removed);
        EXPECT_TRUE(outcome.Done) << outcome.Step.toStdString();
        EXPECT_EQ(Contents(static_cast<int>(c.after.size())), c.after);
        EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
    }
}

TEST_F(CartPictureFilesTest, AFailedRenamePutsEveryPictureBack)
{
    Write({1, 2, 3, 4});
    // A folder whose name differs from picture 2's only in case: once picture 2 has moved down,
    // picture 3 cannot take its number (names are matched without regard to case).
    const QString blocker = rig.Store().PartFolder(1) + "/" + QFileInfo(Path(2)).fileName().toLower();
    ASSERT_TRUE(QDir().mkpath(blocker));
    const PictureOutcome outcome = RemovePicture(kCart, 1);
    EXPECT_FALSE(outcome.Done);
    EXPECT_EQ(outcome.Step, "moving the other pictures up");
    EXPECT_NE(outcome.Error, 0);
    EXPECT_EQ(Contents(5), QStringList({"picture 1", "picture 2", "picture 3", "picture 4", "-"}));
    EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
    EXPECT_EQ(CountPictures(kCart), 4);
}

TEST_F(CartPictureFilesTest, ImportsNeverReplaceAPicture)
{
    Write({1, 2});
    const QString source = testsupport::TestPath("photo.bmp");
    rig.Store().WriteRaw(source, "bitmap bytes");
    EXPECT_TRUE(ImportPicture(kCart, source, 3).Done);
    EXPECT_EQ(Contents(3).constLast(), "bitmap bytes") << "copied byte for byte";

    Write({4}); // a picture the list does not show yet
    const PictureOutcome refused = ImportPicture(kCart, source, 4);
    EXPECT_FALSE(refused.Done);
    EXPECT_EQ(refused.Step, "importing the picture: photo.bmp");
    EXPECT_EQ(refused.Error, 58);
    EXPECT_EQ(Contents(4).constLast(), "picture 4");
    EXPECT_TRUE(Strays().isEmpty());

    EXPECT_FALSE(ImportPicture(kCart, testsupport::TestPath("missing.bmp"), 5).Done);
    EXPECT_FALSE(ImportPicture(kCart, source, 0).Done);
    EXPECT_FALSE(QFileInfo::exists(Path(5)));
}

TEST_F(CartPictureFilesTest, SwapsExchangeTwoPicturesOrChangeNothing)
{
    Write({1, 2, 3});
    EXPECT_TRUE(SwapPictures(kCart, 2, 3));
    EXPECT_EQ(Contents(3), QStringList({"picture 1", "picture 3", "picture 2"}));
    EXPECT_FALSE(SwapPictures(kCart, 3, 4)) << "down from the last";
    EXPECT_FALSE(SwapPictures(kCart, 1, 0)) << "up from the first";
    EXPECT_EQ(Contents(4), QStringList({"picture 1", "picture 3", "picture 2", "-"}));
    EXPECT_TRUE(Strays().isEmpty());
}

} // namespace
