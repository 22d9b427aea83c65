/*
 * Builds and drives a seven-step wizard window that gathers audio files and options and then hands
 * them to an ImportRun. The constructor creates the panels and controls, connects their signals
 * and loads the settings; from then on ShowStep moves between steps and UpdateNavButtons decides
 * which navigation buttons work. m_files holds the files to import, while the files list, the
 * final list and the tree of matches refer to the same files by a shared key, which is how a
 * removal reaches them. Finish turns the state of the controls into ImportRunOptions, and the
 * window closes once the run reports every file imported. Both the run and the scan let events
 * through, so a close requested meanwhile is noted in m_closeRequested and carried out afterwards.
 */
#include "app/audio/importwizard/frmWizard.h"

#include "app/audio/clsHandler.h"
#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsLocalise.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/Registry.h"
#include "platform/audio/AudioFormatChoice.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace importwizard;
using namespace Belvora_Cart_Routines;

namespace {

const QString kRegistryKey = QStringLiteral("Software\\Veltrane\\Belvora v2");
const QString kSkipIntroValue = QStringLiteral("ImportAudioWizardSkipIntro");
const QString kPathValue = QStringLiteral("ImportAudioWizardPath");
// The data role that holds a row's key. It is stored on column 0 of the rows in both lists and of
// the nodes in the match tree, and FindKey reads it from there, so a new kind of row has to set it
// the same way.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kPictureSize = 96;

// Returns the widget with its own type, so that a control can be created, named and assigned in
// one expression.
template <typename T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Keeps the number as text in a dynamic property. For a step's panel it is the string number that
// SetStepCaption reads back, and an object without the property counts as having none.
void SetTag(QObject* object, int number)
{
    object->setProperty("Tag", QString::number(number));
}

// Plain text is forced because a QLabel otherwise guesses the format, and a text that looks like
// markup would be rendered instead of shown as written.
QLabel* WrappedLabel(const QString& name, QWidget* parent)
{
    auto* label = named(new QLabel(parent), name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QTreeWidget* ListView(const QString& name, const QStringList& headers, QWidget* parent)
{
    auto* list = named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(headers);
    // With the last section not stretched, every column takes the width of its contents, and the
    // sum of the header's size hints is the width the headings need. BuildNavigation relies on
    // that when it measures lvwFiles.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setMinimumHeight(150);
    return list;
}

// A string that can't be loaded comes back empty instead of as an error, and the error object is
// cleared so that later code doesn't find a stale error in it. Callers test for the empty string
// and keep a text of their own.
QString LoadString(int number)
{
    try {
        return GeneralFunctions::LoadResString(number);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QString();
    }
}

} // namespace

frmWizard* frmWizard::MakeNew()
{
    return new frmWizard();
}

frmWizard::frmWizard(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmWizard"));
    // The window deletes itself once a close is accepted, so a pointer obtained from MakeNew must
    // not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import Audio"));
    SetTag(this, 10);
    // The order matters: Load checks buttons, fills labels and shows a step, and all of those
    // controls are created by BuildSteps.
    BuildSteps();
    Load();
}

// Defined here, where clsHandler is a complete type, because destroying the window also destroys
// the handler it owns.
frmWizard::~frmWizard() = default;

void frmWizard::BuildSteps()
{
    picStep = named(new QLabel(this), QStringLiteral("picStep"));
    picStep->setPixmap(ui::Picture(QStringLiteral("audio"), QSize(kPictureSize, kPictureSize)));
    picStep->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picStep->setFixedWidth(kPictureSize + 16);
    stackSteps = named(new QStackedWidget(this), QStringLiteral("stackSteps"));

    const std::array<const char*, kSteps> names = {
        "Introduction Screen",      "Select Files", "Filename Processing", "Cart Numbers", "Audio Format",
        "Check for existing carts", "Finished!"};
    // These arrays are indexed by step and hold string numbers, with 0 for none. Step 5 has no
    // title number, so its panel and title label get no tag and the label starts with the English
    // name from the array above; steps 0, 4 and 6 have no note label, so their lblNotes entry
    // isn't set here.
    const std::array<int, kSteps> titles = {1000, 2000, 2002, 2004, 2006, 0, 3000};
    const std::array<int, kSteps> subtitles = {1001, 2001, 2003, 2005, 2007, 2010, 3001};
    const std::array<int, kSteps> notes = {0, 2012, 2008, 2009, 0, 2011, 0};
    std::array<QVBoxLayout*, kSteps> body{};
    for (int i = 0; i < kSteps; ++i) {
        QWidget* panel = named(new QWidget(stackSteps), QStringLiteral("fraStep%1").arg(i));
        fraStep[i] = panel;
        if (titles[i] != 0)
            SetTag(panel, titles[i]);
        lblTitle[i] = named(new QLabel(QString::fromLatin1(names[i]), panel), QStringLiteral("lblTitle%1").arg(i));
        if (titles[i] != 0)
            SetTag(lblTitle[i], titles[i]);
        QFont bold = lblTitle[i]->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        lblTitle[i]->setFont(bold);
        lblStep[i] = WrappedLabel(QStringLiteral("lblStep%1").arg(i), panel);
        SetTag(lblStep[i], subtitles[i]);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(lblTitle[i]);
        column->addWidget(lblStep[i]);
        // Each step's controls go into this inner layout, which takes the spare height. The note
        // added after it therefore stays at the bottom of the panel, whatever the step's own
        // builder adds later.
        body[i] = new QVBoxLayout;
        column->addLayout(body[i], 1);
        if (notes[i] != 0) {
            lblNotes[i] = WrappedLabel(QStringLiteral("lblNotes%1").arg(i), panel);
            SetTag(lblNotes[i], notes[i]);
            column->addWidget(lblNotes[i]);
        }
        stackSteps->addWidget(panel);
    }

    // The builders parent their controls to fraStep, so they run after the loop that creates the
    // panels. BuildNavigation measures lvwFiles and so needs BuildFilesStep before it, and
    // ConnectSteps comes last because it connects controls from each of the other builders.
    BuildIntroductionStep(body[0]);
    BuildFilesStep(body[1]);
    BuildInterpretationStep(body[2]);
    BuildCartNumbersStep(body[3]);
    BuildAudioFormatStep(body[4]);
    BuildScanStep(body[5]);
    BuildFinalStep(body[6]);
    BuildNavigation();
    ConnectSteps();
}

// Step 0: the introduction.
void frmWizard::BuildIntroductionStep(QVBoxLayout* body)
{
    chkSkipIntro = named(new QCheckBox(QStringLiteral("&Skip this screen in the future."), fraStep[0]),
                         QStringLiteral("chkSkipIntro"));
    SetTag(chkSkipIntro, 1002);
    body->addStretch();
    body->addWidget(chkSkipIntro);
}

// Step 1: the files to import.
void frmWizard::BuildFilesStep(QVBoxLayout* body)
{
    cmdAddDirectory = named(new QPushButton(QStringLiteral("Add &Directory"), fraStep[1]), "cmdAddDirectory");
    cmdAddFiles = named(new QPushButton(QStringLiteral("Add &Files"), fraStep[1]), "cmdAddFiles");
    // The column order is a contract: AddFileToList fills the columns in this order, and
    // UpdateCartPreview reads column 0 for the name and column 2 for the full file name.
    lvwFiles = ListView(QStringLiteral("lvwFiles"),
                        {QStringLiteral("Filename"), QStringLiteral("Path"), QStringLiteral("Full Filename"),
                         QStringLiteral("Cart Chunk Title"), QStringLiteral("Cart Chunk Artist"),
                         QStringLiteral("BWF Description"), QStringLiteral("BWF Originator")},
                        fraStep[1]);
    chkDeleteOriginal = named(new QCheckBox(QStringLiteral("&Delete the files after importing."), fraStep[1]),
                              QStringLiteral("chkDeleteOriginal"));
    auto* addButtons = new QHBoxLayout;
    addButtons->addWidget(cmdAddDirectory);
    addButtons->addWidget(cmdAddFiles);
    addButtons->addStretch();
    body->addLayout(addButtons);
    body->addWidget(lvwFiles, 1);
    body->addWidget(chkDeleteOriginal);
}

// Step 2: how the file names are interpreted, with a sample.
void frmWizard::BuildInterpretationStep(QVBoxLayout* body)
{
    QWidget* p2 = fraStep[2];
    // The three interpretation choices share the parent p2, which is what makes them exclude one
    // another; the indented layout they are placed in later has no effect on that. The choices in
    // steps 3 and 4 work the same way through their own panels.
    optDontInterpret = named(new QRadioButton(QStringLiteral("Don't interpret the filename"), p2), "optDontInterpret");
    optInterpretLine1Line2 =
        named(new QRadioButton(Line1Line2Caption(QStringLiteral("-")), p2), "optInterpretLine1Line2");
    optInterpretLine2Line1 =
        named(new QRadioButton(Line2Line1Caption(QStringLiteral("-")), p2), "optInterpretLine2Line1");
    lblInterpretFilenameDesc =
        named(new QLabel(QStringLiteral("The following use the separator to Parse the filename:"), p2),
              QStringLiteral("lblInterpretFilenameDesc"));
    lblSeparator = named(new QLabel(QStringLiteral("Separator to use:"), p2), QStringLiteral("lblSeparator"));
    auto* orLabel = named(new QLabel(QStringLiteral("or"), p2), QStringLiteral("lblSeparatorOr"));
    // The two boxes are kept at indexes 1 and 2, so index 0 of comboSeparator isn't used here.
    // They are editable, so a separator can also be typed, and NoInsert keeps typed text from
    // being added to the drop-down list.
    for (int k = 1; k <= 2; ++k) {
        auto* box = named(new QComboBox(p2), QStringLiteral("comboSeparator%1").arg(k));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems({QStringLiteral("-"), QStringLiteral("_"), QStringLiteral(","), QStringLiteral("{space}")});
        box->setMinimumContentsLength(8);
        comboSeparator[k] = box;
    }
    comboSeparator[1]->setCurrentText(QStringLiteral("-"));
    comboSeparator[2]->setCurrentText(QStringLiteral("_"));
    auto* separators = new QHBoxLayout;
    separators->addWidget(lblSeparator);
    separators->addWidget(comboSeparator[1]);
    separators->addWidget(orLabel);
    separators->addWidget(comboSeparator[2]);
    separators->addStretch();

    fraPreview = named(new QFrame(p2), QStringLiteral("fraPreview"));
    fraPreview->setFrameShape(QFrame::StyledPanel);
    fraPreview->setFrameShadow(QFrame::Sunken);
    lblPreviewFileName = named(new QLabel(fraPreview), QStringLiteral("lblPreviewFileName"));
    lblPreviewCartNumber = named(new QLabel(QStringLiteral("123"), fraPreview), QStringLiteral("lblPreviewCartNumber"));
    QFont numberFont = lblPreviewCartNumber->font();
    numberFont.setBold(true);
    lblPreviewCartNumber->setFont(numberFont);
    auto* previewGrid = new QGridLayout(fraPreview);
    previewGrid->addWidget(named(new QLabel(QStringLiteral("Sample:"), fraPreview), "lblPreviewSample"), 0, 0);
    previewGrid->addWidget(lblPreviewFileName, 0, 1, 1, 2);
    previewGrid->addWidget(lblPreviewCartNumber, 1, 0, 3, 1, Qt::AlignTop);
    // The labels are numbered 1 to 3, which doubles as their grid row: row 0 holds the sample's
    // file name and the cart number spans rows 1 to 3 beside them.
    for (int k = 1; k <= 3; ++k) {
        lblPreviewCartDescription[k] =
            named(new QLabel(fraPreview), QStringLiteral("lblPreviewCartDescription%1").arg(k));
        lblPreviewCartDescription[k]->setTextFormat(Qt::PlainText);
        previewGrid->addWidget(lblPreviewCartDescription[k], k, 1, 1, 2);
    }
    previewGrid->setColumnStretch(2, 1);
    previewGrid->setColumnMinimumWidth(1, 320);
    body->addWidget(optDontInterpret);
    body->addWidget(lblInterpretFilenameDesc);
    auto* interpreting = new QVBoxLayout;
    interpreting->setContentsMargins(24, 0, 0, 0);
    interpreting->addWidget(optInterpretLine1Line2);
    interpreting->addWidget(optInterpretLine2Line1);
    interpreting->addLayout(separators);
    body->addLayout(interpreting);
    body->addWidget(fraPreview);
    body->addStretch();
}

// Step 3: the cart numbers.
void frmWizard::BuildCartNumbersStep(QVBoxLayout* body)
{
    QWidget* p3 = fraStep[3];
    optUseFilenameNumber =
        named(new QRadioButton(QStringLiteral("Use the number in the filename as the cart number"), p3),
              "optUseFilenameNumber");
    optAssignCartNumbers =
        named(new QRadioButton(QStringLiteral("Automatically assign each file a cart number in sequence"), p3),
              "optAssignCartNumbers");
    lblCartStart = named(new QLabel(QStringLiteral("Starting from Cart:"), p3), QStringLiteral("lblCartStart"));
    txtCartStartNumber = named(new QLineEdit(QStringLiteral("1"), p3), QStringLiteral("txtCartStartNumber"));
    txtCartStartNumber->setMaximumWidth(90);
    // The filter lets eventFilter see when this box gains the focus, so that its text can be
    // selected.
    txtCartStartNumber->installEventFilter(this);
    cmdSelectStartCart = named(new QPushButton(QStringLiteral("Select"), p3), "cmdSelectStartCart");
    chkOverwriteCarts =
        named(new QCheckBox(QStringLiteral("If a cart already exists, overwrite it with the new file."), p3),
              QStringLiteral("chkOverwriteCarts"));
    auto* startRow = new QHBoxLayout;
    startRow->addSpacing(24);
    startRow->addWidget(lblCartStart);
    startRow->addWidget(txtCartStartNumber);
    startRow->addWidget(cmdSelectStartCart);
    startRow->addStretch();
    body->addWidget(optUseFilenameNumber);
    body->addWidget(optAssignCartNumbers);
    body->addLayout(startRow);
    body->addWidget(chkOverwriteCarts);
    body->addStretch();
}

// Step 4: the audio format.
void frmWizard::BuildAudioFormatStep(QVBoxLayout* body)
{
    QWidget* p4 = fraStep[4];
    optLeaveAudioFormat = named(new QRadioButton(QStringLiteral("Import the files in their current Audio Format"), p4),
                                "optLeaveAudioFormat");
    optResampleFile =
        named(new QRadioButton(QStringLiteral("Convert the audio to the following Format:"), p4), "optResampleFile");
    frameNewAudioFormat = named(new QFrame(p4), QStringLiteral("frameNewAudioFormat"));
    frameNewAudioFormat->setFrameShape(QFrame::StyledPanel);
    lblAudioFormat = named(new QLabel(frameNewAudioFormat), QStringLiteral("lblAudioFormat"));
    cmdSelectAudioFormat =
        named(new QPushButton(QStringLiteral("Choose"), frameNewAudioFormat), "cmdSelectAudioFormat");
    auto* formatRow = new QHBoxLayout(frameNewAudioFormat);
    formatRow->addWidget(lblAudioFormat, 1);
    formatRow->addWidget(cmdSelectAudioFormat);
    body->addWidget(optLeaveAudioFormat);
    body->addWidget(optResampleFile);
    body->addWidget(frameNewAudioFormat);
    body->addStretch();
}

// Step 5: the scan for existing carts.
void frmWizard::BuildScanStep(QVBoxLayout* body)
{
    QWidget* p5 = fraStep[5];
    chkCheckChunkInfo = named(new QCheckBox(QStringLiteral("Check Cart Chunk and BWF information as well"), p5),
                              QStringLiteral("chkCheckChunkInfo"));
    cmdScanCurrentWall =
        named(new QPushButton(QStringLiteral("Search the current Wendral for matches"), p5), "cmdScanCurrentWall");
    progScanForMatch = named(new QProgressBar(p5), QStringLiteral("progScanForMatch"));
    progScanForMatch->setRange(0, 100);
    // Hidden until a scan shows it, and hidden again when the scan is over.
    progScanForMatch->setVisible(false);
    treeMatchingCarts = named(new QTreeWidget(p5), QStringLiteral("treeMatchingCarts"));
    treeMatchingCarts->setHeaderHidden(true);
    // A double click on a node already has a meaning here, cueing a cart or removing a file, so it
    // must not open or close the node as well.
    treeMatchingCarts->setExpandsOnDoubleClick(false);
    treeMatchingCarts->setMinimumHeight(150);
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(cmdScanCurrentWall);
    scanRow->addWidget(progScanForMatch, 1);
    scanRow->addStretch();
    body->addWidget(chkCheckChunkInfo);
    body->addLayout(scanRow);
    body->addWidget(treeMatchingCarts, 1);
}

// Step 6: the final list.
void frmWizard::BuildFinalStep(QVBoxLayout* body)
{
    lvwFinal = ListView(QStringLiteral("lvwFinal"),
                        {QStringLiteral("File Name"), QStringLiteral("Description 1"), QStringLiteral("Description 2")},
                        fraStep[6]);
    // Undoes the setting ListView made, so that the last description column fills the width left
    // over.
    lvwFinal->header()->setStretchLastSection(true);
    body->addWidget(lvwFinal, 1);
}

// The navigation buttons below the steps, and the window's columns.
void frmWizard::BuildNavigation()
{
    // The position in this array is the index used everywhere for cmdNav and in cmdNav_Click: 0
    // Help, 1 Cancel, 2 Back, 3 Next, 4 Finish. Reordering the texts means changing those uses
    // too.
    const std::array<const char*, 5> navTexts = {"Help", "Cancel", "< &Back", "&Next >", "&Finish"};
    auto* nav = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        cmdNav[i] = named(new QPushButton(QString::fromLatin1(navTexts[i]), this), QStringLiteral("cmdNav%1").arg(i));
        SetTag(cmdNav[i], 100 + i);
        cmdNav[i]->setAutoDefault(false);
        connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
        // The stretch goes in before Cancel, which leaves Help alone at the left and the other
        // four at the right.
        if (i == 1)
            nav->addStretch();
        nav->addWidget(cmdNav[i]);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* top = new QHBoxLayout;
    top->addWidget(picStep);
    top->addWidget(stackSteps, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addWidget(line);
    column->addLayout(nav);
    // The steps are at least as wide as the files list's headings need (it holds nothing yet), so
    // that they show whole, up to the screen's width; beyond it the list scrolls.
    int headings = 2 * lvwFiles->frameWidth() + lvwFiles->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int i = 0; i < lvwFiles->header()->count(); ++i)
        headings += lvwFiles->header()->sectionSizeHint(i);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QMargins margins = column->contentsMargins();
    // The width taken up next to the steps. A layout's spacing can be reported as negative when
    // none is set, hence the lower limit of 0. The picture column is fixed at kPictureSize + 16,
    // that is 112.
    const int beside = margins.left() + margins.right() + std::max(0, top->spacing()) + picStep->width();
    const int most = screen ? screen->availableGeometry().width() - beside : headings;
    // For example, with 136 pixels beside the steps and a screen 1366 wide, the limit is 1230:
    // headings that need 900 give a width of 900, headings that need 2000 give 1230, and headings
    // that need 400 give the floor of 600. Without a screen the headings' own width is used.
    stackSteps->setMinimumSize(std::max(600, std::min(headings, most)), 400);
}

// What the steps' controls do.
void frmWizard::ConnectSteps()
{
    // The buttons are connected through clicked, which Qt emits for a user's click but not for
    // setChecked. Code that checks a button itself must therefore call the matching handler too,
    // as Load does.
    connect(chkSkipIntro, &QCheckBox::clicked, this, [this] { chkSkipIntro_Click(); });
    connect(cmdAddDirectory, &QPushButton::clicked, this, [this] { cmdAddDirectory_Click(); });
    connect(cmdAddFiles, &QPushButton::clicked, this, [this] { cmdAddFiles_Click(); });
    connect(lvwFiles, &QTreeWidget::itemClicked, this, [this] { UpdateCartPreview(1); });
    connect(lvwFiles, &QTreeWidget::currentItemChanged, this, [this] { UpdateCartPreview(1); });
    connect(lvwFiles, &QTreeWidget::itemDoubleClicked, this, [this] { lvwFiles_DblClick(); });
    connect(lvwFinal, &QTreeWidget::itemDoubleClicked, this, [this] { lvwFinal_DblClick(); });
    for (int k = 1; k <= 2; ++k)
        connect(comboSeparator[k], &QComboBox::currentTextChanged, this, [this] { comboSeparator_Change(); });
    connect(optDontInterpret, &QRadioButton::clicked, this, [this] { optDontInterpret_Click(); });
    connect(optInterpretLine1Line2, &QRadioButton::clicked, this, [this] { optInterpret_Click(); });
    connect(optInterpretLine2Line1, &QRadioButton::clicked, this, [this] { optInterpret_Click(); });
    connect(optAssignCartNumbers, &QRadioButton::clicked, this, [this] { optAssignCartNumbers_Click(); });
    connect(optUseFilenameNumber, &QRadioButton::clicked, this, [this] { optUseFilenameNumber_Click(); });
    // Next is judged again at each change of the text, because NextAllowed depends on the start
    // number in step 3.
    connect(txtCartStartNumber, &QLineEdit::textChanged, this, [this] { UpdateNavButtons(CurrentStep); });
    connect(optLeaveAudioFormat, &QRadioButton::clicked, this, [this] { optLeaveAudioFormat_Click(); });
    connect(optResampleFile, &QRadioButton::clicked, this, [this] { optResampleFile_Click(); });
    connect(cmdSelectAudioFormat, &QPushButton::clicked, this, [this] { cmdSelectAudioFormat_Click(); });
    connect(cmdScanCurrentWall, &QPushButton::clicked, this, [this] { cmdScanCurrentWall_Click(); });
    connect(treeMatchingCarts, &QTreeWidget::itemDoubleClicked, this, [this] { treeMatchingCarts_DblClick(); });
    // The double-click handler acts on the tree's current item, so a node that is opened or closed
    // is made the current one.
    connect(treeMatchingCarts, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { treeMatchingCarts->setCurrentItem(node); });
    connect(treeMatchingCarts, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { treeMatchingCarts->setCurrentItem(node); });
}

void frmWizard::Load()
{
    FinishAllowed = false;
    GeneralFunctions::LocaliseForm(*this);
    // The interpreting options' captions follow the separator, not the string table.
    comboSeparator_Change();
    const WendralSettingsRecord& settings = WendralSettings();
    TargetFormat = audio::WaveFormat{};
    TargetFormat.FormatTag = static_cast<uint16_t>(settings.Format);
    TargetFormat.Channels = static_cast<uint16_t>(settings.Channels);
    TargetFormat.SamplesPerSec = static_cast<uint32_t>(settings.KHz);
    // A copy is described, so whatever the call does to its argument leaves TargetFormat as it is.
    audio::WaveFormat described = TargetFormat;
    lblAudioFormat->setText(MultimediaAPI::GetAudioFormatDescription(described, false) + QLatin1Char(' '));
    // Checking a button from code emits no click, so each default is followed by its handler,
    // which enables or disables the controls that depend on it. Without those calls the start
    // number, the separators and the format frame could be out of step with the checked choice.
    optInterpretLine1Line2->setChecked(true);
    optInterpret_Click();
    optAssignCartNumbers->setChecked(true);
    optAssignCartNumbers_Click();
    optLeaveAudioFormat->setChecked(true);
    optLeaveAudioFormat_Click();
    // A missing value reads as 0 and shows the introduction; that is also the state
    // chkSkipIntro_Click restores by deleting the value.
    if (Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, kRegistryKey, kSkipIntroValue, 0) != 0) {
        chkSkipIntro->setChecked(true);
        ShowStep(1);
    } else {
        ShowStep(0);
    }
}

void frmWizard::SetImportHandler(std::unique_ptr<clsHandler> handler)
{
    clsImportHandler = std::move(handler);
}

void frmWizard::SetHandlerCalls(ImportHandlerCalls calls)
{
    m_testCalls = std::move(calls);
    // Once this is set, the calls given here replace those of clsImportHandler in ImportFiles,
    // even if both functions are empty.
    m_testCallsSet = true;
}

// ---- Steps and navigation

void frmWizard::ShowStep(int16_t step)
{
    // Out-of-range steps are ignored, so Back and Next can pass CurrentStep - 1 or CurrentStep + 1
    // without checking. From step 6, for instance, Next would ask for 7 and nothing would change.
    if (step < 0 || step >= kSteps)
        return;
    // Finish becomes possible on reaching step 5 and is withdrawn on going back to step 4. Other
    // steps leave the flag alone, so it still holds in step 6.
    if (step == 4)
        FinishAllowed = false;
    else if (step == 5)
        FinishAllowed = true;
    // The old panel is disabled before the new one is enabled. When both are the same, as in the
    // first call with step 0, the opposite order would leave the visible panel disabled.
    // CurrentStep must still name the old step here; UpdateNavButtons changes it at the end.
    fraStep[CurrentStep]->setEnabled(false);
    stackSteps->setCurrentIndex(step);
    fraStep[step]->setEnabled(true);
    SetStepCaption(step);
    UpdateNavButtons(step);
}

void frmWizard::SetStepCaption(int16_t step)
{
    const QString tag = fraStep[step]->property("Tag").toString();
    // A step without a tag, which is step 5, keeps the window title of the step shown before it. A
    // title that can't be loaded has the same result.
    if (tag.isEmpty())
        return;
    const QString title = LoadString(tag.toInt());
    if (!title.isEmpty())
        setWindowTitle(QStringLiteral("Import Audio - ") + title);
}

bool frmWizard::NextAllowed(int16_t step) const
{
    switch (step) {
    case 1:
        return !m_files.empty();
    case 2:
        // Inside the class the plain name InterpretOptions is this method, not the importwizard
        // type, so this call reads the current state of the controls.
        return SeparatorGiven(InterpretOptions(), false);
    case 3:
        if (optAssignCartNumbers->isChecked()) {
            const double start = LeadingNumber(txtCartStartNumber->text());
            // The start must lie in 1 to NoCarts. With 1000 carts, 1 and 1000 are accepted, while
            // 0 and 1001 keep Next disabled.
            return start > 0 && start <= WendralSettings().NoCarts;
        }
        return true;
    case 6:
        return false;
    default:
        return true;
    }
}

// Also the place where CurrentStep is set, so a caller that just wants a refresh passes
// CurrentStep itself. In step 6 each refresh rebuilds the final list.
void frmWizard::UpdateNavButtons(int16_t step)
{
    CurrentStep = step;
    cmdNav[2]->setEnabled(step != 0);
    cmdNav[3]->setEnabled(NextAllowed(step));
    if (step == 6)
        BuildFinalList();
    // Counts the rows of the final list, so the list has to be rebuilt before this line. On a
    // first visit to step 5 it is still empty and Finish stays disabled; after step 6 has filled
    // it, going back to step 5 leaves Finish enabled.
    const bool finish = FinishAllowed && lvwFinal->topLevelItemCount() > 0;
    cmdNav[4]->setEnabled(finish);
    if (finish)
        cmdNav[4]->setFocus();
}

void frmWizard::UpdateCartPreview(int16_t PreviewIndex)
{
    QTreeWidgetItem* row = lvwFiles->currentItem();
    // A current row need not be selected, and a preview is given just for a row that is both. The
    // same test guards the double-click handlers of the two lists.
    if (!row || !row->isSelected()) {
        lblPreviewFileName->clear();
        lblPreviewCartDescription[1]->clear();
        return;
    }
    if (PreviewIndex == 1) {
        lblPreviewFileName->setText(row->text(0));
        const DescriptionLines lines =
            InterpretFileName(GeneralFunctions::GetFileNameNoExtension(row->text(2)), InterpretOptions());
        // The labels count from 1 and the interpreted lines from 0, so label 1 shows lines[0] and
        // label 3 shows lines[2].
        for (int k = 1; k <= 3; ++k)
            lblPreviewCartDescription[k]->setText(lines[k - 1].trimmed());
    }
    UpdateNavButtons(CurrentStep);
}

void frmWizard::IncompleteData(int16_t nIndex)
{
    QApplication::beep();
    // The detail is string 30000 + nIndex, so 3 looks up 30003. If it can't be loaded, the message
    // is shown without a detail.
    const QString detail = LoadString(30000 + nIndex);
    ui::MsgBox(detail.isEmpty() ? QStringLiteral("Incomplete Data.") : QStringLiteral("Incomplete Data.\r\n") + detail,
               ui::vbInformation);
}

void frmWizard::cmdNav_Click(int index)
{
    switch (index) {
    case 1:
        close();
        break;
    case 2:
        ShowStep(static_cast<int16_t>(CurrentStep - 1));
        break;
    case 3:
        ShowStep(static_cast<int16_t>(CurrentStep + 1));
        break;
    case 4:
        // The window closes itself only after a complete import. If files are left or a check
        // fails, it stays open with what remains in the lists.
        if (ImportFiles())
            close();
        break;
    default:
        break;
    }
}

void frmWizard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        cmdNav_Click(0);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmWizard::eventFilter(QObject* watched, QEvent* event)
{
    // The selection is put off until the event loop runs again, because the rest of the focus
    // handling, such as the mouse click that gave the focus, could otherwise clear it. The box is
    // the timer's context, so the call is dropped if the box is gone by then. The event itself is
    // passed on.
    if (watched == txtCartStartNumber && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtCartStartNumber, [box = txtCartStartNumber] { GeneralFunctions::SelectAllText(box); });
    return QWidget::eventFilter(watched, event);
}

void frmWizard::closeEvent(QCloseEvent* event)
{
    // A run or a scan in progress ends first; the window closes once it has.
    if (Busy()) {
        // The close is refused now and remembered. ImportFiles and cmdScanCurrentWall_Click look
        // at the flag when they end and post a new close, so the window isn't closed while their
        // code is still using its lists and files.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// ---- Options

importwizard::InterpretOptions frmWizard::InterpretOptions() const
{
    // The type is written with its namespace because the method of the same name hides it in this
    // class.
    importwizard::InterpretOptions options;
    // Line1Line2 is the result whenever neither of the other two buttons is checked, so the mode
    // has a value even before Load has checked one.
    options.Mode = optDontInterpret->isChecked()         ? Interpretation::DontInterpret
                   : optInterpretLine2Line1->isChecked() ? Interpretation::Line2Line1
                                                         : Interpretation::Line1Line2;
    options.Separator1 = comboSeparator[1]->currentText();
    options.Separator2 = comboSeparator[2]->currentText();
    return options;
}

void frmWizard::chkSkipIntro_Click()
{
    if (chkSkipIntro->isChecked())
        Registry::SaveRegLong(Registry::HKEY_LOCAL_MACHINE, kRegistryKey, kSkipIntroValue, 1, 0);
    else
        Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, kRegistryKey, kSkipIntroValue);
}

void frmWizard::comboSeparator_Change()
{
    // The captions show the first separator only; the second one counts just for the
    // interpretation itself.
    const QString sep = comboSeparator[1]->currentText();
    optInterpretLine1Line2->setText(Line1Line2Caption(sep));
    optInterpretLine2Line1->setText(Line2Line1Caption(sep));
    UpdateCartPreview(1);
}

void frmWizard::SetSeparatorsEnabled(bool enabled)
{
    for (int k = 1; k <= 2; ++k) {
        QPalette colours = comboSeparator[k]->palette();
        // The colour comes from the window's palette, not the box's own. The box's Base was
        // replaced by an earlier call, so reading it back could not restore the normal colour.
        colours.setColor(QPalette::Base, enabled ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
        comboSeparator[k]->setPalette(colours);
        comboSeparator[k]->setEnabled(enabled);
    }
    lblSeparator->setEnabled(enabled);
}

void frmWizard::optDontInterpret_Click()
{
    UpdateCartPreview(1);
    SetSeparatorsEnabled(false);
}

void frmWizard::optInterpret_Click()
{
    UpdateCartPreview(1);
    SetSeparatorsEnabled(true);
}

void frmWizard::SetStartCartEnabled(bool enabled)
{
    lblCartStart->setEnabled(enabled);
    QPalette colours = txtCartStartNumber->palette();
    colours.setColor(QPalette::Base, enabled ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    txtCartStartNumber->setPalette(colours);
    txtCartStartNumber->setEnabled(enabled);
    cmdSelectStartCart->setEnabled(enabled);
}

void frmWizard::optAssignCartNumbers_Click()
{
    SetStartCartEnabled(true);
    UpdateNavButtons(CurrentStep);
}

void frmWizard::optUseFilenameNumber_Click()
{
    SetStartCartEnabled(false);
    UpdateNavButtons(CurrentStep);
}

void frmWizard::optLeaveAudioFormat_Click()
{
    frameNewAudioFormat->setEnabled(false);
}

void frmWizard::optResampleFile_Click()
{
    frameNewAudioFormat->setEnabled(true);
}

void frmWizard::cmdSelectAudioFormat_Click()
{
    int32_t formatSize = 0;
    // The dialog works on a copy, so cancelling or failing leaves TargetFormat and its description
    // unchanged.
    audio::WaveFormat chosen = TargetFormat;
    if (!MultimediaAPI::ChooseAudioFormat(chosen, this, nullptr, 0, formatSize))
        return;
    TargetFormat = chosen;
    audio::WaveFormat described = TargetFormat;
    lblAudioFormat->setText(MultimediaAPI::GetAudioFormatDescription(described, false) + QLatin1Char(' '));
}

// ---- Files

QString frmWizard::GetImportPath() const
{
    return Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, kRegistryKey, kPathValue, QString());
}

void frmWizard::SaveImportPath(const QString& folder)
{
    // An empty folder removes the value instead of storing an empty text; GetImportPath then
    // returns its empty default.
    if (folder.isEmpty())
        Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, kRegistryKey, kPathValue);
    else
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, kRegistryKey, kPathValue, folder, QString());
}

// Looks at top-level items only, so in the match tree it finds file nodes and not the cart nodes
// below them. The result is null when no item has the key, which callers may pass straight to
// delete.
QTreeWidgetItem* frmWizard::FindKey(QTreeWidget* list, const QString& key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, kKeyRole).toString() == key)
            return list->topLevelItem(i);
    return nullptr;
}

