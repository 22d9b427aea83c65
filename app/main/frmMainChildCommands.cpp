#include "app/main/frmMain.h"

#include "app/common/ChildWindowCommands.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/main/AudioCardOpeners.h"
#include "app/main/frmMainHelp.h"
#include "app/main/frmMainHost.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Rnd.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

QWidget* frmMain::ActiveChildWindow() const
{
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    if (!sub)
        sub = m_mdi->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

void frmMain::mnuFile_Opening()
{
    QWidget* child = ActiveChildWindow();
    if (!child) {
        SetItemEnabled(QStringLiteral("mnuFileClose"), false);
        SetItemEnabled(QStringLiteral("mnuFilePrint"), false);
        return;
    }
    SetItemEnabled(QStringLiteral("mnuFileClose"), true);
    bool printable = false;
    if (auto* commands = dynamic_cast<ChildWindowCommands*>(child)) {
        try {
            bool answer = false;
            printable = commands->CanPrint(answer) && answer;
        } catch (const vbrt::VbError&) {
            printable = false;
        }
    }
    SetItemEnabled(QStringLiteral("mnuFilePrint"), printable);
}

void frmMain::mnuFileClose_Click()
{
    if (QMdiSubWindow* sub = m_mdi->activeSubWindow())
        sub->close();
}

void frmMain::mnuFilePrint_Click()
{
    QWidget* child = ActiveChildWindow();
    if (!child)
        return;
    bPrinting = true;
    try {
        auto* commands = dynamic_cast<ChildWindowCommands*>(child);
        if (!commands || !commands->PrintInfo())
            vbrt::Raise(438, QStringLiteral("Object doesn't support this property or method"));
    } catch (const vbrt::VbError& error) {
        // The print job of a window is its own QPrinter, dropped with the failure; nothing was sent.
        GeneralFunctions::ReportError(QStringLiteral("printing, so printing was abandoned"), error.number(), false);
    }
    bPrinting = false;
}

void frmMain::ChildCommand(const std::function<bool(ChildWindowCommands&)>& command)
{
    auto* commands = dynamic_cast<ChildWindowCommands*>(ActiveChildWindow());
    if (!commands)
        return;
    try {
        command(*commands);
    } catch (const vbrt::VbError&) {
    }
}

int16_t frmMain::RandomDeckPosition(int16_t K)
{
    vbrt::Randomize();
    const float r = vbrt::Rnd();
    return static_cast<int16_t>(std::floor(r * 26.0f + float(K)));
}

QMenu* frmMain::PopupMenu(const QString& name) const
{
    static const QStringList popups = {QStringLiteral("mnuClock"), QStringLiteral("mnuDeckView"),
                                       QStringLiteral("mnuPopupEdit"), QStringLiteral("mnuPopupScheduleViewer")};
    return popups.contains(name) ? Menu(name) : nullptr;
}

void frmMain::LendServices()
{
    MainWindow::MainServices& services = MainWindow::Services();
    services.PopupMenu = [this](const QString& name) { return PopupMenu(name); };
    services.SingleWindow = [this](const QString& name) { OpenSingleWindow(name); };
    services.SideLogo = [this] { return imgSideLogo; };
    services.HelpAvailable = [] {
        return frmMainHelp::FilePresent(frmMainHelp::ProgramFile(QString(), frmMainHelp::kHelpFile));
    };
    services.ShowHelp = [](int32_t) { frmMainHelp::mnuHelpContents_Click(); };
    services.MainWindowHost = m_host.get();
    AudioCards::SetSideMenuTab([this] { return MenuTabIndex; });
    services.PickAudioItem = [this](QWidget* owner, const QString& reference) {
        return PickAudioItem(owner, reference);
    };
}

void frmMain::TakeBackServices()
{
    MainWindow::MainServices& services = MainWindow::Services();
    services.PopupMenu = nullptr;
    services.SingleWindow = nullptr;
    services.SideLogo = nullptr;
    services.HelpAvailable = nullptr;
    services.ShowHelp = nullptr;
    services.MainWindowHost = nullptr;
    AudioCards::SetSideMenuTab(nullptr);
    services.PickAudioItem = nullptr;
}

void frmMain::BuildPopupMenus()
{
    auto call = [this](bool (ChildWindowCommands::*member)()) {
        return [this, member] { ChildCommand([member](ChildWindowCommands& c) { return (c.*member)(); }); };
    };
    auto move = [this](int16_t position, bool random) {
        return [this, position, random] {
            int16_t value = random ? RandomDeckPosition(position) : position;
            ChildCommand([&value](ChildWindowCommands& c) { return c.MoveToPosition(value); });
        };
    };
    auto hidden = [](QMenu* menu) {
        menu->menuAction()->setVisible(false);
        return menu;
    };

    QMenu* clock = hidden(AddMenu(nullptr, QStringLiteral("mnuClock"), QStringLiteral("Clock")));
    AddItem(clock, QStringLiteral("mnuROEdit"), QStringLiteral("&Edit Entry"), call(&ChildWindowCommands::EditEntry));
    AddItem(clock, QStringLiteral("mnuRoSep"), QStringLiteral("-"));
    AddItem(clock, QStringLiteral("mnuROInsertLine"), QStringLiteral("&Insert Line"),
            call(&ChildWindowCommands::InsertLine));
    AddItem(clock, QStringLiteral("mnuRORemove"), QStringLiteral("&Remove Entry"),
            call(&ChildWindowCommands::RemoveEntry));
    AddItem(clock, QStringLiteral("mnuROClear"), QStringLiteral("C&lear Entry"),
            call(&ChildWindowCommands::ClearEntry));
    for (const auto& [name, caption] :
         {std::pair{"mnuRoSep2", "-"}, std::pair{"mnuROCut", "C&ut"}, std::pair{"mnuROCopy", "&Copy"},
          std::pair{"mnuROPaste", "&Paste"}, std::pair{"mnuROInsert", "&Insert"}})
        AddItem(clock, QString::fromLatin1(name), QString::fromLatin1(caption))->setVisible(false);

    QMenu* deck = hidden(AddMenu(nullptr, QStringLiteral("mnuDeckView"), QStringLiteral("Deck")));
    AddItem(deck, QStringLiteral("mnuDeckViewEdit"), QStringLiteral("Edit"), call(&ChildWindowCommands::EditItem));
    AddItem(deck, QStringLiteral("mnuDeckViewEditSep"), QStringLiteral("-"));
    AddItem(deck, QStringLiteral("mnuDeckViewItemHistory"), QStringLiteral("Item History"),
            call(&ChildWindowCommands::ShowItemHistory));
    AddItem(deck, QStringLiteral("mnuDeckSongHistSep"), QStringLiteral("-"));
    AddItem(deck, QStringLiteral("mnuDeckViewTop"), QStringLiteral("Move this Item to the top"), move(0, false));
    AddItem(deck, QStringLiteral("mnuDeckViewTopSep"), QStringLiteral("-"));
    AddItem(deck, QStringLiteral("mnuDeckViewTopQ"), QStringLiteral("Move to the Top Quarter"), move(0, true));
    AddItem(deck, QStringLiteral("mnuDeckViewUpperM"), QStringLiteral("Move to Upper Middle"), move(25, true));
    AddItem(deck, QStringLiteral("mnuDeckViewLowerM"), QStringLiteral("Move to Lower Middle"), move(50, true));
    AddItem(deck, QStringLiteral("mnuDeckViewBottomQ"), QStringLiteral("Move to Bottom Quarter"), move(75, true));
    AddItem(deck, QStringLiteral("mnuDeckViewBottomSep"), QStringLiteral("-"));
    AddItem(deck, QStringLiteral("mnuDeckViewBottom"), QStringLiteral("Move this Item to the bottom"),
            move(100, false));

    QMenu* edit = hidden(AddMenu(nullptr, QStringLiteral("mnuPopupEdit"), QStringLiteral("Edit")));
    AddItem(edit, QStringLiteral("mnuPopupEditEdit"), QStringLiteral("&Edit Item"),
            call(&ChildWindowCommands::EditItem));
    AddItem(edit, QStringLiteral("mnuPopupEditCopy"), QStringLiteral("&Copy Item"),
            call(&ChildWindowCommands::CopyItem));
    AddItem(edit, QStringLiteral("mnuPopupEditSetDefaultSep"), QStringLiteral("-"));
    AddItem(edit, QStringLiteral("mnuPopupEditSetDefault"), QStringLiteral("Set as Default"),
            call(&ChildWindowCommands::SetItemAsDefault));
    AddItem(edit, QStringLiteral("mnuPopupEditDeleteSep"), QStringLiteral("-"));
    AddItem(edit, QStringLiteral("mnuPopupEditDelete"), QStringLiteral("&Delete Item"),
            call(&ChildWindowCommands::Deleteitem));

    QMenu* viewer = hidden(AddMenu(nullptr, QStringLiteral("mnuPopupScheduleViewer"), QStringLiteral("Schedule")));
    AddItem(viewer, QStringLiteral("mnuPopupSVEditItem"), QStringLiteral("&View Item's Details"),
            call(&ChildWindowCommands::EditItem));
    AddItem(viewer, QStringLiteral("mnuPopupSVPlayItemAudio"), QStringLiteral("&Play Item's audio"),
            call(&ChildWindowCommands::PlayItemAudio));
    AddItem(viewer, QStringLiteral("mnuPopupSVSwapSep"), QStringLiteral("-"));
    AddItem(viewer, QStringLiteral("mnuPopupSVSwap"), QStringLiteral("&Swap Items"),
            call(&ChildWindowCommands::SwapItems));
    AddItem(viewer, QStringLiteral("mnuPopupSVSimilarMnuSep"), QStringLiteral("-"));
    QMenu* similar = AddMenu(viewer, QStringLiteral("mnuPopupSVSimilarMnu"), QStringLiteral("Highlight Similar Items"));
    const std::pair<int16_t, const char*> modes[] = {{0, "&Same Item"},
                                                     {1, "-"},
                                                     {5, "Same &Type"},
                                                     {6, "-"},
                                                     {10, "Same T&itle"},
                                                     {11, "Same &Artist"},
                                                     {19, "-"},
                                                     {51, "Same &Item Category"},
                                                     {52, "Same It&em Type"}};
    for (const auto& [index, caption] : modes) {
        const int16_t mode = index;
        AddItem(similar, QStringLiteral("mnuPopupSVSimilar(%1)").arg(index), QString::fromLatin1(caption),
                [this, mode] {
                    int16_t value = mode;
                    ChildCommand([&value](ChildWindowCommands& c) { return c.HighlightSimilarItems(value); });
                });
    }
    AddItem(viewer, QStringLiteral("mnuPopupSVHistorySep"), QStringLiteral("-"));
    AddItem(viewer, QStringLiteral("mnuPopupSVItemHistory"), QStringLiteral("View &Item History"),
            call(&ChildWindowCommands::ViewItemHistory));
    AddItem(viewer, QStringLiteral("mnuPopupSVArtistHistory"), QStringLiteral("View &Artist History"),
            call(&ChildWindowCommands::ViewArtistHistory));
    AddItem(viewer, QStringLiteral("mnuPopupSVDeleteItemSep"), QStringLiteral("-"))->setVisible(false);
    AddItem(viewer, QStringLiteral("mnuPopupSVDeleteItem"), QStringLiteral("&Delete Item"),
            call(&ChildWindowCommands::Deleteitem))
        ->setVisible(false);
}
