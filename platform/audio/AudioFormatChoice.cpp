/*
 * Puts an audio format into words and lets the user choose one, with the format table doing the
 * work behind both. A tag, channel count and rate are written into the head of a block, and
 * SuggestFromTemplate turns that into a complete format. The dialog keeps its choice in the four
 * combo boxes: a change refills the bit rates, and Refresh then rebuilds the block, its wording
 * and the state of the OK button. ChooseAudioFormat wraps the dialog, which a test hook or an
 * unattended run can answer instead of the user, and copies the chosen block out.
 */
#include "platform/audio/AudioFormatChoice.h"

#include "platform/audio/AudioFormatTable.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace MultimediaAPI {

namespace {

// An empty hook tests as false, which is how ChooseAudioFormat knows that no test has taken over
// the chooser.
FormatChooserHook& Hook()
{
    static FormatChooserHook hook;
    return hook;
}

constexpr uint32_t kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
// PCM has to stay first: SetChoice falls back to index 0 for a tag that is not listed.
constexpr uint16_t kTags[] = {audio::WAVE_FORMAT_PCM, audio::WAVE_FORMAT_MPEG, audio::WAVE_FORMAT_MPEGLAYER3};

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// The 18 bytes of a record's tag, channels and rate, zeros after.
void PutStart(uint8_t* area, const audio::WaveFormat& format)
{
    audio::WaveFormat start;
    start.FormatTag = format.FormatTag;
    start.Channels = format.Channels;
    start.SamplesPerSec = format.SamplesPerSec;
    audio::EncodeWaveFormat(start, area);
}

// acmFormatSuggest from the 16-bit PCM template into an area whose first 18 bytes hold the wanted
// tag, channels and rate.
int32_t SuggestFromTemplate(uint8_t* area, size_t size)
{
    // The request is decoded into a copy before SuggestFormat overwrites the same area with its
    // answer.
    const audio::WaveFormat wanted = audio::DecodeWaveFormat(area, std::min(size, audio::kWaveFormatBytes));
    uint8_t source[audio::kWaveFormatBytes];
    // The template already has the wanted channels and rate. As no flag asks for a sample width, a
    // PCM answer takes the template's 16 bits.
    audio::EncodeWaveFormat(audio::MakePcmFormat(wanted.Channels, wanted.SamplesPerSec, 16), source);
    return audio::SuggestFormat(source, sizeof source, area, size,
                                audio::ACM_FORMATSUGGESTF_WFORMATTAG | audio::ACM_FORMATSUGGESTF_NCHANNELS |
                                    audio::ACM_FORMATSUGGESTF_NSAMPLESPERSEC);
}

QString TagName(uint16_t tag)
{
    audio::FormatTagDetails details;
    return audio::GetFormatTagDetails(tag, details) == 0 ? details.name : QString();
}

} // namespace

QString GetAudioFormatDescription(audio::WaveFormat& format, bool writeBack)
{
    audio::FormatTagDetails details;
    QString text;
    if (audio::GetFormatTagDetails(format.FormatTag, details) == 0)
        text = details.name.section(QChar(u'\0'), 0, 0);
    // PutStart writes 18 bytes whatever the tag, so the area is never smaller than that, even for
    // an unknown tag.
    std::vector<uint8_t> area(std::max<size_t>(details.formatSize, audio::kWaveFormatBytes), 0);
    PutStart(area.data(), format);
    if (SuggestFromTemplate(area.data(), area.size()) != 0) {
        // Without a suggestion the area goes back to the bare request, so a write-back returns
        // tag, channels and rate with zeros after them.
        std::fill(area.begin(), area.end(), 0);
        PutStart(area.data(), format);
    }
    if (writeBack)
        format = audio::DecodeWaveFormat(area.data(), audio::kWaveFormatBytes);
    QString description;
    if (audio::GetFormatDetails(area.data(), std::max<size_t>(details.formatSize, audio::kPcmFormatBytes),
                                description) == 0)
        text += QLatin1Char(' ') + description.section(QChar(u'\0'), 0, 0);
    return text;
}

