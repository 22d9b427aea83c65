// The tests' scripted answerer: the order its script is used in, what it records, and how it
// installs itself.

#include "tests/support/ScriptedAnswerer.h"

#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <gtest/gtest.h>

using testsupport::Reply;
using testsupport::ScriptedAnswerer;

// Making the answerer is enough to install it; nothing else is set here.
TEST(ScriptedAnswerer, UnscriptedBoxesAnswerOkAndEveryOtherDialogCancel)
{
    ScriptedAnswerer answerer;
    // The answer is OK though the box offers only Yes and No: the default is not matched against
    // the buttons.
    EXPECT_EQ(ui::MsgBox("Delete?", ui::vbYesNo), ui::vbOK);
    bool cancelled = false;
    EXPECT_EQ(ui::InputBox("Name?", "Title", "typed", &cancelled), "");
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ui::BrowseForFolder("Folder?", "/start"), "");
    ui::FileDialogRequest request;
    request.fileName = "given.txt";
    EXPECT_FALSE(ui::ShowOpen(request));
    // Boxes, inputs, folders and files all go into one record.
    EXPECT_EQ(answerer.Asked().size(), 4);
}

// Sets up all the sources of an answer on one answerer and shows which wins. The cases depend on
// each other, as each may use up a queued answer.
TEST(ScriptedAnswerer, BoxesTakeAKeptAnswerThenTheQueueThenTheRuleThenTheDefault)
{
    ScriptedAnswerer answerer;
    answerer.defaultAnswer = ui::vbCancel;
    // Matches part of the text and is not used up like a queued answer.
    answerer.AnswerBoxesContaining("overwrite", ui::vbNo);
    answerer.answers = {ui::vbYes, ui::vbRetry};
    struct Case {
        const char* text;
        int buttons;
        int answer;
    };
    const Case cases[] = {
        {"Sure to overwrite?", ui::vbYesNo, ui::vbNo}, // kept, the queue untouched
        {"First", ui::vbYesNo, ui::vbYes},
        {"Second", ui::vbRetryCancel, ui::vbRetry},
        {"Third", ui::vbYesNo, ui::vbCancel}, // the queue is used up: the default
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::MsgBox(c.text, c.buttons), c.answer) << c.text;

    // Set only now, because a rule comes before the default and would have answered the third box
    // with Ignore instead of Cancel.
    answerer.boxRule = [](const testsupport::AskedDialog& d) {
        return d.buttons == ui::vbOKOnly ? ui::vbOK : ui::vbIgnore;
    };
    EXPECT_EQ(ui::MsgBox("Fourth", ui::vbAbortRetryIgnore), ui::vbIgnore);
    answerer.answers = {ui::vbAbort};
    EXPECT_EQ(ui::MsgBox("Fifth", ui::vbAbortRetryIgnore), ui::vbAbort) << "the queue before the rule";

    EXPECT_EQ(answerer.BoxTexts(), (QStringList{"Sure to overwrite?", "First", "Second", "Third", "Fourth", "Fifth"}));
    // The index counts each box asked, including the one answered by the kept answer, so 2 is the
    // box with the text Second.
    EXPECT_EQ(answerer.Boxes().at(2).buttons, ui::vbRetryCancel);
    EXPECT_EQ(answerer.Boxes().at(2).answer, ui::vbRetry);
    // No title was passed, so the record shows the program's own.
    EXPECT_EQ(answerer.Boxes().at(0).title, ui::AppTitle());
}

