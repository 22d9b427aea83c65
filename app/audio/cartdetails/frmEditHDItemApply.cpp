// The cart details window's save (Apply) and the field-editing aids that feed it: the copy
// buttons, select-all on focus, the keys of the description lines, the loop count, the colour
// buttons and the hardware line lists.
//
// Every check comes before anything is written, so a refused save leaves every file as it was.
// The notes, radio text and DAB files are written beside and renamed in; the old plain-text notes
// go only once the rich-text notes are in place. A failed record or information-file write is
// reported and ends the save as refused.

#include "app/audio/cartdetails/CartDetailsRules.h"
#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsExport.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/inifile/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cerrno>
#include <cstring>

using namespace Belvora_Cart_Routines;
using CartDetailsRules::ApplyRefusal;

namespace {

constexpr int32_t kHistoryApplication = 2;
constexpr int32_t kHistoryAction = 3;
const QString kHistoryText = QStringLiteral("Edit Cart");

// The local path of a side file, or nothing when its folder cannot be mapped.
std::optional<QString> LocalSideFile(const QString& windowsPath)
{
    return paths::TryResolve(windowsPath);
}

// Why a file step failed, as the user reads it.
QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the whole file beside and renames it in; an empty text on success, else the failure.
QString ReplaceFile(const std::optional<QString>& local, const QByteArray& bytes)
{
    if (!local)
        return QStringLiteral("Path not found");
    const int error = GeneralFunctions::WriteWholeFile(*local, bytes);
    return error == 0 ? QString() : ErrnoText(error);
}

// Deletes a file that is there (a folder at the name is a failure); an empty text on success.
QString RemoveFile(const std::optional<QString>& local)
{
    if (!local)
        return QString();
    const QFileInfo info(*local);
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (info.isDir())
        return QStringLiteral("Path/File access error");
    QFile file(*local);
    return file.remove() ? QString() : file.errorString();
}

// A side-file step's failure, told when there is one.
void StepMessage(const QString& text, const QString& error)
{
    if (!error.isEmpty())
        ui::MsgBox(text + error, ui::vbOKOnly | ui::vbInformation);
}

// The presenter's notes (.RTF): written when there are any, else removed; the older plain-text
// notes (.TXT) go once what replaces them is in place. The side-file flag they set.
int32_t SaveNotesFile(const QString& base, rtf::RichTextBox& notes)
{
    int32_t sideFlags = 0;
    QString error;
    const std::optional<QString> rtfFile = LocalSideFile(base + QStringLiteral(".RTF"));
    const std::optional<QString> txtFile = LocalSideFile(base + QStringLiteral(".TXT"));
    bool rtfInPlace = false;
    if (!notes.Text().trimmed().isEmpty()) {
        const QString written = ReplaceFile(rtfFile, vbrt::ToAnsi(notes.TextRTF()));
        if (written.isEmpty()) {
            sideFlags |= kExtraNotes;
            rtfInPlace = true;
        } else {
            error = written;
        }
    } else {
        const QString removed = RemoveFile(rtfFile);
        if (!removed.isEmpty())
            error = removed;
        rtfInPlace = true;
    }
    // The older plain-text notes go only once what replaces them is in place.
    if (rtfInPlace) {
        const QString removed = RemoveFile(txtFile);
        if (!removed.isEmpty())
            error = removed;
    }
    StepMessage(QStringLiteral("There was an error saving the cart notes: "), error);
    return sideFlags;
}

// The Radio Text file (.RT): written when there is a text, else removed. The flag it sets.
int32_t SaveRadioTextFile(const QString& base, const QString& radioText)
{
    int32_t sideFlags = 0;
    QString error;
    const std::optional<QString> rtFile = LocalSideFile(base + QStringLiteral(".RT"));
    const QString text = radioText.trimmed();
    if (!text.isEmpty()) {
        error = ReplaceFile(rtFile, vbrt::ToAnsi(text + QStringLiteral("\r\n")));
        if (error.isEmpty())
            sideFlags |= 8;
    } else {
        error = RemoveFile(rtFile);
    }
    StepMessage(QStringLiteral("There was an error saving the Radio Text Information: "), error);
    return sideFlags;
}

// The DAB notes (.DAB): written when there are any, else removed. The flag they set.
int32_t SaveDabFile(const QString& base, rtf::RichTextBox& dab)
{
    int32_t sideFlags = 0;
    QString error;
    const std::optional<QString> dabFile = LocalSideFile(base + QStringLiteral(".DAB"));
    if (!dab.Text().trimmed().isEmpty()) {
        error = ReplaceFile(dabFile, vbrt::ToAnsi(dab.TextRTF()));
        if (error.isEmpty())
            sideFlags |= kExtraDabNotes;
    } else {
        error = RemoveFile(dabFile);
    }
    StepMessage(QStringLiteral("There was an error saving the DAB Information: "), error);
    return sideFlags;
}

// The information file's copyright and internet sections: written when wanted, removed from a
// file that exists when not. False when they could not be stored (no folder for the file, or a
// write that failed).
bool SaveInformationFile(const CartDetailsRules::CartDetailsEntry& entry, const std::optional<QString>& infoLocal,
                         bool infoExists, int32_t& sideFlags)
{
    const bool copyrightWanted = CartDetailsRules::CopyrightSectionWanted(entry);
    const bool internetWanted = CartDetailsRules::InternetSectionWanted(entry);
    if (infoLocal && (copyrightWanted || internetWanted || infoExists)) {
        inifile::IniFile info(*infoLocal);
        bool written = true;
        const QString copyright = QStringLiteral("Copyright");
        const QString internet = QStringLiteral("Internet");
        if (copyrightWanted) {
            const auto& keys = CartDetailsRules::CopyrightKeys();
            for (size_t i = 0; i < keys.size() && written; ++i)
                written = info.setString(copyright, keys[i], entry.Copyright[i].trimmed());
            infoExists = infoExists || written;
        } else if (infoExists) {
            written = info.deleteSection(copyright);
        }
        if (written && internetWanted) {
            written = info.setString(internet, QStringLiteral("ArtistWebLink"),
                                     GeneralFunctions::EscapeText(entry.ArtistWebLink.trimmed())) &&
                      info.setString(internet, QStringLiteral("OnlineStoreRef"),
                                     GeneralFunctions::EscapeText(entry.OnlineStoreRef.trimmed())) &&
                      info.setString(internet, QStringLiteral("WebNotes"),
                                     GeneralFunctions::EscapeText(entry.WebNotes.trimmed()));
            if (written)
                sideFlags |= kExtraWebNotes;
        } else if (written && infoExists) {
            written = info.deleteSection(internet);
        }
        return written;
    }
    return !(!infoLocal && (copyrightWanted || internetWanted));
}

} // namespace

