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
#include "app/playout/Belvora_Cart_Recordings.h"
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
#include <initializer_list>

using namespace Belvora_Cart_Routines;

namespace {

constexpr int kTimeLayout = 1; // hh:mm:ss.hh
// Applied twice to the .RT file: as the most bytes read from it and again as the most characters
// kept after conversion.
constexpr int kRadioTextReadLimit = 30000;
constexpr int kRadioTextTypingLimit = 128;
constexpr int kPanelMargin = 30; // twips around the editor-running panel

// The windows open now, in creation order.
std::vector<QPointer<frmEditHDItem>>& OpenList()
{
    // Built on first use. The entries are QPointers, so a window that is deleted reads as null
    // here instead of leaving a dangling pointer; readers must therefore skip null entries, as
    // OpenWindows does.
    static std::vector<QPointer<frmEditHDItem>> list;
    return list;
}

// The handle on one window: forwards while the window lives.
class EditorHandle : public CartEditorHooks::iCartEditorWindow {
public:
    explicit EditorHandle(frmEditHDItem* window) : m_window(window) {}
    // Once the window is destroyed the number reads 0. Unload also leaves 0 in a closed window, so
    // a holder gets the same answer for closed and for deleted.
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
    // A weak pointer on purpose of ownership: adapters may keep the handle longer than the window
    // lives, and holding the handle does not keep the window open.
    QPointer<frmEditHDItem> m_window;
};

// The end-type pictures: a small envelope of how the audio ends.
QIcon EndTypePicture(const QString& key)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it must be cleared before the lines are drawn on it.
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
        // The level breaks off at x = 3 instead of 6 and ends higher, at y = 12, which gives a
        // longer and flatter slope than the plain fade.
        painter.drawLine(1, 4, 3, 4);
        painter.drawLine(3, 4, 15, 12);
    } else {
        // Any other key lands here, among them "audioendnotspecified": a flat line and a dot, with
        // no ending drawn.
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
    // The order matters: the controls must exist before ConnectHandlers can connect them, and the
    // handlers are connected before Form_Load, so filling the lists there already runs them.
    OpenList().emplace_back(this);
    BuildLayout();
    ConnectHandlers();
    Form_Load();
}

frmEditHDItem::~frmEditHDItem()
{
    // Unload: the notices stop, the callback is released.
    Belvora_Audio::UnregisterPlayerNoticeForm(this);
    // The focus window is kept outside this object, so it must be cleared here or it would go on
    // naming a destroyed window. Another window that has taken the focus since is left alone.
    if (FocusWindow() == this)
        SetFocusWindow(nullptr);
    ReleaseCallback();
    auto& list = OpenList();
    // The QPointer to this window is still set at this point, because Qt clears it only in the
    // base class destructors; hence the comparison with this. Entries that are already null are
    // swept out in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const QPointer<frmEditHDItem>& w) { return !w || w.data() == this; }),
               list.end());
}

frmEditHDItem* frmEditHDItem::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmEditHDItem>();
}

// Gives raw pointers for use at once: they do not follow a window that is deleted later. Code that
// keeps a window for longer takes its Handle instead.
std::vector<frmEditHDItem*> frmEditHDItem::OpenWindows()
{
    std::vector<frmEditHDItem*> windows;
    for (const QPointer<frmEditHDItem>& w : OpenList())
        if (w)
            windows.push_back(w.data());
    return windows;
}

// Made on the first request and then reused, so all callers share one handle per window. The
// window owns a share of the handle while the handle holds only a weak pointer back, so the two do
// not keep each other alive.
std::shared_ptr<CartEditorHooks::iCartEditorWindow> frmEditHDItem::Handle()
{
    if (!m_handle)
        m_handle = std::make_shared<EditorHandle>(this);
    return m_handle;
}

// The two functions capture nothing, so they stay valid whichever windows come and go; the list of
// open windows is built afresh at each call.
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

