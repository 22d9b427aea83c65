#include "app/scheduling/frmItemHistory.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/ItemHistoryModel.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const std::array<const char*, 7> kTypeTexts = {
    "Song History", "Song Title History",    "Artist History",        "Artist Group History",
    "Link History", "Song Category History", "Link Category History",
};

// The labels of the item boxes for each type.
const std::array<std::pair<const char*, const char*>, 7> kBoxLabels = {{
    {"Song Number:", "Song Title:"},
    {"Title Number:", "Song Title:"},
    {"Artist Number:", "Artist Name:"},
    {"Group Number:", "Group Name:"},
    {"Link Number:", "Link Title:"},
    {"Category Number:", "Category:"},
    {"Category Number:", "Category:"},
}};

// The number of a box's text, held to the 32-bit range (a text without a number reads 0).
int32_t wholeNumberOf(const QString& text)
{
    double value = 0;
    try {
        value = vbrt::Fix(vbrt::Val(text));
    } catch (const vbrt::VbError&) {
        return 0;
    }
    if (!std::isfinite(value))
        return 0;
    if (value >= INT32_MAX)
        return INT32_MAX;
    if (value <= INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Runs one step whose failure is passed over.
template <typename Step> void passOver(Step&& step)
{
    try {
        step();
    } catch (const vbrt::VbError&) {
    }
}

QColor systemColour(uint32_t index)
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

// Turns redrawing of the widgets off while it lives, the last given first on again.
class NoRedraw {
public:
    explicit NoRedraw(std::initializer_list<QWidget*> widgets) : m_widgets(widgets)
    {
        for (QWidget* widget : m_widgets)
            widget->setUpdatesEnabled(false);
    }
    ~NoRedraw()
    {
        for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it)
            (*it)->setUpdatesEnabled(true);
    }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    std::vector<QWidget*> m_widgets;
};

// The summary's columns: header and designed width in twips (0: the hidden category number).
const std::array<std::pair<const char*, int>, 6> kSummaryColumns = {{
    {"Category", 1200},
    {"Category No", 0},
    {"# Plays", 700},
    {"First Scheduled", 1600},
    {"Last Scheduled", 1600},
    {"Average Interval", 1600},
}};
// The designed widths of the calendar grid's date column and hour columns, in twips.
constexpr int kLogDateColumnTwips = 1200;
constexpr int kLogHourColumnTwips = 330;

// A column keeps its designed width unless its header or the texts it shows need more.
void fitColumn(QTableView* grid, int column, int designedTwips)
{
    if (grid->isColumnHidden(column))
        return;
    const int needed = std::max(grid->horizontalHeader()->sectionSizeHint(column),
                                static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column));
    grid->setColumnWidth(column, std::max(ui::TwipsToPixelsX(designedTwips), needed));
}

jet::Database& openDatabase()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    return *database->SVDatabase;
}

int32_t dayOf(const QCalendarWidget* calendar)
{
    return vbrt::DateToOleDay(calendar->selectedDate());
}

} // namespace

