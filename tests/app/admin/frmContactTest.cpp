/*
 * Drives the contact card and the contacts list window through their own widgets and methods, and
 * checks the message boxes, the directory and the state of the windows afterwards. A typical test
 * sets the logged-in user's rights, puts a contact on a card, queues answers in answerer, acts,
 * and reads the box texts back. The answers have to be queued before the act, because each box is
 * answered inside the call that shows it. Printed cards go to a PDF that is read back as words
 * with their positions, and the layout tests compare widget geometry once the windows have been
 * shown.
 */
#include "DirectoryWindowsSupport.h"

#include "app/admin/ContactCard.h"
#include "app/admin/frmContact.h"
#include "app/admin/frmContacts.h"
#include "app/admin/frmDirectoryHistory.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "platform/directory/DirectoryControls.h"
#include "platform/ui/Twips.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

namespace {

using admintest::DirectoryWindowsTest;

// The three texts name different rights, so comparing a whole text also proves which right the
// save was refused for.
const QString kNoSaveContacts =
    QStringLiteral("You do not have the necessary Security Permissions to save Contacts into the Directory.");
const QString kNoSavePersonal =
    QStringLiteral("You do not have the necessary Security Permissions to save Personal Contacts into the Directory.");
const QString kNoSaveUsers =
    QStringLiteral("You do not have the necessary Security Permissions to save Users into the Directory.");

// A card window on the contact, its name edited as a user types it.
std::unique_ptr<frmContact> CardOn(const VTDirectory::ContactPtr& contact, const QString& typedName)
{
    // The contact is set first and the name typed afterwards, since setting the contact fills the
    // fields. The changed mark is set by hand because QLineEdit::setText does not emit textEdited,
    // the signal that real typing gives.
    auto card = std::make_unique<frmContact>();
    card->SetContact(contact);
    card->ctlContact->txtFullName->setText(typedName);
    card->ctlContact->SetChanged(true);
    return card;
}

// One attempt to save: the contact's kind, the user's rights and the expected outcome. The refusal
// is empty exactly where saved is true.
struct SaveCase {
    const char* what;
    bool personal;     // owned by the logged-in user, else shared
    bool withLogin;    // the contact has a login name (a user)
    bool saveContacts; // the user's rights
    bool saveUsers;
    bool savePersonal;
    bool saved;
    QString refusal; // the warning, when refused
};

TEST_F(DirectoryWindowsTest, SaveFollowsTheLoggedInUsersRights)
{
    // The owner decides between the personal and the shared right, and neither replaces the other.
    // A login name asks for the right to save users as well: the fifth row holds the shared right
    // and is still refused.
    const SaveCase cases[] = {
        {"personal contact with the personal right alone", true, false, false, false, true, true, {}},
        {"shared contact with the personal right alone", false, false, false, false, true, false, kNoSaveContacts},
        {"personal contact with the shared right alone", true, false, true, false, false, false, kNoSavePersonal},
        {"shared contact with the shared right", false, false, true, false, false, true, {}},
        {"user without the right to save users", false, true, true, false, true, false, kNoSaveUsers},
        {"user with every right", false, true, true, true, true, true, {}},
    };
    int n = 0;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fourth argument, the right to view the history, is the same in every case as it
        // plays no part in saving.
        SetRights(c.saveContacts, c.saveUsers, c.savePersonal, true);
        VTDirectory::ContactPtr contact = directory.NewContact(0);
        // An owner of 0 makes the contact a shared one.
        contact->Owner = c.personal ? Me() : 0;
        // The running number keeps names and logins apart, because saved contacts stay in the
        // directory and a login already in use would be refused for a different reason.
        auto card = CardOn(contact, QStringLiteral("Case %1").arg(++n));
        if (c.withLogin)
            card->ctlContact->txtLoginName->setText(QStringLiteral("login%1").arg(n));
        answerer.Forget();
        EXPECT_EQ(card->SaveDetails(), c.saved);
        // A new contact has the reference 0 and gets a real one when it is stored, so this tells
        // whether the save reached the directory.
        EXPECT_EQ(contact->Reference != 0, c.saved);
        EXPECT_EQ(answerer.BoxTexts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        // A refused save keeps the edits unsaved.
        EXPECT_EQ(card->ctlContact->Changed(), !c.saved);
        EXPECT_EQ(card->Button("save")->isEnabled(), !c.saved);
    }
}

TEST_F(DirectoryWindowsTest, SavingOwnDetailsTellsOfTheNextStart)
{
    frmContact card;
    card.SetContactReference(Me());
    EXPECT_EQ(card.ContactReference(), Me());
    card.ctlContact->txtJobTitle->setText(QStringLiteral("Engineer"));
    card.ctlContact->SetChanged(true);
    ASSERT_TRUE(card.SaveDetails());
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{QStringLiteral("Any changes made to your details will not take effect until you next start "
                                         "this program.")});
    // Read back from the directory and not from the card, so the change is known to be stored
    // although it takes effect only at the next start.
    EXPECT_EQ(directory.FindContactByReference(Me())->JobTitle, QStringLiteral("Engineer"));
}

