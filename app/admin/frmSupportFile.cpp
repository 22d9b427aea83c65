/*
 * Collects a reason, a support ID and a choice of contents, has a SupportFileGenerator build a
 * support file from them, then uploads it or saves it locally. cmdMakeFile_Click drives a run from
 * start to end and UploadOrSave handles its second half, while the generator reports back through
 * signals that update the status panel and show messages. Those handlers let events run in the
 * middle of the work, so m_busy guards against a second run or a closed window, and m_stop carries
 * the Stop click to the generator.
 */
#include "app/admin/frmSupportFile.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/database/clsSVDatabase.h"
#include "classes/iPlayoutSystem.h"
#include "platform/paths/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Events.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTemporaryDir>
#include <QVBoxLayout>

using SupportFile::PersonalDetails;

// Returns true only when the user accepted a valid name and address. On Cancel the caller's
// details are left untouched, since they are written after exec has returned Accepted.
bool EditPersonalDetails(QWidget* owner, PersonalDetails& details)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("frmPersonalDetails"));
    dialog.setWindowTitle(QStringLiteral("Personal Details"));
    auto* name = new QLineEdit(details.Name, &dialog);
    name->setObjectName(QStringLiteral("txtName"));
    // Also cuts a longer name passed in by the caller, as QLineEdit truncates existing text to the
    // limit.
    name->setMaxLength(100);
    auto* email = new QLineEdit(details.Email, &dialog);
    email->setObjectName(QStringLiteral("txtEmail"));
    email->setMaxLength(200);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), name);
    form->addRow(QStringLiteral("&E-mail address:"), email);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The OK button is tied to this check instead of straight to accept, so bad input leaves the
    // dialog open with the typed text still in it. A name made only of blanks counts as empty.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [name, email, &dialog] {
        if (name->text().trimmed().isEmpty() || !SupportFile::IsEmailAddress(email->text())) {
            ui::MsgBox(QStringLiteral("Please give your name and a valid e-mail address."), ui::vbExclamation,
                       ui::AppTitle());
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    name->setMinimumWidth(260);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    details.Name = name->text().trimmed();
    details.Email = email->text().trimmed();
    // A failed save is not a failed edit: the details are already in the caller's object, so the
    // user is told and the result is still true.
    if (!SupportFile::SavePersonalDetails(details))
        ui::MsgBox(QStringLiteral("Your details could not be kept in your directory settings; they are used for this "
                                  "Support File only."),
                   ui::vbExclamation, ui::AppTitle());
    return true;
}

