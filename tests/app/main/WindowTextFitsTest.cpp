// Every text of every window shows whole. Each window of the window catalogue (the window makers'
// registry and every other window the program opens) is opened over the main window, started on a
// generated station, offscreen at 96 dpi with the system's fonts, and on each of its pages every
// visible text is measured with its control's font against the room the style gives it: labels
// (word-wrapped ones by their height), push, check, radio and tool buttons, tab captions, group box
// titles, header sections, the current entry of a drop-down list, the cells an item view shows and
// the entries of every drop-down list when it opens (which also stays within the screen), each of
// which also shows whole in the drop-down's box when chosen. A text may not reach outside the
// windows it sits in, and no two texts may overlap.
// On the test X server (1024x768, as a station's small monitor) the same check runs with the main
// window at the first start's size (1000x720, which the offscreen screen cannot hold), under
// openbox, whose title bars must show each window's title whole; there a list or grid scrolls
// sideways only when its columns' texts need it and its window has no room to grow.
// Each child window also opens inside the visible part of the main window's area, at the main
// window's first size and at a large one, shows its views with room, its command buttons in view
// without scrolling, a list or grid at no less than the size it was made at and as wide as its
// headings need where the area has room, the program's icon in its title bar, and leaves no frame
// behind once closed.

#include "StartedMainSupport.h"

#include "tests/support/XServer.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/frmChooseOption.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"
#include "tools/screenshots/WindowCatalogue.h"
#include "tools/stationgen/DemoCarts.h"
#include "tools/stationgen/DemoUsers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Texts that are meant not to show whole (a long path in a fixed box, say), each with its reason:
// the window (its catalogue name, which also matches its forms: "frmGoodInputBox" matches
// "frmGoodInputBox.List"; empty for every window) and the control's object name (or a parent's).
// None at present: every text of every window shows whole.
struct Exception {
    const char* window;
    const char* control;
    const char* reason;
};
const std::vector<Exception> kExceptions = {};

bool excepted(const QString& window, const QWidget* control)
{
    for (const Exception& e : kExceptions) {
        const QString name = QString::fromLatin1(e.window);
        if (!name.isEmpty() && window != name && !window.startsWith(name + QLatin1Char('.')))
            continue;
        for (const QWidget* w = control; w; w = w->parentWidget())
            if (w->objectName() == QLatin1String(e.control))
                return true;
    }
    return false;
}

// The control as a report names it: its object name (or class) and the names of the parents
// between it and the window that have one.
QString nameOf(const QWidget* control)
{
    QStringList parts;
    parts << (control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                              : control->objectName());
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            parts.prepend(w->objectName());
        if (w->isWindow() || w->inherits("QMdiSubWindow"))
            break;
    }
    return parts.join(QLatin1Char('/'));
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// What the checks found on one page of one window.
class TextFitCheck {
public:
    TextFitCheck(QWidget* window, QString windowName) : m_window(window), m_name(std::move(windowName)) {}

    QStringList Run()
    {
        const QList<QWidget*> all = m_window->findChildren<QWidget*>();
        std::vector<QWidget*> controls{m_window};
        controls.insert(controls.end(), all.begin(), all.end());
        for (QWidget* w : controls) {
            if (!w->isVisible() || excepted(m_name, w))
                continue;
            if (auto* chooserPanel = dynamic_cast<frmChooseOption::Panel*>(w))
                checkChooserPanel(chooserPanel);
            else if (auto* label = qobject_cast<QLabel*>(w))
                checkLabel(label);
            else if (auto* push = qobject_cast<QPushButton*>(w))
                checkPushButton(push);
            else if (auto* box = qobject_cast<QCheckBox*>(w))
                checkIndicatorButton(box, QStyle::SE_CheckBoxContents);
            else if (auto* radio = qobject_cast<QRadioButton*>(w))
                checkIndicatorButton(radio, QStyle::SE_RadioButtonContents);
            else if (auto* tool = qobject_cast<QToolButton*>(w))
                checkToolButton(tool);
            if (auto* tabs = qobject_cast<QTabBar*>(w))
                checkTabBar(tabs);
            if (auto* group = qobject_cast<QGroupBox*>(w))
                checkGroupBox(group);
            if (auto* header = qobject_cast<QHeaderView*>(w))
                checkHeader(header);
            if (auto* combo = qobject_cast<QComboBox*>(w))
                checkCombo(combo);
            // (A drop-down list's own view is checked with its list, opened.)
            if (auto* view = qobject_cast<QAbstractItemView*>(w);
                view && !qobject_cast<QHeaderView*>(w) && view->window()->windowType() != Qt::Popup)
                checkCells(view, QString());
            // (At the first start's size: offscreen the screen is smaller than the windows'
            // columns were made for.)
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && testsupport::OnTestXServer() &&
                                                                  !qobject_cast<QHeaderView*>(w) &&
                                                                  view->window()->windowType() != Qt::Popup)
                checkSideways(view);
        }
        checkOverlaps();
        checkTitle();
        return m_faults;
    }

