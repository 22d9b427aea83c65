// The program's pictures: every key a window uses has its own drawing in the set, drawn at the
// size the window shows it; a key without one shows the placeholder and is reported once.

#include "platform/ui/Pictures.h"

#include <QGuiApplication>
#include <QSet>
#include <gtest/gtest.h>

#include <vector>

using namespace ui;

namespace {

// The keys each window takes from the set, at the size it shows them.
struct Use {
    // Used only in the failure trace, so the same key can stand in several rows without the places
    // being told apart by anything else.
    const char* where;
    // In window units, not device pixels: on a screen with ratio 2, a 48 by 48 entry stands for a
    // 96 by 96 pixmap.
    QSize size;
    std::vector<const char*> keys;
};

// Built on the first call and shared after that. Two tests read it: one draws each key at its
// row's size, the other merges the keys into one set and compares that with the whole picture set.
// A new drawing therefore needs a row here, and a new row needs a drawing.
const std::vector<Use>& Uses()
{
    static const std::vector<Use> uses = {
        {"side menu buttons", {48, 48}, {"songnew",          "songsearch",   "songdeck",      "songhistory",
                                         "artisthistory",    "linknew",      "linksearch",    "linkdeck",
                                         "linkhistory",      "clocknew",     "clocklist",     "clockassignmentsnew",
                                         "clockassignments", "showrulesnew", "showruleslist", "stationrulesnew",
                                         "stationruleslist", "schedule",     "unschedule",    "scheduleviewlog",
                                         "schedulehistory",  "playoutsend",  "playoutremove", "playoutupdate"}},
        {"side logo", {80, 80}, {"logo"}},
        {"Schedule window",
         {32, 32},
         {"schedule", "scheduleon", "unschedule", "unscheduleon", "send", "sendon", "remove", "removeon"}},
        {"Schedule window's strip", {16, 16}, {"clock"}},
        {"splash steps",
         {32, 32},
         {"local", "localon", "playout", "playouton", "security", "securityon", "validate", "validateon",
          "opendatabase", "opendatabaseon"}},
        {"splash corner", {20, 20}, {"logo"}},
        {"about box", {96, 96}, {"logo"}},
        {"print preview toolbar", {16, 16}, {"print", "tick", "disk", "refresh", "lt"}},
        {"printing options", {16, 16}, {"printer"}},
        {"profile buttons", {16, 16}, {"add", "rename", "delete"}},
        {"option chooser", {16, 16}, {"close"}},
        {"clock editor's item tree", {16, 16}, {"song", "link", "other"}},
        {"clock editor's item drags", {32, 32}, {"song", "link"}},
        {"list window toolbars",
         {16, 16},
         {"refresh", "add", "rename", "print", "copyitem", "delete", "assignmentsummary"}},
        {"clock assignments side buttons", {35, 35}, {"dayview", "clock", "copyweek"}},
        {"clock assignments week buttons", {14, 14}, {"add", "delete", "assignmentsummary"}},
        {"database chooser tiles",
         {16, 16},
         {"sonavel2", "sonavel3", "mazzle2", "belvora3", "tarvik3", "kind2", "kind12"}},
        {"clock editor's add buttons",
         {45, 45},
         {"songnew", "linknew", "clockaddcart", "clockaddadvert", "clocknew", "clockaddhardware", "delete"}},
        {"clock editor's panel buttons", {17, 17}, {"clockshowtree", "lt"}},
        {"clock editor's top band", {59, 59}, {"clockframetopleft", "clockframetop", "clockframetopright"}},
        {"clock editor's inner corner", {8, 8}, {"clockframecorner"}},
        {"clock editor's narrow column", {57, 57}, {"clockframenarrow", "clockframenarrowbottom"}},
        {"clock editor's wide column", {200, 200}, {"clockframewide", "clockframewidebottom"}},
        {"Scheduling History toolbar",
         {24, 24},
         {"refresh", "schedule", "unschedule", "send", "remove", "playlogs", "unplaylogs", "reconcile", "unreconcile"}},
        {"history windows' icons", {16, 16}, {"schedulehistory", "songhistory"}},
        {"search results toolbar",
         {24, 24},
         {"refresh", "tree", "play", "song", "link", "schedulehistory", "print", "pad", "csv", "rename", "playoutsend",
          "delete"}},
        {"deck viewer's drags", {32, 32}, {"song", "link"}},
        {"re-organiser's audition buttons",
         {20, 20},
         {"auditionitem", "auditionstart", "auditionskip", "auditionstop"}},
        {"cart details window's play buttons", {16, 16}, {"enplay", "enstop"}},
        {"audio browser toolbars", {16, 16}, {"refresh",   "config", "song",     "link",   "grid",        "singlerow",
                                              "list",      "print",  "play",     "edit",   "new",         "logo",
                                              "relink",    "tick",   "rerun",    "stop",   "emptyhditem", "notes",
                                              "copyright", "jump",   "backward", "forward"}},
        {"audio browser's drags", {32, 32}, {"audio"}},
        {"import wizard's steps", {96, 96}, {"audio"}},
    };
    return uses;
}

// Brings pictures to one pixel format. QImage's comparison takes the format into account, and the
// byte comparison further down needs the same layout for each picture.
QImage ImageOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many of a picture's pixels are drawn at all, and the colours of those drawn in full.
struct Drawn {
    // Counts any pixel with alpha above 0, so soft edges are included.
    int pixels = 0;
    // Takes only pixels with alpha 255. The blended shades along a soft edge would otherwise make
    // a one-colour drawing look many-coloured.
    QSet<QRgb> colours;
};

// Three pixels with alpha 0, 128 and 255 give a count of 2 and one colour: the half-transparent
// one is counted as drawn but adds no colour.
Drawn DrawnPixels(const QImage& image)
{
    Drawn drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 0)
                ++drawn.pixels;
            if (qAlpha(pixel) == 255)
                drawn.colours.insert(pixel);
        }
    return drawn;
}