frmSupportFile::frmSupportFile(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSupportFile"));
    setWindowTitle(QStringLiteral("Create Veltrane Support File"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(background);

    fraReason = new QGroupBox(QStringLiteral("&Reason for sending Support File:"), this);
    txtReason = new QPlainTextEdit(fraReason);
    txtReason->setObjectName(QStringLiteral("txtReason"));
    // Tab moves on to the next field instead of putting a tab character into the reason.
    txtReason->setTabChangesFocus(true);
    txtReason->installEventFilter(this);
    (new QVBoxLayout(fraReason))->addWidget(txtReason);

    lblSupportIDDesc = new QLabel(QStringLiteral("Veltrane Support &ID:"), this);
    lblSupportIDPrefix = new QLabel(QStringLiteral("[VLX"), this);
    txtSupportID = new QLineEdit(this);
    txtSupportID->setObjectName(QStringLiteral("txtSupportID"));
    // Allows digits with blanks around them, and an empty field. " 123 " is accepted, while the
    // letter in "12a" cannot be typed. The prefix and the closing bracket are labels and are added
    // to the number in cmdMakeFile_Click.
    txtSupportID->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*[0-9]*\\s*")), txtSupportID));
    txtSupportID->installEventFilter(this);
    lblSupportIDDesc->setBuddy(txtSupportID);
    Label1 = new QLabel(QStringLiteral("]"), this);

    fraManual = new QGroupBox(QStringLiteral("Information to include:"), this);
    chkLogFiles = new QCheckBox(QStringLiteral("Send Scheduled Log Files"), fraManual);
    lblStartDate = new QLabel(QStringLiteral("Start Date:"), fraManual);
    dtpStartDate = new QDateEdit(QDate::currentDate(), fraManual);
    dtpStartDate->setCalendarPopup(true);
    lblEndDate = new QLabel(QStringLiteral("End Date:"), fraManual);
    dtpEndDate = new QDateEdit(QDate::currentDate(), fraManual);
    dtpEndDate->setCalendarPopup(true);
    chkWendral = new QCheckBox(QStringLiteral("Send Wendral Information"), fraManual);
    chkDirectory = new QCheckBox(QStringLiteral("Send Contacts and Users Directory"), fraManual);
    chkDirectory->setChecked(true);
    chkDebugFiles = new QCheckBox(QStringLiteral("Send any available Debugging Log files"), fraManual);
    chkDebugFiles->setChecked(true);
    auto* manual = new QGridLayout(fraManual);
    manual->addWidget(chkLogFiles, 0, 0, 1, 4);
    manual->addWidget(lblStartDate, 1, 0);
    manual->addWidget(dtpStartDate, 1, 1);
    manual->addWidget(lblEndDate, 1, 2);
    manual->addWidget(dtpEndDate, 1, 3);
    manual->addWidget(chkWendral, 2, 0, 1, 4);
    manual->addWidget(chkDirectory, 3, 0, 1, 4);
    manual->addWidget(chkDebugFiles, 4, 0, 1, 4);

    cmdMakeFile = new QPushButton(QStringLiteral("Make File"), this);
    // Enter starts the run, except while the reason box has the focus; see eventFilter.
    cmdMakeFile->setDefault(true);
    cmdEditPerson = new QPushButton(QStringLiteral("Edit Personal Details"), this);
    cmdEditPerson->setAutoDefault(false);

    pnlStatus = new QFrame(this);
    pnlStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus = new QLabel(QStringLiteral("Status:"), pnlStatus);
    prgProgress = new QProgressBar(pnlStatus);
    prgProgress->setRange(0, 100);
    prgProgress->setValue(0);
    cmdStop = new QPushButton(QStringLiteral("Stop"), pnlStatus);
    cmdStop->setAutoDefault(false);
    auto* status = new QGridLayout(pnlStatus);
    status->addWidget(lblStatus, 0, 0, 1, 2);
    status->addWidget(prgProgress, 1, 0);
    status->addWidget(cmdStop, 1, 1);

    auto* id = new QHBoxLayout;
    id->addWidget(lblSupportIDDesc);
    id->addWidget(lblSupportIDPrefix);
    id->addWidget(txtSupportID, 1);
    id->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdEditPerson);
    buttons->addWidget(cmdMakeFile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraReason, 1);
    layout->addLayout(id);
    layout->addWidget(fraManual);
    layout->addLayout(buttons);
    layout->addWidget(pnlStatus);
    // Ties the window to the layout's size hint, so it grows when ShowStatus brings up pnlStatus
    // and shrinks again when HideStatus removes it. The reason box gets a fixed size to keep that
    // hint steady.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtReason->setFixedSize(420, 90);

    // Owned by the window and reused for each run. Its Details therefore last between runs,
    // whereas its files, registry keys and ID have to be cleared each time.
    SupportFileGenerator1 = new SupportFile::SupportFileGenerator(this);
    auto* generator = SupportFileGenerator1;
    using Gen = SupportFile::SupportFileGenerator;
    connect(generator, &Gen::CreateStarted, this, [this] { ShowStatus(QStringLiteral("Creating...")); });
    // cancel is a reference through which the handler answers the generator. DoEvents must come
    // before m_stop is read: it lets a waiting click on Stop reach cmdStop_Click, so the request
    // counts in this same step. The bar shows whole numbers, so 45.9 appears as 45.
    connect(generator, &Gen::CreateProgress, this, [this](float value, bool& cancel) {
        prgProgress->setValue(int(value));
        vbrt::DoEvents();
        cancel = m_stop;
    });
    connect(generator, &Gen::CreateFinished, this, [this](int32_t) { HideStatus(); });
    // The panel stays up behind the error report and is hidden once that has been dealt with.
    connect(generator, &Gen::CreateError, this, [this](int32_t, const QString& description) {
        GeneralFunctions::ReportError(QStringLiteral("creating the Support File - ") + description, 0, false);
        HideStatus();
    });
    connect(generator, &Gen::UploadStarted, this, [this] { ShowStatus(QStringLiteral("Sending...")); });
    // Works as for CreateProgress: events first, then the answer from m_stop.
    connect(generator, &Gen::UploadProgress, this, [this](float value, bool& cancel) {
        vbrt::DoEvents();
        prgProgress->setValue(int(value));
        cancel = m_stop;
    });
    connect(generator, &Gen::UploadFinished, this, [this] {
        HideStatus();
        ui::MsgBox(QStringLiteral("Your Support File has been successfully sent to Veltrane"), ui::vbInformation,
                   ui::AppTitle());
    });
    connect(generator, &Gen::UploadError, this, [this](int32_t, const QString& description) {
        GeneralFunctions::ReportError(QStringLiteral("uploading the Support File - ") + description, 0, false);
        HideStatus();
    });
    // Only an explicit No sets cancel. For other codes it keeps the value the generator gave it,
    // so the work goes on as the generator decided.
    connect(generator, &Gen::Query, this, [](int32_t code, bool& cancel) {
        if (code != SupportFile::kQueryLargeFile)
            return;
        if (ui::MsgBox(QStringLiteral("Caution - this Support File is quite large and may take some time to send.\n\n"
                                      "Are you sure you want to continue?"),
                       ui::vbYesNo | ui::vbQuestion, ui::AppTitle()) == ui::vbNo)
            cancel = true;
    });
    connect(generator, &Gen::Saved, this, [](const QString& path) {
        ui::MsgBox(QStringLiteral("Your Support File has been successfully saved to ") + path, ui::vbInformation,
                   ui::AppTitle());
    });
    connect(generator, &Gen::SaveError, this, [](const QString& path, const QString& description) {
        ui::MsgBox(QStringLiteral("There was a problem saving the Support File to ") + path +
                       QStringLiteral(" and the Description of the error was:\n\n") + description,
                   ui::vbInformation, ui::AppTitle());
    });

    // Connected before the box is ticked below, so the date fields follow it from the start.
    connect(chkLogFiles, &QCheckBox::toggled, this, &frmSupportFile::chkLogFiles_Click);
    connect(cmdMakeFile, &QPushButton::clicked, this, &frmSupportFile::cmdMakeFile_Click);
    connect(cmdEditPerson, &QPushButton::clicked, this, &frmSupportFile::cmdEditPerson_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmSupportFile::cmdStop_Click);

    // Load.
    chkLogFiles->setChecked(true);
    chkLogFiles_Click();
    const std::shared_ptr<iPlayoutSystem> primary = State().PrimaryPlayoutSystem;
    // Needs both a primary playout system and its readable audio flag; the null test comes first
    // because there may be no such system. Without either, the Wendral box is hidden and unticked.
    const bool readable = primary && (primary->AudioFlags() & afReadableAudio);
    chkWendral->setVisible(readable);
    chkWendral->setChecked(readable);
    HideStatus();
}

// With product name P, version text 1.2 and owner Q this gives "P v1.2 Support File for Q".
QString frmSupportFile::SupportTitle()
{
    const ProgramVersionInfo version = ProgramVersion();
    return version.ProductName + QStringLiteral(" v") + VersionNumbers(version) + QStringLiteral(" Support File for ") +
           SupportFile::OwnerSetting();
}

// While the reason is being typed, Make File stops being the default button, so Enter belongs to
// the text; losing the focus restores it. For the ID field, selectAll is queued so that it runs
// after the mouse press that gave the focus, which would otherwise clear the selection again.
bool frmSupportFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtReason && event->type() == QEvent::FocusIn)
        cmdMakeFile->setDefault(false);
    else if (watched == txtReason && event->type() == QEvent::FocusOut)
        cmdMakeFile->setDefault(true);
    else if (watched == txtSupportID && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtSupportID, &QLineEdit::selectAll, Qt::QueuedConnection);
    // The events are only observed: passing them on lets the fields still handle their own focus
    // changes.
    return QDialog::eventFilter(watched, event);
}