// The callback is a plain interface, but the object behind it may also be a QObject. If it is, the
// guard turns null when that object is deleted. m_callbackIsObject is needed beside it because a
// null guard alone could mean either "deleted" or "was no QObject at all". An opener that is no
// QObject is not watched, so it has to withdraw itself before it goes; passing null does that.
void frmEditHDItem::SetCallbackForm(iAudioCallback* callback)
{
    CallbackForm = callback;
    auto* object = dynamic_cast<QObject*>(callback);
    m_callbackIsObject = object != nullptr;
    m_callbackGuard = object;
}

// Can run more than once in one closing, since OK, Cancel, closeEvent and the destructor each call
// it; a repeat changes nothing.
void frmEditHDItem::ReleaseCallback()
{
    CallbackForm = nullptr;
    m_callbackGuard = nullptr;
    m_callbackIsObject = false;
}

// Says nothing when no callback is set or when the guarded opener has been deleted. The cart
// number is read here, so the call has to come before Unload sets it to 0.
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
        // A fixed dialog border: a title, the system menu and the close button only.
        m_frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // Changing the window flags hides the widget in Qt, so it has to be shown again.
        m_frame->show();
        m_frame->adjustSize();
        // The frame takes its natural size first and is then frozen at it. Fixing the size before
        // adjustSize would lock in whatever size it had with the old border.
        m_frame->setFixedSize(m_frame->size());
        ChildWindowPlacing::KeepInsideOnFirstShow(this, m_placed);
    }
    ChildWindowPlacing::BringToFront(this, m_frame);
}

void frmEditHDItem::ConnectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    // Both signals are needed: activated comes also when the user picks the entry already shown,
    // currentIndexChanged also when code changes the row. A user's change runs the handler twice,
    // which does no harm because it works only from the current text.
    connect(comboContentType, qOverload<int>(&QComboBox::activated), this, [this] { comboContentType_Click(); });
    connect(comboContentType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { comboContentType_Click(); });
    connect(cmdCopyMusicTitle, &QPushButton::clicked, this, [this] { cmdCopyMusicTitle_Click(); });
    connect(txtCopyProductTitle, &QPushButton::clicked, this, [this] { txtCopyProductTitle_Click(); });
    connect(cmdCopyPerformer, &QPushButton::clicked, this, [this] { cmdCopyPerformer_Click(); });
    connect(cmdCopyTotalDuration, &QPushButton::clicked, this, [this] { cmdCopyTotalDuration_Click(); });
    connect(cmdChangeBackgroundColour, &QPushButton::clicked, this, [this] { cmdChangeBackgroundColour_Click(); });
    connect(cmdChangeForegroundColour, &QPushButton::clicked, this, [this] { cmdChangeForegroundColour_Click(); });
    // textChanged is sent for setText as well as for typing, so loading or clearing a cart also
    // runs the handlers connected to it here.
    connect(txtMaxLoop, &QLineEdit::textChanged, this, [this] { txtMaxLoop_Change(); });
    connect(txtMusicTitle, &QLineEdit::textChanged, this, [this] { txtMusicTitle_Change(); });
    // The list pointer is captured by value, so each connection keeps its own box after the loop
    // variable is gone.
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
    // clicked is sent for the user's click but not for setChecked. Code that sets this box
    // therefore calls chkLoop_Click itself, as ClearCartDetails, LoadCartInformation and
    // EditInformation do.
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
    // With 3 players a setting of 2 gives 2, a setting of 5 gives 3, and 0 or a negative one gives
    // 3. Without players the result is 0, which stands for "no preview player"; the users of
    // EditPlayer test for at least 1 before they go on.
    EditPlayer = static_cast<int16_t>(setting != 0 && setting > 0 ? std::min(setting, players) : players);
    // 3. The play buttons' pictures.
    for (QPushButton* play : cmdPlay)
        play->setIcon(ui::PictureIcon(QStringLiteral("enplay"), QSize(16, 16)));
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

