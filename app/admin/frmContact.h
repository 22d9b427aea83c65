#pragma once
// The Contact window: one contact or user of the directory in the contact card control, with a
// toolbar to create, save, delete and print it, to cut, copy, paste and delete text in the card,
// and to open the user's activity history. Rights are the logged-in user's, as the directory
// holds them now; the directory checks them again when it stores or deletes.

#include "app/common/SaveQuestion.h"
#include "app/common/WindowInterfaces.h"
#include "platform/directory/Directory.h"

#include <QString>
#include <QWidget>

class QAction;
class QFrame;
class QToolBar;
class WindowSizeLimiter;
class frmDirectoryHistory;

namespace VTDirectory {
class uContact;
}

class frmContact : public QWidget, public iContactWindow, public iRecordEditor, public iUnsavedWork {
    Q_OBJECT
public:
    explicit frmContact(QWidget* parent = nullptr);
    ~frmContact() override;

    // A new window, loaded, deleting itself when closed (the window maker).
    static frmContact* MakeNew();

    // iContactWindow: 0 shows a new contact, any other the stored contact of that reference.
    int32_t ContactReference() const override;
    void SetContactReference(int32_t reference) override;
    // iRecordEditor: the contact shown (empty for a new one).
    QString EditedRecord() const override
    {
        const int32_t reference = ContactReference();
        return reference > 0 ? QString::number(reference) : QString();
    }
    void SetContact(const VTDirectory::ContactPtr& contact);

    // iUnsavedWork: the contact's save question on a change; dropping reloads the stored contact.
    int AskAboutUnsavedWork() override;
    void DropUnsavedWork() override;

    // Stores the card's contact; true when it was stored.
    bool SaveDetails();
    // The delete button: asks, deletes and closes the window; true when deleted.
    bool DeleteContact();
    // Prints the card's contact on the program's printer.
    void PrintContact();
    // The history button: a new history window on the user's last 30 days, searched; null when
    // the login name is not in the directory.
    frmDirectoryHistory* ShowUserHistory();

    // The toolbar's button of that key ("new", "save", "delete", "print", "undo", "cutclip",
    // "copyclip", "pasteclip", "deleteclip", "history", "help").
    QAction* Button(const QString& key) const;
    QString LoginName() const { return m_loginName; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QToolBar* toolbarMain;
    QFrame* lineDark;
    QFrame* lineLight;
    VTDirectory::uContact* ctlContact;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buttonClicked(const QString& key);
    void loginNameChanged(const QString& text);
    bool mayClose();

    WindowSizeLimiter* m_limiter;
    QString m_loginName;
    bool m_unsavedDropped = false;
};
