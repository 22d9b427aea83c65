/*
 * Lets the user copy chosen kinds of information from the open program database into other
 * databases. Form_Load fills the tree of kinds and the list of targets, nodeChecked keeps the
 * ticks consistent, and cmdOK_Click takes a snapshot of both before it opens, fills and closes the
 * targets one after another. copyInto connects each DatabaseCopy::TargetCopy to the two progress
 * windows. Events are processed during the run, so m_running keeps out a second run and the
 * closing of the window, and the overall window's CancelOption stays true only while the run may
 * go on.
 */
#include "app/admin/frmCopyDBInfo.h"

#include "app/admin/DatabaseCopy.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/progress.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The key and the path share one role number, which works because keys are stored in treeItems and
// paths in lvwDatabases. The settings flag sits on the same nodes as the key and so needs a number
// of its own.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kSettingsRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole;
const QString kWait = QStringLiteral("You must wait until the current action has finished");

// Each value is converted on its own axis. At 96 dots per inch a pixel is 15 twips, so a button of
// 1095 by 375 becomes 73 by 25 pixels.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

void placeBelow(progress& kind, const progress& overall)
{
    // The frame's height includes the title bar, so the second window starts under the whole of
    // the first one.
    kind.move(overall.x(), overall.y() + overall.frameGeometry().height());
}

// A ticked kind of the tree.
struct Kind {
    QString Key;
    QString Name;
    // A settings kind has no table copy: it shows no bar of its own and does not count as a step.
    bool Settings = false;
    // True for a node that has a parent in the tree; it decides the pass in which copyInto handles
    // the kind.
    bool Child = false;
};

// The ticked kinds, in the tree's order.
std::vector<Kind> tickedKinds(QTreeWidget* tree)
{
    std::vector<Kind> kinds;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString key = (*it)->data(0, kKeyRole).toString();
        // Nodes without a key only group others. Their children are visited as nodes of their own,
        // so skipping the group loses none of them.
        if (key.isEmpty() || (*it)->checkState(0) != Qt::Checked)
            continue;
        kinds.push_back({key, DatabaseCopy::KindName((*it)->text(0)), (*it)->data(0, kSettingsRole).toBool(),
                         (*it)->parent() != nullptr});
    }
    return kinds;
}

// What the run over the targets has done so far.
struct RunTotals {
    int64_t finished = 0; // the overall bar's steps done
    int64_t copied = 0;
    // Stays set for the rest of the run, so the targets that follow get no kinds copied either.
    bool stopped = false;
    QStringList stopTexts;
    ProblemList problems;
};

// Opens a destination database; null, with the error's number in `error`, when it cannot be opened.
std::unique_ptr<clsSVDatabase> openTarget(const QString& path, int32_t& error)
{
    auto target = std::make_unique<clsSVDatabase>();
    // Starts as a failure, so that an exception, which skips the assignment, is not taken for a
    // successful open.
    int16_t opened = -1;
    try {
        opened = target->OpenSVDatabase(path, false);
    } catch (const vbrt::VbError& e) {
        // The caller has to pass `error` in as 0, because the test below reads it even when
        // nothing was thrown. It can also still be 0 on a null result, when the open only returned
        // a code other than 0.
        error = e.number();
        vbrt::Err().Set(e);
    }
    if (opened != 0 || error != 0) {
        vbrt::IgnoringErrors([&] { target->CloseSVDatabase(); });
        return nullptr;
    }
    return target;
}

