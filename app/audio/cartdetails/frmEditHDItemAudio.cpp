// The cart details window's operations that replace or create the cart's audio: the outside audio
// editor, the import of a WAV file and recording into the cart.

#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/audio/cartdetails/CartAudioSteps.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/audio/WaveChunks.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

using namespace Belvora_Cart_Routines;
using namespace Belvora_Audio;

namespace {

// Runs the three operations that give a cart new audio: editing it in an outside program,
// importing a WAV file and recording. They first turn away a cart recorded elsewhere, then change
// the audio and bring the window's marker fields, texts and buttons into line with it. Editing
// locks a cart player and disables the window while the editor runs, and afterwards must allow for
// a window that has been destroyed. Recording uses one button to start, resume and stop, chosen by
// the shared recorder state.
constexpr GeneralFunctions::TimeTextFormat kLengthLayout = 1;
constexpr int32_t kShowMaximised = 3;

} // namespace

// Sets cancelError so that a cancelled dialog arrives as a VbError with errCancelSelected, which
// becomes a plain false here. Other errors go on to the caller. The shared Err state is cleared so
// that the cancel is not later taken for a failure.
bool frmEditHDItem::AskForFile(bool save, ui::FileDialogRequest& request, QWidget* owner)
{
    request.cancelError = true;
    try {
        return save ? ui::ShowSave(request, owner) : ui::ShowOpen(request, owner);
    } catch (const vbrt::VbError& e) {
        if (e.number() != vbrt::errCancelSelected)
            throw;
        vbrt::Err().Clear();
        return false;
    }
}

void frmEditHDItem::cmdEdit_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    const int32_t cart = m_EditCartNumber;
    if (cart == 0)
        return;
    const QString editor = cartdetails::ChooseAudioEditor();

    // Slots count from 1 up to and including kCartPlayerSlots. The ejecting comes before the
    // player check below, so that check sees the state the ejecting left.
    for (int16_t p = 1; p <= kCartPlayerSlots; ++p) {
        if (IsCartInPlayer(p, cart))
            EjectPlayer(p);
    }
    const WendralSettingsRecord& s = WendralSettings();
    const int16_t checked = cartdetails::EditorCheckedPlayer(s.LockPlayerWhenRecording, EditPlayer);
    // The bound is tested before the table is indexed, so a number above kCartPlayerSlots skips
    // the check instead of reading past the slots.
    if (checked <= kCartPlayerSlots && CartPlayerTable()[static_cast<size_t>(checked)].State != cpsEmpty) {
        ui::MsgBox(QStringLiteral("The editing cart player is not available to edit with"), ui::vbInformation);
        return;
    }
    if (RecorderState().RecorderStatus != rsClosed) {
        ui::MsgBox(QStringLiteral("The recording cart player is not available to edit with"), ui::vbInformation);
        return;
    }
    // PlayerCount() stands in when the configured total is zero or negative. The number is kept in
    // a local because the unlock after the editor must name the same player.
    const int16_t locked = cartdetails::EditorLockedPlayer(
        s.LockPlayerWhenRecording, s.TotalNumberCartPlayers > 0 ? s.TotalNumberCartPlayers : PlayerCount());
    LockPlayer(locked);

    const QString audio = cartdetails::CartAudioLocalPath(cart);
    cartdetails::CreateEditorTemplate(cart);
    // The length before editing. Zero, which is also used when the cart has no local path, later
    // makes the markers start afresh.
    const float before = audio.isEmpty() ? 0.0f : MultimediaAPI::GetWaveFileDuration(audio);

    // The wait below keeps processing events, so the window is disabled to stop the user pressing
    // its buttons while the editor has the file.
    setEnabled(false);
    pnlAudioEditorRunning->show();
    pnlAudioEditorRunning->raise();
    // Becomes null if the window is destroyed during the wait, which the test after the unlock
    // relies on.
    QPointer<frmEditHDItem> self(this);
    if (!editor.trimmed().isEmpty() && !audio.isEmpty()) {
        // The cart's file is the editor's one argument, as it stands (no shell, no quotes).
        GeneralFunctions::ProcessInformation started;
        // A priority of 0 or less counts as 1 and gives 100; a priority of 3 gives 300.
        const int32_t step = std::max<int32_t>(1, s.AudioEditorPriority) * 100;
        // A path stored in Windows form names its program through the drive map.
        const QString program = paths::TryResolve(editor.trimmed()).value_or(editor.trimmed());
        GeneralFunctions::RunProgramAndWait(program, {audio.trimmed()}, 0, GeneralFunctions::waitWhileProcessingEvents,
                                            kShowMaximised, true, started, step);
    }
    // Comes before the test of self, so the player is released even when the window has gone. It
    // uses a local, not a member.
    UnlockPlayer(locked);
    if (!self)
        return; // the window was closed while the editor ran
    setEnabled(true);
    pnlAudioEditorRunning->hide();

    if (!cartdetails::RemoveEditorLeftover(cart))
        GeneralFunctions::ReportError(QStringLiteral("removing the file template from Cart : ") + QString::number(cart),
                                      75, false);
    UpdateRecordingSpace();
    EditAudioLength = audio.isEmpty() ? 0.0f : MultimediaAPI::GetWaveFileDuration(audio);
    // A cart that had no audio takes the whole new length: if the editor leaves 12.5 seconds, the
    // intro points are 0 and the extro is 12.5. A cart that had audio keeps its markers, which are
    // then validated.
    if (before == 0) {
        EditIntroStart = 0;
        EditIntroEnd = 0;
        EditExtro = EditAudioLength;
    }
    ValidateMarkers(0);
    ValidateMarkers(1);
    txtLength->setText(GeneralFunctions::SecondsToTimeText(EditAudioLength, kLengthLayout));
    if (EditAudioLength > 0) {
        std::array<QString, 3> boxes = {txtDescription[1]->text(), txtDescription[2]->text(),
                                        txtDescription[3]->text()};
        const int32_t rc =
            cartdetails::WriteNewAudioRecord(cart, boxes, EditAudioLength, EditIntroStart, EditIntroEnd, EditExtro);
        // The call may have altered the texts, and boxes[0] to boxes[2] belong to
        // txtDescription[1] to [3]. Equal texts are left alone because setText would move the
        // cursor and drop the undo history.
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (txtDescription[i + 1]->text() != boxes[i])
                txtDescription[i + 1]->setText(boxes[i]);
        }
        // A positive result is passed on as the error number; a negative one is reported as 0.
        if (rc != 0)
            GeneralFunctions::ReportError(QStringLiteral("saving the details of cart ") + QString::number(cart),
                                          rc > 0 ? rc : 0, false);
    }
    UpdateButtonStatus();
    activateWindow();
}

