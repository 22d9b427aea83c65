/*
 * Keeps the list of sound devices for each direction and opens play and record streams on them,
 * either through the portaudio functions or on devices driven by the engine clock. The device
 * table is filled on first use and stays until it is reset or replaced; the lookups by engine
 * number and the wave-style capability calls read from it. Opening a null or file device wraps it
 * in Registered, which puts it on a shared list. A tick of that list turns elapsed time into a
 * number of due frames, which are pulled from the play stream or pushed into the record stream.
 */
#include "platform/audio/AudioDevices.h"

#include "platform/audio/EngineStreams.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTimer>

#include "platform/audio/EngineClock.h"
#include "platform/vbrt/HolderResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace audio {

// The name ends at the first NUL; if there is none, find returns the array's end, so the read
// stays within the array.
QString DeviceCaps::Name() const
{
    const auto end = std::find(ProductName.begin(), ProductName.end(), '\0');
    return QString::fromUtf8(ProductName.data(), static_cast<qsizetype>(end - ProductName.begin()));
}

DeviceCaps CapsOf(const DeviceEntry& entry)
{
    DeviceCaps caps;
    // Cut the name at 31 bytes without splitting a character.
    QByteArray name = entry.Name.toUtf8();
    if (name.size() > 31) {
        qsizetype cut = 31;
        // A UTF-8 continuation byte has the bits 10xxxxxx. If a two-byte character fills bytes 30
        // and 31, name[31] is a continuation byte, so cut drops to 30, where the lead byte stops
        // the loop, and the whole character is left out.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.truncate(cut);
    }
    std::memcpy(caps.ProductName.data(), name.constData(), static_cast<size_t>(name.size()));
    // A negative channel count becomes 0 rather than wrapping to a large unsigned number.
    caps.Channels = static_cast<uint16_t>(std::clamp(entry.Channels, 0, 0xFFFF));
    for (const int rate : entry.Rates) {
        uint32_t mono = 0;
        uint32_t stereo = 0;
        // Only these three rates have format bits here; another rate, such as 48000, leaves both
        // masks 0 and adds nothing to Formats.
        switch (rate) {
        case 11025:
            mono = WAVE_FORMAT_1M16;
            stereo = WAVE_FORMAT_1S16;
            break;
        case 22050:
            mono = WAVE_FORMAT_2M16;
            stereo = WAVE_FORMAT_2S16;
            break;
        case 44100:
            mono = WAVE_FORMAT_4M16;
            stereo = WAVE_FORMAT_4S16;
            break;
        default:
            break;
        }
        // A device with two channels gets the mono and the stereo bit of a rate, one with a single
        // channel only the mono bit.
        if (entry.Channels >= 1) {
            caps.Formats |= mono;
        }
        if (entry.Channels >= 2) {
            caps.Formats |= stereo;
        }
    }
    return caps;
}

namespace {

// The devices and the default position of both directions; slot 0 is output and slot 1 input, as
// Index gives them. While listed is true, ListDevices leaves the contents alone.
struct Table {
    bool listed = false;
    bool ownTable = false;
    std::vector<DeviceEntry> devices[2];
    int defaultIndex[2] = {0, 0};
};

Table& DeviceTable()
{
    static Table table;
    return table;
}

int Index(Direction direction)
{
    return direction == Direction::Output ? 0 : 1;
}

DeviceEntry NullDevice(Direction direction)
{
    DeviceEntry entry;
    entry.Name = direction == Direction::Output ? QStringLiteral("Null Output") : QStringLiteral("Null Input");
    entry.Kind = DeviceKind::Null;
    return entry;
}

// Fills both directions once. The environment variable is read only when the table is not yet
// listed, so a changed value takes effect after ResetDeviceTable.
void ListDevices()
{
    Table& table = DeviceTable();
    if (table.listed) {
        return;
    }
    table.listed = true;
    const QString choice = qEnvironmentVariable("SONAVEL_AUDIO_DEVICES");
    for (const Direction direction : {Direction::Output, Direction::Input}) {
        auto& devices = table.devices[Index(direction)];
        int& defaultIndex = table.defaultIndex[Index(direction)];
        devices.clear();
        defaultIndex = 0;
        if (choice.compare("null", Qt::CaseInsensitive) == 0) {
            devices.push_back(NullDevice(direction));
        } else if (choice.startsWith("file:", Qt::CaseInsensitive)) {
            DeviceEntry entry;
            entry.Name = direction == Direction::Output ? QStringLiteral("File Output") : QStringLiteral("File Input");
            entry.Kind = DeviceKind::File;
            // Drops the five characters of "file:", so "file:/tmp/a" gives "/tmp/a". A bare
            // "file:" gives an empty folder, which the naming functions below take as the current
            // directory.
            entry.Folder = choice.mid(5);
            devices.push_back(entry);
        } else {
            portaudio::ListDevices(direction, devices, defaultIndex);
            // With no device found, the null device stands in, so a listing made here has at least
            // one entry per direction. Only SetDeviceTable can leave a direction empty.
            if (devices.empty()) {
                devices.push_back(NullDevice(direction));
                defaultIndex = 0;
            }
        }
    }
}

} // namespace

