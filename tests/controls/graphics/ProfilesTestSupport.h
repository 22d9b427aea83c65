#pragma once
// Helpers of the profile tests: profiles written straight into the registry's machine part, an
// answerer that plays back scripted answers and keeps what it was asked, and a machine part that
// can be neither read nor written.

#include "platform/registry/RegistryStore.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QList>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <optional>

namespace profiletest {

inline const QString kProfiles = QStringLiteral("SOFTWARE\\Veltrane\\Profiles");

inline registry::RegistryStore Machine()
{
    return registry::RegistryStore(registry::Part::Machine);
}

inline void AddProfile(const QString& name, const std::optional<QString>& description = std::nullopt)
{
    if (description)
        Machine().setString(kProfiles + '\\' + name, QStringLiteral("ProfileDescription"), *description);
    else
        Machine().createKey(kProfiles + '\\' + name);
}

inline void SetMultiple(uint32_t value)
{
    Machine().setNumber(kProfiles, QStringLiteral("EnableMultipleProfiles"), value);
}

inline QString Description(const QString& name)
{
    const auto value = Machine().value(kProfiles + '\\' + name, QStringLiteral("ProfileDescription"));
    return value ? value->text : QStringLiteral("<missing>");
}

// Points the machine part below a plain file: it can be neither read nor written.
inline void BlockMachinePart()
{
    QFile blocker(testsupport::TestPath(QStringLiteral("blocker")));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    qputenv("SONAVEL_MACHINE_REGISTRY",
            QFile::encodeName(testsupport::TestPath(QStringLiteral("blocker/machine.ini"))));
}

inline void UnblockMachinePart()
{
    qputenv("SONAVEL_MACHINE_REGISTRY",
            QFile::encodeName(testsupport::TestPath(QStringLiteral("registry/machine.ini"))));
}

// Plays back the scripted answers in order while it lives: message boxes answer vbOK when nothing
// is scripted, input boxes answer Cancel.
using testsupport::ScriptedAnswerer;

// A double click as the window system delivers it: press, release, double click, release.
inline void RealDoubleClick(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release2(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    for (QMouseEvent* e : {&press, &release, &dbl, &release2})
        QApplication::sendEvent(widget, e);
}

} // namespace profiletest
