// The cart details window: its layout and lists, opening and closing, loading a cart into the
// controls, the keys it sees first, and its handle for the playout adapters.

#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/audio/cartdetails/CartDetailsRules.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/FocusWindow.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/CartPlayerTable.h"
#include "app/playout/HardwareAPI.h"
#include "platform/audio/WaveChunks.h"
#include "platform/inifile/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Belvora_Cart_Routines;

namespace {

// The window's back colour (light blue) as a colour number.
constexpr uint32_t kFormBackColour = 0x00FFC0C0;
constexpr int kTimeLayout = 1; // hh:mm:ss.hh
constexpr int kRadioTextReadLimit = 30000;
constexpr int kPanelMargin = 30; // twips around the editor-running panel

// The windows open now, in creation order.
std::vector<QPointer<frmEditHDItem>>& OpenList()
{
    static std::vector<QPointer<frmEditHDItem>> list;
    return list;
}

// The handle on one window: forwards while the window lives.
class EditorHandle : public CartEditorHooks::iCartEditorWindow {
public:
    explicit EditorHandle(frmEditHDItem* window) : m_window(window) {}
    int32_t EditCartNumber() const override { return m_window ? m_window->EditCartNumber() : 0; }
    void SetEditCartNumber(int32_t cart) override
    {
        if (m_window)
            m_window->SetEditCartNumber(cart);
    }
    void SetCallbackForm(iAudioCallback* callback) override
    {
        if (m_window)
            m_window->SetCallbackForm(callback);
    }
    void LoadCartInformation() override
    {
        if (m_window)
            m_window->LoadCartInformation();
    }
    void ShowInFront() override
    {
        if (m_window)
            m_window->ShowInFront();
    }
    bool EditInformation(enEditInfo InfoType) override
    {
        return m_window ? m_window->EditInformation(InfoType) : false;
    }
    bool PlayAudio(enPlayAudio AudioType) override { return m_window ? m_window->PlayAudio(AudioType) : false; }

private:
    QPointer<frmEditHDItem> m_window;
};

QLabel* NewLabel(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLineEdit* NewBox(QWidget* parent, const QString& name, int maxLength = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QLineEdit* NewTimeBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setInputMask(QStringLiteral("99:99:99.99;_"));
    box->setText(QStringLiteral("00:00:00.00"));
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00_")) + 12);
    box->setMaximumWidth(box->minimumWidth());
    return box;
}

QPushButton* NewButton(const QString& text, QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QComboBox* NewList(QWidget* parent, const QString& name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

QGroupBox* NewFrame(const QString& title, QWidget* parent, const QString& name)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    return frame;
}

// The end-type pictures: a small envelope of how the audio ends.
QIcon EndTypePicture(const QString& key)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x40, 0x80), 2));
    if (key == QLatin1String("audioenddead")) {
        painter.drawLine(1, 4, 11, 4);
        painter.drawLine(11, 4, 11, 13);
    } else if (key == QLatin1String("audioendfade")) {
        painter.drawLine(1, 4, 6, 4);
        painter.drawLine(6, 4, 14, 13);
    } else if (key == QLatin1String("audioendslowfade")) {
        painter.drawLine(1, 4, 3, 4);
        painter.drawLine(3, 4, 15, 12);
    } else {
        painter.drawLine(1, 8, 14, 8);
        painter.drawPoint(14, 3);
    }
    return QIcon(pixmap);
}

} // namespace

// ---- Making, the hooks and the handle ------------------------------------------------------------

frmEditHDItem::frmEditHDItem(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEditHDItem"));
    setWindowTitle(QStringLiteral("Cart Details:"));
    OpenList().emplace_back(this);
    BuildLayout();
    ConnectHandlers();
    Form_Load();
}

frmEditHDItem::~frmEditHDItem()
{
    // Unload: the notices stop, the callback is released.
    Belvora_Audio::UnregisterPlayerNoticeForm(this);
    if (FocusWindow() == this)
        SetFocusWindow(nullptr);
    ReleaseCallback();
    auto& list = OpenList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const QPointer<frmEditHDItem>& w) { return !w || w.data() == this; }),
               list.end());
}

frmEditHDItem* frmEditHDItem::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmEditHDItem>();
}

std::vector<frmEditHDItem*> frmEditHDItem::OpenWindows()
{
    std::vector<frmEditHDItem*> windows;
    for (const QPointer<frmEditHDItem>& w : OpenList())
        if (w)
            windows.push_back(w.data());
    return windows;
}

std::shared_ptr<CartEditorHooks::iCartEditorWindow> frmEditHDItem::Handle()
{
    if (!m_handle)
        m_handle = std::make_shared<EditorHandle>(this);
    return m_handle;
}

void frmEditHDItem::InstallCartEditorHooks()
{
    CartEditorHooks::Hooks& hooks = CartEditorHooks::CartEditors();
    hooks.OpenCartEditors = [] {
        std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>> open;
        for (frmEditHDItem* window : OpenWindows())
            open.push_back(window->Handle());
        return open;
    };
    hooks.MakeCartEditor = []() -> std::shared_ptr<CartEditorHooks::iCartEditorWindow> {
        frmEditHDItem* window = MakeNew();
        return window ? window->Handle() : nullptr;
    };
}

void frmEditHDItem::SetCallbackForm(iAudioCallback* callback)
{
    CallbackForm = callback;
    auto* object = dynamic_cast<QObject*>(callback);
    m_callbackIsObject = object != nullptr;
    m_callbackGuard = object;
}

void frmEditHDItem::ReleaseCallback()
{
    CallbackForm = nullptr;
    m_callbackGuard = nullptr;
    m_callbackIsObject = false;
}

void frmEditHDItem::TellCallback()
{
    if (!CallbackForm || (m_callbackIsObject && !m_callbackGuard))
        return;
    try {
        CallbackForm->HardDiskItemUpdated(QString::number(m_EditCartNumber));
    } catch (...) {
        // The opener's failure is not the window's: ignored.
    }
}

void frmEditHDItem::ShowInFront()
{
    ChildWindowPlacing::Show(this, m_frame);
    if (!m_placed && m_frame) {
        ChildWindowPlacing::FixFrameButtons(this);
        ChildWindowPlacing::KeepInsideOnFirstShow(this, m_placed);
    }
    ChildWindowPlacing::BringToFront(this, m_frame);
}

// ---- Layout ---------------------------------------------------------------------------------------

