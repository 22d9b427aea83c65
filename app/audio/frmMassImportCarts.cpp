/*
 * Builds a fixed-size modal dialog in which one of three options says where imported carts go, and
 * turns the answer into a MassImportChoice. The constructor makes the controls, connects their
 * clicks and then fills the two category lists from the program's database. A click on an option
 * only switches which list can be used and whether the review box can; the answer is put together
 * when OK is clicked. Cancel resets m_choice, and a dialog closed in another way keeps the value
 * m_choice started with, which counts as cancelled.
 */
#include "app/audio/frmMassImportCarts.h"

#include "app/database/clsSVDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QColor kLightBlue(192, 192, 255);

// Sets the object name within the expression that creates a control and returns the control with
// its own type, so the result can go straight into the member.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmMassImportCarts::frmMassImportCarts(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMassImportCarts"));
    setWindowTitle(QStringLiteral("Mass Import carts into Sonavel"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kLightBlue);
    setPalette(colours);

    fraOptions = named(new QGroupBox(QStringLiteral("Import Options:"), this), "fraOptions");
    optDontImport =
        named(new QRadioButton(QStringLiteral("&Don't import the carts into this Sonavel database"), fraOptions),
              "optDontImport");
    optImportSongs = named(new QRadioButton(QStringLiteral("Import the carts into the &Song Category:"), fraOptions),
                           "optImportSongs");
    optImportLinks = named(new QRadioButton(QStringLiteral("Import the carts into the &Link Category:"), fraOptions),
                           "optImportLinks");
    comboSongCats = named(new QComboBox(fraOptions), "comboSongCats");
    comboLinkCats = named(new QComboBox(fraOptions), "comboLinkCats");
    chkReviewFirst =
        named(new QCheckBox(QStringLiteral("&Review each \"Card\" before saving it"), fraOptions), "chkReviewFirst");
    // Ticked but locked: the tick becomes the default as soon as an import option unlocks the box.
    chkReviewFirst->setChecked(true);
    chkReviewFirst->setEnabled(false);
    for (QComboBox* list : {comboSongCats, comboLinkCats}) {
        list->setMinimumContentsLength(20);
        setListState(list, false, kLightBlue);
    }

    auto* grid = new QGridLayout(fraOptions);
    grid->addWidget(optDontImport, 0, 0, 1, 2);
    grid->addWidget(optImportSongs, 1, 0);
    grid->addWidget(comboSongCats, 1, 1);
    grid->addWidget(optImportLinks, 2, 0);
    grid->addWidget(comboLinkCats, 2, 1);
    grid->addWidget(chkReviewFirst, 3, 0, 1, 2);

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(fraOptions);
    column->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(optDontImport, &QRadioButton::clicked, this, [this] { optDontImport_Click(); });
    connect(optImportSongs, &QRadioButton::clicked, this, [this] { optImportSongs_Click(); });
    connect(optImportLinks, &QRadioButton::clicked, this, [this] { optImportLinks_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // setChecked does not emit clicked, so optDontImport_Click does not run here. The locked lists
    // and review box set up above must therefore already match this option.
    optDontImport->setChecked(true);
    fillCategories();
}

// A category's number is stored as the data of its row, because blank descriptions are left out
// and the position of a row then no longer gives the number. With only song categories 1 and 3
// named, row 1 holds 1 and row 2 holds 3.
void frmMassImportCarts::fillCategories()
{
    // Added even without a database, so the song list is never empty and its option stays
    // available.
    comboSongCats->addItem(QStringLiteral("< Use Cart Category >"), -1);
    const clsSVDatabase* database = ProgramDatabase();
    for (int16_t n = 1; database && n <= 32; ++n) {
        const QString song = database->SongCategory(n).Description;
        if (!song.isEmpty())
            comboSongCats->addItem(song, n);
    }
    comboSongCats->setCurrentIndex(0);
    optImportSongs->setEnabled(comboSongCats->count() > 0);
    for (int16_t n = 1; database && n <= 32; ++n) {
        const QString link = database->LinkCategory(n).Description;
        if (!link.isEmpty())
            comboLinkCats->addItem(link, n);
    }
    if (comboLinkCats->count() > 0)
        comboLinkCats->setCurrentIndex(0);
    // With no named link category the option cannot be chosen, so OK does not have to read a row
    // that is not there.
    optImportLinks->setEnabled(comboLinkCats->count() > 0);
}

// Sets both colour roles because, depending on the style, a combo box that cannot be edited may be
// painted with Button instead of Base.
void frmMassImportCarts::setListState(QComboBox* list, bool enabled, const QColor& background)
{
    list->setEnabled(enabled);
    QPalette colours = list->palette();
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Button, background);
    list->setPalette(colours);
}

void frmMassImportCarts::optDontImport_Click()
{
    const QColor face = palette().color(QPalette::Button);
    setListState(comboSongCats, false, face);
    setListState(comboLinkCats, false, face);
    chkReviewFirst->setEnabled(false);
}

void frmMassImportCarts::optImportSongs_Click()
{
    // A default-constructed QPalette carries the application's colours, not the light blue of this
    // dialog, so the unlocked list looks like an ordinary field.
    setListState(comboSongCats, true, QPalette().color(QPalette::Base));
    setListState(comboLinkCats, false, kLightBlue);
    chkReviewFirst->setEnabled(true);
}

void frmMassImportCarts::optImportLinks_Click()
{
    setListState(comboLinkCats, true, QPalette().color(QPalette::Base));
    setListState(comboSongCats, false, kLightBlue);
    chkReviewFirst->setEnabled(true);
}

void frmMassImportCarts::cmdOK_Click()
{
    // Starting from a fresh value leaves at most one of the two category numbers set; the other
    // stays 0.
    m_choice = MassImportChoice();
    m_choice.Cancelled = false;
    m_choice.ReviewAfterImport = chkReviewFirst->isChecked();
    if (optDontImport->isChecked()) {
        m_choice.DontImport = true;
        // The box may still be ticked behind its lock, but without an import there is no card to
        // review.
        m_choice.ReviewAfterImport = false;
    } else if (optImportLinks->isChecked()) {
        m_choice.ImportIntoLinkCategory = comboLinkCats->currentData().toInt();
    } else if (optImportSongs->isChecked()) {
        m_choice.ImportIntoSongCategory = comboSongCats->currentData().toInt();
    }
    accept();
}

void frmMassImportCarts::cmdCancel_Click()
{
    m_choice = MassImportChoice();
    m_choice.Cancelled = true;
    reject();
}

// The result of exec() is not needed, since m_choice itself tells a cancelled dialog from an
// accepted one. Choice() refers into the local dialog, and returning by value copies the answer
// before the dialog is destroyed.
MassImportChoice frmMassImportCarts::Ask(QWidget* owner)
{
    frmMassImportCarts dialog(owner);
    // The close box answers as Cancel does.
    dialog.exec();
    return dialog.Choice();
}