void frmWizard::AddFileToList(const QString& fullPath)
{
    const QString name = GeneralFunctions::GetFileNameFromPath(fullPath);
    // The key is made from the name without its folder, so C:\a\x.wav and C:\b\x.wav get the same
    // one. Since RemoveFile works by key, two files sharing a key would be removed together, which
    // is why the second is turned away.
    const QString key = FileKey(name);
    if (FindKey(lvwFiles, key)) {
        ui::MsgBox(QStringLiteral("The file '") + name +
                       QStringLiteral("' could not be added to the list as there is already a file that has the same "
                                      "name even though it may be in another directory.") +
                       QStringLiteral("\n\nIf you need to import it, finish this import, then re-run the Import Audio "
                                      "Wizard."),
                   ui::vbInformation);
        return;
    }
    const ImportFileEntry entry = ReadImportFileEntry(fullPath);
    m_files.push_back(entry);
    auto* row = new QTreeWidgetItem(lvwFiles, {entry.FileName, entry.Path, entry.FullFilename, entry.CartTitle,
                                               entry.CartArtist, entry.BwfDescription, entry.BwfOriginator});
    // The row's key comes from FileKey here, while RemoveFile compares with the Key of the entry.
    // The two must be equal, or a removed row would leave its file in m_files.
    row->setData(0, kKeyRole, key);
}