TEST_F(DirectoryWindowsTest, DirectoryRefusalIsShown)
{
    AddContact(QStringLiteral("Taken"), 0, QStringLiteral("taken"));
    auto card = CardOn(directory.NewContact(0), QStringLiteral("Second"));
    // Differs from the stored login just in its letter case, so login names are compared without
    // regard to case.
    card->ctlContact->txtLoginName->setText(QStringLiteral("TAKEN"));
    EXPECT_FALSE(card->SaveDetails());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{QStringLiteral("The login name is already in use")});
}

TEST_F(DirectoryWindowsTest, WithoutALoginNothingIsSavedOrDeleted)
{
    const VTDirectory::ContactPtr shared = AddContact(QStringLiteral("Shared"));
    // The shared contact is added first, while the user is still logged in; the two refusals below
    // then have the missing login as their cause.
    directory.Logout();
    auto card = CardOn(directory.NewContact(0), QStringLiteral("Nobody's"));
    EXPECT_FALSE(card->SaveDetails());
    frmContact other;
    other.SetContact(shared);
    EXPECT_FALSE(other.DeleteContact());
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"You must be logged in to the Veltrane Directory before you can save any Contacts",
                           "You do not have the correct permissions to delete Contacts"}));
    EXPECT_TRUE(directory.FindContactByReference(shared->Reference));
}

TEST_F(DirectoryWindowsTest, WritesWaitWhileASchedulingRunIsActive)
{
    const VTDirectory::ContactPtr shared = AddContact(QStringLiteral("Shared"));
    // The flag is raised by hand just around the two writes and lowered before the directory is
    // checked.
    State().SchedulingRunActive = true;
    auto card = CardOn(directory.NewContact(0), QStringLiteral("During the run"));
    EXPECT_FALSE(card->SaveDetails());
    frmContact other;
    other.SetContact(shared);
    EXPECT_FALSE(other.DeleteContact());
    State().SchedulingRunActive = false;
    EXPECT_TRUE(directory.FindContactByReference(shared->Reference));
    // One box for the save and one for the delete: each write is refused with a message and not
    // silently dropped.
    EXPECT_EQ(answerer.Boxes().size(), 2);
}

// One attempt to delete, by the contact's owner and kind and by whether the user holds the shared
// right.
struct DeleteCase {
    const char* what;
    int owner; // 0 shared, 1 the logged-in user, 2 another user
    bool user; // the contact has a login name
    bool saveContacts;
    bool deleted;
    const char* refusal; // the warning, when refused
};