void frmEditHDItem::BuildLayout()
{
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, ui::ColourFromNumber(kFormBackColour));
    setPalette(back);

    auto* outer = new QVBoxLayout(this);
    tbsCartDetails = new QTabWidget(this);
    tbsCartDetails->setObjectName(QStringLiteral("tbsCartDetails"));
    outer->addWidget(tbsCartDetails);

    // ---- 0 General ----
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tabGeneral"));
    auto* gl = new QGridLayout(general);
    fraDescription = NewFrame(QStringLiteral("Appearance / Description:"), general, QStringLiteral("fraDescription"));
    auto* dl = new QGridLayout(fraDescription);
    const std::array<QString, 4> tips = {
        QString(), QStringLiteral("If this cart is a song, you should put the song title in this box."),
        QStringLiteral("If this is a song, you should put the first artist's name in this box."),
        QStringLiteral("If this is a song, you should put any other artists' names in this box.")};
    for (int i = 1; i <= 3; ++i) {
        txtDescription[i] = NewBox(fraDescription, QStringLiteral("txtDescription%1").arg(i), kCartDescriptionLength);
        txtDescription[i]->setToolTip(tips[i]);
        txtDescription[i]->setMinimumWidth(txtDescription[i]->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
        dl->addWidget(txtDescription[i], i - 1, 0, 1, 2);
    }
    cmdChangeForegroundColour =
        NewButton(QStringLiteral("&Text Colour"), fraDescription, QStringLiteral("cmdChangeForegroundColour"));
    cmdChangeBackgroundColour =
        NewButton(QStringLiteral("&Back Colour"), fraDescription, QStringLiteral("cmdChangeBackgroundColour"));
    dl->addWidget(cmdChangeForegroundColour, 3, 0);
    dl->addWidget(cmdChangeBackgroundColour, 3, 1);
    gl->addWidget(fraDescription, 0, 0);

    frameTiming = NewFrame(QStringLiteral("Timing Information:"), general, QStringLiteral("frameTiming"));
    auto* tl = new QGridLayout(frameTiming);
    txtLength = NewBox(frameTiming, QStringLiteral("txtLength"));
    txtLength->setReadOnly(true);
    txtLength->setText(QStringLiteral("00:00:00.00"));
    txtLength->setMaximumWidth(txtLength->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00__")) + 12);
    lblLength = NewLabel(QStringLiteral("Length:"), frameTiming, txtLength);
    mtxtIntroStart = NewTimeBox(frameTiming, QStringLiteral("mtxtIntroStart"));
    mtxtIntroEnd = NewTimeBox(frameTiming, QStringLiteral("mtxtIntroEnd"));
    mtxtExtro = NewTimeBox(frameTiming, QStringLiteral("mtxtExtro"));
    lblIntroStart = NewLabel(QStringLiteral("Intro &Start:"), frameTiming, mtxtIntroStart);
    lblIntroEnd = NewLabel(QStringLiteral("&Intro End:"), frameTiming, mtxtIntroEnd);
    lblExtro = NewLabel(QStringLiteral("E&xtro:"), frameTiming, mtxtExtro);
    cmdSetIntroStart = NewButton(QStringLiteral("Set (&/)"), frameTiming, QStringLiteral("cmdSetIntroStart"));
    cmdSetIntroEnd = NewButton(QStringLiteral("Set (&*)"), frameTiming, QStringLiteral("cmdSetIntroEnd"));
    cmdSetExtro = NewButton(QStringLiteral("Set (&-)"), frameTiming, QStringLiteral("cmdSetExtro"));
    tl->addWidget(lblLength, 0, 0);
    tl->addWidget(txtLength, 0, 1);
    tl->addWidget(lblIntroStart, 1, 0);
    tl->addWidget(mtxtIntroStart, 1, 1);
    tl->addWidget(cmdSetIntroStart, 1, 2);
    tl->addWidget(lblIntroEnd, 2, 0);
    tl->addWidget(mtxtIntroEnd, 2, 1);
    tl->addWidget(cmdSetIntroEnd, 2, 2);
    tl->addWidget(lblExtro, 3, 0);
    tl->addWidget(mtxtExtro, 3, 1);
    tl->addWidget(cmdSetExtro, 3, 2);
    pnlSpaceRemain = new QFrame(frameTiming);
    pnlSpaceRemain->setObjectName(QStringLiteral("pnlSpaceRemain"));
    pnlSpaceRemain->setFrameShape(QFrame::StyledPanel);
    auto* sl = new QHBoxLayout(pnlSpaceRemain);
    sl->setContentsMargins(4, 2, 4, 2);
    Label1 = NewLabel(QStringLiteral("Space"), pnlSpaceRemain);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblHdSpace = NewLabel(QStringLiteral("88:88:88"), pnlSpaceRemain);
    lblHdSpace->setObjectName(QStringLiteral("lblHdSpace"));
    lblHdSpace->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sl->addWidget(Label1);
    sl->addStretch(1);
    sl->addWidget(lblHdSpace);
    tl->addWidget(pnlSpaceRemain, 0, 2);
    gl->addWidget(frameTiming, 0, 1);

    fraContent = NewFrame(QStringLiteral("Content Type/Categorisation:"), general, QStringLiteral("fraContent"));
    auto* cl = new QGridLayout(fraContent);
    comboContentType = NewList(fraContent, QStringLiteral("comboContentType"));
    comboMusCategory = NewList(fraContent, QStringLiteral("comboMusCategory"));
    imgComboEndType = NewList(fraContent, QStringLiteral("imgComboEndType"));
    lblContentType = NewLabel(QStringLiteral("Content Type:"), fraContent, comboContentType);
    lblMusCategory = NewLabel(QStringLiteral("C&ategory:"), fraContent, comboMusCategory);
    lblEndType = NewLabel(QStringLiteral("E&nd Type:"), fraContent, imgComboEndType);
    cl->addWidget(lblContentType, 0, 0);
    cl->addWidget(comboContentType, 0, 1);
    cl->addWidget(lblMusCategory, 1, 0);
    cl->addWidget(comboMusCategory, 1, 1);
    cl->addWidget(lblEndType, 2, 0);
    cl->addWidget(imgComboEndType, 2, 1);
    cl->setColumnStretch(1, 1);
    gl->addWidget(fraContent, 1, 0);

    auto* audioButtons = new QGridLayout;
    cmdPlay[0] = NewButton(QStringLiteral("&Play"), general, QStringLiteral("cmdPlay0"));
    cmdImport = NewButton(QStringLiteral("I&mport"), general, QStringLiteral("cmdImport"));
    cmdRecord = NewButton(QStringLiteral("&Record"), general, QStringLiteral("cmdRecord"));
    cmdEdit = NewButton(QStringLiteral("E&dit"), general, QStringLiteral("cmdEdit"));
    audioButtons->addWidget(cmdPlay[0], 0, 0);
    audioButtons->addWidget(cmdImport, 0, 1);
    audioButtons->addWidget(cmdRecord, 1, 0);
    audioButtons->addWidget(cmdEdit, 1, 1);
    audioButtons->setRowStretch(2, 1);
    gl->addLayout(audioButtons, 1, 1);
    gl->setRowStretch(2, 1);
    tbsCartDetails->addTab(general, QStringLiteral("General"));

    // ---- 1 Timing ----
    auto* timing = new QWidget;
    timing->setObjectName(QStringLiteral("tabTiming"));
    auto* ml = new QVBoxLayout(timing);
    fraMoreTiming = NewFrame(QStringLiteral("More Timing Information:"), timing, QStringLiteral("fraMoreTiming"));
    auto* mg = new QGridLayout(fraMoreTiming);
    mtxtHookStart = NewTimeBox(fraMoreTiming, QStringLiteral("mtxtHookStart"));
    mtxtHookEnd = NewTimeBox(fraMoreTiming, QStringLiteral("mtxtHookEnd"));
    lblHookStartDesc = NewLabel(QStringLiteral("Hook Start:"), fraMoreTiming, mtxtHookStart);
    lblHookEndDesc = NewLabel(QStringLiteral("Hook End:"), fraMoreTiming, mtxtHookEnd);
    cmdSetHookStart = NewButton(QStringLiteral("Set"), fraMoreTiming, QStringLiteral("cmdSetHookStart"));
    cmdSetHook = NewButton(QStringLiteral("Set"), fraMoreTiming, QStringLiteral("cmdSetHook"));
    auto pair = [&](QComboBox*& line, QComboBox*& type, const QString& name) {
        line = NewList(fraMoreTiming, QStringLiteral("combo%1HWLine").arg(name));
        type = NewList(fraMoreTiming, QStringLiteral("combo%1HWType").arg(name));
    };
    pair(comboIntroStartHWLine, comboIntroStartHWType, QStringLiteral("IntroStart"));
    pair(comboIntroEndHWLine, comboIntroEndHWType, QStringLiteral("IntroEnd"));
    pair(comboExtroHWLine, comboExtroHWType, QStringLiteral("Extro"));
    pair(comboHookStartHWLine, comboHookStartHWType, QStringLiteral("HookStart"));
    pair(comboHookEndHWLine, comboHookEndHWType, QStringLiteral("HookEnd"));
    mg->addWidget(NewLabel(QStringLiteral("Hardware Line:"), fraMoreTiming), 0, 3);
    mg->addWidget(NewLabel(QStringLiteral("Line State:"), fraMoreTiming), 0, 4);
    mg->addWidget(lblHookStartDesc, 1, 0);
    mg->addWidget(mtxtHookStart, 1, 1);
    mg->addWidget(cmdSetHookStart, 1, 2);
    mg->addWidget(comboHookStartHWLine, 1, 3);
    mg->addWidget(comboHookStartHWType, 1, 4);
    mg->addWidget(lblHookEndDesc, 2, 0);
    mg->addWidget(mtxtHookEnd, 2, 1);
    mg->addWidget(cmdSetHook, 2, 2);
    mg->addWidget(comboHookEndHWLine, 2, 3);
    mg->addWidget(comboHookEndHWType, 2, 4);
    mg->addWidget(NewLabel(QStringLiteral("Intro Start:"), fraMoreTiming, comboIntroStartHWLine), 3, 0);
    mg->addWidget(comboIntroStartHWLine, 3, 3);
    mg->addWidget(comboIntroStartHWType, 3, 4);
    mg->addWidget(NewLabel(QStringLiteral("Intro End:"), fraMoreTiming, comboIntroEndHWLine), 4, 0);
    mg->addWidget(comboIntroEndHWLine, 4, 3);
    mg->addWidget(comboIntroEndHWType, 4, 4);
    mg->addWidget(NewLabel(QStringLiteral("Extro:"), fraMoreTiming, comboExtroHWLine), 5, 0);
    mg->addWidget(comboExtroHWLine, 5, 3);
    mg->addWidget(comboExtroHWType, 5, 4);
    mg->setColumnStretch(3, 1);
    ml->addWidget(fraMoreTiming);

    auto* loopRow = new QHBoxLayout;
    chkLoop = new QCheckBox(QStringLiteral("Loop a section of this cart"), timing);
    chkLoop->setObjectName(QStringLiteral("chkLoop"));
    loopRow->addWidget(chkLoop);
    loopRow->addStretch(1);
    cmdPlay[1] = NewButton(QStringLiteral("Play"), timing, QStringLiteral("cmdPlay1"));
    cmdPlayHook = NewButton(QStringLiteral("Play Hook"), timing, QStringLiteral("cmdPlayHook"));
    loopRow->addWidget(cmdPlay[1]);
    loopRow->addWidget(cmdPlayHook);
    ml->addLayout(loopRow);
    fraLooping = NewFrame(QString(), timing, QStringLiteral("fraLooping"));
    auto* lg = new QGridLayout(fraLooping);
    mtxtLoopStart = NewTimeBox(fraLooping, QStringLiteral("mtxtLoopStart"));
    mtxtLoopEnd = NewTimeBox(fraLooping, QStringLiteral("mtxtLoopEnd"));
    lblLoopStartDesc = NewLabel(QStringLiteral("Loop Start:"), fraLooping, mtxtLoopStart);
    lblLoopEndDesc = NewLabel(QStringLiteral("Loop End:"), fraLooping, mtxtLoopEnd);
    cmdSetLoopStart = NewButton(QStringLiteral("Set"), fraLooping, QStringLiteral("cmdSetLoopStart"));
    cmdSetLoopEnd = NewButton(QStringLiteral("Set"), fraLooping, QStringLiteral("cmdSetLoopEnd"));
    chkMaxLoop = new QCheckBox(QStringLiteral("Finish the loop gracefully after"), fraLooping);
    chkMaxLoop->setObjectName(QStringLiteral("chkMaxLoop"));
    txtMaxLoop = NewBox(fraLooping, QStringLiteral("txtMaxLoop"), 3);
    txtMaxLoop->setMaximumWidth(txtMaxLoop->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    chkLoopJump = new QCheckBox(QStringLiteral("Jump to Loop End when user finishes."), fraLooping);
    chkLoopJump->setObjectName(QStringLiteral("chkLoopJump"));
    lg->addWidget(lblLoopStartDesc, 0, 0);
    lg->addWidget(mtxtLoopStart, 0, 1);
    lg->addWidget(cmdSetLoopStart, 0, 2);
    lg->addWidget(lblLoopEndDesc, 1, 0);
    lg->addWidget(mtxtLoopEnd, 1, 1);
    lg->addWidget(cmdSetLoopEnd, 1, 2);
    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(chkMaxLoop);
    maxRow->addWidget(txtMaxLoop);
    maxRow->addStretch(1);
    lg->addLayout(maxRow, 2, 0, 1, 4);
    lg->addWidget(chkLoopJump, 3, 0, 1, 4);
    lg->setColumnStretch(3, 1);
    ml->addWidget(fraLooping);
    ml->addStretch(1);
    tbsCartDetails->addTab(timing, QStringLiteral("Timing"));

    // ---- 2 Notes ----
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("tabNotes"));
    auto* nl = new QVBoxLayout(notes);
    rtxtNotes = new rtf::RichTextBox(notes);
    rtxtNotes->setObjectName(QStringLiteral("rtxtNotes"));
    txtRadiotext = NewBox(notes, QStringLiteral("txtRadiotext"), 128);
    rtxtDAB = new rtf::RichTextBox(notes);
    rtxtDAB->setObjectName(QStringLiteral("rtxtDAB"));
    auto* notesLabel =
        NewLabel(QStringLiteral("Enter the notes that you would like displayed to the presenter:"), notes, rtxtNotes);
    auto* radioLabel =
        NewLabel(QStringLiteral("Enter the notes that you would like transmitted to a Radio Text enabled reciever:"),
                 notes, txtRadiotext);
    auto* dabLabel =
        NewLabel(QStringLiteral("Enter the notes that you would like transmitted to a DAB receiver:"), notes, rtxtDAB);
    for (QLabel* label : {notesLabel, radioLabel, dabLabel})
        label->setWordWrap(true);
    nl->addWidget(notesLabel);
    nl->addWidget(rtxtNotes, 2);
    nl->addWidget(radioLabel);
    nl->addWidget(txtRadiotext);
    nl->addWidget(dabLabel);
    nl->addWidget(rtxtDAB, 1);
    tbsCartDetails->addTab(notes, QStringLiteral("Notes"));

    // ---- 3 Copyright ----
    auto* copyright = new QWidget;
    copyright->setObjectName(QStringLiteral("tabCopyright"));
    auto* rl = new QGridLayout(copyright);
    txtProductTitle = NewBox(copyright, QStringLiteral("txtProductTitle"));
    txtMusicTitle = NewBox(copyright, QStringLiteral("txtMusicTitle"));
    txtComposer = NewBox(copyright, QStringLiteral("txtComposer"));
    txtPublisher = NewBox(copyright, QStringLiteral("txtPublisher"));
    txtRecordNumber = NewBox(copyright, QStringLiteral("txtRecordNumber"));
    txtMusicDuration = NewBox(copyright, QStringLiteral("txtMusicDuration"));
    txtTotalDuration = NewBox(copyright, QStringLiteral("txtTotalDuration"));
    txtPerformer = NewBox(copyright, QStringLiteral("txtPerformer"));
    txtRecordLabel = NewBox(copyright, QStringLiteral("txtRecordLabel"));
    listCopyrightCode = NewList(copyright, QStringLiteral("listCopyrightCode"));
    txtCopyProductTitle = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("txtCopyProductTitle"));
    cmdCopyMusicTitle = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("cmdCopyMusicTitle"));
    cmdCopyPerformer = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("cmdCopyPerformer"));
    cmdCopyTotalDuration = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("cmdCopyTotalDuration"));
    lblRecordNumber = NewLabel(QStringLiteral("Record Number:"), copyright, txtRecordNumber);
    lblRecordNumber->setObjectName(QStringLiteral("lblRecordNumber"));
    int row = 0;
    auto addRow = [&](QLabel* label, QWidget* box, QPushButton* copy) {
        rl->addWidget(label, row, 0);
        rl->addWidget(box, row, 1);
        if (copy)
            rl->addWidget(copy, row, 2);
        ++row;
    };
    addRow(NewLabel(QStringLiteral("Product Title:"), copyright, txtProductTitle), txtProductTitle,
           txtCopyProductTitle);
    addRow(NewLabel(QStringLiteral("Music Title:"), copyright, txtMusicTitle), txtMusicTitle, cmdCopyMusicTitle);
    addRow(NewLabel(QStringLiteral("Performer:"), copyright, txtPerformer), txtPerformer, cmdCopyPerformer);
    addRow(NewLabel(QStringLiteral("Composer:"), copyright, txtComposer), txtComposer, nullptr);
    addRow(NewLabel(QStringLiteral("Publisher:"), copyright, txtPublisher), txtPublisher, nullptr);
    addRow(NewLabel(QStringLiteral("Record Label:"), copyright, txtRecordLabel), txtRecordLabel, nullptr);
    addRow(lblRecordNumber, txtRecordNumber, nullptr);
    addRow(NewLabel(QStringLiteral("Music Duration:"), copyright, txtMusicDuration), txtMusicDuration, nullptr);
    addRow(NewLabel(QStringLiteral("Total Duration:"), copyright, txtTotalDuration), txtTotalDuration,
           cmdCopyTotalDuration);
    addRow(NewLabel(QStringLiteral("Copyright Code:"), copyright, listCopyrightCode), listCopyrightCode, nullptr);
    rl->setRowStretch(row, 1);
    rl->setColumnStretch(1, 1);
    tbsCartDetails->addTab(copyright, QStringLiteral("Copyright"));

    // ---- 4 Internet ----
    auto* internet = new QWidget;
    internet->setObjectName(QStringLiteral("tabInternet"));
    auto* il = new QVBoxLayout(internet);
    txtArtistWebLink = NewBox(internet, QStringLiteral("txtArtistWebLink"));
    txtWebNotes = new QPlainTextEdit(internet);
    txtWebNotes->setObjectName(QStringLiteral("txtWebNotes"));
    txtOnlineStoreRef = NewBox(internet, QStringLiteral("txtOnlineStoreRef"));
    txtOtherReference = NewBox(internet, QStringLiteral("txtOtherReference"));
    il->addWidget(NewLabel(QStringLiteral("Artist/Performer Web page:"), internet, txtArtistWebLink));
    il->addWidget(txtArtistWebLink);
    il->addWidget(NewLabel(QStringLiteral("Information to Display on the Web:"), internet, txtWebNotes));
    il->addWidget(txtWebNotes, 1);
    il->addWidget(NewLabel(QStringLiteral("Online store Reference:"), internet, txtOnlineStoreRef));
    il->addWidget(txtOnlineStoreRef);
    il->addWidget(NewLabel(QStringLiteral("Other Reference Information:"), internet, txtOtherReference));
    il->addWidget(txtOtherReference);
    tbsCartDetails->addTab(internet, QStringLiteral("Internet"));

    // ---- 5 Picture ----
    auto* picture = new QWidget;
    picture->setObjectName(QStringLiteral("tabPicture"));
    auto* pl = new QHBoxLayout(picture);
    auto* pictureList = new QVBoxLayout;
    listPictures = new QListWidget(picture);
    listPictures->setObjectName(QStringLiteral("listPictures"));
    listPictures->setMaximumWidth(listPictures->fontMetrics().horizontalAdvance(QStringLiteral("Picture 0000")) + 40);
    cmdImportPicture = NewButton(QStringLiteral("Import Pic"), picture, QStringLiteral("cmdImportPicture"));
    cmdClearPic = NewButton(QStringLiteral("Remove"), picture, QStringLiteral("cmdClearPic"));
    cmdMovePicUp = NewButton(QStringLiteral("Move Up"), picture, QStringLiteral("cmdMovePicUp"));
    cmdMovePicDown = NewButton(QStringLiteral("Move Down"), picture, QStringLiteral("cmdMovePicDown"));
    pictureList->addWidget(listPictures, 1);
    pictureList->addWidget(cmdImportPicture);
    pictureList->addWidget(cmdClearPic);
    pictureList->addWidget(cmdMovePicUp);
    pictureList->addWidget(cmdMovePicDown);
    pl->addLayout(pictureList);
    imgPicture = new QLabel(picture);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFrameShape(QFrame::StyledPanel);
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->setMinimumSize(160, 120);
    pl->addWidget(imgPicture, 1);
    tbsCartDetails->addTab(picture, QStringLiteral("Picture"));

    // ---- 6 Other ----
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("tabOther"));
    auto* ol = new QVBoxLayout(other);
    fraTransport = NewFrame(QStringLiteral("Transport File Options:"), other, QStringLiteral("fraTransport"));
    auto* trl = new QVBoxLayout(fraTransport);
    cmdExportTransport = NewButton(QStringLiteral("Export a Belvora Transport File"), fraTransport,
                                   QStringLiteral("cmdExportTransport"));
    cmdImportTransport = NewButton(QStringLiteral("Import a Belvora Transport File"), fraTransport,
                                   QStringLiteral("cmdImportTransport"));
    trl->addWidget(cmdExportTransport);
    trl->addWidget(cmdImportTransport);
    ol->addWidget(fraTransport);
    fraMiscellaneous = NewFrame(QStringLiteral("Miscellaneous:"), other, QStringLiteral("fraMiscellaneous"));
    auto* mil = new QVBoxLayout(fraMiscellaneous);
    cmdEraseLastPlays = NewButton(QStringLiteral("Erase the 'Last Played' Information"), fraMiscellaneous,
                                  QStringLiteral("cmdEraseLastPlays"));
    mil->addWidget(cmdEraseLastPlays);
    ol->addWidget(fraMiscellaneous);
    ol->addStretch(1);
    tbsCartDetails->addTab(other, QStringLiteral("Other"));

    // ---- Outside the tabs: the preview strip (or the recorder levels in its place) ----
    auto* stripRow = new QHBoxLayout;
    pnlPreviewBorder = new QFrame(this);
    pnlPreviewBorder->setObjectName(QStringLiteral("pnlPreviewBorder"));
    pnlPreviewBorder->setFrameShape(QFrame::Panel);
    pnlPreviewBorder->setFrameShadow(QFrame::Sunken);
    auto* pvl = new QVBoxLayout(pnlPreviewBorder);
    pvl->setContentsMargins(1, 1, 1, 1);
    picPreview = new QWidget(pnlPreviewBorder);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setMinimumHeight(36);
    picPreview->setMouseTracking(true);
    picPreview->setToolTip(QStringLiteral("You can right click on this window to 'Seek' to any part of the audio"));
    pvl->addWidget(picPreview);
    lblAudioPosition = new QLabel(picPreview);
    lblAudioPosition->setObjectName(QStringLiteral("lblAudioPosition"));
    lblAudioPosition->setMouseTracking(true);
    lblAudioPosition->move(4, 2);
    lineAudioPosition = new QFrame(picPreview);
    lineAudioPosition->setObjectName(QStringLiteral("lineAudioPosition"));
    lineAudioPosition->setFrameShape(QFrame::VLine);
    lineAudioPosition->setGeometry(0, 0, 1, 36);
    lineAudioPosition->hide();
    stripRow->addWidget(pnlPreviewBorder, 1);

    pnlRecordingLevels = new QFrame(this);
    pnlRecordingLevels->setObjectName(QStringLiteral("pnlRecordingLevels"));
    pnlRecordingLevels->setFrameShape(QFrame::Panel);
    pnlRecordingLevels->setFrameShadow(QFrame::Sunken);
    auto* rvl = new QVBoxLayout(pnlRecordingLevels);
    rvl->setContentsMargins(1, 1, 1, 1);
    rvl->setSpacing(1);
    picRecorderLeftLevel = new QLabel(pnlRecordingLevels);
    picRecorderLeftLevel->setObjectName(QStringLiteral("picRecorderLeftLevel"));
    picRecorderRightLevel = new QLabel(pnlRecordingLevels);
    picRecorderRightLevel->setObjectName(QStringLiteral("picRecorderRightLevel"));
    for (QLabel* level : {picRecorderLeftLevel, picRecorderRightLevel}) {
        level->setMinimumHeight(16);
        level->setAutoFillBackground(true);
        rvl->addWidget(level);
    }
    picRecordingTriggerLevel = new QFrame(pnlRecordingLevels);
    picRecordingTriggerLevel->setObjectName(QStringLiteral("picRecordingTriggerLevel"));
    picRecordingTriggerLevel->setFrameShape(QFrame::VLine);
    picRecordingTriggerLevel->hide();
    pnlRecordingLevels->hide();
    stripRow->addWidget(pnlRecordingLevels, 1);
    outer->addLayout(stripRow);

    auto* buttons = new QHBoxLayout;
    chkAutoPreview = new QCheckBox(QStringLiteral("Auto-Preview"), this);
    chkAutoPreview->setObjectName(QStringLiteral("chkAutoPreview"));
    chkAutoPreview->setToolTip(QStringLiteral("When turned on, after moving any of the Timing Points (i.e. Intro, "
                                              "Extro) the new position will be played to you."));
    buttons->addWidget(chkAutoPreview);
    buttons->addStretch(1);
    cmdApply = NewButton(QStringLiteral("&Apply"), this, QStringLiteral("cmdApply"));
    cmdDelete = NewButton(QStringLiteral("&Delete"), this, QStringLiteral("cmdDelete"));
    cmdOK = NewButton(QStringLiteral("OK"), this, QStringLiteral("cmdOK"));
    cmdCancel = NewButton(QStringLiteral("Cancel"), this, QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdApply, cmdDelete, cmdOK, cmdCancel})
        buttons->addWidget(button);
    outer->addLayout(buttons);

    pnlAudioEditorRunning =
        new QLabel(QStringLiteral("Audio Editor Running, Hold down the ALT key and press the TAB key."), this);
    pnlAudioEditorRunning->setObjectName(QStringLiteral("pnlAudioEditorRunning"));
    pnlAudioEditorRunning->setAlignment(Qt::AlignCenter);
    pnlAudioEditorRunning->setWordWrap(true);
    pnlAudioEditorRunning->setFrameShape(QFrame::Panel);
    pnlAudioEditorRunning->setAutoFillBackground(true);
    pnlAudioEditorRunning->hide();

    // The window sees key presses before its controls; the strip is painted and handled here.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void frmEditHDItem::ConnectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(comboContentType, qOverload<int>(&QComboBox::activated), this, [this] { comboContentType_Click(); });
    connect(comboContentType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { comboContentType_Click(); });
    connect(cmdCopyMusicTitle, &QPushButton::clicked, this, [this] { cmdCopyMusicTitle_Click(); });
    connect(txtCopyProductTitle, &QPushButton::clicked, this, [this] { txtCopyProductTitle_Click(); });
    connect(cmdCopyPerformer, &QPushButton::clicked, this, [this] { cmdCopyPerformer_Click(); });
    connect(cmdCopyTotalDuration, &QPushButton::clicked, this, [this] { cmdCopyTotalDuration_Click(); });
    connect(cmdChangeBackgroundColour, &QPushButton::clicked, this, [this] { cmdChangeBackgroundColour_Click(); });
    connect(cmdChangeForegroundColour, &QPushButton::clicked, this, [this] { cmdChangeForegroundColour_Click(); });
    connect(txtMaxLoop, &QLineEdit::textChanged, this, [this] { txtMaxLoop_Change(); });
    connect(txtMusicTitle, &QLineEdit::textChanged, this, [this] { txtMusicTitle_Change(); });
    for (QComboBox* line :
         {comboIntroStartHWLine, comboIntroEndHWLine, comboExtroHWLine, comboHookStartHWLine, comboHookEndHWLine})
        connect(line, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, line] { HardwareLine_Change(line); });
    connect(cmdSetIntroStart, &QPushButton::clicked, this, [this] { cmdSetIntroStart_Click(); });
    connect(cmdSetIntroEnd, &QPushButton::clicked, this, [this] { cmdSetIntroEnd_Click(); });
    connect(cmdSetExtro, &QPushButton::clicked, this, [this] { cmdSetExtro_Click(); });
    connect(cmdSetHookStart, &QPushButton::clicked, this, [this] { cmdSetHookStart_Click(); });
    connect(cmdSetHook, &QPushButton::clicked, this, [this] { cmdSetHook_Click(); });
    connect(cmdSetLoopStart, &QPushButton::clicked, this, [this] { cmdSetLoopStart_Click(); });
    connect(cmdSetLoopEnd, &QPushButton::clicked, this, [this] { cmdSetLoopEnd_Click(); });
    connect(cmdPlay[0], &QPushButton::clicked, this, [this] { cmdPlay_Click(0); });
    connect(cmdPlay[1], &QPushButton::clicked, this, [this] { cmdPlay_Click(1); });
    connect(cmdPlayHook, &QPushButton::clicked, this, [this] { cmdPlayHook_Click(); });
    connect(chkLoop, &QCheckBox::clicked, this, [this] { chkLoop_Click(); });
    connect(chkLoopJump, &QCheckBox::clicked, this, [this] { chkLoopJump_Click(); });
    connect(chkMaxLoop, &QCheckBox::clicked, this, [this] { chkMaxLoop_Click(); });
    for (QLineEdit* box :
         {mtxtIntroStart, mtxtIntroEnd, mtxtExtro, mtxtHookStart, mtxtHookEnd, mtxtLoopStart, mtxtLoopEnd})
        connect(box, &QLineEdit::textChanged, this, [this, box] { MarkerText_Change(box); });
    connect(cmdRecord, &QPushButton::clicked, this, [this] { cmdRecord_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(listPictures, &QListWidget::currentRowChanged, this, [this] { listPictures_Click(); });
    connect(cmdImportPicture, &QPushButton::clicked, this, [this] { cmdImportPicture_Click(); });
    connect(cmdClearPic, &QPushButton::clicked, this, [this] { cmdClearPic_Click(); });
    connect(cmdMovePicUp, &QPushButton::clicked, this, [this] { cmdMovePicUp_Click(); });
    connect(cmdMovePicDown, &QPushButton::clicked, this, [this] { cmdMovePicDown_Click(); });
    connect(cmdExportTransport, &QPushButton::clicked, this, [this] { cmdExportTransport_Click(); });
    connect(cmdImportTransport, &QPushButton::clicked, this, [this] { cmdImportTransport_Click(); });
    connect(cmdEraseLastPlays, &QPushButton::clicked, this, [this] { cmdEraseLastPlays_Click(); });
}

// ---- Loading the window -----------------------------------------------------------------------------

void frmEditHDItem::Form_Load()
{
    // 1. The preview player: the setting, else the last player; a setting above the number of
    // players takes the last one.
    const int32_t players = std::clamp<int32_t>(PlayerCount(), 0, kCartPlayerSlots);
    const int32_t setting = WendralSettings().EditPlayer;
    EditPlayer = static_cast<int16_t>(setting != 0 && setting > 0 ? std::min(setting, players) : players);
    // 3. The play buttons' pictures.
    for (QPushButton* play : cmdPlay)
        play->setIcon(ui::PictureIcon(QStringLiteral("play"), QSize(16, 16)));
    // 2. The button states.
    UpdateButtonStatus();
    // 4. Every notice.
    Belvora_Audio::RegisterPlayerNoticeForm(this, 255);
    // 6. The description lines.
    for (int i = 1; i <= 3; ++i) {
        QFont font = txtDescription[i]->font();
        font.setBold(WendralSettings().CartFontBold != 0);
        txtDescription[i]->setFont(font);
    }
    // 7, 9, 10. The lists.
    FillLists();
    // 8. The record number box's back colour.
    QPalette face = txtRecordNumber->palette();
    face.setColor(QPalette::Base, ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace));
    txtRecordNumber->setPalette(face);
    txtMusicTitle_Change();
}

