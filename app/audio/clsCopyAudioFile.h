#pragma once
// Copies audio between WAV files while changing format, sample rate and channel count: a time
// range of one file into a new file (CopyAudioFile, with normalising and the trimming of a quiet
// lead-in), or time ranges of several files joined into one (CreateAudioFile, AddAudioFile,
// FinishDestAudioFile, AbandonDestAudioFile). Every conversion runs through the multimedia
// conversion streams: the source decoded to 16-bit PCM as its own header says, the rate and
// channels changed, and the result encoded to the destination's format.
//
// The destination is written beside its name and renamed over it when finished: a failed or
// abandoned copy leaves a file that was there before as it was. Events are signals raised on the
// calling thread; handlers may let events run.

#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/Riff.h"
#include "platform/audio/WaveFormat.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class clsCopyAudioFile : public QObject {
    Q_OBJECT
public:
    explicit clsCopyAudioFile(QObject* parent = nullptr);
    ~clsCopyAudioFile() override;

    QString AudioFileName;
    QString AudioDescription;
    bool AutoTop = false;
    int16_t AutoTopThreshold = 0;
    bool NormaliseAudio = false;
    int16_t NormalisePercentage = 0;
    bool UseVTAudio = false;
    int32_t LastErrorCode = 0;

    // The codes: 0 done; -1 the source is not a file or not a WAV file; -2 no destination; -3 a
    // rate, -4 a channel count not accepted; -5 the source does not open as a WAV file, holds less
    // than one frame (block) of audio, its encoding has no decoder, or its data decodes to no
    // audio at all; -6 the start, -7 the end
    // not within the source; -8 the start after the end; -9 the streams cannot convert (or a
    // buffer failed to convert); -10 the destination cannot be created (or written).
    int32_t CopyAudioFile(const QString& fSrc, const QString& fDst, int32_t dstSampleRate, int32_t dstChannels,
                          int32_t dstFormatTag, double& srcStartTime, double& srcEndTime, QString& strDescription);
    int32_t CreateAudioFile(const QString& fDst, int32_t dstSampleRate, int32_t dstChannels, int32_t dstFormatTag);
    int32_t AddAudioFile(const QString& fSrc, double& srcStartTime, double& srcEndTime);
    // Reads the whole of a source through its decoder as a copy would, writing nothing: 0 when it
    // gives audio, else the code a copy of it would end with (-1, -5 or -9). `cutShort` tells
    // whether its data chunk claims more than the file holds. Sets LastErrorCode.
    int32_t CheckSourceAudio(const QString& fSrc, bool& cutShort);
    // Completes the destination and puts it in place; LastErrorCode -10 when that failed.
    void FinishDestAudioFile();
    void AbandonDestAudioFile();
    QString GetLastErrorDescription() const;
    // Why the multimedia system could not decode the last source (its text for the code, shown in
    // no box); empty when it could or the source never got that far.
    QString SourceFailureText() const;

    // The text of a code.
    static QString ErrorDescription(int32_t code);
    static bool IsValidSampleRate(int32_t rate, bool allowAsSource);
    static bool IsValidChannels(int32_t channels, bool allowAsSource);

    // One WAV file open for reading or being written.
    struct WaveFileInfo {
        std::unique_ptr<audio::RiffFile> file;
        audio::ChunkInfo riff;
        audio::ChunkInfo data;
        audio::ChunkInfo fact;
        audio::WaveFormat header;
        QByteArray formatBlock; // the whole "fmt " chunk as read (at most 51 bytes)
        int64_t dataSize = 0;
        int64_t dataStart = 0;
        int64_t blocks = 0;
        float seconds = 0;
        QString path;     // the file's name
        QString tempPath; // a destination: the file written beside it
    };
    // Opens a source and stands at the start of its data. False for a file that is not a WAV
    // file we can read (no form, no "fmt " or "data", a block alignment or byte rate of 0).
    static bool OpenSourceWaveFile(const QString& path, WaveFileInfo& info);

Q_SIGNALS:
    void CopyAudioStart();
    void CopyAudioFileProgress(int16_t PercentComplete);
    void CopyAudioEnd();
    void FileScanStart();
    void ScanningAudioFile(int16_t PercentComplete);
    void FileScanEnd();
    void AddAudioFileProgress(int16_t PercentComplete);

private:
    struct Range {
        int64_t firstBlock = 0;
        int64_t totalBlocks = 0;
    };
    int32_t Positions(const WaveFileInfo& src, double& start, double& end, Range& range) const;
    // Opens the source and finds its range: 0, -5 when it does not open (or, with `wholeFrame`,
    // holds less than one frame), else Positions' code.
    int32_t OpenSourceRange(const QString& path, double& start, double& end, WaveFileInfo& src, Range& range,
                            bool wholeFrame) const;
    bool InitSrcDecomp(const WaveFileInfo& src);
    bool InitDstDecomp(uint16_t tag, uint16_t channels, uint32_t rate);
    void TermSrcDecomp();
    void TermDstDecomp();
    bool CreateDestWaveFile(const QString& path, WaveFileInfo& info);
    bool CloseWaveFile(WaveFileInfo& info, bool finish);
    static void SeekToBlock(WaveFileInfo& info, int64_t block);
    bool OpenConversion();
    void AllocateWorkBuffer();

    // One read step: false when the pass ends. `bytes` holds the 16-bit PCM of the step.
    enum class Step { Data, End, Failed };
    Step ReadStep(WaveFileInfo& src, int64_t& done, int64_t total, int32_t& bytes, bool trace);
    // Converts `bytes` of source PCM in the work buffer to the destination and appends them.
    bool ConvertAndWrite(int32_t bytes);
    // What the conversion stream (and with `all` the compression stream) still holds, written.
    bool FlushConversion(bool all);
    // A caller of the conversion routines that shows no box.
    static MultimediaAPI::Caller QuietCaller();
    // True for 0; otherwise the source is undecodable and the code's text is kept (the first).
    bool SourceDecoded(int32_t rc);
    bool Append(const uint8_t* bytes, int32_t count);
    // The copy's two passes over the source's range: the normalising scan and the copy itself.
    bool ScanForGain(WaveFileInfo& src, const Range& range, int16_t srcChannels, int16_t& lastPercent, int16_t& gain);
    int32_t CopyBlocks(WaveFileInfo& src, const Range& range, int16_t srcChannels, int16_t& lastPercent, int16_t gain);

    audio::WaveFormat srcPcm_;
    audio::WaveFormat srcFormat_;
    audio::WaveFormat dstPcm_;
    audio::WaveFormat dstFormat_;
    QByteArray srcBlock_;
    QByteArray dstBlock_;
    MultimediaAPI::ConversionStream srcStream_;  // source to 16-bit PCM (when the source needs it)
    MultimediaAPI::ConversionStream dstStream_;  // destination PCM to the destination format
    MultimediaAPI::ConversionStream convStream_; // source PCM to destination PCM
    bool srcNeedsDecode_ = false;
    bool dstNeedsEncode_ = false;
    std::vector<uint8_t> work_;
    std::vector<uint8_t> stage_; // the conversion's own buffer
    WaveFileInfo dest_;
    bool writeFailed_ = false;
    bool srcUndecodable_ = false; // the source's stream could not open or decode its data
    QString sourceFailure_;       // and the multimedia system's text for it
    int64_t sourceRead_ = 0;      // source bytes read by the pass
    int64_t decodedBytes_ = 0;    // and the PCM bytes they decoded to
};
