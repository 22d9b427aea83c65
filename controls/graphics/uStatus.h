#pragma once
// The status bar: shows one status message at a time in a sunken skinned panel and keeps every
// message it was given in a stack, the newest shown; when it goes, the one below shows again. A
// host gives each message a reference of its own and marks it interim (replaced in place by the
// next interim message with the same reference), clickable (a click on the bar removes it) and
// with a severity that chooses its colours. Show is raised each time a message is displayed, Hide
// each time there is none.
//
// The bar is a QWidget holding a uPanel3 over its whole area. Events to the host are the signals
// named after them (handlers must not throw); the property bag is ui::PropertyBag.

#include "controls/graphics/uPanel3.h"
#include "platform/ui/PropertyBag.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class cGraphicsRenderer;

enum enStatusMessageType : int32_t {
    cmtNormal = 0,
    cmtCaution = 1,
    cmtCritical = 2,
};

struct tyStatusMessage {
    int32_t Reference = 0;
    QString Message;
    bool Interim = false;
    bool Clickable = false;
    int32_t Status = cmtNormal;
};

class uStatus : public QWidget {
    Q_OBJECT

public:
    // The most messages the stack holds; a message past it is refused.
    static constexpr int kMaxMessages = 32767;

    explicit uStatus(QWidget* parent = nullptr);
    ~uStatus() override;

    // A new bar: the status font Arial bold 12, whose face name the panel's font takes.
    void InitProperties();
    // A saved bar; a missing or wrong-kind "StatusFont" keeps the font held.
    void ReadProperties(const ui::PropertyBag& bag);
    // Always writes "StatusFont"; write errors are ignored.
    void WriteProperties(ui::PropertyBag& bag) const;

    QFont StatusFont() const { return m_statusFont; }
    // Stores the font and gives the change notice; no redraw, the panel is left alone.
    void SetStatusFont(const QFont& font);

    // Adds or replaces a message. An empty text, or a full stack, answers False and changes
    // nothing.
    bool AddStatusMessage(const tyStatusMessage& message);
    // Removes the oldest entry with the reference (0: any) whose trimmed, lower-cased text equals
    // the trimmed, lower-cased `message`, or with an empty `message` every entry of the reference.
    // False without either, or on an empty stack; True otherwise, also when nothing matched.
    bool RemoveStatusMessages(int32_t reference, const QString& message);
    bool RemoveAllStatusMessages();

    // Shows the current message in the panel and raises Show, or clears it and raises Hide.
    void UpdateDisplay();

    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return clsRenderer; }
    // Ignored without a renderer; otherwise recolours and redraws.
    void SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer);

    // A copy of the current message, or an empty record.
    tyStatusMessage CurrentMessage() const;

    // The host's ambient user mode (False in a designer).
    bool AmbientUserMode = true;

    // ---- Internal state, readable for the library and its tests ----
    int MessageCount() const { return static_cast<int>(m_stack.size()); }
    const QList<tyStatusMessage>& Messages() const { return m_stack; }
    uPanel3& Panel() const { return *pnlStatus; }

Q_SIGNALS:
    void Show();
    void Hide();
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void panelClicked();

    QList<tyStatusMessage> m_stack; // oldest first
    QFont m_statusFont;
    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    QMetaObject::Connection m_rendererConnection;
    uPanel3* pnlStatus = nullptr;
};
