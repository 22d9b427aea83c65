// The cart details window's markers, preview strip and audition: the Set buttons, the typed time
// boxes, dragging a boundary on the strip, Play and Play Hook, the loop options and the keys the
// window sees before its controls.

#include "app/audio/cartdetails/CartDetailsRules.h"
#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/InputCodes.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

using namespace Belvora_Cart_Routines;
using namespace Belvora_Audio;

namespace {

constexpr int kTimeLayout = 1;
constexpr int kTimeReadLayout = 11;
// Form_KeyDown switches on these codes after the cart players have had the key. KeyCodeOf must
// therefore produce the same values.
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyInsert = 45;
constexpr int kKeyComma = 188;
constexpr int kKeyPeriod = 190;
// Bits of the Shift argument. Form_KeyDown tests them singly with & where other modifiers may be
// held as well, and compares the whole value where the combination must match exactly.
constexpr int kShift = 1;
constexpr int kCtrl = 2;

// The key code of a key press as the window's key handler takes it.
int KeyCodeOf(const QKeyEvent* event)
{
    // Qt reports Shift+Tab as Key_Backtab, and on many keyboards Shift with comma or period as
    // Less or Greater. Folding each pair into one code lets Form_KeyDown tell the variants apart
    // by the Shift bit alone.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return kKeyComma;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return kKeyPeriod;
    case Qt::Key_Insert:
        return kKeyInsert;
    default:
        return CartPlayerKeyOf(event).Code;
    }
}

} // namespace

// ---- Keeping the markers in order ----------------------------------------------------------------

void frmEditHDItem::ValidateMarkers(int16_t MarkerChange)
{
    // The fields are filled by position, so their order here must match CartMarkers. The rules
    // work on this copy, and all markers except the audio length are copied back afterwards.
    // Callers pass MarkerChange as 0 for a start marker, 1 for an end marker and 2 for the extro.
    CartDetailsRules::CartMarkers m{EditAudioLength, EditIntroStart, EditIntroEnd,  EditExtro,
                                    EditHookStart,   EditHookEnd,    EditLoopStart, EditLoopEnd};
    CartDetailsRules::ValidateMarkers(m, MarkerChange, chkLoop->isChecked());
    EditIntroStart = m.IntroStart;
    EditIntroEnd = m.IntroEnd;
    EditExtro = m.Extro;
    EditHookStart = m.HookStart;
    EditHookEnd = m.HookEnd;
    EditLoopStart = m.LoopStart;
    EditLoopEnd = m.LoopEnd;
    // The boxes show the markers; their change handlers do not take back what is shown here (a
    // shown hook or loop marker is rounded to hundredths, the marker itself is not).
    m_settingBoxes = true;
    SetMarkerBox(mtxtIntroStart, EditIntroStart);
    SetMarkerBox(mtxtIntroEnd, EditIntroEnd);
    SetMarkerBox(mtxtExtro, EditExtro);
    SetMarkerBox(mtxtLoopStart, EditLoopStart);
    SetMarkerBox(mtxtLoopEnd, EditLoopEnd);
    SetMarkerBox(mtxtHookStart, EditHookStart);
    SetMarkerBox(mtxtHookEnd, EditHookEnd);
    m_settingBoxes = false;
    // The user's markers as they now stand (moving one marker may have moved another of them);
    // not while recording, whose running length limits every marker only for the time being.
    if (!IsLoading && !CartIsRecording())
        for (auto& [marker, seconds] : m_userMarks)
            seconds = *marker;
    DrawPreviewStrip();
}

