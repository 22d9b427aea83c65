// The cart details window's operations that change the cart's files at once: the outside audio
// editor (a small script that rewrites the WAV it is given), the audio import, pictures added,
// moved and removed (a rename failure injected by a folder standing at a target name), the
// transport export and import (checked by unzip -t), deletion and the erased last plays.

#include "tests/app/audio/cartdetails/EditorWindowRig.h"

#include "app/common/frmZipStatus.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/SystemPython.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;

namespace {

// Cart 7 is the one edited, with three seconds of audio; cart 8 has two seconds and serves to
// occupy a player or the recorder; cart 12 starts blank.
constexpr int32_t kCart = 7;
constexpr int32_t kEmptyCart = 12;
constexpr int32_t kOtherCart = 8;

class CartDetailsFilesTest : public ::testing::Test {
protected:
    // No window is opened here. Tests first add pictures or replace a record, and the window has
    // to load the cart after that.
    void SetUp() override
    {
        w.rig.AddShortCart(kCart, 3.0f);
        w.rig.AddShortCart(kOtherCart, 2.0f);
        w.rig.AddCart(kEmptyCart, BlankCart(), 0);
    }
    // Builds the same record as SetUp, so its 3.0f has to change together with the one there.
    static float ShortCartLength() { return cartplayertest::ShortCart(kCart, 3.0f).AudioLength; }
    // The picture list is brought up to date at once, so tests can read its rows straight after
    // opening.
    void Open(int32_t cart)
    {
        w.Open(cart);
        w.window->UpdatePictures();
    }
    frmEditHDItem& Window() { return *w.window; }
    testsupport::ScriptedAnswerer& Answers() { return w.rig.Answers(); }

    // An editor that writes `seconds` of tone into the file it gets (nothing for 0) and notes its
    // arguments, one a line.
    QString Editor(double seconds)
    {
        QString script = testsupport::TestPath("editor.sh");
        // The loop writes each argument on a line of its own, so a path with spaces still counts
        // as one. The redirection empties the file on each run, which leaves only the latest run's
        // arguments.
        QByteArray body = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" +
                          QFile::encodeName(testsupport::TestPath("editor-args")) + "'\n";
        // For 0 seconds the script ends after noting its arguments, like an editor closed without
        // saving. Otherwise sox overwrites the file named by the first argument with a tone of
        // that length.
        if (seconds > 0)
            body += "sox -n -r 44100 -c 2 -b 16 -t wav \"$1\" synth " + QByteArray::number(seconds) + " sine 440\n";
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        // Closed before use, so the whole script is on disk when it is started.
        file.close();
        // Adds the execute permission to those the file already has; without it the script could
        // not be started as a program.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        WendralSettings().AudioEditor = script;
        WendralSettings().AudioEditorPriority = 1;
        return script;
    }
    QStringList EditorArguments()
    {
        QFile file(testsupport::TestPath("editor-args"));
        // The file exists only once the script has run, so an empty list is how the tests see that
        // the editor never started.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The text ends in a line break, and skipping empty parts keeps that from counting as a
        // further argument.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString PicturePath(int32_t cart, int k)
    {
        // The first picture carries no number: k = 1 gives ".JPG" and k = 2 gives "-2.JPG".
        return w.rig.Store().StemPath(cart) + (k <= 1 ? QStringLiteral(".JPG") : QStringLiteral("-%1.JPG").arg(k));
    }
    // A small JPEG of one colour, known afterwards by its name.
    QByteArray Picture(const QString& name, const QColor& colour)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "JPG"));
        // The encoded bytes are the key, so each picture needs a colour of its own: two equal
        // images would share one name. It also means a picture is recognised only while its file
        // is moved or copied byte for byte.
        m_pictures[bytes] = name;
        return bytes;
    }
    // The names of pictures 1..n ("?" for a file that is none of them).
    QStringList PictureContents(int32_t cart, int n)
    {
        QStringList out;
        for (int k = 1; k <= n; ++k)
            out << m_pictures.value(audiotest::FileBytes(PicturePath(cart, k)), QStringLiteral("?"));
        return out;
    }
    QMap<QByteArray, QString> m_pictures;
    QStringList Entries()
    {
        QStringList out;
        for (int i = 0; i < Window().listPictures->count(); ++i)
            out << Window().listPictures->item(i)->text();
        return out;
    }

    cartdetailstest::EditorWindowRig w{2};
};

