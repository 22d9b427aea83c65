/*
 * Runs an import over the wizard's file list, one file after another, on the calling thread. Run
 * asks its questions, then hands each entry to ImportOne, which checks the file, finds its cart
 * and passes WAV files on to ImportWav. The Outcome that comes back steers the loop: Done removes
 * the entry, Skipped leaves it and moves on, Stop ends the run. What remains in m_entries at the
 * end is what was not imported, and m_reasons (by entry key) with m_notReached as fallback
 * explains each remaining entry in the closing message. Events are let through between files,
 * which is how a cancel gets in.
 */
#include "app/audio/importwizard/ImportWizardRun.h"

#include "app/audio/clsCopyAudioFile.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/progress.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>

namespace importwizard {

using namespace Belvora_Cart_Routines;

namespace {

// The cart's record; none when it cannot be read, the cart then named in `notRead` (the first
// one met). Such a cart counts as used: nothing is imported over it.
std::optional<CartRecord> ReadableRecord(int32_t cart, QString& notRead)
{
    CartRecord record;
    QString file;
    // Only a result above 0 counts as a failed read; the first failure's name is kept, so later
    // ones do not replace it.
    if (const int16_t read = ReadCartRecord(record, cart, &file); read > 0) {
        if (notRead.isEmpty())
            notRead = CartNotReadName(cart, file, read);
        return std::nullopt;
    }
    return record;
}

// The test for numbers taken from file names: a record with any negative length is free.
bool CartHoldsAudio(int32_t cart, QString& notRead)
{
    const std::optional<CartRecord> record = ReadableRecord(cart, notRead);
    return !record || record->TotalLength >= 0;
}

// The test for numbers in sequence is stricter: only the blank marker makes a cart free, so a
// record with another negative length is passed over here although CartHoldsAudio calls it free.
bool CartUsedInSequence(int32_t cart, QString& notRead)
{
    const std::optional<CartRecord> record = ReadableRecord(cart, notRead);
    return !record || record->TotalLength != kBlankCartMarker;
}

void LetEventsRun()
{
    QCoreApplication::processEvents();
}

QString LastCartText(int32_t noCarts)
{
    return QStringLiteral("the last cart is ") + QString::number(noCarts);
}

// The converter's own progress window, below the run's while a file is converted.
class ConversionProgress {
public:
    // The slots capture this object but are bound to the copier, as this class is no QObject. The
    // object must therefore exist for as long as the copier can emit; ImportWav makes it right
    // after the copier and keeps it until the copy has returned.
    ConversionProgress(clsCopyAudioFile& copier, QWidget* runWindow) : m_runWindow(runWindow)
    {
        QObject::connect(&copier, &clsCopyAudioFile::CopyAudioStart, &copier, [this] { Start(); });
        QObject::connect(&copier, &clsCopyAudioFile::CopyAudioFileProgress, &copier, [this](int16_t percent) {
            // A percentage that arrives while no window is open is dropped.
            if (m_window)
                m_window->Display->setText(QString::number(percent));
        });
        QObject::connect(&copier, &clsCopyAudioFile::CopyAudioEnd, &copier, [this] { m_window.reset(); });
    }

private:
    void Start()
    {
        m_window = std::make_unique<progress>();
        m_window->lblCaption->setText(QStringLiteral("Converting audio format..."));
        m_window->CancelOption = false;
        m_window->Min->setText(QStringLiteral("0"));
        m_window->Max->setText(QStringLiteral("100"));
        m_window->Display->setText(QStringLiteral("0"));
        m_window->Show();
        // The run's window is held through a QPointer, which turns null if that window is
        // destroyed, and the new one then keeps its default place. Otherwise it goes directly
        // below: a run window at y 200 with a frame 150 high puts it at y 350.
        if (m_runWindow)
            m_window->move(m_runWindow->x(), m_runWindow->y() + m_runWindow->frameGeometry().height());
        LetEventsRun();
    }