// Fills empty lists and is meant to run once, from Form_Load: a second run would append everything
// again. What a row means is kept in its item data, because the row number often differs from the
// stored number.
void frmEditHDItem::FillLists()
{
    // End types: key "e" + the number.
    struct EndType {
        const char* key;
        const char* text;
        const char* picture;
    };
    // The keys are neither consecutive nor in rising order: row 3 is end type 8 and row 4 is end
    // type 4. The row must therefore not be stored or compared as the end type; the number comes
    // from the key.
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
    // The bound is inclusive: kLastCartCategory is itself an entry. Row and index are equal here
    // only because the list starts empty, and the setItemData call by row relies on that. Adding
    // the first entry makes it current, which already runs comboContentType_Click.
    for (int32_t i = 0; i <= Sonavel_FN::kLastCartCategory; ++i) {
        const Sonavel_FN::CartCategory& type = types[static_cast<size_t>(i)];
        comboContentType->addItem(type.Name, i);
        // The codes go into a second data role. The default role holds the category index, by
        // which a stored content type is looked up.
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
        // Here the row itself is the state (Clear 0, Set 1, Flash 2, Pulse 3): ShowCartRecord uses
        // the stored state directly as the row. Changing this order would change what stored carts
        // show.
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
    // Has to agree with the loop controls set further down: a count of 10, the limit ticked, loop
    // and jump off.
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
    // setChecked sends no clicked signal, so the handler is run by hand to bring the controls that
    // depend on the loop box into line.
    chkLoop_Click();
    for (QComboBox* line :
         {comboIntroStartHWLine, comboIntroEndHWLine, comboExtroHWLine, comboHookStartHWLine, comboHookEndHWLine}) {
        line->setCurrentIndex(0);
        // When row 0 was already current, setCurrentIndex sends no signal; the direct call makes
        // sure that the handler has run for each line list.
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
    // The name is a Windows path and must first be mapped to a local one. A name that cannot be
    // mapped counts as a missing file.
    const std::optional<QString> local = paths::TryResolve(windowsPath);
    if (!local)
        return false;
    QFile file(*local);
    if (!QFileInfo(file).isFile() || file.size() <= 0 || !file.open(QIODevice::ReadOnly))
        return false;
    // The limit counts bytes, not characters; a negative one reads the whole file. When the
    // function answers false, the caller's bytes are untouched.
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
        // The format is found by trying: a file that does not load as rich text raises an error
        // and is then loaded as plain text, so a .TXT file takes the second way unless its content
        // is rich text.
        box->LoadFile(*local, rtf::rtfRTF);
    } catch (const vbrt::VbError&) {
        try {
            box->LoadFile(*local, rtf::rtfText);
        } catch (const vbrt::VbError&) {
            // A second failure is ignored: the box keeps what it held.
            vbrt::Err().Clear();
        }
    }
    // True means that a file with content was found, even when neither load worked. LoadNoteFiles
    // then does not go on from the .RTF to the .TXT file.
    return true;
}

} // namespace

