// The cart details window in step with the shared players and the recorder: the notices, the
// position line and the hook lighting, a recording followed into the cart (length, extro, level
// bars, trigger mark, time left on the disk) and the states of the play and Set buttons.

#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/audio/cartdetails/CartDetailsRules.h"
#include "app/audio/cartdetails/CartDetailsStatus.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/audio/AudioFormatChoice.h"
#include "platform/audio/WaveChunks.h"
#include "platform/audio/WaveFormat.h"
#include "platform/paths/Paths.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace Belvora_Cart_Routines;
using namespace Belvora_Audio;

namespace {

// The time boxes' layout (hh:mm:ss.hh).
constexpr GeneralFunctions::TimeTextFormat kLengthLayout = 1;

// Base is the palette role behind the text of an entry field; the box's other colours are left as
// they are.
void SetBoxBack(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// Keep is a third answer beside On and Off: the control stays as it was, so an earlier setting
// survives.
void Apply(QWidget* control, cartdetails::Enable state)
{
    if (state != cartdetails::Enable::Keep)
        control->setEnabled(state == cartdetails::Enable::On);
}

// The x of a place in twips of `from`, in the coordinates of the line's parent.
int LineX(const QWidget* from, const QWidget* line, int32_t twips)
{
    // The preview strip and the line may sit in different parents, so the place goes through
    // screen coordinates and back into those of the line's parent.
    const QPoint at = from->mapToGlobal(QPoint(ui::TwipsToPixelsX(twips), 0));
    return line->parentWidget() ? line->parentWidget()->mapFromGlobal(at).x() : at.x();
}

} // namespace

// Takes the notices of all players and of the recorder, and sorts out those that concern this
// window. With no player assigned (EditPlayer 0) everything is ignored, the recorder's notices
// included.
void frmEditHDItem::PlayerStatusNotice(int32_t code, int16_t player, int32_t info)
{
    if (EditPlayer == 0)
        return;
    switch (code) {
    case pnPlayerEjected:
        if (player != EditPlayer)
            return;
        lineAudioPosition->hide();
        if (!lblAudioPosition->text().isEmpty())
            lblAudioPosition->clear();
        UpdateButtonStatus();
        // Comes after UpdateButtonStatus, which may set cmdRecord too, so the value given here is
        // the one that stays.
        for (QWidget* w :
             {static_cast<QWidget*>(cmdRecord), static_cast<QWidget*>(cmdEdit), static_cast<QWidget*>(cmdImport)})
            w->setEnabled(!m_readOnly);
        return;
    case pnCartLoaded:
        if (player != EditPlayer)
            return;
        UpdateButtonStatus();
        // Recording, editing and importing stay off while the player holds this cart; the eject
        // notice turns them on again.
        if (PlayerHoldsCart()) {
            for (QWidget* w :
                 {static_cast<QWidget*>(cmdRecord), static_cast<QWidget*>(cmdEdit), static_cast<QWidget*>(cmdImport)})
                w->setEnabled(false);
            HookHighlighted = false;
        }
        return;
    case pnRecordingClosed: {
        pnlPreviewBorder->show();
        pnlPreviewBorder->raise();
        pnlRecordingLevels->hide();
        ClearRecordingLevels();
        // Undoes what arming and running switched off. UpdateButtonStatus further down comes later
        // and so has the last word on cmdRecord.
        for (QWidget* w :
             {static_cast<QWidget*>(cmdRecord), static_cast<QWidget*>(cmdEdit), static_cast<QWidget*>(cmdImport),
              static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdApply),
              static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(chkAutoPreview)})
            w->setEnabled(true);
        // info carries the number of the cart that was recorded; another cart's recording does not
        // reload this one. A negative LastRecordedLength means the recording was not kept, and
        // then its marks are not carried over.
        if (info == m_EditCartNumber && m_EditCartNumber != 0)
            ShowRecordedCart(RecorderState().LastRecordedLength >= 0);
        UpdateRecordingSpace();
        UpdateButtonStatus();
        // Cleared only now, because ShowRecordedCart above still reads both the flag and the
        // marks.
        ExtroSetByUser = false;
        m_recordingMarks.clear();
        return;
    }
    case pnRecorderArmed:
        UpdateButtonStatus();
        // The buttons follow the recorder whichever cart it holds; the level panel and the locks
        // below are for this cart's own recording.
        if (!RecorderHoldsCart())
            return;
        ClearRecordingLevels();
        LastShownRecordLength = 0;
        pnlRecordingLevels->show();
        pnlRecordingLevels->raise();
        pnlPreviewBorder->hide();
        // The mark has a meaning only while the recorder waits for a level to start it. The offset
        // is worked out in twips along the left bar, turned into pixels and added to the bar's own
        // x.
        if (RecorderState().RecorderStatus == rsWaitingLevel) {
            const int32_t offset = cartdetails::TriggerMarkOffset(
                RecorderState().TriggerLevel, static_cast<int32_t>(ui::PixelsToTwipsX(picRecorderLeftLevel->width())));
            picRecordingTriggerLevel->setGeometry(picRecorderLeftLevel->x() + ui::TwipsToPixelsX(offset), 0, 1,
                                                  pnlRecordingLevels->height());
            picRecordingTriggerLevel->raise();
            picRecordingTriggerLevel->show();
        } else {
            picRecordingTriggerLevel->hide();
        }
        ExtroSetByUser = false;
        m_recordingMarks.clear();
        // Until the recording closes, the window can be neither saved nor left by these buttons,
        // nor the cart deleted or replaced. cmdRecord is not in the list; it goes off when the
        // recording runs.
        for (QWidget* w :
             {static_cast<QWidget*>(cmdEdit), static_cast<QWidget*>(cmdImport), static_cast<QWidget*>(cmdOK),
              static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdApply), static_cast<QWidget*>(cmdDelete),
              static_cast<QWidget*>(chkAutoPreview)})
            w->setEnabled(false);
        return;
    case pnRecordingRuns:
        if (!RecorderHoldsCart())
            return;
        picRecordingTriggerLevel->hide();
        cmdRecord->setEnabled(false);
        return;
    case pnRecorderLevel:
        if (RecorderHoldsCart())
            DrawRecordingLevels();
        return;
    case pnRecorderPosition: {
        if (!RecorderHoldsCart())
            return;
        EditAudioLength = RecorderState().SecondsRecorded;
        // Nothing has been recorded yet; leaving here also keeps the division below away from a
        // total of 0.
        if (EditAudioLength == 0)
            return;
        // The box follows every notice, whatever showed in it meanwhile (a load in between).
        if (const QString shown = GeneralFunctions::SecondsToTimeText(EditAudioLength, kLengthLayout);
            txtLength->text() != shown)
            txtLength->setText(shown);
        if (EditAudioLength == LastShownRecordLength)
            return;
        // The strip now stands for the length recorded so far out of all the disk can take.
        const double total = EditAudioLength + std::max(0.0f, RecorderState().SecondsLeft);
        const int x = LineX(picPreview, lineAudioPosition,
                            static_cast<int32_t>(std::lround(EditAudioLength / total * StripWidth())));
        lineAudioPosition->move(x, lineAudioPosition->y());
        // Until the user sets the extro by hand it moves along with the end of the recording.
        if (!ExtroSetByUser) {
            EditExtro = EditAudioLength;
            ValidateMarkers(2);
        }
        // The disk is asked only when a whole second has passed: going from 12.9 to 13.1 updates
        // the caption, from 13.1 to 13.8 does not.
        if (std::floor(EditAudioLength) != std::floor(LastShownRecordLength))
            UpdateRecordingSpace();
        LastShownRecordLength = EditAudioLength;
        return;
    }
    case pnPlayerPosition: {
        if (player != EditPlayer || !PlayerHoldsCart())
            return;
        const CartPlayerRecord& rec = CartPlayerTable()[static_cast<size_t>(EditPlayer)];
        const float position = PlayerPosition();
        // The length in the player table comes first; the window's own length stands in when the
        // table has none.
        const float length = rec.Cart.AudioLength > 0 ? rec.Cart.AudioLength : EditAudioLength;
        if (lineAudioPosition->isHidden())
            lineAudioPosition->show();
        // Without a length there is no place to work out, and the line stays where it is. The
        // clamp keeps it on the strip if the position runs past the length.
        if (length > 0) {
            const auto twips =
                static_cast<int32_t>(std::lround(std::clamp(position / length, 0.0f, 1.0f) * StripWidth()));
            lineAudioPosition->setGeometry(LineX(picPreview, lineAudioPosition, twips), 0, 1, picPreview->height());
        }
        const bool inHook = EditHookStart <= position && position <= EditHookEnd;
        // The boxes are repainted only on entering or leaving the hook, not at every position
        // notice; HookHighlighted remembers which side was last drawn. Both ends belong to the
        // hook.
        if (inHook && !HookHighlighted) {
            HookHighlighted = true;
            SetBoxBack(mtxtHookStart, QColor(255, 0, 0));
            SetBoxBack(mtxtHookEnd, QColor(255, 0, 0));
        } else if (!inHook && HookHighlighted) {
            const QColor back = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowBackground);
            SetBoxBack(mtxtHookStart, back);
            SetBoxBack(mtxtHookEnd, back);
            HookHighlighted = false;
        }
        UpdatePositionPhase();
        return;
    }
    default:
        return;
    }
}

