/*
 * Checks how numbered strings are read from a string table and how a form's widgets get their
 * texts from them. The first tests call the two loading functions directly, covering joined
 * continuations and the errors raised when a string can't be read. The others build small windows
 * whose tags, captions, tool tips, tab data or header data hold string numbers, run LocaliseForm
 * once and compare the visible texts. The table is shared by the whole process, so a test that
 * installs its own must hand it back before the next one reads the program's strings.
 */
#include "app/common/GeneralFunctionsLocalise.h"
#include "platform/vbrt/Err.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include <map>

using GeneralFunctions::LoadLongResString;
using GeneralFunctions::LoadResString;
using GeneralFunctions::LocaliseForm;

namespace {

const QString kIntroduction =
    "The Import Audio Wizard will help you import audio stored as .WAV files onto your Wendral. \r\n\r\n"
    " It can also attempt to decipher cart descriptions and numbers from the filenames, and also read Cart Chunk "
    "and Broadcast Wave Format (BWF) information from the files.\r\n\r\n"
    " Finally, it can search the Wendral looking for matches with those being imported to allow you to avoid "
    "importing carts you already have.";

// An invalid tag leaves the property unset, so the tests can tell a label with no tag from one
// whose tag is an empty string.
QLabel* taggedLabel(QWidget* parent, const QString& caption, const QVariant& tag)
{
    auto* label = new QLabel(caption, parent);
    if (tag.isValid())
        label->setProperty("Tag", tag);
    return label;
}

// Installs a string table of its own for the test's life.
class OwnTable {
public:
    explicit OwnTable(std::map<int32_t, QString> strings) : m_strings(std::move(strings))
    {
        // The lookup captures this, so the object has to stay where it is while installed, and the
        // destructor must withdraw the lookup before m_strings is gone. A number that isn't in the
        // map gives nullopt, which the loading functions turn into error 326.
        GeneralFunctions::SetStringTableLookup([this](int32_t id) -> std::optional<QString> {
            const auto found = m_strings.find(id);
            return found == m_strings.end() ? std::nullopt : std::optional<QString>(found->second);
        });
    }
    // Setting an empty lookup brings the program's own table back, which later tests depend on.
    ~OwnTable() { GeneralFunctions::SetStringTableLookup({}); }

private:
    std::map<int32_t, QString> m_strings;
};

} // namespace

TEST(GeneralFunctionsLocalise, TheProgramsTableHoldsTheWizardsTexts)
{
    EXPECT_EQ(LoadResString(102), "< &Back");
    EXPECT_EQ(LoadResString(1001), kIntroduction);
    EXPECT_EQ(LoadResString(2007), "Choost the format that the new carts should be:");
    EXPECT_EQ(LoadResString(30001), "You must ... before you can continue.");
    EXPECT_EQ(LoadResString(20000), "(None)");
    // A missing string has to throw and also leave its number in the global Err object, so both
    // are compared.
    try {
        LoadResString(11);
        ADD_FAILURE() << "no string 11";
    } catch (const vbrt::VbError& error) {
        EXPECT_EQ(error.number(), 326);
        EXPECT_EQ(vbrt::Err().Number, 326);
    }
}

TEST(GeneralFunctionsLocalise, LongStringsJoinTheirContinuations)
{
    // A trailing underscore marks a text that goes on in the next number. String 5 loses its
    // underscore but keeps the blank before it, then 6 is appended. Strings 7 and 32767 both ask
    // for a continuation that can't be read.
    OwnTable table({{5, "First part _"}, {6, "second part"}, {7, "Broken _"}, {32767, "Last _"}, {40, "Whole"}});
    int16_t id = 5;
    EXPECT_EQ(LoadLongResString(id), "First part second part");
    // The number is passed by reference and ends one past the last piece read: 5 and 6 were used,
    // so it is 7. A string without a continuation moves it by one, from 40 to 41.
    EXPECT_EQ(id, 7);
    id = 40;
    EXPECT_EQ(LoadLongResString(id), "Whole");
    EXPECT_EQ(id, 41);

    struct Failure {
        int16_t start;
        int32_t error;
    };
    // After 7 comes 8, which the table lacks, hence 326. After 32767 comes 32768, which doesn't
    // fit in int16_t, hence overflow error 6 although the first piece was found.
    for (const Failure f : {Failure{7, 326}, Failure{32767, 6}}) {
        SCOPED_TRACE(f.start);
        id = f.start;
        try {
            LoadLongResString(id);
            ADD_FAILURE() << "a continuation that cannot be read fails the whole text";
        } catch (const vbrt::VbError& error) {
            EXPECT_EQ(error.number(), f.error);
        }
    }
}