frmItemHistory::frmItemHistory(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("History"));

    comboHistoryType = new QComboBox(this);
    comboHistoryType->setObjectName(QStringLiteral("comboHistoryType"));
    lblItemNumber = new QLabel(this);
    comboItemNumber = new QComboBox(this);
    comboItemNumber->setObjectName(QStringLiteral("comboItemNumber"));
    comboItemNumber->setEditable(true);
    comboItemNumber->setInsertPolicy(QComboBox::NoInsert);
    lblItemTitle = new QLabel(this);
    comboItemTitle = new QComboBox(this);
    comboItemTitle->setObjectName(QStringLiteral("comboItemTitle"));
    comboItemTitle->setEditable(true);
    comboItemTitle->setInsertPolicy(QComboBox::NoInsert);
    lblStart = new QLabel(QStringLiteral("History Start Date:"), this);
    monthStart = new QCalendarWidget(this);
    monthStart->setObjectName(QStringLiteral("monthStart"));
    lblEnd = new QLabel(QStringLiteral("History End Date:"), this);
    monthEnd = new QCalendarWidget(this);
    monthEnd->setObjectName(QStringLiteral("monthEnd"));
    for (QCalendarWidget* calendar : {monthStart, monthEnd}) {
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setAutoFillBackground(true);
    }
    cmdView = new QPushButton(QStringLiteral("&View"), this);
    cmdView->setObjectName(QStringLiteral("cmdView"));

    grdLog = new QTableView(this);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLogModel = new ItemHistoryLogModel(grdLog);
    grdLog->setModel(grdLogModel);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->verticalHeader()->hide();
    grdLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdLog->horizontalHeader()->setMinimumSectionSize(ui::TwipsToPixelsX(120));
    grdLog->horizontalHeader()->setDefaultSectionSize(ui::TwipsToPixelsX(kLogHourColumnTwips));
    grdLog->setColumnWidth(0, ui::TwipsToPixelsX(kLogDateColumnTwips));

    grdSummary = new QTableWidget(0, 6, this);
    grdSummary->setObjectName(QStringLiteral("grdSummary"));
    grdSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSummary->verticalHeader()->hide();
    for (int c = 0; c < 6; ++c) {
        auto* header = new QTableWidgetItem(QString::fromLatin1(kSummaryColumns[size_t(c)].first));
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grdSummary->setHorizontalHeaderItem(c, header);
        grdSummary->setColumnWidth(c, ui::TwipsToPixelsX(kSummaryColumns[size_t(c)].second));
    }
    grdSummary->setColumnHidden(1, true);
    fitColumns();
    grdSummary->horizontalHeader()->setStretchLastSection(true);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const std::array<std::pair<const char*, const char*>, 3> panels = {{
        {"Time Range: ", "The amount of days this History shows"},
        {"Play Count: ", "The number of times it has been scheduled to play"},
        {"Average Interval : ", "The average time between being scheduled"},
    }};
    for (size_t p = 1; p <= 3; ++p) {
        StatusPanels[p] = new QLabel(QString::fromLatin1(panels[p - 1].first), StatusBar1);
        StatusPanels[p]->setToolTip(QString::fromLatin1(panels[p - 1].second));
        StatusBar1->addWidget(StatusPanels[p]);
    }

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("History Type:"), this), 0, 0);
    boxes->addWidget(comboHistoryType, 0, 1);
    boxes->addWidget(lblItemNumber, 1, 0);
    boxes->addWidget(comboItemNumber, 1, 1);
    boxes->addWidget(lblItemTitle, 2, 0);
    boxes->addWidget(comboItemTitle, 2, 1);
    boxes->addWidget(cmdView, 3, 1, Qt::AlignRight);
    boxes->setRowStretch(4, 1);
    auto* calendars = new QGridLayout;
    calendars->addWidget(lblStart, 0, 0);
    calendars->addWidget(monthStart, 1, 0);
    calendars->addWidget(lblEnd, 0, 1);
    calendars->addWidget(monthEnd, 1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(boxes);
    top->addLayout(calendars);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdLog, 3);
    layout->addWidget(grdSummary, 1);
    layout->addWidget(StatusBar1);

    Form_Load();

    connect(comboHistoryType, &QComboBox::currentIndexChanged, this, [this](int) { comboHistoryType_Click(); });
    connect(comboItemNumber, &QComboBox::editTextChanged, this,
            [this](const QString& text) { comboItemNumber_Change(text); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });

    // The first type is chosen as the window loads.
    comboHistoryType_Click();
    State().Windows.Add(this);
}

frmItemHistory::~frmItemHistory()
{
    State().Windows.Remove(this);
}