// Copies one table kind, with its own bar below the overall one.
void copyKind(DatabaseCopy::TargetCopy& copy, const Kind& k, progress& overall, progress& kindWindow, RunTotals& run)
{
    overall.lblCaption->setText(QStringLiteral("Copying '") + k.Name + QStringLiteral("'..."));
    kindWindow.Min->setText(QStringLiteral("0"));
    // A stand-by range until the Progress callback of copyInto sets the real total of the kind.
    kindWindow.Max->setText(QStringLiteral("100"));
    kindWindow.Display->setText(QStringLiteral("0"));
    kindWindow.lblCaption->setText(QString());
    kindWindow.Show();
    placeBelow(kindWindow, overall);
    copy.CopyKindTable(k.Key, k.Name);
    // Fills the bar to its end, whatever count was reported last.
    kindWindow.Display->setText(kindWindow.Max->text());
    kindWindow.hide();
    overall.Display->setText(QString::number(++run.finished));
    overall.lblCaption->setText(QStringLiteral("Copying '") + k.Name + QStringLiteral("'... Completed"));
    // Repaints both windows and lets a click on Stop arrive before the next kind starts.
    QApplication::processEvents();
}

// Copies the ticked kinds into one open target: the settings and the top kinds first, their
// children in a second pass; then the collections' members. What it did goes into the totals.
void copyInto(clsSVDatabase& source, clsSVDatabase& target, const std::vector<Kind>& kinds, progress& overall,
              progress& kindWindow, RunTotals& run)
{
    // One object serves both passes over a target, so its stop state and outcome cover everything
    // copied into that target.
    DatabaseCopy::TargetCopy copy(source, target);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    copy.Progress = [&](int32_t visited, int32_t total, const QString& display) {
        // An empty table reports a total of 0; the bar's range is kept at 1 or more.
        kindWindow.Max->setText(QString::number(std::max(1, total)));
        kindWindow.Display->setText(QString::number(visited));
        kindWindow.lblCaption->setText(QStringLiteral("Copying ") + display);
        // The Stop button is heard within a kind too (this window refuses a second run
        // and its closing meanwhile).
        if (sinceEvents.elapsed() >= 100) {
            QApplication::processEvents();
            sinceEvents.restart();
        }
        // True tells the copy to go on; once CancelOption is false the copy is told to stop.
        return static_cast<bool>(overall.CancelOption);
    };
    // Kinds below a parent node go in pass 1 and top-level kinds in pass 2, so that a parent is
    // copied when the kinds under it are already in the target.
    for (int pass = 1; pass <= 2; ++pass) {
        for (const Kind& k : kinds) {
            // The break leaves only the inner loop. Pass 2 still begins after a stop, but ends
            // here at its first kind.
            if (run.stopped || !overall.CancelOption || copy.Stopped())
                break;
            if (k.Settings) {
                // The key is compared without regard to case, and the pass test keeps the names
                // from being copied a second time.
                if (pass == 1 && k.Key.toLower() == QStringLiteral("characteristics"))
                    copy.CopyCharacteristicNames();
                continue;
            }
            // In pass 1 the left side is true, so a child (true) is copied and a top-level kind
            // (false) is skipped; in pass 2 it is the other way round.
            if ((pass == 1) != k.Child)
                continue;
            copyKind(copy, k, overall, kindWindow, run);
        }
    }
    // Comes before Stopped() is read, so that a stop met while finishing would be reported as
    // well.
    if (!run.stopped && overall.CancelOption)
        copy.Finish();
    if (copy.Stopped()) {
        run.stopped = true;
        // The target's description is put in front, since the texts of several targets end up in
        // one message.
        run.stopTexts << target.DatabaseInformation().Description + QStringLiteral(": ") + copy.Outcome().StoppedText;
    } else if (!overall.CancelOption) {
        run.stopped = true;
        copy.Finish(); // what was copied before the Stop is kept
    }
    run.copied += copy.Outcome().Copied;
    for (const Problem& p : copy.Outcome().Problems.Problems())
        run.problems.Add(target.DatabaseInformation().Description + QStringLiteral(": ") + p.Text);
}

} // namespace