// The reference is to the shared table itself, so its contents change when the table is reset or
// replaced.
const std::vector<DeviceEntry>& Devices(Direction direction)
{
    ListDevices();
    return DeviceTable().devices[Index(direction)];
}

// Engine numbers count from 1, and 0 means the default device. With three devices, 3 gives the
// last entry, while 4 and -1 give nullptr. The pointer leads into the table and must not be kept
// across ResetDeviceTable or SetDeviceTable.
const DeviceEntry* DeviceForEngineNumber(Direction direction, int32_t engineNumber)
{
    const auto& devices = Devices(direction);
    if (devices.empty() || engineNumber < 0 || engineNumber > static_cast<int32_t>(devices.size())) {
        return nullptr;
    }
    if (engineNumber == 0) {
        const int index = DeviceTable().defaultIndex[Index(direction)];
        // The clamp keeps a default position outside the list usable: with two devices, -1 picks
        // the first and 5 the second.
        return &devices[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(devices.size()) - 1))];
    }
    return &devices[static_cast<size_t>(engineNumber - 1)];
}

// Also true for an empty list, since all_of holds when there is nothing to test.
bool OnlyNullDevices(Direction direction)
{
    const auto& devices = Devices(direction);
    return std::all_of(devices.begin(), devices.end(),
                       [](const DeviceEntry& entry) { return entry.Kind == DeviceKind::Null; });
}

// A number that matches no device gives false, the same answer as for a real device.
bool IsNullDevice(Direction direction, int32_t engineNumber)
{
    const DeviceEntry* entry = DeviceForEngineNumber(direction, engineNumber);
    return entry != nullptr && entry->Kind == DeviceKind::Null;
}

// Replaces both lists. Setting listed keeps the next Devices call from overwriting them, and the
// first entry of each list becomes its default.
void SetDeviceTable(std::vector<DeviceEntry> outputs, std::vector<DeviceEntry> inputs)
{
    Table& table = DeviceTable();
    table.listed = true;
    table.ownTable = true;
    table.devices[0] = std::move(outputs);
    table.devices[1] = std::move(inputs);
    table.defaultIndex[0] = 0;
    table.defaultIndex[1] = 0;
}

// The default positions need no clearing here, because ListDevices sets them to 0 before it lists
// again.
void ResetDeviceTable()
{
    Table& table = DeviceTable();
    table.listed = false;
    table.ownTable = false;
    table.devices[0].clear();
    table.devices[1].clear();
}

bool PortAudioStarted()
{
    return portaudio::Started();
}

uint64_t PortAudioOutputUnderflows()
{
    return portaudio::OutputUnderflows();
}

QString MapperName(Direction direction)
{
    return direction == Direction::Output ? QStringLiteral("Default Output Device")
                                          : QStringLiteral("Default Input Device");
}