void frmEditHDItem::FillLists()
{
    // End types: key "e" + the number.
    struct EndType {
        const char* key;
        const char* text;
        const char* picture;
    };
    static const std::array<EndType, 5> endTypes = {{{"e0", "Not Specified", "audioendnotspecified"},
                                                     {"e1", "Ends", "audioenddead"},
                                                     {"e2", "Fades", "audioendfade"},
                                                     {"e8", "Slow Fade", "audioendslowfade"},
                                                     {"e4", "Sustain Ending", "audioendslowfade"}}};
    for (const EndType& e : endTypes)
        imgComboEndType->addItem(EndTypePicture(QString::fromLatin1(e.picture)), QString::fromLatin1(e.text),
                                 QString::fromLatin1(e.key));
    imgComboEndType->setCurrentIndex(0);

    // Content types: the name shown, the codes after a long run of blanks; the index as data.
    const Sonavel_FN::CartCategoryList& types = Sonavel_FN::CartCategoryTable();
    for (int32_t i = 0; i <= Sonavel_FN::kLastCartCategory; ++i) {
        const Sonavel_FN::CartCategory& type = types[static_cast<size_t>(i)];
        comboContentType->addItem(type.Name, i);
        comboContentType->setItemData(i, type.Codes, Qt::UserRole + 1);
    }
    // Categories: the named entries of the song category list.
    if (const Sonavel_FN::CategoryInfoTable* table = Sonavel_FN::CategoryInfoTables(Sonavel_FN::kSongCategoryInfoTable))
        for (size_t i = 0; i < table->Categories.size(); ++i)
            if (!table->Categories[i].Name.isEmpty())
                comboMusCategory->addItem(table->Categories[i].Name, static_cast<int>(i));

    listCopyrightCode->addItems(CartDetailsRules::CopyrightCodeItems());
    listCopyrightCode->setCurrentIndex(0);
    FillHardwareLists();
}

