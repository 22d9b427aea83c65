#include "app/common/frmTextEntry.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

#include <cstdio>

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

// The editor's text with its line breaks as CR LF, as a text box of the program holds them.
QString withCrLf(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return result;
}

} // namespace

frmTextEntry::frmTextEntry(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTextEntry"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The outer size is 5895 x 3885 twips; the box fills the inner area with a margin of 60.
    setFixedSize(ui::TwipsToPixelsX(60 + 5775 + 60), ui::TwipsToPixelsY(60 + 3735 + 60));

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setGeometry(twipsRect(60, 60, 5775, 3735));
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->setTabChangesFocus(true);
    txtText->installEventFilter(this);
    connect(txtText, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });

    txtOriginalText = new QLineEdit(this);
    txtOriginalText->setObjectName(QStringLiteral("txtOriginalText"));
    txtOriginalText->hide();
    connect(txtOriginalText, &QLineEdit::textChanged, this, [this] { originalChanged(); });
}

void frmTextEntry::originalChanged()
{
    txtText->setPlainText(txtOriginalText->text());
    QTextCursor cursor = txtText->textCursor();
    cursor.setPosition(txtText->document()->characterCount() > 1 ? 1 : 0);
    txtText->setTextCursor(cursor);
}

void frmTextEntry::textChanged()
{
    writeSource(withCrLf(txtText->toPlainText()));
}

void frmTextEntry::writeSource(const QString& text)
{
    // A box that is not set, or was closed, is passed over.
    QWidget* box = SourceTextBox.data();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setPlainText(text);
}

bool frmTextEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees key presses before the editor.
    if (watched == txtText && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            done(Accepted);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    } else if (watched == txtText && event->type() == QEvent::FocusIn) {
        txtText->moveCursor(QTextCursor::End);
    }
    return QDialog::eventFilter(watched, event);
}

void frmTextEntry::reject()
{
    // Escape: the caller's box gets back the text it had, and the window closes.
    writeSource(txtOriginalText->text());
    done(Rejected);
}

void frmTextEntry::closeEvent(QCloseEvent* event)
{
    // The close box keeps the edits.
    if (isVisible())
        done(Accepted);
    event->accept();
}

void frmTextEntry::done(int result)
{
    SourceTextBox = nullptr;
    QDialog::done(result);
}

void frmTextEntry::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    txtText->setFocus();
}

int frmTextEntry::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("TextEntry"), windowTitle(), txtOriginalText->text(),
                             QStringLiteral("Cancel"));
        reject();
        return Rejected;
    }
    return QDialog::exec();
}