// ---- Apply ----------------------------------------------------------------------------------------

void frmEditHDItem::cmdApply_Click()
{
    const int32_t cart = m_EditCartNumber;
    const QString number = QString::number(cart);
    auto refuse = [this] { m_applyRefused = true; };
    auto failed = [&](const QString& message) {
        ui::MsgBox(message, ui::vbOKOnly | ui::vbExclamation);
        Sonavel_FN::AddDirectoryHistory(kHistoryApplication, kHistoryAction, kHistoryText, number, 0);
        refuse();
    };

    // Nothing is written into a cart that another program or computer records into.
    if (RefusedAsRecordedElsewhere()) {
        refuse();
        return;
    }
    // 1. Permission.
    if (!Belvora_Functions::CanEditCart(cart, true)) {
        Sonavel_FN::AddDirectoryHistory(kHistoryApplication, kHistoryAction, kHistoryText, number, 0);
        refuse();
        return;
    }
    // 2-4, 9, 10: every check before anything is written.
    const CartDetailsRules::CartDetailsEntry entry = Entry();
    if (ShowApplyRefusal(CartDetailsRules::CheckEntry(entry))) {
        refuse();
        return;
    }
    // 5.
    CartRecord stored;
    ReadCartRecord(stored, cart);
    // 6.
    const QString base = GetCartBaseFileName(cart);
    const std::optional<QString> infoLocal = LocalSideFile(GetCartInfoFileName(cart));
    const bool infoExists = infoLocal && QFileInfo(*infoLocal).isFile();
    // 7. The link file, only when the window was given one (a link the window did not change is
    // kept).
    if (!EditLinkedFile.isEmpty()) {
        int32_t linkCart = cart;
        QString linkPath = EditLinkedFile;
        if (SetCartFileLink(linkCart, linkPath) != 0) {
            refuse();
            return;
        }
    }
    // 8, 11. What the user did not change since the last load or save stays as stored (a new cart
    // takes the window's values).
    CartRecord record = CartDetailsRules::BuildCartRecord(entry, stored);
    if (m_shownRecord && !stored.IsEmpty())
        CartDetailsRules::KeepUnchangedFields(record, *m_shownRecord, stored);
    // 12-15.
    int32_t sideFlags = 0;
    sideFlags |= SaveNotesFile(base, *rtxtNotes);
    sideFlags |= SaveRadioTextFile(base, txtRadiotext->text());
    sideFlags |= SaveDabFile(base, *rtxtDAB);
    // 16, 17. The information file.
    if (!SaveInformationFile(entry, infoLocal, infoExists, sideFlags)) {
        failed(QStringLiteral("There was a problem saving the copyright and web details of cart ") + number);
        return;
    }
    // 18, 19.
    record.ExtraContentFlags = sideFlags;
    IncrementCartChangeCount(record);
    if (WriteCartRecord(record, cart, false, false) != 0) {
        failed(QStringLiteral("There was a problem saving the cart record of cart ") + number);
        return;
    }
    // 20.
    if (!UpdateCartChunk(cart))
        GeneralFunctions::ReportError(QStringLiteral("updating the CartChunk information for cart ") + number, 0,
                                      false);
    // 21, 22.
    TellCallback();
    QCoreApplication::processEvents();
    if (m_frame || parentWidget() || isVisible())
        show();
    // 23, 24.
    Sonavel_FN::AddDirectoryHistory(kHistoryApplication, kHistoryAction, kHistoryText, number, 1);
    m_applyRefused = false;
    RememberStoredValues(); // what the window shows is now the store's
}

