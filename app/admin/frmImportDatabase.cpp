/*
 * Collects what an import of songs or links needs (file, type, options and a table from the file's
 * category codes to 32 categories) and hands it to the program database. The chosen type and kind
 * decide which options are open and which category names appear. A scan can replace the codes in
 * the table, but leaves the categories beside them. OK turns the table and the options into two
 * strings of named values. m_running holds off a second scan or import and table editing during a
 * run, and m_editorGuard tells changes made by code from the user's choices.
 */
#include "app/admin/frmImportDatabase.h"

#include "app/admin/CategoryCodeScan.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseImport.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Takes place 0 in the category list, so that a place in the list equals the category number and 0
// means no import.
const QString kDoNotImport = QStringLiteral("<Do not import>");
// Column 0 keeps the real code under this role, since the text shown in the cell can differ from
// it.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kRows = CategoryCodeScan::kRows;
const QColor kBackground(192, 192, 255);
// The most a scan names of the codes it could not place.
constexpr int kNamedCodes = 20;

// Quotes the codes and names at most kNamedCodes of them: 23 codes give twenty quoted ones
// followed by " and 3 more", while exactly 20 get no ending. The callers leave out the message for
// an empty list.
QString namedList(const QStringList& codes)
{
    QStringList shown = codes.mid(0, kNamedCodes);
    for (QString& code : shown)
        code = QStringLiteral("'") + code + QStringLiteral("'");
    QString text = shown.join(QStringLiteral(", "));
    if (codes.size() > kNamedCodes)
        text += QStringLiteral(" and %1 more").arg(codes.size() - kNamedCodes);
    return text;
}

} // namespace