    QPointer<QWidget> m_runWindow;
    std::unique_ptr<progress> m_window;
};

// A copy's failure as the run's summary gives it: its description, with the multimedia system's
// text for a source it could not decode.
QString FailureText(const clsCopyAudioFile& copy)
{
    const QString failure = copy.SourceFailureText();
    return copy.GetLastErrorDescription() +
           (failure.isEmpty() ? QString() : QStringLiteral(" (") + failure + QStringLiteral(")"));
}

// What is wrong with a WAV file whose header gives no audio: a RIFF size of 0 (a header its
// writer never finished) or an empty data chunk. Empty for any other file.
QString EmptyWaveReason(const QString& path)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
    // The 12 bytes are "RIFF", a 4-byte size and "WAVE". A shorter or unopened file fails the
    // length test and goes on to the header check below.
    if (head.size() == 12 && head.startsWith("RIFF") && head.mid(8) == "WAVE" && head.mid(4, 4) == QByteArray(4, '\0'))
        return QStringLiteral("Its header was never finished (its RIFF size is 0), so it holds no audio");
    audio::WaveFormat header;
    int32_t dataSize = 0;
    if (MultimediaAPI::ReadWaveFormat(path, header, dataSize) == 0 && dataSize == 0)
        return QStringLiteral("The file holds no audio: its data size is 0");
    return QString();
}

} // namespace

ImportRun::ImportRun(std::vector<ImportFileEntry>& entries, ImportRunOptions options, ImportHandlerCalls handler,
                     QWidget* /*owner*/)
    : m_entries(entries), m_options(std::move(options)), m_handler(std::move(handler))
{
}

bool ImportRun::Checks() const
{
    if (m_entries.empty()) {
        ui::MsgBox(QStringLiteral("There are no files selected to import"), ui::vbInformation);
        return false;
    }
    // The number is tested before rounding, so "0.4" passes here although StartCart makes it 0;
    // ImportOne deals with that cart 0. Written as a negated comparison, the test refuses anything
    // that is not above 0.
    if (!m_options.NumbersFromFileName && !(LeadingNumber(m_options.StartText) > 0)) {
        ui::MsgBox(QStringLiteral("You must assign a Cart number to start importing to."), ui::vbExclamation);
        return false;
    }
    if (!SeparatorGiven(m_options.Interpret, true)) {
        ui::MsgBox(QStringLiteral("You must enter at least one separator to use to interpret the filenames"),
                   ui::vbExclamation);
        return false;
    }
    return true;
}

