#include "app/common/frmZipStatus.h"
#include "app/common/ZIPFunctions.h"
#include "tests/platform/zip/ZipTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::TestPath;

TEST(frmZipStatus, StartsEmptyWithBarsFromZeroToAHundred)
{
    frmZipStatus form;
    form.ShowWithoutWaiting();
    EXPECT_EQ(form.windowTitle(), "Zipping - ");
    EXPECT_TRUE(form.lblMinor->text().isEmpty());
    EXPECT_EQ(form.lblMajor->text(), "Overall Progress");
    EXPECT_EQ(form.prgMinor->minimum(), 0);
    EXPECT_EQ(form.prgMajor->maximum(), 100);
    EXPECT_EQ(form.cmdCancel->text(), "Cancel");
    EXPECT_FALSE(form.CancelOption);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(frmZipStatus, ProgressIsClampedToTheBarsRange)
{
    frmZipStatus form;
    struct Case {
        int16_t written;
        int16_t shown;
    };
    for (const Case c : {Case{150, 100}, Case{-5, 0}, Case{42, 42}}) {
        form.MinorProgress(c.written);
        form.MajorProgress(c.written);
        EXPECT_EQ(form.prgMinor->value(), c.shown);
        EXPECT_EQ(form.MinorProgressValue(), c.shown);
        EXPECT_EQ(form.prgMajor->value(), c.shown);
        EXPECT_EQ(form.MajorProgressValue(), c.shown);
    }
}

TEST(frmZipStatus, CancelAndTheCloseBoxAskToStopAndTheWindowStays)
{
    frmZipStatus form;
    form.ShowWithoutWaiting();
    QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(form.CancelOption);
    EXPECT_TRUE(form.isVisible());
    form.Unload();
    EXPECT_FALSE(form.CancelOption);
    EXPECT_FALSE(form.isVisible());

    form.ShowWithoutWaiting();
    form.close();
    EXPECT_TRUE(form.CancelOption);
    EXPECT_TRUE(form.isVisible());
    form.CancelOption = false;
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.CancelOption);
    EXPECT_TRUE(form.isVisible());
}

TEST(frmZipStatus, FollowsAZipJobAndStopsItOnCancel)
{
    for (int i = 0; i < 4; ++i)
        ziptest::WriteFile(TestPath(QString("cart/BLV0000%1.WAV").arg(i)), QByteArray(20000, char('a' + i)));
    const QString zipPath = TestPath("cart.zip");
    frmZipStatus form;
    form.ShowWithoutWaiting();
    zipctl::ZipControl dzip;
    QObject::connect(&dzip, &zipctl::ZipControl::ZipMajorStatus, &form,
                     [&](const QString& text, int percent, bool& cancel) {
                         form.lblMajor->setText(text);
                         form.MajorProgress(static_cast<int16_t>(percent));
                         if (text == "File 3 of 4")
                             QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
                         cancel = form.CancelOption;
                     });
    QObject::connect(&dzip, &zipctl::ZipControl::ZipMinorStatus, &form,
                     [&](const QString& text, int percent, bool& cancel) {
                         form.lblMinor->setText(text);
                         form.MinorProgress(static_cast<int16_t>(percent));
                         cancel = form.CancelOption;
                     });
    ZIPFunctions::ResetZipControl(dzip);
    dzip.NoDirectoryNamesFlag = true;
    EXPECT_EQ(ZIPFunctions::ZipFiles(zipPath, "\"" + TestPath("cart") + "\\BLV*.WAV\"", dzip), zipctl::zeCancelled);
    EXPECT_EQ(form.lblMajor->text(), "File 3 of 4");
    EXPECT_EQ(form.lblMinor->text(), "BLV00001.WAV");
    EXPECT_EQ(form.prgMinor->value(), 100);
    EXPECT_EQ(form.prgMajor->value(), 50);
    EXPECT_FALSE(QFileInfo::exists(zipPath));
    form.Unload();

    QString message;
    ZIPFunctions::ZipErrorText(dzip.ErrorCode(), message, true);
    EXPECT_TRUE(message.isEmpty()) << "a stop has no error message";
}