frmItemHistory* frmItemHistory::MakeNew()
{
    auto* window = new frmItemHistory();
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void frmItemHistory::Form_Load()
{
    QSignalBlocker blocker(comboHistoryType);
    for (int32_t code = 0; code < static_cast<int32_t>(kTypeTexts.size()); ++code)
        comboHistoryType->addItem(QString::fromLatin1(kTypeTexts[size_t(code)]), code);
    comboHistoryType->setCurrentIndex(0);
}

void frmItemHistory::ShowWindow()
{
    if (QMdiArea* area = State().MainMdiArea; area && !m_subWindow && !parentWidget()) {
        m_subWindow = area->addSubWindow(this);
        m_subWindow->setAttribute(Qt::WA_DeleteOnClose, testAttribute(Qt::WA_DeleteOnClose));
    }
    if (m_subWindow)
        m_subWindow->show();
    show();
}

void frmItemHistory::BringToFront()
{
    if (m_subWindow && m_subWindow->mdiArea())
        m_subWindow->mdiArea()->setActiveSubWindow(m_subWindow);
    raise();
    activateWindow();
    setFocus();
}

void frmItemHistory::CloseWindow()
{
    State().Windows.Remove(this);
    if (m_subWindow)
        m_subWindow->close();
    else
        close();
}

void frmItemHistory::closeEvent(QCloseEvent* event)
{
    State().Windows.Remove(this);
    QWidget::closeEvent(event);
}

bool frmItemHistory::SelectedHistoryType(int32_t& type) const
{
    if (comboHistoryType->currentIndex() < 0)
        return false;
    type = comboHistoryType->currentData().toInt();
    return true;
}

QString frmItemHistory::ItemNumberText() const
{
    return comboItemNumber->currentText();
}

void frmItemHistory::setCalendarState(QCalendarWidget* calendar, bool enabled)
{
    calendar->setEnabled(enabled);
    QPalette palette = calendar->palette();
    const QColor background = systemColour(enabled ? ui::scWindowBackground : ui::scButtonFace);
    const QColor text = systemColour(enabled ? ui::scButtonText : ui::scGrayText);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    calendar->setPalette(palette);
}

void frmItemHistory::UpdateHistoryRange(bool selectRange)
{
    int32_t type = -1;
    if (!SelectedHistoryType(type) || ItemHistory::HistoryTable(type).isEmpty())
        return;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return; // no station open: no history to range over
    const ItemHistory::HistoryRange range = ItemHistory::ReadHistoryRange(*database->SVDatabase, type);

    // From here on a failing step is passed over and the next one runs.
    const QDate today = vbrt::CurrentDateTime().date();
    const auto setDay = [](QCalendarWidget* calendar, const QDate& day) {
        if (day.isValid() && day >= calendar->minimumDate() && day <= calendar->maximumDate())
            calendar->setSelectedDate(day);
    };
    if (range.HasRows) {
        QDate first;
        passOver([&] { first = vbrt::OleDayToDate(range.FirstDay); });
        if (first.isValid()) {
            monthStart->setMinimumDate(first);
            monthEnd->setMinimumDate(first);
            if (selectRange)
                setDay(monthStart, first);
        }
        setCalendarState(monthStart, true);
        QDate last;
        passOver([&] { last = vbrt::OleDayToDate(range.LastDay); });
        if (last.isValid()) {
            monthStart->setMaximumDate(last);
            monthEnd->setMaximumDate(last);
            if (selectRange) {
                setDay(monthEnd, last);
                if (first.isValid())
                    setDay(monthStart, first);
            }
        }
        setCalendarState(monthEnd, true);
    } else {
        if (selectRange)
            setDay(monthStart, today);
        setCalendarState(monthStart, false);
        if (selectRange)
            setDay(monthEnd, today);
        setCalendarState(monthEnd, false);
    }
}

void frmItemHistory::comboHistoryType_Click()
{
    int32_t type = 0;
    if (!SelectedHistoryType(type))
        return;
    if (type >= 0 && type < static_cast<int32_t>(kBoxLabels.size())) {
        lblItemNumber->setText(QString::fromLatin1(kBoxLabels[size_t(type)].first));
        lblItemTitle->setText(QString::fromLatin1(kBoxLabels[size_t(type)].second));
    }
    AllowAllItems = ItemHistory::IsCategoryType(type);
    // A category is chosen by its number; the other items by number or by name.
    comboItemTitle->setEditable(!AllowAllItems);
    try {
        UpdateHistoryRange(true);
    } catch (const vbrt::VbError&) {
        if (m_inDisplay)
            m_handlerError = std::current_exception();
        else
            GeneralFunctions::ReportError(QStringLiteral("reading the range of the history"), vbrt::Err().Number,
                                          false);
    }
    clearItemBoxes();
}

void frmItemHistory::clearItemBoxes()
{
    const QString mark = m_lookupMark;
    m_lookupMark = QStringLiteral("1");
    comboItemNumber->clear();
    comboItemNumber->setEditText(QString());
    comboItemTitle->clear();
    if (comboItemTitle->isEditable())
        comboItemTitle->setEditText(QString());
    m_lookupMark = mark;
}

void frmItemHistory::setItemTexts(const QString& number, const QString& title)
{
    if (!title.isNull()) {
        if (comboItemTitle->isEditable()) {
            comboItemTitle->setEditText(title);
        } else {
            comboItemTitle->clear();
            if (!title.isEmpty())
                comboItemTitle->addItem(title);
        }
    }
    if (!number.isNull())
        comboItemNumber->setEditText(number);
}

QString frmItemHistory::itemName(int32_t type, int32_t number) const
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return QString();
    if (ItemHistory::IsCategoryType(type)) {
        if (number < 1 || number > 32)
            return QStringLiteral("All Categories");
        return (type == ihtLinkCategory ? database->LinkCategory(int16_t(number))
                                        : database->SongCategory(int16_t(number)))
            .Description;
    }
    static const std::array<const char*, 5> queries = {
        "SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber WHERE s.ItemNumber = ?",
        "SELECT ItemTitle FROM SongTitles WHERE TitleNumber = ?",
        "SELECT ArtistName FROM Artists WHERE ArtistNumber = ?",
        "SELECT GroupName FROM ArtistGroups WHERE GroupNumber = ?",
        "SELECT ItemTitle FROM Links WHERE ItemNumber = ?",
    };
    if (type < 0 || type >= static_cast<int32_t>(queries.size()))
        return QString();
    jet::RecordsetPtr rows = database->SVDatabase->OpenSnapshot(QString::fromLatin1(queries[size_t(type)]), {number});
    return rows->IsEOF() ? QString() : rows->Value(0).toString();
}