// Gives each field as a pair of functions, one to read and one to write it. m_storedValues and
// m_typedFields refer to fields by their index here, so the order and number must be the same at
// every call.
std::vector<frmEditHDItem::StoredField> frmEditHDItem::StoredFields()
{
    std::vector<StoredField> fields;
    for (QLineEdit* box : {txtDescription[1], txtDescription[2], txtDescription[3], txtMaxLoop, txtRadiotext,
                           txtProductTitle, txtMusicTitle, txtRecordLabel, txtRecordNumber, txtComposer, txtPerformer,
                           txtPublisher, txtTotalDuration, txtMusicDuration, txtArtistWebLink, txtOnlineStoreRef})
        fields.push_back(
            {[box] { return QVariant(box->text()); }, [box](const QVariant& v) { box->setText(v.toString()); }});
    // Lists are remembered by row, not by text.
    for (QComboBox* list :
         {comboContentType, comboMusCategory, imgComboEndType, comboIntroStartHWLine, comboIntroStartHWType,
          comboIntroEndHWLine, comboIntroEndHWType, comboExtroHWLine, comboExtroHWType, comboHookStartHWLine,
          comboHookStartHWType, comboHookEndHWLine, comboHookEndHWType, listCopyrightCode})
        fields.push_back({[list] { return QVariant(list->currentIndex()); },
                          [list](const QVariant& v) { list->setCurrentIndex(v.toInt()); }});
    for (QCheckBox* box : {chkLoop, chkMaxLoop, chkLoopJump})
        fields.push_back(
            {[box] { return QVariant(box->isChecked()); }, [box](const QVariant& v) { box->setChecked(v.toBool()); }});
    // Kept as RTF rather than plain text, so the formatting comes back too.
    for (rtf::RichTextBox* box : {rtxtNotes, rtxtDAB})
        fields.push_back(
            {[box] { return QVariant(box->TextRTF()); }, [box](const QVariant& v) { box->SetTextRTF(v.toString()); }});
    fields.push_back({[this] { return QVariant(txtWebNotes->toPlainText()); },
                      [this](const QVariant& v) { txtWebNotes->setPlainText(v.toString()); }});
    // The description lines' colours, one text and one back colour for the three lines.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base})
        fields.push_back({[this, role] { return QVariant(txtDescription[1]->palette().color(role)); },
                          [this, role](const QVariant& v) {
                              for (int i = 1; i <= 3; ++i) {
                                  QPalette palette = txtDescription[i]->palette();
                                  palette.setColor(role, v.value<QColor>());
                                  txtDescription[i]->setPalette(palette);
                              }
                          }});
    return fields;
}

