// The Contacts/Users menu: once the windows' makers are installed, its entries open the contacts
// list, a new contact card and the directory history in the main window's area, and the list
// opens cards there too.

#include "StartedMainSupport.h"

#include "app/admin/frmContact.h"
#include "app/admin/frmContacts.h"
#include "app/admin/frmDirectoryHistory.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace maintest;

namespace {

class ContactsMenu : public StartedMainFixture {
protected:
    template <typename Window> std::vector<Window*> Open() const { return AreaWindows<Window>(); }
};

TEST_F(ContactsMenu, EntriesOpenTheirWindows)
{
    InstallProgramServices();
    MakeStation("only.mdb");
    main = std::make_unique<frmMain>();
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
    ASSERT_TRUE(main->Load());
    ASSERT_TRUE(Sonavel_FN::Directory() && Sonavel_FN::Directory()->IsLoggedIn());
    for (const char* entry : {"mnuUsersNew", "mnuUsersDisplayAll", "mnuUsersHistory"})
        EXPECT_TRUE(main->Item(entry)->isEnabled()) << entry;

    main->Click("mnuUsersNew");
    QApplication::processEvents();
    ASSERT_EQ(Open<frmContact>().size(), 1U);
    EXPECT_EQ(Open<frmContact>()[0]->ContactReference(), 0);

    main->Click("mnuUsersDisplayAll");
    QApplication::processEvents();
    ASSERT_EQ(Open<frmContacts>().size(), 1U);
    frmContacts* contacts = Open<frmContacts>()[0];
    const VTDirectory::ContactPtr me = Sonavel_FN::Directory()->CurrentUser();
    ASSERT_TRUE(contacts->OpenContact(me));
    EXPECT_EQ(Open<frmContact>().size(), 2U);
    EXPECT_EQ(Open<frmContact>()[1]->ContactReference(), me->Reference);
    // The menu's list is the one window: asked again, it comes to the front.
    main->Click("mnuUsersDisplayAll");
    EXPECT_EQ(Open<frmContacts>().size(), 1U);

    main->Click("mnuUsersHistory");
    QApplication::processEvents();
    EXPECT_EQ(Open<frmDirectoryHistory>().size(), 1U);
}

} // namespace