bool frmEditHDItem::ShowApplyRefusal(ApplyRefusal refusal)
{
    switch (refusal) {
    case ApplyRefusal::LoopStart:
        ui::MsgBox(CartDetailsRules::RefusalText(refusal), ui::vbOKOnly | ui::vbExclamation);
        return true;
    case ApplyRefusal::ContentType:
    case ApplyRefusal::MusicCategory:
        tbsCartDetails->setCurrentIndex(0);
        (refusal == ApplyRefusal::ContentType ? comboContentType : comboMusCategory)->setFocus();
        ui::MsgBox(CartDetailsRules::RefusalText(refusal), ui::vbOKOnly | ui::vbExclamation);
        return true;
    case ApplyRefusal::Description:
        ui::MsgBox(CartDetailsRules::RefusalText(refusal), ui::vbOKOnly | ui::vbInformation);
        tbsCartDetails->setCurrentIndex(0);
        txtDescription[1]->setFocus();
        return true;
    case ApplyRefusal::IntroOrder:
        ui::MsgBox(CartDetailsRules::RefusalText(refusal), ui::vbOKOnly | ui::vbExclamation,
                   QStringLiteral("Cart Details"));
        return true;
    case ApplyRefusal::None:
        break;
    }
    return false;
}

CartDetailsRules::CartDetailsEntry frmEditHDItem::Entry() const
{
    CartDetailsRules::CartDetailsEntry e;
    for (size_t i = 0; i < 3; ++i)
        e.Description[i] = txtDescription[i + 1]->text();
    e.TextColour = static_cast<int32_t>(ui::NumberFromColour(txtDescription[1]->palette().color(QPalette::Text)));
    e.BackColour = static_cast<int32_t>(ui::NumberFromColour(txtDescription[1]->palette().color(QPalette::Base)));
    e.ContentType = comboContentType->currentIndex() < 0 ? -1 : comboContentType->currentData().toInt();
    e.Category = comboMusCategory->currentIndex() < 0 ? -1 : comboMusCategory->currentData().toInt();
    e.EndType = static_cast<int16_t>(imgComboEndType->currentIndex() < 0
                                         ? 0
                                         : QStringView(imgComboEndType->currentData().toString()).mid(1).toInt());
    e.LoopTicked = chkLoop->isChecked();
    e.MaxLoopTicked = chkMaxLoop->isChecked();
    e.LoopJumpTicked = chkLoopJump->isChecked();
    e.LoopWord = EditLoopWord;
    e.Markers = {EditAudioLength, EditIntroStart, EditIntroEnd,  EditExtro,
                 EditHookStart,   EditHookEnd,    EditLoopStart, EditLoopEnd};
    const std::array<std::pair<QComboBox*, QComboBox*>, 5> tests = {{{comboIntroStartHWLine, comboIntroStartHWType},
                                                                     {comboIntroEndHWLine, comboIntroEndHWType},
                                                                     {comboExtroHWLine, comboExtroHWType},
                                                                     {comboHookStartHWLine, comboHookStartHWType},
                                                                     {comboHookEndHWLine, comboHookEndHWType}}};
    for (size_t i = 0; i < tests.size(); ++i) {
        const auto& [line, type] = tests[i];
        e.Hardware[i].Line = static_cast<int16_t>(line->currentIndex() <= 0 ? 0 : line->currentData().toInt());
        e.Hardware[i].State = static_cast<int16_t>(std::max(0, type->currentIndex()));
    }
    e.CopyrightCodeIndex = listCopyrightCode->currentIndex();
    e.Copyright = {
        txtProductTitle->text(),  txtMusicTitle->text(),
        txtRecordLabel->text(),   txtRecordNumber->text(),
        txtComposer->text(),      txtPerformer->text(),
        txtPublisher->text(),     e.CopyrightCodeIndex < 0 ? QString() : listCopyrightCode->currentText().left(1),
        txtTotalDuration->text(), txtMusicDuration->text()};
    e.ArtistWebLink = txtArtistWebLink->text();
    e.WebNotes = txtWebNotes->toPlainText();
    e.OnlineStoreRef = txtOnlineStoreRef->text();
    return e;
}