// Brings everything shown into line with the store for m_EditCartNumber, which the caller sets
// beforehand. The controls are blanked first and then filled from the record, the audio file and
// the side files, so a part that is missing shows blank values and not those of the cart before.
void frmEditHDItem::LoadCartInformation()
{
    // 1.
    CartRecord cart;
    ReadCartRecord(cart, m_EditCartNumber);
    // Cart 0, the number Unload leaves, means no cart: the window stays as it is.
    if (m_EditCartNumber == 0)
        return;
    // Taken once per load, and before ShowCartRecord, because the length repair there, the caption
    // and ShowWritable all go by this one answer.
    m_recordedElsewhere = RecordedElsewhere();
    // 2.
    IsLoading = true;
    // IsLoading stays true from just before this call until step 14, so it spans the change
    // signals that clearing and filling the controls send to the handlers.
    ClearCartDetails();
    UpdateRecordingSpace();
    // 3.
    const QString base = GetCartBaseFileName(m_EditCartNumber);
    bool audioRead = false;
    {
        const std::optional<QString> audio = paths::TryResolve(base + QStringLiteral(".WAV"));
        // Without a mapped path or a .WAV file the length is 0.
        EditAudioLength = audio && QFileInfo(*audio).isFile() ? MultimediaAPI::GetWaveFileDuration(*audio) : 0.0f;
        // The test for a finite value is needed as well, since a NaN is not less than 0 and would
        // pass the second test.
        if (!std::isfinite(EditAudioLength) || EditAudioLength < 0)
            EditAudioLength = 0;
        // A length of 0 does not count as read, so a missing or unreadable file cannot cause the
        // stored length to be repaired down to nothing.
        audioRead = EditAudioLength > 0;
    }
    // 4.
    if (!cart.IsEmpty()) {
        ShowCartRecord(cart, audioRead);
    } else {
        // 5.
        EditIntroStart = EditIntroEnd = 0;
        // A cart without a record gets its extro at the end of the audio and the other markers at
        // 0: for a file of 31.5 seconds the extro is 31.5.
        EditExtro = EditAudioLength;
        EditLoopStart = EditLoopEnd = EditHookStart = EditHookEnd = 0;
        rtxtNotes->SetText(QString());
    }
    // 6. While a recording runs into the cart the box tells what was recorded so far, as the
    // recorder's notices do (a paused recording sends none to mend the old audio's length); the
    // markers keep the old audio's length until the next notice.
    float shownLength = EditAudioLength;
    if (RecorderHoldsCart()) {
        const float recorded = Belvora_Audio::RecorderState().SecondsRecorded;
        // With old audio of 30 seconds and 4.5 seconds recorded so far, the box shows 4.5 while
        // EditAudioLength stays 30. A recorded time that is negative or not a number shows as 0.
        shownLength = std::isfinite(recorded) && recorded > 0 ? recorded : 0.0f;
    }
    txtLength->setText(GeneralFunctions::SecondsToTimeText(shownLength, kTimeLayout));
    // 7-9.
    LoadNoteFiles(base);
    // 10.
    LoadInformationFile();
    // 11.
    UpdatePictures();
    // 12.
    ValidateMarkers(0);
    ValidateMarkers(1);
    // 13.
    QString caption = QStringLiteral("Cart Details for Cart ") + QString::number(m_EditCartNumber);
    if (EditPlayer >= 1)
        caption += QStringLiteral(", using Player ") + QString::number(EditPlayer);
    if (!m_recordedElsewhere.isEmpty())
        caption += QStringLiteral(" (read only: ") + m_recordedElsewhere + QStringLiteral(")");
    setWindowTitle(caption);
    // 14.
    IsLoading = false;
    // Run again because the call in ClearCartDetails saw the box unticked, and ticking it from the
    // stored record sends no clicked signal.
    chkLoop_Click();
    txtMusicTitle_Change();
    RememberStoredValues();
    // Comes last, so that for a cart being recorded elsewhere its disabling has the final word
    // over the button states left by the steps above.
    ShowWritable();
}

