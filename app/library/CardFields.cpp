/*
 * Small stateless helpers that work directly on the widget or key event they are given. The
 * correcting ones write back into the box, and the asking ones return the user's answer for the
 * caller to act on.
 */
#include "app/library/CardFields.h"

#include "app/common/SaveQuestion.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace CardFields {

bool DropFromNumberBox(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Shortcuts such as Ctrl+V pass, so pasted text reaches the box without this check of its
    // characters.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar c = text.at(0);
    if (c == QChar(8) || c == QChar(27))
        return false;
    return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

void CorrectThrow(QLineEdit* box)
{
    const double value = vbrt::Val(box->text());
    if (value > 100)
        box->setText(QStringLiteral("100"));
    // Reads the box again, because the line above may have rewritten it. "250" ends as "100",
    // "abc" counts as 0 and ends as "1", and "0.5" stays.
    if (vbrt::Val(box->text()) <= 0)
        box->setText(QStringLiteral("1"));
}

void TrimCopyrightBox(QComboBox* box)
{
    const QString text = box->currentText().trimmed().left(kCopyrightLength);
    // Setting an equal text would still move the caret.
    if (text != box->currentText())
        box->setEditText(text);
}

void SelectAllLater(QWidget* box)
{
    QPointer<QWidget> target(box);
    // Runs once control is back in the event loop, because a mouse press that gives the focus goes
    // on to place the caret and would undo a selection made now. The box may be destroyed before
    // then, hence the guarded pointer.
    QTimer::singleShot(0, box, [target] {
        if (!target)
            return;
        if (auto* edit = qobject_cast<QLineEdit*>(target.data()))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(target.data()); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    });
}

int AskToSaveBeforeStep(const QString& itemWord)
{
    return ui::MsgBox(QStringLiteral("This %1 has been edited. Do you want to save the changes?").arg(itemWord),
                      ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton1);
}

int AskToSaveBeforeClose(const QString& itemWord)
{
    return AskToSaveChanges(
        QStringLiteral("This %1 has been edited. Do you want to save the changes?").arg(itemWord),
        QStringLiteral("Sonavel is closing, and this %1 has been edited, Do you want to save the changes?")
            .arg(itemWord));
}

} // namespace CardFields
