/*
 * Sends Qt's log messages to stderr in Qt's own message pattern, dropping warnings that start with
 * one fixed text.
 */
#include "platform/ui/QtMessages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace ui {

namespace {

void writeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

} // namespace

void InstallQtMessageHandler()
{
    // The handler is process-wide and replaces whichever was installed before.
    qInstallMessageHandler(writeQtMessage);
}

} // namespace ui
