#pragma once
// Helpers shared by the data-access tests: an answerer that scripts the user's answers and keeps
// what was asked, file helpers and small databases.

#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

namespace dbtest {

// Answers message boxes from a queue (then with `defaultAnswer`), input boxes with `inputText`
// (or Cancel when `inputCancels`), file dialogs with `chosenFile` (or Cancel when it is empty).
class ScriptedAnswerer : public ui::Answerer {
public:
    QList<int> answers;
    int defaultAnswer = ui::vbYes;
    QString inputText;
    bool inputCancels = false;
    QString chosenFile;
    QList<ui::FileDialogRequest> fileRequests;

    int msgBox(const QString&, int, const QString&) override { return answers.isEmpty() ? defaultAnswer : answers.takeFirst(); }
    bool inputBox(const QString&, const QString&, QString& text) override
    {
        if (inputCancels)
            return false;
        text = inputText;
        return true;
    }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest& request) override
    {
        fileRequests.append(request);
        if (chosenFile.isEmpty())
            return false;
        request.fileName = chosenFile;
        return true;
    }
};

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The names in a folder, sorted.
inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The engine error number that the call raised, 0 when it raised none.
inline int ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const vbrt::VbError& e) {
        return e.number();
    }
    return 0;
}

// Runs a program and returns its standard output (empty on failure).
inline QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

inline qint64 RowCount(jet::Database& db, const QString& table)
{
    jet::RecordsetPtr rs = db.OpenTable(table);
    return rs->RecordCount();
}

} // namespace dbtest

inline const QString kJetFixtures = QStringLiteral(SONAVEL_JET_FIXTURES);
