#include "tools/stationgen/DemoCarts.h"

#include "tools/stationgen/StationGenerator.h"

#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Functions.h"
#include "app/playout/PlayLogRecord.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/db_Routines_v25.h"
#include "classes/iPlayoutSystem.h"
#include "platform/audio/Riff.h"
#include "platform/audio/WaveChunks.h"
#include "platform/audio/WaveFormat.h"
#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <unordered_map>
#include <vector>

namespace stationgen {

namespace {

using namespace Belvora_Cart_Routines;

// The adapter of the maker's playout system, its station database (in the data folder's SCHEDULE)
// and the profile the first start takes.
const QString kAdapter = QStringLiteral("Belvorav3");
const QString kStationDatabase = QStringLiteral("Station.mdb");
const QString kProfile = QStringLiteral("Profile1");
const QString kProfileIniFile = QStringLiteral("Belvora.ini");
// The cart count of a store that names no other.
constexpr int32_t kStandardCartCount = 9999;

// The carts' audio: 16-bit mono PCM.
constexpr uint32_t kRate = 22050;
constexpr int32_t kCartPlayers = 2;

// Raised faults: the runtime's "Path/File access error" with a description of our own.
[[noreturn]] void refuse(const QString& description)
{
    vbrt::Raise(vbrt::errPathFileAccess, description);
}

enum class CartKind { Song, Link, Station };

struct Cart {
    int32_t Number = 0;
    CartKind Kind = CartKind::Station;
    int32_t Item = 0; // the song's or link's number; 0 for the station's own carts
    QString Title;
    QString Artist; // songs: the first artist; links: the category
    QString Classification;
    int32_t Colour = 0xFFFFFF;
    uint8_t Category = 0;
    float Seconds = 0;
    bool Fades = false;
    double Frequency = 440; // the tone of a song, the start of a link's sweep
    CartCopyright Copyright;
    CartRecord Record; // as stored (normalised by the write)
};

struct Play {
    int32_t Cart = 0;
    float Seconds = 0; // after midnight
    int32_t Reference = 0;
};

QString line(const QString& text)
{
    return text.left(kCartDescriptionLength).leftJustified(kCartDescriptionLength, QLatin1Char(' '));
}

// A whole number from low to high, both included.
int32_t between(std::mt19937_64& engine, int32_t low, int32_t high)
{
    return std::uniform_int_distribution<int32_t>(low, high)(engine);
}

// The songs and links that get carts, and the station's own carts: links from cart 1 on, then
// songs, then the station's own; the items of each kind drawn at random, in number order.
std::vector<Cart> chooseCarts(jet::Database& db, int32_t count, std::mt19937_64& engine)
{
    struct Item {
        int32_t Number;
        QString Title;
        QString Second;
        QString Third;
        int32_t Colour;
        int32_t Category;
        CartCopyright Copyright;
    };
    const auto read = [&db](const QString& sql, bool song) {
        std::vector<Item> items;
        jet::Statement rows = db.Prepare(sql);
        while (rows.Step()) {
            Item item{static_cast<int32_t>(rows.ColumnInt64(0)),
                      rows.Column(1).toString(),
                      rows.Column(2).toString(),
                      rows.Column(3).toString(),
                      rows.ColumnIsNull(4) ? 0xFFFFFF : static_cast<int32_t>(rows.ColumnInt64(4)),
                      static_cast<int32_t>(rows.ColumnInt64(5)),
                      {}};
            if (song) {
                item.Copyright.MusicTitle = rows.Column(6).toString();
                item.Copyright.Performer = rows.Column(7).toString();
                item.Copyright.Composer = rows.Column(8).toString();
                item.Copyright.Publisher = rows.Column(9).toString();
                item.Copyright.RecordLabel = rows.Column(10).toString();
                item.Copyright.RecordNumber = rows.Column(11).toString();
            }
            items.push_back(std::move(item));
        }
        return items;
    };
    std::vector<Item> songs =
        read(QStringLiteral("SELECT s.ItemNumber, t.ItemTitle, a.ArtistName, c.Description, c.BackColour, s.Category, "
                            "s.MusicTitle, s.Performer, s.Composer, s.Publisher, s.RecordLabel, s.RecordingNumber "
                            "FROM Songs s LEFT JOIN SongTitles t ON t.TitleNumber = s.TitleNumber "
                            "LEFT JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 "
                            "LEFT JOIN SongCategories c ON c.ItemNumber = s.Category ORDER BY s.ItemNumber"),
             true);
    std::vector<Item> links = read(QStringLiteral("SELECT l.ItemNumber, l.ItemTitle, c.Description, c.Description, "
                                                  "c.BackColour, l.Category FROM Links l "
                                                  "LEFT JOIN LinkCategories c ON c.ItemNumber = l.Category "
                                                  "ORDER BY l.ItemNumber"),
                                   false);

    const int32_t own = count / 10;
    const int32_t linkCarts = std::min<int32_t>(static_cast<int32_t>(links.size()), (count - own) / 3);
    const int32_t songCarts = std::min<int32_t>(static_cast<int32_t>(songs.size()), count - own - linkCarts);
    // The first `wanted` of a shuffle (a Fisher-Yates of our own, the same with every library),
    // back in number order.
    const auto pick = [&engine](std::vector<Item>& items, int32_t wanted) {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<size_t>(between(engine, 0, static_cast<int32_t>(i - 1)))]);
        items.resize(static_cast<size_t>(wanted));
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.Number < b.Number; });
    };
    pick(links, linkCarts);
    pick(songs, songCarts);

    std::vector<Cart> carts;
    carts.reserve(static_cast<size_t>(count));
    const auto add = [&](CartKind kind, const Item* item) {
        Cart cart;
        cart.Number = static_cast<int32_t>(carts.size()) + 1;
        cart.Kind = kind;
        if (item) {
            cart.Item = item->Number;
            cart.Title = item->Title.trimmed();
            cart.Artist = item->Second.trimmed();
            cart.Classification = item->Third.trimmed();
            cart.Colour = item->Colour;
            cart.Category = static_cast<uint8_t>(std::clamp(item->Category, 0, 254));
            cart.Copyright = item->Copyright;
        } else {
            cart.Title = QStringLiteral("Station sound %1").arg(cart.Number);
            cart.Artist = QStringLiteral("Station cart");
            cart.Classification = QStringLiteral("Effects");
        }
        // Songs 3 to 5 seconds, links 1.5 to 3, the station's own 1 to 2, in quarter seconds.
        switch (kind) {
        case CartKind::Song:
            cart.Seconds = static_cast<float>(between(engine, 12, 20)) / 4.0F;
            cart.Fades = between(engine, 0, 1) == 1;
            cart.Frequency = 220.0 * std::pow(2.0, between(engine, 0, 24) / 12.0);
            break;
        case CartKind::Link:
            cart.Seconds = static_cast<float>(between(engine, 6, 12)) / 4.0F;
            cart.Frequency = 330.0 * std::pow(2.0, between(engine, 0, 12) / 12.0);
            break;
        case CartKind::Station:
            cart.Seconds = static_cast<float>(between(engine, 4, 8)) / 4.0F;
            break;
        }
        carts.push_back(std::move(cart));
    };
    for (const Item& link : links)
        add(CartKind::Link, &link);
    for (const Item& song : songs)
        add(CartKind::Song, &song);
    while (static_cast<int32_t>(carts.size()) < count)
        add(CartKind::Station, nullptr);
    return carts;
}

