#include "databases/frmChooseDatabase.h"

#include "app/common/modGoodInputBox.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/uPanel3.h"
#include "databases/cDBInfo.h"
#include "databases/iDBCallback.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Format.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kPanelWidth = 2955;
constexpr int kPanelHeight = 1395;
// Tiles grow where their texts need it, up to twice their design size.
constexpr int kMostPanelWidth = 2 * kPanelWidth;
constexpr int kMostPanelHeight = 2 * kPanelHeight;
constexpr int kIconSize = 435;
constexpr int kLabelWidth = 1215;
constexpr int kLabelHeight = 255;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kListLeft = 60;
constexpr int kListTop = 120;

int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}
int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}
// The layout's own rounding of widths, a half up.
int tx(int pixels)
{
    return static_cast<int>(ui::PixelsToTwipsX(pixels) + 0.5); // NOLINT(bugprone-incorrect-roundings)
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), py(top), std::max(1, px(width)), std::max(1, py(height)));
}

QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The picture of a database kind (its icon key) at the given size, from the program's set. No key
// gives no picture.
QPixmap TilePicture(const QString& key, const QSize& size)
{
    if (key.isEmpty() || size.isEmpty())
        return QPixmap();
    return ui::Picture(key, size);
}

void setBackground(QWidget* w, uint32_t colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ui::ColourFromNumber(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

template <class R, class F> R frmChooseDatabase::dispatch(F request)
{
    bool handled = false;
    R result{};
    if (m_callback)
        result = request(*m_callback, handled);
    if (!handled && m_defaults)
        result = request(*m_defaults, handled);
    return result;
}

frmChooseDatabase::frmChooseDatabase(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseDatabase"));
    setWindowTitle(QStringLiteral("Choose Database:"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* grey = new QFrame(this);
    grey->setObjectName(QStringLiteral("linTopGrey"));
    setBackground(grey, 0x808080);
    auto* white = new QFrame(this);
    white->setObjectName(QStringLiteral("linTopWhite"));
    setBackground(white, 0xFFFFFF);
    grey->setGeometry(0, 0, 4000, 1);
    white->setGeometry(0, py(15), 4000, 1);

    picDatabases = new QWidget(this);
    picDatabases->setObjectName(QStringLiteral("picDatabases"));
    setBackground(picDatabases, 0xFFFFFF);
    picDatabases->setFont(arial(8.25, false));
    picDatabases->setFocusPolicy(Qt::StrongFocus);
    place(picDatabases, kListLeft, kListTop, 5835, 1575);

    pnlStatus = new uPanel3(picDatabases);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->InitProperties();
    pnlStatus->SetFont(arial(12, true));
    place(pnlStatus, 0, 0, 3315, 795);
    lblFirstLine = new QLabel(pnlStatus);
    lblFirstLine->setObjectName(QStringLiteral("lblFirstLine"));
    lblSecondLine = new QLabel(pnlStatus);
    lblSecondLine->setObjectName(QStringLiteral("lblSecondLine"));
    for (QLabel* l : {lblFirstLine, lblSecondLine}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(arial(9.75, true));
        l->setAutoFillBackground(true);
    }
    place(lblFirstLine, 60, 60, 3195, 315);
    place(lblSecondLine, 60, 420, 3195, 315);
    pnlStatus->hide();

    cmdNew = new QPushButton(this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdNew->setIcon(ui::PictureIcon(QStringLiteral("add"), QSize(16, 16)));
    cmdNew->setIconSize(QSize(16, 16));
    cmdNew->setToolTip(QStringLiteral("New Database"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmChooseDatabase::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChooseDatabase::cancelClicked);
    connect(cmdNew, &QPushButton::clicked, this, [this] { AskForNewDatabase(true); });

    mnuPopupEdit = new QMenu(this);
    mnuPopupEdit->setObjectName(QStringLiteral("mnuPopupEdit"));
    const char* names[8] = {"mnuNewDatabase",       "mnuCopyDatabase",   "mnuRenameSep", "mnuChangeTitle",
                            "mnuChangeFilenameSep", "mnuChangeFilename", "mnuDeleteSep", "mnuDeleteDatabase"};
    const char* captions[8] = {
        "&New Database", "&Copy Database",  nullptr, "Change Database &Title", nullptr, "Change Database &Filename",
        nullptr,         "&Delete Database"};
    for (int i = 0; i < 8; ++i) {
        m_actions[i] =
            captions[i] ? mnuPopupEdit->addAction(QString::fromLatin1(captions[i])) : mnuPopupEdit->addSeparator();
        m_actions[i]->setObjectName(QString::fromLatin1(names[i]));
    }
    connect(m_actions[0], &QAction::triggered, this, [this] { AskForNewDatabase(true); });
    connect(m_actions[1], &QAction::triggered, this, &frmChooseDatabase::mnuCopyDatabase_Click);
    connect(m_actions[3], &QAction::triggered, this, &frmChooseDatabase::mnuChangeTitle_Click);
    connect(m_actions[5], &QAction::triggered, this, &frmChooseDatabase::mnuChangeFilename_Click);
    connect(m_actions[7], &QAction::triggered, this, &frmChooseDatabase::mnuDeleteDatabase_Click);

    createTile(1);
    for (QWidget* w : {static_cast<QWidget*>(m_tiles[0].panel), static_cast<QWidget*>(m_tiles[0].icon),
                       static_cast<QWidget*>(m_tiles[0].lastUsed), static_cast<QWidget*>(m_tiles[0].fileName)})
        w->hide();
    qApp->installEventFilter(this);
}

frmChooseDatabase::~frmChooseDatabase()
{
    qApp->removeEventFilter(this);
}

uPanel3* frmChooseDatabase::pnlDatabase(int index) const
{
    return index >= 1 && index <= m_tiles.size() ? m_tiles[index - 1].panel : nullptr;
}
uPanel3* frmChooseDatabase::pnlDatabaseFileName(int index) const
{
    return index >= 1 && index <= m_tiles.size() ? m_tiles[index - 1].fileName : nullptr;
}
uPanel3* frmChooseDatabase::pnlLastUsed(int index) const
{
    return index >= 1 && index <= m_tiles.size() ? m_tiles[index - 1].lastUsed : nullptr;
}
QLabel* frmChooseDatabase::picDatabaseIcon(int index) const
{
    return index >= 1 && index <= m_tiles.size() ? m_tiles[index - 1].icon : nullptr;
}
QPoint frmChooseDatabase::TilePositionTwips(int index) const
{
    return index >= 1 && index <= m_tiles.size() ? m_tiles[index - 1].twips : QPoint();
}

void frmChooseDatabase::createTile(int index)
{
    while (m_tiles.size() < index)
        m_tiles.push_back(Tile());
    Tile& t = m_tiles[index - 1];
    if (t.panel)
        return;
    const QString n = QString::number(index);
    t.panel = new uPanel3(picDatabases);
    t.panel->setObjectName(QStringLiteral("pnlDatabase_") + n);
    // Each panel starts as a new control does, with the renderer's colours and both bevels.
    t.panel->InitProperties();
    t.panel->SetStyle(uPanel3::p3sOption);
    t.panel->SetFont(arial(9.75, true));
    place(t.panel, 60, 60, kPanelWidth, kPanelHeight);
    t.icon = new QLabel(picDatabases);
    t.icon->setObjectName(QStringLiteral("picDatabaseIcon_") + n);
    setBackground(t.icon, 0xD1A89F);
    t.icon->setAlignment(Qt::AlignCenter);
    place(t.icon, 120, 120, kIconSize, kIconSize);
    t.lastUsed = new uPanel3(picDatabases);
    t.lastUsed->setObjectName(QStringLiteral("pnlLastUsed_") + n);
    t.fileName = new uPanel3(picDatabases);
    t.fileName->setObjectName(QStringLiteral("pnlDatabaseFileName_") + n);
    for (uPanel3* p : {t.lastUsed, t.fileName}) {
        p->InitProperties();
        p->SetDisplayPressedBevel(false);
        p->SetDisplayUnPressedBevel(false);
        p->SetFont(arial(8.25, false));
        place(p, 60, 60, kLabelWidth, kLabelHeight);
    }
    wireTile(index);
}

void frmChooseDatabase::wireTile(int index)
{
    Tile& t = m_tiles[index - 1];
    uPanel3* panel = t.panel;
    connect(panel, &uPanel3::PressedDown, this, [this, index] {
        Tile& tile = m_tiles[index - 1];
        setBackground(tile.icon, tile.panel->PressedInnerColour());
        tile.fileName->SetValue(tile.panel->Value());
        tile.lastUsed->SetValue(tile.panel->Value());
    });
    connect(panel, &uPanel3::ReleasedUp, this, [this, index] {
        Tile& tile = m_tiles[index - 1];
        setBackground(tile.icon, tile.panel->UnPressedInnerColour());
        tile.fileName->SetValue(tile.panel->Value());
        tile.lastUsed->SetValue(tile.panel->Value());
    });
    connect(panel, &uPanel3::Click, this, [this, index] {
        uPanel3* p = m_tiles[index - 1].panel;
        if (p->Value() == 1) {
            m_selectedIndex = index;
            m_chosenName = p->Tag;
        }
    });
    auto mouseUp = [this](int16_t button, int16_t, float, float) {
        if (!m_allowEdits)
            return;
        setMenuVisibility();
        if (button & 2)
            mnuPopupEdit->popup(QCursor::pos());
    };
    for (uPanel3* p : {t.panel, t.lastUsed, t.fileName}) {
        connect(p, &uPanel3::MouseDown, this, [this, index](int16_t, int16_t, float, float) { SelectTile(index); });
        connect(p, &uPanel3::DblClick, this, &frmChooseDatabase::okClicked);
        connect(p, &uPanel3::MouseUp, this, mouseUp);
    }
    connect(t.lastUsed, &uPanel3::Click, this, [this, index] { SelectTile(index); });
    connect(t.fileName, &uPanel3::Click, this, [this, index] { SelectTile(index); });
    t.icon->installEventFilter(this);
    t.icon->setProperty("tileIndex", index);
}

void frmChooseDatabase::destroyTile(int index)
{
    Tile& t = m_tiles[index - 1];
    if (index == 1) {
        for (QWidget* w : {static_cast<QWidget*>(t.panel), static_cast<QWidget*>(t.icon),
                           static_cast<QWidget*>(t.lastUsed), static_cast<QWidget*>(t.fileName)})
            w->hide();
        return;
    }
    delete t.panel;
    delete t.icon;
    delete t.lastUsed;
    delete t.fileName;
    t = Tile();
}

void frmChooseDatabase::SelectTile(int index)
{
    if (uPanel3* p = pnlDatabase(index); p && index <= m_panelCount)
        p->SetValue(1);
}

QString frmChooseDatabase::GetDatabaseIconKey(int32_t DBType)
{
    switch (DBType) {
    case edbtSonavel:
        return QStringLiteral("sonavel2");
    case edbtSonavelv3:
    case edbtSonavelv35:
        return QStringLiteral("sonavel3");
    case edbtBV2Mazzle:
    case edbtBV26Mazzle:
        return QStringLiteral("mazzle2");
    case edbtTarvikv3:
        return QStringLiteral("tarvik3");
    case 2:
        return QStringLiteral("kind2");
    case 12:
        return QStringLiteral("kind12");
    default:
        return QString();
    }
}

void frmChooseDatabase::RefreshDatabaseList()
{
    m_selectedIndex = 0;
    if (m_location.isEmpty() && m_connect.isEmpty() && !m_callback)
        return;
    DatabaseNameArray names;
    dispatch<int16_t>([&](_iDBCallback& c, bool& h) { return c.GetAllDatabaseNames(m_location, m_connect, names, h); });
    const int pointer = ui::MousePointer();
    ui::SetMousePointer(ui::vbHourglass);
    for (const Tile& t : m_tiles)
        if (t.panel)
            t.panel->SetValue(0);

    int count = 0;
    for (int n = 1; n <= names.UBound(); ++n) {
        const QString name = names.items[n];
        cDBInfoPtr info = dispatch<cDBInfoPtr>(
            [&](_iDBCallback& c, bool& h) { return c.GetDatabaseInformation(m_location, m_connect, name, true, h); });
        QCoreApplication::processEvents();
        if (!m_defaults)
            break;
        if (!info || (m_dbType != 0 && info->VLXDBType != m_dbType))
            continue;
        const int i = ++count;
        QString key = GetDatabaseIconKey(info->VLXDBType);
        if (info->VLXDBType == edbtBV26Mazzle && info->VLXVersion >= 2.605f)
            key = QStringLiteral("belvora3");
        createTile(i);
        Tile& t = m_tiles[i - 1];
        t.panel->show();
        t.panel->raise();
        t.panel->Tag = name;
        t.panel->SetCaption(info->Description);
        m_panelCount = i; // a tile of the list can be selected as soon as it is there
        t.panel->SetValue(name == m_chosenName ? 1 : 0);
        t.panel->setToolTip(QString());

        t.icon->setPixmap(TilePicture(key, QSize(px(kIconSize), py(kIconSize))));
        t.icon->show();
        t.icon->raise();

        if (info->LastAccessed > 0) {
            // The general date: the short date, and the long time when there is a time of day.
            t.lastUsed->SetCaption(vbrt::FormatDate(info->LastAccessed, QString()));
            t.lastUsed->show();
        } else {
            t.lastUsed->SetCaption(QString());
            t.lastUsed->hide();
        }
        t.lastUsed->raise();

        t.fileName->SetCaption(info->DBName);
        t.fileName->show();
        t.fileName->raise();
    }
    sizeTiles(count);
    int widest = 0;
    int top = 60;
    placeTiles(count, widest, top);
    m_panelCount = count;
    for (int i = static_cast<int>(m_tiles.size()); i > count; --i)
        if (m_tiles[i - 1].panel)
            destroyTile(i);
    while (m_tiles.size() > std::max(1, count))
        m_tiles.removeLast();
    if (m_panelCount > 0 && m_selectedIndex == 0)
        m_tiles[0].panel->SetValue(1);
    cmdOK->setEnabled(m_selectedIndex != 0);
    arrange(count > 0 ? widest : 0, count > 0 ? top : 60);
    ui::SetMousePointer(pointer == ui::vbHourglass ? ui::vbDefault : pointer);
}

void frmChooseDatabase::sizeTiles(int count)
{
    // The texts measured as they are drawn: the labels in the list area's font, the titles in the
    // tiles' own.
    const QFontMetrics labels(picDatabases->font());
    const QFontMetrics titles(arial(9.75, true));
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    int width = kPanelWidth;
    for (int i = 1; i <= count; ++i) {
        const Tile& t = m_tiles[i - 1];
        // The file name's label is at most the tile's width less 120 wide; the date's stays clear
        // of the icon; no word of the title is wider than the tile less its caption margin.
        width = std::max(width, tx(labels.horizontalAdvance(t.fileName->Caption())) + 240);
        if (!t.lastUsed->Caption().isEmpty())
            width = std::max(width, tx(labels.horizontalAdvance(t.lastUsed->Caption())) + 120 + 60 + kIconSize + 120);
        for (const QString& word : t.panel->Caption().split(whitespace))
            width = std::max(width, tx(titles.horizontalAdvance(word)) + 120 + 60);
    }
    width = std::min(width, kMostPanelWidth);
    int height = kPanelHeight;
    for (int i = 1; i <= count; ++i) {
        // The title, wrapped and centred, between the icon's row and the file name's label.
        const QString wrapped = uPanel3::WrapCaption(m_tiles[i - 1].panel->Caption(), px(width), titles);
        const int lines = static_cast<int>(wrapped.split(QStringLiteral("\r\n")).size());
        const int block =
            static_cast<int>(ui::PixelsToTwipsY(lines * titles.height()) + 0.5); // NOLINT(bugprone-incorrect-roundings)
        height = std::max(height, block + 2 * (60 + kIconSize));
    }
    m_panelWidth = width;
    m_panelHeight = std::min(height, kMostPanelHeight);
}

void frmChooseDatabase::placeTiles(int count, int& widest, int& top)
{
    const QFontMetrics metrics(picDatabases->font());
    const int w = m_panelWidth;
    const int h = m_panelHeight;
    int left = 60;
    int column = 0;
    top = 60;
    widest = 0;
    for (int i = 1; i <= count; ++i) {
        Tile& t = m_tiles[i - 1];
        ++column;
        if (column == 2 || column == 3) {
            left += w + 60;
        } else if (column == 4) {
            column = 1;
            left = 60;
            top += h + 60;
        }
        widest = std::max(widest, left);
        t.twips = QPoint(left, top);
        place(t.panel, left, top, w, h);

        // The icon box takes its picture's size; without a picture it keeps its own.
        const QPixmap picture = t.icon->pixmap();
        if (picture.isNull())
            place(t.icon, left + 60, top + 60, kIconSize, kIconSize);
        else
            t.icon->setGeometry(px(left + 60), py(top + 60), picture.width(), picture.height());

        if (!t.lastUsed->Caption().isEmpty()) {
            const int width = std::clamp(tx(metrics.horizontalAdvance(t.lastUsed->Caption())) + 120, 1, w - 120);
            place(t.lastUsed, left + w - 60 - width, top + 60, width, kLabelHeight);
        }
        const int width = std::clamp(tx(metrics.horizontalAdvance(t.fileName->Caption())) + 120, 1, w - 120);
        place(t.fileName, left + w - 60 - width, top + h - 60 - kLabelHeight, width, kLabelHeight);
    }
}

void frmChooseDatabase::arrange(int widestLeft, int lastTop)
{
    const int tile1Left = m_tiles[0].twips.isNull() ? 60 : m_tiles[0].twips.x();
    // Wide enough for the title bar to show the title whole beside the frame's buttons.
    const int listWidth =
        std::max(tile1Left + widestLeft + m_panelWidth + 60, tx(ui::TitleBarWidth(this)) - kListLeft - 90);
    const int listHeight = m_panelHeight + lastTop + 120;
    place(picDatabases, kListLeft, kListTop, listWidth, listHeight);
    pnlStatus->move((picDatabases->width() - pnlStatus->width()) / 2,
                    (picDatabases->height() - pnlStatus->height()) / 2);
    const int innerWidth = kListLeft + listWidth + 90;
    const int buttonsTop = kListTop + listHeight + 120;
    m_buttonsTop = buttonsTop;
    place(cmdCancel, innerWidth - 120 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdOK, innerWidth - 120 - kButtonWidth - 60 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdNew, 90, buttonsTop, 375, 375);
    setFixedSize(px(innerWidth), py(buttonsTop + kButtonHeight + 90));
    if (picDatabases->isVisible() && picDatabases->isEnabled())
        picDatabases->setFocus();
}

void frmChooseDatabase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (picDatabases->isEnabled())
        picDatabases->setFocus();
}

void frmChooseDatabase::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Each activation sets the height again, with a margin of 60 below the buttons.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_buttonsTop > 0)
        setFixedHeight(py(m_buttonsTop + kButtonHeight + 60));
}

void frmChooseDatabase::setMenuVisibility()
{
    const bool files = m_connect.isEmpty();
    m_actions[1]->setVisible(files);
    m_actions[4]->setVisible(files);
    m_actions[5]->setVisible(files);
    m_actions[6]->setVisible(files);
    m_actions[7]->setVisible(files);
}

void frmChooseDatabase::okClicked()
{
    if (m_selectedIndex > 0)
        hide();
}

void frmChooseDatabase::cancelClicked()
{
    m_chosenName.clear();
    hide();
}

void frmChooseDatabase::closeEvent(QCloseEvent* event)
{
    m_chosenName.clear();
    m_selectedIndex = 0;
    event->ignore();
    hide();
}

bool frmChooseDatabase::handleKey(int key)
{
    const int index = m_selectedIndex;
    const int count = m_panelCount;
    auto select = [&](int i) { SelectTile(std::clamp(i, 1, std::max(1, count))); };
    switch (key) {
    case Qt::Key_Left:
        if (count > 0 && index % 3 != 1)
            select(index - 1);
        return true;
    case Qt::Key_Right:
        if (count > 0 && index % 3 != 0 && index < count)
            select(index + 1);
        return true;
    case Qt::Key_Down:
        if (count > 0 && index + 3 <= count)
            select(index + 3);
        return false;
    case Qt::Key_Up:
        if (count > 0 && index > 3)
            select(index - 3);
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cmdOK->isEnabled())
            okClicked();
        return true;
    case Qt::Key_Escape:
        cancelClicked();
        return true;
    default:
        return false;
    }
}

bool frmChooseDatabase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && !mnuPopupEdit->isVisible())
            return handleKey(static_cast<QKeyEvent*>(event)->key());
    }
    if (auto* label = qobject_cast<QLabel*>(watched); label && label->property("tileIndex").isValid()) {
        const int index = label->property("tileIndex").toInt();
        if (event->type() == QEvent::MouseButtonPress) {
            SelectTile(index);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            okClicked();
        } else if (event->type() == QEvent::MouseButtonRelease && m_allowEdits) {
            setMenuVisibility();
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                mnuPopupEdit->popup(QCursor::pos());
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString frmChooseDatabase::AskForNewDatabase(bool create)
{
    QString name;
    if (modGoodInputBox::GoodInputBox(QStringLiteral("What is the name for the new Database?"),
                                      QStringLiteral("New Database"), QString(), 0, name, this, QString(), true) ||
        name.isEmpty())
        return QString();
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('\'')) ||
        name.contains(QLatin1Char('.')) || !vtDb1::RefusedNameMessage(name).isEmpty()) {
        const QString reserved = vtDb1::RefusedNameMessage(name);
        if (reserved.startsWith(QStringLiteral("The name")) && !name.contains(QLatin1Char('.')))
            ui::MsgBox(reserved, ui::vbExclamation);
        else
            ui::MsgBox(QStringLiteral("You must specify a valid name for the database and you cannot use \\ or ' or . "
                                      "characters"),
                       ui::vbExclamation);
        return QString();
    }
    // A catalog of a server has more rules, checked before the server is asked.
    if (!m_connect.isEmpty()) {
        const QString refused = vtDb1::RefusedServerNameMessage(name);
        if (!refused.isEmpty()) {
            ui::MsgBox(refused, ui::vbExclamation);
            return QString();
        }
    }
    cDBInfoPtr existing = dispatch<cDBInfoPtr>(
        [&](_iDBCallback& c, bool& h) { return c.GetDatabaseInformation(m_location, m_connect, name, true, h); });
    if (existing) {
        ui::MsgBox(QStringLiteral("A database with this name already exists"), ui::vbInformation);
        return QString();
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to create a new database called: \n") + name,
                   ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
        return QString();
    if (!create)
        return name;
    QString title;
    if (modGoodInputBox::GoodInputBox(QStringLiteral("What is the new Title for this database?"),
                                      QStringLiteral("New Database Title"), name, 0, title, this, QString(), true))
        return QString();
    if (title.isEmpty())
        title = name;
    if (!dispatch<bool>([&](_iDBCallback& c, bool& h) {
            return c.CreateDatabase(m_dbType, m_location, m_connect, name, title, h);
        }))
        return QString();
    m_chosenName = name;
    RefreshDatabaseList();
    if (m_callback)
        m_callback->DatabaseCreated(m_dbType, m_location, m_connect, name, title);
    return name;
}

void frmChooseDatabase::mnuCopyDatabase_Click()
{
    if (m_selectedIndex == 0)
        return;
    const QString source = m_tiles[m_selectedIndex - 1].fileName->Caption();
    const QString sourceTitle = m_tiles[m_selectedIndex - 1].panel->Caption();
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    pnlStatus->raise();
    lblFirstLine->setText(QStringLiteral("Copying Database..."));
    lblSecondLine->setText(QStringLiteral("Creating new database..."));
    pnlStatus->show();
    const QString copy = AskForNewDatabase(false);
    if (!copy.isEmpty()) {
        lblSecondLine->setText(QStringLiteral("Copying Database Contents..."));
        QCoreApplication::processEvents();
        if (dispatch<bool>([&](_iDBCallback& c, bool& h) {
                return c.CopyDatabase(m_dbType, m_location, m_connect, source, copy, h);
            })) {
            dispatch<bool>([&](_iDBCallback& c, bool& h) {
                return c.ReTitleDatabase(m_dbType, m_location, m_connect, copy,
                                         QStringLiteral("Copy of ") + sourceTitle, h);
            });
            if (m_callback)
                m_callback->DatabaseCopied(m_dbType, m_location, m_connect, source, copy);
            m_chosenName = copy;
            RefreshDatabaseList();
        }
    }
    pnlStatus->hide();
    cmdOK->setEnabled(m_selectedIndex != 0);
    cmdCancel->setEnabled(true);
}

void frmChooseDatabase::mnuChangeTitle_Click()
{
    if (m_selectedIndex == 0)
        return;
    uPanel3* panel = m_tiles[m_selectedIndex - 1].panel;
    const QString name = m_tiles[m_selectedIndex - 1].fileName->Caption();
    QString title;
    if (modGoodInputBox::GoodInputBox(QStringLiteral("What is the new Title for this database?"),
                                      QStringLiteral("Change database Title"), panel->Caption(), 0, title, this,
                                      QString(), true) ||
        title.isEmpty())
        return;
    if (dispatch<bool>([&](_iDBCallback& c, bool& h) {
            return c.ReTitleDatabase(m_dbType, m_location, m_connect, name, title, h);
        })) {
        if (m_callback)
            m_callback->DatabaseReTitled(m_dbType, m_location, m_connect, name, title);
        panel->SetCaption(title);
    }
}

void frmChooseDatabase::mnuChangeFilename_Click()
{
    if (m_selectedIndex == 0)
        return;
    const QString oldName = m_tiles[m_selectedIndex - 1].fileName->Caption();
    QString newName;
    if (modGoodInputBox::GoodInputBox(QStringLiteral("What is the new name for this database?"),
                                      QStringLiteral("Change database name"), oldName, 0, newName, this, QString(),
                                      true) ||
        newName.isEmpty())
        return;
    // The new name must stay a plain file name in the folder, and not the backups' name.
    const QString refused = vtDb1::RefusedNameMessage(newName);
    if (!refused.isEmpty()) {
        ui::MsgBox(refused, ui::vbExclamation);
        return;
    }
    const bool renamed = dispatch<bool>([&](_iDBCallback& c, bool& h) {
        return c.RenameDatabase(m_dbType, m_location, m_connect, oldName, newName, h);
    });
    RefreshDatabaseList();
    if (renamed && m_callback)
        m_callback->DatabaseRenamed(m_dbType, m_location, m_connect, oldName, newName);
}

void frmChooseDatabase::mnuDeleteDatabase_Click()
{
    if (m_selectedIndex == 0)
        return;
    const QString title = m_tiles[m_selectedIndex - 1].panel->Caption();
    const QString name = m_tiles[m_selectedIndex - 1].fileName->Caption();
    if (ui::MsgBox(QStringLiteral("Are you sure that you want to delete '") + title + QStringLiteral("'?"),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    if (ui::MsgBox(QStringLiteral("Are you really sure that you want to delete '") + title + QStringLiteral("'?"),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    const bool deleted = dispatch<bool>(
        [&](_iDBCallback& c, bool& h) { return c.DeleteDatabase(m_dbType, m_location, m_connect, name, h); });
    m_chosenName.clear();
    if (deleted) {
        RefreshDatabaseList();
        if (m_callback)
            m_callback->DatabaseDeleted(m_dbType, m_location, m_connect, name);
    }
}

QString frmChooseDatabase::ChooseDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                          bool AllowEdits, QWidget* ParentForm, const iDBCallbackPtr& Callback,
                                          const QString& DefaultDatabase)
{
    if (DBLocation.isEmpty() && DBConnect.isEmpty() && !Callback)
        return QString();
    const int pointer = ui::MousePointer();
    ui::SetMousePointer(ui::vbHourglass);
    QString result;
    {
        // Over the window it blocks: the form it was asked from, else the active window.
        frmChooseDatabase window(ParentForm ? ParentForm : ui::DialogOwner());
        window.m_chosenName = DefaultDatabase;
        window.m_allowEdits = AllowEdits;
        window.m_dbType = DBType;
        window.m_location = DBLocation;
        window.m_connect = DBConnect;
        if (auto renderer = window.m_tiles[0].panel->GraphicsRenderer())
            setBackground(&window, static_cast<uint32_t>(renderer->LightColour()));
        if (auto renderer = window.pnlStatus->GraphicsRenderer()) {
            for (QLabel* l : {window.lblFirstLine, window.lblSecondLine}) {
                QPalette pal = l->palette();
                pal.setColor(QPalette::Window, ui::ColourFromNumber(static_cast<uint32_t>(renderer->MainColour())));
                pal.setColor(QPalette::WindowText, ui::ColourFromNumber(static_cast<uint32_t>(renderer->TextColour())));
                l->setPalette(pal);
            }
        }
        window.cmdNew->setVisible(AllowEdits);
        window.m_callback = Callback;
        window.m_defaults = std::make_shared<iDBCallback>();
        window.RefreshDatabaseList();
        if (AllowEdits || window.m_panelCount > 1) {
            ui::SetMousePointer(ui::vbDefault);
            if (ui::Unattended())
                ui::EndUnattendedRun(QStringLiteral("Choose Database:"));
            window.setModal(true);
            window.exec();
            result = window.m_chosenName;
        } else {
            result = window.m_tiles[0].panel->Tag;
            if (window.m_panelCount == 0)
                result.clear();
        }
        window.m_callback.reset();
        window.m_defaults.reset();
    }
    ui::SetMousePointer(pointer == ui::vbHourglass ? ui::vbDefault : pointer);
    return result;
}
