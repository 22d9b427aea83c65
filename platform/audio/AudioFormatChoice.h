#pragma once
// The wording of a format and the format chooser over the format table: the tag's name with the
// table's wording of the format it suggests for the tag, rate and channels, and a dialog of our
// own in which the user picks a tag, rate, channel count and (for MPEG) bit rate.

#include "platform/audio/WaveFormat.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace MultimediaAPI {

// The tag's name, a space and the table's wording of the format it suggests from 16-bit PCM for
// the record's tag, channels and rate ("PCM 44.100 kHz, 16 Bit, Stereo"); the name alone when the
// table cannot word it. With `writeBack` the record becomes the suggested format's 18 bytes (or
// tag, channels, rate and zeros when nothing could be suggested).
QString GetAudioFormatDescription(audio::WaveFormat& format, bool writeBack);

// Shows the chooser owned by `owner`, started on the format suggested for the record's tag,
// channels and rate. When the user confirms, the record gets the first 18 bytes of the chosen
// format, `formatSize` 18 plus its extra size, and the whole format block goes into the work area
// (`workArea`, at most `workAreaSize` bytes; null: an area of 4096 bytes of its own); True. On
// Cancel the record stays as it was and the result is False; `formatSize` is 18 either way until
// a format is chosen. Unattended it answers Cancel.
bool ChooseAudioFormat(audio::WaveFormat& format, QWidget* owner, uint8_t* workArea, size_t workAreaSize,
                       int32_t& formatSize);

// The chooser itself.
class AudioFormatChooser : public QDialog {
public:
    AudioFormatChooser(const QByteArray& startBlock, QWidget* parent = nullptr);

    // The choice as it stands, and its format block (empty when the table cannot code it).
    void SetChoice(uint16_t tag, uint32_t rate, uint16_t channels, uint32_t kbps = 0);
    uint16_t Tag() const;
    uint32_t Rate() const;
    uint16_t Channels() const;
    uint32_t BitRate() const; // kbit/s; 0 for PCM
    QByteArray Block() const;
    QString Description() const;
    bool CanConfirm() const;

    QComboBox* tagBox() const { return tag_; }
    QComboBox* rateBox() const { return rate_; }
    QComboBox* channelsBox() const { return channels_; }
    QComboBox* bitRateBox() const { return bitRate_; }

private:
    void Refresh();
    void FillBitRates(uint32_t keep);

    QComboBox* tag_ = nullptr;
    QComboBox* rate_ = nullptr;
    QComboBox* channels_ = nullptr;
    QComboBox* bitRate_ = nullptr;
    QLabel* description_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool filling_ = false;
};

// The bit rates (kbit/s) the chooser offers for an MPEG tag at a rate and channel count.
std::vector<uint32_t> ChooserBitRates(uint16_t tag, uint32_t rate, uint16_t channels);
// The format block of a tag, rate, channel count and bit rate (0: the table's own), from 16-bit
// PCM; empty when the table cannot code it.
QByteArray ChosenFormatBlock(uint16_t tag, uint32_t rate, uint16_t channels, uint32_t kbps);

// Tests: answers the chooser in place of the user (the result says whether it was confirmed).
using FormatChooserHook = std::function<bool(AudioFormatChooser&)>;
void SetFormatChooserHook(FormatChooserHook hook);

} // namespace MultimediaAPI