void frmEditHDItem::FillHardwareLists()
{
    for (QComboBox* line :
         {comboHookStartHWLine, comboHookEndHWLine, comboIntroStartHWLine, comboIntroEndHWLine, comboExtroHWLine}) {
        line->addItem(QStringLiteral("<Not in use>"), 0);
        for (int16_t n = 1; n <= HardwareAPI::kHardwareLines; ++n)
            if (HardwareAPI::IsHardwareLineOffered(n))
                line->addItem(
                    QString::number(n) + QLatin1Char(' ') + HardwareAPI::GetHardwareDefinition(n).Name.trimmed(), n);
        line->setCurrentIndex(0);
    }
    for (QComboBox* type :
         {comboHookStartHWType, comboHookEndHWType, comboIntroStartHWType, comboIntroEndHWType, comboExtroHWType}) {
        type->addItems(
            {QStringLiteral("Clear"), QStringLiteral("Set"), QStringLiteral("Flash"), QStringLiteral("Pulse")});
        type->setCurrentIndex(0);
    }
}

// ---- The blank cart and loading a cart ----------------------------------------------------------------

void frmEditHDItem::ClearCartDetails()
{
    cmdOK->setDefault(true);
    const QColor fore = ui::ColourFromNumber(static_cast<uint32_t>(WendralSettings().EmptyCartForeColor));
    const QColor backColour = ui::ColourFromNumber(static_cast<uint32_t>(WendralSettings().EmptyCartBackColor));
    for (int i = 1; i <= 3; ++i) {
        txtDescription[i]->setText(QString());
        QPalette palette = txtDescription[i]->palette();
        palette.setColor(QPalette::Text, fore);
        palette.setColor(QPalette::Base, backColour);
        txtDescription[i]->setPalette(palette);
    }
    EditAudioLength = EditIntroStart = EditIntroEnd = EditExtro = 0;
    EditLoopStart = EditLoopEnd = EditHookStart = EditHookEnd = 0;
    EditLoopWord = 10;
    EditLinkedFile.clear();
    for (QLineEdit* box :
         {mtxtIntroStart, mtxtIntroEnd, mtxtExtro, mtxtLoopStart, mtxtLoopEnd, mtxtHookStart, mtxtHookEnd})
        SetMarkerBox(box, 0);
    txtLength->setText(QStringLiteral("00:00:00.00"));
    txtMaxLoop->setText(QStringLiteral("10"));
    chkMaxLoop->setChecked(true);
    chkLoopJump->setChecked(false);
    chkLoop->setChecked(false);
    chkLoop_Click();
    for (QComboBox* line :
         {comboIntroStartHWLine, comboIntroEndHWLine, comboExtroHWLine, comboHookStartHWLine, comboHookEndHWLine}) {
        line->setCurrentIndex(0);
        HardwareLine_Change(line);
    }
    for (QComboBox* type :
         {comboIntroStartHWType, comboIntroEndHWType, comboExtroHWType, comboHookStartHWType, comboHookEndHWType})
        type->setCurrentIndex(0);
    comboContentType->setCurrentIndex(GeneralFunctions::FindComboItemData(*comboContentType, 0));
    comboMusCategory->setCurrentIndex(GeneralFunctions::FindComboItemData(*comboMusCategory, 0));
    imgComboEndType->setCurrentIndex(0);
    listCopyrightCode->setCurrentIndex(0);
    for (QLineEdit* box :
         {txtProductTitle, txtMusicTitle, txtRecordLabel, txtRecordNumber, txtComposer, txtPerformer, txtPublisher,
          txtTotalDuration, txtMusicDuration, txtArtistWebLink, txtOnlineStoreRef, txtRadiotext})
        box->clear();
    txtWebNotes->clear();
    rtxtNotes->SetText(QString());
}

