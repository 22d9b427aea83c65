#pragma once
// The problems that a long operation found, each with the item it concerns, kept to be shown
// once at the end instead of one message box at a time. A scheduling run keeps one for the whole
// run and hands it to the deck operations it calls (the rebuild, the squash); an operation that
// must not show a box while its transaction is open keeps its own and shows it after the commit.

#include <QString>

#include <cstdint>
#include <vector>

// What a problem's item number names.
enum class ProblemItemKind {
    None,
    Song,
    Link,
    SongCollection,
    LinkCollection,
};

struct Problem {
    QString Text; // the message, as a box would have shown it
    ProblemItemKind ItemKind = ProblemItemKind::None;
    int32_t ItemNumber = 0; // the song, link or collection number; 0 for none
    int BoxStyle = 48;      // the icon the text goes with (ui::MsgBoxStyle)
};

class ProblemList {
public:
    void Add(const QString& text, ProblemItemKind kind = ProblemItemKind::None, int32_t itemNumber = 0,
             int boxStyle = 48);
    // Adds every problem of another list, in its order.
    void Append(const ProblemList& other);

    bool IsEmpty() const { return m_problems.empty(); }
    int32_t Count() const { return static_cast<int32_t>(m_problems.size()); }
    const std::vector<Problem>& Problems() const { return m_problems; }
    // The problems about one item, in the order they were found.
    std::vector<Problem> ProblemsOf(ProblemItemKind kind, int32_t itemNumber) const;
    void Clear() { m_problems.clear(); }

    // The texts, one problem after another, each ended by a line feed; a problem whose text
    // runs over several lines is followed by a blank line so that the next one stands apart.
    QString Text() const;

    // Shows the list once: heading, two line feeds and Text() in the print preview window, which
    // in an unattended run prints it to standard error instead. Nothing when the list is empty.
    void Show(const QString& heading) const;

    // Shows every problem as the message box it stands for (its text, its icon, OK, the
    // program's title), in order: the boxes an operation would have shown as it went.
    void ShowAsBoxes() const;

private:
    std::vector<Problem> m_problems;
};
