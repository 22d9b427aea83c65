#pragma once
// Helpers of the main window's tests: boxes answered from a script and recorded, files in the
// test's folder, and stand-ins for the desktop's opener and sound player.

#include "app/main/ShellOpen.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace maintest {

struct AskedBox {
    QString prompt;
    int buttons = 0;
    QString title;
};

// Answers message boxes from a queue (then `defaultAnswer`), input boxes from a queue (an entry
// of null text cancels; then Cancel), the folder chooser with `folder` (Cancel when empty).
class ScriptedAnswerer : public ui::Answerer {
public:
    QList<int> answers;
    int defaultAnswer = ui::vbOK;
    QList<QString> inputs;
    QString folder;
    QList<AskedBox> boxes;
    QStringList inputPrompts;
    QStringList folderTitles;

    int msgBox(const QString& prompt, int buttons, const QString& title) override
    {
        boxes.append({prompt, buttons, title});
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    bool inputBox(const QString& prompt, const QString&, QString& text) override
    {
        inputPrompts.append(prompt);
        if (inputs.isEmpty())
            return false;
        const QString answer = inputs.takeFirst();
        if (answer.isNull())
            return false;
        text = answer;
        return true;
    }
    bool browseForFolder(const QString& title, QString& chosen) override
    {
        folderTitles.append(title);
        if (folder.isEmpty())
            return false;
        chosen = folder;
        return true;
    }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }

    QStringList prompts() const
    {
        QStringList list;
        for (const AskedBox& box : boxes)
            list.append(box.prompt);
        return list;
    }
};

// A test whose boxes go to a ScriptedAnswerer and whose desktop requests are recorded.
class AnsweredTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetAnswerer(&answerer);
        ui::TakeShownDialogs();
        vbrt::Err().Clear();
        ShellOpen::SetOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        ShellOpen::SetSoundPlayer([this](const QString& path) { sounds.append(path.isEmpty() ? QStringLiteral("<stop>") : path); });
    }
    void TearDown() override
    {
        ShellOpen::SetOpener(nullptr);
        ShellOpen::SetSoundPlayer(nullptr);
        ui::SetAnswerer(nullptr);
        ui::TakeShownDialogs();
        vbrt::Err().Clear();
    }

    ScriptedAnswerer answerer;
    QList<QUrl> opened;
    QStringList sounds;
};

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace maintest
