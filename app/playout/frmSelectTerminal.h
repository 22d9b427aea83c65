#pragma once
// The terminal chooser: a small modal dialog in which the user picks one play-log option of the
// primary playout system (one of the terminals or on-air computers whose play logs it keeps).
//
// Loading fills it from ProgramState::PrimaryPlayoutSystem: the description names the system's
// word for an option, the list holds option 0 (the automatic on-air log, only when the system
// has plfAutomaticOnAir) and options 1 to PlayLogOptionsCount, each entry's item data its option
// number. OK, Cancel and the close box hide it.
//
// Result (Tag): the chosen option number as decimal text, or "-1" for no choice (Cancel, the close
// box, OK with an empty list). Choose runs the whole calling sequence with plain values.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

class frmSelectTerminal : public QDialog {
    Q_OBJECT

public:
    struct Choice {
        int16_t Option = 0; // the option number
        QString Text;       // the entry's text as listed
    };

    explicit frmSelectTerminal(QWidget* owner = nullptr);

    // Loads a chooser (with background as its background colour when valid), shows it modally and
    // reads the result; nothing when the user made no choice.
    static std::optional<Choice> Choose(QWidget* owner = nullptr, const QColor& background = QColor());

    // Not shown in unattended mode: answers as Cancel (Tag "-1") and prints a line.
    int exec() override;

    QString Tag;

    QLabel* picIcon = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblTerminal = nullptr;
    QComboBox* comboTerminals = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void accept() override; // OK
    void reject() override; // Cancel and Escape

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
};