private:
    void fault(const QWidget* control, const QString& text, const QString& why)
    {
        m_faults << QStringLiteral("%1 \"%2\": %3").arg(nameOf(control), text.left(80), why);
    }
    // A text that needs `need` where the style gives it `room` (both in the control's pixels).
    void measure(const QWidget* control, const QString& text, const QSize& need, const QRect& room,
                 Qt::Alignment alignment = Qt::AlignCenter)
    {
        if (need.width() > room.width())
            fault(control, text, QStringLiteral("needs %1 pixels wide, has %2").arg(need.width()).arg(room.width()));
        if (need.height() > room.height())
            fault(control, text, QStringLiteral("needs %1 pixels high, has %2").arg(need.height()).arg(room.height()));
        checkInside(control, text, QStyle::alignedRect(Qt::LeftToRight, alignment, need, room));
    }
    // The drawn text must lie inside the control and every window part around it, except inside
    // a scrolled area (which moves its content into view).
    void checkInside(const QWidget* control, const QString& text, const QRect& drawn)
    {
        QRect r = drawn.intersected(QRect(drawn.topLeft(), drawn.size()));
        const QWidget* w = control;
        while (w && !w->isWindow()) {
            const QWidget* parent = w->parentWidget();
            if (qobject_cast<const QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr) &&
                parent == static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport())
                return;
            r.translate(w->pos());
            if (!parent->rect().contains(r)) {
                fault(control, text,
                      QStringLiteral("reaches outside %1 (%2 at %3,%4 in %5)")
                          .arg(nameOf(parent), sizeText(r.size()))
                          .arg(r.x())
                          .arg(r.y())
                          .arg(sizeText(parent->size())));
                return;
            }
            w = parent;
        }
    }

    void checkLabel(QLabel* label)
    {
        const QString text = label->text();
        if (text.trimmed().isEmpty() || !label->pixmap().isNull())
            return;
        QRect room = label->contentsRect();
        const int margin = label->margin();
        room.adjust(margin, margin, -margin, -margin);
        const QFontMetrics fm = label->fontMetrics();
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        const Qt::Alignment align = label->alignment();
        if (indent > 0) {
            if (align & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (align & Qt::AlignRight)
                room.setRight(room.right() - indent);
        }
        const bool rich =
            label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize need;
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(text);
            if (label->wordWrap())
                document.setTextWidth(room.width());
            need = QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
        } else {
            const int mnemonic = label->buddy() ? Qt::TextShowMnemonic : 0;
            const int flags = mnemonic | (label->wordWrap() ? Qt::TextWordWrap : 0);
            need = fm.boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags, text).size();
        }
        measure(label, text, need, room, align);
        m_texts.push_back({label, QStyle::alignedRect(Qt::LeftToRight, align, need, room), text});
    }

    static int mnemonicWidth(const QFontMetrics& fm, const QString& text)
    {
        return fm.size(Qt::TextShowMnemonic, text).width();
    }

    void checkPushButton(QPushButton* button)
    {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = QStyleOptionButton::None;
        if (button->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (button->menu())
            option.features |= QStyleOptionButton::HasMenu;
        if (button->autoDefault() || button->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics fm = button->fontMetrics();
        QSize need(mnemonicWidth(fm, text), fm.height());
        if (!option.icon.isNull()) {
            need.rwidth() += option.iconSize.width() + 4;
            need.setHeight(std::max(need.height(), option.iconSize.height()));
        }
        if (button->menu())
            need.rwidth() += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        measure(button, text, need, room);
        m_texts.push_back({button, button->rect(), text});
    }

    void checkIndicatorButton(QAbstractButton* button, QStyle::SubElement contents)
    {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect room = button->style()->subElementRect(contents, &option, button);
        const QFontMetrics fm = button->fontMetrics();
        QSize need(mnemonicWidth(fm, text), fm.height());
        if (!option.icon.isNull())
            need.rwidth() += option.iconSize.width() + 4;
        measure(button, text, need, room, Qt::AlignLeft | Qt::AlignVCenter);
        const QRect indicator = button->style()->subElementRect(
            contents == QStyle::SE_CheckBoxContents ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator,
            &option, button);
        m_texts.push_back(
            {button,
             indicator.united(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter, need, room)),
             text});
    }

    void checkToolButton(QToolButton* button)
    {
        const QString text = button->text();
        const Qt::ToolButtonStyle style = button->toolButtonStyle();
        if (text.isEmpty() || style == Qt::ToolButtonIconOnly || (style == Qt::ToolButtonFollowStyle))
            return;
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.toolButtonStyle = style;
        option.subControls = QStyle::SC_ToolButton;
        if (button->popupMode() == QToolButton::MenuButtonPopup)
            option.subControls |= QStyle::SC_ToolButtonMenu;
        if (button->menu())
            option.features |= QStyleOptionToolButton::HasMenu;
        QRect room = button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button);
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        room.adjust(frame, frame, -frame, -frame);
        if (button->popupMode() == QToolButton::InstantPopup && button->menu())
            room.setRight(room.right() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
        const QFontMetrics fm = button->fontMetrics();
        QSize need(mnemonicWidth(fm, text), fm.height());
        if (!option.icon.isNull() && style == Qt::ToolButtonTextBesideIcon) {
            need.rwidth() += option.iconSize.width() + 4;
            need.setHeight(std::max(need.height(), option.iconSize.height()));
        } else if (!option.icon.isNull() && style == Qt::ToolButtonTextUnderIcon) {
            need.setWidth(std::max(need.width(), option.iconSize.width()));
            need.rheight() += option.iconSize.height() + 3;
        }
        measure(button, text, need, room);
        m_texts.push_back({button, button->rect(), text});
    }

    void checkChooserPanel(frmChooseOption::Panel* panel)
    {
        const QString text = panel->Caption();
        if (text.isEmpty())
            return;
        // The panel draws its caption inside its contents less 4 pixels left and 2 right.
        const QRect room = panel->contentsRect().adjusted(4, 0, -2, 0);
        const QFontMetrics fm = panel->fontMetrics();
        measure(panel, text, QSize(mnemonicWidth(fm, text), fm.height()), room, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void checkTabBar(QTabBar* bar)
    {
        const QFontMetrics fm = bar->fontMetrics();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = bar->tabText(i);
            QStyleOptionTab option;
            option.initFrom(bar);
            option.rect = bar->tabRect(i);
            option.text = text;
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.shape = bar->shape();
            option.documentMode = bar->documentMode();
            if (!bar->rect().contains(option.rect)) {
                fault(bar, text, QStringLiteral("tab does not fit in its tab bar"));
                continue;
            }
            const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const QSize need(mnemonicWidth(fm, text), fm.height());
            if (need.width() > room.width() || need.height() > room.height())
                fault(bar, text,
                      QStringLiteral("tab text needs %1, has %2").arg(sizeText(need), sizeText(room.size())));
        }
    }

    void checkGroupBox(QGroupBox* group)
    {
        const QString text = group->title();
        if (text.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = text;
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = Qt::Alignment(group->alignment());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const QFontMetrics fm = group->fontMetrics();
        const QSize need(mnemonicWidth(fm, text), fm.height());
        if (!group->rect().contains(label) || label.width() < need.width())
            fault(group, text,
                  QStringLiteral("title needs %1 from x %2, the box is %3")
                      .arg(sizeText(need))
                      .arg(label.x())
                      .arg(sizeText(group->size())));
        m_texts.push_back({group, label, text});
    }

    void checkHeader(QHeaderView* header)
    {
        const QAbstractItemModel* model = header->model();
        if (!model)
            return;
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0)
                continue;
            const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QStyleOptionHeader option;
            option.initFrom(header);
            option.section = logical;
            option.text = text;
            option.orientation = header->orientation();
            option.textAlignment = header->defaultAlignment();
            const int position = header->sectionViewportPosition(logical);
            option.rect = header->orientation() == Qt::Horizontal
                              ? QRect(position, 0, header->sectionSize(logical), header->height())
                              : QRect(0, position, header->width(), header->sectionSize(logical));
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
                option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                          : QStyleOptionHeader::SortUp;
            QFont font = header->font();
            if (const QVariant f = model->headerData(logical, header->orientation(), Qt::FontRole); f.isValid())
                font = f.value<QFont>();
            // A header that elides draws its text inside the label's room; one that does not draws
            // it over the section, inside its lines.
            const QRect room = header->textElideMode() != Qt::ElideNone
                                   ? header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header)
                                   : option.rect.adjusted(1, 1, -1, -1);
            const QSize need = QFontMetrics(font).size(0, text);
            if (need.width() > room.width() || need.height() > room.height())
                fault(header, text,
                      QStringLiteral("section %1 needs %2, has %3")
                          .arg(logical)
                          .arg(sizeText(need), sizeText(room.size())));
        }
    }

    void checkCombo(QComboBox* combo)
    {
        if (!combo->isEditable() && !combo->currentText().isEmpty()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.frame = combo->hasFrame();
            option.currentText = combo->currentText();
            option.currentIcon = combo->itemIcon(combo->currentIndex());
            option.iconSize = combo->iconSize();
            QRect room =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            room.adjust(1, 0, -1, 0);
            const QFontMetrics fm = combo->fontMetrics();
            QSize need(fm.horizontalAdvance(option.currentText), fm.height());
            if (!option.currentIcon.isNull())
                need.rwidth() += option.iconSize.width() + 4;
            measure(combo, option.currentText, need, room, Qt::AlignLeft | Qt::AlignVCenter);
            // Any other entry the user may choose shows whole there too: the widest that does not.
            int widest = -1;
            int widestNeed = room.width();
            for (int i = 0; combo->isEnabled() && i < combo->count(); ++i) {
                // (Blanks at its end draw nothing.)
                QString shown = combo->itemText(i);
                while (shown.endsWith(QLatin1Char(' ')))
                    shown.chop(1);
                int width = fm.horizontalAdvance(shown);
                if (!combo->itemIcon(i).isNull())
                    width += option.iconSize.width() + 4;
                if (i != combo->currentIndex() && width > widestNeed) {
                    widest = i;
                    widestNeed = width;
                }
            }
            if (widest >= 0)
                fault(combo, combo->itemText(widest),
                      QStringLiteral("chosen, needs %1 pixels wide, has %2").arg(widestNeed).arg(room.width()));
        }
        // The drop-down list, opened: its entries show whole, within the screen.
        if (combo->count() == 0 || !combo->isEnabled())
            return;
        combo->showPopup();
        windowcatalogue::Settle();
        QWidget* popup = combo->view()->window();
        const QRect screen = combo->screen() ? combo->screen()->availableGeometry() : QRect();
        if (popup->isVisible()) {
            if (screen.isValid() && popup->width() > screen.width())
                fault(combo, combo->itemText(0),
                      QStringLiteral("drop-down list is %1 pixels wide, the screen %2")
                          .arg(popup->width())
                          .arg(screen.width()));
            checkCells(combo->view(), QStringLiteral(" (drop-down list)"));
        }
        combo->hidePopup();
        windowcatalogue::Settle();
    }

    void checkCells(QAbstractItemView* view, const QString& where)
    {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QRect visible = view->viewport()->rect();
        QStyleOptionViewItem base;
        base.initFrom(view);
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int column = 0; column < model->columnCount(root); ++column) {
                const QModelIndex index = model->index(row, column, root);
                const QRect cell = view->visualRect(index);
                if (!cell.isValid() || cell.width() <= 0 || !visible.intersects(cell))
                    continue;
                const QString text = model->data(index, Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    continue;
                QFont font = view->font();
                if (const QVariant f = model->data(index, Qt::FontRole); f.isValid())
                    font = f.value<QFont>();
                const QFontMetrics fm(font);
                int width = 0;
                for (const QString& line : text.split(QLatin1Char('\n')))
                    width = std::max(width, fm.horizontalAdvance(line));
                int room = cell.width() - 2 * margin;
                if (model->data(index, Qt::DecorationRole).isValid())
                    room -= view->iconSize().isValid() ? view->iconSize().width() + 2 * margin
                                                       : base.decorationSize.width() + 2 * margin;
                if (model->data(index, Qt::CheckStateRole).isValid())
                    room -= view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 2 * margin;
                const int lines = int(text.count(QLatin1Char('\n'))) + 1;
                const int height = fm.height() + (lines - 1) * fm.lineSpacing();
                if (width > room)
                    fault(view, text,
                          QStringLiteral("cell %1,%2%3 needs %4 pixels wide, has %5")
                              .arg(row)
                              .arg(column)
                              .arg(where)
                              .arg(width)
                              .arg(room));
                else if (height > cell.height())
                    fault(view, text,
                          QStringLiteral("cell %1,%2%3 needs %4 pixels high, has %5")
                              .arg(row)
                              .arg(column)
                              .arg(where)
                              .arg(height)
                              .arg(cell.height()));
            }
        }
    }

    // The width the window has room to grow to: a child window the main window's area's visible
    // part, any other window its screen's available part, each less the frame around it.
    static int roomToGrow(const QWidget* window)
    {
        if (auto* frame = qobject_cast<const QMdiSubWindow*>(window->parentWidget()); frame && frame->mdiArea())
            return frame->mdiArea()->viewport()->width() - (frame->width() - window->width());
        const QScreen* screen = window->screen();
        if (!screen)
            return window->width();
        return screen->availableGeometry().width() - (window->frameGeometry().width() - window->width());
    }

    // A view that scrolls sideways (its columns or cells wider than the room it shows them in)
    // does so only when its columns' texts need it and its window cannot grow; a view that cannot
    // scroll sideways cuts them.
    void checkSideways(QAbstractItemView* view)
    {
        const QHeaderView* header = nullptr;
        if (auto* tree = qobject_cast<QTreeView*>(view); tree && !tree->isHeaderHidden())
            header = tree->header();
        else if (auto* table = qobject_cast<QTableView*>(view); table && table->horizontalHeader()->isVisible())
            header = table->horizontalHeader();
        const int seen = view->viewport()->width();
        const int wide = header ? header->length() : seen + view->horizontalScrollBar()->maximum();
        if (wide <= seen)
            return;
        // The text named: the first heading the view's edge cuts, else the view's first cell.
        QString text;
        if (header && header->model()) {
            for (int visual = 0; visual < header->count() && text.isEmpty(); ++visual) {
                const int logical = header->logicalIndex(visual);
                if (!header->isSectionHidden(logical) &&
                    header->sectionViewportPosition(logical) + header->sectionSize(logical) > seen)
                    text = header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
            }
        } else if (view->model() && view->model()->rowCount(view->rootIndex()) > 0) {
            text = view->model()->index(0, 0, view->rootIndex()).data(Qt::DisplayRole).toString();
        }
        if (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            fault(view, text, QStringLiteral("the view cuts its columns at %1 of %2 pixels").arg(seen).arg(wide));
            return;
        }
        // Columns wider than their headings and the cells shown need: the view has room for them.
        if (header) {
            int need = 0;
            for (int logical = 0; logical < header->count(); ++logical)
                if (!header->isSectionHidden(logical))
                    need += std::max(header->sectionSizeHint(logical), view->sizeHintForColumn(logical));
            if (need <= seen) {
                fault(view, text,
                      QStringLiteral("the view scrolls sideways (%1 of %2 pixels shown) though its columns' texts "
                                     "need only %3")
                          .arg(seen)
                          .arg(wide)
                          .arg(need));
                return;
            }
        }
        const QWidget* window = view->window();
        for (const QWidget* w = view; w && !w->isWindow(); w = w->parentWidget())
            if (qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
                window = w;
        const int room = roomToGrow(window);
        if (window->width() < room)
            fault(view, text,
                  QStringLiteral("the view scrolls sideways (%1 of %2 pixels shown) while its window, %3 wide, "
                                 "has room to grow to %4")
                      .arg(seen)
                      .arg(wide)
                      .arg(window->width())
                      .arg(room));
    }

    // The title a window manager draws over the window shows whole: on the test X server, under
    // openbox with its default theme, whose title bar centres the title ("sans 8 bold") between
    // the window's icon and its three buttons, keeping 57 pixels of the window's width on each
    // side of it (as the server shows it: a title 112 pixels wide is cut in a window 219 wide and
    // whole in one 230 wide; one of 170 pixels cut at 280, whole at 290).
    void checkTitle()
    {
        if (!m_window->isWindow() || !testsupport::OnTestXServer() || m_window->windowTitle().isEmpty() ||
            !testsupport::FrameExtents(m_window))
            return;
        constexpr int kTitleBarSide = 57;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8);
        font.setBold(true);
        const QString title = m_window->windowTitle();
        const int need = QFontMetrics(font).horizontalAdvance(title);
        const int room = m_window->width() - 2 * kTitleBarSide;
        if (need > room)
            fault(m_window, title,
                  QStringLiteral("the window manager's title bar gives the title %1 pixels of the %2 it needs (the "
                                 "window is %3 wide)")
                      .arg(room)
                      .arg(need)
                      .arg(m_window->width()));
    }

    // Whether a control paints its whole rectangle (so that it hides what lies below it).
    static bool opaque(const QWidget* w)
    {
        return w->autoFillBackground() || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
               qobject_cast<const QPushButton*>(w) || qobject_cast<const QProgressBar*>(w);
    }

    // No two texts of one parent overlap, and no text lies below a control of its parent that
    // paints over it.
    void checkOverlaps()
    {
        for (size_t i = 0; i < m_texts.size(); ++i) {
            const Placed& a = m_texts[i];
            const QWidget* parent = a.control->parentWidget();
            if (a.control->isWindow() || !parent)
                continue;
            const QRect ra = a.drawn.translated(a.control->pos());
            bool above = false; // the children after the text's control are drawn over it
            for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == a.control) {
                    above = true;
                    continue;
                }
                if (other->isWindow() || !other->isVisible())
                    continue;
                const auto placed = std::find_if(m_texts.begin(), m_texts.end(),
                                                 [other](const Placed& p) { return p.control == other; });
                // Two texts are compared once, by their drawn texts.
                if (placed != m_texts.end() && size_t(placed - m_texts.begin()) < i)
                    continue;
                if (placed == m_texts.end() && !(above && opaque(other)))
                    continue;
                const QRect rb = placed != m_texts.end() ? placed->drawn.translated(other->pos()) : other->geometry();
                if (ra.intersects(rb))
                    fault(a.control, a.text,
                          QStringLiteral("overlaps %1 (%2,%3 %4 and %5,%6 %7)")
                              .arg(nameOf(other))
                              .arg(ra.x())
                              .arg(ra.y())
                              .arg(sizeText(ra.size()))
                              .arg(rb.x())
                              .arg(rb.y())
                              .arg(sizeText(rb.size())));
            }
        }
    }

    struct Placed {
        QWidget* control;
        QRect drawn; // in the control's pixels
        QString text;
    };
    QWidget* m_window;
    QString m_name;
    QStringList m_faults;
    std::vector<Placed> m_texts;
};