// Takes a typed time into the marker that belongs to the box. The new value goes through
// ValidateMarkers, which may move it or its neighbours and then rewrites the boxes.
void frmEditHDItem::MarkerText_Change(QLineEdit* box)
{
    // Text that still holds an underscore is an unfinished time, so the marker keeps its old value
    // until the last such place is filled.
    if (m_settingBoxes || box->displayText().contains(QLatin1Char('_')))
        return;
    const float seconds = GeneralFunctions::TimeTextToSeconds(box->displayText(), kTimeReadLayout);
    // Ties each box to its marker and to the change code ValidateMarkers expects. A new marker box
    // needs a row here, otherwise what is typed into it is ignored.
    const std::array<std::tuple<QLineEdit*, float*, int16_t>, 7> boxes = {{
        {mtxtIntroStart, &EditIntroStart, 0},
        {mtxtIntroEnd, &EditIntroEnd, 1},
        {mtxtExtro, &EditExtro, 2},
        {mtxtHookStart, &EditHookStart, 0},
        {mtxtHookEnd, &EditHookEnd, 1},
        {mtxtLoopStart, &EditLoopStart, 0},
        {mtxtLoopEnd, &EditLoopEnd, 1},
    }};
    for (const auto& [shown, marker, change] : boxes) {
        if (shown != box)
            continue;
        *marker = seconds;
        // An extro typed while recording no longer follows the recorded length.
        if (!IsLoading && marker == &EditExtro && CartIsRecording())
            ExtroSetByUser = true;
        // Validation comes first so that NoteUserMark sees the value the rules left standing, not
        // the one typed. While a cart is loading, the marker is still validated but not noted as
        // the user's.
        ValidateMarkers(change);
        if (!IsLoading)
            NoteUserMark(*marker);
        return;
    }
}

// Remembers that the user placed this marker. The marker is identified by its address, so callers
// must pass the window's own field and not a local copy; ValidateMarkers later reads through the
// stored pointer.
void frmEditHDItem::NoteUserMark(float& marker)
{
    // During a recording only the fact that the marker was set is kept, once per marker, and no
    // value. The value could still be cut back by the running length.
    if (CartIsRecording()) {
        if (std::find(m_recordingMarks.begin(), m_recordingMarks.end(), &marker) == m_recordingMarks.end())
            m_recordingMarks.push_back(&marker);
        return;
    }
    const auto noted = std::find_if(m_userMarks.begin(), m_userMarks.end(),
                                    [&marker](const auto& mark) { return mark.first == &marker; });
    // One entry per marker: setting the same marker again replaces its seconds instead of adding a
    // second entry.
    if (noted != m_userMarks.end())
        noted->second = marker;
    else
        m_userMarks.emplace_back(&marker, marker);
}

void frmEditHDItem::SetMarkerBox(QLineEdit* box, float seconds)
{
    // QLineEdit::setText moves the cursor to the end and drops the selection, so a box that
    // already shows the right text is left alone. Otherwise validating after each typed character
    // would disturb the typing.
    const QString text = GeneralFunctions::SecondsToTimeText(seconds, kTimeLayout);
    if (box->displayText() != text)
        box->setText(text);
}

// ---- The preview strip ------------------------------------------------------------------------------

int32_t frmEditHDItem::StripWidth() const
{
    // Strip sizes are in twips, the same unit eventFilter converts mouse positions to, so the two
    // can be compared directly. At 15 twips per pixel, a strip 400 pixels wide gives 6000.
    return static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(picPreview->width())));
}

int32_t frmEditHDItem::StripHeight() const
{
    return static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(picPreview->height())));
}

// Works out the coloured boxes and the boundary positions from the current markers. The mouse
// handlers find a marker by these positions, so this must run whenever a marker, the loop option
// or the strip's size changes.
void frmEditHDItem::DrawPreviewStrip()
{
    const CartDetailsRules::CartMarkers m{EditAudioLength, EditIntroStart, EditIntroEnd,  EditExtro,
                                          EditHookStart,   EditHookEnd,    EditLoopStart, EditLoopEnd};
    // The boundaries go in with their present values and are read back after the call, so one that
    // the rules leave untouched keeps its last position.
    CartDetailsRules::StripBoundaries b{IntroStartX, IntroEndX, ExtroX};
    m_previewBoxes = CartDetailsRules::PreviewStripBoxes(m, chkLoop->isChecked(), StripWidth(), StripHeight(), b);
    IntroStartX = b.IntroStartX;
    IntroEndX = b.IntroEndX;
    ExtroX = b.ExtroX;
    // Only requests a repaint. Qt later sends the paint event, which eventFilter passes to
    // PaintPreviewStrip.
    picPreview->update();
}

