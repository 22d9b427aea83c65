/*
 * Collects problems in the order they are added and gives them out as a filtered copy, as one
 * text, in a preview window or as message boxes one after another.
 */
#include "app/common/ProblemList.h"

#include "app/common/frmPrintPreview.h"
#include "platform/ui/Dialogs.h"

static_assert(ui::vbExclamation == 48, "a problem's default icon is the exclamation mark");

void ProblemList::Add(const QString& text, ProblemItemKind kind, int32_t itemNumber, int boxStyle)
{
    m_problems.push_back(Problem{text, kind, itemNumber, boxStyle});
}

void ProblemList::Append(const ProblemList& other)
{
    // A vector must not insert a range of its own elements, since growing invalidates the
    // iterators; a self-append goes through a copy.
    if (&other == this) {
        const std::vector<Problem> copy = m_problems;
        m_problems.insert(m_problems.end(), copy.begin(), copy.end());
        return;
    }
    m_problems.insert(m_problems.end(), other.m_problems.begin(), other.m_problems.end());
}

std::vector<Problem> ProblemList::ProblemsOf(ProblemItemKind kind, int32_t itemNumber) const
{
    std::vector<Problem> found;
    for (const Problem& p : m_problems)
        if (p.ItemKind == kind && p.ItemNumber == itemNumber)
            found.push_back(p);
    return found;
}

QString ProblemList::Text() const
{
    QString text;
    for (const Problem& p : m_problems) {
        QString line = p.Text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Trailing breaks go first, so "A\r\n" gives "A\n", while "A\nB\n" gives "A\nB\n\n": a
        // blank line follows only problems of several lines.
        while (line.endsWith(u'\n'))
            line.chop(1);
        text += line + u'\n';
        if (line.contains(u'\n'))
            text += u'\n';
    }
    return text;
}

void ProblemList::Show(const QString& heading) const
{
    if (m_problems.empty())
        return;
    frmPrintPreview window;
    window.DisplayText(heading + QStringLiteral("\n\n") + Text(), QString(), 1, false);
}

void ProblemList::ShowAsBoxes() const
{
    // The low three bits choose the buttons, so a style of 52 (48 + 4) keeps icon 48 and offers
    // just OK.
    for (const Problem& p : m_problems)
        ui::MsgBox(p.Text, (p.BoxStyle & ~7) | ui::vbOKOnly, ui::AppTitle());
}