// Covers the three dialogs that return text or a file name; each has a queue of its own.
TEST(ScriptedAnswerer, RepliesTypeOverKeepOrCancelWhatADialogShows)
{
    ScriptedAnswerer answerer;
    // Four replies for five questions: the fifth falls to defaultInput. Ok accepts what the dialog
    // already shows, here the word default.
    answerer.inputs = {Reply("typed"), Reply::Ok(), Reply::Cancel(), Reply("")};
    answerer.defaultInput = "later";
    struct Case {
        QString result;
        bool cancelled;
    };
    // The third and fourth rows have the same result; only the flag tells a cancelled dialog from
    // an accepted one.
    const Case cases[] = {{"typed", false}, {"default", false}, {"", true}, {"", false}, {"later", false}};
    for (const Case& c : cases) {
        bool cancelled = false;
        EXPECT_EQ(ui::InputBox("Name?", "Title", "default", &cancelled), c.result);
        EXPECT_EQ(cancelled, c.cancelled) << c.result.toStdString();
    }
    EXPECT_EQ(answerer.Prompts(), QStringList(5, "Name?"));
    // The record keeps what the dialog showed at first apart from the text it ended with, so a
    // reply that types over it loses neither.
    EXPECT_EQ(answerer.Asked()[0].given, "default");
    EXPECT_EQ(answerer.Asked()[1].text, "default");
    EXPECT_FALSE(answerer.Asked()[2].accepted);

    answerer.folders = {Reply("/chosen"), Reply::Ok()};
    EXPECT_EQ(ui::BrowseForFolder("Folder?", "/start"), "/chosen");
    EXPECT_EQ(ui::BrowseForFolder("Folder?", "/start"), "/start");
    EXPECT_EQ(ui::BrowseForFolder("Folder?", "/start"), "") << "then the default, Cancel";
    EXPECT_EQ(answerer.Asked("BrowseForFolder").at(0).given, "/start");

    answerer.files = {Reply("/queued.txt")};
    // Asked only once the queue is empty. It may write into the caller's request, and its return
    // value says whether the dialog was accepted.
    answerer.fileRule = [](bool save, ui::FileDialogRequest& request) {
        request.fileName = save ? "/ruled.txt" : "";
        return save;
    };
    ui::FileDialogRequest request;
    request.title = "Open";
    EXPECT_TRUE(ui::ShowOpen(request));
    EXPECT_EQ(request.fileName, "/queued.txt");
    // The request still holds the name from the opening before, which is what the record must show
    // as given, although the rule then replaces it.
    EXPECT_TRUE(ui::ShowSave(request));
    EXPECT_EQ(request.fileName, "/ruled.txt");
    EXPECT_FALSE(ui::ShowOpen(request));
    const QList<testsupport::AskedDialog> files = answerer.Asked("FileSave");
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].request.fileName, "/queued.txt") << "the request as it came";
    EXPECT_EQ(files[0].text, "/ruled.txt");
}

// The pointer is changed between the dialogs to show that it is noted when each comes up, not when
// the record is read.
TEST(ScriptedAnswerer, NotesThePointerAndTellsAsEachDialogComesUp)
{
    ScriptedAnswerer answerer;
    QStringList told;
    answerer.onAsked = [&](const testsupport::AskedDialog& d) { told << d.kind + ":" + d.prompt; };
    ui::SetMousePointer(ui::vbHourglass);
    ui::MsgBox("Busy");
    ui::SetMousePointer(ui::vbDefault);
    ui::InputBox("Idle?");
    EXPECT_EQ(told, (QStringList{"MsgBox:Busy", "InputBox:Idle?"}));
    // Two dialogs came up but one pointer is listed, as only message boxes count here.
    EXPECT_EQ(answerer.BoxPointers(), QList<int>{ui::vbHourglass});
    answerer.Forget();
    EXPECT_TRUE(answerer.Asked().isEmpty());
}

// Answerers nest like scopes: making one installs it, and its end brings back the one before.
TEST(ScriptedAnswerer, TheOneMadeLastAnswersUntilItGoes)
{
    ScriptedAnswerer outer;
    EXPECT_EQ(ui::CurrentAnswerer(), &outer);
    {
        ScriptedAnswerer inner;
        inner.defaultAnswer = ui::vbNo;
        EXPECT_EQ(ui::MsgBox("Inner?", ui::vbYesNo), ui::vbNo);
    }
    EXPECT_EQ(ui::CurrentAnswerer(), &outer);
    EXPECT_EQ(ui::MsgBox("Outer?", ui::vbYesNo), ui::vbOK);
    // The inner question is missing here because the inner answerer recorded it.
    EXPECT_EQ(outer.BoxTexts(), QStringList{"Outer?"});

    // One that is no longer installed leaves the seam as it is when it goes.
    auto* replaced = new ScriptedAnswerer;
    ui::SetAnswerer(&outer);
    delete replaced;
    EXPECT_EQ(ui::CurrentAnswerer(), &outer);
}