// The answer is true only when no entry is left. Each early return comes before Running(true), so
// a caller that locks its controls on that call is not left waiting for Running(false).
bool ImportRun::Run()
{
    if (!Checks())
        return false;
    if (m_handler.PreImportAudio && !m_handler.PreImportAudio())
        return false;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to import these files?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbNo)
        return false;

    {
        // Lives in a block of its own so that it is destroyed before the closing message is shown.
        ui::BusyPointer busy;
        LetEventsRun();
        if (Running)
            Running(true);
        progress& window = progress::Shared();
        m_runWindow = &window;
        window.Min->setText(QStringLiteral("0"));
        window.Max->setText(QString::number(m_entries.size()));
        window.Display->setText(QStringLiteral("0"));
        // The loop below goes on while this is true, and false is read as a cancel, so it has to
        // be set before the first pass.
        window.CancelOption = true;
        window.lblCaption->setText(QStringLiteral("Importing Audio..."));
        window.Show();
        LetEventsRun();

        const int32_t noCarts = WendralSettings().NoCarts;
        m_reasons.clear();
        m_notReached = QStringLiteral("The import stopped before this file");
        int64_t currentCart = StartCart(m_options.StartText);
        size_t position = 0;
        int64_t count = 0;
        // With numbers from the file names the sequence counter limits nothing.
        while (!m_entries.empty() && (m_options.NumbersFromFileName || currentCart <= noCarts) &&
               position < m_entries.size() && window.CancelOption) {
            // A copy, not a reference: the element is erased from the list below while its key is
            // still needed for EntryDone.
            const ImportFileEntry entry = m_entries[position];
            window.lblCaption->setText(QStringLiteral("Importing ") +
                                       GeneralFunctions::GetFileNameNoExtension(entry.FullFilename) +
                                       QStringLiteral("..."));
            window.Display->setText(QString::number(count));
            ++count;
            // Stays Stop if ImportOne throws, so an error ends the run after its reason has been
            // stored.
            Outcome outcome = Outcome::Stop;
            try {
                outcome = ImportOne(entry, currentCart);
            } catch (const vbrt::VbError& e) {
                vbrt::Err().Clear();
                GeneralFunctions::ReportError(QStringLiteral("importing ") + entry.FullFilename, e, false);
                m_reasons.insert(entry.Key,
                                 QStringLiteral("An error (number %1) stopped the import here").arg(e.number()));
            }
            if (outcome == Outcome::Stop)
                break;
            if (outcome == Outcome::Skipped) {
                // Only a skipped file moves the position; after an erase the next file has slid
                // into the same place. With A, B and C, where only B is skipped, the position goes
                // 0, 0, 1 and B is left. The progress display therefore uses its own counter.
                ++position;
            } else {
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
                if (EntryDone)
                    EntryDone(entry.Key);
            }
            // The Cancel button and keys reach the progress window between files.
            LetEventsRun();
        }
        // A cancel is tested first, so it is named as the reason even if the carts ran out with
        // the same file.
        if (!window.CancelOption)
            m_notReached = QStringLiteral("The import was cancelled before this file");
        else if (!m_options.NumbersFromFileName && currentCart > noCarts)
            m_notReached = QStringLiteral("No cart was left for it (") + LastCartText(noCarts) + QStringLiteral(")");
        // Cleared before the shared window is unloaded, so that no pointer to it stays behind;
        // `window` must not be used after the next line either.
        m_runWindow = nullptr;
        progress::UnloadShared();
    }
    bool allDone = m_entries.empty();
    if (allDone)
        ui::MsgBox(QStringLiteral("All the files have been successfully imported."), ui::vbInformation);
    else
        ui::MsgBox(NotImportedText(), ui::vbExclamation);
    // The reasons are cleared only now because NotImportedText reads them.
    m_reasons.clear();
    if (Running)
        Running(false);
    return allDone;
}

QString ImportRun::NotImportedText() const
{
    const size_t left = m_entries.size();
    QString text = QStringLiteral("Finished importing files, but ") + QString::number(left) +
                   (left == 1 ? QStringLiteral(" was not imported") : QStringLiteral(" were not imported"));
    // An entry with a stored reason was reached and refused; one without gets the common text for
    // files the run did not get to.
    for (const ImportFileEntry& entry : m_entries)
        text += QChar(10) + entry.FullFilename + QStringLiteral(": ") + m_reasons.value(entry.Key, m_notReached);
    return text;
}

QString ImportRun::RefusedWav(const ImportFileEntry& entry) const
{
    // Read whole through its decoder first: a file that gives no audio, or less than its header
    // says, would make a cart that plays nothing.
    clsCopyAudioFile reader;
    bool cutShort = false;
    if (reader.CheckSourceAudio(entry.FullFilename, cutShort) != 0) {
        // A file whose header gives no audio is named for that, not as one that cannot be opened.
        if (QString empty = EmptyWaveReason(entry.FullFilename); !empty.isEmpty())
            return empty;
        return FailureText(reader);
    }
    if (cutShort)
        return QStringLiteral("The file holds less audio than its header says");
    // The player check further down looks at the source's own format, which does not matter when
    // the file is converted first.
    if (m_options.Convert)
        return QString();
    // Taken as it is, it must be a file the cart players open.
    audio::WaveFormat header;
    int32_t dataSize = 0;
    if (const int32_t rc = MultimediaAPI::ReadWaveFormat(entry.FullFilename, header, dataSize); rc != 0)
        return QStringLiteral("Its header could not be read, and the code was ") + QString::number(rc);
    return UnplayableReason(header);
}