TEST_F(DirectoryWindowsTest, DeleteWithoutTheSharedRightTakesOnlyOwnPersonalContacts)
{
    // A real second user, whose reference serves as the owner in the case of another user's
    // contact.
    const VTDirectory::ContactPtr other = AddContact(QStringLiteral("Other User"), 0, QStringLiteral("other"));
    // The rows below hold this same pointer, which lets the comparison with noRight further down
    // go by address.
    const char* const noRight = "You do not have the correct permissions to delete Contacts";
    const DeleteCase cases[] = {
        {"own personal contact", 1, false, false, true, ""},
        {"shared contact", 0, false, false, false, noRight},
        {"another user's personal contact", 2, false, false, false, noRight},
        {"shared contact with the shared right", 0, false, true, true, ""},
        // The directory's own refusal is shown: deleting a user needs the right to save users.
        {"a user without the right to save users", 0, true, true, false, "You do not have the right to save users"},
    };
    int n = 0;
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The contact is created with every right and the rights are narrowed only afterwards.
        // Otherwise the setup itself could be refused.
        SetRights(true, true, true, true);
        const int32_t owner = c.owner == 0 ? 0 : c.owner == 1 ? Me() : other->Reference;
        const VTDirectory::ContactPtr contact =
            AddContact(QStringLiteral("To Delete"), owner, c.user ? QStringLiteral("user%1").arg(++n) : QString());
        SetRights(c.saveContacts, false, true, true);
        // A card from MakeNew deletes itself when it closes. The QPointer turns null at that
        // moment, which is how the test sees it.
        QPointer<frmContact> card = frmContact::MakeNew();
        card->SetContact(contact);
        card->show();
        answerer.Forget();
        // The Yes is used only where the question is asked at all; without the right the refusal
        // comes first and the answer stays in the queue.
        answerer.answers = {ui::vbYes};
        EXPECT_EQ(card->DeleteContact(), c.deleted);
        EXPECT_EQ(directory.FindContactByReference(contact->Reference) == nullptr, c.deleted);
        const QString question = "Are you sure you want to delete the Contact 'To Delete'?";
        if (c.deleted) {
            EXPECT_EQ(answerer.BoxTexts(), QStringList{question});
            EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
            // A deferred deletion waits for an event loop, and the test runs none, so the pending
            // deletions are delivered by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(card.isNull()); // the window closed
        } else {
            // There are two orders of refusal. A missing right to delete contacts is told before
            // any question, while the directory's own refusal can come only after the user has
            // said Yes.
            const QStringList expected = c.refusal == noRight ? QStringList{noRight} : QStringList{question, c.refusal};
            EXPECT_EQ(answerer.BoxTexts(), expected);
            // A refused delete leaves the window open, so the test has to free it.
            delete card.data();
        }
    }
}

TEST_F(DirectoryWindowsTest, ClosingAnEditedCardAsksFirst)
{
    // Cancel keeps the window open.
    auto card = CardOn(directory.NewContact(0), QStringLiteral("  "));
    // The name on this card is two blanks. It counts as empty, so the question speaks of "this
    // Contact" without a name.
    card->show();
    answerer.answers = {ui::vbCancel};
    EXPECT_FALSE(card->close());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Do you want to save the changes you made to this Contact?"});
    EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNoCancel | ui::vbExclamation);

    // Yes with a refused save keeps it open, and asks again next time.
    card->ctlContact->txtFullName->setText(QStringLiteral(" Named "));
    SetRights(false, false, false, false);
    answerer.Forget();
    // Three answers, used in order: Yes to the question, OK to the refusal, and No to the question
    // of the second close.
    answerer.answers = {ui::vbYes, ui::vbOK, ui::vbNo};
    EXPECT_FALSE(card->close());
    // The typed " Named " appears in the question without its blanks. The texts are read before
    // the second close adds another question.
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"Do you want to save the changes you made to the Contact 'Named'?", kNoSaveContacts}));
    EXPECT_TRUE(card->close()); // No: closes without saving
}

TEST_F(DirectoryWindowsTest, EscapeClosesTheCardAskingAboutEdits)
{
    auto card = CardOn(directory.NewContact(0), QStringLiteral("Typed"));
    card->show();
    card->activateWindow();
    // The focus is in a text field, where a user would be typing, so the Escape key has to get
    // from there to the window.
    card->ctlContact->txtFullName->setFocus();
    answerer.answers = {ui::vbCancel};
    QTest::keyClick(card->ctlContact->txtFullName, Qt::Key_Escape);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(answerer.Boxes().size(), 1);
    // Without the changed mark the same key closes the card with no question; no answer is queued
    // for one.
    card->ctlContact->SetChanged(false);
    QTest::keyClick(card->ctlContact->txtFullName, Qt::Key_Escape);
    EXPECT_FALSE(card->isVisible());
}