// The cart's sound at 16 bits: a tone with its fifth for a song, a rising sweep for a link, a
// noise burst for the station's own; 20 ms in, and out over the last second (fading) or the last
// 50 ms.
QByteArray sound(const Cart& cart, std::mt19937_64& engine)
{
    const auto samples = static_cast<size_t>(std::lround(cart.Seconds * static_cast<float>(kRate)));
    QByteArray bytes(static_cast<qsizetype>(samples * 2), '\0');
    auto* out = reinterpret_cast<uint8_t*>(bytes.data());
    const double rate = kRate;
    const double release = cart.Fades ? rate : rate * 0.05;
    const double twoPi = 2.0 * std::numbers::pi;
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double phase = 0;
    double fifth = 0;
    double smooth = 0;
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i);
        double value = 0;
        switch (cart.Kind) {
        case CartKind::Song:
            phase += twoPi * cart.Frequency / rate;
            fifth += twoPi * cart.Frequency * 1.5 / rate;
            value = 0.6 * std::sin(phase) + 0.3 * std::sin(fifth);
            break;
        case CartKind::Link:
            phase += twoPi * cart.Frequency * (1.0 + t / static_cast<double>(samples)) / rate;
            value = 0.8 * std::sin(phase);
            break;
        case CartKind::Station:
            smooth = 0.7 * smooth + 0.3 * noise(engine);
            value = smooth * 1.6;
            break;
        }
        const double in = std::min(1.0, t / (rate * 0.02));
        const double left = static_cast<double>(samples - i);
        const double outGain = std::min(1.0, left / release);
        const double level = std::clamp(value * in * outGain * 0.4, -1.0, 1.0);
        audio::WriteLE16(out + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(level * 32767.0))));
    }
    return bytes;
}