namespace {

// The index counts from 0, unlike engine numbers: index 0 is the device with engine number 1. On
// failure caps is left as it was.
int32_t GetCaps(Direction direction, int32_t index, DeviceCaps& caps)
{
    const auto& devices = Devices(direction);
    // The mapper is handled before the range test, which is meant for positions in the table. It
    // reports the default device's abilities under a name of its own.
    if (index == WAVE_MAPPER) {
        const DeviceEntry* entry = DeviceForEngineNumber(direction, 0);
        if (entry == nullptr) {
            return MMSYSERR_BADDEVICEID;
        }
        // The renaming is done on a copy, so the table keeps the device's real name.
        DeviceEntry mapper = *entry;
        mapper.Name = MapperName(direction);
        caps = CapsOf(mapper);
        return MMSYSERR_NOERROR;
    }
    if (index < 0 || index >= static_cast<int32_t>(devices.size())) {
        return MMSYSERR_BADDEVICEID;
    }
    caps = CapsOf(devices[static_cast<size_t>(index)]);
    return MMSYSERR_NOERROR;
}

} // namespace

// The mapper is not counted; valid indexes run from 0 to this number less one.
int32_t waveOutGetNumDevs()
{
    return static_cast<int32_t>(Devices(Direction::Output).size());
}

int32_t waveInGetNumDevs()
{
    return static_cast<int32_t>(Devices(Direction::Input).size());
}

int32_t waveOutGetDevCaps(int32_t index, DeviceCaps& caps)
{
    return GetCaps(Direction::Output, index, caps);
}

int32_t waveInGetDevCaps(int32_t index, DeviceCaps& caps)
{
    return GetCaps(Direction::Input, index, caps);
}

// ---- The file device's names ----
namespace filedevice {

namespace {
// The names used by file devices: nextOutput serves one opening, capture serves each opening until
// it is changed, and written lists the names handed out for output.
struct Names {
    QString nextOutput;
    QString capture;
    QStringList written;
    int outputs = 0;
};
Names& FileNames()
{
    static Names names;
    return names;
}
} // namespace

void SetNextOutputFile(const QString& path)
{
    FileNames().nextOutput = path;
}

void SetCaptureFile(const QString& path)
{
    FileNames().capture = path;
}

QStringList WrittenFiles()
{
    return FileNames().written;
}

void Reset()
{
    FileNames() = Names();
}

namespace {

// Gives the name set for the next output once, then falls back to numbered names. The counter also
// rises for a set name, so if the first opening used one, the second gets play-2.wav. The name is
// listed before the file is opened, so an opening that fails is listed too.
QString TakeOutputName(const QString& folder)
{
    Names& names = FileNames();
    ++names.outputs;
    QString path = names.nextOutput;
    names.nextOutput.clear();
    if (path.isEmpty()) {
        path =
            QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(QString("play-%1.wav").arg(names.outputs));
    }
    names.written.append(path);
    return path;
}

// Unlike the output name, a set capture name is not used up, so several inputs can read the same
// file.
QString CaptureName(const QString& folder)
{
    const Names& names = FileNames();
    if (!names.capture.isEmpty()) {
        return names.capture;
    }
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath("capture.wav");
}

} // namespace

} // namespace filedevice