namespace {

// The bytes of a side file, or nothing when it is missing, empty or cannot be read.
bool ReadSideFile(const QString& windowsPath, QByteArray& bytes, qint64 limit = -1)
{
    const std::optional<QString> local = paths::TryResolve(windowsPath);
    if (!local)
        return false;
    QFile file(*local);
    if (!QFileInfo(file).isFile() || file.size() <= 0 || !file.open(QIODevice::ReadOnly))
        return false;
    bytes = limit >= 0 ? file.read(limit) : file.readAll();
    return true;
}

// Loads a notes file into a rich-text box: as rich text, else as plain text; false when the file
// is missing, empty or unreadable.
bool LoadRichFile(rtf::RichTextBox* box, const QString& windowsPath)
{
    const std::optional<QString> local = paths::TryResolve(windowsPath);
    if (!local || !QFileInfo(*local).isFile() || QFileInfo(*local).size() <= 0)
        return false;
    try {
        box->LoadFile(*local, rtf::rtfRTF);
    } catch (const vbrt::VbError&) {
        try {
            box->LoadFile(*local, rtf::rtfText);
        } catch (const vbrt::VbError&) {
            // A second failure is ignored: the box keeps what it held.
            vbrt::Err().Clear();
        }
    }
    return true;
}

} // namespace

