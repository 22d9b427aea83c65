#include "app/main/frmAbout.h"

#include "MainTestSupport.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Pictures.h"
#include "tests/support/WindowShots.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

namespace {

using maintest::AnsweredTest;

const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

registry::RegistryStore machine()
{
    return registry::RegistryStore(registry::Part::Machine);
}

class AboutTest : public AnsweredTest {};

TEST_F(AboutTest, ShowsTheVersionAsPlainNumbersAndTheSupportAddresses)
{
    QCoreApplication::setApplicationVersion("3.01.0053");
    frmAbout about(nullptr, testsupport::TestFolder());
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(about.windowTitle(), "About Sonavel v3");
    EXPECT_EQ(about.lblVersion->text(), "Version 3.1.53");
    EXPECT_FALSE(about.lblCopyright->text().isEmpty());

    about.lblSupportEmail_Click();
    about.lblSupportWeb_Click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(QUrl::fromPercentEncoding(opened[0].toEncoded()),
              "mailto:support@veltrane.com?subject=Sonavel v3 Version 3.1.53");
    EXPECT_EQ(opened[1].toString(), "http://www.veltrane.com/support");
}

TEST_F(AboutTest, TheLogoIsTheProgramsPicture)
{
    frmAbout about(nullptr, testsupport::TestFolder());
    EXPECT_EQ(about.picLogo->pixmap().toImage(), ui::Picture("logo", QSize(96, 96)).toImage());
    about.adjustSize();
    testsupport::SaveWindowShot(about, "about");
}

TEST_F(AboutTest, SystemInfoIsUnavailableWithoutTheRegistryValuesOrTheProgram)
{
    frmAbout about(nullptr, testsupport::TestFolder());
    about.cmdSysInfo->click();
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().at(0).prompt, "System Information Is Unavailable At This Time");
    EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbOKOnly);

    // Only the folder value, and no program in that folder.
    ASSERT_TRUE(machine().setString(kLocationKey, "MSINFO", testsupport::TestPath("tools")));
    about.StartSysInfo();
    EXPECT_EQ(answerer.Boxes().size(), 2);

    // A path that names no program.
    ASSERT_TRUE(machine().setString(kMsInfoKey, "PATH", testsupport::TestPath("missing")));
    about.StartSysInfo();
    EXPECT_EQ(answerer.Boxes().size(), 3);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(AboutTest, SystemInfoStartsTheProgramTheRegistryNames)
{
    const QString program = testsupport::TestPath("tools/MSINFO32.EXE");
    maintest::WriteFile(program, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(machine().setString(kLocationKey, "MSINFO", testsupport::TestPath("tools")));
    frmAbout about(nullptr, testsupport::TestFolder());
    about.StartSysInfo();
    EXPECT_TRUE(answerer.Boxes().isEmpty());

    ASSERT_TRUE(machine().setString(kMsInfoKey, "PATH", program));
    about.StartSysInfo();
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(AboutTest, GetKeyValueReadsTextAndNumbersAndLeavesOtherTypes)
{
    const QString key = QStringLiteral("SOFTWARE\\Test");
    ASSERT_TRUE(machine().setString(key, "Text", QStringLiteral("C:\\Tools") + QChar(0)));
    ASSERT_TRUE(machine().setNumber(key, "Number", 261));
    ASSERT_TRUE(machine().setBinary(key, "Bytes", QByteArray("\x01\x02", 2)));
    ASSERT_TRUE(machine().setString(key, "Long", QString(1100, 'x')));

    QString value = "before";
    EXPECT_TRUE(GetKeyValue(Registry::HKEY_LOCAL_MACHINE, key, "Text", value));
    EXPECT_EQ(value, "C:\\Tools");
    EXPECT_TRUE(GetKeyValue(Registry::HKEY_LOCAL_MACHINE, key, "Number", value));
    EXPECT_EQ(value, "261");
    value = "kept";
    EXPECT_TRUE(GetKeyValue(Registry::HKEY_LOCAL_MACHINE, key, "Bytes", value));
    EXPECT_EQ(value, "kept");
    for (const char* name : {"Long", "Missing"}) {
        value = "x";
        EXPECT_FALSE(GetKeyValue(Registry::HKEY_LOCAL_MACHINE, key, name, value)) << name;
        EXPECT_TRUE(value.isEmpty()) << name;
    }
    value = "x";
    EXPECT_FALSE(GetKeyValue(Registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\Nowhere", "Text", value));
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(AboutTest, TheLogoPlaysTheAboutSoundAndClosingStopsIt)
{
    {
        frmAbout silent(nullptr, testsupport::TestFolder());
        silent.picLogo_Click();
        EXPECT_TRUE(sounds.isEmpty());
        maintest::WriteFile(silent.AboutSoundFile().replace('\\', '/'), "");
        silent.picLogo_Click();
        EXPECT_TRUE(sounds.isEmpty()); // empty file: the logo stays inert
    }
    const QString file = testsupport::TestPath(GeneralFunctions::ExecutableName() + ".abt");
    maintest::WriteFile(file, "RIFF....WAVE");
    frmAbout about(nullptr, testsupport::TestFolder());
    EXPECT_EQ(about.picLogo->cursor().shape(), Qt::PointingHandCursor);
    about.show();
    QTest::mouseClick(about.picLogo, Qt::LeftButton);
    QTest::mouseClick(about.picLogo, Qt::LeftButton);
    EXPECT_EQ(sounds, QStringList({file, file}));
    about.cmdOK->click();
    EXPECT_EQ(sounds.last(), "<stop>");
    EXPECT_FALSE(about.isVisible());
}

} // namespace