frmImportDatabase::frmImportDatabase(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmImportDatabase"));
    setWindowTitle(QStringLiteral("Import Songs/Links from another Scheduler"));
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* top = new QVBoxLayout(this);

    fraOptions = new QGroupBox(QStringLiteral("General Options:"), this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    auto* options = new QGridLayout(fraOptions);
    lblImportType = new QLabel(QStringLiteral("Import From:"), fraOptions);
    comboImportType = new QComboBox(fraOptions);
    comboImportType->setObjectName(QStringLiteral("comboImportType"));
    lblImportType->setBuddy(comboImportType);
    options->addWidget(lblImportType, 0, 0);
    options->addWidget(comboImportType, 0, 1, 1, 2);
    lblFileName = new QLabel(QStringLiteral("Filename:"), fraOptions);
    txtFileName = new QLineEdit(fraOptions);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->installEventFilter(this);
    lblFileName->setBuddy(txtFileName);
    cmdSelectSongsFile = new QPushButton(QStringLiteral("Select"), fraOptions);
    cmdSelectSongsFile->setObjectName(QStringLiteral("cmdSelectSongsFile"));
    // With auto-default off here and on the scan button, neither takes over from OK as the button
    // that Return presses.
    cmdSelectSongsFile->setAutoDefault(false);
    options->addWidget(lblFileName, 1, 0);
    options->addWidget(txtFileName, 1, 1);
    options->addWidget(cmdSelectSongsFile, 1, 2);
    optImportSongs = new QRadioButton(QStringLiteral("Import as Songs"), fraOptions);
    optImportSongs->setObjectName(QStringLiteral("optImportSongs"));
    optImportLinks = new QRadioButton(QStringLiteral("Import as Links"), fraOptions);
    optImportLinks->setObjectName(QStringLiteral("optImportLinks"));
    optImportSongs->setChecked(true);
    auto* kinds = new QHBoxLayout();
    kinds->addWidget(optImportSongs);
    kinds->addWidget(optImportLinks);
    kinds->addStretch();
    options->addLayout(kinds, 2, 0, 1, 3);
    chkImportSoundCodes = new QCheckBox(QStringLiteral("Import 'Sound Codes' as Styles"), fraOptions);
    chkImportSoundCodes->setObjectName(QStringLiteral("chkImportSoundCodes"));
    chkImportThemes = new QCheckBox(QStringLiteral("Import 'Themes'' as Styles"), fraOptions);
    chkImportThemes->setObjectName(QStringLiteral("chkImportThemes"));
    chkImportCategoryNames = new QCheckBox(QStringLiteral("Import Category Names"), fraOptions);
    chkImportCategoryNames->setObjectName(QStringLiteral("chkImportCategoryNames"));
    chkCreateGenders = new QCheckBox(QStringLiteral("Create suitable 'Genders'"), fraOptions);
    chkCreateGenders->setObjectName(QStringLiteral("chkCreateGenders"));
    chkCreateGenders->setToolTip(QStringLiteral("This will overwrite any existing 'Gender' names"));
    for (QCheckBox* box : {chkImportSoundCodes, chkImportThemes, chkImportCategoryNames, chkCreateGenders})
        box->setChecked(true);
    options->addWidget(chkImportSoundCodes, 3, 0, 1, 2);
    options->addWidget(chkImportThemes, 4, 0, 1, 2);
    options->addWidget(chkImportCategoryNames, 5, 0, 1, 2);
    options->addWidget(chkCreateGenders, 6, 0, 1, 2);
    options->setColumnStretch(1, 1);
    top->addWidget(fraOptions);

    fraCategoryMappings = new QGroupBox(QStringLiteral("Category Mappings"), this);
    fraCategoryMappings->setObjectName(QStringLiteral("fraCategoryMappings"));
    auto* mappings = new QVBoxLayout(fraCategoryMappings);
    // RowCode, RowCategory and setRow count rows from 1 and the widget counts from 0, hence the
    // row - 1 at each access. Column 0 holds the code, column 1 the category's name and column 2
    // its number.
    grdCategoryMappings = new QTableWidget(kRows, 3, fraCategoryMappings);
    grdCategoryMappings->setObjectName(QStringLiteral("grdCategoryMappings"));
    grdCategoryMappings->setHorizontalHeaderLabels(
        {QStringLiteral("Original Cat"), QStringLiteral("New Category"), QString()});
    grdCategoryMappings->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    grdCategoryMappings->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdCategoryMappings->verticalHeader()->hide();
    grdCategoryMappings->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // This hidden number is what goes into the mapping; the name in column 1 is only for reading.
    grdCategoryMappings->setColumnHidden(2, true);
    // Whole-number division: the column is 233 pixels wide.
    grdCategoryMappings->setColumnWidth(0, 3500 / 15);
    grdCategoryMappings->horizontalHeader()->setStretchLastSection(false);
    grdCategoryMappings->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdCategoryMappings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Neighbouring rows can be selected together, and comboCategories_Choose then gives them all
    // the same category.
    grdCategoryMappings->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdCategoryMappings->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCategoryMappings->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: rgb(192, 192, 192); }"));
    grdCategoryMappings->setMinimumHeight(220);
    // Every row gets its items in columns 1 and 2 here, because later code writes to them without
    // testing for a missing one.
    for (int row = 1; row <= kRows; ++row) {
        setRow(row, CategoryCodeScan::DefaultCode(row), CategoryCodeScan::DefaultCode(row), false);
        grdCategoryMappings->setItem(row - 1, 1, new QTableWidgetItem());
        grdCategoryMappings->setItem(row - 1, 2,
                                     new QTableWidgetItem(QString::number(CategoryCodeScan::DefaultCategory(row))));
    }
    mappings->addWidget(grdCategoryMappings);
    // As a child of the viewport the list shares the coordinates of visualRect, so a cell's
    // rectangle places it without conversion.
    comboCategories = new QComboBox(grdCategoryMappings->viewport());
    comboCategories->setObjectName(QStringLiteral("comboCategories"));
    comboCategories->hide();
    comboCategories->installEventFilter(this);
    cmdScanForCatCodes = new QPushButton(QStringLiteral("Scan File for Category Codes"), fraCategoryMappings);
    cmdScanForCatCodes->setObjectName(QStringLiteral("cmdScanForCatCodes"));
    cmdScanForCatCodes->setAutoDefault(false);
    mappings->addWidget(cmdScanForCatCodes, 0, Qt::AlignLeft);
    top->addWidget(fraCategoryMappings, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    ui::NewOkCancel(this, cmdOK, cmdCancel);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);

    // The songs' category names, then the import types (the first selected).
    optImportSongsLinks_Click();
    // The call above applied the style rule while this list was still empty. It is settled by
    // comboImportType_Click below, once a real type is selected.
    comboImportType->addItem(QStringLiteral("Text files in the Sonavel Import Format"), int(TextCards));
    comboImportType->addItem(QStringLiteral("Songs from an Excel Spreadsheet in the Sonavel Import Format"),
                             int(Spreadsheet));
    comboImportType->addItem(QStringLiteral("Songs from a Natural Music Browser List"), int(LineList));
    comboImportType->setCurrentIndex(0);
    // Called directly because the change signal is not connected yet at this point.
    comboImportType_Click();

    connect(comboImportType, &QComboBox::currentIndexChanged, this, [this] { comboImportType_Click(); });
    connect(optImportSongs, &QRadioButton::clicked, this, [this] { optImportSongsLinks_Click(); });
    connect(optImportLinks, &QRadioButton::clicked, this, [this] { optImportSongsLinks_Click(); });
    connect(cmdSelectSongsFile, &QPushButton::clicked, this, [this] { cmdSelectSongsFile_Click(); });
    connect(cmdScanForCatCodes, &QPushButton::clicked, this, [this] { cmdScanForCatCodes_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (!m_running)
            reject();
    });
    connect(grdCategoryMappings, &QTableWidget::cellClicked, this, [this] { grdCategoryMappings_MouseUp(); });
    // The list was placed for the scroll position at the click, so scrolling closes it.
    connect(grdCategoryMappings->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditor(); });
    // This signal is sent for changes made by code as well. Without the guard, filling or opening
    // the list would write a category into the table. An index of -1 means that nothing is
    // selected, as after clear().
    connect(comboCategories, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_editorGuard && index >= 0)
            comboCategories_Choose(index);
    });
    resize(sizeHint().width() + 120, 640);
}