// Takes the fields as they stand now as the new baseline: from here on nothing counts as typed or
// marked by the user until it differs or is set again.
void frmEditHDItem::RememberStoredValues()
{
    m_storedValues.clear();
    for (const StoredField& field : StoredFields())
        m_storedValues.push_back(field.Read());
    m_typedFields.assign(m_storedValues.size(), false);
    m_userMarks.clear();
    CartRecord stored;
    ReadCartRecord(stored, m_EditCartNumber);
    // The entry is laid over the record as stored, which gives the record the window now shows.
    m_shownRecord = CartDetailsRules::BuildCartRecord(Entry(), stored);
}

void frmEditHDItem::ReloadKeepingTyped()
{
    // What the user changed since the window last loaded or saved is the user's; what was only
    // shown is the store's, which may have changed meanwhile (a recording's placeholder, a kept
    // recording that removed the side files, the old record put back).
    // A field stays the user's through several loads (a recording's start and its end), even when
    // the user's value happens to be what a load in between showed.
    const std::vector<StoredField> fields = StoredFields();
    std::vector<std::pair<size_t, QVariant>> typed;
    // A field counts as typed if it differs from the baseline or was flagged by an earlier reload.
    // Without a baseline the loop does not run, so nothing is held back from the load.
    for (size_t i = 0; i < fields.size() && i < m_storedValues.size(); ++i)
        if (QVariant value = fields[i].Read();
            value != m_storedValues[i] || (i < m_typedFields.size() && m_typedFields[i]))
            typed.emplace_back(i, std::move(value));

    // The markers the user set stay too, as the user left them (not those of a recording, which
    // follow the recording).
    const std::vector<std::pair<float*, float>> userMarks = m_userMarks;

    LoadCartInformation();
    for (const auto& [i, value] : typed) {
        fields[i].Write(value);
        // Set again after the load, so the next reload keeps the field even if its text then
        // equals the value shown.
        if (i < m_typedFields.size())
            m_typedFields[i] = true;
    }
    // The click handlers are run by hand so that whatever depends on the content type and the loop
    // boxes fits the values just put back.
    if (!typed.empty()) {
        comboContentType_Click();
        chkLoop_Click();
        chkLoopJump_Click();
    }
    m_userMarks = userMarks;
    for (const auto& [marker, seconds] : userMarks)
        *marker = seconds;
    // Checked only once all marks are back, so none is measured against a half restored set.
    if (!userMarks.empty()) {
        ValidateMarkers(2);
        ValidateMarkers(1);
        ValidateMarkers(0);
    }
}