// The stored record shown (its steps 4.1 to 4.8), the length repaired first where it must be.
void frmEditHDItem::ShowCartRecord(CartRecord& cart, bool audioRead)
{
    const QColor text = ui::ColourFromNumber(static_cast<uint32_t>(cart.TextColour));
    const QColor backColour = ui::ColourFromNumber(static_cast<uint32_t>(cart.BackColour));
    for (int i = 1; i <= 3; ++i) {
        // The boxes are numbered from 1, the stored descriptions from 0.
        txtDescription[i]->setText(cart.Description[static_cast<size_t>(i - 1)].trimmed());
        QPalette palette = txtDescription[i]->palette();
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Base, backColour);
        txtDescription[i]->setPalette(palette);
    }
    // 4.2 The length repair, only when the audio's length was read. Never while a recording
    // runs into the cart, here or elsewhere: its record is then the recording's placeholder,
    // which must not reach the old audio's cart chunk (a recording thrown away leaves that file
    // as it was) nor get a length while recording.
    if (audioRead && !RecorderHoldsCart() && m_recordedElsewhere.isEmpty() &&
        CartDetailsRules::LengthNeedsRepair(cart.TotalLength, EditAudioLength)) {
        // Loading a cart can thus write to the store. The repair works on the caller's record and
        // comes before the markers are copied below, so the controls show the repaired values and
        // not those first read. The change count is raised before the write so that it is stored
        // with the repair.
        CartDetailsRules::RepairCartLength(cart, EditAudioLength);
        IncrementCartChangeCount(cart);
        WriteCartRecord(cart, m_EditCartNumber, true, true);
    }
    // 4.3
    for (int i = 0; i < imgComboEndType->count(); ++i)
        if (QStringView(imgComboEndType->itemData(i).toString()).mid(1).toInt() == cart.EndType) {
            // The key without its first letter is the number: "e8" gives 8. An end type that is
            // not in the list matches no row, and the list stays at "Not Specified" from
            // ClearCartDetails.
            imgComboEndType->setCurrentIndex(i);
            break;
        }
    // 4.4
    comboContentType->setCurrentIndex(GeneralFunctions::FindComboItemData(*comboContentType, cart.ContentTypeNumber));
    // Looked up by data because FillLists skips categories without a name, so the rows can run
    // behind the category numbers.
    comboMusCategory->setCurrentIndex(GeneralFunctions::FindComboItemData(*comboMusCategory, cart.CategoryNumber));
    // Called directly because setCurrentIndex sends no signal when the stored type is the one
    // already shown.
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
        // Row 0 is "<Not in use>", so only a row above it can be a stored line. When the line is
        // not among those offered, the list stays on row 0, where ClearCartDetails put it.
        if (item > 0)
            lists.first->setCurrentIndex(item);
        lists.second->setCurrentIndex(choice.State);
    }
    // 4.7
    const CartDetailsRules::LoopBoxes loop = CartDetailsRules::LoopBoxesOf(cart.LoopWord);
    chkLoop->setChecked(loop.Loop);
    txtMaxLoop->setText(loop.Count);
    // A stored count equal to the "10" that ClearCartDetails wrote sends no textChanged, so the
    // handler is called directly. The two boxes below are set after it, so the stored choices
    // stand last.
    txtMaxLoop_Change();
    chkMaxLoop->setChecked(loop.MaxLoop);
    chkLoopJump->setChecked(loop.LoopJump);
    // 4.8
    if (isVisible())
        txtDescription[1]->setFocus();
}

// The notes, the DAB notes and the Radio Text of the side files.
void frmEditHDItem::LoadNoteFiles(const QString& base)
{
    // 7.
    if (!LoadRichFile(rtxtNotes, base + QStringLiteral(".RTF")) &&
        !LoadRichFile(rtxtNotes, base + QStringLiteral(".TXT")))
        rtxtNotes->SetText(QString());
    // 8.
    if (!LoadRichFile(rtxtDAB, base + QStringLiteral(".DAB")))
        rtxtDAB->SetText(QString());
    // 9.
    {
        // Typing stops at 128 characters; a longer stored text is shown whole up to the limit.
        QByteArray bytes;
        QString text;
        if (ReadSideFile(base + QStringLiteral(".RT"), bytes, kRadioTextReadLimit))
            text = vbrt::FromAnsi(bytes).left(kRadioTextReadLimit);
        // The limit must be raised before the text is set, because a line edit cuts a text longer
        // than its limit. A stored text of 200 characters sets the limit to 200; one of 40, or
        // none, sets it to 128.
        txtRadiotext->setMaxLength(std::max<int>(kRadioTextTypingLimit, static_cast<int>(text.size())));
        txtRadiotext->setText(text);
    }
}

