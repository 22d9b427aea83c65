#pragma once
// The Log Item Properties dialog: the modal dialog in which the user edits the settings of one
// clock or log entry of a non-music kind. Each kind has a view of its own, opened by one of the
// six operations below:
//     auto-hook          ShowAutoHook        (the clock editor, for auto-hook entries)
//     command            ShowCommand         (the clock editor, for command entries)
//     absolute time      ShowAbsoluteTime
//     advert break       ShowAdvertBreak     (the absolute-time view with its own explanation)
//     hardware line      ShowHardware
//     split cart group   ShowSplitCartGroup
//
// Each operation loads a fresh dialog, fills its view from the caller's variables, shows it
// modally without an owner and waits. OK writes the edited values back into the variables and
// returns true; Cancel, Esc and the title bar's close box return false and leave them as they
// were, but for the two limits applied before the dialog is shown (the time of the time views to
// 0 to 86399.99 seconds, the group of the split-cart-group view to 1 to 100), which stay. The
// dialog stores nothing itself: the caller writes the values into its entry. `DialogBackColour`
// (a colour number, system colours included) is the background of the dialog and its tab.
//
// OK first checks the visible view; a failed check shows its message box under the program's
// title and leaves the dialog open. Every list is a drop-down list to choose from, each entry's
// code its item data. The auto-hook view's six boxes take digits (and the keys the digit filter
// lets through: the full stop, backspace, tab, Esc, Enter) only; a text box or the time box that
// takes the focus has its whole text selected. Enter presses OK, Esc presses Cancel.
//
// Hardware line names come from MainWindow::GetHardwareDefinition (none while nothing provides
// them); command names from the primary playout system's command references. The split cart
// groups keep their "<Unknown>" names: the on-air exchange that could name them is not part of
// this program, so the on-air control and the message sender handed over are only held while the
// view is shown and released when it closes. The cart-number boxes keep no length limit and have
// no Browse buttons (no cart reference service is supplied); a caller that stores the values in a
// field of limited length checks their length itself.
//
// In an unattended run the dialog is not shown: each operation answers as Cancel and prints one
// line as the dialog seam prints its boxes.

#include <QDialog>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The on-air control's event source: one event, raised when the on-air system grants control.
// Nothing in this program raises it.
class cOnAirControl : public QObject {
    Q_OBJECT

signals:
    void OnAirControlGranted();
};

class frmLogItemProperties : public QDialog {
    Q_OBJECT

public:
    // The item-selection codes of the auto-hook view.
    static constexpr int32_t kNextItems = 1;
    static constexpr int32_t kNextItemsReversed = 4097;
    static constexpr int32_t kRandomItems = 2;
    // The number of hardware lines and split cart groups listed.
    static constexpr int kHardwareLines = 299;
    static constexpr int kCartGroups = 100;

    static bool ShowAutoHook(int16_t& NumberItems, int32_t& ItemSelection, int16_t& NumberHours,
                             QString& StartHDReference, QString& SeparatorHDReference, QString& EndHDReference,
                             QString& AlternateHDReference, uint32_t DialogBackColour);
    static bool ShowCommand(QString& CommandName, bool& AsyncMode, uint32_t DialogBackColour);
    // sTime: seconds after midnight.
    static bool ShowAbsoluteTime(float& sTime, uint32_t DialogBackColour);
    static bool ShowAdvertBreak(float& sTime, uint32_t DialogBackColour);
    // HardwareMode: the action's code (1 Activate, 0 De-Activate, 2 Flash, 3 Pulse). A mode that
    // matches no action leaves the action list without a choice; OK then keeps the mode given.
    static bool ShowHardware(int16_t& HardwareLine, int32_t& HardwareMode, uint32_t DialogBackColour);
    static bool ShowSplitCartGroup(int32_t& GroupNumber, std::shared_ptr<cOnAirControl>& clsOnAirControl,
                                   std::shared_ptr<QObject>& objMessageSender, uint32_t DialogBackColour);

    // A loaded dialog with no view set up; the operations above make their own.
    frmLogItemProperties();
    ~frmLogItemProperties() override;

    // Not shown in unattended mode: answers as Cancel and prints a line.
    int exec() override;

    // Whether the dialog was left by Cancel or the close box (true) or by OK (false).
    bool Cancelled() const { return m_cancelled; }
    // The on-air control and message sender held while the split-cart-group view is shown.
    const std::shared_ptr<cOnAirControl>& OnAirControl() const { return evOnAirControl; }
    const std::shared_ptr<QObject>& MessageSender() const { return m_messageSender; }

    QTabWidget* tbsItem = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QGroupBox* fraAutoHook = nullptr;
    QLabel* lblAHNumberItems = nullptr;
    QLineEdit* txtAHNumberItems = nullptr;
    QLabel* lblAHItemSelection = nullptr;
    QComboBox* comboAHItemSelection = nullptr;
    QLabel* lblAHNumberHours = nullptr;
    QLineEdit* txtAHNumberHours = nullptr;
    QLabel* lblAHIncludingCurrent = nullptr;
    QLabel* lblAHStartHDRef = nullptr;
    QLineEdit* txtAHStartHDRef = nullptr;
    QLabel* lblAHSeparatorHDRef = nullptr;
    QLineEdit* txtAHSeparatorHDRef = nullptr;
    QLabel* lblAHEndHDRef = nullptr;
    QLineEdit* txtAHEndHDRef = nullptr;
    QLabel* lblAHAlternateHDRef = nullptr;
    QLineEdit* txtAHAlternateHDRef = nullptr;

    QGroupBox* fraCommandProperties = nullptr;
    QComboBox* comboCommands = nullptr;
    QCheckBox* chkCommandASync = nullptr;

    QGroupBox* fraAbsoluteTime = nullptr;
    QLabel* lblDesc = nullptr;
    QLineEdit* mtxtTime = nullptr; // mask "##:##:##.##", prompt "_"

    QGroupBox* fraHardware = nullptr;
    QComboBox* comboHWAction = nullptr;
    QLabel* lblHardwareLine = nullptr;
    QComboBox* comboHardware = nullptr;

    QGroupBox* fraSplitCartGroup = nullptr;
    QComboBox* comboCartGroups = nullptr;

public slots:
    void accept() override; // OK: the visible view's check, then hidden
    void reject() override; // Cancel and Esc

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ShowPropertiesFrame(QGroupBox* frame, const QString& tabCaption, uint32_t colour);
    bool runsOK();
    bool checkAutoHook();
    bool checkCommand();
    bool checkAbsoluteTime();
    bool checkHardware();
    bool checkSplitCartGroup();
    void fillTime(float& sTime, const QString& explanation);
    void layoutAbsoluteTime();
    void layoutHardware();
    void layoutSplitCartGroup();
    static bool showTime(float& sTime, const QString& explanation, const QString& tabCaption, uint32_t colour);
    bool showView(QGroupBox* frame, const QString& tabCaption, uint32_t colour);

    bool m_cancelled = false;
    std::shared_ptr<cOnAirControl> evOnAirControl;
    std::shared_ptr<QObject> m_messageSender;
};
