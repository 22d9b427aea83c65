#pragma once
// The cart store of the maker's playout system (its cart wall, the Wendral): numbered carts 1 to
// NoCarts, each one 300-byte record plus a family of files named after its number.
//
// - The records: CartRecord (the working form) and CartFileRecord (the stored form, the playout
//   system's own bytes, also nested in its play-log records), the empty cart and the conversions.
// - Names: a cart's part (11 parts: 1000 carts each for 1 to 10000, part 11 above), its part
//   folder, list file and record number, and the stem "BLV" + five digits of its files.
// - Settings: WendralSettings(), read once at start-up by LoadWendralSettings from the profile's
//   ini file and the store's Wendrl.ini; the part folders; the cart players' devices and colours.
// - Part lists: ConnectWendralParts opens the part lists (shared, for the run, for reading) and
//   pads them; ReadCartRecord and WriteCartRecord read and store one record (a record is one
//   positioned write; the first write of a part opens its list for writing, and each write
//   reopens it); DeleteCart empties a cart. What only reads never creates a part list: one that
//   does not exist holds no carts.
//
// Results: 0 for success, -1 for an invalid cart number, a part that cannot be connected or a
// refused operation, otherwise the runtime's file error number. Everything runs on the user
// interface thread; the program-wide tables below are not locked.

#include "app/scheduling/RecordFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace Belvora_Cart_Routines {

// ---- Records ---------------------------------------------------------------------------------

inline constexpr int kCartDescriptionLength = 50;
inline constexpr int kCartCommandNameLength = 12;
inline constexpr int kCartFileRecordLength = 300;
// TotalLength of an empty cart.
inline constexpr float kBlankCartMarker = -1.0f;

// LoopWord bits.
inline constexpr uint16_t kLoopDefined = 0x8000;
inline constexpr uint16_t kLoopRunOut = 0x4000; // the current pass runs out when the loop is ended
inline constexpr uint16_t kLoopEndless = 0x2000;
inline constexpr uint16_t kLoopCountMask = 0x03FF;

// ExtraContentFlags bits (0: not worked out yet).
inline constexpr int32_t kExtraNotes = 1;
inline constexpr int32_t kExtraDabNotes = 2;
inline constexpr int32_t kExtraWebNotes = 4;

// A cart in its working form. Seconds count from the start of the audio file. Description lines
// are exactly 50 characters, space-padded (Description[0] is the first line).
struct CartRecord {
    std::array<QString, 3> Description;
    int32_t BackColour = 0; // Windows colour value, red in the low byte
    int32_t TextColour = 0;
    int16_t EndType = 0; // 0 non-specific, 1 end, 2 fades, 4 sustain
    float HookStart = 0;
    float HookEnd = 0;
    // Hardware events, packed as state * 1024 + line; 0 = none.
    int16_t IntroStartHW = 0;
    int16_t IntroEndHW = 0;
    int16_t ExtroHW = 0;
    int16_t HookStartHW = 0;
    int16_t HookEndHW = 0;
    std::array<double, 5> LastPlay{}; // day serial (day 0 = 30 December 1899) with the time as fraction
    std::array<int16_t, 5> LastPlayLocation{};
    float IntroStart = 0;
    float IntroEnd = 0;
    float Extro = 0;
    float TotalLength = 0; // -1 marks an empty cart
    float AudioStart = 0;
    float AudioEnd = 0;
    float AudioLength = 0;
    float LoopStart = 0;
    float LoopEnd = 0;
    uint16_t LoopWord = 0;
    int32_t ExtraContentFlags = 0;
    int16_t ChangeCount = 0;
    int32_t FileType = 0;         // carried unchanged
    int32_t LastModifiedDate = 0; // carried unchanged
    float LastModifiedTime = 0;   // carried unchanged
    uint8_t ContentTypeNumber = 0;
    uint8_t CategoryNumber = 0;
    QString CommandName; // 12 characters in the stored form

    bool IsEmpty() const { return TotalLength == kBlankCartMarker; }
    bool operator==(const CartRecord&) const = default;
};

// A cart in its stored form: exactly 300 bytes, little-endian numbers, Windows-1252 texts padded
// with spaces, no padding between fields.
struct CartFileRecord {
    std::array<char, kCartFileRecordLength> Bytes{};

