#pragma once
// The cart pad window: a running order of the primary playout system's carts that the user fills
// by dragging carts onto it, plays on the cart players (PadRunEngine), saves and loads as cart
// list files and exports as one new cart. Several pads may be open at once; each is independent.
//
// The rows show the entries from padVisibleBase on; a drop on a row inserts before that row's
// entry (on the last entry's row, or below it, appends); a row dragged onto another row of the
// same pad moves its entry. While a run is under way the entries up to the current one are frozen.
// The pad reads every cart from the cart store afresh for its lengths.

#include "app/audio/Belvora_Audio.h"
#include "app/audio/pad/PadList.h"
#include "app/audio/pad/PadRunEngine.h"
#include "app/common/SaveQuestion.h"
#include "app/common/WindowInterfaces.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class WindowSizeLimiter;
class clsCopyAudioFile;
class frmPad;

namespace cartpad {

// One row of the pad: a label that starts drags of its entry and takes drops.
class PadRow : public QLabel {
public:
    PadRow(frmPad* pad, int16_t index, QWidget* parent);
    int16_t Index() const { return m_index; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    frmPad* m_pad;
    int16_t m_index;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// What a drop brings: a cart control's cart, a row of a pad, or another control's tag.
struct PadDrop {
    QString Source{};                // the source control's name, any case
    int32_t CartNumber = 0;          // a cart control's cart
    QString Tag{};                   // another control's tag text
    const frmPad* FromPad = nullptr; // a row's pad
    int16_t FromRow = 0;             // and its row index (1-based)
};

} // namespace cartpad

class frmPad : public QWidget, public iCartPad, public iUnsavedWork, public Belvora_Audio::iPlayerNoticeReceiver {
    Q_OBJECT
public:
    static constexpr int16_t kRows = 35;

    explicit frmPad(QWidget* parent = nullptr);
    ~frmPad() override;

    // A new pad that deletes itself when closed (the window maker).
    static frmPad* MakeNew();

    // iCartPad
    void AppendToPad(int32_t CartNumber, bool bUpdateDisplay) override;
    void InsertPadEntry(int16_t PadEntryNumber, int32_t CartNumber) override;
    void UpdatePadTimeInformation() override;
    void UpdateDisplay() override;
    int16_t NumberOfEntries() const override { return m_list.Count(); }
    void ShowPad() override;
    void SetNoUnloadMessage(const QString& text) override { NoUnloadMessage = text; }
    void SetParentForm(iCartPadOwner* owner) override { ParentForm = owner; }

    // iUnsavedWork: a pad with entries offers to save them as a cart list (Yes: the file chooser;
    // cancelling it or a failed write counts as Cancel). The pad's own close never asks.
    int AskAboutUnsavedWork() override;
    void DropUnsavedWork() override {}

    void RemoveFromPad(int16_t PadEntry);
    void DisplayPadTimeInformation();
    void PlayerStatusNotice(int32_t code, int16_t player, int32_t info) override;

    // The drop handling of a row (1..kRows; the row below the last entry appends).
    void DropOnRow(int16_t row, const cartpad::PadDrop& drop);
    // A row's double click: removes its entry.
    void RowDoubleClicked(int16_t row);
    // The drag-over colours of a row (entering true, leaving false).
    void RowDragOver(int16_t row, bool entering);

    // The pad menu's commands.
    void ShowPadMenu();
    void LoadCartList();
    void SaveCartList();
    void ExportPadAsCart();
    // Loads a cart list file into the pad (after the entries there); false with a message shown
    // when it cannot be read.
    bool LoadCartListFile(const QString& path);
    // Writes the entries as a cart list file; false with a message shown when it fails.
    bool SaveCartListFile(const QString& path);

    QSize sizeHint() const override { return m_defaultSize; }

    cartpad::PadList& List() { return m_list; }
    cartpad::PadRunEngine& Engine() { return m_engine; }

    QString NoUnloadMessage;
    iCartPadOwner* ParentForm = nullptr;
    int16_t padExportEntry = 0;

    QFrame* brdPad = nullptr;
    QFrame* pnlPadTop = nullptr;
    QLabel* picPadTop = nullptr;
    std::array<cartpad::PadRow*, kRows + 1> lblPadEntry{}; // 1..kRows
    QFrame* brdPadControls = nullptr;
    QPushButton* cmdRunPad = nullptr;
    QPushButton* cmdPausePad = nullptr;
    QPushButton* cmdClearPad = nullptr;
    QPushButton* cmdUpPad = nullptr;
    QPushButton* cmdDownPad = nullptr;
    QPushButton* cmdLoopPad = nullptr;
    QPushButton* cmdHookPad = nullptr;
    QLabel* lblPadTime = nullptr;
    QLabel* lblPadTimeRemain = nullptr;
    QProgressBar* progProgress = nullptr;
    QTimer* tmrPad = nullptr;
    QScrollBar* HScroll1 = nullptr;
    WindowSizeLimiter* HWndGrab1 = nullptr;

    // The buttons' clicks.
    void ClickPause();
    void ClickClear();
    void ClickUp();
    void ClickDown();
    void ClickLoop();
    void ClickHook();
    void ClickRun();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutPad();
    void LayoutControls();
    void FocusHolder();
    void SetRowColours(int16_t row, bool dragOver);
    void SetRunLook(bool running);
    void SetToggleLook(QPushButton* button, bool on, const QColor& colour);
    // The row a drop at this point of brdPad stands for.
    int16_t RowAtBorder(const QPoint& point) const;
    void Unload();

    cartpad::PadList m_list;
    cartpad::PadView m_view;
    cartpad::PadRunEngine m_engine;
    QMdiSubWindow* m_frame = nullptr;
    bool m_unloaded = false;
    QSize m_defaultSize;
    std::unique_ptr<clsCopyAudioFile> cpyFile;
};
