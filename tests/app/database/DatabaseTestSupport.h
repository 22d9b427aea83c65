#pragma once
// Helpers shared by the scheduler database's tests: boxes answered from a script and read back,
// engine errors caught, files, outside programs, small databases and the public Jet samples.

#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

// The folder of the public Jet sample files.
inline const QString kJetFixtures = QStringLiteral(SONAVEL_JET_FIXTURES);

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

    int msgBox(const QString&, int, const QString&) override
    {
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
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

// A test whose boxes are answered OK (input boxes and dialogs Cancel); Boxes() gives the texts of
// the message boxes shown since the last call.
class AnsweredTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_answerer.defaultAnswer = ui::vbOK;
        m_answerer.inputCancels = true;
        ui::SetAnswerer(&m_answerer);
        ui::TakeShownDialogs();
        vbrt::Err().Clear();
    }
    void TearDown() override
    {
        ui::SetAnswerer(nullptr);
        ui::TakeShownDialogs();
        vbrt::Err().Clear();
    }
    static QStringList Boxes()
    {
        QStringList texts;
        const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
        for (const ui::ShownDialog& d : shown)
            if (d.kind == QLatin1String("MsgBox"))
                texts << d.text;
        return texts;
    }

private:
    ScriptedAnswerer m_answerer;
};

// The error report's sentence for a context, up to the description.
inline QString ReportLead(const QString& context)
{
    return QStringLiteral("There was a problem ") + context +
           QStringLiteral(" and the error's description was reported as : \n\n");
}

// Whether a box text is the report of that context with that number.
inline bool IsReport(const QString& box, const QString& context, int number)
{
    return box.startsWith(ReportLead(context)) && box.endsWith(QStringLiteral(" (%1)").arg(number));
}

// The engine error number that the call raised (the pending error cleared), 0 when it raised none.
inline int ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        return e.number();
    }
    return 0;
}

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

// Runs a program and returns its standard output (empty when it failed to run).
inline QByteArray RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

inline qint64 RowCount(jet::Database& db, const QString& table)
{
    jet::RecordsetPtr rs = db.OpenTable(table);
    return rs->RecordCount();
}

// A new, empty scheduler database in the test's folder.
inline QString NewDatabase(const QString& name = QStringLiteral("station.mdb"))
{
    const QString path = testsupport::TestPath(name);
    jet::CreateDatabase(path)->Close();
    return path;
}

} // namespace dbtest