void frmEditHDItem::LoadCartInformation()
{
    // 1.
    CartRecord cart;
    ReadCartRecord(cart, m_EditCartNumber);
    if (m_EditCartNumber == 0)
        return;
    // 2.
    IsLoading = true;
    ClearCartDetails();
    UpdateRecordingSpace();
    // 3.
    const QString base = GetCartBaseFileName(m_EditCartNumber);
    bool audioRead = false;
    {
        const std::optional<QString> audio = paths::TryResolve(base + QStringLiteral(".WAV"));
        EditAudioLength = audio && QFileInfo(*audio).isFile() ? MultimediaAPI::GetWaveFileDuration(*audio) : 0.0f;
        if (!std::isfinite(EditAudioLength) || EditAudioLength < 0)
            EditAudioLength = 0;
        audioRead = EditAudioLength > 0;
    }
    // 4.
    if (!cart.IsEmpty()) {
        const QColor text = ui::ColourFromNumber(static_cast<uint32_t>(cart.TextColour));
        const QColor backColour = ui::ColourFromNumber(static_cast<uint32_t>(cart.BackColour));
        for (int i = 1; i <= 3; ++i) {
            txtDescription[i]->setText(cart.Description[static_cast<size_t>(i - 1)].trimmed());
            QPalette palette = txtDescription[i]->palette();
            palette.setColor(QPalette::Text, text);
            palette.setColor(QPalette::Base, backColour);
            txtDescription[i]->setPalette(palette);
        }
        // 4.2 The length repair, only when the audio's length was read.
        if (audioRead && CartDetailsRules::LengthNeedsRepair(cart.TotalLength, EditAudioLength)) {
            CartDetailsRules::RepairCartLength(cart, EditAudioLength);
            IncrementCartChangeCount(cart);
            WriteCartRecord(cart, m_EditCartNumber, true, true);
        }
        // 4.3
        for (int i = 0; i < imgComboEndType->count(); ++i)
            if (imgComboEndType->itemData(i).toString().mid(1).toInt() == cart.EndType) {
                imgComboEndType->setCurrentIndex(i);
                break;
            }
        // 4.4
        comboContentType->setCurrentIndex(
            GeneralFunctions::FindComboItemData(*comboContentType, cart.ContentTypeNumber));
        comboMusCategory->setCurrentIndex(GeneralFunctions::FindComboItemData(*comboMusCategory, cart.CategoryNumber));
        comboContentType_Click();
        // 4.5
        EditIntroStart = cart.IntroStart;
        EditIntroEnd = cart.IntroEnd;
        EditExtro = cart.Extro;
        EditLoopStart = cart.LoopStart;
        EditLoopEnd = cart.LoopEnd;
        EditLoopWord = cart.LoopWord;
        EditHookStart = cart.HookStart;
        EditHookEnd = cart.HookEnd;
        // 4.6
        const std::array<std::pair<int16_t, std::pair<QComboBox*, QComboBox*>>, 5> tests = {{
            {cart.IntroStartHW, {comboIntroStartHWLine, comboIntroStartHWType}},
            {cart.IntroEndHW, {comboIntroEndHWLine, comboIntroEndHWType}},
            {cart.ExtroHW, {comboExtroHWLine, comboExtroHWType}},
            {cart.HookStartHW, {comboHookStartHWLine, comboHookStartHWType}},
            {cart.HookEndHW, {comboHookEndHWLine, comboHookEndHWType}},
        }};
        for (const auto& [packed, lists] : tests) {
            const CartDetailsRules::HardwareChoice choice = CartDetailsRules::HardwareChoiceOf(packed);
            if (choice.Line == 0) {
                lists.first->setCurrentIndex(0);
                lists.second->setCurrentIndex(0);
                continue;
            }
            const int16_t item = GeneralFunctions::FindComboItemData(*lists.first, choice.Line);
            if (item > 0)
                lists.first->setCurrentIndex(item);
            lists.second->setCurrentIndex(choice.State);
        }
        // 4.7
        const CartDetailsRules::LoopBoxes loop = CartDetailsRules::LoopBoxesOf(cart.LoopWord);
        chkLoop->setChecked(loop.Loop);
        txtMaxLoop->setText(loop.Count);
        txtMaxLoop_Change();
        chkMaxLoop->setChecked(loop.MaxLoop);
        chkLoopJump->setChecked(loop.LoopJump);
        // 4.8
        if (isVisible())
            txtDescription[1]->setFocus();
    } else {
        // 5.
        EditIntroStart = EditIntroEnd = 0;
        EditExtro = EditAudioLength;
        EditLoopStart = EditLoopEnd = EditHookStart = EditHookEnd = 0;
        rtxtNotes->SetText(QString());
    }
    // 6.
    txtLength->setText(GeneralFunctions::SecondsToTimeText(EditAudioLength, kTimeLayout));
    // 7.
    if (!LoadRichFile(rtxtNotes, base + QStringLiteral(".RTF")) &&
        !LoadRichFile(rtxtNotes, base + QStringLiteral(".TXT")))
        rtxtNotes->SetText(QString());
    // 8.
    if (!LoadRichFile(rtxtDAB, base + QStringLiteral(".DAB")))
        rtxtDAB->SetText(QString());
    // 9.
    {
        QByteArray bytes;
        txtRadiotext->setMaxLength(kRadioTextReadLimit);
        if (ReadSideFile(base + QStringLiteral(".RT"), bytes, kRadioTextReadLimit))
            txtRadiotext->setText(vbrt::FromAnsi(bytes).left(kRadioTextReadLimit));
        else
            txtRadiotext->clear();
    }
    // 10.
    const QString infoName = GetCartInfoFileName(m_EditCartNumber);
    const std::optional<QString> infoLocal = paths::TryResolve(infoName);
    if (infoLocal && QFileInfo(*infoLocal).isFile()) {
        const inifile::IniFile info(*infoLocal);
        auto read = [&](const QString& section, const QString& key) {
            return info.string(section, key, QString()).left(kCartInfoReadBuffer - 1);
        };
        const QString copyright = QStringLiteral("Copyright");
        const QString internet = QStringLiteral("Internet");
        txtProductTitle->setText(read(copyright, QStringLiteral("ProductTitle")));
        txtMusicTitle->setText(read(copyright, QStringLiteral("MusicTitle")));
        txtRecordLabel->setText(read(copyright, QStringLiteral("RecordLabel")));
        txtRecordNumber->setText(read(copyright, QStringLiteral("RecordNumber")));
        txtComposer->setText(read(copyright, QStringLiteral("Composer")));
        txtPerformer->setText(read(copyright, QStringLiteral("Performer")));
        txtPublisher->setText(read(copyright, QStringLiteral("Publisher")));
        listCopyrightCode->setCurrentIndex(-1);
        listCopyrightCode->setCurrentIndex(
            CartDetailsRules::CopyrightCodeIndex(read(copyright, QStringLiteral("CopyrightCode"))));
        txtTotalDuration->setText(read(copyright, QStringLiteral("TotalDuration")));
        txtMusicDuration->setText(read(copyright, QStringLiteral("MusicDuration")));
        txtArtistWebLink->setText(GeneralFunctions::UnescapeText(read(internet, QStringLiteral("ArtistWebLink"))));
        txtOnlineStoreRef->setText(GeneralFunctions::UnescapeText(read(internet, QStringLiteral("OnlineStoreRef"))));
        txtWebNotes->setPlainText(GeneralFunctions::UnescapeText(read(internet, QStringLiteral("WebNotes"))));
    }
    // 11.
    UpdatePictures();
    // 12.
    ValidateMarkers(0);
    ValidateMarkers(1);
    // 13.
    QString caption = QStringLiteral("Cart Details for Cart ") + QString::number(m_EditCartNumber);
    if (EditPlayer >= 1)
        caption += QStringLiteral(", using Player ") + QString::number(EditPlayer);
    setWindowTitle(caption);
    // 14.
    IsLoading = false;
    chkLoop_Click();
    txtMusicTitle_Change();
}

