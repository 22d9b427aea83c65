#pragma once
// One page of a wizard run by uWizard: the panel that holds the page's content, the host's own
// identification of the page, the headline texts, the page icon, and the caption and state of
// each navigation button while the page is on display. The record holds data only: the wizard
// reads it each time it displays the page.
//
// Records are shared (std::shared_ptr): the host and the wizard hold the same record. Besides the
// public fields a record has its position in the page list of the wizard that holds it (-1: none),
// which only the wizard reads and writes.

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class uWizard;

class cWizardPage {
public:
    QPointer<QWidget> PageFrame;
    int32_t PageReference = 0;
    QString UserData;
    bool BackVisible = true;
    bool BackEnabled = true;
    QString BackCaption = QStringLiteral("< &Back");
    bool BackDefault = false;
    bool BackCancel = false;
    bool NextVisible = true;
    bool NextEnabled = true;
    QString NextCaption = QStringLiteral("&Next >");
    bool NextDefault = true;
    bool NextCancel = false;
    bool CancelVisible = true;
    bool CancelEnabled = true;
    QString CancelCaption = QStringLiteral("&Cancel");
    bool CancelDefault = false;
    bool CancelCancel = true;
    QString Headline;
    QString SubHeadline;
    // A null pixmap is none: the wizard's default page icon is shown.
    QPixmap PageIcon;

    // A new record with the same fields, the same panel and icon, all three buttons visible and
    // no position.
    std::shared_ptr<cWizardPage> Copy() const;

private:
    friend class uWizard;
    int32_t m_pageIndex = -1;
};