// The catalogue's names as the program's services list them.
std::vector<QString> catalogueNames()
{
    InstallProgramServices();
    const QStringList names = windowcatalogue::WindowNames();
    vbrt::ResetProgramHolders();
    return {names.begin(), names.end()};
}

class WindowTextFits : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        // On the test X server (1024x768), under its window manager, whose frames and title bars
        // the windows get as a station's staff see them.
        if (testsupport::OnTestXServer()) {
            QString why;
            windowManager = testsupport::WindowManager::Start(testsupport::WindowManager::Kind::Openbox, &why);
            ASSERT_TRUE(windowManager) << why.toStdString();
        }
        // A generated station, the only one in the data folder, so the start-up opens it; with a
        // cart store and its play logs for a window that shows plays.
        const std::function<void(stationgen::StationOptions&)> carts = [](stationgen::StationOptions& options) {
            options.Carts = 60;
            stationgen::PresetCartStoreStart(options);
        };
        ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation(
            {300, 60, 14, 7}, main, windowcatalogue::NeedsPlays(GetParam()) ? carts : nullptr));
        // The main window at the first start's size where the screen holds it (the X server's;
        // the offscreen screen is smaller).
        if (testsupport::OnTestXServer()) {
            ASSERT_EQ(main->size(), QSize(1000, 720));
        }
        // The demonstration's second user, so that the directory's windows list a user beside the
        // computer's account, with a name as long as a member of staff's.
        try {
            stationgen::AddDemonstrationUser();
        } catch (const vbrt::VbError& e) {
            FAIL() << "the second user could not be made: " << e.description().toStdString();
        }
    }
    void TearDown() override
    {
        main.reset();
        windowManager.reset();
    }

    std::unique_ptr<testsupport::WindowManager> windowManager;
    std::unique_ptr<frmMain> main;
};