// ---- The clock-driven devices ----
namespace {

// The devices are plain pointers that this list does not own; each must be unregistered before it
// is destroyed. The timer is made only when a device registers while the wall clock is in use.
struct ClockDevices {
    std::vector<DeviceStream*> devices;
    std::unique_ptr<QTimer> wallTimer;
};

ClockDevices& Driven()
{
    static ClockDevices driven;
    return driven;
}

// Written byte by byte, low byte first, so the result does not depend on the machine's byte order:
// 0x1234 becomes 34 12.
void PutLE16(QByteArray& out, uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void PutLE32(QByteArray& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

// A WAV file of 16-bit PCM written through the RIFF access; its sizes are written at the close.
class PcmWavWriter {
public:
    bool Open(const QString& path, int rate, int channels)
    {
        MmioInfo info;
        info.cchBuffer = 64 * 1024;
        m_file = RiffFile::Open(path, MMIO_WRITE | MMIO_CREATE | MMIO_ALLOCBUF, &info);
        if (!m_file) {
            return false;
        }
        m_riff.fccType = kWaveId;
        if (m_file->CreateChunk(m_riff, MMIO_CREATERIFF) != MMSYSERR_NOERROR) {
            m_file.reset();
            return false;
        }
        // The format record is 16 bytes: tag 1 for PCM, channels, rate, bytes per second, bytes
        // per frame and bits per sample. For 44100 Hz stereo the two sizes are 176400 and 4.
        ChunkInfo format;
        format.ckid = kFmtId;
        QByteArray record;
        PutLE16(record, 1);
        PutLE16(record, static_cast<uint16_t>(channels));
        PutLE32(record, static_cast<uint32_t>(rate));
        PutLE32(record, static_cast<uint32_t>(rate * channels * 2));
        PutLE16(record, static_cast<uint16_t>(channels * 2));
        PutLE16(record, 16);
        m_data.ckid = kDataId;
        // The steps must run in this order: the format chunk is closed before the data chunk
        // starts, and the data chunk stays open for Write. If one fails the file is dropped, which
        // turns later Write and Close calls into no-ops.
        const bool written = m_file->CreateChunk(format) == MMSYSERR_NOERROR &&
                             m_file->Write(record.constData(), static_cast<int32_t>(record.size())) == record.size() &&
                             m_file->Ascend(format) == MMSYSERR_NOERROR &&
                             m_file->CreateChunk(m_data) == MMSYSERR_NOERROR;
        if (!written) {
            m_file.reset();
        }
        return written;
    }

    void Write(const int16_t* samples, size_t count)
    {
        if (!m_file || count == 0) {
            return;
        }
        m_bytes.clear();
        for (size_t i = 0; i < count; ++i) {
            PutLE16(m_bytes, static_cast<uint16_t>(samples[i]));
        }
        m_file->Write(m_bytes.constData(), static_cast<int32_t>(m_bytes.size()));
    }

    void Close()
    {
        if (!m_file) {
            return;
        }
        // The inner chunk is closed before the RIFF chunk around it, as the RIFF size covers the
        // data chunk. A second Close finds no file and returns.
        m_file->Ascend(m_data);
        m_file->Ascend(m_riff);
        m_file->Close();
        m_file.reset();
    }

private:
    std::unique_ptr<RiffFile> m_file;
    ChunkInfo m_riff;
    ChunkInfo m_data;
    QByteArray m_bytes;
};

// Frames due at `nowMs` of a device opened at `startMs`.
uint64_t FramesDue(int64_t startMs, int64_t nowMs, int rate)
{
    // A clock at or before the start gives 0; without this test the negative difference would
    // become a huge unsigned count.
    if (nowMs <= startMs) {
        return 0;
    }
    // Counted from the opening and not from the last tick, so rounding does not add up: at 44100
    // Hz, 5 ms gives 220 frames and 10 ms gives 441.
    return static_cast<uint64_t>(nowMs - startMs) * static_cast<uint64_t>(rate) / 1000u;
}

// Plays into nothing (null) or into a WAV file (file), by the engine clock.
class ClockOutput final : public DeviceStream {
public:
    ClockOutput(std::shared_ptr<PlayStream> stream, int rate, int channels)
        : m_stream(std::move(stream)), m_rate(rate), m_channels(channels), m_start(EngineNowMs())
    {
    }

    // A device on which this is not called has no writer and plays into nothing.
    bool OpenFile(const QString& path) { return m_writer.emplace().Open(path, m_rate, m_channels); }

    void Tick(int64_t nowMs) override
    {
        const uint64_t due = FramesDue(m_start, nowMs, m_rate);
        // Catches up in blocks of at most 4096 frames, which bounds the scratch buffer after a
        // long pause: 10000 due frames are pulled as 4096, 4096 and 1808.
        while (m_done < due) {
            const size_t frames = static_cast<size_t>(std::min<uint64_t>(due - m_done, 4096));
            m_scratch.resize(frames * static_cast<size_t>(m_channels));
            const size_t real = m_stream->Pull(m_scratch.data(), frames);
            // Only the frames Pull reports go into the file, while m_done moves on by the whole
            // block. The file can therefore be shorter than the time the device was open.
            if (m_writer && real > 0) {
                m_writer->Write(m_scratch.data(), real * static_cast<size_t>(m_channels));
            }
            m_done += frames;
        }
    }

    void Close() override
    {
        if (m_writer) {
            m_writer->Close();
            m_writer.reset();
        }
    }

    ~ClockOutput() override { Close(); }

private:
    std::shared_ptr<PlayStream> m_stream;
    int m_rate;
    int m_channels;
    int64_t m_start;
    uint64_t m_done = 0;
    std::vector<int16_t> m_scratch;
    std::optional<PcmWavWriter> m_writer;
};

// Reads the integer PCM (8 to 32 bits) of a WAV file for the file device's capture, converted to the
// stream's channel count and rate (nearest sample); silence when the file ends or cannot be read.
class CaptureSource {
public:
    // Needed when no file is loaded: Read fills frames times m_channels samples, and with the
    // default of 2 it would run past a mono caller's buffer.
    void SetShape(int rate, int channels)
    {
        m_rate = rate;
        m_channels = channels;
    }

    // Returns false for a file that is there but holds no PCM the device can read.
    bool Load(const QString& path, int rate, int channels)
    {
        m_rate = rate;
        m_channels = channels;
        QFile file(path);
        if (!file.exists()) {
            // A missing file counts as success with no samples, so Read delivers silence.
            return true;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
            return false;
        }
        // Neither reader checks bounds, so the callers must. The casts to uint8_t stop bytes of
        // 0x80 and above from being sign-extended.
        auto le16 = [&](qsizetype at) {
            return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
        };
        auto le32 = [&](qsizetype at) {
            return static_cast<uint32_t>(le16(at)) | (static_cast<uint32_t>(le16(at + 2)) << 16);
        };
        qsizetype at = 12;
        int fileChannels = 0;
        int fileRate = 0;
        int bits = 0;
        bool pcm = false;
        qsizetype dataAt = -1;
        qsizetype dataSize = 0;
        while (at + 8 <= bytes.size()) {
            const QByteArray id = bytes.mid(at, 4);
            const qsizetype size = static_cast<qsizetype>(le32(at + 4));
            const qsizetype body = at + 8;
            // A chunk that claims more than the file holds is cut to the bytes present, which
            // keeps the sample reads below inside the buffer.
            const qsizetype available = std::min<qsizetype>(size, bytes.size() - body);
            if (id == "fmt " && available >= 16) {
                const uint16_t tag = le16(body);
                fileChannels = le16(body + 2);
                fileRate = static_cast<int>(le32(body + 4));
                bits = le16(body + 14);
                // Tag 0xFFFE is the extensible format, whose real format code starts at byte 24 of
                // the chunk; reading it takes at least 26 bytes.
                pcm = tag == 1 || (tag == 0xFFFE && available >= 26 && le16(body + 24) == 1);
            } else if (id == "data") {
                dataAt = body;
                dataSize = available;
            }
            // RIFF chunks start at even offsets, so an odd size is followed by a pad byte: a body
            // at 20 with size 5 puts the next chunk at 26.
            at = body + size + (size & 1);
        }
        if (!pcm || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || fileChannels < 1 || fileRate <= 0 ||
            dataAt < 0) {
            return false;
        }
        const int width = bits / 8;
        // The division drops an incomplete last frame: 10 data bytes of 16-bit stereo give 2
        // frames.
        const qsizetype frames = dataSize / (width * fileChannels);
        std::vector<int16_t> source(static_cast<size_t>(frames * fileChannels));
        for (qsizetype i = 0; i < frames * fileChannels; ++i) {
            const qsizetype p = dataAt + i * width;
            // 8-bit samples are unsigned; wider ones keep their top 16 bits.
            source[static_cast<size_t>(i)] = width == 1
                                                 ? static_cast<int16_t>((static_cast<uint8_t>(bytes[p]) - 128) << 8)
                                                 : static_cast<int16_t>(le16(p + width - 2));
        }
        // To the stream's channels, then its rate.
        const qsizetype outFrames = fileRate == rate ? frames : frames * rate / fileRate;
        m_samples.resize(static_cast<size_t>(outFrames * channels));
        for (qsizetype f = 0; f < outFrames; ++f) {
            // Picks the source frame at or before the output time: from 22050 to 44100 Hz, output
            // frame 5 reads source frame 2. With no source frames outFrames is 0, so the limit of
            // frames - 1 is not reached.
            const qsizetype from = fileRate == rate ? f : std::min<qsizetype>(frames - 1, f * fileRate / rate);
            const int16_t* in = source.data() + from * fileChannels;
            for (int c = 0; c < channels; ++c) {
                int value;
                if (fileChannels == channels) {
                    value = in[c];
                } else if (channels == 1) {
                    int sum = 0;
                    for (int k = 0; k < fileChannels; ++k) {
                        sum += in[k];
                    }
                    // Mixing down to mono averages the channels, so 1000 and 3000 give 2000 and
                    // the sum cannot exceed 16 bits.
                    value = sum / fileChannels;
                } else {
                    // Channels the file lacks repeat its last one, so a mono file sounds on both
                    // sides; surplus file channels are left out.
                    value = in[std::min(c, fileChannels - 1)];
                }
                m_samples[static_cast<size_t>(f * channels + c)] = static_cast<int16_t>(value);
            }
        }
        return true;
    }

    void Read(int16_t* out, size_t frames)
    {
        const size_t want = frames * static_cast<size_t>(m_channels);
        // Past the end have is 0 and the whole block becomes silence; the samples are not played
        // again from the start.
        const size_t have = m_position < m_samples.size() ? std::min(want, m_samples.size() - m_position) : 0;
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_position), have, out);
        std::fill(out + have, out + want, int16_t{0});
        m_position += have;
    }

private:
    int m_rate = 44100;
    int m_channels = 2;
    std::vector<int16_t> m_samples;
    size_t m_position = 0;
};

// Feeds the record stream at the pace of the engine clock, from the loaded file or, if none was
// loaded, with silence.
class ClockInput final : public DeviceStream {
public:
    ClockInput(std::shared_ptr<RecordStream> stream, int rate, int channels)
        : m_stream(std::move(stream)), m_rate(rate), m_channels(channels), m_start(EngineNowMs())
    {
        m_source.SetShape(rate, channels);
    }