int32_t frmItemHistory::itemNumberOfName(int32_t type, const QString& name) const
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase || name.trimmed().isEmpty())
        return 0;
    if (ItemHistory::IsCategoryType(type)) {
        for (int16_t c = 1; c <= 32; ++c) {
            const LookupInfo info = type == ihtLinkCategory ? database->LinkCategory(c) : database->SongCategory(c);
            if (info.Description.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return c;
        }
        return 0;
    }
    static const std::array<const char*, 5> queries = {
        "SELECT s.ItemNumber FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber WHERE t.ItemTitle = ? "
        "ORDER BY s.ItemNumber",
        "SELECT TitleNumber FROM SongTitles WHERE ItemTitle = ? ORDER BY TitleNumber",
        "SELECT ArtistNumber FROM Artists WHERE ArtistName = ? ORDER BY ArtistNumber",
        "SELECT GroupNumber FROM ArtistGroups WHERE GroupName = ? ORDER BY GroupNumber",
        "SELECT ItemNumber FROM Links WHERE ItemTitle = ? ORDER BY ItemNumber",
    };
    if (type < 0 || type >= static_cast<int32_t>(queries.size()))
        return 0;
    jet::RecordsetPtr rows =
        database->SVDatabase->OpenSnapshot(QString::fromLatin1(queries[size_t(type)]), {name.trimmed()});
    return rows->IsEOF() ? 0 : rows->Value(0).toInt();
}

void frmItemHistory::comboItemNumber_Change(const QString& text)
{
    if (m_lookupMark != QStringLiteral("0") || m_settingNumber)
        return;
    int32_t type = 0;
    if (!SelectedHistoryType(type))
        return;
    m_settingNumber = true;
    const int32_t number = wholeNumberOf(text);
    QString title;
    if (ItemHistory::IsCategoryType(type) && number <= 0 && !text.trimmed().isEmpty()) {
        setItemTexts(QStringLiteral("<All>"), QStringLiteral("<All>"));
        m_settingNumber = false;
        return;
    }
    if (!text.trimmed().isEmpty() && (number > 0 || ItemHistory::IsCategoryType(type))) {
        try {
            title = itemName(type, number);
        } catch (const vbrt::VbError&) {
            title.clear(); // nothing found
        }
    }
    setItemTexts(QString(), title.isNull() ? QStringLiteral("") : title);
    m_settingNumber = false;
}

void frmItemHistory::setStatusTexts(const QString& range, const QString& count, const QString& average)
{
    StatusPanels[1]->setText(range);
    StatusPanels[2]->setText(count);
    StatusPanels[3]->setText(average);
    for (size_t p = 1; p <= 3; ++p)
        StatusPanels[p]->adjustSize();
}

void frmItemHistory::selectTargetRow(int32_t row)
{
    const int modelRow = row - 1;
    if (modelRow < 0 || modelRow >= grdLogModel->rowCount())
        return;
    const QModelIndex index = grdLogModel->index(modelRow, 0);
    const QRect visible = grdLog->viewport()->rect();
    const QRect cell = grdLog->visualRect(index);
    if (!cell.isValid() || !visible.contains(cell))
        grdLog->scrollTo(index, QAbstractItemView::PositionAtTop);
    grdLog->setCurrentIndex(index);
    grdLog->selectRow(modelRow);
}

