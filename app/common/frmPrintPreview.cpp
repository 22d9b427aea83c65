#include "app/common/frmPrintPreview.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsExport.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/PrintJob.h"
#include "app/common/ProgramPrinter.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kOuterWidth = 9315; // twips
constexpr int kOuterHeight = 5505;
// The frame around the client area and the caption bar, in twips.
constexpr int kFrame = 60;
constexpr int kCaption = 300;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

std::function<int()>& printerCount()
{
    static std::function<int()> count;
    return count;
}

// The text box's text with its paragraphs ended by CR LF, as the rich text box gives it.
QString boxText(const QTextEdit& box)
{
    QString text = box.toPlainText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Reads a file shown in the window: its bytes, or nothing when it cannot be read.
std::optional<QByteArray> readShownFile(const QString& path)
{
    const std::optional<QString> local = paths::TryResolve(path);
    if (!local)
        return std::nullopt;
    QFile file(*local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Fills the text box with rich text; false when the bytes are not rich text.
bool loadRichText(const QByteArray& bytes, QTextEdit& box)
{
    if (!rtf::LooksLikeRtf(bytes))
        return false;
    rtf::RtfToDocument(vbrt::FromAnsi(bytes), *box.document());
    return true;
}

} // namespace

frmPrintPreview::frmPrintPreview(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    setSizeGripEnabled(false);
    const int clientWidth = kOuterWidth - 2 * kFrame;
    const int clientHeight = kOuterHeight - 2 * kFrame - kCaption;
    setFixedSize(ui::TwipsToPixelsX(clientWidth), ui::TwipsToPixelsY(clientHeight));

    for (const char* key : {"print", "tick", "disk", "refresh", "lt"})
        imgIcons.insert(QLatin1String(key), ui::PictureIcon(QLatin1String(key), QSize(16, 16)));

    toolButtons = new QToolBar(this);
    toolButtons->setObjectName(QStringLiteral("toolButtons"));
    toolButtons->setGeometry(twipsRect(0, 0, clientWidth, 360));
    toolButtons->setMovable(false);
    toolButtons->setIconSize(QSize(16, 16));
    struct ButtonDef {
        const char* key;
        const char* picture;
        const char* description;
        void (frmPrintPreview::*command)();
    };
    for (const ButtonDef& def :
         {ButtonDef{"save", "disk", "Save this information", &frmPrintPreview::SaveContents},
          ButtonDef{"refresh", "refresh", "Refresh this Information", &frmPrintPreview::Reload},
          ButtonDef{"print", "print", "Print this information", &frmPrintPreview::PrintContents}}) {
        toolButtons->addSeparator();
        QAction* action = toolButtons->addAction(imgIcons.value(QLatin1String(def.picture)), QString());
        action->setObjectName(QLatin1String(def.key));
        action->setToolTip(QLatin1String(def.description));
        action->setStatusTip(QLatin1String(def.description));
        const auto command = def.command;
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        m_buttons.insert(QLatin1String(def.key), action);
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(8280 - kFrame, 60, 975, 315));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdOK->raise();

    rtfFile = new QTextEdit(this);
    rtfFile->setObjectName(QStringLiteral("rtfFile"));
    rtfFile->setGeometry(twipsRect(60, 420, 9195, clientHeight - 420 - 60));
    rtfFile->setAcceptRichText(true);

    // Opening: centred across the screen, a third of the free height above it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const int width = ui::TwipsToPixelsX(kOuterWidth);
        const int height = ui::TwipsToPixelsY(kOuterHeight);
        move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 3);
    }
    m_buttons.value(QStringLiteral("print"))->setEnabled(PrinterCount() > 0);
}

frmPrintPreview::~frmPrintPreview() = default;

QAction* frmPrintPreview::Button(const QString& key) const
{
    return m_buttons.value(key);
}

void frmPrintPreview::SetPrinterCount(std::function<int()> count)
{
    printerCount() = std::move(count);
}

int frmPrintPreview::PrinterCount()
{
    if (const auto& count = printerCount())
        return count();
    // The installed printers, and Qt's PDF printer, which is always there.
    return static_cast<int>(QPrinterInfo::availablePrinterNames().size()) + 1;
}

void frmPrintPreview::SetPrinter(QPrinter* printer)
{
    m_givenPrinter = printer;
}

QPrinter& frmPrintPreview::Printer()
{
    return m_givenPrinter ? *m_givenPrinter : ProgramPrinter();
}

void frmPrintPreview::DisplayText(const QString& text, const QString& caption, int32_t modal, bool floating)
{
    m_filePath.clear();
    m_loadedRtf.clear();
    load(caption.isEmpty() ? QStringLiteral("Print Preview") : caption, floating);
    rtfFile->clear();
    rtfFile->setPlainText(text);
    caretToStart();
    showAs(modal);
}

void frmPrintPreview::DisplayFile(const QString& path, const QString& caption, int32_t modal, bool floating)
{
    if (GeneralFunctions::GetFileSize(path) < 0)
        return;
    m_filePath = path;
    load(caption.isEmpty() ? QStringLiteral("Print Preview - ") + path : caption, floating);
    Reload();
    showAs(modal);
}

void frmPrintPreview::load(const QString& caption, bool floating)
{
    if (floating)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(caption);
}