// The file's local path, or a refusal naming it.
QString local(const QString& path)
{
    const std::optional<QString> resolved = paths::TryResolve(path);
    if (!resolved)
        refuse(QStringLiteral("The cart store's path cannot be used: ") + path);
    return *resolved;
}

// A new WAV file of the sound with its broadcast chunk (the description, the origin, the day and
// the coding history), written through the RIFF layer; the cart chunk follows with the record.
void writeWave(const QString& path, const Cart& cart, const QByteArray& pcm, const QDate& made)
{
    audio::MmioInfo info;
    info.cchBuffer = 1 << 16;
    std::unique_ptr<audio::RiffFile> file =
        audio::RiffFile::Open(local(path), audio::MMIO_READWRITE | audio::MMIO_CREATENEW | audio::MMIO_ALLOCBUF, &info);
    bool written = file != nullptr;
    const auto chunk = [&](audio::FourCC id, const QByteArray& bytes) {
        audio::ChunkInfo ck;
        ck.ckid = id;
        const auto size = static_cast<int32_t>(bytes.size());
        written = written && file->CreateChunk(ck) == 0 && file->Write(bytes.constData(), size) == size &&
                  file->Ascend(ck) == 0;
    };
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    written = written && file->CreateChunk(riff, audio::MMIO_CREATERIFF) == 0;
    // The 16 bytes of a PCM format (no extra size).
    chunk(audio::kFmtId, audio::WaveFormatBytes(audio::MakePcmFormat(1, kRate, 16)).left(16));
    MultimediaAPI::BextChunk bext;
    bext.Clear();
    bext.Description = cart.Title.leftJustified(256, QLatin1Char(' '), true);
    bext.Originator = QStringLiteral("Sonavel station generator").leftJustified(32, QLatin1Char(' '), true);
    bext.OriginatorReference = GetCartStem(cart.Number).leftJustified(32, QLatin1Char(' '), true);
    bext.OriginationDate = made.toString(QStringLiteral("yyyy-MM-dd"));
    bext.OriginationTime = QStringLiteral("00:00:00");
    bext.Version = 1;
    chunk(audio::kBextId, bext.ToBytes() + QByteArrayLiteral("A=PCM,F=22050,W=16,M=mono,T=generated\r\n"));
    chunk(audio::kDataId, pcm);
    written = written && file->Ascend(riff) == 0 && file->Close() == 0;
    if (!written)
        refuse(QStringLiteral("The audio of cart %1 could not be written: ").arg(cart.Number) + path);
}