    bool LoadFile(const QString& path) { return m_source.Load(path, m_rate, m_channels); }

    void Tick(int64_t nowMs) override
    {
        const uint64_t due = FramesDue(m_start, nowMs, m_rate);
        while (m_done < due) {
            const size_t frames = static_cast<size_t>(std::min<uint64_t>(due - m_done, 4096));
            m_scratch.resize(frames * static_cast<size_t>(m_channels));
            m_source.Read(m_scratch.data(), frames);
            // Pushes full blocks even after the file has ended, so the recording goes on with
            // silence.
            m_stream->Push(m_scratch.data(), frames);
            m_done += frames;
        }
    }

    void Close() override {}

private:
    std::shared_ptr<RecordStream> m_stream;
    int m_rate;
    int m_channels;
    int64_t m_start;
    uint64_t m_done = 0;
    std::vector<int16_t> m_scratch;
    CaptureSource m_source;
};

// Registers a clock-driven device while it lives.
template <typename Device> class Registered final : public DeviceStream {
public:
    // The device is moved in before the registration, so a tick always finds it in place.
    explicit Registered(std::unique_ptr<Device> device) : m_device(std::move(device)) { RegisterClockDevice(this); }
    ~Registered() override
    {
        UnregisterClockDevice(this);
        m_device->Close();
    }
    void Tick(int64_t nowMs) override { m_device->Tick(nowMs); }
    void Close() override
    {
        // Off the list first, so that no later tick reaches a closed device. The destructor
        // repeats both steps, which does no harm after Close.
        UnregisterClockDevice(this);
        m_device->Close();
    }

private:
    std::unique_ptr<Device> m_device;
};

} // namespace

