// The hover button's interface, input and states: mouse, keyboard, focus, the pointer leaving, the
// option group, access keys and drag and drop.

#include "controls/graphics/uHoverButton.h"

#include "platform/ui/InputCodes.h"

#include "platform/ui/Twips.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcutEvent>

namespace {

// The platform's key code of a Qt key (0 for keys it has none for): the shared codes and the
// shift, lock, system and punctuation keys.
short KeyCodeOf(int key)
{
    switch (key) {
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Clear:
        return 0x0C;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Print:
        return 0x2C;
    case Qt::Key_Help:
        return 0x2F;
    case Qt::Key_Meta:
        return 0x5B;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 0xDE;
    default:
        return ui::VirtualKeyCode(key);
    }
}

// The button-like controls whose look depends on which control is active: the platform's command
// buttons (QPushButton) and the hover buttons.
bool IsButtonLike(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const uHoverButton*>(widget);
}

} // namespace

void uHoverButton::Refresh()
{
    m_buttonControlActive = IsButtonControlActive();
    Paint();
}

// --- Pointer movement, press and release ---------------------------------------------------------

void uHoverButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Qt keeps sending movements to the pressed control once the pointer has left it; the control
    // takes them as the pointer leaving, as when the platform lets the capture go at the press.
    if (!rect().contains(event->position().toPoint())) {
        if (m_leaveTracked)
            HandleMouseLeave();
        return;
    }
    HandleMouseMove(ui::MouseButtonCode(event->buttons()), ui::ShiftKeyCode(event->modifiers()),
                    static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void uHoverButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    HandleMouseDown(ui::MouseButtonCode(event->button()), ui::ShiftKeyCode(event->modifiers()),
                    static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void uHoverButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release away from the control does not reach it.
    if (!rect().contains(event->position().toPoint())) {
        if (m_leaveTracked)
            HandleMouseLeave();
        return;
    }
    HandleMouseUp(ui::MouseButtonCode(event->button()), ui::ShiftKeyCode(event->modifiers()),
                  static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void uHoverButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_leaveTracked)
        HandleMouseLeave();
}

void uHoverButton::HandleMouseMove(short button, short shift, float x, float y)
{
    const QPointer<uHoverButton> self(this);
    TrackMouseLeave();
    if (m_style != hcPanel) {
        if (button == 0 && m_currentState != hcHover) {
            m_currentState = hcHover;
            Paint();
        } else if (button != 0 && m_currentState != hcdown) {
            m_currentState = hcdown;
            Paint();
        }
    }
    if (!self)
        return;
    m_raisingMouseEvent = true;
    Q_EMIT MouseMove(button, shift, x, y);
    if (!self)
        return;
    m_raisingMouseEvent = false;
    if (m_style != hcPanel)
        m_currentState = m_leftDuringEvent ? hcNormal : (button != 0 ? hcdown : hcHover);
    m_leftDuringEvent = false;
    Paint();
}

void uHoverButton::HandleMouseDown(short button, short shift, float x, float y)
{
    const QPointer<uHoverButton> self(this);
    if (m_style != hcPanel)
        m_currentState = hcdown;
    Paint();
    if (!self)
        return;
    m_raisingMouseEvent = true;
    Q_EMIT MouseDown(button, shift, x, y);
    if (!self)
        return;
    m_raisingMouseEvent = false;
    if (m_style != hcPanel)
        m_currentState = m_leftDuringEvent ? hcNormal : hcdown;
    m_leftDuringEvent = false;
    Paint();
}

void uHoverButton::HandleMouseUp(short button, short shift, float x, float y)
{
    const QPointer<uHoverButton> self(this);
    switch (m_style) {
    case hcCheckbox:
        m_value = !m_value;
        break;
    case hcOption:
        m_value = true;
        ClearOtherOptions();
        break;
    default:
        break;
    }
    if (!self)
        return;
    m_raisingMouseEvent = true;
    Q_EMIT MouseUp(button, shift, x, y);
    if (!self)
        return;
    m_raisingMouseEvent = false;
    if (m_style != hcPanel)
        m_currentState = m_leftDuringEvent ? hcNormal : hcHover;
    m_leftDuringEvent = false;
    Paint();
    if (self && button == 1)
        Q_EMIT Click();
}

// The leave notice: one per request made by a movement. While a mouse event is being raised it is
// only noted, so that the state set when the handler returns does not overwrite it.
void uHoverButton::HandleMouseLeave()
{
    m_leaveTracked = false;
    if (!m_raisingMouseEvent) {
        m_currentState = hcNormal;
        const QPointer<uHoverButton> self(this);
        Paint();
        if (self)
            Q_EMIT MouseLeave();
    } else {
        m_leftDuringEvent = true;
    }
}

// --- Keyboard and access keys --------------------------------------------------------------------

void uHoverButton::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const QPointer<uHoverButton> self(this);
    short keyCode = KeyCodeOf(event->key());
    short shift = ui::ShiftKeyCode(event->modifiers());
    Q_EMIT KeyDown(keyCode, shift);
    if (!self)
        return;
    const QString text = event->text();
    if (!text.isEmpty()) {
        short keyAscii = static_cast<short>(static_cast<unsigned char>(vbrt::ToAnsi(text.left(1)).at(0)));
        Q_EMIT KeyPress(keyAscii);
    }
}

