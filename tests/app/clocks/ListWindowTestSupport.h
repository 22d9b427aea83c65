#pragma once
// The list windows' tests: the station open as the program's database, the windows inside a
// main-window area as the program shows them, stand-in editor windows that note what they were
// asked to show, and real mouse clicks and keys on the lists.

#include "ClockTestSupport.h"

#include "app/clocks/RecordListWindow.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/WindowSizeLimiter.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <initializer_list>
#include <memory>

namespace listtest {

// The text pdftotext reads from a PDF, the pages joined.
inline QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// A toolbar button: its key, its tool tip and whether its tag is "edit".
struct ButtonCase {
    const char* key;
    const char* tip;
    bool edit;
};

// A reference typed into the copy's input box, the box it brings and the reference it stores.
struct CopyCase {
    const char* typed; // nullptr: Cancel
    const char* box;   // the message shown, if any
    const char* stored;
};

// A command that writes, given while a scheduling run is active.
template <typename Window> struct RunningCase {
    const char* what;
    std::function<void(Window&)> command;
};

// An editor window of either kind that notes what it was loaded with, and names that record as
// the one it edits.
class StandInEditor : public QWidget, public iClockEditor, public iAssignmentGridEditor, public iRecordEditor {
public:
    explicit StandInEditor(QStringList& loads) : m_loads(loads) {}
    void LoadClock(const QString& Reference) override
    {
        m_loads.append(QStringLiteral("clock ") + Reference);
        m_record = Reference;
    }
    void LoadDetails(const QString& Reference) override
    {
        m_loads.append(QStringLiteral("grid ") + Reference);
        m_record = Reference;
    }
    QString EditedRecord() const override { return m_record; }

private:
    QStringList& m_loads;
    QString m_record;
};

class ListWindowTest : public clocktest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        SetProgramDatabase(std::move(db));
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 900);
        area->show();
        State().MainMdiArea = area.get();
        for (const char* name : {"frmClock", "frmClockAssignments"})
            MainWindow::Services().WindowMakers[QString::fromLatin1(name)] = [this, name] {
                auto* editor = new StandInEditor(loads);
                editor->setObjectName(QString::fromLatin1(name));
                editors.append(editor);
                return static_cast<QWidget*>(editor);
            };
    }
    void TearDown() override
    {
        State().MainMdiArea = nullptr;
        area.reset();
        MainWindow::ResetServices();
        SetProgramDatabase(nullptr);
    }
    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().SVDatabase->Execute(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = Db().SVDatabase->OpenSnapshot(sql, values);
        QVariant v = rs->IsEOF() ? QVariant() : rs->Value(0);
        rs->Close();
        return v;
    }
    QStringList Column(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        jet::RecordsetPtr rs = Db().SVDatabase->OpenSnapshot(sql, values);
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Value(0).toString();
        rs->Close();
        return out;
    }

    // Shows the window in the area as the program does; its activation fills it.
    template <typename Window> Window* Open()
    {
        auto* window = new Window();
        window->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
        QApplication::processEvents();
        return window;
    }
    // Makes another window the active one and then this one again.
    void Reactivate(QWidget* window)
    {
        auto* other = new QWidget();
        QMdiSubWindow* sub = area->addSubWindow(other);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        sub->close();
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        QApplication::processEvents();
    }

    // A click on a row of the list (with the modifiers), as the user makes it.
    static void ClickRow(RecordListWindow& window, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect rect = window.list->visualRect(window.rows->index(row, 1));
        QTest::mouseClick(window.list->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    static void ClickHeading(RecordListWindow& window, int column)
    {
        QHeaderView* header = window.list->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    static void Key(RecordListWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.list, key, modifiers);
    }
    static QStringList Texts(const RecordListWindow& window, int column)
    {
        QStringList texts;
        for (int row = 0; row < window.RowCount(); ++row)
            texts << window.RowText(row, column);
        return texts;
    }
    // The enabled state of each button, in toolbar order, as "key:1" or "key:0".
    static QStringList ButtonStates(const RecordListWindow& window, const QStringList& keys)
    {
        QStringList states;
        for (const QString& key : keys) {
            const QAction* action = window.Button(key);
            states << key + (action && action->isEnabled() ? QStringLiteral(":1") : QStringLiteral(":0"));
        }
        return states;
    }

    // Points the program's printer at a PDF file in the test's folder.
    static QString PrintToPdf(const QString& name = QStringLiteral("list.pdf"))
    {
        QString pdf = testsupport::TestPath(name);
        ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
        ProgramPrinter().setOutputFileName(pdf);
        return pdf;
    }
    // Each button of the table is there with its tool tip, its tag and an icon.
    static void ExpectButtons(const RecordListWindow& window, std::initializer_list<ButtonCase> cases)
    {
        for (const ButtonCase& c : cases) {
            const QAction* action = window.Button(c.key);
            ASSERT_NE(action, nullptr) << c.key;
            EXPECT_EQ(action->toolTip(), c.tip) << c.key;
            EXPECT_EQ(action->property("tag").toString() == "edit", c.edit) << c.key;
            EXPECT_FALSE(action->icon().isNull()) << c.key;
        }
    }
    // The user's resizes are kept from the least width (in twips) and 3600 twips high up to 30000
    // twips each way.
    static void ExpectSizeLimits(const RecordListWindow& window, int minWidthTwips)
    {
        ASSERT_NE(window.HWndGrab1, nullptr);
        EXPECT_EQ(window.HWndGrab1->Limited(QSize(50, 50)),
                  QSize(ui::TwipsToPixelsX(minWidthTwips), ui::TwipsToPixelsY(3600)));
        EXPECT_EQ(window.HWndGrab1->Limited(QSize(5000, 5000)),
                  QSize(ui::TwipsToPixelsX(30000), ui::TwipsToPixelsY(30000)));
    }
    // Each command, given on the first row of a new window while a scheduling run is active, only
    // shows the wait box and asks for nothing; unchanged then checks the stored rows.
    template <typename Window>
    void ExpectRefusedWhileRunning(std::initializer_list<RunningCase<Window>> cases,
                                   const std::function<void(const char* what)>& unchanged)
    {
        for (const RunningCase<Window>& c : cases) {
            auto* window = Open<Window>();
            ClickRow(*window, 0);
            State().SchedulingRunActive = true;
            answerer.answers = {ui::vbYes, ui::vbYes};
            answerer.inputs = {testsupport::Reply("NewOne")};
            answerer.Forget();
            Boxes();
            c.command(*window);
            State().SchedulingRunActive = false;
            EXPECT_EQ(Boxes(), QStringList({CurrentActionWaitText()})) << c.what;
            EXPECT_TRUE(answerer.InputPrompts().isEmpty()) << c.what;
            unchanged(c.what);
            answerer.answers.clear();
            answerer.inputs.clear();
            window->close();
        }
    }

    std::unique_ptr<QMdiArea> area;
    QStringList loads;
    QList<QWidget*> editors;
};

} // namespace listtest