    QByteArray ToBytes() const { return QByteArray(Bytes.data(), kCartFileRecordLength); }
    // The record of a block of bytes; a block that is not exactly one record gives false.
    static bool FromBytes(const QByteArray& bytes, CartFileRecord& record);
    bool operator==(const CartFileRecord&) const = default;
};

// The stored form of a cart. Lines are cut at character 20 (1-20 and 21-50 lie apart), the
// command name cut or padded to 12, the reserved bytes 0; a marker that is not a finite number is
// written as 0.
CartFileRecord CartToFileRecord(const CartRecord& cart);
// The working form of a stored record. Characters 21-50 of a line end at their first NUL; a
// marker that is not a finite number reads as 0.
CartRecord FileRecordToCart(const CartFileRecord& record);

// The empty cart that every cart routine uses as "no cart", in both forms: 50-space lines,
// TotalLength and AudioLength -1, ContentTypeNumber and CategoryNumber 255, the empty-cart colours.
const CartRecord& BlankCart();
const CartFileRecord& BlankCartFileRecord();

// Sets up the empty cart and resets the cart players' states to Empty. Before the settings are
// loaded it also sets MaintainLegacyCartList and PlayCartsInstantly on; once LoadWendralSettings
// has run it rebuilds only the empty cart (with the loaded empty-cart colours), so the players and
// the loaded settings stay as they are.
void InitialiseCartPlayers();

// Steps a cart's change counter: 32767 restarts at 1, 31 skips 32, then it grows by one.
void IncrementCartChangeCount(CartRecord& cart);

// Whether an entry type of the station log refers to a cart: 2, 3 and 7; without strict also 4
// and 9.
bool IsCartLogEntryType(int32_t entryType, bool strict);

// The cart's title from its three lines: with wordJoin the trimmed lines joined by one blank (a
// full 50-character line joins the next without one); without, the 150 characters as they are.
// The title is also left in `text`.
QString GetCartTitle(const CartRecord& cart, bool wordJoin, QString& text);

// ---- Parts and names ---------------------------------------------------------------------------

inline constexpr int kWendralPartCount = 11;
inline constexpr int kCartsPerPart = 1000;
inline constexpr int32_t kLowestNoCarts = 1;
inline constexpr int32_t kHighestNoCarts = 99999; // a stem holds five digits

// A part's connection state.
enum WendralPartState : int32_t { wpsNotChecked = 0, wpsConnected = 1, wpsFailed = 2 };

struct WendralPart {
    QString Folder;   // in the program's path form ("\" separators, drive letters)
    QString ListPath; // Folder + "\" + ListName
    QString ListName; // "Carts" + part number + ".lst"
    bool IsOpen = false;
    bool Writable = false; // the list is open for writing as well (a write has opened it so)
    int32_t State = wpsNotChecked;
    int32_t FileNumber = 0; // the open list's file number, 0 when none
    RecordFile List;        // the list, opened shared for the run
    bool ListsSeen = false; // its folder was found holding a list file (until the parts close)
};

// The parts 1 to 11 (index 0 unused).
std::array<WendralPart, kWendralPartCount + 1>& WendralParts();
// Closes every open part list and sets every part back to not checked (folders kept).
void CloseWendralParts();

// The part of a cart: 11 below 0 and above 10000, else (n - 1) / 1000 + 1 (so 0 gives 0).
int16_t GetCartPart(int32_t cart);
// The cart's record number within its part (from 1).
int32_t GetCartRecordNumber(int32_t cart);
// Whether 1 <= cart <= NoCarts.
bool IsValidCart(int32_t cart);
// The folder of the cart's part: empty below 0 and above NoCarts; part 11's for 0 and above 10000.
QString GetCartPartFolder(int32_t cart);
// Folder + "\BLV" + five digits; empty unless the cart is valid.
QString GetCartBaseFileName(int32_t cart);
// The stem's bare name ("BLV00007").
QString GetCartStem(int32_t cart);
// Stem + ".WAV" (empty below 0 and above NoCarts; the bare extension for 0); with quote, trimmed
// and double-quoted when it holds a blank.
QString GetCartAudioFileName(int32_t cart, bool quote);
// Stem + ".RTF" or ".TXT", whichever can be opened (RTF first), `found` telling; stem + ".RTF" and
// false when neither. Empty (found untouched) unless the cart is valid.
QString GetCartNotesFileName(int32_t cart, bool& found);
// Picture k: stem + "." + PictureFileExtension for k <= 1, stem + "-" + k + "." + extension above.
QString GetCartPictureFileName(int32_t cart, int16_t picture);
// Stem + ".LST", the single-cart list.
QString GetCartListFileName(int32_t cart);
// Whether a file name's extension is one of the cart audio kinds (WAV, MP3, MP2, OGG, WMA; any
// case, a trailing "~" of a file being moved ignored).
bool IsCartAudioFileName(const QString& fileName);

