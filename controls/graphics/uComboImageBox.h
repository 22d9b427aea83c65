#pragma once
// The image combo box: a drop-down combo whose items each carry a text, an image, a selected-state
// image and a tag, with a keyboard search of one of two kinds (KeySearching off: the first letter
// picks the next item beginning with it; on: the typed text is completed from the first item
// beginning with it).
//
// The control is a QWidget holding one inner combo, cboItems (an editable QComboBox), which keeps
// the items, the text, the colours and the font, and draws each item with its image from the
// attached image list (GraImageList). Indexes are 1-based; 0 is no item. Lists stop at 32,767 items.
// Events to the host are signals; the key events carry their values by reference, so a handler
// may change them (a key code or character set to 0 discards the key). A change notice is the
// signal PropertyChanged(name). In the container's designer (UserMode false) the inner combo stays
// disabled, so clicks select the control rather than the combo.

#include "controls/graphics/GraImageList.h"
#include "platform/ui/PropertyBag.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <cstdint>

class QKeyEvent;

// The inner combo: a QComboBox that tells when its list is about to drop down.
class ImageComboItems : public QComboBox {
    Q_OBJECT
public:
    explicit ImageComboItems(QWidget* parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;
Q_SIGNALS:
    void DropDown();
};

class uComboImageBox : public QWidget {
    Q_OBJECT
public:
    explicit uComboImageBox(QWidget* parent = nullptr);

    // The container's ambient UserMode: false while the control sits in the container's designer.
    bool UserMode = true;

    // The largest number of items a list holds; AddItem adds nothing past it.
    static constexpr int kMaxItems = 32767;

    bool SetByItemTag(const QVariant& itemData);

    uint32_t BackColor() const { return m_backColor; }
    void SetBackColor(uint32_t colour);
    uint32_t ForeColor() const { return m_foreColor; }
    void SetForeColor(uint32_t colour);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    QFont Font() const { return cboItems->font(); }
    void SetFont(const QFont& value);
    void Refresh();

    // Adds an item; `index` (1-based, the items from there move up) appends when null. An image or
    // selected image is an index or a key of the image list, or null for none.
    void AddItem(const QString& itemText, const QVariant& itemTag = QVariant(), const QVariant& itemImage = QVariant(),
                 const QVariant& itemSelImage = QVariant(), const QVariant& index = QVariant());
    void RemoveItem(int16_t index);
    void Clear();
    // The tag of an item (a null value outside 1..ListCount, or for an item added without a tag).
    QVariant ItemTag(int16_t index) const;
    void SetItemTag(int16_t index, const QVariant& value);
    QString ItemText(int16_t index) const;
    void SetItemText(int16_t index, const QString& value);
    int16_t ListCount() const { return static_cast<int16_t>(cboItems->count()); }
    GraImageList* ImageList() const { return m_imageList; }
    void SetImageList(GraImageList* list);
    int16_t NewIndex() const;
    int16_t ListIndex() const { return static_cast<int16_t>(cboItems->currentIndex() + 1); }
    void SetListIndex(int16_t value);
    QString Text() const { return cboItems->currentText(); }
    void SetText(const QString& value);
    bool KeySearching() const { return m_keySearching; }
    void SetKeySearching(bool value);

    // The inner combo's text selection (start 0-based, as the caret).
    int SelStart() const;
    int SelLength() const;

    void InitProperties();
    void ReadProperties(const ui::PropertyBag& bag);
    void WriteProperties(ui::PropertyBag& bag) const;

    ImageComboItems* cboItems;

Q_SIGNALS:
    void Change();
    void Click();
    void DblClick();
    void KeyDown(int16_t& keyCode, int16_t& shift);
    void KeyPress(int16_t& keyAscii);
    void KeyUp(int16_t& keyCode, int16_t& shift);
    void DropDown();
    void PropertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Key handling; each answers true when the key is discarded.
    bool keyDown(QKeyEvent* event);
    bool keyUp(QKeyEvent* event);
    bool keyPress(QKeyEvent* event);
    bool firstLetterSearch(QChar character);
    bool prefixSearch(int16_t keyAscii);
    void selectText(int start, int length);
    void refreshImages();
    void applyBackColour(uint32_t colour);

    QPointer<GraImageList> m_imageList;
    QMetaObject::Connection m_imageListConnection;
    uint32_t m_backColor = 0x80000005u; // the inner combo's own background
    uint32_t m_foreColor = 0x80000008u;
    bool m_enabled = true;
    bool m_keySearching = false;
    uint64_t m_lastAdded = 0; // the serial of the last added item; 0 for none
    uint64_t m_nextSerial = 1;
    bool m_resizing = false;
};
