// Recordings into carts as the cart store keeps them: the note of a running recording, the store
// of a kept one, and the recordings that a killed program cut short.

#include "app/playout/Belvora_Cart_Recordings.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "platform/audio/WaveChunks.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Belvora_Cart_Routines {

namespace {

const QString kCurrentlyRecording = QStringLiteral("Currently Recording");
const QString kNewAudioRecorded = QStringLiteral("New Audio Recorded");
const QByteArray kNoteHeading = QByteArrayLiteral("Sonavel recording note 1");
constexpr qint64 kLargestNote = 64 * 1024;

std::set<int32_t>& LeftCarts()
{
    static std::set<int32_t> carts;
    return carts;
}

// The carts whose recording note this program holds.
std::set<int32_t>& HeldCarts()
{
    static std::set<int32_t> carts;
    return carts;
}

const vbrt::HolderReset resetLeftCarts(QStringLiteral("Belvora_Cart_Routines::CutRecordings"),
                                       [] { LeftCarts().clear(); });

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString LocalOf(const QString& name)
{
    return paths::TryResolve(name).value_or(QString());
}

QString ThisComputer()
{
    return GeneralFunctions::GetComputerName().trimmed();
}

// Whether the descriptor still is the file of that name (nothing removed or replaced it).
bool StillNamed(int fd, const QString& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(Encoded(path).constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes what emptying the cart would remove besides its new audio: the record (blank) and every
// other file of the cart's stem, other audio kinds included.
void ClearCartBesidesAudio(int32_t cart)
{
    DeleteCart(cart, false, true, false);
    const std::optional<QString> folder = paths::TryResolve(GetCartPartFolder(cart));
    if (!folder)
        return;
    const QString stem = GetCartStem(cart);
    const QString wave = stem + QStringLiteral(".WAV");
    QDir dir(*folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name.startsWith(stem, Qt::CaseInsensitive) && IsCartAudioFileName(name) &&
            name.compare(wave, Qt::CaseInsensitive) != 0)
            QFile::remove(dir.filePath(name));
}

// A note as read back.
struct CutRecording {
    int32_t Cart = 0;
    QString Computer;
    QString WorkingFile;
    QString RecordedFile; // the local file a recording to the network was kept in before its move
    QByteArray Audio;     // the cart's audio file as it was (AudioIdentity)
    CartRecord Previous;
};

// What tells a file apart from one put in its place: device, inode, size and modification time; "none"
// when there is no file.
QByteArray AudioIdentity(const QString& local)
{
    struct stat state {};
    if (local.isEmpty() || ::lstat(Encoded(local).constData(), &state) != 0)
        return QByteArrayLiteral("none");
    return QByteArray::number(qulonglong(state.st_dev)) + ':' + QByteArray::number(qulonglong(state.st_ino)) + ':' +
           QByteArray::number(qlonglong(state.st_size)) + ':' + QByteArray::number(qlonglong(state.st_mtim.tv_sec)) +
           '.' + QByteArray::number(qlonglong(state.st_mtim.tv_nsec));
}

QString CartAudioLocal(int32_t cart)
{
    return LocalOf(GetCartAudioFileName(cart, false));
}

bool ParseNote(const QByteArray& bytes, CutRecording& cut)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines[0] != kNoteHeading)
        return false;
    bool haveRecord = false;
    for (const QByteArray& line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "cart") {
            cut.Cart = value.toInt();
        } else if (key == "computer") {
            cut.Computer = QString::fromUtf8(value);
        } else if (key == "working") {
            cut.WorkingFile = QString::fromUtf8(value);
        } else if (key == "recorded") {
            cut.RecordedFile = QString::fromUtf8(value);
        } else if (key == "audio") {
            cut.Audio = value;
        } else if (key == "record") {
            CartFileRecord record;
            haveRecord = CartFileRecord::FromBytes(QByteArray::fromHex(value), record);
            if (haveRecord)
                cut.Previous = FileRecordToCart(record);
        }
    }
    return haveRecord && IsValidCart(cut.Cart);
}