TEST_P(WindowTextFits, EveryTextShowsWhole)
{
    const QString name = GetParam();
    QStringList faults;
    QSet<QString> found;
    QStringList pages;
    const bool opened = windowcatalogue::OpenWindow(name, *main, [&](QWidget* window, const QString& page) {
        pages << (page.isEmpty() ? QStringLiteral("(as opened)") : page);
        // A text found on an earlier page (one the pages share) is told once.
        for (const QString& f : TextFitCheck(window, name).Run()) {
            if (!found.contains(f))
                faults << (page.isEmpty() ? f : page + QStringLiteral(": ") + f);
            found << f;
        }
    });
    ASSERT_TRUE(opened) << name.toStdString() << " did not come up";
    EXPECT_FALSE(pages.isEmpty());
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ", " << faults.size() << " texts that do not fit:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// Where a child window opened in the main window's area, and what it shows there: its frame lies
// inside the area's visible part (along a side where it is larger than the part, it starts at the
// part's edge and is no larger than its minimum), and each view it shows (a list, a grid, a text) has room, a list with
// entries showing at least one.
QStringList placementFaults(QWidget* window, QMdiArea* area)
{
    QStringList faults;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()); frame && frame->mdiArea() == area) {
        const QRect at = frame->geometry();
        const QSize room = area->viewport()->size();
        const QSize least = frame->minimumSizeHint().expandedTo(frame->minimumSize());
        const auto inside = [](int start, int length, int least, int room) {
            return start >= 0 && (start + length <= room || (start == 0 && length <= least));
        };
        if (!inside(at.x(), at.width(), least.width(), room.width()) ||
            !inside(at.y(), at.height(), least.height(), room.height()))
            faults << QStringLiteral("the frame at %1,%2 %3 (no smaller than %4) lies outside the area's %5")
                          .arg(at.x())
                          .arg(at.y())
                          .arg(sizeText(at.size()), sizeText(least), sizeText(room));
    }
    for (QAbstractScrollArea* view : window->findChildren<QAbstractScrollArea*>()) {
        if (!view->isVisible() || qobject_cast<QHeaderView*>(view))
            continue;
        const QSize seen = view->viewport()->size();
        if (seen.width() <= 0 || seen.height() <= 0) {
            faults << nameOf(view) + QStringLiteral(" shows nothing (%1)").arg(sizeText(seen));
            continue;
        }
        auto* items = qobject_cast<QAbstractItemView*>(view);
        const QAbstractItemModel* model = items ? items->model() : nullptr;
        if (model && model->rowCount(items->rootIndex()) > 0 && model->columnCount(items->rootIndex()) > 0 &&
            !items->viewport()->rect().intersects(items->visualRect(model->index(0, 0, items->rootIndex()))) &&
            !items->indexAt(QPoint(1, 1)).isValid())
            faults << nameOf(view) + QStringLiteral(" shows none of its %1 entries in %2")
                                         .arg(model->rowCount(items->rootIndex()))
                                         .arg(sizeText(seen));
    }
    return faults;
}