// ---- Settings ----------------------------------------------------------------------------------

// The cart store's, cart players', recorder's and CD ripping settings. 16-bit settings are
// int16_t, 32-bit ones int32_t; Booleans are stored as numbers (any value but 0 is on).
struct WendralSettingsRecord {
    // [CartPlayers]
    int16_t AutomaticPlayerAssignment = 1;
    int32_t TotalNumberCartPlayers = -1;
    int16_t InstantPlayer = 0;
    int32_t EditPlayer = 0;
    int16_t FirstPlayerInOrder = 1;
    int16_t LastPlayerInOrder = 255;
    int16_t RegisterAsToolbars = 0;
    // [Carts]
    int16_t KeyboardEject = 0;
    int16_t MouseEject = 1;
    int16_t HighlightPlayedCarts = 0;
    int32_t HighlightPlayedCartsInterval = 0;
    // [FileLocations]
    QString AudioEditor;
    // [Audio]
    int32_t AudioEditorPriority = 10;
    int16_t AudioEditorRunAtIdleSpeed = 0;
    int16_t LockPlayerWhenRecording = 0;
    int16_t UseLargeFSBuffers = 0;
    int16_t FSDebugMode = 0;
    int16_t SelectedCartMode = 1;
    int32_t SelectedCartColor = 0xC00000;
    int32_t SelectedCartColorText = 0xFFFFFF;
    int32_t CartPlayedRecentColor = 255;
    int16_t ShowTimesBarInColor = 1;
    int32_t TimesBarColor = 0xC00000;
    int32_t TimesBarColorText = 0xFFFFFF;
    int32_t CartNumberColor = 255;
    int16_t DisplayCartHasAudioAsSquare = 0;
    int32_t EmptyCartNumberColor = 0x9A9A9A;
    int32_t EmptyCartBackColor = static_cast<int32_t>(0x8000000F); // system colour of button faces
    int32_t EmptyCartForeColor = static_cast<int32_t>(0x80000012); // system colour of button text
    int16_t CartFontBold = 0;
    int16_t CartFontSize = 8;
    int16_t DisplayCartTimeHours = 0;
    int16_t CartShowCompressed = 0;
    QString CartFontName = QStringLiteral("MS Sans Serif");
    int16_t PlayerFadeFirePercent = 65;
    int32_t PlayerFadeSeconds = 2;
    int16_t PlayCartsInstantly = 1;
    int16_t OnlyAllowEjectStoppedCarts = 0;
    int16_t UseLegacyFileCopyMode = 0;
    int16_t UsePlayerDucking = 1;
    int16_t GeneralVolume = 100;
    int16_t SweptVolume = 100;
    int16_t DuckAudioVolume = 90;
    int16_t CartGroupVolume = 100;
    int16_t AdvertVolume = 100;
    int32_t RecordingSoundCard = 0; // counted from 1; 0 the default device
    int32_t KHz = 44100;
    int16_t Channels = 2;
    int16_t Format = 1;
    int16_t AllowDifferentFormat = 0;
    int16_t RecordLocal = 0;
    // Wendrl.ini [Wendral]
    int16_t MaintainLegacyCartList = 1;
    int16_t UseIndividualCartListFiles = 0;
    int32_t NoCarts = 9999; // the highest cart number, kept within 1 to 99,999
    QString PictureFileExtension = QStringLiteral("JPG");
    // Wendrl.ini [CartChunk]
    int16_t UseCopyrightInCartChunk = 0;
    // Wendrl.ini [CDRipping]
    int16_t AskBeforeProcess = 0;
    int16_t NormaliseAudioPercent = 63;
    int16_t AutoTopAudio = 1;
    // Wendrl.ini [CDDB]
    int16_t AllowCDDB = 0;
    QString CDDBServerAddress = QStringLiteral("gnudb.gnudb.org");
    QString CDDBEmailAddress;
    int16_t AllowSubmit = 0;
};