void RegisterClockDevice(DeviceStream* device)
{
    ClockDevices& driven = Driven();
    // Registering the same device twice keeps one entry; two would tick it twice per round.
    if (std::find(driven.devices.begin(), driven.devices.end(), device) == driven.devices.end()) {
        driven.devices.push_back(device);
    }
    // With the manual clock no timer runs, and time moves only when TickClockDevices is called.
    // Otherwise a 5 ms timer ticks the devices, which needs a running Qt event loop.
    if (!ManualClockInUse() && !driven.wallTimer) {
        driven.wallTimer = std::make_unique<QTimer>();
        driven.wallTimer->setInterval(5);
        QObject::connect(driven.wallTimer.get(), &QTimer::timeout, [] { TickClockDevices(EngineNowMs()); });
    }
    if (driven.wallTimer && !ManualClockInUse() && !driven.wallTimer->isActive()) {
        driven.wallTimer->start();
    }
}

// A device that is not on the list is ignored. The timer is stopped with the last device but kept,
// and the next registration starts it again.
void UnregisterClockDevice(DeviceStream* device)
{
    ClockDevices& driven = Driven();
    driven.devices.erase(std::remove(driven.devices.begin(), driven.devices.end(), device), driven.devices.end());
    if (driven.devices.empty() && driven.wallTimer) {
        driven.wallTimer->stop();
    }
}