// Every button and tab strip the window shows lies inside the visible part of the main window's
// area (for a window grown by a panel or an expander: the panel's controls and the window's own
// show without scrolling the area).
QStringList outOfAreaFaults(QWidget* window, QMdiArea* area)
{
    QStringList faults;
    QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(window);
    if (!frame || frame->mdiArea() != area)
        return faults;
    const QRect room = area->viewport()->rect();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QTabBar*>(control)))
            continue;
        const QRect at(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        if (!room.contains(at))
            faults << QStringLiteral("%1 \"%2\" lies outside the area's %3 (%4 at %5,%6)")
                          .arg(nameOf(control),
                               qobject_cast<QAbstractButton*>(control)
                                   ? static_cast<QAbstractButton*>(control)->text()
                                   : static_cast<QTabBar*>(control)->tabText(
                                         std::max(0, static_cast<QTabBar*>(control)->count() - 1)),
                               sizeText(room.size()), sizeText(at.size()))
                          .arg(at.x())
                          .arg(at.y());
    }
    return faults;
}

// Whether the button ends or applies a window's work: OK, Apply, Cancel or Close (by name or caption).
bool isCommandButton(const QAbstractButton* button)
{
    const QString caption = button->text().remove(QLatin1Char('&')).trimmed();
    for (const char* word : {"OK", "Apply", "Cancel", "Close"})
        if (button->objectName() == QStringLiteral("cmd") + QLatin1String(word) || caption == QLatin1String(word))
            return true;
    return false;
}