// The copyright and internet details of the information file, when there is one.
void frmEditHDItem::LoadInformationFile()
{
    const QString infoName = GetCartInfoFileName(m_EditCartNumber);
    const std::optional<QString> infoLocal = paths::TryResolve(infoName);
    // Without the file the boxes stay blank, as ClearCartDetails left them.
    if (infoLocal && QFileInfo(*infoLocal).isFile()) {
        const inifile::IniFile info(*infoLocal);
        auto read = [&](const QString& section, const QString& key) {
            // A missing key reads as empty, and a longer value is cut to one character less than
            // the buffer size.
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
        // Dropping the choice first makes the next call a real change, with its signal, even when
        // the code read is the one already shown.
        listCopyrightCode->setCurrentIndex(-1);
        listCopyrightCode->setCurrentIndex(
            CartDetailsRules::CopyrightCodeIndex(read(copyright, QStringLiteral("CopyrightCode"))));
        txtTotalDuration->setText(read(copyright, QStringLiteral("TotalDuration")));
        txtMusicDuration->setText(read(copyright, QStringLiteral("MusicDuration")));
        // The three Internet values are stored escaped and are turned back here. The web notes can
        // hold several lines, while a value in an ini file has only one.
        txtArtistWebLink->setText(GeneralFunctions::UnescapeText(read(internet, QStringLiteral("ArtistWebLink"))));
        txtOnlineStoreRef->setText(GeneralFunctions::UnescapeText(read(internet, QStringLiteral("OnlineStoreRef"))));
        txtWebNotes->setPlainText(GeneralFunctions::UnescapeText(read(internet, QStringLiteral("WebNotes"))));
    }
}

// Offers the music category only for content types whose name contains "Music" in any case. Only
// the part before a bar counts: "Speech | Music" would leave the category disabled.
void frmEditHDItem::comboContentType_Click()
{
    QString name = comboContentType->currentText();
    if (name.contains(QLatin1Char('|')))
        name = name.left(name.indexOf(QLatin1Char('|'))).trimmed();
    const bool music = name.contains(QLatin1String("Music"), Qt::CaseInsensitive);
    lblMusCategory->setEnabled(music);
    SetEnabledColour(comboMusCategory, music);
}

// Sets the background by hand along with the state, so a disabled box shows the button face colour
// and an enabled one the window colour.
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
    // The event still goes on to the base class afterwards, whatever Form_Activate did.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

// Each activation makes this the focus window; the rest runs on the first one only. Unload and
// closeEvent clear HasActivated, so a window that is closed and used again goes through the whole
// of it once more.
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
    // Set before the ejecting and reloading, so an activation that arrives while those are running
    // does not start them a second time.
    HasActivated = true;
    // Goes through all players, not just the preview one, and takes this cart out of those that
    // hold it without playing. A player that is playing it is left alone.
    for (int16_t player = 1; player <= static_cast<int16_t>(std::clamp<int32_t>(PlayerCount(), 0, kCartPlayerSlots));
         ++player)
        if (Belvora_Audio::IsCartInPlayer(player, m_EditCartNumber) && !Belvora_Audio::IsPlayerPlaying(player))
            Belvora_Audio::EjectPlayer(player);
    // The window was loaded when it opened and may have been typed in since (the first activation
    // can come as late as the answer to the recording question): what the user changed stays.
    ReloadKeepingTyped();
    if (isVisible())
        txtDescription[1]->setFocus();
    UpdateButtonStatus();
    tbsCartDetails->setCurrentIndex(0);
    ui::SetMousePointer(ui::vbDefault);
}