void frmEditHDItem::comboContentType_Click()
{
    QString name = comboContentType->currentText();
    if (name.contains(QLatin1Char('|')))
        name = name.left(name.indexOf(QLatin1Char('|'))).trimmed();
    const bool music = name.contains(QLatin1String("Music"), Qt::CaseInsensitive);
    lblMusCategory->setEnabled(music);
    SetEnabledColour(comboMusCategory, music);
    SetEnabledColour(comboContentType, true);
    QPalette palette = comboContentType->palette();
    palette.setColor(QPalette::Button,
                     ui::ColourFromNumber(ui::kSystemColourFlag | (music ? ui::scWindowBackground : ui::scButtonFace)));
    comboContentType->setPalette(palette);
}

void frmEditHDItem::SetEnabledColour(QWidget* control, bool enabled)
{
    control->setEnabled(enabled);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, ui::ColourFromNumber(ui::kSystemColourFlag |
                                                          (enabled ? ui::scWindowBackground : ui::scButtonFace)));
    control->setPalette(palette);
}

// ---- Activation, OK, Cancel, closing -------------------------------------------------------------

bool frmEditHDItem::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmEditHDItem::Form_Activate()
{
    SetFocusWindow(this);
    if (HasActivated)
        return;
    tbsCartDetails->setCurrentIndex(0);
    pnlAudioEditorRunning->hide();
    pnlAudioEditorRunning->lower();
    picRecordingTriggerLevel->hide();
    LastRecordLevel = {-1, -1};
    HasActivated = true;
    for (int16_t player = 1; player <= static_cast<int16_t>(std::clamp<int32_t>(PlayerCount(), 0, kCartPlayerSlots));
         ++player)
        if (Belvora_Audio::IsCartInPlayer(player, m_EditCartNumber) && !Belvora_Audio::IsPlayerPlaying(player))
            Belvora_Audio::EjectPlayer(player);
    LoadCartInformation();
    if (isVisible())
        txtDescription[1]->setFocus();
    UpdateButtonStatus();
    tbsCartDetails->setCurrentIndex(0);
    ui::SetMousePointer(ui::vbDefault);
}