// The command buttons of a window and the buttons in a row with them (beside them in the same
// parent) lie in view as the window opens, without scrolling: inside every part around them up to
// the window, and for a child window up to the visible part of the main window's area.
QStringList commandButtonFaults(QWidget* window, QMdiArea* area)
{
    QStringList faults;
    QWidget* frame = ChildWindowPlacing::FrameOf(window);
    QWidget* last = frame && qobject_cast<QMdiSubWindow*>(frame)->mdiArea() == area ? area->viewport() : window;
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* command : buttons) {
        if (!command->isVisibleTo(window) || !isCommandButton(command))
            continue;
        for (QAbstractButton* button : buttons) {
            const QRect a = command->geometry();
            const QRect b = button->geometry();
            if (button->parentWidget() != command->parentWidget() || !button->isVisibleTo(window) ||
                b.bottom() < a.top() || b.top() > a.bottom())
                continue;
            QRect r = button->rect();
            for (QWidget* w = button; w != last && w->parentWidget(); w = w->parentWidget()) {
                r.translate(w->pos());
                if (!w->parentWidget()->rect().contains(r)) {
                    faults << QStringLiteral("%1 \"%2\" is out of view: it reaches outside %3 (%4 at %5,%6 in %7)")
                                  .arg(nameOf(button), button->text(), nameOf(w->parentWidget()), sizeText(r.size()))
                                  .arg(r.x())
                                  .arg(r.y())
                                  .arg(sizeText(w->parentWidget()->size()));
                    break;
                }
            }
        }
    }
    faults.removeDuplicates();
    return faults;
}