void frmEditHDItem::cmdOK_Click()
{
    // cmdApply_Click returns no result, so a refusal is passed through this flag. It is cleared
    // first because a refusal left from an earlier attempt would keep the window open after a good
    // one.
    m_applyRefused = false;
    cmdApply_Click();
    if (EditPlayer >= 1 && Belvora_Audio::IsCartInPlayer(EditPlayer, m_EditCartNumber))
        Belvora_Audio::EjectPlayer(EditPlayer);
    // After a refusal the window stays open with the callback still set, so the user can correct
    // the values and try again. The preview player has been emptied by then in either case.
    if (m_applyRefused)
        return;
    ReleaseCallback();
    Unload();
}

void frmEditHDItem::cmdCancel_Click()
{
    if (EditPlayer >= 1 && Belvora_Audio::IsCartInPlayer(EditPlayer, m_EditCartNumber))
        Belvora_Audio::EjectPlayer(EditPlayer);
    // Must come before the two calls below: one drops the callback, the other sets the cart number
    // that is reported to 0.
    TellCallback();
    ReleaseCallback();
    Unload();
}

// Closes the window from the program. The cart number goes to 0 first, so from here on the window
// counts as holding no cart in PlayerHoldsCart and RecorderHoldsCart.
void frmEditHDItem::Unload()
{
    m_EditCartNumber = 0;
    LastPicName.clear();
    imgPicture->clear();
    HasActivated = false;
    // Tells closeEvent that OK, Cancel or other code is closing the window, so the refusal meant
    // for the close box does not apply.
    m_closingByCommand = true;
    ChildWindowPlacing::Close(this, m_frame);
    // Put back for the next close by the user. This write needs the window still to exist when
    // Close returns.
    m_closingByCommand = false;
}

