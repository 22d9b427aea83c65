// Closing the database windows (the re-login and the database commands): every window holding
// unsaved work asks first, one Cancel closes no window and keeps the user logged in; the answers
// are acted on only once all have been asked.

#include "MainWindowTestSupport.h"

#include "app/audio/pad/PadList.h"
#include "app/audio/pad/frmPad.h"
#include "app/common/SaveQuestion.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

using namespace maintest;

namespace {

// A window with unsaved work of its own: asks "First has changes" with Yes, No and Cancel, and
// notes in `events` what is done to it.
class EditedWindow : public QWidget, public iUnsavedWork {
public:
    explicit EditedWindow(QStringList& events) : m_events(events) {}
    int AskAboutUnsavedWork() override
    {
        const int answer = ui::MsgBox(QStringLiteral("First has changes"), ui::vbYesNoCancel | ui::vbQuestion);
        m_events.append(QStringLiteral("asked"));
        return answer;
    }
    void DropUnsavedWork() override
    {
        dropped = true;
        m_events.append(QStringLiteral("dropped"));
    }
    bool dropped = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_events.append(QStringLiteral("closed"));
        QWidget::closeEvent(event);
    }

private:
    QStringList& m_events;
};

class CloseDBWindows : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        InstallProgramServices();
        MakeStation("only.mdb");
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
        ASSERT_TRUE(main->Load());
        ASSERT_TRUE(Sonavel_FN::Directory() && Sonavel_FN::Directory()->IsLoggedIn());
        // A login dialog (which the re-login must not reach after a Cancel) is cancelled and noted.
        QObject::connect(&m_modals, &QTimer::timeout, &m_modals, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalsShown.append(modal->objectName());
                modal->close();
            }
        });
        m_modals.start(0);

        OpenWindows();
    }
    // An edited window, a plain one and a pad with one entry, in that order.
    void OpenWindows()
    {
        first = Open(new EditedWindow(events));
        plain = Open(new QWidget);
        pad = Open(new frmPad);
        pad->AppendToPad(cartpad::kPauseEntry, true);
        ASSERT_EQ(pad->NumberOfEntries(), 1);
        answerer.Forget();
        events.clear();
    }
    void TearDown() override
    {
        m_modals.stop();
        main.reset();
        MainFixture::TearDown();
    }
    template <typename Window> QPointer<Window> Open(Window* window)
    {
        window->setAttribute(Qt::WA_DeleteOnClose);
        main->MdiArea()->addSubWindow(window)->show();
        return window;
    }
    int OpenCount() const { return static_cast<int>(main->MdiArea()->subWindowList().size()); }

    std::unique_ptr<frmMain> main;
    QPointer<EditedWindow> first;
    QPointer<QWidget> plain;
    QPointer<frmPad> pad;
    QStringList modalsShown;
    QStringList events;

private:
    QTimer m_modals;
};

const QString kPadQuestion =
    QStringLiteral("This Pad has entries that will be lost. Do you want to save them as a Cart List?");

TEST_F(CloseDBWindows, ACancelInTheLoginCommandClosesNoWindowAndKeepsTheUser)
{
    const VTDirectory::ContactPtr user = Sonavel_FN::Directory()->CurrentUser();
    // Each window asks while every window is still open; the pad's Cancel ends the command.
    QList<int> openWhileAsked;
    answerer.onAsked = [&](const testsupport::AskedDialog&) { openWhileAsked.append(OpenCount()); };
    answerer.answers = {ui::vbNo, ui::vbCancel};
    main->mnuLogin_Click();
    QApplication::processEvents();

    EXPECT_EQ(answerer.BoxTexts(), QStringList({"First has changes", kPadQuestion}));
    EXPECT_EQ(openWhileAsked, QList<int>({3, 3}));
    EXPECT_EQ(OpenCount(), 3);
    EXPECT_TRUE(first && plain && pad);
    EXPECT_EQ(events, QStringList({"asked"}));
    EXPECT_EQ(pad->NumberOfEntries(), 1);
    EXPECT_TRUE(modalsShown.isEmpty()) << modalsShown.join(", ").toStdString();
    ASSERT_TRUE(Sonavel_FN::Directory()->IsLoggedIn());
    EXPECT_EQ(Sonavel_FN::Directory()->CurrentUser()->Reference, user->Reference);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(CloseDBWindows, TheAnswersAreActedOnOnlyOnceEveryWindowHasAnswered)
{
    struct Case {
        const char* name;
        QList<int> answers; // the first window's, then the pad's
        bool closed;
        QStringList events;
    };
    const Case cases[] = {
        {"No to both", {ui::vbNo, ui::vbNo}, true, {"asked", "dropped", "closed"}},
        {"Yes, then No", {ui::vbYes, ui::vbNo}, true, {"asked", "closed"}},
        {"Yes, then a cancelled file chooser", {ui::vbYes, ui::vbYes}, false, {"asked"}},
        {"No, then Cancel", {ui::vbNo, ui::vbCancel}, false, {"asked"}},
        {"Cancel at the first", {ui::vbCancel}, false, {"asked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            OpenWindows();
        answerer.Forget();
        events.clear();
        answerer.answers = c.answers;
        EXPECT_EQ(main->CloseDBWindows(), c.closed);
        EXPECT_EQ(answerer.BoxTexts().size(), c.answers.size());
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(OpenCount(), c.closed ? 0 : 3);
        EXPECT_EQ(first.isNull() && plain.isNull() && pad.isNull(), c.closed);
    }
}

TEST_F(CloseDBWindows, AnEmptyPadAndWindowsWithoutWorkCloseWithoutAQuestion)
{
    first->parentWidget()->close();
    pad->List().Clear();
    answerer.Forget();
    EXPECT_TRUE(main->CloseDBWindows());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join(" | ").toStdString();
    EXPECT_EQ(OpenCount(), 0);
}

} // namespace
