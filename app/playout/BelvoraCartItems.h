#pragma once
// The carts of the maker's playout system's cart store (the Wendral) as hard-disk items, shared by
// its adapters. A reference is the cart number as text: its value is its leading decimal number
// (blanks, tabs and line feeds skipped wherever they stand, never read as a hexadecimal number, 0
// when there is none); the cart number is that value rounded, halves to even; a reference is valid
// when its value lies above 0 and not above NoCarts. An empty reference given as a start or end
// stands for the start or end of the store; an empty reference given back means none.
//
// The song and link fields lie in the cart's three description lines as the adapter's cart line
// mapping says ("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1
// LinkOtherInfo=2" by default; 1 to 3 name a line, any other value none). A full read also reads
// the .INF (Copyright and Internet), the notes (.RTF, else .TXT; plain text through platform/rtf),
// the DAB text and counts the pictures; texts are read up to 32,000 bytes. A full save writes the
// .INF and writes the notes and DAB files beside and renames them in; a file that a read cut at
// 32,000 bytes stays while the item still holds that cut. Texts written unescaped into the .INF
// lose their line breaks. Loop counts above 1023 are stored as 1023.

#include "classes/clsHardDiskItem.h"
#include "classes/iAudioCallback.h"
#include "classes/iEditHardDiskItem.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace zipctl {
class ZipControl;
}

namespace BelvoraCartItems {

// Blanks removed at both ends (only blanks, as the playout system trims).
QString TrimBlanks(const QString& text);
// The value of a reference, its cart number, and whether it is valid (see above).
double ReferenceValue(const QString& reference);
int32_t ReferenceCart(const QString& reference);
bool IsValidReference(const QString& reference);
// The description line (1 to 3) of a mapping key; 0 for none.
int32_t MappedLine(const QString& mapping, const QString& key);

// Where the versions read and write a cart's .INF differently: the characters a value is read
// with, and whether the artist's web link is kept escaped like the other Internet values (version
// 2.6) or as it stands (version 3).
struct InfoRules {
    int32_t ReadRoom = kInfoReadRoomVersion3;
    bool EscapedArtistLink = false;
    static constexpr int32_t kInfoReadRoomVersion3 = 32768;
    static constexpr int32_t kInfoReadRoomVersion2 = 255; // 254 characters and the terminator
};

// The iPlayoutSystem members of the carts, for an adapter whose cart line mapping is `mapping`.
bool IsHardDiskReferenceValid(const QString& HDRef);
// A new item of the cart, or none for an invalid reference, a cart that cannot be read or a side
// file that cannot be read.
std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& mapping, const QString& HDRef, enHDItemType ItemType,
                                                 bool FullInfo, const InfoRules& rules = {});
// 0 when saved; -1 for an invalid reference, no item, a cart that cannot be read or a cart whose
// recording is not settled (nothing written); the file error
// of a side file that cannot be written (the record then stays as it was); else WriteCartRecord's.
int32_t SaveHardDiskItem(const QString& mapping, const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem,
                         enHDItemType ItemType, bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk,
                         const InfoRules& rules = {});
// False for an invalid reference and when the cart chunk was not written; True without audio and
// for read-only audio (after its message).
bool UpdateHardDiskItemCartChunk(const QString& HDRef);
QString GetFirstHardDiskReference(const QString& StartHDRef);
QString GetLastHardDiskReference(const QString& EndHDRef);
QString GetNextHardDiskReference(const QString& StartHDRef);
QString GetPreviousHardDiskReference(const QString& StartHDRef);
QString GetFirstEmptyHardDiskReference(const QString& StartHDRef);
QString GetFirstUsedHardDiskReference(const QString& StartHDRef);
bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd);
bool CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory);
bool MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory);
bool DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory);
bool CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                     std::shared_ptr<zipctl::ZipControl>& dzip, const QString& ExtraFiles,
                                     bool SilentMode, QString& strError, bool bWriteHistory);
// The cart editor on the cart through its hook (CartEditorHooks), at most 10 open; none for a
// non-WAV cart or an eleventh editor (after their messages) and without a hook.
std::shared_ptr<iEditHardDiskItem> EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm,
                                                    bool bWriteHistory);

} // namespace BelvoraCartItems
