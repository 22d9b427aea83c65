#include "tests/support/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

namespace {

constexpr std::chrono::milliseconds kTurn(100);

// How the dialog is named in the failure: its title and its class (and name).
std::string Described(QWidget* modal)
{
    QString text =
        QStringLiteral("\"%1\" (%2").arg(modal->windowTitle(), QString::fromLatin1(modal->metaObject()->className()));
    if (!modal->objectName().isEmpty())
        text += QStringLiteral(" ") + modal->objectName();
    return (text + QStringLiteral(")")).toStdString();
}

// A message box's text, to tell one box from another.
std::string Said(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box ? " It said: \"" + box->text().toStdString() + "\"" : std::string();
}

} // namespace

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds bound) : m_limit(std::max(1, static_cast<int>(bound / kTurn)))
{
    m_timer.setInterval(kTurn);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatchdog::look);
    m_timer.start();
}

std::chrono::milliseconds ModalWatchdog::CaseBound()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("SONAVEL_TEST_MODAL_WAIT_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::milliseconds(60000);
}

void ModalWatchdog::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window the test shows and drives itself, with no event loop running, waits for nothing.
    if (!modal || QThread::currentThread()->loopLevel() == 0) {
        m_modal = nullptr;
        m_turns = 0;
        return;
    }
    if (modal != m_modal) {
        m_modal = modal;
        m_turns = 0;
    }
    if (++m_turns < m_limit)
        return;
    m_turns = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(no case)");
    const std::string where = test ? test->file() : __FILE__;
    const int line = test ? test->line() : __LINE__;
    ADD_FAILURE_AT(where.c_str(), line) << name << ": the modal dialog " << Described(modal) << " waited "
                                        << m_limit * kTurn.count() / 1000.0
                                        << " s and no step of the test answered it; it was closed." << Said(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    // A dialog that refuses to be cancelled is hidden, which ends its event loop all the same.
    if (m_modal && m_modal->isVisible() && QApplication::activeModalWidget() == m_modal)
        m_modal->hide();
}

} // namespace testsupport