TEST_F(CartDetailsFilesTest, TheEditorShortensTheCartsAudio)
{
    Open(kCart);
    frmEditHDItem& f = Window();
    Editor(2.0);
    // Both players hold the very cart that is to be edited. Such players are emptied for the
    // editor, unlike a player holding another cart, which stops the edit.
    ASSERT_TRUE(LoadCart(1, kCart, 100));
    ASSERT_TRUE(LoadCart(2, kCart, 100));
    // Cleared after the loading, so the lock and unlock counted below belong to the click alone.
    w.rig.Log().Lines.clear();
    f.cmdEdit_Click();
    EXPECT_EQ(EditorArguments(), QStringList({w.rig.AudioFile(kCart)})) << "the file as its one argument";
    ASSERT_EQ(w.rig.Log().Of(pnPlayerLocked).size(), 1);
    EXPECT_TRUE(w.rig.Log().Of(pnPlayerLocked).first().startsWith("160 2 ")) << "the last player, while editing";
    EXPECT_EQ(w.rig.Log().Of(pnPlayerUnlocked).size(), 1);
    EXPECT_EQ(CartPlayerTable()[1].State, cpsEmpty) << "ejected before the editor started";
    EXPECT_EQ(CartPlayerTable()[2].State, cpsEmpty) << "ejected, locked and unlocked again";
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.pnlAudioEditorRunning->isHidden());
    EXPECT_NEAR(f.EditAudioLength, 2.0f, 0.01f);
    // The cart was three seconds long and is now two, so a mark left where it was could lie past
    // the end of the audio.
    EXPECT_LE(f.EditExtro, f.EditAudioLength);
    const CartRecord stored = w.Stored(kCart);
    EXPECT_NEAR(stored.AudioLength, 2.0f, 0.01f);
    EXPECT_NEAR(stored.AudioEnd, 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(stored.AudioStart, 0);
    EXPECT_EQ(stored.Description[0].trimmed(), "Cart 7") << "the typed titles went in";
}