// The type comes from the entry's data and not from its place, so the entries can change order
// without harm. While the list is empty the data is invalid and toInt gives 0.
frmImportDatabase::ImportType frmImportDatabase::SelectedType() const
{
    return static_cast<ImportType>(comboImportType->currentData().toInt());
}

// Gives the stored code, not the text shown. A row without an item gives an empty string, which
// CategoryMappingString passes over.
QString frmImportDatabase::RowCode(int row) const
{
    const QTableWidgetItem* item = grdCategoryMappings->item(row - 1, 0);
    return item ? item->data(kCodeRole).toString() : QString();
}

// A missing item or a text that is no number gives 0, the value for no import.
int frmImportDatabase::RowCategory(int row) const
{
    const QTableWidgetItem* item = grdCategoryMappings->item(row - 1, 2);
    return item ? item->text().toInt() : 0;
}

// Writes column 0 only. The category belongs to the row and not to the code: if a scan puts
// another code into row 4, that code takes over the category row 4 already had.
void frmImportDatabase::setRow(int row, const QString& code, const QString& shown, bool bold)
{
    QTableWidgetItem* item = grdCategoryMappings->item(row - 1, 0);
    // The item is made on the constructor's call and reused later, so the alignment, flags and
    // colour set here last through every scan.
    if (!item) {
        item = new QTableWidgetItem();
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(kBackground);
        grdCategoryMappings->setItem(row - 1, 0, item);
    }
    item->setData(kCodeRole, code);
    item->setText(shown);
    QFont font = item->font();
    font.setBold(bold);
    item->setFont(font);
}

// A row with code "A" and category 3 adds the value 3 under the name OrigCatA. Rows set to no
// import go in too, with 0, while rows without a code are left out. The blank and the equals sign
// serve as separators, which is why the scan refuses codes that contain them.
QString frmImportDatabase::CategoryMappingString() const
{
    QString mapping;
    for (int row = 1; row <= kRows; ++row) {
        const QString code = RowCode(row).trimmed();
        if (code.isEmpty())
            continue;
        mapping = GeneralFunctions::AddNamedValue(mapping, QStringLiteral("OrigCat") + code,
                                                  QString::number(RowCategory(row)), QStringLiteral("="), false,
                                                  QStringLiteral(" "));
    }
    return mapping;
}