// The record of a cart whose audio is `seconds` long, with its markers: the intro and the hook of a
// song, the extro where the end (or the fade) begins.
CartRecord record(const Cart& cart)
{
    CartRecord r = BlankCart();
    r.Description = {line(cart.Title), line(cart.Artist), line(cart.Classification)};
    r.BackColour = cart.Colour;
    r.TextColour = 0;
    r.EndType = cart.Fades ? 2 : 1;
    r.TotalLength = cart.Seconds;
    r.AudioStart = 0;
    r.AudioEnd = cart.Seconds;
    r.AudioLength = cart.Seconds;
    r.IntroStart = 0;
    r.IntroEnd = cart.Kind == CartKind::Song ? 1.0F : 0.0F;
    r.Extro = cart.Seconds - (cart.Fades ? 1.0F : 0.25F);
    if (cart.Kind == CartKind::Song) {
        r.HookStart = 1.0F;
        r.HookEnd = 2.0F;
    } else {
        r.HookStart = r.HookEnd = 0;
    }
    r.LoopStart = r.LoopEnd = 0;
    r.LoopWord = 0;
    r.ChangeCount = 0;
    // Songs are music (content type 1), the one content type that carries a song category.
    r.ContentTypeNumber = cart.Kind == CartKind::Song ? 1 : 0;
    r.CategoryNumber = cart.Kind == CartKind::Song ? cart.Category : 0;
    return r;
}

void writeSetting(clsSVDatabase& sv, const QString& item, const QVariant& value)
{
    if (DAO_DatabaseFunctions::SaveDatabaseSetting(sv.tbSVSettings, item, value, QVariant(), true) != 0)
        vbrt::Raise(3022, QStringLiteral("The setting ") + item + QStringLiteral(" could not be stored"));
}

// The maker's playout system of the station, its primary one, with its station database.
int32_t addPlayoutSystem(clsSVDatabase& sv, const QString& dataFolder)
{
    const QString folder = dataFolder + QStringLiteral("/SCHEDULE");
    const QString path = folder + QLatin1Char('/') + kStationDatabase;
    // Made as the playout system makes it: a database of its own kind, with its description row,
    // so that the database chooser lists it.
    QString title = QStringLiteral("Demo Playout Station");
    if (DAO_DatabaseFunctions::ValidateDatabase(path, edbtBV26Mazzle, true, title) != 0 ||
        db_Routines_v25::ValidateStationDatabase(path) != 0)
        refuse(QStringLiteral("The playout system's station database could not be made: ") + path);

    PlayoutSystemCollection& types = State().PlayoutSystemTypes;
    if (!types.Exists(kAdapter)) {
        InstallPlayoutAdapterClasses();
        if (!Sonavel_FN::RegisterPlayoutSystems() || !types.Exists(kAdapter))
            vbrt::Raise(3022, QStringLiteral("The maker's playout adapter could not be registered"));
    }
    std::shared_ptr<iPlayoutSystem> system = types.Item(kAdapter)->EmptyCopy();
    system->SetLogSettings(QStringLiteral("Database=\"") + kStationDatabase +
                           QStringLiteral("\" AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 "
                                          "AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5"));
    if (!sv.AddPlayoutSystem(system))
        vbrt::Raise(3022, QStringLiteral("The maker's playout system could not be stored"));
    writeSetting(sv, QStringLiteral("Playout.PrimarySystem"), system->Reference());
    return system->Reference();
}

// Items with a cart take its number as their reference; every other item has none.
void pointItemsAtCarts(jet::Database& db, const std::vector<Cart>& carts)
{
    jet::Transaction references(db);
    db.Execute(QStringLiteral("UPDATE Songs SET HDReference = ''"));
    db.Execute(QStringLiteral("UPDATE Links SET HDReference = ''"));
    jet::Statement song = db.Prepare(QStringLiteral("UPDATE Songs SET HDReference = ? WHERE ItemNumber = ?"));
    jet::Statement link = db.Prepare(QStringLiteral("UPDATE Links SET HDReference = ? WHERE ItemNumber = ?"));
    for (const Cart& cart : carts) {
        if (cart.Kind == CartKind::Station)
            continue;
        jet::Statement& update = cart.Kind == CartKind::Song ? song : link;
        update.Reset();
        update.BindAll({QString::number(cart.Number), cart.Item});
        update.Execute();
    }
    references.Commit();
}