TEST_F(CartDetailsFilesTest, AnEmptyCartGetsATemplateThatGoesWhenTheEditorSavesNothing)
{
    struct Case {
        const char* name;
        double seconds;
        float length;
    };
    for (const Case c : {Case{"nothing saved", 0, 0}, Case{"filled", 4.0, 4.0f}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a rig and a blank cart of its own, so the audio and record of one case
        // cannot affect the other.
        cartdetailstest::EditorWindowRig rig{2};
        rig.rig.AddCart(kEmptyCart, BlankCart(), 0);
        rig.Open(kEmptyCart);
        const CartRecord before = rig.Stored(kEmptyCart);
        Editor(c.seconds);
        rig.window->cmdEdit_Click();
        // The editor was started in both cases, so the difference below comes only from what it
        // saved.
        EXPECT_EQ(EditorArguments().size(), 1);
        EXPECT_NEAR(rig.window->EditAudioLength, c.length, 0.01f);
        const QString audio = rig.rig.AudioFile(kEmptyCart);
        // The template made for the editor has to be gone again when nothing was saved, or the
        // blank cart would seem to have audio.
        EXPECT_EQ(QFileInfo::exists(audio), c.seconds > 0);
        const CartRecord after = rig.Stored(kEmptyCart);
        if (c.seconds == 0) {
            EXPECT_EQ(after.Description, before.Description) << "no record written";
            continue;
        }
        // The text boxes are counted from 1 here and the record's descriptions from 0, so box 2
        // shows Description[1].
        EXPECT_EQ(rig.window->txtDescription[2]->text(), "New Audio : 12");
        EXPECT_EQ(after.Description[0].trimmed(), QString(20, '*'));
        EXPECT_EQ(after.Description[1].trimmed(), "New Audio : 12");
        EXPECT_FLOAT_EQ(after.IntroStart, 0);
        EXPECT_NEAR(after.Extro, 4.0f, 0.01f);
    }
}

TEST_F(CartDetailsFilesTest, TheEditorWaitsForFreePlayers)
{
    Open(kCart);
    frmEditHDItem& f = Window();
    Editor(2.0);
    // Player 2 holds a different cart, so it is not emptied to make room and the edit is refused.
    ASSERT_TRUE(LoadCart(2, kOtherCart, 100));
    f.cmdEdit_Click();
    EXPECT_TRUE(Answers().BoxTexts().contains("The editing cart player is not available to edit with"));
    EXPECT_TRUE(EditorArguments().isEmpty()) << "the editor never started";
    // Player 2 is freed first, so the second refusal can only come from the recording. That
    // recording is of cart 8, so a recording of another cart is enough to hold the editor back.
    ASSERT_TRUE(EjectPlayer(2));
    ASSERT_TRUE(StartRecording(kOtherCart, 44100, 2, 1, 0, 0));
    w.rig.Advance(200);
    f.cmdEdit_Click();
    EXPECT_TRUE(Answers().BoxTexts().contains("The recording cart player is not available to edit with"));
    EXPECT_TRUE(EditorArguments().isEmpty());
    StopRecording(0);
    EXPECT_NEAR(w.Stored(kCart).AudioLength, ShortCartLength(), 0.01f) << "the cart is as it was";
}

TEST_F(CartDetailsFilesTest, ImportReplacesTheAudioOrSaysTheFileIsMissing)
{
    Open(kCart);
    frmEditHDItem& f = Window();
    const QString empty = testsupport::TestPath("empty.wav");
    // The file exists but has no bytes, and the import reports it in the same way as a missing
    // one.
    w.rig.Store().WriteRaw(empty, QByteArray());
    // The replies are queued before the click, because the handler asks its question and opens the
    // file dialog before it returns.
    Answers().answers << ui::vbYes;
    Answers().files << testsupport::Reply(empty);
    f.cmdImport_Click();
    EXPECT_TRUE(Answers().BoxTexts().contains("The file you chose (" + empty + ") cannot be found"));

    const QString wav = testsupport::TestPath("new.wav");
    ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(wav, 5.0));
    Answers().answers << ui::vbYes;
    Answers().files << testsupport::Reply(wav);
    f.cmdImport_Click();
    // Five seconds differ from the cart's first three, so the stored length, the window and the
    // audio file each show the replacement.
    EXPECT_NEAR(w.Stored(kCart).AudioLength, 5.0f, 0.01f);
    EXPECT_NEAR(f.EditAudioLength, 5.0f, 0.01f) << "the window was reloaded";
    EXPECT_EQ(audiotest::Tool("soxi", {"-D", w.rig.AudioFile(kCart)}).trimmed().left(3), "5.0");

    // No file reply is queued for this round: the request count must stay at the two from the
    // imports before.
    Answers().answers << ui::vbNo;
    f.cmdImport_Click();
    EXPECT_TRUE(Answers().FileRequests().size() == 2) << "No asks for no file";
}