QString frmImportDatabase::ImportOptionsString() const
{
    QString options;
    const auto add = [&options](const char* key, const QString& value) {
        options = GeneralFunctions::AddNamedValue(options, QString::fromLatin1(key), value, QStringLiteral("="), false,
                                                  QStringLiteral(" "));
    };
    // A spreadsheet adds no ImportFrom, since cmdOK_Click sends it to a database method of its
    // own.
    if (SelectedType() == TextCards)
        add("ImportFrom", QStringLiteral("SonavelText"));
    else if (SelectedType() == LineList)
        add("ImportFrom", QStringLiteral("NaturalMusic"));
    if (chkCreateGenders->isChecked())
        add("CreateGenders", QStringLiteral("1"));
    if (chkImportCategoryNames->isChecked())
        add("ImportCategoryNames", QStringLiteral("1"));
    if (chkImportSoundCodes->isChecked())
        add("ImportSoundCodes", QStringLiteral("1"));
    if (chkImportThemes->isChecked())
        add("ImportThemes", QStringLiteral("1"));
    return options;
}

// The two style options are open only for songs in the text format. The ticks themselves are not
// touched, so they are still there after changing to another type and back.
void frmImportDatabase::applyStyleRule()
{
    const bool can = SelectedType() == TextCards && optImportSongs->isChecked();
    chkImportSoundCodes->setEnabled(can);
    chkImportThemes->setEnabled(can);
}

void frmImportDatabase::comboImportType_Click()
{
    const ImportType type = SelectedType();
    const bool both = type == TextCards;
    optImportSongs->setEnabled(both);
    optImportLinks->setEnabled(both);
    // Only the text type can bring links, so another type forces songs. setChecked does not send
    // clicked; without the direct call the table would go on showing the link categories' names.
    if (!both && !optImportSongs->isChecked()) {
        optImportSongs->setChecked(true);
        optImportSongsLinks_Click();
    }
    chkImportCategoryNames->setEnabled(type != LineList);
    cmdScanForCatCodes->setEnabled(true);
    applyStyleRule();
}

// Rebuilds the category list for songs or links and renames the table's rows to match. It runs at
// construction, on a click on either button, and when comboImportType_Click forces songs.
void frmImportDatabase::optImportSongsLinks_Click()
{
    applyStyleRule();
    const bool links = optImportLinks->isChecked();
    const clsSVDatabase* db = ProgramDatabase();
    // clear() and the first addItem both change the current entry, and that must not count as a
    // choice by the user.
    m_editorGuard = true;
    comboCategories->clear();
    comboCategories->addItem(kDoNotImport);
    // Adding the names in the order 1 to 32 after the entry for no import keeps place n equal to
    // category n. A category without a name, or a missing database, still fills its place: the
    // seventh becomes "(Category 7)".
    for (int16_t n = 1; n <= 32; ++n) {
        QString name;
        if (db)
            name = links ? db->LinkCategory(n).Description : db->SongCategory(n).Description;
        if (name.isEmpty())
            name = QStringLiteral("(Category %1)").arg(n);
        comboCategories->addItem(name);
        // Rows are matched by number, so a row set to 5 changes from the name of song category 5
        // to that of link category 5. Rows with 0 keep their text.
        for (int row = 1; row <= kRows; ++row)
            if (RowCategory(row) == n)
                grdCategoryMappings->item(row - 1, 1)->setText(name);
    }
    m_editorGuard = false;
}

void frmImportDatabase::cmdSelectSongsFile_Click()
{
    // The request carries data both ways: fileName goes in as a pattern such as *.XLS and is read
    // back as the chosen file. If ShowOpen gives false, the name already in the field stays.
    ui::FileDialogRequest request;
    if (SelectedType() == Spreadsheet) {
        request.filter = QStringLiteral("Excel Files (*.xls)|*.XLS|All Files (*.*)|*.*");
        request.defaultExtension = QStringLiteral("XLS");
        request.fileName = QStringLiteral("*.XLS");
    } else {
        request.filter = QStringLiteral("Text Files (*.txt)|*.TXT|All Files (*.*)|*.*");
        request.defaultExtension = QStringLiteral("TXT");
        request.fileName = QStringLiteral("*.TXT");
    }
    request.filterIndex = 1;
    request.title = QStringLiteral("Select the file to import from");
    request.flags = ui::cdlOFNFileMustExist;
    if (ui::ShowOpen(request, this))
        txtFileName->setText(request.fileName);
}