void frmWizard::cmdAddDirectory_Click()
{
    const QString folder =
        ui::BrowseForFolder(QStringLiteral("Select the directory to import All files from.."), GetImportPath(), this);
    if (folder.isEmpty())
        return;
    SaveImportPath(folder);
    {
        const ui::BusyPointer busy;
        // The folder chosen, also when the registry could not keep it.
        const QDir dir(paths::TryToLocal(folder).value_or(folder));
        // WAV files are added first, then ZIP files, each group by name. Hidden files are
        // included, subfolders are not searched, and the patterns ignore case unless QDir is told
        // otherwise, so X.WAV is found too.
        for (const QString& pattern : {QStringLiteral("*.wav"), QStringLiteral("*.zip")})
            for (const QString& file : dir.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name))
                AddFileToList(dir.filePath(file));
        cmdNav[3]->setEnabled(!m_files.empty());
        UpdateCartPreview(1);
    }
}

void frmWizard::cmdAddFiles_Click()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Select the files to import...");
    request.filter =
        QStringLiteral("Microsoft WAV Files (*.WAV)|*.WAV|Transport Files (*.ZIP)|*.ZIP|All files (*.*)|*.*");
    request.initialFolder = GetImportPath();
    request.defaultExtension = QStringLiteral("*.WAV");
    request.fileName = QStringLiteral("*.WAV");
    request.flags = ui::cdlOFNExplorer | ui::cdlOFNAllowMultiselect | ui::cdlOFNHideReadOnly;
    // With this set, cancelling may arrive as an error, so the catch below treats an error as
    // nothing chosen and leaves the list and the saved folder untouched.
    request.cancelError = true;
    try {
        if (!ui::ShowOpen(request, this))
            return;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return;
    }
    const QString result = request.fileName;
    // The dialog was opened with a pattern as its file name. A result that still has an asterisk
    // in it is a pattern and not a chosen file.
    if (result.contains(QLatin1Char('*')))
        return;
    const auto nul = result.indexOf(QChar(0));
    // Without a NUL the result is one full path. With one, it is a folder followed by the names
    // chosen in it, separated by NULs.
    if (nul < 0) {
        SaveImportPath(GeneralFunctions::GetParentFolder(result, false));
        AddFileToList(result);
    } else {
        const QString folder = result.left(nul);
        SaveImportPath(folder);
        QString rest = result.mid(nul + 1);
        // Takes one name per pass. For the folder C:\in with a.wav and b.wav, rest starts as both
        // names with a NUL between them; the first pass takes a.wav and leaves b.wav, the second
        // finds no NUL, takes b.wav and empties rest. Doubled or trailing NULs give empty names,
        // which are skipped.
        while (rest.contains(QChar(0)) || !rest.trimmed().isEmpty()) {
            const auto next = rest.indexOf(QChar(0));
            const QString name = next < 0 ? rest : rest.left(next);
            rest = next < 0 ? QString() : rest.mid(next + 1);
            if (!name.isEmpty())
                AddFileToList(QDir(folder).filePath(name));
        }
    }
    cmdNav[3]->setEnabled(!m_files.empty());
    UpdateCartPreview(1);
}

