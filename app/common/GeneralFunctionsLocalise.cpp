#include "app/common/GeneralFunctionsLocalise.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

namespace GeneralFunctions {

namespace {

constexpr int32_t errResourceNotFound = 326;

#define CRLF "\r\n"

// The program's string table.
const QHash<int32_t, QString>& programStrings()
{
    static const QHash<int32_t, QString> table = [] {
        const std::pair<int32_t, const char*> entries[] = {
            {10, "Import Audio"},
            {15, "Import Audio"},
            {100, "Help"},
            {101, "Cancel"},
            {102, "< &Back"},
            {103, "&Next >"},
            {104, "&Finish"},
            {1000, "Introduction"},
            {1001,
             "The Import Audio Wizard will help you import audio stored as .WAV files onto your Wendral. " CRLF CRLF
             " It can also attempt to decipher cart descriptions and numbers from the filenames, and also read "
             "Cart Chunk and Broadcast Wave Format (BWF) information from the files." CRLF CRLF
             " Finally, it can search the Wendral looking for matches with those being imported to allow you to "
             "avoid importing carts you already have."},
            {1002, "&Skip this screen in the future."},
            {2000, "Choose Files"},
            {2001, "Add the files you want to Import:"},
            {2002, "Interpret filenames"},
            {2003, "Choose the way the filenames should be interpreted:"},
            {2004, "Select Cart Numbers"},
            {2005, "Choose where the files should be imported:"},
            {2006, "Choose Audio Format"},
            {2007, "Choost the format that the new carts should be:"},
            {2008, "If the file contains Cart Chunk or Broadcast Wave Format (BWF) information, this will override the "
                   "settings here."},
            {2009, "If you want the number to be read from the filename, but a file does not have a number in the "
                   "filename, it will not be imported."},
            {2010, "Scan the Wendral for these carts already:"},
            {2011,
             "The wizard will search through the current Wendral comparing the the carts with the files to be "
             "imported looking for matching descriptions. Double click on a file to remove it from the list to be "
             "imported."},
            {2012,
             "If you decide that you don't want to import some of the files you can double click on them anywhere "
             "they appear in this wizard and they will be removed from the list."},
            {3000, "Finished!"},
            {3001,
             "The Import Audio Wizard has finished collecting information and is ready to import the WAV files as "
             "shown below:"},
            {3002, "To start importing the files, press Finish."},
            {3003, "Save current settings as default"},
            {10000, "Your audio has been imported."},
            {10001, "Your audio has been imported."},
            {10002, "Don't show this dialog in the future."},
            {10003, "OK"},
            {20000, "(None)"},
            {30000, "Incomplete Data."},
            {30001, "You must ... before you can continue."},
        };
        QHash<int32_t, QString> strings;
        for (const auto& [identifier, text] : entries)
            strings.insert(identifier, QString::fromUtf8(text));
        return strings;
    }();
    return table;
}

#undef CRLF

std::function<std::optional<QString>(int32_t)>& lookupOverride()
{
    static std::function<std::optional<QString>(int32_t)> lookup;
    return lookup;
}

// The identifier a text names: the text read as a number and rounded to 16 bits. Raises when the
// text is not a number (13) or the value is out of range (6).
int16_t identifierOf(const QString& text)
{
    return vbrt::CInt(text);
}

// Runs one step; a failure skips that step only and leaves the pending error as it was.
template <typename Step> void tryStep(Step step)
{
    const vbrt::ErrObject before = vbrt::Err();
    try {
        step();
    } catch (const vbrt::VbError&) {
        vbrt::Err() = before;
    }
}

QString tagOf(const QObject& object)
{
    return object.property("Tag").toString();
}

// A menu item: its text names its string.
void localiseMenuItem(QAction& action)
{
    if (action.isSeparator())
        return;
    tryStep([&] { action.setText(LoadResString(identifierOf(action.text()))); });
}

void localiseTabs(QTabBar& tabs)
{
    for (int i = 0; i < tabs.count(); ++i) {
        tryStep([&] { tabs.setTabText(i, LoadResString(identifierOf(tabs.tabData(i).toString()))); });
        tryStep([&] { tabs.setTabToolTip(i, LoadResString(identifierOf(tabs.tabToolTip(i)))); });
    }
}

void localiseToolBar(QToolBar& bar)
{
    const QList<QAction*> buttons = bar.actions();
    for (QAction* button : buttons)
        tryStep([&] { button->setToolTip(LoadResString(identifierOf(tagOf(*button)))); });
}

void localiseHeaders(QTreeView& view)
{
    QAbstractItemModel* model = view.model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        tryStep([&] {
            const QString tag = model->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
            model->setHeaderData(column, Qt::Horizontal, LoadResString(identifierOf(tag)), Qt::DisplayRole);
        });
    }
}

// A widget's caption: labels, buttons and group boxes have one; other widgets have none.
bool setCaption(QWidget& widget, const QString& caption)
{
    if (auto* label = qobject_cast<QLabel*>(&widget))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        button->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(&widget))
        frame->setTitle(caption);
    else
        return false;
    return true;
}

