#pragma once
// Copyright report profiles: small ini files (".PRF", any letter case) that shape the copyright
// report window for one kind of return: a display name, the width of each of the fifteen grid
// columns in twips (0 hides a column on screen and in the printout) and whether the report lists
// one row per play or one row per cart with its play count.
//
//   [General]  ProfileName=<display name>   DisplayAsSummary=<0: per play, other: per cart>
//   [Display]  ColumnWidth0= ... ColumnWidth14=<twips>
//
// Profiles lie in one folder: the program's folder, or the folder SONAVEL_COPYRIGHT_PROFILES_DIR
// names. A width that is negative reads as 0; one above kMaxProfileColumnWidth is cut to it.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace CopyrightProfiles {

inline constexpr int kColumnCount = 15;
inline constexpr int32_t kMaxProfileColumnWidth = 45000; // the widest the window can be
inline constexpr int32_t kProfileNameBuffer = 255;       // names are read up to 254 characters

// The display name of a profile without one, and of a missing file.
QString UnknownProfileName();

// The folder the profiles lie in (a native path).
QString ProfilesFolder();

// The default width of a grid column in twips (0 for a column number outside 0 to 14).
int32_t DefaultColumnWidth(int column);

struct Profile {
    QString FileName; // without folder
    QString Name;     // ProfileName, or UnknownProfileName()
    std::array<int32_t, kColumnCount> ColumnWidths{};
    bool Summary = false;
};

// Reads the profile of that file name in the profile folder; a missing or unreadable file, or
// missing keys, give the defaults.
Profile ReadProfile(const QString& fileName);

// One entry of the chooser's list.
struct ListedProfile {
    QString FileName; // without folder
    QString Name;     // its display name
};

// Every profile in the folder, in file-name order.
std::vector<ListedProfile> ListProfiles();

// Writes the name and the widths into the profile of that file name in the profile folder (the
// file made when missing; DisplayAsSummary left as the file has it). False when a write failed.
bool WriteProfile(const QString& fileName, const QString& name, const std::array<int32_t, kColumnCount>& widths);

} // namespace CopyrightProfiles