TEST_F(DirectoryWindowsTest, ButtonsFollowRightsAndTheCardsState)
{
    // The user may save personal contacts and see the history, but not save shared contacts or
    // users. New stays disabled, so the personal right alone does not enable it.
    SetRights(false, false, true, true);
    frmContact card;
    for (const char* key : {"new", "cutclip", "pasteclip"})
        EXPECT_FALSE(card.Button(key)->isEnabled()) << key;
    for (const char* key : {"print", "copyclip", "deleteclip", "undo", "help"})
        EXPECT_TRUE(card.Button(key)->isEnabled()) << key;
    EXPECT_EQ(card.Button("history")->toolTip(), QStringLiteral("Display this users recent activity history"));
    card.SetContactReference(Me());
    card.show();
    testsupport::SaveWindowShot(card, "frmContact");
    EXPECT_TRUE(card.Button("history")->isEnabled()); // a user: a login name
    EXPECT_TRUE(card.Button("delete")->isEnabled());
    EXPECT_FALSE(card.Button("save")->isEnabled());
    // An edit swaps the two buttons: a changed card can be saved but not deleted, an unchanged one
    // the other way round.
    card.ctlContact->SetChanged(true);
    EXPECT_TRUE(card.Button("save")->isEnabled());
    EXPECT_FALSE(card.Button("delete")->isEnabled());
    // New shows a new contact at once.
    SetRights(true, false, true, false);
    frmContact second;
    // The same contact as above has a login name, so the button is disabled by the missing right
    // alone.
    second.SetContactReference(Me());
    EXPECT_FALSE(second.Button("history")->isEnabled()); // no right to view the history
    second.Button("new")->trigger();
    // The card has moved on to a contact that is not stored yet, hence the reference 0. It had no
    // edits, so no question was asked.
    EXPECT_EQ(second.ContactReference(), 0);
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(DirectoryWindowsTest, HistoryOfAnUnknownLoginOpensNoWindow)
{
    // This contact exists only in memory. The login name passes the card but is not found in the
    // directory, so the result is null and a box explains it.
    VTDirectory::ContactPtr ghost = directory.NewContact(0);
    ghost->LoginName = QStringLiteral("nobody-here");
    frmContact card;
    card.SetContact(ghost);
    EXPECT_EQ(card.ShowUserHistory(), nullptr);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"The Login Name 'nobody-here' cannot be found in the Directory"});
}

TEST_F(DirectoryWindowsTest, HistoryOfAUserShowsTheirLastThirtyDays)
{
    const QString me = directory.CurrentUser()->LoginName;
    AddContact(QStringLiteral("Someone Else"), 0, QStringLiteral("someone"));
    const QDateTime now = QDateTime::currentDateTime();
    // The login is in capitals and the entry must still be found, so the history is matched
    // without regard to case. Each of the next two entries differs from this one in one respect
    // that should shut it out: the user, or an age of 40 days.
    AddEntry(now.addDays(-10), 64, 33, "Song Changed", "mine", me.toUpper(), "PC1");
    AddEntry(now.addDays(-10), 64, 33, "Song Changed", "theirs", "someone", "PC1");
    AddEntry(now.addDays(-40), 64, 33, "Song Changed", "too old", me, "PC1");
    frmContact card;
    card.SetContactReference(Me());
    // The window is handed to the caller, who frees it here through the unique_ptr.
    std::unique_ptr<frmDirectoryHistory> history(card.ShowUserHistory());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->dtStart->date(), QDate::currentDate().addDays(-30));
    EXPECT_EQ(history->dtEnd->date(), QDate::currentDate());
    // A row of the box has to be turned into a login name first, as its text is not simply
    // compared with one.
    EXPECT_EQ(DirectoryHistory::LoginOfRow(history->comboLoginName->currentText()), me);
    QStringList notes;
    // Column 4 of the results holds the note, the one text that tells the three entries apart.
    for (int i = 0; i < history->lvwResults->topLevelItemCount(); ++i)
        notes << history->lvwResults->topLevelItem(i)->text(4);
    EXPECT_TRUE(notes.contains("mine"));
    EXPECT_FALSE(notes.contains("theirs"));
    EXPECT_FALSE(notes.contains("too old"));
}