// The plays of the carts in the history, by day, in time order.
std::map<int32_t, std::vector<Play>> historyPlays(jet::Database& db, const std::vector<Cart>& carts)
{
    std::unordered_map<int32_t, int32_t> songCarts;
    std::unordered_map<int32_t, int32_t> linkCarts;
    for (const Cart& cart : carts)
        if (cart.Kind == CartKind::Song)
            songCarts[cart.Item] = cart.Number;
        else if (cart.Kind == CartKind::Link)
            linkCarts[cart.Item] = cart.Number;
    std::map<int32_t, std::vector<Play>> plays;
    const auto read = [&](const QString& table, const std::unordered_map<int32_t, int32_t>& cartOf) {
        jet::Statement rows = db.Prepare(QStringLiteral("SELECT ItemNumber, Scheduled, Reference FROM ") + table);
        while (rows.Step()) {
            const auto found = cartOf.find(static_cast<int32_t>(rows.ColumnInt64(0)));
            if (found == cartOf.end())
                continue;
            const GeneralFunctions::DateTimePair when = GeneralFunctions::DateToDayTime(rows.Column(1).toDouble());
            plays[when.day].push_back(Play{found->second, when.seconds, static_cast<int32_t>(rows.ColumnInt64(2))});
        }
    };
    read(QStringLiteral("SongHistory"), songCarts);
    read(QStringLiteral("LinkHistory"), linkCarts);
    for (auto& [day, list] : plays)
        std::stable_sort(list.begin(), list.end(), [](const Play& a, const Play& b) {
            return a.Seconds < b.Seconds || (a.Seconds == b.Seconds && a.Cart < b.Cart);
        });
    return plays;
}

// One day play log, as the on-air computer's automation writes it.
void writePlayLog(const QString& dataFolder, int32_t day, const std::vector<Play>& plays,
                  const std::vector<Cart>& carts, int64_t& playCount)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(plays.size()) * Belvora_PlayLog::kPlayLogRecordLength);
    for (const Play& play : plays) {
        const Cart& cart = carts[static_cast<size_t>(play.Cart - 1)];
        Belvora_PlayLog::PlayLogRecord record;
        record.CartNumberText = QString::number(play.Cart);
        record.LoginName = QStringLiteral("Automation");
        record.PlayDayText = QString::number(day);
        record.PlayFlags = Belvora_PlayLog::kPlayedOnAir;
        record.Cart = CartToFileRecord(cart.Record);
        record.PlayerNumber = 1;
        record.StartTimeOfDay = play.Seconds;
        record.SecondsPlayed = cart.Record.AudioLength;
        record.ComputerNumber = 1;
        record.ShortUserName = QStringLiteral("AUTO");
        record.MazzleReference = play.Reference;
        // The entry reference the play went out with: that of the history rows of the same play,
        // so that reconciling the day finds the rows it played.
        record.PlayReference = QString::number(play.Reference);
        ++playCount;
        bytes += record.Encode();
    }
    const QString path = local(Belvora_PlayLog::PlayLogFileName(dataFolder, vbrt::OleDayToDate(day)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush())
        refuse(QStringLiteral("The play log could not be written: ") + path);
}

// The store's settings file: its count, the part lists kept, and its version (so that the first
// start does not upgrade it).
void writeStoreSettings(int32_t noCarts)
{
    const QString file = WendralIniFile();
    const QString section = QStringLiteral("Wendral");
    const std::pair<const char*, QString> values[] = {
        {"Version", QStringLiteral("2.6")},
        {"NoCarts", QString::number(noCarts)},
        {"MaintainLegacyCartList", QStringLiteral("1")},
        {"UseIndividualCartListFiles", QStringLiteral("0")},
    };
    for (const auto& [key, value] : values)
        if (!inifile::WritePrivateProfileString(section, QString::fromLatin1(key), value, file))
            refuse(QStringLiteral("The cart store's settings could not be written: ") + file);
}

