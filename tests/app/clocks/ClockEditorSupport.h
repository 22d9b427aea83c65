#pragma once
// A clock editor window on a small station: two song and two link categories (and one whose
// name is only blanks), types, genders, styles, a few songs, links, hardware lines and show rules
// sets; helpers that click cells, press keys and read the grid and the stored rows back.

#include "ClockTestSupport.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockGridModel.h"
#include "app/clocks/ClockItemTree.h"
#include "app/clocks/ClockStatistics.h"
#include "app/clocks/frmClock.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabaseRecords.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/SqliteTool.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QProcess>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace clocktest {

class ClockEditorTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        Sonavel_FN::InitEntryTypeNames();
        State().EntryTypeNames[71].ShortCaption = QStringLiteral("AF+");
        State().EntryTypeNames[79].ShortCaption = QStringLiteral("AF-");
        const testsupport::LookupRows lookups{
            {"SongCategories", 1, "Gold"},
            {"SongCategories", 2, "Current"},
            {"SongCategories", 3, "   "},
            {"SongCategories", 5, "Power Gold Recurrent"},
            {"LinkCategories", 1, "Jingles"},
            {"LinkCategories", 4, "Promos"},
            {"SongTypes", 1, "Up"},
            {"SongTypes", 2, "  "},
            {"LinkTypes", 1, "Short"},
            {"Gender", 1, "Male"},
            {"Gender", 2, "Female"},
            {"Gender", 5, "Group"},
            {"Styles", 1, "Rock"},
            {"Styles", 3, "Pop"},
        };
        testsupport::InsertLookups(*db->SVDatabase, lookups);
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band')");
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, HDReference) VALUES "
             "(120, 1, 1, 1, '00123'), (121, 2, 9, 1, ''), (122, 2, 1, 2, '')");
        Exec("INSERT INTO Links (ItemNumber, ItemTitle, Category, HDReference) VALUES (88, 'Station ID', 1, '777')");
        Exec("INSERT INTO Hardware (ItemNumber, Description) VALUES (3, 'Studio light')");
        Exec("INSERT INTO ShowRules (Reference, Description) VALUES ('MORN', 'Mornings')");
        db->ReadCatsTypesStyles();
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        for (int v = 1; v <= 3; ++v)
            CharacteristicNames()[1][static_cast<size_t>(v)] = QStringLiteral("T%1").arg(v);
        CharacteristicNames()[2][0] = QStringLiteral("Mood");
        for (int c = 3; c <= 5; ++c)
            CharacteristicNames()[static_cast<size_t>(c)][0].clear();
        OpenWindow();
    }
    void TearDown() override
    {
        window.reset();
        StationTest::TearDown();
    }

    void OpenWindow()
    {
        window = std::make_unique<frmClock>(db.get());
        ASSERT_FALSE(window->SetUpFailed());
        window->show();
        QApplication::processEvents();
        Boxes();
    }

    // The Full view, where every column with a caption shows.
    void FullView()
    {
        window->tbsDisplayTabs->setCurrentIndex(2);
        window->tbsDisplay_Click();
    }
    QTableView* grid() const { return window->grdClock; }
    QModelIndex cellIndex(int row, int column) const { return window->grdClockModel->index(row - 1, column); }
    QString cell(int row, int column) const { return window->grdClockModel->Text(row, column); }
    QColor back(int row, int column) const { return window->grdClockModel->At(row, column).Back; }

    // A left click on the cell, as the user makes it.
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        grid()->scrollTo(cellIndex(row, column));
        const QRect r = grid()->visualRect(cellIndex(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, r.center());
        QApplication::processEvents();
    }
    // A key pressed while the grid has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, QWidget* target = nullptr)
    {
        QTest::keyClick(target ? target : grid(), key, modifiers);
        QApplication::processEvents();
    }
    void Type(char c, QWidget* target = nullptr)
    {
        QTest::keyClick(target ? target : grid(), c);
        QApplication::processEvents();
    }

    void SetEntry(int position, int32_t kind, double number = 0, int16_t category = 0)
    {
        ClockEntry e = ClockEntries::EmptyEntry();
        ClockEntries::SetEntryType(e, kind);
        ClockEntries::SetNumber(e, number);
        ClockEntries::SetCategory(e, category);
        window->Clock().SetEntry(position, e);
        window->UpdateDisplay(position);
    }
    const ClockEntry& Entry(int position) const { return window->Clock().Entry(position); }
    int32_t KindAt(int position) const { return ClockEntries::EntryType(Entry(position)); }

    // The rows of table Clocks as the sqlite3 tool reads them: "EntryNumber|Type|bytes" in order
    // (the tool cannot compare our text columns, so rows are chosen by number).
    QStringList StoredRows()
    {
        return testsupport::SqliteRowsOrFailure(
            path,
            QStringLiteral("SELECT EntryNumber, Type, length(EntryInformation) FROM Clocks ORDER BY EntryNumber"));
    }
    // The stored image of an entry row, read with sqlite3 in hexadecimal.
    QByteArray StoredImage(int entryNumber)
    {
        QProcess tool;
        tool.start(
            QStringLiteral("sqlite3"),
            {QStringLiteral("-readonly"), path,
             QStringLiteral("SELECT hex(EntryInformation) FROM Clocks WHERE EntryNumber = %1").arg(entryNumber)});
        tool.waitForFinished(30000);
        return QByteArray::fromHex(tool.readAllStandardOutput().trimmed());
    }

    static void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive)
    {
        testsupport::WithModal(open, drive);
    }

    std::unique_ptr<frmClock> window;
};

} // namespace clocktest
