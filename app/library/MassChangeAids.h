#pragma once
// The field editing aids of the mass changers: the title and artist drop-downs, filled from one
// query into one model when a list first drops down (the three artist lists share theirs); the
// performer that follows the artists and the music title that follows the title until the user
// gives them texts of their own; the collections of a category, sorted by name; the greying of a
// field by its change box, the keys both windows answer alike and the run behind their OK.

#include "app/library/MassChange.h"

#include <QComboBox>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QEvent;
class QStringListModel;
class QTabWidget;
class QWidget;
class clsSVDatabase;

// An editable drop-down that asks for its entries when its list first drops down.
class MassChangeNameBox : public QComboBox {
public:
    explicit MassChangeNameBox(QWidget* parent = nullptr);
    // Runs before the list shows, every time; the filling decides whether there is anything to do.
    std::function<void()> BeforePopup;
    void showPopup() override;
};

namespace MassChangeAids {

// Every non-Null name of the column of the table, in the order of the column's index (one query).
// Engine failures reach the caller.
QStringList ReadNames(clsSVDatabase& database, const QString& table, const QString& column);

// Fills the model of the boxes (shared by them) from the table's names when it is empty: true when
// the table was read. A failure of the database is reported once; the boxes stay usable and the
// pointer normal.
bool FillOnFirstDropDown(clsSVDatabase& database, const QString& table, const QString& column, QStringListModel& model,
                         const QString& context);

// The performer after artist n (0 to 2) changed to its new text: the artists joined by " / " while
// the performer is empty or its piece n equals the artist's previous text (both trimmed); nothing
// when the user's own performer text is to stay.
std::optional<QString> FollowedPerformer(const QString& performer, const std::array<QString, 3>& artists,
                                         const std::array<QString, 3>& previousArtists, int n);

// The music title after the song title changed: the title while the music title is empty after
// trimming or equals the previous one exactly; nothing otherwise.
std::optional<QString> FollowedMusicTitle(const QString& musicTitle, const QString& previousMusicTitle,
                                          const QString& title);

// Refills the collection box with the collections of the category (none for a category below 0)
// in name order, each carrying its number; the typed text stays. A failure is reported once.
void LoadCollections(clsSVDatabase& database, bool links, int32_t category, QComboBox& box);

// Greys or opens the field after its change box, by the kind of control (labels, check boxes, line,
// memo and rich text boxes, drop-downs, lists), and gives it the value when there is one.
void SetControlEnabled(QWidget* control, bool enabled, const std::optional<QString>& value);

// The keys of the window's event filter that both mass changers answer alike: the function keys
// kept from the shortcuts, the cart players' keys, Ctrl+Enter for ok and Ctrl+F4 for close. True
// when the key was used up.
bool WindowKey(QEvent* event, const std::function<void()>& ok, const std::function<void()>& close);

// The change behind the window's OK: refused while a scheduling run is active; the fields checked
// (a refusal shown, its box on the tabs focused when it is open), the user asked, the change run
// on the ticked rows; changed() after items were changed, then (unless the run stopped) the cart
// row written back by saveCart, whose message joins the problems shown. True when it succeeded.
bool RunWindowChange(QWidget& window, QTabWidget* tabs, clsSVDatabase& database, MassChangeKind kind,
                     const std::function<MassChangeFields()>& fields, const std::vector<std::pair<QString, bool>>& rows,
                     const std::function<void()>& changed, const std::function<QString()>& saveCart);

} // namespace MassChangeAids