// A child window that shows a list or a grid opens no smaller than the size it was made at (where
// the area's visible part holds it), and as wide as its grids' headings need while the area has
// room.
QStringList listSizeFaults(QWidget* window, QMdiArea* area)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame || frame->mdiArea() != area)
        return {};
    const QList<QAbstractItemView*> views = window->findChildren<QAbstractItemView*>();
    if (std::none_of(views.begin(), views.end(), [window](const QAbstractItemView* view) {
            return view->isVisibleTo(window) && !qobject_cast<const QHeaderView*>(view) &&
                   view->window()->windowType() != Qt::Popup;
        }))
        return {};
    QStringList faults;
    const QSize most = area->viewport()->size() - (frame->size() - window->size());
    const QSize made = windowcatalogue::MadeSize(window);
    if (made.isValid() && (window->width() < std::min(made.width(), most.width()) ||
                           window->height() < std::min(made.height(), most.height())))
        faults << QStringLiteral("it opens at %1, smaller than the %2 it was made at (the area holds %3)")
                      .arg(sizeText(window->size()), sizeText(made), sizeText(most));
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(window) || header->orientation() != Qt::Horizontal)
            continue;
        const int need = header->length() - header->width();
        if (need > 0 && window->width() < most.width())
            faults << QStringLiteral("%1: its headings need %2 pixels more, and the window is %3 wide of %4")
                          .arg(nameOf(header))
                          .arg(need)
                          .arg(window->width())
                          .arg(most.width());
    }
    return faults;
}

