#include "app/main/frmMainHelp.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/common/Registry.h"
#include "app/common/frmPrintPreview.h"
#include "app/main/ShellOpen.h"
#include "app/main/frmAbout.h"
#include "app/main/frmTip.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace frmMainHelp {

namespace {

const QString kProgramKey = QStringLiteral("Software\\Veltrane\\Sonavel");
const QString kUpdateDateValue = QStringLiteral("UpdateInformationFileDate");

QString folderOr(const QString& programFolder)
{
    return programFolder.isEmpty() ? paths::ProgramFolder() : programFolder;
}

// The file's last-modified time to the whole second, as the stored text keeps it.
std::optional<QDateTime> lastModified(const QString& path)
{
    const std::optional<QString> local = paths::TryResolve(path);
    if (!local)
        return std::nullopt;
    const QFileInfo info(*local);
    if (!info.isFile())
        return std::nullopt;
    QDateTime when = info.lastModified();
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    return when;
}

QString longTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return format.trimmed();
}

} // namespace

QString ProgramFile(const QString& programFolder, const char* name)
{
    return folderOr(programFolder) + QLatin1Char('\\') + QLatin1String(name);
}

bool FilePresent(const QString& path)
{
    return GeneralFunctions::GetFileSize(path) > 0;
}

QStringList HelpItemsToHide(const QString& programFolder)
{
    QStringList hidden;
    if (!FilePresent(ProgramFile(programFolder, kHelpFile)))
        hidden << QStringLiteral("mnuHelpContents") << QStringLiteral("mnuHelpSearch") << QStringLiteral("mnuHelpBar2");
    if (!FilePresent(ProgramFile(programFolder, kTipFile)))
        hidden << QStringLiteral("mnuHelpTip") << QStringLiteral("mnuHelpTipSep");
    if (!FilePresent(ProgramFile(programFolder, kTutorialsFile)))
        hidden << QStringLiteral("mnuTutorials") << QStringLiteral("mnuTutorialsSep");
    return hidden;
}

QString SVHomepageCaption()
{
    return QLatin1Char('&') + ProgramVersion().ProductName + QStringLiteral(" Homepage");
}

void mnuHelpContents_Click(const QString& programFolder)
{
    ShellOpen::OpenDocument(ProgramFile(programFolder, kHelpFile));
}

void mnuHelpSearch_Click(const QString& programFolder)
{
    ShellOpen::OpenDocument(ProgramFile(programFolder, kHelpFile));
}

void mnuTutorials_Click(const QString& programFolder)
{
    ShellOpen::OpenDocument(ProgramFile(programFolder, kTutorialsFile));
}

void mnuForum_Click()
{
    ShellOpen::OpenUrl(QUrl(QString::fromLatin1(kForumAddress)));
}

void mnuVeltraneSupportWebsite_Click()
{
    ShellOpen::OpenUrl(QUrl(QString::fromLatin1(kSupportAddress)));
}

void mnuVeltraneWebsite_Click()
{
    ShellOpen::OpenUrl(QUrl(QString::fromLatin1(kHomeAddress)));
}

void mnuSVHomepage_Click()
{
    ShellOpen::OpenUrl(QUrl(QString::fromLatin1(kProductAddress)));
}

void mnuHelpTip_Click(const QString& programFolder)
{
    frmTip tip(ui::DialogOwner(), folderOr(programFolder));
    tip.exec();
}

void mnuHelpAbout_Click(QWidget* owner, const QString& programFolder)
{
    frmAbout about(owner, folderOr(programFolder));
    about.exec();
}

void mnuUpdateInfo_Click(QWidget* owner, const QString& programFolder)
{
    const QString file = ProgramFile(programFolder, kUpdatesFile);
    if (!FilePresent(file))
        return;
    {
        frmPrintPreview preview(owner);
        preview.DisplayFile(file, QStringLiteral("Sonavel Update Information.."), 1, false);
    }
    if (const std::optional<QDateTime> when = lastModified(file))
        Registry::SaveRegString(Registry::HKEY_CURRENT_USER, kProgramKey, kUpdateDateValue,
                                vbrt::Format(*when, QStringLiteral("General Date")), QString());
}

std::optional<QDateTime> StoredUpdateInformationDate()
{
    const QString text =
        Registry::GetRegString(Registry::HKEY_CURRENT_USER, kProgramKey, kUpdateDateValue, QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QDateTime when = locale.toDateTime(text, shortDate + QLatin1Char(' ') + longTimeFormat(locale));
    if (when.isValid())
        return when;
    const QDate day = locale.toDate(text, shortDate);
    if (day.isValid())
        return QDateTime(day, QTime(0, 0));
    return std::nullopt;
}

bool CheckUpdateInformation(const QString& commandLine, QWidget* owner, const QString& programFolder)
{
    if (commandLine.contains(QLatin1String("/SCHEDULE"), Qt::CaseInsensitive))
        return false;
    const QString file = ProgramFile(programFolder, kUpdatesFile);
    if (!FilePresent(file))
        return false;
    const std::optional<QDateTime> stored = StoredUpdateInformationDate();
    if (stored) {
        const std::optional<QDateTime> modified = lastModified(file);
        if (!modified || *modified <= *stored)
            return false;
    }
    mnuUpdateInfo_Click(owner, programFolder);
    return true;
}

} // namespace frmMainHelp