// Catches the lines the picture code reports, so that tests can count them. The reporter is shared
// by the process while the fixture lives for one test, so it has to be swapped in and out around
// each.
class Pictures : public ::testing::Test {
protected:
    QStringList lines;
    PictureReporter before;
    void SetUp() override
    {
        // The lambda holds a pointer to this fixture, so it must not stay installed after the test
        // ends; TearDown puts the former reporter back.
        before = SetPictureReporter([this](const QString& line) { lines.append(line); });
    }
    void TearDown() override { SetPictureReporter(before); }
};

} // namespace

// Walks the whole table, checking size, ratio and content for each key, and looks at the reports
// once at the end.
TEST_F(Pictures, EveryKeyAWindowUsesIsARealPictureAtItsSize)
{
    const qreal ratio = qGuiApp->devicePixelRatio();
    for (const Use& use : Uses()) {
        for (const char* key : use.keys) {
            SCOPED_TRACE(std::string(use.where) + ": " + key);
            EXPECT_TRUE(HasPicture(key));
            const QPixmap pixmap = Picture(key, use.size);
            // Nothing below can be measured on a null pixmap. This leaves the whole test, so later
            // rows are not checked after such a failure.
            ASSERT_FALSE(pixmap.isNull());
            EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), use.size);
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            const QImage image = ImageOf(pixmap);
            EXPECT_NE(image, PicturePlaceholder(image.size()));
            // Not blank: a good part of it drawn, in more than one colour.
            const Drawn drawn = DrawnPixels(image);
            // At 48 by 48 device pixels the bound is 2304 / 8 = 288, so at least 289 pixels must
            // be drawn.
            EXPECT_GT(drawn.pixels, image.width() * image.height() / 8);
            EXPECT_GE(drawn.colours.size(), 2);
        }
    }
    // Checked after the loops, so it covers each lookup made in them.
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

// Set equality works both ways: a key in the table without a drawing fails, and so does a drawing
// that no row names. Keys such as logo, used by several windows, count once.
TEST_F(Pictures, TheSetHoldsThePicturesTheWindowsUseAndNoOthers)
{
    QSet<QString> used;
    for (const Use& use : Uses())
        for (const char* key : use.keys)
            used.insert(QString::fromLatin1(key));
    const QStringList keys = PictureKeys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), used);
    // Looks at the list itself, since the sets compared above have no order.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

// First compares the pairs of keys that share a drawing, then looks for accidental twins among the
// rest.
TEST_F(Pictures, TheKeysOfOneDrawingShowTheSamePictureAndOthersDiffer)
{
    const QSize size(48, 48);
    EXPECT_EQ(ImageOf(Picture("send", size)), ImageOf(Picture("playoutsend", size)));
    EXPECT_EQ(ImageOf(Picture("remove", size)), ImageOf(Picture("playoutremove", size)));
    EXPECT_EQ(ImageOf(Picture("printer", size)), ImageOf(Picture("print", size)));
    EXPECT_EQ(ImageOf(Picture("enplay", size)), ImageOf(Picture("auditionitem", size)));
    EXPECT_EQ(ImageOf(Picture("enstop", size)), ImageOf(Picture("auditionstop", size)));
    // Every other key has a drawing of its own: no two look alike.
    QHash<QByteArray, QString> seen;
    // One key of each pair only. Its partner stays in the search: send is skipped, but playoutsend
    // is still compared with the others.
    const QSet<QString> shared{"send", "remove", "printer", "enplay", "enstop"};
    for (const QString& key : PictureKeys()) {
        if (shared.contains(key))
            continue;
        const QImage image = ImageOf(Picture(key, size));
        // Copies the pixels, so the hash key outlives the image. At four bytes a pixel the rows
        // have no padding, so equal bytes mean equal pictures.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << key.toStdString() << " looks like " << seen.value(bytes).toStdString();
        seen.insert(bytes, key);
    }
}