frmCopyDBInfo::frmCopyDBInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCopyDBInfo"));
    setWindowTitle(QStringLiteral("Copy Sonavel Database Information"));
    // The size is fixed, so the layout uses plain coordinates; fitTree may widen it once the texts
    // of the tree are known.
    setFixedSize(ui::TwipsToPixelsX(7455), ui::TwipsToPixelsY(4605));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::ColourFromNumber(0x00FFC0C0));
    setPalette(pal);
    setAutoFillBackground(true);

    lblDescription =
        new QLabel(QStringLiteral("Choose the information you want to be copied to the selected database(s):"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setGeometry(twipsRect(120, 120, 3675, 450));

    treeItems = new QTreeWidget(this);
    treeItems->setObjectName(QStringLiteral("treeItems"));
    treeItems->setHeaderHidden(true);
    treeItems->setGeometry(twipsRect(120, 600, 3735, 3435));
    treeItems->installEventFilter(this);

    lblDatabasesDesc = new QLabel(QStringLiteral("Select the Databases you want to copy ths information into:"), this);
    lblDatabasesDesc->setObjectName(QStringLiteral("lblDatabasesDesc"));
    lblDatabasesDesc->setWordWrap(true);
    lblDatabasesDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDatabasesDesc->setGeometry(twipsRect(3900, 120, 3375, 450));

    lvwDatabases = new QTreeWidget(this);
    lvwDatabases->setObjectName(QStringLiteral("lvwDatabases"));
    lvwDatabases->setRootIsDecorated(false);
    lvwDatabases->setGeometry(twipsRect(3900, 600, 3435, 3435));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // Stays disabled until nodeChecked finds a ticked node.
    cmdOK->setEnabled(false);
    cmdOK->setGeometry(twipsRect(4980, 4140, 1095, 375));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(6180, 4140, 1095, 375));

    // fitTree measures the nodes that Form_Load creates, so the order matters.
    Form_Load();
    fitTree();

    // Ticks set by nodeChecked itself raise this signal again, and so do its colour changes;
    // m_guard keeps those from starting it anew.
    connect(treeItems, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        if (!m_guard)
            nodeChecked(node);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // During a run this button does nothing; the run is ended from the progress window.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (!m_running)
            close();
    });
}

