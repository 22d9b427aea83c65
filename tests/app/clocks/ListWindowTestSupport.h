#pragma once
// The list windows' tests: the station open as the program's database, the windows inside a
// main-window area as the program shows them, stand-in editor windows that note what they were
// asked to show, and real mouse clicks and keys on the lists.

#include "ClockTestSupport.h"

#include "app/clocks/RecordListWindow.h"
#include "app/common/MainServices.h"
#include "app/common/WindowInterfaces.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace listtest {

// An editor window of either kind that notes what it was loaded with.
class StandInEditor : public QWidget, public iClockEditor, public iAssignmentGridEditor {
public:
    explicit StandInEditor(QStringList& loads) : m_loads(loads) {}
    void LoadClock(const QString& Reference) override { m_loads.append(QStringLiteral("clock ") + Reference); }
    void LoadDetails(const QString& Reference) override { m_loads.append(QStringLiteral("grid ") + Reference); }

private:
    QStringList& m_loads;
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
            MainWindow::Services().WindowMakers[QString::fromLatin1(name)] = [this] {
                auto* editor = new StandInEditor(loads);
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

    std::unique_ptr<QMdiArea> area;
    QStringList loads;
    QList<QWidget*> editors;
};

} // namespace listtest