void frmEditHDItem::cmdImport_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    if (!ConfirmCartErase())
        return;
    ui::FileDialogRequest request;
    request.filter = QStringLiteral("Audio Files|*.Wav|All Files|*.*");
    request.filterIndex = 1;
    request.title = QStringLiteral("Select the file that you want to import into Belvora:");
    request.flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
    request.defaultExtension = QStringLiteral("WAV");
    request.fileName = QStringLiteral("*.wav");
    if (!AskForFile(false, request, this))
        return;
    const QString chosen = request.fileName.trimmed();
    if (GeneralFunctions::GetFileSize(chosen) > 0) {
        ui::SetMousePointer(ui::vbHourglass);
        bool infoFound = false;
        QString infoFile;
        ImportAudioIntoCart(0, chosen, m_EditCartNumber, false, false, infoFound, infoFile, false);
        // Reloads the window from the cart after the import, before the buttons are updated, so
        // neither shows the state of the replaced audio.
        LoadCartInformation();
        UpdateButtonStatus();
        ui::SetMousePointer(ui::vbDefault);
    } else {
        ui::MsgBox(QStringLiteral("The file you chose (") + chosen + QStringLiteral(") cannot be found"),
                   ui::vbInformation);
    }
}

// One button with three meanings: it resumes this cart's waiting or paused recording, stops this
// cart's running one, or starts a new one when the recorder is closed.
void frmEditHDItem::cmdRecord_Click()
{
    const int32_t cart = m_EditCartNumber;
    if (cart == 0)
        return;
    const RecorderStateRecord& recorder = RecorderState();
    const bool ours = recorder.RecordingCart == cart;
    const int32_t status = recorder.RecorderStatus;
    if ((status == rsWaitingLevel || status == rsPaused) && ours) {
        ResumeRecording();
        return;
    }
    if (status == rsRecording && ours) {
        StopRecording(2);
        return;
    }
    // A recorder busy with another cart ends here without a message. The check for recording
    // elsewhere comes after the resume and stop branches, so it cannot block those.
    if (status != rsClosed || RefusedAsRecordedElsewhere())
        return;
    if (ui::MsgBox(QStringLiteral("Do you want to start recording into cart ") + QString::number(cart),
                   ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
        return;
    LastRecordLevel = {-1, -1};
    const WendralSettingsRecord& s = WendralSettings();
    if (!StartRecording(cart, s.KHz, s.Channels, s.Format, 0, 0))
        return; // refused: the markers stay as they were
    EditIntroStart = 0;
    EditIntroEnd = 0;
    EditExtro = EditAudioLength;
    // The recording starts these afresh: what the user set for the old audio is gone.
    std::erase_if(m_userMarks, [this](const auto& mark) {
        // Marks are keyed by the address of the marker field, not by its value, so marks on other
        // fields stay.
        return mark.first == &EditIntroStart || mark.first == &EditIntroEnd || mark.first == &EditExtro;
    });
    ValidateMarkers(2);
    if (txtDescription[1]->text().isEmpty()) {
        txtDescription[1]->setText(QStringLiteral("New Audio"));
        // The window's own text, not the user's: the store's line comes back when the recording
        // closes (the first stored field is the first description line).
        if (!m_storedValues.empty())
            m_storedValues[0] = txtDescription[1]->text();
    }
}