WendralSettingsRecord& WendralSettings();
// Whether LoadWendralSettings has run (InitialiseCartPlayers then keeps the players and settings).
bool WendralSettingsLoaded();
// Back to the state before start-up (tests): default settings, blank folders, parts closed,
// players empty.
void ResetWendralState();

// The store's settings file: Wendrl.ini in the folder of part 1.
QString WendralIniFile();

// Reads the settings from the profile's ini file (a bare name lies in the Windows folder) and the
// store's Wendrl.ini, the part folders, the cart players' devices and colours, the empty-cart
// colours and the music category names; upgrades Wendrl.ini to version 2.6 once, backing up the
// part lists first.
void LoadWendralSettings(const QString& iniFile);
// Copies each part's list into Folder\Backups\yyyy-mm-dd; without force only while no list of the
// part lies directly in Folder\Backups.
void BackupWendralLists(bool force);

// ---- Part lists, reading, writing and emptying -----------------------------------------------

// Opens the part lists (part 1 to 11, or 0 for every part up to NoCarts's) for reading and pads
// them to their record counts with the empty record (a list that cannot be written, on a
// read-only medium, is read as it is). A missing list is created (asked first unless quiet).
// Reset runs InitialiseCartPlayers first. Returns false when connected (the part, or at least one
// part for 0), true on failure.
bool ConnectWendralParts(int16_t part, bool quiet, bool reset);
// Closes and opens the part's list again, for writing when it was; true when no error occurred.
bool ReopenCartListPart(int16_t part);
// While one lives, WriteCartRecord leaves each part's list open after its write instead of
// reopening it, and the last one to go reopens each part written once: a batch of records written
// together (and synced once by its writer). Holds nest.
class CartListReopenHold {
public:
    CartListReopenHold();
    ~CartListReopenHold();
    CartListReopenHold(const CartListReopenHold&) = delete;
    CartListReopenHold& operator=(const CartListReopenHold&) = delete;
};

// Fills `cart` (the empty cart on any failure): 0, -1 for an invalid number or a part that cannot
// be connected, else the file error number. A part list that does not exist holds empty carts (0;
// a read creates nothing); one that exists is opened for reading. A part list's failed open or
// read marks the part failed. On a file error `failedFile` (when given) names the file that would
// not open or read, in the program's form.
int16_t ReadCartRecord(CartRecord& cart, int32_t cartNumber, QString* failedFile = nullptr);
// Whether a store folder (program form) is there: it exists and holds at least one list file, a
// part list or a single-cart list (".lst" in any case). A folder without any, or one that does
// not exist, is a disk or share that is not there (not mounted), not a store without carts.
bool CartStoreFolderHoldsLists(const QString& folder);
// The folder of cart n's part when it is not there (CartStoreFolderHoldsLists), as its settings
// give it; empty when it is, or when n names no cart or its part has no folder set. A part whose
// list is open, or whose folder was found holding lists since the parts were last connected, is
// not looked at again.
QString CartStoreFolderNotThere(int32_t cartNumber);
// How the reports name a cart whose record could not be read: "cart 42 (<the file, local form>:
// "<the error's text>" (<number>))".
QString CartNotReadName(int32_t cartNumber, const QString& failedFile, int32_t error);
// Normalises `cart` in place (change counter, rounding, markers clamped within the audio) and
// stores it in the part list and the single-cart list as the settings say. writeCartChunk also
// advances a change counter of 0 or 32 and rebuilds the audio file's cart chunk. 0, -1 for an
// invalid number or a failed single-cart list, else the part list's file error number.
// overrideSecurity changes nothing: every cart may be edited.
int32_t WriteCartRecord(CartRecord& cart, int32_t cartNumber, bool overrideSecurity, bool writeCartChunk);
// Empties the cart: its audio file when deleteAudio (every audio kind is kept otherwise), its
// other files of the stem and its record. 0, -1 for an invalid number, else the failed step's
// error number. writeHistory records the deletion in the activity history.
int32_t DeleteCart(int32_t cart, bool deleteAudio, bool quiet, bool writeHistory);

// Rebuilds the cart chunk of the cart's audio file (the side files' module); true when written or
// when the cart has no audio file.
bool UpdateCartChunk(int32_t cart);

} // namespace Belvora_Cart_Routines
