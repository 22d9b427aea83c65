/*
 * Builds a cart store on disk in steps that lean on each other: Create keeps the layout and makes
 * the folders and ini files, the Write methods fill those folders, and LoadAndConnect hands the
 * result to the cart routines. Paths are worked out from the kept layout, so Create has to run
 * before a path is asked for if parts share a folder. File contents go through WriteRaw, except
 * for WAVs, which a separate sox process makes.
 */
#include "tests/support/cartstore/CartStoreFixture.h"

#include "app/common/ProgramState.h"
#include "app/playout/CartPlayerTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>

namespace cartstore {

using namespace Belvora_Cart_Routines;

// The markers stay in order for every positive number: the shortest total, 60 s, puts the audio's
// end at 59, still past the hook's end at 30. Cart 250 gets 60 + 10 = 70 s in total, audio end 69,
// audio length 68.5 and extro 66.
CartRecord SampleCart(int32_t number)
{
    CartRecord cart = BlankCart();
    // Cuts as well as pads, so each text has exactly kCartDescriptionLength characters.
    const auto line = [](const QString& text) {
        return text.leftJustified(kCartDescriptionLength, QLatin1Char(' '), true);
    };
    cart.Description[0] = line(QStringLiteral("Cart ") + QString::number(number));
    cart.Description[1] = line(QStringLiteral("Artist ") + QString::number(number % 97));
    cart.Description[2] = line(QString());
    cart.BackColour = 0x00C08040 + number % 16;
    cart.TextColour = 0x00FFFFFF;
    cart.EndType = static_cast<int16_t>(number % 3);
    cart.TotalLength = 60.0f + float(number % 240);
    cart.AudioStart = 0.5f;
    cart.AudioEnd = cart.TotalLength - 1.0f;
    cart.AudioLength = cart.AudioEnd - cart.AudioStart;
    cart.IntroStart = 1.0f;
    cart.IntroEnd = 5.0f + float(number % 10);
    cart.Extro = cart.AudioEnd - 3.0f;
    cart.HookStart = 20.0f;
    cart.HookEnd = 30.0f;
    cart.ChangeCount = static_cast<int16_t>(1 + number % 30);
    cart.ContentTypeNumber = static_cast<uint8_t>(1 + number % 20);
    cart.CategoryNumber = static_cast<uint8_t>(number % 19);
    // Cart 1042 gives "CMD042", then blanks up to 12 characters.
    cart.CommandName = QStringLiteral("CMD%1").arg(number % 1000, 3, 10, QLatin1Char('0')).leftJustified(12);
    cart.LastPlay[0] = 46000.5 + number;
    cart.LastPlayLocation[0] = static_cast<int16_t>(number % 7);
    return cart;
}

CartStoreFixture::CartStoreFixture(const QString& root) : m_root(root)
{
    QDir().mkpath(m_root);
}

QString CartStoreFixture::PartFolder(int part) const
{
    if (std::find(m_layout.SharedWithPart1.begin(), m_layout.SharedWithPart1.end(), part) !=
        m_layout.SharedWithPart1.end())
        part = 1;
    return m_root + QStringLiteral("/part") + QString::number(part);
}

// The file name keeps the part's own number, so parts in one folder do not overwrite each other: a
// part 3 sharing with part 1 has part1/Carts3.lst.
QString CartStoreFixture::ListPath(int part) const
{
    return PartFolder(part) + QStringLiteral("/Carts") + QString::number(part) + QStringLiteral(".lst");
}

QString CartStoreFixture::StemPath(int32_t cart) const
{
    return PartFolder(GetCartPart(cart)) + QStringLiteral("/") + GetCartStem(cart);
}

void CartStoreFixture::Create(const StoreLayout& layout)
{
    // Has to come first, as PartFolder reads m_layout.
    m_layout = layout;
    QByteArray profile = "[CartPlayers]\r\nTotalNumberCartPlayers=0\r\n[FileLocations]\r\n";
    for (int k = 1; k <= kWendralPartCount; ++k) {
        // A blank part gets neither a folder nor a key in the profile.
        if (std::find(layout.BlankParts.begin(), layout.BlankParts.end(), k) != layout.BlankParts.end())
            continue;
        QDir().mkpath(PartFolder(k));
        profile += "Carts" + QByteArray::number(k) + "=" + PartFolder(k).toUtf8() + "\r\n";
    }
    profile += "[Audio]\r\n";
    for (const QString& line : layout.AudioLines)
        profile += line.toUtf8() + "\r\n";
    WriteRaw(ProfileIni(), profile);

    QByteArray wendral = "[Wendral]\r\nNoCarts=" + QByteArray::number(layout.NoCarts) + "\r\n";
    wendral += "MaintainLegacyCartList=" + QByteArray(layout.MaintainLegacyCartList ? "1" : "0") + "\r\n";
    wendral += "UseIndividualCartListFiles=" + QByteArray(layout.UseIndividualCartListFiles ? "1" : "0") + "\r\n";
    if (!layout.Version.isEmpty())
        wendral += "Version=" + layout.Version.toUtf8() + "\r\n";
    for (const QString& line : layout.WendralLines)
        wendral += line.toUtf8() + "\r\n";
    // With part 1 blank, Create makes no folder to hold this file, and WriteRaw makes none either.
    if (QDir(PartFolder(1)).exists())
        WriteRaw(WendralIni(), wendral);
}

// Needs the profile written by Create. The result of ConnectWendralParts is negated, so its true
// comes back as false.
bool CartStoreFixture::LoadAndConnect()
{
    LoadWendralSettings(ProfileIni());
    return !ConnectWendralParts(0, true, false);
}

// The folder must exist already; if the file cannot be opened, nothing is written and the caller
// is not told.
void CartStoreFixture::WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Block r belongs to cart first + r, so a cart is found by its position alone. Keys in `carts`
// outside that range are passed over.
void CartStoreFixture::WritePartList(int part, int64_t records, const std::map<int32_t, CartRecord>& carts, int tail)
{
    const int32_t first = (part - 1) * kCartsPerPart + 1;
    const QByteArray blank = BlankCartFileRecord().ToBytes();
    QByteArray bytes;
    bytes.reserve(qsizetype(records * kCartFileRecordLength + tail));
    for (int64_t r = 0; r < records; ++r) {
        const auto found = carts.find(first + int32_t(r));
        bytes += found == carts.end() ? blank : CartToFileRecord(found->second).ToBytes();
    }
    bytes += QByteArray(tail, 'Z');
    WriteRaw(ListPath(part), bytes);
}

void CartStoreFixture::WriteSingleCartFile(int32_t cart, const CartRecord& record)
{
    WriteRaw(StemPath(cart) + QStringLiteral(".LST"), CartToFileRecord(record).ToBytes());
}

// Each part is filled to its end except the last, which stops at noCarts. The part folders must
// exist, as after Create.
void CartStoreFixture::WriteFullStore(int32_t noCarts, bool singleCartFiles)
{
    const int parts = GetCartPart(noCarts);
    for (int k = 1; k <= parts; ++k) {
        const int32_t first = (k - 1) * kCartsPerPart + 1;
        const int32_t last = k == parts ? noCarts : first + kCartsPerPart - 1;
        QByteArray bytes;
        bytes.reserve((last - first + 1) * kCartFileRecordLength);
        for (int32_t n = first; n <= last; ++n) {
            const QByteArray record = CartToFileRecord(SampleCart(n)).ToBytes();
            bytes += record;
            if (singleCartFiles)
                WriteRaw(StemPath(n) + QStringLiteral(".LST"), record);
        }
        WriteRaw(ListPath(k), bytes);
    }
}

// The same count goes into the ini file and the lists, so the two agree.
void CartStoreFixture::CreateFullStore(int32_t noCarts)
{
    StoreLayout layout;
    layout.NoCarts = noCarts;
    Create(layout);
    WriteFullStore(noCarts, false);
}

// The path is returned whether or not the write succeeded.
QString CartStoreFixture::WriteSideFile(int32_t cart, const QString& suffix, const QByteArray& bytes)
{
    QString path = StemPath(cart) + suffix;
    WriteRaw(path, bytes);
    return path;
}

bool CartStoreFixture::MakeWav(const QString& path, double seconds, int rate, int channels)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
               QString::number(channels), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
               QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
    // The wait fails if sox cannot be started or takes over a minute; an exit code means something
    // only after a normal exit.
    return sox.waitForFinished(60000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0 &&
           QFile::exists(path);
}

} // namespace cartstore