void frmWizard::RemoveFile(const QString& key)
{
    // The entry leaves m_files before its rows are deleted. Deleting the current row in lvwFiles
    // can signal a change of the current item, and that can lead through UpdateCartPreview to
    // BuildFinalList; a list rebuilt at that moment must no longer contain the file. The lookup in
    // lvwFinal then finds nothing, which is harmless.
    std::erase_if(m_files, [&key](const ImportFileEntry& entry) { return entry.Key == key; });
    delete FindKey(lvwFiles, key);
    delete FindKey(lvwFinal, key);
    RemoveTreeKey(key);
}

void frmWizard::RemoveTreeKey(const QString& key)
{
    delete FindKey(treeMatchingCarts, key);
}

void frmWizard::lvwFiles_DblClick()
{
    QTreeWidgetItem* row = lvwFiles->currentItem();
    if (!row || !row->isSelected())
        return;
    // The row no longer exists after this call, so nothing may read from it below.
    RemoveFile(row->data(0, kKeyRole).toString());
    UpdateNavButtons(CurrentStep);
}

void frmWizard::lvwFinal_DblClick()
{
    QTreeWidgetItem* row = lvwFinal->currentItem();
    if (!row || !row->isSelected())
        return;
    RemoveFile(row->data(0, kKeyRole).toString());
    UpdateNavButtons(CurrentStep);
}