// Whether a file the note names is one this program makes for a recording of the cart: a
// temporary file's name (three letters and four hexadecimal digits, ".WAV") in the cart's part
// folder or in the program's private temporary folder, and, when it exists, a plain file (no link).
bool IsOurRecordingFile(const QString& working, int32_t cart)
{
    static const QRegularExpression form(QStringLiteral("^[^/]{1,3}[0-9A-F]{4}\\.WAV$"));
    const QFileInfo info(working);
    if (working.isEmpty() || !info.isAbsolute() || !form.match(info.fileName()).hasMatch())
        return false;
    const QString folder = QDir::cleanPath(info.absolutePath());
    const QString partFolder = QDir::cleanPath(LocalOf(GetCartPartFolder(cart)));
    QString temporary;
    try {
        temporary = QDir::cleanPath(paths::TempFolder());
    } catch (...) {
        temporary.clear();
    }
    if (folder != partFolder && (temporary.isEmpty() || folder != temporary))
        return false;
    struct stat state {};
    return ::lstat(Encoded(working).constData(), &state) != 0 ? errno == ENOENT : S_ISREG(state.st_mode);
}

bool Exists(const QString& local)
{
    return !local.isEmpty() && QFileInfo::exists(local);
}

// Whether every file the note names is one this program makes (see IsOurRecordingFile).
bool NamesOurFiles(const CutRecording& cut)
{
    return IsOurRecordingFile(cut.WorkingFile, cut.Cart) &&
           (cut.RecordedFile.isEmpty() || IsOurRecordingFile(cut.RecordedFile, cut.Cart));
}

// The file that holds what was recorded: the recorder's working file, or the local file it was
// kept in before its move to the network; empty when neither is left.
QString RecordedAudio(const CutRecording& cut)
{
    if (Exists(cut.WorkingFile))
        return cut.WorkingFile;
    return Exists(cut.RecordedFile) ? cut.RecordedFile : QString();
}

void RemoveRecordingFiles(const CutRecording& cut)
{
    for (const QString& file : {cut.WorkingFile, cut.RecordedFile})
        if (!file.isEmpty())
            ::unlink(Encoded(file).constData());
}

// Takes the lock of a note: its descriptor (locked, still the file of its name), or -1 when the
// note is gone, is no plain file or its lock is held.
int LockNote(const QString& path)
{
    const int fd = ::open(Encoded(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat state {};
    if (::fstat(fd, &state) != 0 || !S_ISREG(state.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !StillNamed(fd, path)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || bytes.size() + n > kLargestNote)
            break;
        bytes.append(block, n);
    }
    return bytes;
}

// The recorded file becomes the cart's audio; 0 or the failed step's error.
int32_t PlaceRecordedFile(const CutRecording& cut, const QString& file)
{
    const QString audioFile = GetCartAudioFileName(cut.Cart, false);
    const QString audioLocal = LocalOf(audioFile);
    if (audioLocal.isEmpty())
        return ENOENT;
    if (QFileInfo(file).absolutePath() == QFileInfo(audioLocal).absolutePath())
        return ::rename(Encoded(file).constData(), Encoded(audioLocal).constData()) == 0 ? 0 : errno;
    return GeneralFunctions::ShellCopyFiles(file, audioFile, QStringLiteral("Transferring to Network"), 0, true, false);
}

// Puts the cart back as it was before the recording: its kept record (its audio was never
// touched) and no recorded file.
void PutBack(const CutRecording& cut)
{
    CartRecord previous = cut.Previous;
    WriteCartRecord(previous, cut.Cart, false, false);
    RemoveRecordingFiles(cut);
}

QString Seconds(float seconds)
{
    return QString::number(double(seconds), 'f', 1);
}

// Settles one cut recording (attended). False when the kept audio could not be put in place
// (the note then stays for another time).
bool Settle(const CutRecording& cut)
{
    const QString file = RecordedAudio(cut);
    if (file.isEmpty()) {
        // No recorded file is left. Either nothing was recorded yet, or the program was killed
        // while a kept recording was put in place: its audio file then is no longer the one the
        // recording began with, and the keep is finished (lengths measured from that file).
        if (AudioIdentity(CartAudioLocal(cut.Cart)) != cut.Audio) {
            CartRecord record;
            ReadCartRecord(record, cut.Cart);
            StoreKeptRecording(cut.Cart, record);
        } else {
            PutBack(cut);
        }
        return true;
    }
    const float recorded = MultimediaAPI::GetWaveFileDuration(file);
    if (!(recorded > 0)) {
        PutBack(cut);
        return true;
    }
    const QString number = QString::number(cut.Cart);
    const int answer =
        ui::MsgBox(QStringLiteral("The recording into Cart ") + number +
                       QStringLiteral(" was cut short when the program stopped (") + Seconds(recorded) +
                       QStringLiteral(" seconds recorded).\nDo you want to keep the audio recorded into Cart ") +
                       number + QStringLiteral("?\n\nNo puts the cart back as it was before the recording."),
                   ui::vbQuestion | ui::vbYesNo);
    if (answer != ui::vbYes) {
        PutBack(cut);
        return true;
    }
    CartRecord record;
    ReadCartRecord(record, cut.Cart);
    if (const int32_t rc = PlaceRecordedFile(cut, file)) {
        ui::MsgBox(QStringLiteral("The audio recorded into Cart ") + number +
                       QStringLiteral(" could not be put in place (error ") + QString::number(rc) +
                       QStringLiteral("); it is kept in ") + file,
                   ui::vbExclamation | ui::vbOKOnly);
        return false;
    }
    StoreKeptRecording(cut.Cart, record);
    RemoveRecordingFiles(cut);
    return true;
}

// The local folders of the connected parts, each once.
QStringList PartFolders()
{
    QStringList folders;
    const auto& parts = WendralParts();
    for (int k = 1; k <= kWendralPartCount; ++k) {
        if (parts[size_t(k)].State != wpsConnected)
            continue;
        const QString local = QDir::cleanPath(LocalOf(parts[size_t(k)].Folder));
        if (!local.isEmpty() && !folders.contains(local))
            folders << local;
    }
    return folders;
}

} // namespace

QString RecordingNotePath(int32_t cart)
{
    if (!IsValidCart(cart))
        return {};
    const QString folder = LocalOf(GetCartPartFolder(cart));
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QLatin1Char('.') + GetCartStem(cart) + QStringLiteral(".recording"));
}