void frmItemHistory::DisplayHistory(int32_t type, int32_t itemNumber)
{
    const ui::BusyPointer pointer;
    m_stats = {};
    grdLogModel->SetAggregate(ItemHistory::Aggregate());
    grdLog->clearSpans();
    grdSummary->setRowCount(0);

    int32_t chosen = -1;
    if (!SelectedHistoryType(chosen) || chosen != type) {
        const int16_t entry = GeneralFunctions::FindComboItemData(*comboHistoryType, type);
        if (entry >= 0) {
            // Choosing the entry runs the type list's handler, which resets the calendars.
            m_inDisplay = true;
            m_handlerError = nullptr;
            comboHistoryType->setCurrentIndex(entry);
            m_inDisplay = false;
            if (m_handlerError) {
                std::exception_ptr error = m_handlerError;
                m_handlerError = nullptr;
                std::rethrow_exception(error);
            }
        }
    }
    if ((itemNumber <= 0 && !AllowAllItems) || !SelectedHistoryType(chosen) || chosen != type ||
        ItemHistory::HistoryTable(type).isEmpty()) {
        // Nothing chosen.
        setStatusTexts(ItemHistory::Aggregate::NoTimeRangeText(), ItemHistory::Aggregate::NoPlayCountText(),
                       ItemHistory::Aggregate::NoAverageText());
        clearItemBoxes();
        return;
    }

    ItemHistory::Aggregate aggregate;
    {
        const NoRedraw noRedraw{grdLog, grdSummary};
        m_lookupMark = comboItemNumber->currentText().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
        const int32_t startDay = dayOf(monthStart);
        const int32_t endDay = dayOf(monthEnd);
        const bool category = ItemHistory::IsCategoryType(type);
        const bool all = category && itemNumber <= 0;
        std::vector<ItemHistory::Play> plays;
        try {
            if (category && !all)
                setItemTexts(QString::number(itemNumber), QString());
            plays = ItemHistory::ReadPlays(openDatabase(), type, itemNumber, all, startDay, endDay);
            if (all)
                setItemTexts(QStringLiteral("<All>"), QStringLiteral("<All>"));
            else if (!category && itemNumber > 0)
                setItemTexts(QString::number(itemNumber), QString());
        } catch (...) {
            m_lookupMark = QStringLiteral("0");
            throw;
        }
        m_lookupMark = QStringLiteral("0");

        aggregate.Build(plays, vbrt::DateToOleDay(vbrt::CurrentDateTime().date()));
        m_stats = aggregate.CategoryStats();
        grdLogModel->SetAggregate(aggregate);
        if (aggregate.HasTimes()) {
            for (int32_t row = 1; row < aggregate.RowCount() - 1; row += 8)
                grdLog->setSpan(row - 1, 1, 1, 24);
        }
        if (aggregate.PlayCount() == 0)
            setStatusTexts(ItemHistory::Aggregate::NoTimeRangeText(), ItemHistory::Aggregate::NoPlayCountText(),
                           ItemHistory::Aggregate::NoAverageText());
        else
            setStatusTexts(aggregate.TimeRangeText(), aggregate.PlayCountText(), aggregate.AverageText());

        clsSVDatabase* database = ProgramDatabase();
        const bool links = ItemHistory::UsesLinkCategories(type);
        const auto rows = aggregate.Summary([database, links](int16_t c) {
            if (!database)
                return QString();
            return (links ? database->LinkCategory(c) : database->SongCategory(c)).Description;
        });
        grdSummary->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const auto& row = rows[size_t(r)];
            const std::array<QString, 6> texts = {row.Name,
                                                  QString::number(row.Category),
                                                  QString::number(row.Plays),
                                                  row.FirstScheduled,
                                                  row.LastScheduled,
                                                  row.AverageInterval};
            for (int c = 0; c < 6; ++c)
                grdSummary->setItem(r, c, new QTableWidgetItem(texts[size_t(c)]));
        }
    }
    fitColumns();
    selectTargetRow(aggregate.TargetRow());
}

void frmItemHistory::fitColumns()
{
    fitColumn(grdLog, 0, kLogDateColumnTwips);
    for (int c = 0; c < static_cast<int>(kSummaryColumns.size()); ++c)
        fitColumn(grdSummary, c, kSummaryColumns[size_t(c)].second);
}

void frmItemHistory::cmdView_Click()
{
    int32_t type = 0;
    if (!SelectedHistoryType(type))
        return;
    try {
        int32_t number = wholeNumberOf(comboItemNumber->currentText());
        const QString title = comboItemTitle->currentText();
        if (number <= 0 && !title.trimmed().isEmpty() && title != QStringLiteral("<All>")) {
            // A typed name: its number goes into the box without a new lookup of the name.
            number = itemNumberOfName(type, title);
            if (number > 0) {
                m_lookupMark = QStringLiteral("1");
                comboItemNumber->setEditText(QString::number(number));
                m_lookupMark = QStringLiteral("0");
            }
        }
        DisplayHistory(type, number);
    } catch (const vbrt::VbError&) {
        m_lookupMark = QStringLiteral("0");
        GeneralFunctions::ReportError(QStringLiteral("displaying the history"), vbrt::Err().Number, false);
    }
}