void frmCopyDBInfo::Form_Load()
{
    ui::SetMousePointer(ui::vbHourglass);
    lvwDatabases->clear();
    lvwDatabases->setColumnCount(1);
    lvwDatabases->setHeaderLabels({QStringLiteral("Description")});
    lvwDatabases->header()->resizeSection(0, lvwDatabases->width() - ui::TwipsToPixelsX(345));
    const clsSVDatabase* db = ProgramDatabase();
    // Without an open program database the target list stays empty, while the tree is still
    // filled.
    if (db && db->SVDatabase) {
        for (const DatabaseCopy::TargetDatabase& t : DatabaseCopy::OfferedTargets(db->DatabaseInformation().FullName)) {
            auto* entry = new QTreeWidgetItem(lvwDatabases, {t.Description});
            entry->setData(0, kPathRole, t.Path);
            entry->setToolTip(0, t.Path);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(0, Qt::Unchecked);
        }
    }
    m_guard = true;
    const bool onlyHardDisk = db && db->DBOnlyAllowHardDiskItems != 0;
    for (const DatabaseCopy::KindNode& n : DatabaseCopy::KindNodes(onlyHardDisk)) {
        // The parent is looked up among the nodes made so far, so KindNodes must list a parent
        // before its children. A child whose parent is not found would land at the top level and
        // be copied in the other pass.
        QTreeWidgetItem* parent = n.Parent.isEmpty() ? nullptr : Node(n.Parent);
        auto* node = parent ? new QTreeWidgetItem(parent, {n.Text}) : new QTreeWidgetItem(treeItems, {n.Text});
        node->setData(0, kKeyRole, n.Key);
        node->setData(0, kSettingsRole, n.Settings);
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    if (QTreeWidgetItem* songs = Node(QStringLiteral("SONGS")))
        songs->setExpanded(true);
    m_guard = false;
    ui::SetMousePointer(ui::vbDefault);
}

void frmCopyDBInfo::fitTree()
{
    // The kinds' texts are shown whole: the tree widens, and the window with it, as far as its
    // longest text needs.
    int needed = 0;
    const QFontMetrics metrics(treeItems->font());
    for (QTreeWidgetItemIterator it(treeItems); *it; ++it) {
        // The root's decoration takes one indentation too, so a top node counts 1 and its child 2.
        int depth = 1;
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        needed = std::max(needed, metrics.horizontalAdvance((*it)->text(0)) + depth * treeItems->indentation());
    }
    const int checkBox = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12;
    const int frame = 2 * treeItems->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // For example, a child text of 180 pixels with an indentation of 20 needs 220. With 25 for the
    // check box and 22 for frame and scroll bar that makes 267, so a tree 249 wide grows by 18.
    // The scroll bar's width is counted whether or not it shows.
    const int delta = needed + checkBox + frame - treeItems->width();
    if (delta <= 0)
        return;
    treeItems->resize(treeItems->width() + delta, treeItems->height());
    lblDescription->resize(lblDescription->width() + delta, lblDescription->height());
    // Everything to the right of the tree or below the list moves by the same amount, which keeps
    // the gaps as they were.
    for (QWidget* w : std::initializer_list<QWidget*>{lblDatabasesDesc, lvwDatabases, cmdOK, cmdCancel})
        w->move(w->x() + delta, w->y());
    setFixedSize(width() + delta, height());
}

QTreeWidgetItem* frmCopyDBInfo::Node(const QString& keyOrText) const
{
    for (QTreeWidgetItemIterator it(treeItems); *it; ++it) {
        const QString key = (*it)->data(0, kKeyRole).toString();
        // A node that has a key is found by its key only; the text counts just for nodes without
        // one. Both comparisons are case-sensitive.
        if ((!key.isEmpty() && key == keyOrText) || (key.isEmpty() && (*it)->text(0) == keyOrText))
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* frmCopyDBInfo::Target(const QString& path) const
{
    for (int i = 0; i < lvwDatabases->topLevelItemCount(); ++i)
        if (lvwDatabases->topLevelItem(i)->data(0, kPathRole).toString() == path)
            return lvwDatabases->topLevelItem(i);
    return nullptr;
}

// Keeps parent and children in line after a tick: a ticked parent takes its direct children with
// it and greys them, and an unticked one releases and unticks them.
void frmCopyDBInfo::nodeChecked(QTreeWidgetItem* node)
{
    m_guard = true;
    const bool ticked = node->checkState(0) == Qt::Checked;
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    const QColor text = palette().color(QPalette::Active, QPalette::Text);
    for (int i = 0; i < node->childCount(); ++i) {
        node->child(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        node->child(i)->setForeground(0, ticked ? grey : text);
    }
    // A parent stays ticked only while its children are. With A and B under a ticked parent,
    // unticking A unticks the parent, while B stays ticked and gets its normal colour back.
    if (QTreeWidgetItem* parent = node->parent(); parent && !ticked && parent->checkState(0) == Qt::Checked) {
        parent->setCheckState(0, Qt::Unchecked);
        for (int i = 0; i < parent->childCount(); ++i)
            parent->child(i)->setForeground(0, text);
    }
    // Counted afresh over the whole tree, since one click may have changed several nodes.
    bool any = false;
    for (QTreeWidgetItemIterator it(treeItems); *it && !any; ++it)
        any = (*it)->checkState(0) == Qt::Checked;
    cmdOK->setEnabled(any);
    m_guard = false;
}

bool frmCopyDBInfo::eventFilter(QObject* watched, QEvent* event)
{
    // A typed blank does not tick the current node.
    if (watched == treeItems && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        return true;
    return QWidget::eventFilter(watched, event);
}

void frmCopyDBInfo::closeEvent(QCloseEvent* event)
{
    // cmdOK_Click is still running at this point and goes on using this window's widgets.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmCopyDBInfo::cmdOK_Click()
{
    if (m_running)
        return;
    // The paths are collected up front, because ticks can be changed while the run processes
    // events.
    QStringList targets;
    for (int i = 0; i < lvwDatabases->topLevelItemCount(); ++i)
        if (lvwDatabases->topLevelItem(i)->checkState(0) == Qt::Checked)
            targets << lvwDatabases->topLevelItem(i)->data(0, kPathRole).toString();
    if (targets.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must select at least 1 Database"), ui::vbExclamation);
        return;
    }
    if (State().SchedulingRunActive) {
        ui::MsgBox(kWait, ui::vbExclamation);
        return;
    }
    clsSVDatabase* source = ProgramDatabase();
    if (!source || !source->SVDatabase)
        return;

    const std::vector<Kind> kinds = tickedKinds(treeItems);
    // Two targets and five table kinds, for example, make 2 * (5 + 1) = 12 steps, the extra one
    // for the decks.
    const int32_t tableKinds =
        static_cast<int32_t>(std::count_if(kinds.begin(), kinds.end(), [](const Kind& k) { return !k.Settings; }));

    // Set only after the refusals above, so those can simply return. From here on every way out
    // has to clear it, or the window could no longer be closed.
    m_running = true;
    progress overall(this);
    progress kindWindow(this);
    overall.Min->setText(QStringLiteral("0"));
    // Each target's table kinds and its deck rebuild are the overall bar's steps.
    overall.Max->setText(QString::number(std::max<int64_t>(1, int64_t(targets.size()) * (tableKinds + 1))));
    overall.Display->setText(QStringLiteral("0"));
    overall.lblCaption->setText(QStringLiteral("Copying Database Information..."));
    // Must be true before the copying starts, as copyInto reads false as a stop.
    overall.CancelOption = true;
    overall.Show();

    RunTotals run;
    for (const QString& path : targets) {
        setCursor(Qt::WaitCursor);
        int32_t error = 0;
        std::unique_ptr<clsSVDatabase> target = openTarget(path, error);
        // A target that cannot be opened ends the whole run, and the targets after it are not
        // tried. The progress windows are hidden and m_running is cleared before the error is
        // reported.
        if (!target) {
            unsetCursor();
            kindWindow.hide();
            overall.hide();
            m_running = false;
            GeneralFunctions::ReportError(QStringLiteral("opening the destination database"), error, false);
            vbrt::Err().Clear();
            return;
        }
        kindWindow.Min->setText(QStringLiteral("0"));
        kindWindow.Max->setText(QStringLiteral("100"));
        kindWindow.Display->setText(QStringLiteral("0"));
        kindWindow.lblCaption->setText(QString());
        kindWindow.CancelOption = false;
        placeBelow(kindWindow, overall);

        copyInto(*source, *target, kinds, overall, kindWindow, run);
        overall.lblCaption->setText(QStringLiteral("Checking Decks...."));
        // An error while rebuilding the decks does not end the run; the target is still closed and
        // the next one follows.
        vbrt::IgnoringErrors([&] {
            target->RebuildSongDecks(true);
            target->RebuildLinkDecks(true);
        });
        overall.Display->setText(QString::number(++run.finished));
        vbrt::IgnoringErrors([&] { target->CloseSVDatabase(); });
        target.reset();
    }
    kindWindow.hide();
    overall.hide();
    overall.lblCaption->setText(QString());
    unsetCursor();
    // Has to come before close() below, which closeEvent would otherwise refuse.
    m_running = false;
    if (!run.stopTexts.isEmpty())
        ui::MsgBox(run.stopTexts.join(QStringLiteral("\n")), ui::vbExclamation);
    if (!run.problems.IsEmpty())
        run.problems.Show(QStringLiteral("These items were not copied or not copied completely:"));
    ui::MsgBox(QString::number(run.copied) + QStringLiteral(" item(s) were copied"), ui::vbInformation);
    close();
}
