/*
 * Lets the user match six song and link fields to description lines, with the Settings text as
 * both input and result. Form_Load reads Settings into the lists, so it has to run after Settings
 * is set and before the dialog shows. OK writes the lists back; Cancel, Escape and the close box
 * empty the text. The label rows, lists() and the mapping's keys share one order, which alone ties
 * a list to its field.
 */
#include "app/audio/dialogs/frmAudioSettings.h"

#include "app/audio/dialogs/CartLineMapping.h"
#include "platform/ui/DialogButtons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmAudioSettings::frmAudioSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Settings(CartLineMapping::DefaultText())
{
    setObjectName(QStringLiteral("frmAudioSettings"));
    setWindowTitle(QStringLiteral("Wendral Settings"));

    fraImportCaptions = new QGroupBox(QStringLiteral("When using Cart Descriptions on the Wendral:"), this);
    fraImportCaptions->setObjectName(QStringLiteral("fraImportCaptions"));
    const auto makeLabel = [this](const QString& name, const QString& caption) {
        auto* label = new QLabel(caption, fraImportCaptions);
        label->setObjectName(name);
        return label;
    };
    const auto makeList = [this](const QString& name) {
        auto* list = new QComboBox(fraImportCaptions);
        list->setObjectName(name);
        list->setEditable(false);
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return list;
    };
    lblSongTitles = makeLabel(QStringLiteral("lblSongTitles"), QStringLiteral("Song Titles are:"));
    comboSongTitles = makeList(QStringLiteral("comboSongTitles"));
    // Index 0 of both arrays stays null, so that the index is the artist's number.
    for (size_t i = 1; i <= 3; ++i) {
        lblArtistName[i] =
            makeLabel(QStringLiteral("lblArtistName_%1").arg(i), QStringLiteral("Artist %1's name is:").arg(i));
        comboArtistName[i] = makeList(QStringLiteral("comboArtistName_%1").arg(i));
    }
    lblLinkTitle = makeLabel(QStringLiteral("lblLinkTitle"), QStringLiteral("Link Titles are:"));
    comboLinkTitles = makeList(QStringLiteral("comboLinkTitles"));
    lblLinkOtherInfo = makeLabel(QStringLiteral("lblLinkOtherInfo"), QStringLiteral("Link Other Info:"));
    comboLinkOtherInfo = makeList(QStringLiteral("comboLinkOtherInfo"));

    auto* rows = new QGridLayout(fraImportCaptions);
    rows->setHorizontalSpacing(12);
    const std::array<QLabel*, 6> labels = {lblSongTitles,    lblArtistName[1], lblArtistName[2],
                                           lblArtistName[3], lblLinkTitle,     lblLinkOtherInfo};
    const std::array<QComboBox*, 6> combos = lists();
    for (size_t row = 0; row < labels.size(); ++row) {
        labels[row]->setBuddy(combos[row]);
        rows->addWidget(labels[row], static_cast<int>(row), 0);
        rows->addWidget(combos[row], static_cast<int>(row), 1);
    }
    rows->setColumnStretch(1, 1);

    ui::NewOkCancel(this, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    QHBoxLayout* buttons = ui::OkCancelRow(cmdOK, cmdCancel, 80);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraImportCaptions);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The order must match CartLineMapping::Keys: Form_Load and cmdOK_Click pair lists and lines by
// position, so two entries swapped here would swap their fields in the text.
std::array<QComboBox*, 6> frmAudioSettings::lists() const
{
    return {comboSongTitles,    comboArtistName[1], comboArtistName[2],
            comboArtistName[3], comboLinkTitles,    comboLinkOtherInfo};
}

void frmAudioSettings::Form_Load()
{
    const std::array<int32_t, CartLineMapping::kFieldCount> lines = CartLineMapping::Read(Settings);
    const std::array<QComboBox*, 6> combos = lists();
    for (size_t row = 0; row < combos.size(); ++row) {
        QComboBox* list = combos[row];
        list->clear();
        list->addItem(QStringLiteral("n/a"), 0);
        for (int line = 1; line <= 3; ++line)
            list->addItem(QStringLiteral("Cart Line %1").arg(line), line);
        list->setCurrentIndex(lines[row]);
    }
}

void frmAudioSettings::cmdOK_Click()
{
    std::array<int32_t, CartLineMapping::kFieldCount> lines{};
    const std::array<QComboBox*, 6> combos = lists();
    for (size_t row = 0; row < combos.size(); ++row)
        lines[row] = combos[row]->currentData().toInt();
    // Settings has to be complete before accept ends exec, because EditMapping returns it right
    // after.
    Settings = CartLineMapping::Write(lines);
    m_closingByButton = true;
    accept();
}

void frmAudioSettings::cmdCancel_Click()
{
    Settings.clear();
    m_closingByButton = true;
    // The base class must be named here: this class's own reject calls cmdCancel_Click, so a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void frmAudioSettings::reject()
{
    // Escape is the Cancel button.
    cmdCancel_Click();
}

void frmAudioSettings::closeEvent(QCloseEvent* event)
{
    // The flag keeps a close event that follows OK from emptying the confirmed pairs.
    if (!m_closingByButton)
        Settings.clear();
    QDialog::closeEvent(event);
}

QString frmAudioSettings::EditMapping(const QString& settings)
{
    frmAudioSettings dialog(QApplication::activeWindow());
    // This replaces the default mapping set by the constructor, so empty settings show n/a in each
    // row.
    dialog.Settings = settings;
    dialog.Form_Load();
    // The size has to be settled before centring: a dialog 300 pixels wide on a screen of 1920
    // goes to (1920 - 300) / 2 = 810.
    dialog.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        dialog.move(area.left() + (area.width() - dialog.width()) / 2,
                    area.top() + (area.height() - dialog.height()) / 2);
    }
    dialog.exec();
    return dialog.Settings;
}