bool hasCaption(QWidget& widget)
{
    return qobject_cast<QLabel*>(&widget) || qobject_cast<QAbstractButton*>(&widget) ||
           qobject_cast<QGroupBox*>(&widget);
}

void localiseControl(QWidget& widget)
{
    if (hasCaption(widget)) {
        tryStep([&] {
            int16_t identifier = identifierOf(tagOf(widget));
            setCaption(widget, LoadLongResString(identifier));
        });
    }
    tryStep([&] { widget.setToolTip(LoadResString(identifierOf(widget.toolTip()))); });
}

} // namespace

void SetStringTableLookup(std::function<std::optional<QString>(int32_t)> lookup)
{
    lookupOverride() = std::move(lookup);
}

QString LoadResString(int32_t identifier)
{
    std::optional<QString> text;
    if (const auto& lookup = lookupOverride()) {
        text = lookup(identifier);
    } else {
        const auto& table = programStrings();
        if (const auto found = table.constFind(identifier); found != table.constEnd())
            text = *found;
    }
    if (!text)
        vbrt::Raise(errResourceNotFound, QStringLiteral("Resource with identifier '%1' not found").arg(identifier));
    return *text;
}

QString LoadLongResString(int16_t& identifier)
{
    QString joined;
    bool continues = true;
    while (continues) {
        const QString piece = LoadResString(identifier);
        continues = piece.endsWith(QLatin1Char('_'));
        joined += continues ? QStringView(piece).left(piece.size() - 1) : QStringView(piece);
        identifier = vbrt::AddInt16(identifier, 1);
    }
    return joined;
}

void LocaliseForm(QWidget& window)
{
    tryStep([&] { window.setWindowTitle(LoadResString(identifierOf(tagOf(window)))); });

    QSet<QAction*> menuItemsDone;
    const QList<QObject*> elements = window.findChildren<QObject*>();
    for (QObject* element : elements) {
        auto* widget = qobject_cast<QWidget*>(element);
        // A tool bar's buttons are its own (they are its actions, handled with it).
        if (!widget || qobject_cast<QToolBar*>(widget->parentWidget()))
            continue;
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)) {
            const QList<QAction*> items = widget->actions();
            for (QAction* item : items) {
                if (!menuItemsDone.contains(item)) {
                    menuItemsDone.insert(item);
                    localiseMenuItem(*item);
                }
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            localiseTabs(*tabs);
        } else if (auto* bar = qobject_cast<QToolBar*>(widget)) {
            localiseToolBar(*bar);
        } else if (auto* list = qobject_cast<QTreeView*>(widget)) {
            localiseHeaders(*list);
        } else {
            localiseControl(*widget);
        }
    }
}

} // namespace GeneralFunctions