// The list of the notes held is made before any note, so that a note kept in a static (the
// recorder's) is destroyed before the list it leaves at the program's exit.
RecordingNote::RecordingNote()
{
    (void)HeldCarts();
}

RecordingNote::~RecordingNote()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        HeldCarts().erase(m_cart);
    }
}

int RecordingNote::Begin(int32_t cart, const QString& workingFile, const QString& recordedFile,
                         const CartRecord& previous)
{
    End();
    const QString path = RecordingNotePath(cart);
    if (path.isEmpty())
        return ENOENT;
    const int fd = paths::CreateExclusive(path, 0644, true);
    if (fd < 0)
        return -fd;
    QByteArray text = kNoteHeading + '\n';
    text += "cart=" + QByteArray::number(cart) + '\n';
    text += "computer=" + ThisComputer().toUtf8() + '\n';
    text += "working=" + workingFile.toUtf8() + '\n';
    if (!recordedFile.isEmpty())
        text += "recorded=" + recordedFile.toUtf8() + '\n';
    text += "audio=" + AudioIdentity(CartAudioLocal(cart)) + '\n';
    text += "record=" + CartToFileRecord(previous).ToBytes().toHex() + '\n';
    int err = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP)
        err = errno;
    for (qsizetype done = 0; err == 0 && done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            done += n;
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(Encoded(path).constData());
        ::close(fd);
        return err;
    }
    m_fd = fd;
    m_path = path;
    m_cart = cart;
    HeldCarts().insert(cart);
    return 0;
}

void RecordingNote::End()
{
    if (m_fd < 0)
        return;
    if (StillNamed(m_fd, m_path))
        ::unlink(Encoded(m_path).constData());
    ::close(m_fd);
    HeldCarts().erase(m_cart);
    m_fd = -1;
    m_path.clear();
    m_cart = 0;
}

