#pragma once
// The option chooser: a small pop-up menu without a title bar offering up to seven options (a
// line of text with a small picture beside it) and a fixed last line "Close Men&u". It unrolls
// downwards when shown, highlights the line under the mouse or reached with the arrow keys, and
// Display returns the index of the option picked, or -1 when the menu was closed without a choice
// (Escape, the close line, or a click elsewhere, which rolls it up).
//
// A caller may use its own instance and place it (Place) before the call, or the shared one,
// which opens at its design position. Display hides the window and puts it back in its loaded
// state before it returns.

#include <QFrame>
#include <QPixmap>
#include <QString>

#include <array>
#include <cstdint>

class QEventLoop;
class QLabel;

class frmChooseOption : public QFrame {
    Q_OBJECT
public:
    static constexpr int kLines = 11;     // indices 0 to 10
    static constexpr int kOptions = 7;    // the caller's options, indices 0 to 6
    static constexpr int kCloseLine = 10; // the highest index

    // A 3D panel with a caption; an "&" in the caption underlines the next character.
    class Panel : public QFrame {
    public:
        explicit Panel(QWidget* parent);
        QString Caption() const { return m_caption; }
        void SetCaption(const QString& caption);

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QString m_caption;
    };

    explicit frmChooseOption(QWidget* owner = nullptr);
    ~frmChooseOption() override;

    // The shared instance (removed when the application quits).
    static frmChooseOption& Shared();

    // Places the window: left, top (screen) and outer width, in twips.
    void Place(int32_t left, int32_t top, int32_t width);

    // Shows the menu with the given captions (blanks at both ends removed; an empty caption hides
    // its line) and pictures (null for none) and waits for the choice. In unattended mode nothing
    // is shown and the result is -1.
    int16_t Display(const std::array<QString, kOptions>& captions, const std::array<QPixmap, kOptions>& pictures = {});

    // Lays out the lines for the current captions and computes the full height.
    void Update();

    // The outer height in twips that the menu would have for these captions.
    int16_t GetFullHeight(const std::array<QString, kOptions>& captions) const;

    // The result text: empty, or the chosen index.
    QString Tag;

    std::array<Panel*, kLines> pnlMenuPicture{};
    std::array<QLabel*, kLines> imgMenuPicture{};
    std::array<Panel*, kLines> pnlMenuOption{};
    QWidget* lineCloseDark = nullptr;
    QWidget* lineCloseLight = nullptr;
    QWidget* picFocusHolder = nullptr;

    // The window state, for tests.
    int16_t Highlighted() const { return m_highlighted; }
    int32_t FullHeight() const { return m_fullHeight; }
    int32_t HeightTwips() const { return m_height; }
    int32_t InnerHeightTwips() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Form_Load();
    void Form_Deactivate();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void pnlMenuOption_Click(int index);
    void pnlMenuOption_MouseMove(int index);
    void setHeight(int32_t twips);
    void setLineColours(int index, bool highlighted);
    void placeLine(int index, int32_t top);
    int lineOf(QObject* watched) const;
    int32_t frameTwips() const;
    int32_t innerWidthTwips() const;

    int16_t m_highlighted = -1;
    int32_t m_fullHeight = 0;
    int32_t m_height = 10;
    bool m_rollingUp = false;
    QEventLoop* m_wait = nullptr;
};