void frmImportDatabase::grdCategoryMappings_MouseUp()
{
    const int row = grdCategoryMappings->currentRow() + 1;
    const int column = grdCategoryMappings->currentColumn();
    // A click on the code column opens no list, and neither does a click during a scan or import.
    // The current row is -1 without a current cell, which makes row 0 and ends here as well.
    if (row < 1 || row > kRows || column < 1 || m_running)
        return;
    const QRect cell = grdCategoryMappings->visualRect(grdCategoryMappings->model()->index(row - 1, 1));
    // Takes the cell's place and width but its own height, so that it is not squeezed into the
    // row.
    comboCategories->setGeometry(cell.left(), cell.top(), cell.width(), comboCategories->sizeHint().height());
    m_editorGuard = true;
    const int category = RowCategory(row);
    // Shows the row's present category; a number outside 1 to 32 shows the entry for no import.
    // The guard is needed because setting it would otherwise write that category into all the
    // selected rows.
    comboCategories->setCurrentIndex(category > 0 && category <= 32 ? category : 0);
    m_editorGuard = false;
    comboCategories->show();
    // Comes after show(), since a hidden widget cannot take the focus. The FocusIn that follows
    // makes eventFilter take the default away from OK.
    comboCategories->setFocus();
}

// The place in the list is stored directly as the category number, so the order built by
// optImportSongsLinks_Click must hold: place 0 stores 0, place 12 stores category 12.
void frmImportDatabase::comboCategories_Choose(int index)
{
    QList<int> rows;
    for (const QModelIndex& selected : grdCategoryMappings->selectionModel()->selectedRows())
        rows << selected.row();
    // The row under the list is changed even if the selection does not report it, and the contains
    // test keeps it from being added twice.
    if (!rows.contains(grdCategoryMappings->currentRow()) && grdCategoryMappings->currentRow() >= 0)
        rows << grdCategoryMappings->currentRow();
    for (int r : rows) {
        grdCategoryMappings->item(r, 1)->setText(comboCategories->itemText(index));
        grdCategoryMappings->item(r, 2)->setText(QString::number(index));
    }
}

// Gives the default back to OK, which eventFilter took away when the list got the focus. With the
// list already hidden it does nothing, so callers need not test first.
void frmImportDatabase::hideEditor()
{
    if (comboCategories->isVisible()) {
        comboCategories->hide();
        cmdOK->setDefault(true);
    }
}