void uHoverButton::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (event->isAutoRepeat())
        return;
    short keyCode = KeyCodeOf(event->key());
    short shift = ui::ShiftKeyCode(event->modifiers());
    Q_EMIT KeyUp(keyCode, shift);
}

bool uHoverButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        const int id = static_cast<QShortcutEvent*>(event)->shortcutId();
        if (id != 0 &&
            (id == m_accessKeyShortcut || id == m_returnShortcut || id == m_enterShortcut || id == m_escapeShortcut)) {
            // An access key clicks the control and does nothing else.
            Q_EMIT Click();
            return true;
        }
    }
    return QWidget::event(event);
}

void uHoverButton::SetDefault(bool value)
{
    if (m_default == value)
        return;
    m_default = value;
    UpdateShortcuts();
    Paint();
}

void uHoverButton::SetCancel(bool value)
{
    if (m_cancel == value)
        return;
    m_cancel = value;
    UpdateShortcuts();
}

// The window's shortcuts: Alt and the caption's access letter, Enter for the default button and
// Escape for the cancel button.
void uHoverButton::UpdateShortcuts()
{
    for (int* id : {&m_accessKeyShortcut, &m_returnShortcut, &m_enterShortcut, &m_escapeShortcut}) {
        if (*id != 0)
            releaseShortcut(*id);
        *id = 0;
    }
    if (!m_accessKeys.isEmpty()) {
        const QKeySequence letter(m_accessKeys, QKeySequence::PortableText);
        if (!letter.isEmpty() && letter[0].key() != Qt::Key_unknown)
            m_accessKeyShortcut = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, letter[0].key())));
    }
    if (m_default) {
        m_returnShortcut = grabShortcut(QKeySequence(Qt::Key_Return));
        m_enterShortcut = grabShortcut(QKeySequence(Qt::Key_Enter));
    }
    if (m_cancel)
        m_escapeShortcut = grabShortcut(QKeySequence(Qt::Key_Escape));
}

// --- Focus ---------------------------------------------------------------------------------------

void uHoverButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    FocusChanged(true);
}

void uHoverButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    FocusChanged(false);
}