// Draws the boxes DrawPreviewStrip prepared, without calculating anything new. Qt lets a painter
// open on a widget only during that widget's paint event, so call this from there and use
// DrawPreviewStrip everywhere else.
void frmEditHDItem::PaintPreviewStrip()
{
    QPainter painter(picPreview);
    painter.fillRect(picPreview->rect(), palette().color(QPalette::Window));
    const double sx = ui::TwipsPerPixelX();
    const double sy = ui::TwipsPerPixelY();
    // Boxes are painted in list order, so a later box covers an earlier one where they overlap.
    // Their sizes are in twips and are divided back into pixels.
    for (const PreviewStripBox& box : m_previewBoxes) {
        const QRectF area(box.Left / sx, box.Top / sy, box.Width / sx, box.Height / sy);
        painter.fillRect(area, ui::ColourFromNumber(static_cast<uint32_t>(box.Colour)));
    }
}

void frmEditHDItem::picPreview_MouseDown(int Button, int32_t X, int32_t)
{
    // The right button seeks and never starts a drag. On a strip 6000 twips wide, a click at 1500
    // in a cart of 200 seconds seeks to 50. The width is held to at least 1 so that a collapsed
    // strip cannot cause a division by zero.
    if (Button == 2) {
        if (PlayerHoldsCart()) {
            const CartPlayerRecord& rec = CartPlayerTable()[static_cast<size_t>(EditPlayer)];
            const int32_t width = std::max(1, StripWidth());
            SeekCart(EditPlayer, EditCartNumber(), static_cast<float>(rec.Cart.AudioLength * X / double(width)),
                     PlayVolume());
        }
        return;
    }
    // The result is 0 when no boundary is near, otherwise 2 for intro start, 3 for intro end and 4
    // for extro. The move handler, the release handler and PlayCartPreview all depend on this
    // numbering.
    DragMarker = CartDetailsRules::MarkerNear(X, {IntroStartX, IntroEndX, ExtroX});
    // Holds the position of the press and is not updated during the drag, so the release handler
    // can recognise a click without movement. The field has 16 bits, hence the clamp.
    if (DragMarker != 0)
        DragLastX = static_cast<int16_t>(std::clamp<int32_t>(X, INT16_MIN, INT16_MAX));
}

void frmEditHDItem::picPreview_MouseMove(int, int32_t X, int32_t)
{
    const int32_t width = std::max(1, StripWidth());
    if (DragMarker != 0) {
        // Turns the strip position into seconds: 3000 of 6000 twips in 200 seconds of audio is
        // 100. Qt keeps sending moves to the pressed widget when the pointer leaves it, so the
        // value can be negative or beyond the end until ValidateMarkers has dealt with it.
        const float at = static_cast<float>(double(X) / width * EditAudioLength);
        if (DragMarker == 4) {
            EditExtro = at;
            ValidateMarkers(2);
            NoteUserMark(EditExtro);
        } else if (DragMarker == 3) {
            EditIntroEnd = at;
            ValidateMarkers(1);
            NoteUserMark(EditIntroEnd);
        } else {
            EditIntroStart = at;
            ValidateMarkers(0);
            NoteUserMark(EditIntroStart);
        }
        if (X != DragLastX)
            PlayCartPreview();
        return;
    }
    // Indexed directly by the result of MarkerNear, so the two unused places at the front must
    // stay.
    static const std::array<QString, 5> names = {QString(), QString(), QStringLiteral("Intro Start"),
                                                 QStringLiteral("Intro End"), QStringLiteral("Extro")};
    const int32_t near = CartDetailsRules::MarkerNear(X, {IntroStartX, IntroEndX, ExtroX});
    const Qt::CursorShape shape = near != 0 ? Qt::SizeHorCursor : Qt::IBeamCursor;
    const QString tip = near != 0 ? names[static_cast<size_t>(near)]
                                  : QStringLiteral("You can right click on this window to 'Seek' to any part of the "
                                                   "audio");
    picPreview->setCursor(shape);
    picPreview->setToolTip(tip);
    // The position label passes its mouse events to the strip's handlers, so it shows the same
    // cursor and tip.
    lblAudioPosition->setCursor(shape);
    lblAudioPosition->setToolTip(tip);
}