void frmEditHDItem::ShowRecordedCart(bool kept)
{
    // The marks made by hand while recording belong to the new audio.
    std::vector<std::pair<float*, float>> marks;
    // The values are copied out before the reload, because the pointers lead to the window's own
    // markers, which the reload overwrites. A recording that was not kept leaves no marks behind.
    if (kept) {
        for (float* marker : m_recordingMarks)
            marks.emplace_back(marker, *marker);
        if (ExtroSetByUser)
            marks.emplace_back(&EditExtro, EditExtro);
    }
    ReloadKeepingTyped();
    // Written last, so marks made during the recording win over both the loaded ones and the
    // user's earlier ones.
    for (const auto& [marker, seconds] : marks)
        *marker = seconds;
    ValidateMarkers(2);
    ValidateMarkers(1);
    ValidateMarkers(0);
}

// Gathers the state of player, recorder and cart, lets DecideButtonStates choose and then carries
// out its answer. The rules themselves belong there, not here.
void frmEditHDItem::UpdateButtonStatus()
{
    cartdetails::ButtonInputs in;
    in.EditPlayer = EditPlayer;
    in.RecorderHoldsCart = RecorderHoldsCart();
    in.PlayerEmpty = PlayerIsEmpty();
    in.PlayerHoldsCart = PlayerHoldsCart();
    in.AudioLength = EditAudioLength;
    in.LoopTicked = chkLoop->isChecked();
    const cartdetails::ButtonStates s = cartdetails::DecideButtonStates(in);

    for (size_t i = 0; i < cmdPlay.size(); ++i) {
        QPushButton* play = cmdPlay[i];
        play->setIcon(ui::PictureIcon(s.PlayPicture, play->iconSize()));
        // Without a set of captions the old text stays; with one, each button takes the text at
        // its own index, and only if it differs.
        if (s.Play && play->text() != s.Play->at(i))
            play->setText(s.Play->at(i));
        play->setEnabled(s.PlayEnabled);
    }
    const std::array<QPushButton*, 3> timing = {cmdSetIntroStart, cmdSetIntroEnd, cmdSetExtro};
    for (size_t i = 0; i < timing.size(); ++i) {
        if (s.SetText && timing[i]->text() != s.SetText->at(i))
            timing[i]->setText(s.SetText->at(i));
        timing[i]->setEnabled(s.TimingSetEnabled);
    }
    Apply(cmdSetLoopStart, s.LoopSet);
    Apply(cmdSetLoopEnd, s.LoopSet);
    Apply(cmdExportTransport, s.ExportTransport);
    Apply(cmdRecord, s.Record);
    // Comes after all the states above are applied, so what it sets is not overwritten by them.
    ShowWritable();
}

