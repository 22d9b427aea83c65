// The main window's entries of the copy between databases and of the import from another
// scheduler open their windows from the program's window catalogue.

#include "MainWindowTestSupport.h"

#include "app/admin/frmCopyDBInfo.h"
#include "app/admin/frmImportDatabase.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace maintest;

namespace {

class AdminCopyOpenersTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        InstallProgramServices();
        MakeStation("only.mdb");
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
        ASSERT_TRUE(main->Load());
    }
    void TearDown() override
    {
        main.reset();
        MainFixture::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(AdminCopyOpenersTest, CopyEntryOpensTheCopyWindow)
{
    main->Click(QStringLiteral("mnuCopyDBInfo"));
    frmCopyDBInfo* window = main->findChild<frmCopyDBInfo*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lvwDatabases->topLevelItemCount(), 0); // no other station in the folder
}

TEST_F(AdminCopyOpenersTest, ImportEntryOpensTheImportWindowModally)
{
    bool seen = false;
    QTimer::singleShot(0, main.get(), [&] {
        auto* dialog = qobject_cast<frmImportDatabase*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->cmdCancel->click();
    });
    main->Click(QStringLiteral("mnuImportFromAnotherScheduler"));
    EXPECT_TRUE(seen);
}

} // namespace