// Takes one file from its checks to its cart. `currentCart` belongs to the caller's loop: a file
// refused before a cart is looked for leaves it alone, so the next file can still have that
// number, while later refusals that let the run go on move it by one.
ImportRun::Outcome ImportRun::ImportOne(const ImportFileEntry& entry, int64_t& currentCart)
{
    const int32_t noCarts = WendralSettings().NoCarts;
    const QString extension = GeneralFunctions::GetFileExtension(entry.FullFilename).toLower();
    const bool transport = extension == QLatin1String("zip");
    // Stores the reason and passes the outcome through, so that a refusal is a single return
    // statement.
    const auto refuse = [&](const QString& reason, Outcome outcome) {
        m_reasons.insert(entry.Key, reason);
        return outcome;
    };
    // Neither audio nor transport: nothing to import and no cart taken.
    if (!transport && extension != QLatin1String("wav"))
        return refuse(QStringLiteral("Only WAV files and transport (.zip) files can be imported"), Outcome::Skipped);
    if (!transport) {
        if (const QString reason = RefusedWav(entry); !reason.isEmpty())
            return refuse(reason, Outcome::Skipped);
    }

    QString name = GeneralFunctions::GetFileNameNoExtension(entry.FullFilename);
    int64_t cart = 0;
    // A cart the store cannot read stops the run: which carts are free is not known.
    QString notRead;
    // Captures `notRead` by reference and reads it when called, after the cart search has filled
    // it in.
    const auto unreadable = [&] {
        return refuse(QStringLiteral("The record of ") + notRead + QStringLiteral(" could not be read"), Outcome::Stop);
    };
    if (m_options.NumbersFromFileName) {
        // Kept so that a 0 from FileNameCart can be explained below: no number in the name, or a
        // cart that is taken.
        const int64_t named = FileNameNumber(name);
        cart = FileNameCart(name, m_options.Overwrite, noCarts,
                            [&](int32_t number) { return CartHoldsAudio(number, notRead); });
        // Must come before the tests on `cart`: an unreadable cart counts as used, so it would
        // otherwise be reported as already holding audio and merely be skipped.
        if (!notRead.isEmpty())
            return unreadable();
        // Keeps the cart number out of the description: "0123 One-Two" becomes five blanks and
        // "One-Two", and the interpretation trims the blanks away. All digits go, not just those
        // of the cart number.
        name = BlankDigits(name);
        if (cart > noCarts)
            return refuse(QStringLiteral("Its cart number is above the last cart (") + LastCartText(noCarts) +
                              QStringLiteral(")"),
                          Outcome::Stop);
        if (cart < 1) {
            ++currentCart;
            return refuse(named < 1 ? QStringLiteral("Its name holds no cart number")
                                    : QStringLiteral("Cart ") + QString::number(named) +
                                          QStringLiteral(" already holds audio"),
                          Outcome::Skipped);
        }
    } else {
        cart = NextSequenceCart(currentCart, m_options.Overwrite, noCarts,
                                [&](int32_t number) { return CartUsedInSequence(number, notRead); });
        // The search passes over an unreadable cart like a used one and may have settled on a
        // later cart, but the run stops all the same.
        if (!notRead.isEmpty())
            return unreadable();
        currentCart = cart;
        if (cart > noCarts) {
            m_notReached = QStringLiteral("No cart was left for it (") + LastCartText(noCarts) + QStringLiteral(")");
            return Outcome::Stop;
        }
        // A start below a half rounds to cart 0: the file stays and the next takes cart 1.
        if (cart < 1) {
            ++currentCart;
            return refuse(QStringLiteral("Cart ") + QString::number(cart) + QStringLiteral(" is not a cart number"),
                          Outcome::Skipped);
        }
    }
    // From here on the cart is between 1 and noCarts, so the cast is exact.
    const auto number = static_cast<int32_t>(cart);
    if (transport) {
        QString error;
        // A failed transport import ends the run, unlike a failed conversion, which only skips its
        // file.
        if (!Belvora_Functions::ImportCartTransportFile(number, entry.FullFilename, nullptr, QString(), false, error))
            return refuse(error.isEmpty() ? QStringLiteral("The transport file could not be imported into cart ") +
                                                QString::number(number)
                                          : error,
                          Outcome::Stop);
    } else if (const std::optional<bool> imported = ImportWav(entry, name, number); !imported) {
        // The cart chosen for a file that could not be converted is passed over: if cart 11 was
        // meant for it, the next file's search starts at 12. No reason is stored here or in the
        // next branch, because ImportWav has already done so.
        ++currentCart;
        return Outcome::Skipped;
    } else if (!*imported) {
        return Outcome::Stop;
    }
    // Called once the cart has its audio. If the handler refuses, the entry stays in the list
    // although the cart is filled, which is what the stored reason says.
    if (m_handler.AudioImported && !m_handler.AudioImported(entry.FullFilename, number))
        return refuse(QStringLiteral("Cart ") + QString::number(number) +
                          QStringLiteral(" took its audio, but the import stopped there"),
                      Outcome::Stop);
    ++currentCart;
    return Outcome::Done;
}