TEST(ContactCardValueLines, BreaksAtEveryKindOfLineEnd)
{
    EXPECT_EQ(ContactCard::ValueLines("one"), QStringList{"one"});
    // The pair \r\n is a single break, so this text gives four lines and no empty one between a
    // and b.
    EXPECT_EQ(ContactCard::ValueLines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    // Two \r in a row are two breaks, which leaves an empty line in the middle.
    EXPECT_EQ(ContactCard::ValueLines("a\r\rb"), (QStringList{"a", "", "b"}));
}

// The lines of a PDF page as pdftotext lays them out, blank ones kept.
QStringList PageLines(const QString& pdf)
{
    // Takes the first page alone; a PDF without pages gives an empty list, so indexing it is
    // avoided.
    const QStringList pages = printtest::PdfPages(pdf);
    return pages.isEmpty() ? QStringList() : pages[0].split(QLatin1Char('\n'));
}

TEST_F(DirectoryWindowsTest, PrintedCardShowsTheFieldsAtTheirPlaces)
{
    // The contact stores only the number 3, and the printed card shows the name saved under it
    // here.
    ASSERT_TRUE(directory.SaveCategory(3, QStringLiteral("Suppliers")));
    VTDirectory::ContactPtr contact = directory.NewContact(0);
    contact->FullName = "Ada Example";
    contact->JobTitle = "Producer";
    contact->Category = 3;
    // The address uses three kinds of line end, \r\n, \r and \n, and has to come out as four
    // printed lines.
    contact->Address = "1 High Street\r\nMiddleton\rShire\nUK";
    // The first phone number is left empty, so the second has to move up beside the label.
    contact->Phone2 = "0123 456";
    contact->Mobile = "07700 900";
    contact->EMail2 = "ada@example.org";
    contact->WebSite1 = "https://example.org";
    const QString pdf = testsupport::TestPath("card.pdf");
    // Answers the printer dialog in place of a user: no printer, an output file, and true for OK.
    // The rule refers to pdf, which therefore has to live as long as it is in use.
    answerer.printerSetupRule = [&](ui::PrinterSetupRequest& request) {
        request.printerName.clear();
        request.outputFile = pdf;
        return true;
    };
    frmContact card;
    card.SetContact(contact);
    card.PrintContact();
    ASSERT_EQ(answerer.Titles("PrinterSetup"), QStringList{"Print Contact Details"});
    ASSERT_TRUE(QFile::exists(pdf));
    // For a person to look at, beside the windows' pictures.
    if (const QString shots = qEnvironmentVariable("SONAVEL_WINDOW_SHOTS"); !shots.isEmpty() && QDir().mkpath(shots))
        QFile::copy(pdf, shots + "/ContactCard.pdf");

    // The lines as a reader sees them on the page: each line's words, and between two lines as
    // many empty lines as the room between them holds (whatever font the card's Arial became).
    const std::vector<printtest::PdfPage> words = printtest::PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const printtest::PdfWord* full = words[0].find("Full");
    const printtest::PdfWord* job = words[0].find("Job");
    ASSERT_TRUE(full && job);
    // The full name and the job title stand on neighbouring lines, so the distance between them is
    // the height of one line, whatever font was used.
    const double pitch = job->yMin - full->yMin;
    ASSERT_GT(pitch, 0);
    QStringList lines;
    double lastY = 0;
    for (const QString& line : words[0].lines()) {
        // A line's height on the page is taken from its first word. This works because the lines
        // of this card all begin with different words.
        const printtest::PdfWord* first = words[0].find(line.section(QLatin1Char(' '), 0, 0));
        ASSERT_TRUE(first) << line.toStdString();
        // A distance of one pitch means the lines adjoin; each further pitch adds one empty line.
        // At 3.1 pitches, lround gives 3 and the loop runs for 3 and 2, which adds two.
        if (!lines.isEmpty())
            for (int gap = int(std::lround((first->yMin - lastY) / pitch)); gap > 1; --gap)
                lines << QString();
        lines << line;
        // Remembered for the next line, whose gap is measured from here.
        lastY = first->yMin;
    }
    // The labels of empty fields such as the fax are missing, while "Company:" is printed without
    // a value. The address block is followed by two empty lines, other groups by one.
    const QStringList expected = {"Ada Example",
                                  "",
                                  "Full Name: Ada Example",
                                  "Job Title: Producer",
                                  "Company:",
                                  "Category: Suppliers",
                                  "",
                                  "Address: 1 High Street",
                                  "Middleton",
                                  "Shire",
                                  "UK",
                                  "",
                                  "",
                                  "Phone Number(s): 0123 456",
                                  "Mobile Number: 07700 900",
                                  "",
                                  "E-Mail Addresses: ada@example.org",
                                  "",
                                  "Web Site(s): https://example.org"};
    EXPECT_EQ(lines, expected);

    // Values stand 45 mm from the left, the continuation lines of the address too.
    const double leftOfLabels = full->xMin;
    int valueWords = 0;
    for (const auto& w : words[0].words)
        if (w.text == "Middleton" || w.text == "Shire" || w.text == "Producer" || w.text == "UK") {
            // PDF positions are in points, 72 to the inch: 45 / 25.4 * 72 is about 127.6. The
            // tolerance of 1.5 points is roughly half a millimetre.
            EXPECT_NEAR(w.xMin - leftOfLabels, 45 / 25.4 * 72, 1.5) << w.text.toStdString();
            ++valueWords;
        }
    // Without this count the loop would also pass if none of the four words had been found.
    EXPECT_EQ(valueWords, 4);
}

TEST_F(DirectoryWindowsTest, CardWithoutCategoryOrPhonesPrintsNoSuchLines)
{
    VTDirectory::ContactPtr contact = directory.NewContact(0);
    contact->FullName = "Plain";
    const QString pdf = testsupport::TestPath("plain.pdf");
    answerer.printerSetupRule = [&](ui::PrinterSetupRequest& request) {
        request.printerName.clear();
        request.outputFile = pdf;
        return true;
    };
    frmContact card;
    card.SetContact(contact);
    card.PrintContact();
    const QString text = PageLines(pdf).join('\n');
    EXPECT_TRUE(text.contains("Company:"));
    // The contact has only a name, so these labels must not appear at all, unlike "Company:",
    // which is printed even when empty.
    for (const char* absent : {"Category:", "Phone", "Address:", "Fax", "Mobile", "E-Mail", "Web"})
        EXPECT_FALSE(text.contains(absent)) << absent;

    // A cancelled printer dialog prints nothing.
    QFile::remove(pdf);
    // Without a rule the printer dialog counts as cancelled. The earlier PDF was removed first, so
    // a file found now could only come from a new print.
    answerer.printerSetupRule = nullptr;
    card.PrintContact();
    EXPECT_FALSE(QFile::exists(pdf));
}

// A name longer than the name column's share of the list widens the column to it, and the list and
// the window grow with it: the list shows every column whole without scrolling sideways.
TEST_F(DirectoryWindowsTest, ContactsListGrowsToItsLongestName)
{
    const QString longName = QStringLiteral("Station Scheduler of Mornings");
    AddContact(longName);
    frmContacts contacts;
    contacts.show();
    // The sizes settle only when the pending show and layout events have run, so the geometry is
    // read after this.
    QCoreApplication::processEvents();
    QTreeWidget* list = contacts.ctlContactsList->lvwContacts;
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(longName));
    // The header's length is the sum of all column widths; as long as it fits the visible area, no
    // sideways scrolling is needed.
    EXPECT_LE(list->header()->length(), list->viewport()->width());
    // The value on the right is the width of the folded window with names that fit, so the window
    // must have grown beyond it.
    EXPECT_GT(contacts.width(), ui::TwipsToPixelsX(60 + 3700 + 225 + 60 - 60));
    // The expand button and the card stay beside the list.
    EXPECT_GE(contacts.cmdExpand->x(), contacts.ctlContactsList->geometry().right());
    contacts.cmdExpand->click();
    EXPECT_GE(contacts.ctlContact->x(), contacts.cmdExpand->geometry().right());
    EXPECT_LE(contacts.ctlContact->geometry().right(), contacts.width());
}

