#pragma once
// Helpers shared by the scheduler database's tests: boxes answered and read back, engine errors
// caught, outside programs run.

#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

namespace dbtest {

// Answers every box with OK; the texts are read back through ui::TakeShownDialogs.
class OkAnswerer : public ui::Answerer {
public:
    int msgBox(const QString&, int, const QString&) override { return ui::vbOK; }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
};

// A test whose boxes are answered; Boxes() gives the texts shown since the last call.
class AnsweredTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    OkAnswerer m_answerer;
};

// The error report's sentence for a context and a number, up to the description.
inline QString ReportLead(const QString& context)
{
    return QStringLiteral("There was a problem ") + context + QStringLiteral(" and the error's description was reported as : \n\n");
}

// Whether a box text is the report of that context with that number.
inline bool IsReport(const QString& box, const QString& context, int number)
{
    return box.startsWith(ReportLead(context)) && box.endsWith(QStringLiteral(" (%1)").arg(number));
}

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

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Runs a program; its standard output, or empty when it failed to run.
inline QString RunProgram(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A new, empty scheduler database in the test's folder.
inline QString NewDatabase(const QString& name = QStringLiteral("station.mdb"))
{
    const QString path = testsupport::TestPath(name);
    jet::CreateDatabase(path)->Close();
    return path;
}

} // namespace dbtest
