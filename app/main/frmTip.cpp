/*
 * Builds the tip dialog in code, loads the tip file into a list in memory and shows one entry
 * picked at random. The constructor makes the widgets, connects the buttons, seeds the random
 * generator and only then loads. A successful load ends in ShowRandomTip, which sets the one-based
 * tip number and lets DisplayCurrentTip put the text in the label. The Next Tip button takes the
 * same path over the list already held, without reading the file again.
 */
#include "app/main/frmTip.h"

#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Rnd.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

frmTip::frmTip(QWidget* parent, const QString& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));

    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("picTip"));
    picture->setAutoFillBackground(true);
    // The rule names picTip because QLabel is itself a QFrame: a plain QFrame rule would restyle
    // the two labels inside as well.
    picture->setStyleSheet(QStringLiteral("QFrame#picTip { background: white; }"));
    picture->setFrameShape(QFrame::StyledPanel);
    lblHeading = new QLabel(QStringLiteral("Did you know..."), picture);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblHeading->setFont(heading);
    lblTipText = new QLabel(picture);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setMinimumSize(320, 120);
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->addWidget(lblHeading);
    pictureLayout->addWidget(lblTipText, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    // Without this the button would become the default one on gaining focus, and Enter would bring
    // another tip instead of pressing OK.
    cmdNextTip->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdNextTip);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 1);
    layout->addLayout(buttons);

    // OK is also the cancel button: Escape rejects the dialog, which closes it as OK does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::cmdNextTip_Click);

    // Must come before LoadTips, which draws the first tip as soon as it has read the file.
    vbrt::Randomize();
    const QString folder = programFolder.isEmpty() ? paths::ProgramFolder() : programFolder;
    if (!LoadTips(folder + QLatin1Char('\\') + QLatin1String(kTipFileName)))
        lblTipText->setText(MissingFileText());
}

QString frmTip::MissingFileText()
{
    const QString name = QLatin1String(kTipFileName);
    return QStringLiteral("That the ") + name + QStringLiteral(" file was not found? ") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Create a text file named ") + name + QStringLiteral(" using NotePad with 1 tip per line. ") +
           QStringLiteral("Then place it in the same directory as the application. ");
}

bool frmTip::LoadTips(const QString& sFile)
{
    if (sFile.isEmpty())
        return false;
    const std::optional<QString> local = paths::TryResolve(sFile);
    if (!local || !QFileInfo(*local).isFile())
        return false;
    QFile file(*local);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read and checked before the first append, so a read error cannot leave
    // half a list.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();

    // Lines end at CR LF, LF or CR; a last line without an ending counts, a final ending adds none.
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // Example: for "A", CR, LF, "B" the first pass appends "A", steps over the LF and sets start
    // to 3; the second appends "B" and ends the loop. A blank line becomes an empty tip, and a
    // file of 0 bytes adds none but still counts as loaded.
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        m_tips.append(vbrt::FromAnsi(bytes.constData() + start, end - start));
        if (end < n && bytes.at(end) == '\r' && end + 1 < n && bytes.at(end + 1) == '\n')
            ++end;
        start = end + 1;
    }
    ShowRandomTip();
    return true;
}

void frmTip::DisplayCurrentTip()
{
    if (m_tips.isEmpty())
        return;
    // The number counts from 1 and the list from 0, so tip 1 is entry 0.
    if (m_tipNumber >= 1 && m_tipNumber <= m_tips.size())
        lblTipText->setText(m_tips.at(m_tipNumber - 1));
}

void frmTip::ShowRandomTip()
{
    const auto count = static_cast<int32_t>(m_tips.size());
    // With 4 tips a draw of 0.6 gives floor(3.4) = 3. With no tips the number becomes 1, and
    // DisplayCurrentTip leaves the label alone.
    m_tipNumber = static_cast<int32_t>(std::floor(double(vbrt::Rnd()) * count + 1));
    if (count > 0 && m_tipNumber > count) // a value of R just below 1 rounded up in single precision
        m_tipNumber = count;
    DisplayCurrentTip();
}

void frmTip::cmdNextTip_Click()
{
    ShowRandomTip();
}