void frmEditHDItem::picPreview_MouseUp(int, int32_t X, int32_t)
{
    // A release at the point of the press auditions the marker without moving it. DragMarker may
    // be cleared only after this call, because PlayCartPreview reads it to choose where to start.
    if (X == DragLastX)
        PlayCartPreview();
    DragMarker = 0;
    DragLastX = 0;
    DrawPreviewStrip();
}

// ---- Audition -------------------------------------------------------------------------------------------

void frmEditHDItem::SeekInFile(float seconds)
{
    // The player counts from the audio start, the markers from the start of the file.
    const float audioStart =
        PlayerHoldsCart() ? std::max(0.0f, CartPlayerTable()[static_cast<size_t>(EditPlayer)].Cart.AudioStart) : 0.0f;
    // With an audio start of 1.5, a marker at 10 seconds seeks to 8.5. Targets before the audio
    // start become 0, so callers may subtract a lead-in without checking the result.
    SeekCart(EditPlayer, EditCartNumber(), std::max(0.0f, seconds - audioStart), PlayVolume());
}

void frmEditHDItem::PlayCartPreview()
{
    // An EditPlayer of 0 means the window has no player to audition on; the other play and set
    // handlers make the same test.
    if (!chkAutoPreview->isChecked() || EditPlayer == 0)
        return;
    // Playback starts two seconds ahead of the dragged marker so that it is heard arriving: an
    // extro at 180 starts at 178. The player also receives the new marker value, under its own
    // numbering, which differs from that of DragMarker.
    if (DragMarker >= 2 && DragMarker <= 4) {
        const float marker = DragMarker == 2 ? EditIntroStart : DragMarker == 3 ? EditIntroEnd : EditExtro;
        SeekInFile(marker - 2.0f);
        const int32_t which = DragMarker == 2 ? 1 : DragMarker == 3 ? 2 : 5;
        SetPlayerMarker(EditPlayer, which, marker);
    }
    PlayCart(EditPlayer, EditCartNumber(), PlayVolume());
}

void frmEditHDItem::UpdatePositionPhase()
{
    const CartDetailsRules::CartMarkers m{EditAudioLength, EditIntroStart, EditIntroEnd,  EditExtro,
                                          EditHookStart,   EditHookEnd,    EditLoopStart, EditLoopEnd};
    const QString phase = CartDetailsRules::PositionPhase(PlayerPosition(), m);
    // The label is changed and resized only when the phase text differs, which spares needless
    // repaints.
    if (lblAudioPosition->text() != phase) {
        lblAudioPosition->setText(phase);
        lblAudioPosition->adjustSize();
    }
}

// One button, three actions: it stops a recording into this cart, starts the cart on an empty
// player, or ejects the cart if the player holds it. A player holding some other cart is left
// alone.
void frmEditHDItem::cmdPlay_Click(int)
{
    if (EditPlayer == 0)
        return;
    if (RecorderHoldsCart()) {
        StopRecording(2);
    } else if (PlayerIsEmpty()) {
        PlayCart(EditPlayer, EditCartNumber(), PlayVolume());
        SetPlayerMarker(EditPlayer, 7, EditLoopStart);
        SetPlayerMarker(EditPlayer, 8, EditLoopEnd);
        SetPlayerMarker(EditPlayer, 9, static_cast<float>(EditLoopWord));
        // Tested again because PlayCart may not have put the cart on the player. If it did, the
        // window takes over the loop points the player now holds, and ValidateMarkers below shows
        // them.
        if (PlayerHoldsCart()) {
            const CartPlayerRecord& rec = CartPlayerTable()[static_cast<size_t>(EditPlayer)];
            EditLoopStart = rec.Cart.LoopStart;
            EditLoopEnd = rec.Cart.LoopEnd;
        }
        ValidateMarkers(0);
    } else if (PlayerHoldsCart()) {
        EjectPlayer(EditPlayer);
    }
}

