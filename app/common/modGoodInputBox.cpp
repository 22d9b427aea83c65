#include "app/common/modGoodInputBox.h"

#include "app/common/frmGoodInputBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Strings.h"

#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <cmath>
#include <functional>

namespace modGoodInputBox {

namespace {

// Ends a wait when the watched window is hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};

// The texts of a choices value: only an array of texts counts.
QStringList choiceTexts(const QVariant& choices)
{
    if (choices.metaType().id() == QMetaType::QStringList)
        return choices.toStringList();
    return {};
}

// Asks through the user-interface seam instead of a window: a test's answerer, or the unattended
// run's Cancel. Returns true when cancelled.
bool askThroughSeam(const QString& prompt, const QString& title, const QString& defaultText, QString& result)
{
    bool cancelled = false;
    result = ui::InputBox(vbrt::Trim(prompt), vbrt::Trim(title), defaultText, &cancelled);
    return cancelled;
}

bool seamAnswers()
{
    return ui::CurrentAnswerer() != nullptr || ui::Unattended();
}

// The common sequence: a fresh window, its icon, colour and texts, the mode's set-up, the wait, the
// result, and the owner brought back.
bool ask(const QString& prompt, const QString& title, QWidget* owner, bool modal, uint32_t colour, const QIcon& icon,
         QString& result, const std::function<void(frmGoodInputBox&)>& setUp)
{
    const QPointer<QWidget> ownerWindow = owner;
    QPointer<frmGoodInputBox> box = new frmGoodInputBox(owner);
    if (!icon.isNull())
        box->setWindowIcon(icon);
    else if (owner && !owner->window()->windowIcon().isNull())
        box->setWindowIcon(owner->window()->windowIcon());

    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, ui::ColourFromNumber(colour));
    box->setPalette(palette);
    box->setWindowTitle(vbrt::Trim(title));
    box->lblCaption->setText(vbrt::Trim(prompt));

    setUp(*box);

    if (modal) {
        box->exec(); // modal to the whole program, as its other modal windows are
    } else {
        QEventLoop loop;
        HideWatcher watcher(loop);
        box->installEventFilter(&watcher);
        QObject::connect(box.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        box->show();
        if (box && box->isVisible())
            loop.exec();
        if (box)
            box->removeEventFilter(&watcher);
    }

    // A window destroyed under the wait (its owner went away) counts as cancelled.
    bool cancelled = true;
    result.clear();
    if (box) {
        cancelled = box->CancelL->Number() > 0;
        if (!cancelled)
            result = box->Tag;
        delete box.data();
    }
    if (ownerWindow) {
        QWidget* window = ownerWindow->window();
        window->show();
        window->raise();
        window->activateWindow();
    }
    return cancelled;
}

} // namespace

bool GoodInputBox(const QString& prompt, const QString& title, const QString& defaultText, int32_t maxLength,
                  QString& result, QWidget* owner, const QString& passwordChar, bool modal, uint32_t colour,
                  const QIcon& icon)
{
    if (seamAnswers()) {
        const bool cancelled = askThroughSeam(prompt, title, defaultText, result);
        // Typing cannot go past the limit; only the default may be longer.
        if (!cancelled && maxLength > 0 && result.size() > maxLength && result != defaultText)
            result.truncate(maxLength);
        return cancelled;
    }
    return ask(prompt, title, owner, modal, colour, icon, result, [&](frmGoodInputBox& box) {
        // The default is put in whole; the limit then holds for typing only.
        box.Text1->setText(defaultText);
        box.TLength->setText(QString::number(std::max<int32_t>(maxLength, 0)));
        box.Text1->show();
        box.comboCombo->hide();
        box.comboList->hide();
        box.listMulti->hide();
        if (!passwordChar.isEmpty()) {
            box.Text1->setEchoMode(QLineEdit::Password);
            box.Text1->setStyleSheet(
                QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(passwordChar.at(0).unicode()));
        }
    });
}

bool GoodInputBoxCombo(const QString& prompt, const QString& defaultText, QString& result, const QString& title,
                       QWidget* owner, bool modal, const QVariant& choices, uint32_t colour, const QIcon& icon)
{
    if (seamAnswers())
        return askThroughSeam(prompt, title, defaultText, result);
    return ask(prompt, title, owner, modal, colour, icon, result, [&](frmGoodInputBox& box) {
        box.Text1->hide();
        box.comboList->hide();
        box.listMulti->hide();
        box.comboCombo->show();
        box.comboCombo->addItems(choiceTexts(choices));
        box.comboCombo->setEditText(defaultText);
        box.ReturnCombo = true;
        box.ReturnList = false;
        box.ReturnText = false;
        box.ReturnMultiList = false;
    });
}

bool GoodInputBoxList(const QString& prompt, const QString& defaultText, QString& result, const QString& title,
                      QWidget* owner, bool modal, const QVariant& choices, bool multiSelect, uint32_t colour,
                      const QIcon& icon)
{
    if (seamAnswers())
        return askThroughSeam(prompt, title, defaultText, result);
    return ask(prompt, title, owner, modal, colour, icon, result, [&](frmGoodInputBox& box) {
        box.Text1->hide();
        box.comboCombo->hide();
        box.comboList->setVisible(!multiSelect);
        box.listMulti->setVisible(multiSelect);
        const QStringList entries = choiceTexts(choices);
        if (!multiSelect) {
            // Each entry shows its visible part; the whole entry is what the choice gives back.
            for (const QString& entry : entries)
                box.comboList->addItem(frmGoodInputBox::ShownPart(entry), entry);
            // The entry equal to the default (case ignored) is chosen; otherwise none.
            box.comboList->setCurrentIndex(box.comboList->findData(defaultText, Qt::UserRole, Qt::MatchFixedString));
        } else {
            for (const QString& entry : entries) {
                auto* item = new QListWidgetItem(entry, box.listMulti);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            if (!defaultText.isEmpty()) {
                for (const QString& part : defaultText.split(QLatin1Char(','))) {
                    const double position = vbrt::RoundHalfEven(CaptionNumber(part));
                    if (position >= 1 && position <= box.listMulti->count())
                        box.listMulti->item(static_cast<int>(position) - 1)->setCheckState(Qt::Checked);
                }
            }
            if (box.listMulti->count() > 0)
                box.listMulti->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        }
        box.ReturnList = !multiSelect;
        box.ReturnMultiList = multiSelect;
        box.ReturnCombo = false;
        box.ReturnText = false;
    });
}

} // namespace modGoodInputBox