void TickClockDevices(int64_t nowMs)
{
    // A copy: a device may close while the others are ticked (no notice is raised inside a tick).
    const std::vector<DeviceStream*> devices = Driven().devices;
    for (DeviceStream* device : devices) {
        device->Tick(nowMs);
    }
}

// The stream is set in out only on success for the clock devices. A file device is registered
// after its file has opened, so one that fails is never ticked.
int32_t OpenOutputDevice(const DeviceEntry& entry, const std::shared_ptr<PlayStream>& stream, int rate, int channels,
                         std::unique_ptr<DeviceStream>& out)
{
    switch (entry.Kind) {
    case DeviceKind::PortAudio:
        return portaudio::OpenOutput(entry, stream, rate, channels, out);
    case DeviceKind::File: {
        auto device = std::make_unique<ClockOutput>(stream, rate, channels);
        if (!device->OpenFile(filedevice::TakeOutputName(entry.Folder))) {
            return MMSYSERR_ERROR;
        }
        out = std::make_unique<Registered<ClockOutput>>(std::move(device));
        return MMSYSERR_NOERROR;
    }
    case DeviceKind::Null:
        out = std::make_unique<Registered<ClockOutput>>(std::make_unique<ClockOutput>(stream, rate, channels));
        return MMSYSERR_NOERROR;
    }
    return MMSYSERR_BADDEVICEID;
}

int32_t OpenInputDevice(const DeviceEntry& entry, const std::shared_ptr<RecordStream>& stream, int rate, int channels,
                        std::unique_ptr<DeviceStream>& out)
{
    switch (entry.Kind) {
    case DeviceKind::PortAudio:
        return portaudio::OpenInput(entry, stream, rate, channels, out);
    case DeviceKind::File: {
        auto device = std::make_unique<ClockInput>(stream, rate, channels);
        // Fails for a capture file that exists but cannot be used; a missing one opens and records
        // silence.
        if (!device->LoadFile(filedevice::CaptureName(entry.Folder))) {
            return WAVERR_BADFORMAT;
        }
        out = std::make_unique<Registered<ClockInput>>(std::move(device));
        return MMSYSERR_NOERROR;
    }
    case DeviceKind::Null:
        out = std::make_unique<Registered<ClockInput>>(std::make_unique<ClockInput>(stream, rate, channels));
        return MMSYSERR_NOERROR;
    }
    return MMSYSERR_BADDEVICEID;
}

namespace {
bool g_engineLoaded = false;

// Puts the engine back to its unloaded state. Clock devices still open are not removed here; they
// leave the list when closed or destroyed.
const vbrt::HolderReset g_reset(
    "audio::Engine",
    [] {
        g_engineLoaded = false;
        ResetDeviceTable();
        filedevice::Reset();
        ResetManualClock();
    },
    vbrt::ResetStage::Platform);
} // namespace

// True only after LoadEngine; a listing caused by Devices alone does not set the flag.
bool EngineLoaded()
{
    return g_engineLoaded;
}

void LoadEngine()
{
    ListDevices();
    g_engineLoaded = true;
}

} // namespace audio