void frmEditHDItem::cmdPlayHook_Click()
{
    if (EditPlayer == 0)
        return;
    // The cart is loaded first so that the window's current hook markers can be set on the player
    // before the hook starts. If loading fails, nothing is played.
    if (!LoadCart(EditPlayer, EditCartNumber(), PlayVolume()))
        return;
    SetPlayerMarker(EditPlayer, 3, EditHookStart);
    SetPlayerMarker(EditPlayer, 4, EditHookEnd);
    PlayCartHook(EditPlayer, EditCartNumber(), PlayVolume());
}

// ---- The Set buttons ------------------------------------------------------------------------------------

void frmEditHDItem::SetMarkerButton(float& marker, int16_t change, float seekBefore, bool seek, int32_t playerMarker,
                                    bool clampToAudio)
{
    if (EditPlayer == 0)
        return;
    // While recording, the marker is set to the length recorded so far.
    if (CartIsRecording()) {
        marker = RecorderState().SecondsRecorded;
    } else if (PlayerIsEmpty()) {
        // On an empty player the first press only starts playback, from seekBefore if seek is set,
        // and leaves the marker as it was. A second press, with the cart playing, then takes the
        // position.
        if (seek)
            SeekInFile(seekBefore);
        PlayCart(EditPlayer, EditCartNumber(), PlayVolume());
        return;
    } else if (PlayerHoldsCart()) {
        const float position = PlayerPosition();
        marker =
            clampToAudio ? static_cast<float>(GeneralFunctions::ClampDouble(position, 0, EditAudioLength)) : position;
        // A playerMarker of 0 means the player is not told about the change.
        if (playerMarker > 0)
            SetPlayerMarker(EditPlayer, playerMarker, marker);
    } else {
        return;
    }
    ValidateMarkers(change);
    NoteUserMark(marker);
}

void frmEditHDItem::cmdSetIntroStart_Click()
{
    SetMarkerButton(EditIntroStart, 0, 0, false, 0, false);
}

void frmEditHDItem::cmdSetIntroEnd_Click()
{
    SetMarkerButton(EditIntroEnd, 1, 0, false, 0, false);
}

void frmEditHDItem::cmdSetExtro_Click()
{
    if (EditPlayer != 0 && CartIsRecording())
        ExtroSetByUser = true;
    // Starts 20 seconds before the end: at 180 for a cart of 200 seconds. For a cart shorter than
    // that the target is negative and SeekInFile makes it 0.
    SetMarkerButton(EditExtro, 2, EditAudioLength - 20.0f, true, 0, false);
}

void frmEditHDItem::cmdSetHookStart_Click()
{
    SetMarkerButton(EditHookStart, 0, EditHookStart - 10.0f, true, 3, true);
}

void frmEditHDItem::cmdSetHook_Click()
{
    // Sets the end of the hook, and starts an empty player at the hook's start so the user hears
    // the hook run up to the point to be chosen.
    SetMarkerButton(EditHookEnd, 1, EditHookStart, true, 4, true);
}