bool frmImportDatabase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFileName && event->type() == QEvent::FocusIn) {
        // Delayed until the event loop runs again, as the click that brought the focus would
        // otherwise clear the selection.
        QTimer::singleShot(0, txtFileName, &QLineEdit::selectAll);
    } else if (watched == comboCategories) {
        if (event->type() == QEvent::FocusIn) {
            cmdOK->setDefault(false);
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // A focus loss with the popup reason does not get here. It comes from the list
            // dropping open, and hiding the box then would take the choices away before one is
            // made.
            hideEditor();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // These keys only close the list. Returning true keeps them from the dialog, where
            // Return could press a button and Escape would close the window.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                hideEditor();
                grdCategoryMappings->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Calls must come in pairs, true and then false, or the three buttons stay disabled and the
// hourglass remains. m_running is also tested by the handlers themselves, as a question asked
// during a scan lets other events through.
void frmImportDatabase::setBusy(bool busy)
{
    m_running = busy;
    cmdOK->setEnabled(!busy);
    cmdCancel->setEnabled(!busy);
    cmdScanForCatCodes->setEnabled(!busy);
    ui::SetMousePointer(busy ? ui::vbHourglass : ui::vbDefault);
}

void frmImportDatabase::cmdScanForCatCodes_Click()
{
    if (m_running)
        return;
    hideEditor();
    const QString file = txtFileName->text().trimmed();
    if (file.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must enter the name of the file to scan"), ui::vbExclamation);
        return;
    }
    // One test covers an empty file and any answer of zero or below, before the table is touched.
    if (!(GeneralFunctions::GetFileSize(file) > 0)) {
        ui::MsgBox(QStringLiteral("The file you specified is empty or cannot be found"), ui::vbExclamation);
        return;
    }
    setBusy(true);
    const ImportType type = SelectedType();
    // The reset: card scans start from the default codes, the others from empty rows.
    CategoryCodeScan::ScanResult result;
    // These rows stand if the file cannot be opened: a text scan then shows the default codes
    // again, the line list empty rows.
    if (type == TextCards) {
        for (int row = 1; row <= kRows; ++row)
            result.Rows[static_cast<size_t>(row)] = {CategoryCodeScan::DefaultCode(row),
                                                     CategoryCodeScan::DefaultCode(row), false};
    }
    if (type == Spreadsheet) {
        try {
            // The scanner calls back with a table's name and gets the user's yes or no. The
            // pointer is normal while the question is open and turns back into the hourglass on
            // yes; No is the default button.
            result = CategoryCodeScan::ScanWorkbook(file, [](const QString& table) {
                ui::SetMousePointer(ui::vbDefault);
                const bool yes = ui::MsgBox(QStringLiteral("Do you want to scan the ") + table +
                                                QStringLiteral(" table in the spreadsheet for Category Names?"),
                                            ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) == ui::vbYes;
                if (yes)
                    ui::SetMousePointer(ui::vbHourglass);
                return yes;
            });
        } catch (const vbrt::VbError& e) {
            // The error is placed in the shared error object for the time of the report and
            // cleared afterwards, so later code does not find it there. result was not assigned,
            // so the table ends up with empty rows.
            vbrt::Err().Set(e);
            GeneralFunctions::ReportError(QStringLiteral("opening the Excel Spreadsheet"), e.number(), false);
            vbrt::Err().Clear();
        }
    } else {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = in.readAll();
            result =
                type == TextCards ? CategoryCodeScan::ScanCardLayout(bytes) : CategoryCodeScan::ScanLineLayout(bytes);
        }
    }
    // Every row is rewritten, so no code from an earlier scan is left below the new ones. Rows is
    // indexed from 1, like setRow.
    for (int row = 1; row <= kRows; ++row) {
        const CategoryCodeScan::ScannedRow& r = result.Rows[static_cast<size_t>(row)];
        setRow(row, r.Code, r.Shown, r.Bold);
    }
    grdCategoryMappings->setCurrentCell(0, 0);
    grdCategoryMappings->selectRow(0);
    grdCategoryMappings->scrollToTop();
    // Ends the busy state before the messages below, so that they are shown with the normal
    // pointer.
    setBusy(false);
    if (!result.Refused.isEmpty())
        ui::MsgBox(QStringLiteral("These category codes hold an equals sign, a double quote or a blank and were "
                                  "not listed, since they cannot be mapped: ") +
                       namedList(result.Refused),
                   ui::vbExclamation);
    // Codes beyond the table's last row have no place for a category, so they are named here
    // instead of being dropped silently.
    if (!result.Beyond.isEmpty())
        ui::MsgBox(QStringLiteral("The file uses more than 62 category codes; these were not listed and cannot be "
                                  "mapped: ") +
                       namedList(result.Beyond),
                   ui::vbExclamation);
}

void frmImportDatabase::cmdOK_Click()
{
    if (m_running)
        return;
    hideEditor();
    const QString file = txtFileName->text();
    if (file.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must enter the name of a file to import from"), ui::vbExclamation);
        return;
    }
    if (!(GeneralFunctions::GetFileSize(file) > 0)) {
        ui::MsgBox(QStringLiteral("You file you have specified is either empty or cannot be found."),
                   ui::vbExclamation);
        return;
    }
    const QString kind = optImportLinks->isChecked() ? QStringLiteral("Links") : QStringLiteral("Songs");
    // No is the default button, so a stray Return does not start an import.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to import '") + file.trimmed() + QStringLiteral("' as ") +
                       kind,
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return;
    // Lets the windows repaint after the question has closed, before the import occupies this
    // thread.
    QApplication::processEvents();
    const QString mapping = CategoryMappingString();
    setBusy(true);
    const QString options = ImportOptionsString();
    if (clsSVDatabase* db = ProgramDatabase()) {
        // Spreadsheets have a method of their own and bring songs only. The last branch takes
        // songs from both the text format and the line list; the database can tell these two apart
        // by ImportFrom in the options.
        if (SelectedType() == Spreadsheet)
            db->ImportSongsFromSpreadsheet(file, mapping, options);
        else if (SelectedType() == TextCards && optImportLinks->isChecked())
            db->ImportLinksFromReport(file, mapping, options);
        else
            db->ImportSongsFromReport(file, mapping, options);
    }
    // Restores the pointer and the buttons before accept() ends the dialog.
    setBusy(false);
    accept();
}