TEST_F(CartDetailsFilesTest, PicturesAreAddedMovedAndRemoved)
{
    w.rig.Store().WriteSideFile(kCart, ".JPG", Picture("picture 1", Qt::darkCyan));
    w.rig.Store().WriteSideFile(kCart, "-2.JPG", Picture("picture 2", Qt::darkMagenta));
    // There is no picture 3, so the list ends at the gap and shows two entries although a fourth
    // file exists.
    w.rig.Store().WriteSideFile(kCart, "-4.JPG", Picture("after the gap", Qt::black));
    Open(kCart);
    frmEditHDItem& f = Window();
    EXPECT_EQ(Entries(), QStringList({"Picture 1", "Picture 2"}));
    EXPECT_TRUE(f.cmdClearPic->isEnabled());
    // The first picture is the selected one, so it can move down but not up.
    EXPECT_FALSE(f.cmdMovePicUp->isEnabled());
    EXPECT_TRUE(f.cmdMovePicDown->isEnabled());
    // Taken away before the import, which is about to fill numbers 3 to 5.
    QFile::remove(PicturePath(kCart, 4));

    // Three files chosen at once: the folder and the names, NUL-separated.
    const QString folder = testsupport::TestPath("photos");
    QDir().mkpath(folder);
    const std::array<QColor, 3> colours = {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString(QChar('a' + i)) + ".jpg";
        w.rig.Store().WriteRaw(folder + "/" + name, Picture("photo " + name, colours[size_t(i)]));
    }
    Answers().Forget();
    // The separators are added as QChar(0), since a zero character inside an ordinary string
    // literal would end the text there.
    Answers().files << testsupport::Reply(folder + QChar(0) + "a.jpg" + QChar(0) + "b.jpg" + QChar(0) + "c.jpg");
    f.cmdImportPicture_Click();
    // New pictures go after the existing ones, in the order in which they were chosen.
    EXPECT_EQ(PictureContents(kCart, 5),
              QStringList({"picture 1", "picture 2", "photo a.jpg", "photo b.jpg", "photo c.jpg"}));
    // Rows count from 0, so row 4 is picture 5, the last one imported.
    EXPECT_EQ(f.listPictures->currentRow(), 4);
    EXPECT_EQ(Answers().FileRequests().last().title, "Select a picture to import:");

    f.listPictures->setCurrentRow(0);
    f.cmdMovePicDown_Click();
    EXPECT_EQ(PictureContents(kCart, 2), QStringList({"picture 2", "picture 1"}));
    // The selection follows the moved picture, which lets the next click bring the same one back
    // up.
    EXPECT_EQ(f.listPictures->currentRow(), 1);
    f.cmdMovePicUp_Click();
    EXPECT_EQ(PictureContents(kCart, 2), QStringList({"picture 1", "picture 2"}));

    // Remove picture 2: No keeps it; Yes renumbers the rest.
    f.listPictures->setCurrentRow(1);
    Answers().answers << ui::vbNo;
    f.cmdClearPic_Click();
    EXPECT_EQ(Entries().size(), 5);
    Answers().answers << ui::vbYes;
    f.cmdClearPic_Click();
    EXPECT_TRUE(Answers().BoxTexts().last().contains("cannot be undone.\rAre you sure"));
    EXPECT_EQ(Answers().BoxTexts().filter("displaying the picture").size(), 0) << "every picture shown";
    // Removing picture 2 moves the later ones up by one: the photo that was number 3 is now number
    // 2, and no gap remains to cut the list short.
    EXPECT_EQ(PictureContents(kCart, 4), QStringList({"picture 1", "photo a.jpg", "photo b.jpg", "photo c.jpg"}));
    EXPECT_EQ(Entries().size(), 4);

    // A folder whose name differs from picture 3's only in case: picture 4 cannot move down.
    QDir().mkpath(w.rig.Store().PartFolder(1) + "/" + QFileInfo(PicturePath(kCart, 3)).fileName().toLower());
    // Row 2 is picture 3, whose name picture 4 should take over. When that fails, the picture
    // being removed has to come back as well, so it must not be gone for good until the others
    // have moved.
    f.listPictures->setCurrentRow(2);
    Answers().answers << ui::vbYes;
    f.cmdClearPic_Click();
    EXPECT_TRUE(Answers().BoxTexts().last().contains("moving the other pictures up"))
        << Answers().BoxTexts().last().toStdString();
    EXPECT_EQ(PictureContents(kCart, 4), QStringList({"picture 1", "photo a.jpg", "photo b.jpg", "photo c.jpg"}))
        << "every picture back in its place";
    EXPECT_EQ(Entries().size(), 4);
    w.Shoot("cartdetails-pictures", 5);
}

TEST_F(CartDetailsFilesTest, PicturesOfAnotherExtensionComeFromBitmaps)
{
    Open(kCart);
    WendralSettings().PictureFileExtension = "GIF";
    const QString bitmap = testsupport::TestPath("logo.bmp");
    // The content is not a real image: the same bytes must turn up under the .GIF name, which
    // shows that the import copies the file without converting it.
    w.rig.Store().WriteRaw(bitmap, "BM bitmap");
    Answers().files << testsupport::Reply(bitmap);
    Window().cmdImportPicture_Click();
    const ui::FileDialogRequest asked = Answers().FileRequests().last();
    // With an extension other than JPG set, the dialog asks for bitmaps.
    EXPECT_EQ(asked.filter, "Bitmap Files (*.bmp)|*.bmp|");
    EXPECT_EQ(asked.fileName, "*.BMP");
    EXPECT_EQ(audiotest::FileBytes(w.rig.Store().StemPath(kCart) + ".GIF"), "BM bitmap");
    EXPECT_EQ(Entries(), QStringList({"Picture 1"}));
}

