#include "app/admin/ContactCard.h"

#include "app/common/PrintJob.h"
#include "app/common/PrintTable.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPrinter>

namespace ContactCard {

QStringList ValueLines(const QString& value)
{
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

namespace {

// Prints lines on the job's pages: a print position in millimetres from the printable area's top
// left, a new page when a line would not fit. A text wider than the room left of it on the page
// goes on as many lines as it needs, broken as the program's table layout breaks a long text.
class CardWriter {
public:
    CardWriter(PrintJob& job, QPrinter& printer) : m_job(job), m_printer(printer)
    {
        m_dotsPerMm = printer.resolution() / 25.4;
        m_font = QFont(QStringLiteral("Arial"));
        m_font.setPointSizeF(10);
        m_bold = m_font;
        m_bold.setBold(true);
        m_lineMm = QFontMetricsF(m_font, &printer).lineSpacing() / m_dotsPerMm;
        m_pageMm = printer.pageLayout().paintRectPixels(printer.resolution()).height() / m_dotsPerMm;
        m_widthMm = printer.pageLayout().paintRectPixels(printer.resolution()).width() / m_dotsPerMm;
        m_y = kTopMm;
    }

    bool Ok() const { return m_ok; }

    // Prints text at x (mm) on the current line, its further lines under it; with lineBreak the
    // next line follows the last.
    void Text(double xMm, const QString& text, bool bold, bool lineBreak)
    {
        const QFont& font = bold ? m_bold : m_font;
        const double widthTwips = (m_widthMm - xMm) / 25.4 * 1440;
        const QStringList lines = PrintTable::ValueLines(m_printer, font, text, widthTwips, true);
        QPainter& painter = m_job.Painter();
        const QFontMetricsF metrics(font, &m_printer);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                NewLine();
            if (m_y + m_lineMm > m_pageMm && m_y > kTopMm) {
                m_ok = m_ok && m_job.NewPage();
                m_y = kTopMm;
            }
            painter.setFont(font);
            painter.drawText(QPointF(xMm * m_dotsPerMm, m_y * m_dotsPerMm + metrics.ascent()), lines[i]);
        }
        if (lineBreak)
            NewLine();
    }
    void NewLine() { m_y += m_lineMm; }

    // The rule under the heading: from the left margin to the page's right edge, 2 mm below the
    // print position.
    void Rule()
    {
        QPainter& painter = m_job.Painter();
        QPen pen(Qt::black);
        pen.setWidthF(0.4 * m_dotsPerMm);
        painter.setPen(pen);
        const double y = (m_y + 2) * m_dotsPerMm;
        painter.drawLine(QPointF(0, y), QPointF(m_widthMm * m_dotsPerMm, y));
        painter.setPen(Qt::black);
    }

    // A label in bold and its value at 45 mm, one line per line of the value.
    void Field(const QString& label, const QString& value)
    {
        Text(0, label, true, false);
        const QStringList lines = ValueLines(value);
        for (const QString& line : lines)
            Text(kValueMm, line, false, true);
    }

private:
    static constexpr double kTopMm = 10;
    static constexpr double kValueMm = 45;
    PrintJob& m_job;
    QPrinter& m_printer;
    QFont m_font;
    QFont m_bold;
    double m_dotsPerMm = 1;
    double m_lineMm = 5;
    double m_pageMm = 280;
    double m_widthMm = 190;
    double m_y = 10;
    bool m_ok = true;
};

QString joined(std::initializer_list<const QString*> values)
{
    QStringList shown;
    for (const QString* value : values)
        if (!value->isEmpty())
            shown << *value;
    return shown.join(QLatin1Char('\n'));
}

} // namespace

bool Print(QPrinter& printer, const VTDirectory::Contact& c, const VTDirectory::Categories& categories, QString& error)
{
    PrintJob job(printer);
    if (!job.Begin()) {
        error = job.LastError();
        return false;
    }
    job.Painter().setPen(Qt::black);
    job.Painter().setBrush(Qt::NoBrush);
    CardWriter card(job, printer);
    card.Text(0, c.FullName, true, false);
    card.NewLine();
    card.Rule();
    card.NewLine();
    card.Field(QStringLiteral("Full Name:"), c.FullName);
    card.Field(QStringLiteral("Job Title:"), c.JobTitle);
    card.Field(QStringLiteral("Company:"), c.Company);
    if (c.Category > 0)
        if (const std::optional<VTDirectory::Category> category = categories.Item(c.Category))
            card.Field(QStringLiteral("Category:"), category->Name);
    card.NewLine();
    if (!c.Address.isEmpty()) {
        card.Field(QStringLiteral("Address:"), c.Address);
        card.NewLine();
    }
    if (!c.Phone1.isEmpty() || !c.Phone2.isEmpty()) {
        card.NewLine();
        card.Field(QStringLiteral("Phone Number(s):"), joined({&c.Phone1, &c.Phone2}));
    }
    if (!c.Fax.isEmpty())
        card.Field(QStringLiteral("Fax Number:"), c.Fax);
    if (!c.Mobile.isEmpty())
        card.Field(QStringLiteral("Mobile Number:"), c.Mobile);
    if (!c.EMail1.isEmpty() || !c.EMail2.isEmpty() || !c.EMail3.isEmpty()) {
        card.NewLine();
        card.Field(QStringLiteral("E-Mail Addresses:"), joined({&c.EMail1, &c.EMail2, &c.EMail3}));
    }
    if (!c.WebSite1.isEmpty() || !c.WebSite2.isEmpty()) {
        card.NewLine();
        card.Field(QStringLiteral("Web Site(s):"), joined({&c.WebSite1, &c.WebSite2}));
    }
    if (!card.Ok() || !job.Finish()) {
        error = job.LastError();
        job.Abort();
        return false;
    }
    return true;
}

} // namespace ContactCard