TEST(GeneralFunctionsLocalise, CaptionsAndToolTipsComeFromTheirTags)
{
    QWidget window;
    window.setWindowTitle("Design title");
    window.setProperty("Tag", "10");
    struct Case {
        QVariant tag;
        QString designed;
        QString localised;
    };
    // Tags are read as numbers, not matched as text: "101.6" rounds to 102, the Back caption, and
    // "1e3" is 1000. Where no usable number or no string results, the designed caption must
    // survive.
    const Case cases[] = {
        {"1001", "x", kIntroduction}, // the whole text, line breaks included
        {" 103 ", "x", "&Next >"},    // blanks around the number
        {"101.6", "x", "< &Back"},    // rounded to a whole identifier
        {101, "x", "Cancel"},         // a numeric tag
        {QVariant(), "Design", "Design"},
        {"", "Design", "Design"},
        {"Intro", "Design", "Design"},
        {"12345", "Design", "Design"}, // no such string
        {"99999", "Design", "Design"}, // outside the 16-bit range
        {"1e3", "Design", "Introduction"},
    };
    // Filled in the order of the cases, so one index pairs a label with its expectation below. The
    // window owns the labels.
    std::vector<QLabel*> labels;
    for (const Case& c : cases)
        labels.push_back(taggedLabel(&window, c.designed, c.tag));
    auto* next = new QPushButton("Next", &window);
    next->setProperty("Tag", "103");
    // A tool tip carries its string number in its own text, apart from the tag that numbers the
    // caption.
    next->setToolTip("100");
    auto* plainTip = new QPushButton("Go", &window);
    plainTip->setToolTip("Starts the import");
    auto* edit = new QLineEdit("typed", &window);
    edit->setProperty("Tag", "101");
    edit->setToolTip("2000");

    // Several of the tags above fail to load. An error set beforehand shows that those failures
    // don't replace what the caller still had pending.
    vbrt::Err().Set(53, "File not found");
    LocaliseForm(window);
    EXPECT_EQ(window.windowTitle(), "Import Audio");
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(cases[i].tag.toString().toStdString());
        EXPECT_EQ(labels[i]->text(), cases[i].localised);
    }
    EXPECT_EQ(next->text(), "&Next >");
    EXPECT_EQ(next->toolTip(), "Help");
    EXPECT_EQ(plainTip->toolTip(), "Starts the import");
    EXPECT_EQ(edit->text(), "typed") << "a text box has no caption";
    EXPECT_EQ(edit->toolTip(), "Choose Files");
    EXPECT_EQ(vbrt::Err().Number, 53) << "skipped steps leave the pending error as it was";
}

TEST(GeneralFunctionsLocalise, MenusTabsToolBarsAndListHeaders)
{
    QMainWindow window;
    QMenu* navigate = window.menuBar()->addMenu("102");
    QAction* back = navigate->addAction("103");
    QAction* open = navigate->addAction("Open");
    back->setProperty("Tag", "104"); // a menu item's number is its caption, not its tag

    QToolBar* bar = window.addToolBar("Tools");
    QAction* stop = bar->addAction("Stop");
    stop->setProperty("Tag", "101");
    // The tag, 101, supplies the new tool tip, so this text is replaced by "Cancel" while the
    // caption stays "Stop".
    stop->setToolTip("Stop now");

    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* tabs = new QTabWidget(central);
    tabs->addTab(new QWidget, "Page 1");
    tabs->addTab(new QWidget, "Page 2");
    // A tab takes its caption number from the tab data and its tool tip number from the tool tip
    // text. The second tab has neither and keeps both texts.
    tabs->tabBar()->setTabData(0, "2000");
    tabs->setTabToolTip(0, "2001");
    tabs->setTabToolTip(1, "Second page");

    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"File", "Cart"});
    // The number for a column header is kept under UserRole, beside the displayed text. Column 0
    // has none there and keeps "File".
    model.setHeaderData(1, Qt::Horizontal, "2004", Qt::UserRole);
    auto* list = new QTreeView(central);
    list->setModel(&model);

    LocaliseForm(window);
    EXPECT_EQ(navigate->title(), "< &Back");
    EXPECT_EQ(back->text(), "&Next >");
    EXPECT_EQ(open->text(), "Open");
    EXPECT_EQ(stop->text(), "Stop") << "a tool-bar button gets a tool tip, never a caption";
    EXPECT_EQ(stop->toolTip(), "Cancel");
    EXPECT_EQ(tabs->tabText(0), "Choose Files");
    EXPECT_EQ(tabs->tabToolTip(0), "Add the files you want to Import:");
    EXPECT_EQ(tabs->tabText(1), "Page 2");
    EXPECT_EQ(tabs->tabToolTip(1), "Second page");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "File");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Select Cart Numbers");
}

TEST(GeneralFunctionsLocalise, OnlyCaptionsJoinContinuations)
{
    // There is no string 8, so the label tagged 7 can't complete its text. The title and the tool
    // tip both use 5 as well, which shows that they stop at the first piece, underscore included.
    OwnTable table({{5, "First part _"}, {6, "second part"}, {7, "Broken _"}});
    QWidget window;
    window.setProperty("Tag", "5");
    QLabel* joined = taggedLabel(&window, "Design", "5");
    QLabel* broken = taggedLabel(&window, "Design", "7");
    joined->setToolTip("5");
    LocaliseForm(window);
    EXPECT_EQ(window.windowTitle(), "First part _") << "the title takes a single string";
    EXPECT_EQ(joined->text(), "First part second part");
    EXPECT_EQ(joined->toolTip(), "First part _");
    EXPECT_EQ(broken->text(), "Design") << "a missing continuation keeps the design caption";
}
