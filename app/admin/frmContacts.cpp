#include "app/admin/frmContacts.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "platform/directory/DirectoryControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The layout, in twips.
constexpr int kListLeft = 60, kTop = 60, kListWidth = 3555, kHeight = 5955;
constexpr int kExpandLeft = 3700, kExpandTop = 1740, kExpandWidth = 225, kExpandHeight = 2895;
constexpr int kCardLeft = 3960, kCardWidth = 6435;

} // namespace

frmContacts::frmContacts(QWidget* parent) : QWidget(parent)
{
    ui::BusyPointer busy;
    setObjectName(QStringLiteral("frmContacts"));
    setWindowTitle(QStringLiteral("Contacts"));
    ctlContactsList = new VTDirectory::uContactsList(this);
    ctlContactsList->setObjectName(QStringLiteral("ctlContactsList"));
    ctlContactsList->setGeometry(ui::TwipsToPixelsX(kListLeft), ui::TwipsToPixelsY(kTop),
                                 ui::TwipsToPixelsX(kListWidth), ui::TwipsToPixelsY(kHeight));
    cmdExpand = new QPushButton(QStringLiteral(">"), this);
    cmdExpand->setObjectName(QStringLiteral("cmdExpand"));
    cmdExpand->setFlat(true);
    ChildWindowPlacing::MarkPanelButton(cmdExpand);
    cmdExpand->setToolTip(QStringLiteral("Show or hide the details of the selected contact"));
    cmdExpand->setGeometry(ui::TwipsToPixelsX(kExpandLeft), ui::TwipsToPixelsY(kExpandTop),
                           ui::TwipsToPixelsX(kExpandWidth), ui::TwipsToPixelsY(kExpandHeight));
    ctlContact = new VTDirectory::uContact(this);
    ctlContact->setObjectName(QStringLiteral("ctlContact"));
    ctlContact->setGeometry(ui::TwipsToPixelsX(kCardLeft), ui::TwipsToPixelsY(kTop), ui::TwipsToPixelsX(kCardWidth),
                            ui::TwipsToPixelsY(kHeight));

    connect(cmdExpand, &QPushButton::clicked, this, [this] {
        SetExpanded(!m_expanded);
        cmdExpand->setText(m_expanded ? QStringLiteral("<") : QStringLiteral(">"));
    });
    connect(ctlContactsList, &VTDirectory::uContactsList::ContactSelected, this,
            [this](const VTDirectory::ContactPtr& contact) {
                ctlContact->SetContact(contact);
                // A card that needs more room for this contact (a user's wrapped rights) gets it.
                const QSize least = ctlContact->minimumSizeHint();
                if (least.height() > ctlContact->height() || least.width() > ctlContact->width())
                    SetExpanded(m_expanded);
            });
    connect(ctlContactsList, &VTDirectory::uContactsList::OpenContact, this,
            [this](const VTDirectory::ContactPtr& contact) { OpenContact(contact); });
    connect(ctlContactsList, &VTDirectory::uContactsList::EditContact, this,
            [this](const VTDirectory::ContactPtr& contact) { OpenContact(contact); });

    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    ctlContactsList->SetShowAllContacts(true);
    ctlContactsList->SetDirectory(directory);
    ctlContact->SetDirectory(directory);
    ctlContact->SetPreviewMode(true);
    ctlContactsList->LoadContacts();
    fitColumns();
    m_expanded = true;
    SetExpanded(false);
}

frmContacts::~frmContacts() = default;

// Each of the list's columns is as wide as its longest value or its heading, and they share what
// is left of the list's width, the name getting the most; where they need more than the list has,
// the list widens, the expand button and the card move over, and the window grows with them up to
// the screen's width (beyond it the list scrolls).
void frmContacts::fitColumns()
{
    QTreeWidget* list = ctlContactsList->lvwContacts;
    // (The view's measure of a column is public on its base.)
    const QAbstractItemView* view = list;
    const int base = ui::TwipsToPixelsX(kListWidth);
    const int room = base - ui::TwipsToPixelsX(300);
    const int shares[3] = {45, 30, 25};
    int needs[3] = {};
    int total = 0;
    for (int column = 0; column < 3; ++column) {
        needs[column] = std::max(view->sizeHintForColumn(column), list->header()->sectionSizeHint(column));
        total += needs[column];
    }
    const int spare = std::max(0, room - total);
    for (int column = 0; column < 3; ++column)
        list->setColumnWidth(column, needs[column] + spare * shares[column] / 100);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().width() - ui::TwipsToPixelsX(kCardWidth + 600) : base;
    m_grown = std::clamp(total - room, 0, std::max(0, most - base));
    ctlContactsList->resize(base + m_grown, ctlContactsList->height());
    cmdExpand->move(cmdExpand->x() + m_grown, cmdExpand->y());
    ctlContact->move(ctlContact->x() + m_grown, ctlContact->y());
}

frmContacts* frmContacts::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmContacts>();
}

void frmContacts::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    // The outer width as the layout gives it, of which the inside leaves out 60.
    const int outer = expanded ? kListLeft + kCardLeft + kCardWidth + 120 : kListLeft + kExpandLeft + kExpandWidth + 60;
    // The list and the card are as high as designed, the card as wide, or as its least size
    // where more (a user's rights wrap no further than they must): the window grows with them.
    const QSize least = ctlContact->minimumSizeHint();
    const int height = std::max(ui::TwipsToPixelsY(kHeight), least.height());
    const int cardGrown = std::max(0, least.width() - ui::TwipsToPixelsX(kCardWidth));
    ctlContactsList->resize(ctlContactsList->width(), height);
    ctlContact->resize(ui::TwipsToPixelsX(kCardWidth) + cardGrown, height);
    const QSize inner(ui::TwipsToPixelsX(outer - 60) + m_grown + (expanded ? cardGrown : 0),
                      ui::TwipsToPixelsY(kTop + 60) + height);
    ctlContact->setVisible(expanded);
    QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this);
    const QSize extra = frame ? frame->size() - size() : QSize();
    setFixedSize(inner);
    if (frame) {
        frame->resize(inner + extra);
        ChildWindowPlacing::KeepInsideAfterGrowing(this);
    }
}

QWidget* frmContacts::OpenContact(const VTDirectory::ContactPtr& contact)
{
    if (!contact)
        return nullptr;
    return Sonavel_FN::OpenContact(contact->Reference);
}

bool frmContacts::event(QEvent* event)
{
    // Inside the main window's area the frame keeps its fixed size: no minimise or maximise button.
    if (event->type() == QEvent::ParentChange)
        if (QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(this)) {
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            const QSize fixed = size();
            QMetaObject::invokeMethod(
                this,
                [this, fixed] {
                    if (QMdiSubWindow* f = ChildWindowPlacing::FrameOf(this))
                        f->resize(f->size() - size() + fixed);
                },
                Qt::QueuedConnection);
        }
    return QWidget::event(event);
}