// Every window of the catalogue, opened over a main window of its first size and of a large one:
// a child window opens inside the area's visible part with its views shown, stays inside when
// the area's windows are tiled and when a button of it opens a panel or an expander (its
// controls then in view too), and once closed as a
// user would (its Cancel or Close button, else the frame's close box) it leaves no frame behind.
TEST_P(WindowTextFits, OpensInsideTheAreaAndLeavesNoFrame)
{
    const QString name = GetParam();
    QMdiArea* area = main->MdiArea();
    ASSERT_NE(area, nullptr);
    for (const QSize& size : {QSize(1000, 720), QSize(1600, 1000)}) {
        SCOPED_TRACE(sizeText(size).toStdString());
        main->resize(size);
        windowcatalogue::Settle();
        const QList<QMdiSubWindow*> before = area->subWindowList();
        QStringList faults;
        // What closing the window asks is answered (and recorded) once the window is up.
        std::optional<testsupport::ScriptedAnswerer> answerer;
        const bool opened = windowcatalogue::OpenWindow(name, *main, [&](QWidget* window, const QString& page) {
            // Grown by a panel or an expander, it still lies inside, its controls in view.
            if (windowcatalogue::IsPanelPage(page)) {
                for (const QString& fault :
                     placementFaults(window, area) + commandButtonFaults(window, area) + outOfAreaFaults(window, area))
                    faults << page + QStringLiteral(": ") + fault;
                return;
            }
            if (answerer || !page.isEmpty())
                return;
            answerer.emplace();
            answerer->boxRule = [](const testsupport::AskedDialog& box) {
                const int kind = box.buttons & 7;
                return kind == ui::vbOKOnly ? ui::vbOK : kind == ui::vbOKCancel ? ui::vbCancel : ui::vbNo;
            };
            faults << placementFaults(window, area) << commandButtonFaults(window, area)
                   << listSizeFaults(window, area);
            // Its title bar shows the program's picture (or the window's own), not the toolkit's.
            if (QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(window); frame && frame->windowIcon().isNull())
                faults << QStringLiteral("its title bar shows no icon of the program's");
            // Tiled alone, it still lies inside.
            if (ChildWindowPlacing::FrameOf(window)) {
                ChildWindowPlacing::Tile(area);
                windowcatalogue::Settle();
                for (const QString& fault : placementFaults(window, area))
                    faults << QStringLiteral("tiled: ") + fault;
            }
        });
        ASSERT_TRUE(opened) << name.toStdString() << " did not come up";
        for (int pass = 0; pass < 2; ++pass) {
            windowcatalogue::Settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (QMdiSubWindow* frame : area->subWindowList())
            if (!before.contains(frame))
                faults << QStringLiteral("a frame \"%1\" is left open%2")
                              .arg(frame->windowTitle(), frame->widget() ? QString() : QStringLiteral(", empty"));
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        if (answerer)
            for (const testsupport::AskedDialog& asked : answerer->Asked())
                ADD_FAILURE() << "closing it asked: " << asked.prompt.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, WindowTextFits, ::testing::ValuesIn(catalogueNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             QString name = info.param;
                             name.replace(QLatin1Char('.'), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