void frmEditHDItem::cmdOK_Click()
{
    m_applyRefused = false;
    cmdApply_Click();
    if (EditPlayer >= 1 && Belvora_Audio::IsCartInPlayer(EditPlayer, m_EditCartNumber))
        Belvora_Audio::EjectPlayer(EditPlayer);
    if (m_applyRefused)
        return;
    ReleaseCallback();
    Unload();
}

void frmEditHDItem::cmdCancel_Click()
{
    if (EditPlayer >= 1 && Belvora_Audio::IsCartInPlayer(EditPlayer, m_EditCartNumber))
        Belvora_Audio::EjectPlayer(EditPlayer);
    TellCallback();
    ReleaseCallback();
    Unload();
}

void frmEditHDItem::Unload()
{
    m_EditCartNumber = 0;
    LastPicName.clear();
    imgPicture->clear();
    HasActivated = false;
    m_closingByCommand = true;
    ChildWindowPlacing::Close(this, m_frame);
    m_closingByCommand = false;
}

void frmEditHDItem::closeEvent(QCloseEvent* e)
{
    // The close box and the control menu: refused while the recorder records into this cart.
    if (!m_closingByCommand && m_EditCartNumber != 0 && RecorderHoldsCart() &&
        Belvora_Audio::RecorderState().RecorderStatus != Belvora_Audio::rsClosed) {
        e->ignore();
        return;
    }
    HasActivated = false;
    Belvora_Audio::UnregisterPlayerNoticeForm(this);
    ReleaseCallback();
    QWidget::closeEvent(e);
}

void frmEditHDItem::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int mx = ui::TwipsToPixelsX(kPanelMargin);
    const int my = ui::TwipsToPixelsY(kPanelMargin);
    pnlAudioEditorRunning->setGeometry(mx, my, std::max(0, width() - 2 * mx), std::max(0, height() - 2 * my));
}

// ---- The handle's members ---------------------------------------------------------------------------

bool frmEditHDItem::EditInformation(enEditInfo InfoType)
{
    if (isVisible()) {
        QCoreApplication::processEvents();
        repaint();
        QCoreApplication::processEvents();
    }
    auto show = [this](int tab, QWidget* focus) {
        tbsCartDetails->setCurrentIndex(tab);
        if (focus)
            focus->setFocus();
    };
    switch (InfoType) {
    case ehdDescriptions:
        show(0, txtDescription[1]);
        break;
    case ehdIntroStart:
        show(0, nullptr);
        cmdSetIntroStart_Click();
        break;
    case ehdIntroEnd:
        show(0, nullptr);
        cmdSetIntroEnd_Click();
        break;
    case ehdExtro:
        show(0, nullptr);
        cmdSetExtro_Click();
        break;
    case ehdHookStart:
        show(1, nullptr);
        cmdSetHookStart_Click();
        break;
    case ehdHookEnd:
        show(1, nullptr);
        cmdSetHook_Click();
        break;
    case ehdLoopStart:
    case ehdLoopEnd:
        show(1, nullptr);
        if (!chkLoop->isChecked()) {
            chkLoop->setChecked(true);
            chkLoop_Click();
        }
        if (InfoType == ehdLoopStart)
            cmdSetLoopStart_Click();
        else
            cmdSetLoopEnd_Click();
        break;
    case ehdLength:
        show(0, nullptr);
        break;
    case ehdAudio:
        cmdEdit_Click();
        break;
    case ehdNotes:
        show(2, rtxtNotes);
        break;
    case ehdRDS:
        show(2, txtRadiotext);
        break;
    case ehdDAB:
        show(2, rtxtDAB);
        break;
    case ehdWeb:
        show(4, txtWebNotes);
        break;
    case ehdURL:
        show(4, txtArtistWebLink);
        break;
    case ehdCopyright:
        show(3, txtProductTitle);
        break;
    }
    return false;
}

bool frmEditHDItem::PlayAudio(enPlayAudio)
{
    return false;
}

// ---- The player and the recorder ---------------------------------------------------------------------

bool frmEditHDItem::PlayerHoldsCart() const
{
    if (EditPlayer < 1 || EditPlayer > kCartPlayerSlots)
        return false;
    return CartPlayerTable()[static_cast<size_t>(EditPlayer)].CartNumber == m_EditCartNumber && m_EditCartNumber != 0;
}

bool frmEditHDItem::PlayerIsEmpty() const
{
    if (EditPlayer < 1 || EditPlayer > kCartPlayerSlots)
        return false;
    return CartPlayerTable()[static_cast<size_t>(EditPlayer)].State == cpsEmpty;
}

bool frmEditHDItem::RecorderHoldsCart() const
{
    return m_EditCartNumber != 0 && Belvora_Audio::RecorderState().RecordingCart == m_EditCartNumber;
}

bool frmEditHDItem::CartIsRecording() const
{
    return RecorderHoldsCart() && Belvora_Audio::RecorderState().RecorderStatus != Belvora_Audio::rsClosed;
}

float frmEditHDItem::PlayerPosition() const
{
    if (EditPlayer < 1 || EditPlayer > kCartPlayerSlots)
        return 0;
    const CartPlayerRecord& rec = CartPlayerTable()[static_cast<size_t>(EditPlayer)];
    // The player counts from the audio start, the markers from the start of the file.
    return std::max(0.0f, rec.Cart.AudioStart) + rec.SecondsPlayed;
}

int16_t frmEditHDItem::PlayVolume() const
{
    return static_cast<int16_t>(std::clamp<int>(WendralSettings().GeneralVolume, 0, 100));
}