QString RecordingElsewhere(int32_t cart)
{
    if (!IsValidCart(cart) || HeldCarts().count(cart) != 0)
        return {};
    CartRecord stored;
    ReadCartRecord(stored, cart);
    const bool recordSays = stored.Description[0].trimmed() == kCurrentlyRecording;
    const QString notePath = RecordingNotePath(cart);
    QFile note(notePath);
    const bool noted = !notePath.isEmpty() && QFileInfo(notePath).isFile();
    if (!recordSays && !noted)
        return {};
    // Who and where, as the record's second and third lines say them ("By root", "On studio-2"),
    // else the computer the note names.
    auto after = [](const QString& line, const QString& lead) {
        const QString text = line.trimmed();
        return text.startsWith(lead) ? text.mid(lead.size()).trimmed() : QString();
    };
    QString user = recordSays ? after(stored.Description[1], QStringLiteral("By ")) : QString();
    QString computer = recordSays ? after(stored.Description[2], QStringLiteral("On ")) : QString();
    if (computer.isEmpty() && noted && note.open(QIODevice::ReadOnly)) {
        CutRecording cut;
        if (ParseNote(note.read(kLargestNote), cut))
            computer = cut.Computer.trimmed();
    }
    QString text = QStringLiteral("being recorded");
    if (!user.isEmpty())
        text += QStringLiteral(" by ") + user;
    if (!computer.isEmpty())
        text += QStringLiteral(" on ") + computer;
    return text;
}

bool RecordingUnsettled(int32_t cart, const CartRecord& stored)
{
    if (stored.Description[0].trimmed() == kCurrentlyRecording)
        return true;
    const QString notePath = RecordingNotePath(cart);
    return !notePath.isEmpty() && QFileInfo(notePath).isFile();
}

int32_t StoreKeptRecording(int32_t cart, CartRecord& record)
{
    CartRecord stored;
    ReadCartRecord(stored, cart);
    if (stored.Description[0].trimmed() == kCurrentlyRecording) {
        if (record.Description[0].trimmed() == kCurrentlyRecording)
            record.Description[0] = kNewAudioRecorded.leftJustified(kCartDescriptionLength, QLatin1Char(' '), true);
        record.BackColour = WendralSettings().EmptyCartBackColor;
        record.TextColour = WendralSettings().EmptyCartForeColor;
    }
    const float length = MultimediaAPI::GetWaveFileDuration(LocalOf(GetCartAudioFileName(cart, false)));
    record.AudioLength = length;
    record.AudioEnd = length;
    record.TotalLength = length;
    record.Extro = length;
    ClearCartBesidesAudio(cart);
    return WriteCartRecord(record, cart, false, true);
}

int RecoverCutRecordings()
{
    static const QRegularExpression noteName(QStringLiteral("^\\.BLV(\\d{5})\\.recording$"));
    LeftCarts().clear();
    int settled = 0;
    const QString computer = ThisComputer();
    for (const QString& folder : PartFolders()) {
        const QStringList names = QDir(folder).entryList({QStringLiteral(".BLV*.recording")},
                                                         QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& name : names) {
            const QRegularExpressionMatch match = noteName.match(name);
            if (!match.hasMatch())
                continue;
            const QString path = QDir(folder).filePath(name);
            // Only the part folder of the note's own cart counts (parts may share a folder).
            const int32_t named = match.captured(1).toInt();
            if (RecordingNotePath(named) != path)
                continue;
            const int fd = LockNote(path);
            if (fd < 0)
                continue; // a live recording, or no note
            CutRecording cut;
            const bool ours = ParseNote(ReadAll(fd), cut) && cut.Cart == named &&
                              cut.Computer.compare(computer, Qt::CaseInsensitive) == 0 && NamesOurFiles(cut);
            if (ours && ui::Unattended()) {
                LeftCarts().insert(cut.Cart);
            } else if (ours && Settle(cut)) {
                if (StillNamed(fd, path))
                    ::unlink(Encoded(path).constData());
                ++settled;
            }
            ::close(fd);
        }
    }
    return settled;
}

QList<int32_t> CutRecordingsLeft()
{
    return QList<int32_t>(LeftCarts().begin(), LeftCarts().end());
}

bool IsCutRecordingLeft(int32_t cart)
{
    return LeftCarts().count(cart) != 0;
}

QString CutRecordingsLeftText()
{
    if (LeftCarts().empty())
        return {};
    QStringList carts;
    for (const int32_t cart : LeftCarts())
        carts << QString::number(cart);
    return QStringLiteral("Carts whose recording was cut short: %1 (left as they are, sent with no length)")
        .arg(carts.join(QStringLiteral(", ")));
}

} // namespace Belvora_Cart_Routines