void frmEditHDItem::DrawRecordingLevels()
{
    const std::array<QLabel*, 2> bars = {picRecorderLeftLevel, picRecorderRightLevel};
    const std::array<int16_t, 2> levels = {RecorderState().LeftLevel, RecorderState().RightLevel};
    for (size_t side = 0; side < 2; ++side) {
        QLabel* bar = bars[side];
        const double v = cartdetails::LevelFraction(levels[side]);
        const QSize size = bar->contentsRect().size();
        if (size.isEmpty())
            continue;
        QPixmap picture = bar->pixmap();
        // A rising level is painted over the old picture, but a falling one needs a fresh ground:
        // going from 0.6 to 0.4, the end of the longer bar would otherwise stay visible. A cleared
        // or resized bar starts fresh as well.
        if (picture.size() != size || v < LastRecordLevel[side]) {
            picture = QPixmap(size);
            picture.fill(bar->palette().color(QPalette::Window));
        }
        const cartdetails::LevelBoxes boxes =
            cartdetails::LevelBarBoxes(v, static_cast<int32_t>(ui::PixelsToTwipsX(size.width())),
                                       static_cast<int32_t>(ui::PixelsToTwipsY(size.height())));
        {
            // The painter has a block of its own so that it has finished with the picture before
            // the label receives it.
            QPainter painter(&picture);
            const int top = ui::TwipsToPixelsY(15);
            const int bottom = ui::TwipsToPixelsY(boxes.Bottom);
            const int left = ui::TwipsToPixelsX(15);
            const int green = ui::TwipsToPixelsX(boxes.GreenEnd);
            if (green > left)
                painter.fillRect(QRect(QPoint(left, top), QPoint(green, bottom)), QColor(0, 204, 0));
            // The red part begins where the green ends; a RedEnd of 0 means the level has not
            // reached it.
            if (boxes.RedEnd > 0) {
                const int red = ui::TwipsToPixelsX(boxes.RedEnd);
                painter.fillRect(QRect(QPoint(green, top), QPoint(red, bottom)), QColor(255, 0, 0));
            }
        }
        bar->setPixmap(picture);
        LastRecordLevel[side] = static_cast<float>(v);
    }
}

void frmEditHDItem::ClearRecordingLevels()
{
    for (QLabel* bar : {picRecorderLeftLevel, picRecorderRightLevel})
        bar->setPixmap(QPixmap());
    // With -1 no level from 0 up counts as falling; the emptied picture alone makes the next
    // drawing start afresh.
    LastRecordLevel = {-1, -1};
}

void frmEditHDItem::UpdateRecordingSpace()
{
    if (m_EditCartNumber == 0)
        return;
    const WendralSettingsRecord& s = WendralSettings();
    audio::WaveFormat format;
    format.FormatTag = static_cast<uint16_t>(s.Format);
    format.Channels = static_cast<uint16_t>(s.Channels);
    // A negative rate becomes 0; cast directly, -1 would turn into 4294967295.
    format.SamplesPerSec = static_cast<uint32_t>(std::max(0, s.KHz));
    // The bytes per second used for the caption are not set above; they are what this call leaves
    // in the format.
    MultimediaAPI::GetAudioFormatDescription(format, true);
    const int16_t part = GetCartPart(m_EditCartNumber);
    // Parts count from 1. A cart outside the known parts gets a null folder instead of an index
    // beyond the table.
    const QString folder =
        part >= 1 && part <= kWendralPartCount ? WendralParts()[static_cast<size_t>(part)].Folder : QString();
    const uint64_t free = GeneralFunctions::GetDiskFreeSpace(folder, GeneralFunctions::dsFreeBytesAvailable);
    const QString caption = cartdetails::RecordingSpaceCaption(free, format.AvgBytesPerSec);
    // The label is touched only when the caption changes, as this runs about once a second during
    // a recording.
    if (lblHdSpace->text() != caption)
        lblHdSpace->setText(caption);
}