void frmPrintPreview::showAs(int32_t modal)
{
    if (modal == 1) {
        exec();
        unload();
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    if (ui::Unattended()) {
        printUnattended();
        close();
        return;
    }
    setModal(false);
    QDialog::show();
}

int frmPrintPreview::exec()
{
    if (ui::Unattended()) {
        printUnattended();
        done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmPrintPreview::printUnattended()
{
    const QString shown = m_filePath.isEmpty() ? rtfFile->toPlainText() : m_filePath;
    ui::ReportUnattended(QStringLiteral("PrintPreview"), windowTitle(), shown, QStringLiteral("OK"));
}

void frmPrintPreview::caretToStart()
{
    QTextCursor cursor = rtfFile->textCursor();
    cursor.movePosition(QTextCursor::Start);
    rtfFile->setTextCursor(cursor);
}

void frmPrintPreview::Reload()
{
    rtfFile->clear();
    m_loadedRtf.clear();
    if (!m_filePath.isEmpty() && GeneralFunctions::GetFileSize(m_filePath) > 0) {
        if (const std::optional<QByteArray> bytes = readShownFile(m_filePath)) {
            if (loadRichText(*bytes, *rtfFile))
                m_loadedRtf = *bytes;
            else
                rtfFile->setPlainText(vbrt::FromAnsi(*bytes));
        }
    }
    rtfFile->document()->setModified(false);
    caretToStart();
}

void frmPrintPreview::PrintContents()
{
    const bool hasSelection = rtfFile->textCursor().hasSelection();
    QPrinter& printer = Printer();
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("PrintDialog"), QStringLiteral("Print Document"), QString(),
                             QStringLiteral("Cancel"));
        return;
    }
    bool selectionOnly = false;
    {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Print Document"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // Qt's PDF printer is reached through printing to a file, so that stays offered.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
        dialog.setPrintRange(hasSelection ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
        ui::OfferDefaultPdfFile(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return;
        selectionOnly = hasSelection && dialog.printRange() == QAbstractPrintDialog::Selection;
    }
    if (!selectionOnly)
        caretToStart();

    // The selection (or the whole text), with its formatting, on the printer's pages.
    std::unique_ptr<QTextDocument> document;
    if (selectionOnly) {
        document = std::make_unique<QTextDocument>();
        document->setDefaultFont(rtfFile->document()->defaultFont());
        QTextCursor(document.get()).insertFragment(rtfFile->textCursor().selection());
    } else {
        document.reset(rtfFile->document()->clone());
    }

    PrintJob job(printer);
    bool failed = !job.Begin();
    if (!failed) {
        document->documentLayout()->setPaintDevice(&printer);
        document->setDocumentMargin(0);
        const QSizeF page(printer.width(), printer.height());
        document->setPageSize(page);
        QPainter& painter = job.Painter();
        const int pages = document->pageCount();
        for (int index = 0; index < pages && !failed; ++index) {
            if (index > 0 && !job.NewPage()) {
                failed = true;
                break;
            }
            painter.save();
            const QRectF view(0, index * page.height(), page.width(), page.height());
            painter.translate(0, -view.top());
            painter.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            document->documentLayout()->draw(&painter, context);
            painter.restore();
        }
        if (failed)
            job.Abort();
        else
            failed = !job.Finish();
    }
    if (failed) {
        vbrt::Err().Set(482, job.LastError());
        GeneralFunctions::ReportError(QStringLiteral("while printing."), 482, false);
    }
}

void frmPrintPreview::SaveContents()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Select File to Save to");
    request.filter = QStringLiteral("Rich Text Files (*.rtf)|*.rtf|Text files (*.txt)|*.txt|All Files|*.*");
    request.filterIndex = 1;
    request.flags = ui::cdlOFNHideReadOnly;
    request.fileName = GeneralFunctions::GetFileNameFromPath(m_filePath);
    if (!ui::ShowSave(request, this) || request.fileName.isEmpty())
        return;

    const QString path = request.fileName;
    QByteArray bytes;
    if (GeneralFunctions::GetFileExtension(path).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0) {
        // Rich text that was read and not edited is written back as it was.
        if (!m_loadedRtf.isEmpty() && !rtfFile->document()->isModified())
            bytes = m_loadedRtf;
        else
            bytes = rtf::DocumentToRtf(*rtfFile->document()).toLatin1();
    } else {
        bytes = vbrt::ToAnsi(boxText(*rtfFile));
    }

    const QString context = QStringLiteral("saving the file ") + path;
    QString error;
    const std::optional<QString> local = paths::TryResolve(path, &error);
    if (!local) {
        try {
            (void)paths::ToLocal(path);
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(context, e.number(), false);
        }
        return;
    }
    if (const int err = GeneralFunctions::WriteWholeFile(*local, bytes); err != 0) {
        const int32_t number = paths::ErrorNumberOfErrno(err, err == ENOENT);
        vbrt::Err().Set(number, vbrt::StandardErrorText(number));
        GeneralFunctions::ReportError(context, number, false);
    }
}

void frmPrintPreview::unload()
{
    // Called once the window is hidden, so changing its flags does not show or hide it.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    m_filePath.clear();
    m_loadedRtf.clear();
    rtfFile->clear();
}

void frmPrintPreview::done(int result)
{
    QDialog::done(result);
    unload();
}

void frmPrintPreview::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        unload();
}

namespace {

const vbrt::HolderReset resetPrinterCount(
    QStringLiteral("frmPrintPreview::PrinterCount"), [] { frmPrintPreview::SetPrinterCount(nullptr); },
    vbrt::ResetStage::Services);

} // namespace