// Like SetMarkerButton, but without a seek before playing and with kMinimumLoopStart as the lowest
// position for either end.
void frmEditHDItem::SetLoopButton(bool start)
{
    if (EditPlayer == 0)
        return;
    float& marker = start ? EditLoopStart : EditLoopEnd;
    const int16_t change = start ? 0 : 1;
    if (CartIsRecording()) {
        marker = RecorderState().SecondsRecorded;
        ValidateMarkers(change);
        NoteUserMark(marker);
    } else if (PlayerIsEmpty()) {
        PlayCart(EditPlayer, EditCartNumber(), PlayVolume());
    } else if (PlayerHoldsCart()) {
        marker = static_cast<float>(
            GeneralFunctions::ClampDouble(PlayerPosition(), CartDetailsRules::kMinimumLoopStart, EditAudioLength));
        ValidateMarkers(change);
        NoteUserMark(marker);
        // Both ends are sent after validation, since placing one may have moved the other.
        SetPlayerMarker(EditPlayer, 7, EditLoopStart);
        SetPlayerMarker(EditPlayer, 8, EditLoopEnd);
    }
}

void frmEditHDItem::cmdSetLoopStart_Click()
{
    SetLoopButton(true);
}

void frmEditHDItem::cmdSetLoopEnd_Click()
{
    SetLoopButton(false);
}

// ---- The loop options -------------------------------------------------------------------------------------

void frmEditHDItem::chkLoop_Click()
{
    // Setting the check box while a cart loads also arrives here, and must not alter the loop word
    // being loaded.
    if (IsLoading)
        return;
    const bool on = chkLoop->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{fraLooping, lblLoopStartDesc, lblLoopEndDesc,
                                                            cmdSetLoopStart, cmdSetLoopEnd, chkMaxLoop, chkLoopJump})
        control->setEnabled(on);
    SetEnabledColour(mtxtLoopStart, on);
    SetEnabledColour(mtxtLoopEnd, on);
    if (on)
        EditLoopWord |= kLoopDefined;
    else
        EditLoopWord &= static_cast<uint16_t>(~kLoopDefined);
    // The repeat limit's box and the endless bit depend on the loop option too, so they are
    // brought into line here.
    chkMaxLoop_Click();
    UpdateButtonStatus();
    DrawPreviewStrip();
}

void frmEditHDItem::chkLoopJump_Click()
{
    if (IsLoading)
        return;
    // The bit has the opposite sense to the check box: ticked clears kLoopRunOut. The same holds
    // for kLoopEndless and chkMaxLoop below.
    if (chkLoopJump->isChecked())
        EditLoopWord &= static_cast<uint16_t>(~kLoopRunOut);
    else
        EditLoopWord |= kLoopRunOut;
}

void frmEditHDItem::chkMaxLoop_Click()
{
    if (IsLoading)
        return;
    txtMaxLoop->setEnabled(chkMaxLoop->isChecked());
    if (chkMaxLoop->isChecked()) {
        EditLoopWord &= static_cast<uint16_t>(~kLoopEndless);
        SetEnabledColour(txtMaxLoop, chkLoop->isChecked());
    } else {
        EditLoopWord |= kLoopEndless;
        SetEnabledColour(txtMaxLoop, false);
    }
}

// ---- Keys and the strip's events ---------------------------------------------------------------------------