// The focus changes the focus cue of every button-like control of the form (a default button keeps
// its marking only while no button-like control is active), so all of them are refreshed.
void uHoverButton::FocusChanged(bool hasFocus)
{
    const QPointer<uHoverButton> self(this);
    m_hasFocus = hasFocus;
    m_buttonControlActive = IsButtonControlActive();
    Paint();
    if (!self)
        return;
    try {
        QList<QPointer<QWidget>> controls;
        const QList<QWidget*> all = window()->findChildren<QWidget*>();
        for (QWidget* widget : all)
            if (IsButtonLike(widget))
                controls.append(widget);
        for (const QPointer<QWidget>& control : controls) {
            if (!control)
                continue;
            if (auto* hover = qobject_cast<uHoverButton*>(control.data()))
                hover->Refresh();
            else
                control->update();
        }
    } catch (const vbrt::VbError&) {
        // The first error ends the walk silently.
    }
}

bool uHoverButton::IsButtonControlActive() const
{
    const QWidget* form = window();
    const QWidget* active = form->focusWidget();
    if (!active || !IsButtonLike(active))
        return false;
    return active == form || form->isAncestorOf(active);
}

// --- Option group --------------------------------------------------------------------------------

// Clears every other option-style hover button of the form, whatever container each sits in.
void uHoverButton::ClearOtherOptions()
{
    QWidget* form = window();
    if (form == this)
        return;
    const QList<uHoverButton*> found = form->findChildren<uHoverButton*>();
    QList<QPointer<uHoverButton>> buttons(found.begin(), found.end());
    for (const QPointer<uHoverButton>& other : buttons) {
        if (!other || IsSameControl(other))
            continue;
        if (other->Style() == hcOption)
            other->SetValue(false);
    }
}

// Two hover buttons are the same control when they are the same object: Qt's object names need
// not be set, nor be unique, so they cannot tell controls apart.
bool uHoverButton::IsSameControl(const QWidget* other) const
{
    return other == this;
}

// --- Drag and drop -------------------------------------------------------------------------------

void uHoverButton::dragEnterEvent(QDragEnterEvent* event)
{
    DragToHost(event, 0, false);
}

void uHoverButton::dragMoveEvent(QDragMoveEvent* event)
{
    DragToHost(event, 2, false);
}

void uHoverButton::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
    if (m_oleDropMode != odmManual)
        return;
    int effect = 0;
    short button = 0;
    short shift = ui::ShiftKeyCode(QApplication::keyboardModifiers());
    float x = 0;
    float y = 0;
    short state = 1;
    Q_EMIT OLEDragOver(nullptr, effect, button, shift, x, y, state);
}

void uHoverButton::dropEvent(QDropEvent* event)
{
    DragToHost(event, 0, true);
}

// Raises OLEDragOver (state 0 on entering, 2 while over) or OLEDragDrop. The effect is 1 for copy
// and 2 for move; what the handler leaves in it decides the drop's action. Coordinates go to the
// host in twips when the form's scale units are twips.
bool uHoverButton::DragToHost(QDropEvent* event, short state, bool drop)
{
    if (m_oleDropMode != odmManual) {
        event->ignore();
        return false;
    }
    int effect = 0;
    if (event->possibleActions() & Qt::CopyAction)
        effect |= 1;
    if (event->possibleActions() & Qt::MoveAction)
        effect |= 2;
    short button = ui::MouseButtonCode(event->buttons());
    short shift = ui::ShiftKeyCode(event->modifiers());
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    const QVariant units = window()->property("ScaleUnits");
    if (units.isValid() && units.toString().toLower() == QLatin1String("twip")) {
        x = static_cast<float>(x * ui::TwipsPerPixelX());
        y = static_cast<float>(y * ui::TwipsPerPixelY());
    }
    const QPointer<uHoverButton> self(this);
    if (drop)
        Q_EMIT OLEDragDrop(event->mimeData(), effect, button, shift, x, y);
    else
        Q_EMIT OLEDragOver(event->mimeData(), effect, button, shift, x, y, state);
    if (!self)
        return false;
    if (effect & 1 && event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else if (effect & 2 && event->possibleActions() & Qt::MoveAction) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    // Entering is accepted whatever the effect, so that the movements over the control follow.
    if (event->type() == QEvent::DragEnter)
        event->accept();
    return true;
}
