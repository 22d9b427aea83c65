#include "controls/graphics/cProfiles.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/Registry.h"
#include "controls/graphics/cRegistryHelper.h"
#include "controls/graphics/frmProfileManagement.h"
#include "controls/graphics/frmProfiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Strings.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <memory>

namespace ProfileLayout {

namespace {

constexpr int32_t kMachine = Registry::HKEY_LOCAL_MACHINE;

QString profileKey(const QString& name)
{
    return kProfilesKey + QLatin1Char('\\') + name;
}

QString trimmedRegString(const QString& key, const QString& valueName)
{
    return vbrt::Trim(RegistryHelper().GetRegString(kMachine, key, valueName, QString()));
}

} // namespace

QStringList KeysRemovedWithProfile(const QString& name)
{
    return {profileKey(name), QStringLiteral("SOFTWARE\\Veltrane\\Wendral\\Profiles\\") + name,
            QStringLiteral("SOFTWARE\\Veltrane\\Belvora v3\\Profiles\\") + name};
}

QStringList ProfileNames()
{
    int32_t root = kMachine;
    const QString joined = RegistryHelper().GetRegSubkeys(root, kProfilesKey);
    if (joined.isEmpty())
        return {};
    return joined.split(QLatin1Char('|'));
}

QStringList ProfileNamesCreatingStandard(QString& failure)
{
    failure.clear();
    QStringList names = ProfileNames();
    if (!names.isEmpty())
        return names;
    try {
        RegistryHelper().SaveRegString(kMachine, profileKey(kStandardProfile), kProfileDescription,
                                       kStandardDescription, QString());
    } catch (const vbrt::VbError& error) {
        failure = QStringLiteral("The standard profile could not be created.\n\n") + error.description();
    }
    return {kStandardProfile};
}

QString DialogDescription(const QString& name)
{
    const QString description = trimmedRegString(profileKey(name), kProfileDescription);
    return description.isEmpty() ? name + QStringLiteral(" Profile") : description;
}

bool IsFolderLocation(const QString& dataLocationRegKey)
{
    return dataLocationRegKey.startsWith(QLatin1String("\\\\")) ||
           (dataLocationRegKey.size() >= 2 && dataLocationRegKey.at(1) == QLatin1Char(':'));
}

QString DataLocation(const QString& dataLocationRegKey, const QString& name, ConnectOrder order)
{
    cRegistryHelper& helper = RegistryHelper();
    if (IsFolderLocation(dataLocationRegKey)) {
        const QString file = dataLocationRegKey + QLatin1Char('\\') + name + QStringLiteral("\\Settings.ini");
        const std::pair<const char*, const char*> tries[] = {
            {"Database", "Connect"}, {"Database", "Location"}, {"FileLocations", "Data"}};
        for (const auto& [section, key] : tries) {
            QString value = helper.GetIniString(QLatin1String(section), QLatin1String(key), QString(), file);
            if (!value.isEmpty())
                return value;
        }
        return QString();
    }
    const QString key = dataLocationRegKey + QLatin1Char('\\') + name;
    const QString fileLocations = key + QStringLiteral("\\FileLocations");
    const QString sqlServer = QStringLiteral("SQLServerConnect");
    const QString databaseConnect = QStringLiteral("DatabaseConnect");
    const std::pair<QString, QString> tries[] = {
        {fileLocations, order == ConnectOrder::SQLServerFirst ? sqlServer : databaseConnect},
        {fileLocations, order == ConnectOrder::SQLServerFirst ? databaseConnect : sqlServer},
        {key, databaseConnect},
        {key, QStringLiteral("DatabasePath")},
        {key, QStringLiteral("AudioLocation1")},
        {fileLocations, QStringLiteral("Data")},
    };
    for (const auto& [path, valueName] : tries) {
        QString value = trimmedRegString(path, valueName);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString LocationKind(const QString& location)
{
    if (location.isEmpty())
        return kLocalDrive;
    if (location.startsWith(QLatin1String("\\\\")))
        return kNetwork;
    for (const char* mark : {"{sql", "server=", "Data Source="}) {
        if (location.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return kServer;
    }
    // The drive of the first two characters: remote when its folder lies on a network file
    // system (the drives the path layer maps, typed from the mount table).
    if (location.size() >= 2 && location.at(1) == QLatin1Char(':') && location.at(0).isLetter()) {
        const QString remote = GeneralFunctions::GetDrivesOfType(GeneralFunctions::DRIVE_REMOTE);
        if (remote.contains(location.at(0), Qt::CaseInsensitive))
            return kNetworkDrive;
    }
    return kLocalDrive;
}

QIcon KindIcon(const QString& kind)
{
    // Drawn here: a drive box, a drive box with a cable, a database drum, a share (globe).
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor outline(40, 40, 40);
    painter.setPen(QPen(outline, 1.5));
    if (kind == kServer) {
        painter.setBrush(QColor(210, 180, 90));
        painter.drawRect(QRectF(7, 7, 18, 19));
        painter.drawEllipse(QRectF(7, 3, 18, 8));
        painter.drawArc(QRectF(7, 10, 18, 8), 180 * 16, 180 * 16);
        painter.drawArc(QRectF(7, 16, 18, 8), 180 * 16, 180 * 16);
        painter.drawEllipse(QRectF(7, 22, 18, 8));
    } else if (kind == kNetwork) {
        painter.setBrush(QColor(90, 150, 220));
        painter.drawEllipse(QRectF(4, 4, 24, 24));
        painter.drawEllipse(QRectF(11, 4, 10, 24));
        painter.drawLine(QPointF(4, 16), QPointF(28, 16));
    } else {
        painter.setBrush(kind == kLocal ? QColor(170, 200, 170) : QColor(190, 190, 190));
        painter.drawRoundedRect(QRectF(3, 9, 26, 12), 2, 2);
        painter.setBrush(QColor(60, 200, 60));
        painter.drawEllipse(QRectF(22, 13, 4, 4));
        if (kind == kNetworkDrive) {
            painter.setPen(QPen(QColor(30, 60, 160), 2));
            painter.drawLine(QPointF(16, 21), QPointF(16, 28));
            painter.drawLine(QPointF(6, 28), QPointF(26, 28));
        }
    }
    painter.end();
    return QIcon(pixmap);
}

void ShowWriteFailure(const QString& failure)
{
    if (!failure.isEmpty())
        ui::MsgBox(failure, ui::vbExclamation);
}

} // namespace ProfileLayout

using namespace ProfileLayout;

void cProfiles::SetProfileName(const QString& strNewValue)
{
    m_profileName = strNewValue.isEmpty() ? kStandardProfile : strNewValue;
}

QString cProfiles::GetProfileName(const QString& DataLocationRegKey, QObject* /*ParentForm*/)
{
    int32_t none = 0;
    if (RegistryHelper().GetRegLong(Registry::HKEY_LOCAL_MACHINE, kProfilesKey, kEnableMultipleProfiles, none) == 0)
        return kStandardProfile;
    const int pointer = ui::MousePointer();
    QString name;
    {
        auto chooser = std::make_unique<frmProfiles>();
        if (!DataLocationRegKey.isEmpty())
            chooser->DataLocationRegKey = DataLocationRegKey;
        name = chooser->GetProfileName(m_profileName);
        vbrt::DoEvents();
    }
    ui::SetMousePointer(pointer);
    return name;
}

void cProfiles::ManageProfiles(const QString& DataLocationRegKey, QObject* ParentForm)
{
    // Over the window it blocks: the form it was asked from, else the active window.
    auto* owner = qobject_cast<QWidget*>(ParentForm);
    auto dialog = std::make_unique<frmProfileManagement>(owner ? owner->window() : ui::DialogOwner());
    dialog->DataLocationRegKey = DataLocationRegKey;
    dialog->UpdateDisplay();
    dialog->exec();
}

int16_t cProfiles::NumberProfiles() const
{
    if (!MultipleProfilesEnabled())
        return 1;
    const qsizetype count = ProfileNames().size();
    if (count == 0)
        return 1;
    return static_cast<int16_t>(std::min<qsizetype>(count, INT16_MAX));
}

bool cProfiles::MultipleProfilesEnabled() const
{
    int32_t none = 0;
    return RegistryHelper().GetRegLong(Registry::HKEY_LOCAL_MACHINE, kProfilesKey, kEnableMultipleProfiles, none) != 0;
}

void cProfiles::SetMultipleProfilesEnabled(bool bNewValue)
{
    // A write the user may not make raises error 70 to the caller.
    RegistryHelper().SaveRegLong(Registry::HKEY_LOCAL_MACHINE, kProfilesKey, kEnableMultipleProfiles, bNewValue ? 1 : 0,
                                 0);
}

QString cProfiles::GetProfileDescription(const QString& ProfileName) const
{
    const QString description = vbrt::Trim(RegistryHelper().GetRegString(
        Registry::HKEY_LOCAL_MACHINE, kProfilesKey + QLatin1Char('\\') + ProfileName, kProfileDescription, QString()));
    return description.isEmpty() ? ProfileName : description;
}