bool frmEditHDItem::Form_KeyDown(int KeyCode, int Shift)
{
    // The cart players get each key first. A result of 0 means they used it, so it is reported as
    // handled; a KeyCode of 0 was never a known key and goes on to the focused control.
    const int code =
        KeyCode == 0 ? 0
                     : CartPlayers().HandleCartPlayerKey(static_cast<int16_t>(KeyCode), static_cast<int16_t>(Shift), 0);
    if (code == 0)
        return KeyCode != 0;
    if (pnlAudioEditorRunning->isVisible())
        return false;
    const int count = tbsCartDetails->count();
    switch (code) {
    case kKeyTab:
        if ((Shift & kCtrl) == 0)
            return false;
        // Adding count before the remainder keeps the index from going negative. With 4 tabs,
        // Shift steps from 0 to (0 + 3) % 4 = 3, and without Shift 3 becomes (3 + 5) % 4 = 0.
        tbsCartDetails->setCurrentIndex((Shift & kShift) ? (tbsCartDetails->currentIndex() + count - 1) % count
                                                         : (tbsCartDetails->currentIndex() + count + 1) % count);
        tbsCartDetails->setFocus();
        return true;
    case kKeyComma:
        // Steps back 5 seconds, or 1 with Shift, stopping at 0. It returns false even after a
        // seek, so the character still reaches a text box that has the focus.
        if (PlayerHoldsCart())
            SeekInFile(std::max(0.0f, PlayerPosition() - ((Shift & kShift) ? 1.0f : 5.0f)));
        return false;
    case kKeyPeriod:
        if (PlayerHoldsCart()) {
            const float to = PlayerPosition() + ((Shift & kShift) ? 1.0f : 5.0f);
            // A step that would reach the end is dropped, not shortened: at 197 of 200 seconds, 5
            // forward does nothing while 1 goes to 198.
            if (to < EditAudioLength)
                SeekInFile(to);
        }
        return false;
    case kKeyInsert:
        if (Shift == 0 && !RecorderHoldsCart()) {
            cmdEdit_Click();
            return true;
        }
        return false;
    case kKeyEnter:
        // Only Ctrl+Enter confirms. Plain Enter stays with the focused control, for instance to
        // begin a new line.
        if (Shift == kCtrl && !RecorderHoldsCart()) {
            cmdOK_Click();
            return true;
        }
        return false;
    case kKeyEscape:
        // Escape acts as Cancel unless the recorder records into this cart; either way it is used.
        if (!RecorderHoldsCart())
            cmdCancel_Click();
        return true;
    default:
        return false;
    }
}

// Sees events before the watched widgets do. Returning true keeps the event from the widget;
// returning false or falling through lets it carry on.
bool frmEditHDItem::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* widget = qobject_cast<QWidget*>(watched);
    if (watched == picPreview && event->type() == QEvent::Paint) {
        PaintPreviewStrip();
        return true;
    }
    if ((watched == picPreview || watched == lblAudioPosition) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QPoint at = mouse->position().toPoint();
        // Label coordinates become those of the label's parent, which must share the strip's
        // origin for the handlers to find the right place. A point 10 pixels into a label at 50
        // counts as 60.
        if (watched == lblAudioPosition)
            at += lblAudioPosition->pos();
        const auto x = static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(at.x())));
        const auto y = static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(at.y())));
        // For a move event Qt leaves button() empty, so the held buttons are read instead.
        const int button = event->type() == QEvent::MouseMove ? ui::MouseButtonCode(mouse->buttons())
                                                              : ui::MouseButtonCode(mouse->button());
        if (event->type() == QEvent::MouseButtonPress)
            picPreview_MouseDown(button, x, y);
        else if (event->type() == QEvent::MouseMove)
            picPreview_MouseMove(button, x, y);
        else
            picPreview_MouseUp(button, x, y);
        return true;
    }
    if (watched == picPreview && event->type() == QEvent::Resize) {
        // The boxes and boundaries are computed for one particular size and must be redone. The
        // event still goes to the widget.
        DrawPreviewStrip();
        return false;
    }
    if (event->type() == QEvent::FocusIn && widget)
        SelectOnFocus(widget, true);
    else if (event->type() == QEvent::FocusOut && widget)
        SelectOnFocus(widget, false);
    if (event->type() == QEvent::KeyPress && widget && (widget == this || isAncestorOf(widget))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The order matters: the description's own keys come first, then the digit filter, and the
        // window's shortcuts only see what is left.
        if (DescriptionKey(widget, key))
            return true;
        // Only digits may be typed into the repeat limit. Backspace and Ctrl combinations carry no
        // printable text, so they pass.
        if (widget == txtMaxLoop && !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(key->text().at(0).unicode() >= '0' && key->text().at(0).unicode() <= '9'))
            return true;
        if (Form_KeyDown(KeyCodeOf(key), ui::ShiftKeyCode(key->modifiers())))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
