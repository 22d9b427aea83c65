#pragma once
// A window that shows a text or the contents of a text or rich-text file, and lets the user print
// it, save it as a rich-text or text file, or reload the file. Each use creates a fresh window;
// several can be open at once.
//
// Showing: DisplayText and DisplayFile show the window modally (modal 1: they return when it is
// closed, and the window is unloaded) or without waiting (any other value: the window deletes
// itself when closed, so it must then be created with new). Callers that fill rtfFile themselves
// call exec(). In unattended mode nothing is shown: the caption and the text (or the file's path)
// are printed as one line to standard error and the window answers as its OK button does.
//
// Closing the window in any way (OK, Escape, the close box) unloads it: it stops being topmost,
// forgets the file it showed and empties its text box.

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QPrinter;
class QPushButton;
class QTextEdit;
class QToolBar;

class frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* owner = nullptr);
    ~frmPrintPreview() override;

    QToolBar* toolButtons = nullptr; // the buttons keyed "save", "refresh" and "print"
    QPushButton* cmdOK = nullptr;    // closes the window (default and cancel button)
    QTextEdit* rtfFile = nullptr;    // the text shown; callers may fill it themselves
    QMap<QString, QIcon> imgIcons;   // the toolbar pictures: "print", "tick", "disk", "refresh", "lt"

    // Shows a text. An empty caption gives "Print Preview". Floating keeps the window on top.
    void DisplayText(const QString& text, const QString& caption, int32_t modal, bool floating);
    // Shows a file (Windows or local path); nothing happens when it does not exist. An empty
    // caption gives "Print Preview - " + the path.
    void DisplayFile(const QString& path, const QString& caption, int32_t modal, bool floating);

    // The toolbar button of a key ("save", "refresh", "print").
    QAction* Button(const QString& key) const;
    // The toolbar's commands.
    void Reload();
    void PrintContents();
    void SaveContents();

    // The file shown (empty for a text).
    const QString& FilePath() const { return m_filePath; }

    // The printer printed on: the one given (not owned), else the program's printer
    // (ProgramPrinter(): what Print Setup chose, else the default printer).
    void SetPrinter(QPrinter* printer);
    QPrinter& Printer();

    // How many printers are installed; Qt's PDF printer counts as one. Tests replace it.
    static void SetPrinterCount(std::function<int()> count);
    static int PrinterCount();

    // Shows the window modally; in unattended mode prints it instead and returns Rejected.
    int exec() override;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load(const QString& caption, bool floating);
    void showAs(int32_t modal);
    void unload();
    void caretToStart();
    void printUnattended();

    QString m_filePath;
    QMap<QString, QAction*> m_buttons;
    QPrinter* m_givenPrinter = nullptr;
    // The rich text of the file shown, kept while the text box holds it unedited.
    QByteArray m_loadedRtf;
};