// The dates matter only for log files, so the two fields and their labels are usable only while
// the box is both ticked and enabled.
void frmSupportFile::chkLogFiles_Click()
{
    const bool on = chkLogFiles->isChecked() && chkLogFiles->isEnabled();
    for (QWidget* widget : {static_cast<QWidget*>(lblStartDate), static_cast<QWidget*>(dtpStartDate),
                            static_cast<QWidget*>(lblEndDate), static_cast<QWidget*>(dtpEndDate)})
        widget->setEnabled(on);
}

// Used for creating and again for sending, so it starts the bar from 0 and enables the Stop button
// that cmdStop_Click may have disabled.
void frmSupportFile::ShowStatus(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->show();
    prgProgress->setValue(0);
    prgProgress->show();
    cmdStop->show();
    cmdStop->setEnabled(true);
    pnlStatus->show();
}

// May be called repeatedly: the finish and error handlers call it, and so does the end of
// cmdMakeFile_Click, which covers runs that ended without either signal.
void frmSupportFile::HideStatus()
{
    pnlStatus->hide();
    lblStatus->clear();
    lblStatus->hide();
    prgProgress->setValue(0);
    prgProgress->hide();
    cmdStop->hide();
}

// Only records the wish to stop. The generator learns of it at its next progress signal, so the
// text says "Stopping..." and the button is disabled until then.
void frmSupportFile::cmdStop_Click()
{
    cmdStop->setEnabled(false);
    m_stop = true;
    lblStatus->setText(QStringLiteral("Stopping..."));
}