// Three answers: true when the audio and its description are in place, false when the run must
// stop, and none when the conversion failed and only this file is passed over. In the last two
// cases the reason is stored before returning.
std::optional<bool> ImportRun::ImportWav(const ImportFileEntry& entry, const QString& name, int32_t cart)
{
    QString source = entry.FullFilename;
    QString infoFile;
    // Owns the temporary folder, which is deleted with its contents when this goes out of scope.
    // It is declared outside the block below because the converted file is still read by the
    // import after it.
    std::unique_ptr<QTemporaryDir> converted;
    if (m_options.Convert) {
        // A temporary folder that cannot be made leaves no destination, which the converter reports.
        QString folder;
        try {
            folder = paths::TempFolder();
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        if (!folder.isEmpty())
            converted = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/import-XXXXXX"));
        clsCopyAudioFile copier;
        ConversionProgress shown(copier, m_runWindow);
        // An empty destination is passed on deliberately, so that a missing folder takes the same
        // failure path as any other conversion error.
        const QString destination =
            converted && converted->isValid() ? converted->filePath(QStringLiteral("import.wav")) : QString();
        double start = -1;
        double end = -1;
        QString description;
        const int32_t result = copier.CopyAudioFile(
            entry.FullFilename, destination, int32_t(m_options.Target.SamplesPerSec),
            int32_t(m_options.Target.Channels), int32_t(m_options.Target.FormatTag), start, end, description);
        // The file is listed with its reason at the end and the run goes on with the next.
        if (result != 0) {
            m_reasons.insert(entry.Key, FailureText(copier));
            return std::nullopt;
        }
        source = destination;
        // The audio now comes from the temporary file, but the original's name is still handed to
        // the import for the cart's information.
        infoFile = entry.FullFilename;
    }
    bool infoFound = false;
    // Removal of the source is requested only without conversion. With conversion the source is
    // the temporary file, and the original is removed separately below.
    if (!ImportAudioIntoCart(0, source, cart, false, m_options.DeleteOriginal && !m_options.Convert, infoFound,
                             infoFile, false)) {
        m_reasons.insert(entry.Key,
                         QStringLiteral("Its audio could not be imported into cart ") + QString::number(cart));
        return false;
    }
    // Reached only after the import succeeded, so a failed conversion or import leaves the
    // original in place.
    if (m_options.Convert && m_options.DeleteOriginal) {
        if (const auto local = paths::TryToLocal(entry.FullFilename))
            QFile::remove(*local);
    }
    // The import found information for the cart, so its lines are not replaced by ones made from
    // the file name.
    if (infoFound)
        return true;
    CartRecord record;
    // The record is read again after the import and only its description lines are changed, so
    // what the import wrote into the other fields is written back as it was. A failed read skips
    // the write and counts as a failure too.
    bool described = ReadCartRecord(record, cart) == 0;
    if (described) {
        InterpretFileName(name, m_options.Interpret, record);
        described = WriteCartRecord(record, cart, true, true) == 0;
    }
    if (!described)
        m_reasons.insert(entry.Key, QStringLiteral("Cart ") + QString::number(cart) +
                                        QStringLiteral(" took its audio, but its description could not be written"));
    return described;
}

} // namespace importwizard