std::vector<uint32_t> ChooserBitRates(uint16_t tag, uint32_t rate, uint16_t channels)
{
    // A suggested rate of 0 marks what the table cannot code: PCM, more than two channels, an
    // unlisted sample rate, or Layer 2 below 16 kHz. Past this point the sample rate is one of the
    // nine MPEG rates, so plain comparisons suffice to tell the versions apart.
    if (audio::SuggestedBitRate(tag, rate, channels) == 0)
        return {};
    const bool mpeg1 = rate >= 32000;
    if (tag == audio::WAVE_FORMAT_MPEG) {
        if (!mpeg1)
            return {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        // At these sample rates Layer 2 ties the bit rate to the channel count: 32, 48, 56 and 80
        // are offered for mono alone, 224 and above for stereo alone.
        if (channels == 1)
            return {32, 48, 56, 64, 80, 96, 112, 128, 160, 192};
        return {64, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    }
    if (mpeg1)
        return {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    if (rate >= 16000)
        return {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return {8, 16, 24, 32, 40, 48, 56, 64};
}

QByteArray ChosenFormatBlock(uint16_t tag, uint32_t rate, uint16_t channels, uint32_t kbps)
{
    audio::FormatTagDetails details;
    if (audio::GetFormatTagDetails(tag, details) != 0)
        return {};
    QByteArray block(static_cast<int>(std::max<size_t>(details.formatSize, audio::kWaveFormatBytes)), '\0');
    auto* area = reinterpret_cast<uint8_t*>(block.data());
    audio::WaveFormat wanted;
    wanted.FormatTag = tag;
    wanted.Channels = channels;
    wanted.SamplesPerSec = rate;
    PutStart(area, wanted);
    if (SuggestFromTemplate(area, static_cast<size_t>(block.size())) != 0)
        return {};
    // With 0 kbit/s the bit rate the table suggested stays in the block. Any other value must be
    // one the chooser offers, or the result is empty rather than rounded to a neighbour.
    if (tag != audio::WAVE_FORMAT_PCM && kbps != 0) {
        const std::vector<uint32_t> offered = ChooserBitRates(tag, rate, channels);
        if (std::find(offered.begin(), offered.end(), kbps) == offered.end())
            return {};
        // Offset 8 holds the average bytes per second: 128 kbit/s becomes 16000. The fields that
        // depend on the bit rate must change together, or the block contradicts itself.
        Put32(area + 8, kbps * 1000 / 8);
        if (tag == audio::WAVE_FORMAT_MPEG) {
            Put32(area + 20, kbps * 1000);
        } else {
            const uint32_t samplesPerFrame = rate >= 32000 ? 1152 : 576;
            // The Layer 3 frame size in bytes without padding, by the same formula as the table's
            // own block: 1152 / 8 * 128 * 1000 / 44100 gives 417. In a Layer 2 block offset 24 is
            // the channel mode, hence the separate branch.
            Put16(area + 24, static_cast<uint16_t>(samplesPerFrame / 8 * kbps * 1000 / rate));
        }
    }
    return block;
}

void SetFormatChooserHook(FormatChooserHook hook)
{
    Hook() = std::move(hook);
}

AudioFormatChooser::AudioFormatChooser(const QByteArray& startBlock, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sound Selection"));
    setObjectName(QStringLiteral("AudioFormatChooser"));
    auto* form = new QFormLayout;
    tag_ = new QComboBox(this);
    for (uint16_t t : kTags)
        tag_->addItem(TagName(t), t);
    rate_ = new QComboBox(this);
    for (uint32_t r : kRates)
        rate_->addItem(QStringLiteral("%L1 Hz").arg(r), r);
    channels_ = new QComboBox(this);
    channels_->addItem(QStringLiteral("Mono"), 1);
    channels_->addItem(QStringLiteral("Stereo"), 2);
    bitRate_ = new QComboBox(this);
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("description"));
    form->addRow(QStringLiteral("&Format:"), tag_);
    form->addRow(QStringLiteral("Sample &rate:"), rate_);
    form->addRow(QStringLiteral("&Channels:"), channels_);
    form->addRow(QStringLiteral("&Bit rate:"), bitRate_);
    form->addRow(QStringLiteral("Attributes:"), description_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Connected after the three boxes are filled, so adding their items does not reach the handler
    // while the dialog is half built.
    for (QComboBox* box : {tag_, rate_, channels_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // SetChoice sets three boxes in a row and refills the bit rates itself afterwards. A
            // change made by the user passes 0, which selects the suggested bit rate instead of
            // keeping the old one.
            if (!filling_)
                FillBitRates(0);
            Refresh();
        });
    connect(bitRate_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });

    const audio::WaveFormat start = audio::DecodeWaveFormat(startBlock);
    uint32_t kbps = 0;
    // The block states bytes per second, so 16000 * 8 / 1000 gives 128 kbit/s. For PCM the value
    // stays 0.
    if (start.FormatTag == audio::WAVE_FORMAT_MPEG || start.FormatTag == audio::WAVE_FORMAT_MPEGLAYER3)
        kbps = start.AvgBytesPerSec * 8 / 1000;
    SetChoice(start.FormatTag, start.SamplesPerSec, start.Channels, kbps);
}

void AudioFormatChooser::SetChoice(uint16_t tag, uint32_t rate, uint16_t channels, uint32_t kbps)
{
    filling_ = true;
    const int t = tag_->findData(tag);
    // Values the boxes do not list are replaced: an unknown tag by PCM, an unknown rate by 44100
    // Hz, and any channel count but 1 by stereo.
    tag_->setCurrentIndex(t >= 0 ? t : 0);
    const int r = rate_->findData(rate);
    rate_->setCurrentIndex(r >= 0 ? r : rate_->findData(44100u));
    channels_->setCurrentIndex(channels == 1 ? 0 : 1);
    filling_ = false;
    FillBitRates(kbps);
    Refresh();
}

void AudioFormatChooser::FillBitRates(uint32_t keep)
{
    // Clearing and adding items moves the current index, which would run Refresh on a half-filled
    // list. The callers refresh once this is done.
    filling_ = true;
    bitRate_->clear();
    const std::vector<uint32_t> rates = ChooserBitRates(Tag(), Rate(), Channels());
    for (uint32_t k : rates)
        bitRate_->addItem(QStringLiteral("%1 kBit/s").arg(k), k);
    uint32_t wanted = keep != 0 ? keep : audio::SuggestedBitRate(Tag(), Rate(), Channels());
    const int at = bitRate_->findData(wanted);
    // A bit rate that is not offered falls back to the first, lowest entry. For PCM the list is
    // empty, the index is -1 and BitRate answers 0.
    bitRate_->setCurrentIndex(at >= 0 ? at : (bitRate_->count() > 0 ? 0 : -1));
    bitRate_->setEnabled(bitRate_->count() > 0);
    filling_ = false;
}

uint16_t AudioFormatChooser::Tag() const
{
    return static_cast<uint16_t>(tag_->currentData().toUInt());
}
uint32_t AudioFormatChooser::Rate() const
{
    return rate_->currentData().toUInt();
}
uint16_t AudioFormatChooser::Channels() const
{
    return static_cast<uint16_t>(channels_->currentData().toUInt());
}
uint32_t AudioFormatChooser::BitRate() const
{
    return bitRate_->count() > 0 ? bitRate_->currentData().toUInt() : 0;
}

QByteArray AudioFormatChooser::Block() const
{
    return ChosenFormatBlock(Tag(), Rate(), Channels(), BitRate());
}

QString AudioFormatChooser::Description() const
{
    return description_->text();
}

bool AudioFormatChooser::CanConfirm() const
{
    return ok_->isEnabled();
}

void AudioFormatChooser::Refresh()
{
    if (filling_)
        return;
    const QByteArray block = Block();
    QString text;
    if (block.isEmpty() || audio::GetFormatDetails(reinterpret_cast<const uint8_t*>(block.constData()),
                                                   static_cast<size_t>(block.size()), text) != 0)
        text = QStringLiteral("This format cannot be used at this rate and channel count");
    description_->setText(text);
    // OK follows the block alone, so CanConfirm is true exactly when the last refresh got a block
    // that could be coded.
    ok_->setEnabled(!block.isEmpty());
}

bool ChooseAudioFormat(audio::WaveFormat& format, QWidget* owner, uint8_t* workArea, size_t workAreaSize,
                       int32_t& formatSize)
{
    std::vector<uint8_t> own;
    // This substitute area dies on return, so a caller passing null gets the record and the size
    // but not the bytes past the first 18.
    if (workArea == nullptr) {
        own.assign(4096, 0);
        workArea = own.data();
        workAreaSize = own.size();
    }
    formatSize = static_cast<int32_t>(audio::kWaveFormatBytes);
    std::vector<uint8_t> start(100, 0);
    PutStart(start.data(), format);
    if (SuggestFromTemplate(start.data(), start.size()) != 0) {
        std::fill(start.begin(), start.end(), 0);
        PutStart(start.data(), format);
    }
    const QByteArray startBlock(reinterpret_cast<const char*>(start.data()), static_cast<int>(audio::kWaveFormatBytes));

    bool confirmed = false;
    QByteArray chosen;
    {
        AudioFormatChooser chooser(startBlock, owner);
        // The hook goes before the unattended check, so a test can confirm a choice in an
        // unattended run too.
        if (Hook()) {
            confirmed = Hook()(chooser);
        } else if (ui::Unattended()) {
            ui::ReportUnattended(QStringLiteral("FormatChooser"), chooser.windowTitle(), chooser.Description(),
                                 QStringLiteral("Cancel"));
        } else {
            confirmed = chooser.exec() == QDialog::Accepted;
        }
        if (confirmed)
            chosen = chooser.Block();
    }
    // A block too large for the work area counts as not chosen. The test precedes the first write,
    // so the record and the work area stay untouched.
    if (!confirmed || chosen.isEmpty() || static_cast<size_t>(chosen.size()) > workAreaSize)
        return false;
    std::memcpy(workArea, chosen.constData(), static_cast<size_t>(chosen.size()));
    format = audio::DecodeWaveFormat(chosen);
    formatSize = static_cast<int32_t>(audio::kWaveFormatBytes) + format.ExtraSize;
    return true;
}

} // namespace MultimediaAPI