// Edits the generator's own details, so a complete set entered here is used by the next run
// without being loaded again.
void frmSupportFile::cmdEditPerson_Click()
{
    EditDetails(this, SupportFileGenerator1->Details);
}

void frmSupportFile::cmdMakeFile_Click()
{
    // The progress handlers process events during a run, so another click could arrive here before
    // the first call has returned.
    if (!cmdMakeFile->isEnabled() || m_busy)
        return;
    // The checks on the input come before m_busy is set and the buttons are disabled, so their
    // returns have nothing to undo.
    if (txtReason->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("You must give a reason for this sending this Support File"), ui::vbExclamation,
                   ui::AppTitle());
        return;
    }
    // The ID is optional, but leaving it out needs a Yes; No is the default.
    if (txtSupportID->text().trimmed().isEmpty()) {
        const QString email = SupportFile::SupportEmailSetting();
        if (ui::MsgBox(QStringLiteral("You should enter a Support ID from Veltrane Technical Support before you create "
                                      "this Support File.\nIf you do not have one, you should email ") +
                           email +
                           QStringLiteral(" and you will recieve a code by automated reply.\n\nDo you want to "
                                          "continue?"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, ui::AppTitle()) != ui::vbYes)
            return;
    }
    m_busy = true;
    // Without this, a Stop from an earlier run would cancel the new one at its first progress
    // signal.
    m_stop = false;
    ui::BusyPointer hourglass(true);
    cmdMakeFile->setEnabled(false);
    cmdEditPerson->setEnabled(false);

    SupportFile::SupportFileGenerator& generator = *SupportFileGenerator1;
    // Details edited in this window take precedence; the stored ones are loaded only when the set
    // is incomplete.
    if (!generator.Details.Complete())
        generator.Details = SupportFile::LoadPersonalDetails();
    generator.LineBreak = QStringLiteral("\r\n");
    // Removes what the previous run left in the shared generator, so its files, keys and ID do not
    // end up in this support file.
    generator.ClearFiles();
    generator.ClearRegistryKeys();
    generator.SupportID.clear();
    // An entry of 1234 becomes [VLX1234]. With a blank field the ID stays empty instead of
    // becoming a pair of brackets without a number.
    if (!txtSupportID->text().trimmed().isEmpty())
        generator.SupportID = QStringLiteral("[VLX") + txtSupportID->text() + QLatin1Char(']');
    generator.Title = SupportTitle();
    generator.Reason = txtReason->toPlainText();

    // Deleted with its contents when this method returns, so it outlasts generating, uploading and
    // saving. Moving it into a narrower scope could take the copied files away too early.
    QTemporaryDir scratch;
    // Limits the folder to its owner before AddContents is given it to work in.
    QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SupportFile::ContentOptions options;
    const clsSVDatabase* db = ProgramDatabase();
    // No database has to be open; the file name is then empty.
    options.DatabaseFile = db ? db->Filename : QString();
    options.LogFiles = chkLogFiles->isChecked();
    options.StartDate = dtpStartDate->date();
    options.EndDate = dtpEndDate->date();
    // The box also has to be visible, since the constructor hides it when the playout system has
    // no readable audio.
    options.Wendral = chkWendral->isChecked() && chkWendral->isVisible();
    options.Directory = chkDirectory->isChecked();
    options.DebugFiles = chkDebugFiles->isChecked();
    options.DebugFolder = paths::DebugFolder();
    // A failure here means the directory copy is left out. The user is told and the file is still
    // made with the rest.
    if (!SupportFile::AddContents(generator, options, scratch.path()))
        ui::MsgBox(QStringLiteral("The Veltrane Directory could not be copied to include in this support file so it "
                                  "will not be sent"),
                   ui::vbExclamation, ui::AppTitle());

    int32_t result = generator.Generate(true);
    // Result 1 sends the user to the personal details and tries again for as long as they are
    // accepted. Cancelling leaves the result at 1, so the upload below is skipped and the run ends
    // with the normal tidying up.
    while (result == 1) {
        hourglass.Restore();
        if (!EditDetails(this, generator.Details))
            break;
        result = generator.Generate(true);
    }
    hourglass.Restore();
    if (result == 0)
        UploadOrSave();
    // Comes after UploadOrSave, which still needs the generated file. The status is hidden and the
    // buttons are enabled again whatever the result was.
    generator.Cleanup();
    HideStatus();
    m_busy = false;
    cmdMakeFile->setEnabled(true);
    cmdEditPerson->setEnabled(true);
}