// The store's program-wide state while the generator fills it, and back to none afterwards.
class StoreScope {
public:
    StoreScope(const QString& audioFolder, int32_t noCarts)
    {
        ResetWendralState();
        for (int k = 1; k <= kWendralPartCount; ++k)
            WendralParts()[static_cast<size_t>(k)].Folder = audioFolder;
        WendralSettingsRecord& settings = WendralSettings();
        settings.NoCarts = noCarts;
        settings.MaintainLegacyCartList = 1;
        settings.UseIndividualCartListFiles = 0;
    }
    ~StoreScope() { ResetWendralState(); }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;
};

void fillStore(clsSVDatabase& sv, const StationOptions& o, const QString& dataFolder, StationSummary& summary,
               int32_t firstDay)
{
    jet::Database& db = *sv.SVDatabase;
    // A generator of its own: the station's other rows stay as they are without the carts.
    std::mt19937_64 engine(o.Seed ^ 0xCA27'5703'0DE5'0001ULL);
    std::vector<Cart> carts = chooseCarts(db, o.Carts, engine);

    Belvora_Functions::CreatePlayoutFolders(dataFolder);
    const QString audioFolder = CartStoreAudioFolder(dataFolder);
    if (!QDir().mkpath(local(audioFolder)))
        refuse(QStringLiteral("The cart store's folder could not be made: ") + audioFolder);
    const int32_t noCarts = std::max(kStandardCartCount, o.Carts);
    StoreScope scope(audioFolder, noCarts);
    writeStoreSettings(noCarts);
    if (ConnectWendralParts(0, true, false))
        refuse(QStringLiteral("The cart store's part lists could not be made in ") + audioFolder);

    const QDate made = vbrt::OleDayToDate(firstDay - std::max(1, o.HistoryDays));
    {
        CartListReopenHold hold;
        for (Cart& cart : carts) {
            writeWave(GetCartAudioFileName(cart.Number, false), cart, sound(cart, engine), made);
            cart.Record = record(cart);
            const int32_t written = WriteCartRecord(cart.Record, cart.Number, false, true);
            if (written != 0)
                vbrt::Raise(written > 0 ? written : vbrt::errPathFileAccess,
                            QStringLiteral("Cart %1 could not be stored").arg(cart.Number));
            if (cart.Kind == CartKind::Song) {
                cart.Copyright.TotalDuration = cart.Copyright.MusicDuration = cart.Seconds;
                if (!WriteCartCopyrightInfo(cart.Number, cart.Copyright))
                    refuse(QStringLiteral("The copyright details of cart %1 could not be written").arg(cart.Number));
            }
        }
    }
    CloseWendralParts();

    pointItemsAtCarts(db, carts);
    summary.CartPlayoutSystemReference = addPlayoutSystem(sv, dataFolder);

    int64_t playCount = 0;
    for (const auto& [day, plays] : historyPlays(db, carts))
        writePlayLog(dataFolder, day, plays, carts, playCount);
    summary.Carts = o.Carts;
    summary.CartPlays = playCount;
}

bool isEmptyFolder(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

int32_t HighestCartCount()
{
    return kHighestNoCarts;
}

QString CartFolderOf(const StationOptions& o)
{
    if (o.CartFolder.isEmpty())
        return QFileInfo(o.DatabasePath).absolutePath() + QStringLiteral("/carts");
    return QFileInfo(o.CartFolder).absoluteFilePath();
}

QString CartStoreDataFolder(const QString& cartFolder)
{
    return cartFolder;
}

QString CartStoreAudioFolder(const QString& cartFolder)
{
    return CartStoreDataFolder(cartFolder) + QStringLiteral("/Audio");
}

void CheckCartStoreOptions(const StationOptions& o)
{
    if (o.Carts == 0)
        return;
    if (o.Carts < kLowestNoCarts || o.Carts > kHighestNoCarts)
        vbrt::Raise(vbrt::errInvalidProcedureCall, QStringLiteral("The cart store numbers carts from %1 to %2, not %3")
                                                       .arg(kLowestNoCarts)
                                                       .arg(kHighestNoCarts)
                                                       .arg(o.Carts));
    const QString cartFolder = CartFolderOf(o);
    const QFileInfo folder(cartFolder);
    if (folder.exists() && !folder.isDir())
        refuse(QStringLiteral("The cart folder is a file: ") + cartFolder);
    if (folder.isDir() && !isEmptyFolder(cartFolder))
        refuse(QStringLiteral("The cart folder is not empty: ") + cartFolder);
    const QString parent = folder.absolutePath();
    if (!QFileInfo(parent).isDir())
        refuse(QStringLiteral("The folder that should hold the cart folder does not exist: ") + parent);
    QTemporaryDir probe(parent + QStringLiteral("/.") + folder.fileName() + QStringLiteral("-XXXXXX"));
    if (!probe.isValid())
        refuse(QStringLiteral("The cart folder cannot be written: ") + cartFolder);
}

void MakeCartStore(clsSVDatabase& sv, const StationOptions& o, StationSummary& summary)
{
    if (o.Carts == 0)
        return;
    CheckCartStoreOptions(o);
    const QFileInfo target(CartFolderOf(o));
    // Made beside the cart folder and renamed into place once whole; the temporary folder goes
    // with everything in it when a step fails.
    QTemporaryDir building(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral("-XXXXXX"));
    if (!building.isValid())
        refuse(QStringLiteral("The cart folder cannot be written: ") + target.absoluteFilePath());
    fillStore(sv, o, building.path(), summary, summary.FirstDay);
    QFile::setPermissions(building.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
    // An empty cart folder is replaced; any other is refused by the rename.
    if (::rename(QFile::encodeName(building.path()).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        refuse(QStringLiteral("The cart store could not be moved into the cart folder: ") + target.absoluteFilePath());
    building.setAutoRemove(false);
}

void RemoveCartStore(const StationOptions& o)
{
    if (o.Carts == 0)
        return;
    QDir(CartFolderOf(o)).removeRecursively();
}

void PresetCartStoreStart(const StationOptions& o)
{
    if (o.Carts == 0)
        return;
    const QString dataFolder = CartStoreDataFolder(CartFolderOf(o));
    const QString audioFolder = CartStoreAudioFolder(dataFolder);
    bool stored = Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE,
                                          QStringLiteral("SOFTWARE\\Veltrane\\Belvora v3\\Profiles\\") + kProfile +
                                              QStringLiteral("\\FileLocations"),
                                          QStringLiteral("Data"), dataFolder, QString());
    const QString parts = QStringLiteral("SOFTWARE\\Veltrane\\Wendral\\Profiles\\") + kProfile;
    for (int k = 1; k <= kWendralPartCount; ++k)
        stored = Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, parts, QStringLiteral("AudioLocation%1").arg(k),
                                         audioFolder, QString()) &&
                 stored;
    // The audio set-up's choice: the players assigned to the sound cards automatically, in the
    // profile's ini file of the Windows folder (made when missing).
    GeneralFunctions::GetWindowsFolder();
    const QString players = QStringLiteral("CartPlayers");
    stored = inifile::WritePrivateProfileString(players, QStringLiteral("TotalNumberCartPlayers"),
                                                QString::number(kCartPlayers), kProfileIniFile) &&
             stored;
    stored = inifile::WritePrivateProfileString(players, QStringLiteral("AutomaticPlayerAssignment"),
                                                QStringLiteral("1"), kProfileIniFile) &&
             stored;
    // The carts' audio is a few seconds standing for each item, so the schedule reports take the
    // station's own lengths, not the playout system's.
    stored = Registry::SaveRegLong(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Veltrane\\Sonavel"),
                                   QStringLiteral("UsePlayoutTiming"), 0, 1) &&
             stored;
    if (!stored)
        vbrt::Raise(vbrt::errPathFileAccess, QStringLiteral("The cart store's start-up settings could not be stored"));
}

} // namespace stationgen