void frmEditHDItem::closeEvent(QCloseEvent* e)
{
    // The close box and the control menu: refused while the recorder records into this cart.
    if (!m_closingByCommand && m_EditCartNumber != 0 && RecorderHoldsCart() &&
        Belvora_Audio::RecorderState().RecorderStatus != Belvora_Audio::rsClosed) {
        // An ignored event keeps the window open. Returning here also keeps the player notices and
        // the callback, which the open window goes on using.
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
    // The panel covers the whole window apart from the margin, so it has to follow the size by
    // hand. With margins of 2 pixels a width of 400 gives 396; a window smaller than its margins
    // gives 0 and not a negative size.
    pnlAudioEditorRunning->setGeometry(mx, my, std::max(0, width() - 2 * mx), std::max(0, height() - 2 * my));
}

// ---- The handle's members ---------------------------------------------------------------------------

bool frmEditHDItem::EditInformation(enEditInfo InfoType)
{
    if (isVisible()) {
        // Waiting events are handled before a tab is chosen. A first activation still in the queue
        // would otherwise come later, and Form_Activate would reload the cart and turn back to tab
        // 0.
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
        // The marker cases run the same handlers as the window's own buttons, so a marker set from
        // a playout adapter follows the same path as one set by hand.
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
        // The loop markers belong to a looping cart, so the loop is switched on first. The handler
        // is called by hand because setChecked does not send clicked.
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
    // The answer is false for each type, also when the tab was shown or the marker handler ran, so
    // callers cannot read success or failure from it.
    return false;
}

bool frmEditHDItem::PlayAudio(enPlayAudio)
{
    return false;
}

// ---- The player and the recorder ---------------------------------------------------------------------

bool frmEditHDItem::PlayerHoldsCart() const
{
    // The player number is used directly as the index into the table, so it is checked first; this
    // also covers 0, the value for no preview player.
    if (EditPlayer < 1 || EditPlayer > kCartPlayerSlots)
        return false;
    // The test against 0 is needed because a window without a cart has number 0 and would
    // otherwise match a player entry whose cart number is 0 too.
    return CartPlayerTable()[static_cast<size_t>(EditPlayer)].CartNumber == m_EditCartNumber && m_EditCartNumber != 0;
}

bool frmEditHDItem::PlayerIsEmpty() const
{
    // With no preview player the answer is false, not true: there is nothing that could be loaded.
    if (EditPlayer < 1 || EditPlayer > kCartPlayerSlots)
        return false;
    return CartPlayerTable()[static_cast<size_t>(EditPlayer)].State == cpsEmpty;
}

// Compares cart numbers only, whatever the recorder's status. CartIsRecording also wants a
// recorder that is not closed.
bool frmEditHDItem::RecorderHoldsCart() const
{
    return m_EditCartNumber != 0 && Belvora_Audio::RecorderState().RecordingCart == m_EditCartNumber;
}

bool frmEditHDItem::CartIsRecording() const
{
    return RecorderHoldsCart() && Belvora_Audio::RecorderState().RecorderStatus != Belvora_Audio::rsClosed;
}

// An empty text means that the cart may be changed. A recording made by this program's own
// recorder does not count as elsewhere.
QString frmEditHDItem::RecordedElsewhere() const
{
    if (m_EditCartNumber == 0 || RecorderHoldsCart())
        return {};
    return Belvora_Cart_Routines::RecordingElsewhere(m_EditCartNumber);
}

// Asks afresh instead of using m_recordedElsewhere, which is as old as the last load, so a
// recording begun since then is noticed. True means that the user has already been told and the
// caller only has to stop. The text must read on after "while it is".
bool frmEditHDItem::RefusedAsRecordedElsewhere()
{
    const QString who = RecordedElsewhere();
    if (who.isEmpty())
        return false;
    ui::MsgBox(QStringLiteral("Cart ") + QString::number(m_EditCartNumber) +
                   QStringLiteral(" cannot be changed while it is ") + who + QStringLiteral("."),
               ui::vbExclamation | ui::vbOKOnly);
    return true;
}

// Acts on the change between read only and writable. A cart that is writable, in a window that was
// writable before, returns at once, so a normal load does not enable buttons that other code has
// disabled for its own reasons.
void frmEditHDItem::ShowWritable()
{
    const bool readOnly = !m_recordedElsewhere.isEmpty();
    if (!readOnly && !m_readOnly)
        return;
    m_readOnly = readOnly;
    if (readOnly) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmdApply, cmdOK, cmdDelete, cmdEdit, cmdImport, cmdRecord,
                                                          cmdImportPicture, cmdClearPic, cmdMovePicUp, cmdMovePicDown,
                                                          cmdImportTransport, cmdEraseLastPlays})
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmdApply, cmdOK, cmdDelete, cmdImportPicture, cmdImportTransport,
                                                      cmdEraseLastPlays})
        w->setEnabled(true);
    // Editing, importing and recording stay as they are while the preview player holds the cart;
    // only an otherwise free cart gets them back here.
    if (!PlayerHoldsCart())
        for (QWidget* w : std::initializer_list<QWidget*>{cmdEdit, cmdImport, cmdRecord})
            w->setEnabled(true);
    // The buttons for clearing and moving pictures were disabled above but are not enabled again
    // in the lists here, so the picture display is brought up to date after the change, followed
    // by the general button states.
    UpdatePictures();
    UpdateButtonStatus();
}

float frmEditHDItem::PlayerPosition() const
{
    // Without a preview player the position is 0, the start of the file.
    if (EditPlayer < 1 || EditPlayer > kCartPlayerSlots)
        return 0;
    const CartPlayerRecord& rec = CartPlayerTable()[static_cast<size_t>(EditPlayer)];
    // The player counts from the audio start, the markers from the start of the file.
    return std::max(0.0f, rec.Cart.AudioStart) + rec.SecondsPlayed;
}

int16_t frmEditHDItem::PlayVolume() const
{
    // Limited before it is narrowed to 16 bits, so a setting out of range cannot wrap round: 250
    // gives 100 and -5 gives 0.
    return static_cast<int16_t>(std::clamp<int>(WendralSettings().GeneralVolume, 0, 100));
}