TEST_F(Pictures, AKeyWithoutAPictureShowsThePlaceholderAndIsReportedOnce)
{
    struct Case {
        const char* key;
        const char* reported; // a part of the one line
    };
    // The first key has a valid form but no drawing. The path and the file name both contain the
    // real key logo, yet are refused for their form, with a different message.
    const Case cases[] = {
        {"nosuchpicture", "there is no picture \"nosuchpicture\""},
        {"../pictures/logo", "\"../pictures/logo\" is no picture key"},
        {"logo.svg", "\"logo.svg\" is no picture key"},
        {"", "\"\" is no picture key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The fixture gathers lines for the whole test; clearing them makes the count below belong
        // to this key alone.
        lines.clear();
        EXPECT_FALSE(HasPicture(c.key));
        // The repeated size and then a new one show that reporting goes by key, not by size:
        // HasPicture and three requests give one line together.
        for (const QSize& size : {QSize(24, 24), QSize(24, 24), QSize(40, 20)}) {
            const QImage image = ImageOf(Picture(c.key, size));
            EXPECT_EQ(image, PicturePlaceholder(size).convertToFormat(QImage::Format_ARGB32));
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(c.reported)) << lines[0].toStdString();
    }

    // The placeholder: a framed box with a diagonal.
    const QImage placeholder = PicturePlaceholder(QSize(10, 10));
    // Pixels run from 0 to 9, so this is the middle of the left edge. Its colour is the reference
    // for the other three edges and the diagonal.
    const QRgb frame = placeholder.pixel(0, 5);
    EXPECT_EQ(placeholder.pixel(9, 5), frame);
    EXPECT_EQ(placeholder.pixel(5, 0), frame);
    EXPECT_EQ(placeholder.pixel(5, 9), frame);
    EXPECT_EQ(placeholder.pixel(4, 4), frame);
    // This point lies on the other diagonal (6 + 3 = 9), so only the one from top left to bottom
    // right is drawn.
    EXPECT_NE(placeholder.pixel(6, 3), frame);
}

TEST_F(Pictures, KeysAreCaseBlindAndPicturesAreKeptBySize)
{
    // The kept pictures and reported keys outlast a single test. Without this, the counts below
    // would depend on which tests ran before.
    ResetPictures();
    const QPixmap first = Picture("SongNew", QSize(48, 48));
    EXPECT_EQ(ImageOf(first), ImageOf(Picture("songnew", QSize(48, 48))));
    // Copies of one pixmap share a cache key, while a second drawing would get a new one even with
    // equal pixels.
    EXPECT_EQ(Picture("songnew", QSize(48, 48)).cacheKey(), first.cacheKey()) << "drawn once";
    EXPECT_EQ(CachedPictureCount(), 1);
    const QPixmap small = Picture("songnew", QSize(16, 16));
    EXPECT_EQ(small.size(), QSize(16, 16) * qGuiApp->devicePixelRatio());
    EXPECT_EQ(CachedPictureCount(), 2);
    // An image comes in exactly the pixels asked for, unlike the pixmap above, which is scaled by
    // the screen's ratio.
    EXPECT_EQ(PictureImage("songnew", QSize(30, 30)).size(), QSize(30, 30));
    EXPECT_EQ(PictureIcon("songnew", QSize(48, 48)).availableSizes(), QList<QSize>{QSize(48, 48)});

    // An empty size draws nothing.
    EXPECT_TRUE(Picture("songnew", QSize()).isNull());
    EXPECT_TRUE(PictureIcon("songnew", QSize(0, 10)).isNull());

    // A reset forgets the kept pictures and the keys reported.
    Picture("nosuchpicture", QSize(8, 8));
    ResetPictures();
    EXPECT_EQ(CachedPictureCount(), 0);
    Picture("nosuchpicture", QSize(8, 8));
    // One line from before the reset and one from after it; without the reset the second request
    // would have been silent.
    EXPECT_EQ(lines.size(), 2);
}
