#pragma once
// The rules of the cart details window that need no window: the markers kept in order and inside
// the audio, the boxes of the preview strip, what loading makes of a stored cart (the length
// repair, the loop check boxes, the hardware tests, the copyright code), and the save's checks and
// the record it builds. The window (frmEditHDItem) copies its controls into CartDetailsEntry and
// back; these functions are tested on their own.

#include "app/audio/cartdetails/frmEditHDItem.h"
#include "app/playout/Belvora_Cart_Routines.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace CartDetailsRules {

// The markers as the window holds them (seconds from the start of the audio file).
struct CartMarkers {
    float AudioLength = 0;
    float IntroStart = 0;
    float IntroEnd = 0;
    float Extro = 0;
    float HookStart = 0;
    float HookEnd = 0;
    float LoopStart = 0;
    float LoopEnd = 0;
    bool operator==(const CartMarkers&) const = default;
};

// The earliest loop start.
inline constexpr float kMinimumLoopStart = 4.5f;
// The least length of a loop.
inline constexpr float kMinimumLoopLength = 0.5f;

// Which side changed: 0 a start marker, 1 an end marker, 2 the extro; any other value only
// bounds and rounds.
enum MarkerChange : int16_t { mcStart = 0, mcEnd = 1, mcExtro = 2 };

// Brings the markers into order after one of them changed, then within the audio (intro and extro
// within 0 and the length, the loop within 4.5 s and the length while it is on and 0 while it is
// off, the hook within 0 and the length), and rounds intro start, intro end and extro to
// hundredths (halves to even).
void ValidateMarkers(CartMarkers& markers, int16_t change, bool loopOn);

// Where the strip's boundaries were drawn (twips; unchanged for a segment not drawn).
struct StripBoundaries {
    int32_t IntroStartX = 0;
    int32_t IntroEndX = 0;
    int32_t ExtroX = 0;
};
// The boxes of the preview strip, `width` by `height` twips, in drawing order: pre-intro yellow,
// intro green, main blue, the rest red, the loop bar along the top and the hook bar along the
// bottom in white. None for a length of 0 or less.
std::vector<PreviewStripBox> PreviewStripBoxes(const CartMarkers& markers, bool loopOn, int32_t width, int32_t height,
                                               StripBoundaries& boundaries);
// The marker a press at x is near (within 45 twips, tested extro, intro end, intro start): 4, 3
// or 2; 0 for none.
int32_t MarkerNear(int32_t x, const StripBoundaries& boundaries);
// The name of the part of the cart a position lies in.
QString PositionPhase(float position, const CartMarkers& markers);

// ---- Loading ----

// Whether a stored length and the audio's length differ at two decimals (halves to even).
bool LengthNeedsRepair(float totalLength, float audioLength);
// The repaired record: the audio's length, and the extro kept only when it lies more than 0.05 s
// inside both ends, else moved to the end.
void RepairCartLength(Belvora_Cart_Routines::CartRecord& cart, float audioLength);

// The loop check boxes and count of a loop word.
struct LoopBoxes {
    bool Loop = false;
    bool MaxLoop = true;
    bool LoopJump = false;
    QString Count;
    bool operator==(const LoopBoxes&) const = default;
};
LoopBoxes LoopBoxesOf(uint16_t loopWord);
// The loop word after the count box reads `text`: bits 0-9 the number (0 for no digits, kept to
// 10 bits), bits 10-15 kept.
uint16_t LoopWordWithCount(uint16_t loopWord, const QString& text);

// The list choices of a packed hardware test: the line (0 none) and the state (0 to 3).
struct HardwareChoice {
    int16_t Line = 0;
    int16_t State = 0;
    bool operator==(const HardwareChoice&) const = default;
};
HardwareChoice HardwareChoiceOf(int16_t packed);

// The copyright codes in list order.
QStringList CopyrightCodeItems();
// The item a stored code selects (its first character equals the whole code, case blind); -1
// for none.
int CopyrightCodeIndex(const QString& code);

// ---- Saving ----

// What Apply reads from the window.
struct CartDetailsEntry {
    std::array<QString, 3> Description; // as typed
    int32_t TextColour = 0;
    int32_t BackColour = 0;
    int32_t ContentType = -1; // item data of the chosen content type; -1 none chosen
    int32_t Category = -1;    // item data of the chosen category; -1 none chosen
    int16_t EndType = 0;
    bool LoopTicked = false;
    bool MaxLoopTicked = true;
    bool LoopJumpTicked = false;
    uint16_t LoopWord = 10;
    CartMarkers Markers;
    // Intro start, intro end, extro, hook start, hook end.
    std::array<HardwareChoice, 5> Hardware{};
    // The copyright texts by key, in the order of CopyrightKeys(); the code is the chosen item's
    // first character (empty when none is chosen).
    std::array<QString, 10> Copyright{};
    int CopyrightCodeIndex = 0; // -1 none chosen
    QString ArtistWebLink;
    QString WebNotes;
    QString OnlineStoreRef;
};

// The keys of the information file's Copyright section in the order they are written.
const std::array<QString, 10>& CopyrightKeys();
inline constexpr int kCopyrightCodeKey = 7;

// Why a save was refused.
enum class ApplyRefusal { None, LoopStart, ContentType, MusicCategory, Description, IntroOrder };
// The checks of a save in their order; None when it may go on.
ApplyRefusal CheckEntry(const CartDetailsEntry& entry);
// The message of a refusal.
QString RefusalText(ApplyRefusal refusal);

// The record a save writes: the window's values over the stored record's last plays, change
// counter, file type, modification stamp, command name and audio span (kept when it lies inside
// the new length). A colour shown as the stored one keeps the stored number. The change counter
// is not advanced here.
Belvora_Cart_Routines::CartRecord BuildCartRecord(const CartDetailsEntry& entry,
                                                  const Belvora_Cart_Routines::CartRecord& stored);
// The record a save writes, with every field the user did not change kept as the store holds it:
// a field (or the fields that go together: content type and category; loop word and loop markers;
// the length and the audio span) that the window would write as it would have at its last load or
// save (`shown`, BuildCartRecord of the window and the record then) takes the value of `stored`.
// So a value the window cannot show (content type 0 with a category, a loop word of 0, the loop
// markers of a cart without a loop, an end type or hardware line it does not list) is kept
// unless the user changes it.
void KeepUnchangedFields(Belvora_Cart_Routines::CartRecord& record, const Belvora_Cart_Routines::CartRecord& shown,
                         const Belvora_Cart_Routines::CartRecord& stored);
// A description line cut or padded to 50 characters (trimmed first).
QString DescriptionLine(const QString& text);

// Whether the Copyright section is written: any of its texts holds something, or a code after
// the first is chosen.
bool CopyrightSectionWanted(const CartDetailsEntry& entry);
// Whether the Internet section is written.
bool InternetSectionWanted(const CartDetailsEntry& entry);

// The performer the copy button makes of lines 2 and 3 (`current` when both are empty).
QString CopiedPerformer(const QString& line2, const QString& line3, const QString& current);

} // namespace CartDetailsRules