TEST_F(CartDetailsFilesTest, TransportFilesAreWrittenWholeAndReadBack)
{
    Open(kCart);
    frmEditHDItem& f = Window();
    const QString out = testsupport::TestPath("out");
    QDir().mkpath(out);
    // The reply carries * and ? in the name, and the archive must appear as BLV00007.ZIP.
    Answers().files << testsupport::Reply(out + "/BL*V00?007.ZIP");
    f.cmdExportTransport_Click();
    const ui::FileDialogRequest asked = Answers().FileRequests().last();
    EXPECT_EQ(asked.fileName, "BLV00007.ZIP");
    EXPECT_EQ(asked.flags & ui::cdlOFNFileMustExist, 0) << "a new name may be typed";
    int rc = -1;
    audiotest::Tool("unzip", {"-t", out + "/BLV00007.ZIP"}, &rc);
    EXPECT_EQ(rc, 0);

    // A folder standing at the chosen name: reported, nothing else written there.
    QDir().mkpath(out + "/TAKEN.ZIP");
    Answers().files << testsupport::Reply(out + "/TAKEN.ZIP");
    f.cmdExportTransport_Click();
    EXPECT_TRUE(Answers().BoxTexts().last().contains("creating the Transport File"));
    // Only files are listed, hidden ones included. The folder TAKEN.ZIP therefore does not show,
    // but a working file left behind would.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"BLV00007.ZIP"}));

    // Into the empty cart through its own window.
    w.window.reset();
    // This window belongs to the test and not to the rig. As a local variable it is destroyed
    // before the fixture and its store. The cart number is set before loading, so that the
    // information loaded is that of cart 12.
    auto window = std::make_unique<frmEditHDItem>();
    window->SetEditCartNumber(kEmptyCart);
    window->LoadCartInformation();
    Answers().answers << ui::vbYes;
    Answers().files << testsupport::Reply(out + "/BLV00007.ZIP");
    window->cmdImportTransport_Click();
    // Kept as the mark for the two refused imports below, which must leave the length unchanged.
    const float imported = w.Stored(kEmptyCart).AudioLength;
    EXPECT_GT(imported, 1.5f);
    EXPECT_NEAR(window->EditAudioLength, 3.0f, 0.01f);

    // A file that is not a transport file leaves the cart as it was.
    const QString bogus = testsupport::TestPath("bogus.zip");
    w.rig.Store().WriteRaw(bogus, "not a zip");
    // The question is answered with Yes, so the refusal comes from the file and not from the user.
    Answers().answers << ui::vbYes;
    Answers().files << testsupport::Reply(bogus);
    window->cmdImportTransport_Click();
    EXPECT_FLOAT_EQ(w.Stored(kEmptyCart).AudioLength, imported);
    EXPECT_TRUE(QFileInfo::exists(w.rig.AudioFile(kEmptyCart)));

    // A hostile archive (an entry climbing out of the folder) is refused before anything is written.
    const QString hostile = testsupport::TestPath("hostile.zip");
    // Python's writestr keeps the name "../escaped.txt" as given. The archive also holds a WAV
    // under the exported name, so the refusal is due to the second entry and not to missing audio.
    const QString maker = "import zipfile,sys\n"
                          "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                          "z.writestr('BLV00007.WAV',open(sys.argv[2],'rb').read())\n"
                          "z.writestr('../escaped.txt','out of the folder')\n"
                          "z.close()\n";
    audiotest::Tool(testsupport::SystemPython(), {"-c", maker, hostile, w.rig.AudioFile(kCart)}, &rc);
    ASSERT_EQ(rc, 0);
    Answers().answers << ui::vbYes;
    Answers().files << testsupport::Reply(hostile);
    window->cmdImportTransport_Click();
    EXPECT_FLOAT_EQ(w.Stored(kEmptyCart).AudioLength, imported) << "the cart is as it was";
    EXPECT_TRUE(QFileInfo::exists(w.rig.AudioFile(kEmptyCart)));
    // Looks one level above the cart's folder, where the entry would land if it were unpacked
    // there by its name.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(w.rig.Store().PartFolder(1)).absolutePath() + "/escaped.txt"));
}