// ---- The field-editing aids -----------------------------------------------------------------------------

void frmEditHDItem::cmdCopyMusicTitle_Click()
{
    txtMusicTitle->setText(txtDescription[1]->text().trimmed());
}

void frmEditHDItem::txtCopyProductTitle_Click()
{
    txtProductTitle->setText(txtDescription[1]->text().trimmed());
}

void frmEditHDItem::cmdCopyPerformer_Click()
{
    txtPerformer->setText(
        CartDetailsRules::CopiedPerformer(txtDescription[2]->text(), txtDescription[3]->text(), txtPerformer->text()));
}

void frmEditHDItem::cmdCopyTotalDuration_Click()
{
    const double whole = std::isfinite(EditAudioLength) ? std::trunc(double(EditAudioLength)) : 0.0;
    txtTotalDuration->setText(QString::number(static_cast<int64_t>(whole)));
}

void frmEditHDItem::ChooseDescriptionColour(QPalette::ColorRole role)
{
    QColor colour = txtDescription[1]->palette().color(role);
    if (!ui::ChooseColour(colour, this))
        return;
    for (int i = 1; i <= 3; ++i) {
        QPalette palette = txtDescription[i]->palette();
        palette.setColor(role, colour);
        txtDescription[i]->setPalette(palette);
    }
}

void frmEditHDItem::cmdChangeBackgroundColour_Click()
{
    ChooseDescriptionColour(QPalette::Base);
}

void frmEditHDItem::cmdChangeForegroundColour_Click()
{
    ChooseDescriptionColour(QPalette::Text);
}

void frmEditHDItem::txtMaxLoop_Change()
{
    EditLoopWord = CartDetailsRules::LoopWordWithCount(EditLoopWord, txtMaxLoop->text());
}

void frmEditHDItem::txtMusicTitle_Change()
{
    const bool titled = !txtMusicTitle->text().trimmed().isEmpty();
    lblRecordNumber->setEnabled(titled);
    SetEnabledColour(txtRecordNumber, titled);
}

void frmEditHDItem::HardwareLine_Change(QComboBox* line)
{
    QComboBox* type = line == comboIntroStartHWLine  ? comboIntroStartHWType
                      : line == comboIntroEndHWLine  ? comboIntroEndHWType
                      : line == comboExtroHWLine     ? comboExtroHWType
                      : line == comboHookStartHWLine ? comboHookStartHWType
                                                     : comboHookEndHWType;
    SetEnabledColour(type, line->currentIndex() > 0);
}

void frmEditHDItem::SelectOnFocus(QWidget* control, bool focusIn)
{
    if (control == txtWebNotes) {
        cmdOK->setDefault(!focusIn);
        if (focusIn)
            txtWebNotes->selectAll();
        return;
    }
    if (!focusIn)
        return;
    static const std::initializer_list<QLineEdit* frmEditHDItem::*> boxes = {
        &frmEditHDItem::txtMaxLoop,       &frmEditHDItem::txtProductTitle,   &frmEditHDItem::txtMusicTitle,
        &frmEditHDItem::txtComposer,      &frmEditHDItem::txtPublisher,      &frmEditHDItem::txtRecordNumber,
        &frmEditHDItem::txtMusicDuration, &frmEditHDItem::txtTotalDuration,  &frmEditHDItem::txtPerformer,
        &frmEditHDItem::txtRecordLabel,   &frmEditHDItem::txtOtherReference, &frmEditHDItem::txtOnlineStoreRef,
        &frmEditHDItem::txtArtistWebLink};
    auto* box = qobject_cast<QLineEdit*>(control);
    if (!box)
        return;
    bool listed = box == txtDescription[1] || box == txtDescription[2] || box == txtDescription[3];
    for (QLineEdit* frmEditHDItem::*member : boxes)
        listed = listed || this->*member == box;
    if (listed)
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
}

bool frmEditHDItem::DescriptionKey(QWidget* control, QKeyEvent* key)
{
    if (control != txtDescription[1] && control != txtDescription[2] && control != txtDescription[3])
        return false;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        cmdOK_Click();
        return true;
    }
    return false;
}
