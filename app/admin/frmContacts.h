#pragma once
// The Contacts window: the directory's contacts and users in a list, with a side card of the
// selected one that the expand button shows or hides. Opening or editing a contact of the list
// opens a new Contact window on it.

#include "platform/directory/Directory.h"

#include <QWidget>

class QPushButton;

namespace VTDirectory {
class uContact;
class uContactsList;
} // namespace VTDirectory

class frmContacts : public QWidget {
    Q_OBJECT
public:
    explicit frmContacts(QWidget* parent = nullptr);
    ~frmContacts() override;

    // A new window, loaded, deleting itself when closed (the window maker).
    static frmContacts* MakeNew();

    // Whether the side card is shown; setting it resizes the window.
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool expanded);
    // Opens a new Contact window on the contact (the list's open and edit requests); null when
    // the contact window is not available.
    QWidget* OpenContact(const VTDirectory::ContactPtr& contact);

    VTDirectory::uContactsList* ctlContactsList;
    QPushButton* cmdExpand;
    VTDirectory::uContact* ctlContact;

protected:
    bool event(QEvent* event) override;

private:
    void fitColumns();

    bool m_expanded = false;
    // How much wider than its first width the list is, so that its columns show their values.
    int m_grown = 0;
};