TEST_F(CartDetailsFilesTest, ZipProgressCountsTheFiles)
{
    Open(kCart);
    frmEditHDItem& f = Window();
    // The handlers are not given this window, yet the progress they report appears in it.
    auto* status = new frmZipStatus(&f);
    // Starts as true, so the handler has to set it to false itself for the check below to hold.
    bool cancel = true;
    f.dzip_ZipMinorStatus("BLV00007.WAV", 50, cancel);
    // Without a major status the number of files is still 0, and the overall progress stays at 0
    // instead of being worked out from it.
    EXPECT_EQ(status->MajorProgressValue(), 0) << "no count yet";
    EXPECT_FALSE(cancel);
    f.dzip_ZipMajorStatus("File 3 of 10", 0, cancel);
    // Index and count are taken out of the text "File 3 of 10".
    EXPECT_EQ(f.ZipFileIndex, 3);
    EXPECT_EQ(f.ZipFileCount, 10);
    f.duzip_UnZipMinorStatus("BLV00007.WAV", 50, cancel);
    // Two files are done and the third is half way: 2.5 of 10 gives 25. The count came from the
    // zip handler and is used here by the unzip one, so both share it.
    EXPECT_EQ(status->MajorProgressValue(), 25);
    EXPECT_EQ(status->MinorProgressValue(), 50);
    // The user's wish to cancel is passed on at the next status call, here the start of file 4.
    status->CancelOption = true;
    f.duzip_UnZipMajorStatus("File 4 of 10", 0, cancel);
    EXPECT_TRUE(cancel);
    delete status;
}

TEST_F(CartDetailsFilesTest, DeletionAsksAndEmptiesTheCart)
{
    w.rig.Store().WriteSideFile(kCart, ".JPG", "picture");
    Open(kCart);
    frmEditHDItem& f = Window();
    // The refused question comes first, while there are still files whose survival can be checked.
    Answers().answers << ui::vbNo;
    f.cmdDelete_Click();
    EXPECT_EQ(Answers().BoxTexts().last(), "Are you sure you want to delete cart number 7?");
    EXPECT_TRUE(QFileInfo::exists(w.rig.AudioFile(kCart)));
    Answers().answers << ui::vbYes;
    f.cmdDelete_Click();
    EXPECT_FALSE(QFileInfo::exists(w.rig.AudioFile(kCart)));
    // The picture goes together with the audio, so a cart recorded later under this number does
    // not inherit it.
    EXPECT_FALSE(QFileInfo::exists(PicturePath(kCart, 1)));
    EXPECT_TRUE(w.Stored(kCart).IsEmpty());
    EXPECT_EQ(f.EditCartNumber(), 0) << "closed as Cancel closes";
}

TEST_F(CartDetailsFilesTest, LastPlaysAreErasedOnce)
{
    CartRecord record = cartplayertest::ShortCart(kCart, 3.0f);
    record.LastPlay = {46000.5, 46001, 0, 0, 0};
    record.LastPlayLocation = {3, 4, 0, 0, 0};
    // Replaces the cart from SetUp before the window opens, so the window loads a record that
    // already has plays.
    w.rig.AddCart(kCart, record, 3.0);
    Open(kCart);
    frmEditHDItem& f = Window();
    f.cmdEraseLastPlays_Click();
    EXPECT_EQ(Answers().BoxTexts().last(), "The 'Last Play' history has been erased.");
    // With the plays gone the button is disabled, so the erasing cannot be asked for a second
    // time.
    EXPECT_FALSE(f.cmdEraseLastPlays->isEnabled());
    // The store is already changed here without the window having been saved.
    EXPECT_EQ(w.Stored(kCart).LastPlay, (std::array<double, 5>{}));
    EXPECT_EQ(w.Stored(kCart).LastPlayLocation, (std::array<int16_t, 5>{}));
    w.Shoot("cartdetails-other", 6);
}

} // namespace
