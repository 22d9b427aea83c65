#pragma once
// Configuration profiles: named sets of configuration of the maker's applications on one computer.
//
// The profiles live in the machine part of the registry under SOFTWARE\Veltrane\Profiles, one
// sub-key per profile (its name) with the text value ProfileDescription; the whole number
// EnableMultipleProfiles of the profiles key switches between one set and several. Each
// application keeps its own data for a profile under a data-location key of its own named after
// the profile; that key is either a registry key of the machine part or a folder with one
// <folder>\<name>\Settings.ini per profile. The profile dialogs only read that data, to show where
// each profile's data lies.
//
// cProfiles tells an application which profile to run with and opens the management dialog.
// Everything but the suggested profile is read from the registry at each call, so a change made
// by another application is seen at the next call. A registry write the user may not make raises
// error 70 ("Permission denied") to the caller rather than going unnoticed; the dialogs show it.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <cstdint>

class QObject;
class QWidget;

namespace ProfileLayout {

// The registry layout. All of it lies in the machine part.
inline const QString kProfilesKey = QStringLiteral("SOFTWARE\\Veltrane\\Profiles");
inline const QString kEnableMultipleProfiles = QStringLiteral("EnableMultipleProfiles");
inline const QString kProfileDescription = QStringLiteral("ProfileDescription");
inline const QString kStandardProfile = QStringLiteral("Profile1");
inline const QString kStandardDescription = QStringLiteral("Standard Profile");

// The keys removed with a profile, whatever data-location key a dialog was given.
QStringList KeysRemovedWithProfile(const QString& name);

// The kinds of a profile's data location, each the key of its icon in the dialogs' image lists.
inline const QString kLocalDrive = QStringLiteral("localdrive");
inline const QString kNetworkDrive = QStringLiteral("networkdrive");
inline const QString kServer = QStringLiteral("server");
inline const QString kNetwork = QStringLiteral("network");
inline const QString kLocal = QStringLiteral("local"); // in the image lists, not used

// The order in which the dialogs try the two connection values of the registry form.
enum class ConnectOrder { SQLServerFirst, DatabaseFirst };

// The profile names: the sub-keys of the profiles key, in the registry's order; empty when the
// key has none.
QStringList ProfileNames();

// The profile names for a dialog: when the profiles key has no sub-key, the standard profile is
// created first (ProfileDescription "Standard Profile" under ...\Profiles\Profile1) and the list
// is just "Profile1". A failed write of the standard profile is reported in `failure` (empty
// otherwise); the list is "Profile1" all the same.
QStringList ProfileNamesCreatingStandard(QString& failure);

// The description as the dialogs show it: the trimmed ProfileDescription, or the name followed
// by " Profile" when that is empty or missing.
QString DialogDescription(const QString& name);

// Whether a data-location key names a folder: it begins with two backslashes or its second
// character is ':'.
bool IsFolderLocation(const QString& dataLocationRegKey);

// The location of a profile's data as the dialogs find it (the first value that is not empty),
// or an empty text when none is found.
QString DataLocation(const QString& dataLocationRegKey, const QString& name, ConnectOrder order);

// The kind of a location: "network" for a text beginning with two backslashes, "server" for a
// connection text ("{sql", "server=" or "Data Source=", ignoring case), "networkdrive" for a
// path whose drive the system reports as remote, otherwise (and for an empty text) "localdrive".
QString LocationKind(const QString& location);

// The icon the dialogs show for a location kind (one of the kinds above, or "local").
QIcon KindIcon(const QString& kind);

// Shows a failed registry write in an exclamation box; nothing for an empty text.
void ShowWriteFailure(const QString& failure);

} // namespace ProfileLayout

class cProfiles {
public:
    cProfiles() = default;

    // The suggested profile; never empty.
    QString ProfileName() const { return m_profileName; }
    // Stores the name; an empty text stores "Profile1".
    void SetProfileName(const QString& strNewValue);

    // The profile to run with: "Profile1" while multiple profiles are off; otherwise the profile
    // chooser's answer (the chooser preselects ProfileName and answers at once when there is
    // only one profile). An empty text means the user cancelled. An empty DataLocationRegKey
    // leaves the chooser's own default, the profiles key. ParentForm is accepted and not used.
    QString GetProfileName(const QString& DataLocationRegKey = QString(), QObject* ParentForm = nullptr);

    // Shows the profile management dialog modally and returns when it has closed. The key is
    // handed to the dialog as it stands, even when empty. ParentForm is accepted and not used.
    void ManageProfiles(const QString& DataLocationRegKey = QString(), QObject* ParentForm = nullptr);

    // 1 while multiple profiles are off; otherwise the number of profiles, or 1 when there is
    // none. Creates nothing.
    int16_t NumberProfiles() const;

    // True when EnableMultipleProfiles reads non-zero (missing reads as 0).
    bool MultipleProfilesEnabled() const;
    // Writes EnableMultipleProfiles = 1 or 0; a write the user may not make raises error 70.
    void SetMultipleProfilesEnabled(bool bNewValue);

    // The profile's trimmed ProfileDescription, or the name itself when that is empty or
    // missing. Creates nothing.
    QString GetProfileDescription(const QString& ProfileName) const;

private:
    QString m_profileName = ProfileLayout::kStandardProfile;
};