// A user's card, whose Rights page wraps its descriptions, is given at least its least size beside
// the list: the window grows for it, and every description and the note show all their lines.
TEST_F(DirectoryWindowsTest, AUsersCardBesideTheListHasItsLeastSize)
{
    // The login name makes this contact a user, and so brings up the Rights page that this test
    // measures.
    const VTDirectory::ContactPtr user = AddContact(QStringLiteral("Morning Presenter"), 0, QStringLiteral("morning"));
    frmContacts contacts;
    contacts.cmdExpand->click();
    contacts.show();
    // Emits the list's own signal, as selecting the row would, so the window puts the contact on
    // its side card.
    Q_EMIT contacts.ctlContactsList->ContactSelected(user);
    QCoreApplication::processEvents();
    VTDirectory::uContact* card = contacts.ctlContact;
    ASSERT_TRUE(card->tabContact->isTabVisible(card->tabContact->indexOf(card->pageRights)));
    // The page is brought to the front and the events run once more, so that its labels have their
    // final sizes when they are measured.
    card->tabContact->setCurrentWidget(card->pageRights);
    QCoreApplication::processEvents();
    EXPECT_GE(card->width(), card->minimumSizeHint().width());
    EXPECT_GE(card->height(), card->minimumSizeHint().height());
    EXPECT_LE(card->geometry().right(), contacts.width());
    EXPECT_LE(card->geometry().bottom(), contacts.height());
    for (const QLabel* label : card->pageRights->findChildren<QLabel*>()) {
        // For a wrapped label heightForWidth tells the height its text needs at its present width;
        // anything less would cut off lines.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
}

TEST_F(DirectoryWindowsTest, ContactsWindowExpandsAndOpensNewCards)
{
    AddContact(QStringLiteral("Listed Person"));
    // The list window gets its cards through this shared table of makers, so the entry has to be
    // there before OpenContact and is taken back at the end.
    MainWindow::Services().WindowMakers[QStringLiteral("frmContact")] = [] {
        return static_cast<QWidget*>(frmContact::MakeNew());
    };
    frmContacts contacts;
    EXPECT_FALSE(contacts.Expanded());
    // Folded: up to the expand button; expanded: the side card too.
    EXPECT_EQ(contacts.width(), ui::TwipsToPixelsX(60 + 3700 + 225 + 60 - 60));
    contacts.cmdExpand->click();
    EXPECT_TRUE(contacts.Expanded());
    EXPECT_EQ(contacts.cmdExpand->text(), QStringLiteral("<"));
    // (The card never narrower than its least width, which its Rights page sets.)
    const int cardGrown = std::max(0, contacts.ctlContact->minimumSizeHint().width() - ui::TwipsToPixelsX(6435));
    // The four widths and the correction come to 10515 twips. To this is added what the card needs
    // beyond its 6435 twips, or nothing if it needs no more.
    EXPECT_EQ(contacts.width(), ui::TwipsToPixelsX(60 + 3960 + 6435 + 120 - 60) + cardGrown);
    EXPECT_TRUE(contacts.ctlContact->PreviewMode());

    const auto& listed = contacts.ctlContactsList->Contacts();
    const auto it = std::find_if(listed.begin(), listed.end(),
                                 [](const auto& c) { return c->FullName == QLatin1String("Listed Person"); });
    // The iterator is used as a contact from here on, so a missing entry has to end the test.
    ASSERT_NE(it, listed.end());
    Q_EMIT contacts.ctlContactsList->ContactSelected(*it);
    EXPECT_EQ(contacts.ctlContact->txtFullName->text(), QStringLiteral("Listed Person"));
    contacts.show();
    testsupport::SaveWindowShot(contacts, "frmContacts");
    // Two requests for the same contact open one card: the second brings it to the front.
    std::unique_ptr<QWidget> first(contacts.OpenContact(*it));
    ASSERT_TRUE(first);
    // The first card is still open and owned by the unique_ptr, so the second request must return
    // that same window and must not create one to be freed separately.
    QWidget* second = contacts.OpenContact(*it);
    EXPECT_EQ(second, first.get());
    // The cast goes from the widget to the interface the card also implements. It is checked first
    // because the next line uses its result.
    ASSERT_NE(dynamic_cast<iContactWindow*>(second), nullptr);
    EXPECT_EQ(dynamic_cast<iContactWindow*>(second)->ContactReference(), (*it)->Reference);
    contacts.cmdExpand->click();
    EXPECT_EQ(contacts.cmdExpand->text(), QStringLiteral(">"));
    // Drops the maker set above, which would otherwise stay registered for the tests that follow.
    MainWindow::ResetServices();
}

} // namespace