// Saving is the fallback for sending: the method returns early only when the upload is over, and
// in the other cases reaches Save, including when the user declines to upload.
void frmSupportFile::UploadOrSave()
{
    SupportFile::SupportFileGenerator& generator = *SupportFileGenerator1;
    const QString saveNote =
        QStringLiteral("\n\nFor more information, please contact Veltrane Technical Support\n\nYou "
                       "will now be able to save the file to your local system");
    if (ui::MsgBox(QStringLiteral("Do you want to automatically upload this Support File to Veltrane?\n\nNote that "
                                  "you must be connected to the internet before clicking OK"),
                   ui::vbYesNo | ui::vbQuestion, ui::AppTitle()) == ui::vbYes) {
        // Goes round again only after the address has been corrected; every other path returns or
        // breaks out to Save.
        for (;;) {
            ui::BusyPointer hourglass(true);
            const clsSVDatabase* db = ProgramDatabase();
            QString title = db ? db->DatabaseInformation().Description : QString();
            const int32_t code = generator.Upload(generator.UploadInfo, title);
            hourglass.Restore();
            // These two codes end the matter without offering to save.
            if (code == 0 || code == 5)
                return;
            if (code == 1 || code == 6) {
                ui::MsgBox((code == 1 ? QStringLiteral("You can not upload a support file because a connection to the "
                                                       "Internet could not be found.")
                                      : QStringLiteral("You can not upload a support file because the information "
                                                       "could not be read to determine where to upload the Support "
                                                       "File to.")) +
                               saveNote,
                           ui::vbExclamation, ui::AppTitle());
                break;
            }
            // Code 9 is about the e-mail address. Accepting the corrected details repeats the
            // upload with them, and cancelling goes on to saving.
            if (code == 9) {
                ui::MsgBox(QStringLiteral("You must enter a valid email address to send the support file to Veltrane"),
                           ui::vbExclamation, ui::AppTitle());
                if (EditDetails(this, generator.Details))
                    continue;
                break;
            }
            // Codes not handled above also lead to saving, with no further message from this
            // method.
            break;
        }
    }
    // The outcome is shown by the Saved and SaveError handlers connected in the constructor.
    generator.Save();
}

void frmSupportFile::closeEvent(QCloseEvent* event)
{
    // cmdMakeFile_Click is still on the call stack while m_busy is set, and it goes on using the
    // window's widgets and generator afterwards, so the close request is refused until the run has
    // ended.
    if (m_busy) {
        ui::MsgBox(QStringLiteral("You cannot close this window while a support file is being generated/uploaded"),
                   ui::vbExclamation, ui::AppTitle());
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmSupportFile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return; // no cancel button: Escape does not close the window
    // Other keys keep their usual dialog behaviour, such as Enter pressing the default button.
    QDialog::keyPressEvent(event);
}