void frmWizard::BuildFinalList()
{
    // The list is rebuilt from m_files each time, so its rows don't survive a refresh and a
    // pointer to one must not be kept.
    lvwFinal->clear();
    const importwizard::InterpretOptions options = InterpretOptions();
    for (const ImportFileEntry& entry : m_files) {
        const FinalEntry final = BuildFinalEntry(entry, options);
        auto* row = new QTreeWidgetItem(lvwFinal, {final.FileName, final.Description1, final.Description2});
        row->setData(0, kKeyRole, final.Key);
    }
}

// ---- The import and the scan

void frmWizard::SetRunning(bool running)
{
    m_running = running;
    // While a run is going on the steps are locked, since the run works directly on m_files and
    // events are still handled. Help, index 0, is left out of the loop.
    stackSteps->setEnabled(!running);
    for (int i : {1, 2, 3, 4})
        cmdNav[i]->setEnabled(!running);
    if (!running)
        cmdNav[3]->setEnabled(false);
}

bool frmWizard::ImportFiles()
{
    ImportRunOptions options;
    options.NumbersFromFileName = optUseFilenameNumber->isChecked();
    options.StartText = txtCartStartNumber->text();
    options.Overwrite = chkOverwriteCarts->isChecked();
    options.DeleteOriginal = chkDeleteOriginal->isChecked();
    options.Convert = optResampleFile->isChecked();
    options.Target = TargetFormat;
    options.Interpret = InterpretOptions();
    ImportHandlerCalls calls = m_testCalls;
    // The handler stays alive while the run calls it, also when the opener hands over a new one
    // meanwhile (the run lets events run).
    std::unique_ptr<clsHandler> inUse = std::move(clsImportHandler);
    // inUse is declared before the run and so outlives it, which keeps the raw pointer held by
    // these two functions valid for the whole run.
    if (!m_testCallsSet && inUse) {
        clsHandler* handler = inUse.get();
        calls.PreImportAudio = [handler] { return handler->PreImportAudio(); };
        calls.AudioImported = [handler](const QString& file, int32_t cart) {
            return handler->AudioImported(file, cart);
        };
    }
    ImportRun run(m_files, options, calls, this);
    // ImportRun holds m_files by reference and has already taken the entry off it when this is
    // called. Only the rows are left to delete, so RemoveFile isn't needed here.
    run.EntryDone = [this](const QString& key) {
        delete FindKey(lvwFiles, key);
        delete FindKey(lvwFinal, key);
        RemoveTreeKey(key);
    };
    run.Running = [this](bool running) { SetRunning(running); };
    const bool done = run.Run();
    // The handler goes back for another attempt, unless a new one was set during the run. In that
    // case the new one is kept and the old one is destroyed when this method returns.
    if (!clsImportHandler)
        clsImportHandler = std::move(inUse);
    // Unlocks the controls if the run ended without reporting that it had finished.
    if (!done && m_running)
        SetRunning(false);
    // Shows just the files that are still to be imported. After a complete run the caller closes
    // the window, so there is nothing to rebuild.
    if (!done)
        BuildFinalList();
    if (m_closeRequested && !done) {
        m_closeRequested = false;
        // Closing is left to the event loop so that this method and its caller have returned
        // first. After a complete run cmdNav_Click closes the window itself.
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return done;
}

void frmWizard::AddMatch(const QString& fileKey, const QString& fileName, int32_t cart, const CartRecord& record)
{
    // Each file has one top-level node, created at its first match, with a child node for each
    // match. Cart 12 titled News would appear below it as "12 : News".
    QTreeWidgetItem* fileNode = FindKey(treeMatchingCarts, fileKey);
    if (!fileNode) {
        fileNode = new QTreeWidgetItem(treeMatchingCarts, {fileName});
        fileNode->setData(0, kKeyRole, fileKey);
        fileNode->setExpanded(true);
        treeMatchingCarts->repaint();
    }
    QString title;
    GetCartTitle(record, true, title);
    auto* cartNode = new QTreeWidgetItem(fileNode, {QString::number(cart) + QStringLiteral(" : ") + title});
    // The cart number is kept in the node's key, from which CartOfNodeKey takes it when the node
    // is double-clicked.
    cartNode->setData(0, kKeyRole, CartNodeKey(cart, fileName));
}

void frmWizard::cmdScanCurrentWall_Click()
{
    // The progress hook lets events through while the scan runs, so this method could be entered
    // again before it has finished. The flag prevents that, whatever way the call comes.
    if (m_scanning)
        return;
    m_scanning = true;
    cmdScanCurrentWall->setEnabled(false);
    {
        const ui::BusyPointer busy;
        treeMatchingCarts->setEnabled(true);
        treeMatchingCarts->clear();
        progScanForMatch->setValue(0);
        progScanForMatch->setVisible(true);
        // The files and options as the scan starts: a change while it runs takes effect at the next scan.
        std::vector<ScanFile> files;
        files.reserve(m_files.size());
        const importwizard::InterpretOptions options = InterpretOptions();
        for (const ImportFileEntry& entry : m_files)
            files.push_back(PrepareScanFile(entry, options));
        WallScanHooks hooks;
        hooks.ReadCart = [](int32_t cart, CartRecord& record) { return ReadCartRecord(record, cart) == 0; };
        hooks.Progress = [this](int32_t percent) {
            progScanForMatch->setValue(percent);
            QCoreApplication::processEvents();
            // A requested close makes this false, which tells the scan that it should not go on.
            return !m_closeRequested;
        };
        // The number passed in is an index into files, the copy made at the start, and not into
        // m_files, which can shrink meanwhile. If the first of three files is removed, index 2
        // still names the third file in files but is past the end of m_files, so the entry is
        // looked up by key.
        hooks.Match = [this, &files](size_t file, int32_t cart, const CartRecord& record) {
            const QString& key = files[file].Key;
            // A file removed while the scan ran is not listed again.
            const auto found = std::find_if(m_files.begin(), m_files.end(),
                                            [&key](const ImportFileEntry& entry) { return entry.Key == key; });
            if (found != m_files.end())
                AddMatch(key, found->FileName, cart, record);
        };
        ScanWall(files, chkCheckChunkInfo->isChecked(), WendralSettings().NoCarts, hooks);
        progScanForMatch->setVisible(false);
    }
    cmdScanCurrentWall->setEnabled(true);
    m_scanning = false;
    if (m_closeRequested) {
        m_closeRequested = false;
        // Reached after the scan's hooks and file copy are gone and m_scanning is cleared, so the
        // posted close is no longer held back by the scan.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void frmWizard::treeMatchingCarts_DblClick()
{
    QTreeWidgetItem* node = treeMatchingCarts->currentItem();
    if (!node)
        return;
    const QString key = node->data(0, kKeyRole).toString();
    // A node with a parent is a cart and is cued in a free player. A top-level node is a file and
    // is removed from the import; its key was copied beforehand because the node is deleted along
    // with it.
    if (node->parent()) {
        CartPlayers().CueCartInFreePlayer(CartOfNodeKey(key), kGeneralCartVolume);
        return;
    }
    RemoveFile(key);
    UpdateNavButtons(CurrentStep);
}
