#pragma once
// The on-the-fly suggestions window ("Schedule On The Fly"): the presenter chooses a station rules
// set, a show rules set and the song categories to draw from; each request draws one ticked
// category at random (the database's generator) and asks the window's own scheduler object for
// the song it would put into a song slot of that category now. The suggestion can be played on
// the cart players or added, several at a time, to a pad that this window keeps.
//
// A request walks the song deck as a run does (rows tested and moved, the chosen song thrown) but
// writes no history and no tested items; every request is refused while a scheduling run is
// under way.

#include "app/common/WindowInterfaces.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QMdiSubWindow;
class QPushButton;
class clsAutoSchedule;
namespace jet {
class Recordset;
}

class frmOnTheFly : public QWidget, public iCartPadOwner {
    Q_OBJECT
public:
    explicit frmOnTheFly(QWidget* parent = nullptr);
    ~frmOnTheFly() override;

    // A new window that deletes itself when closed (the window maker).
    static frmOnTheFly* MakeNew();

    // The pad this window made and feeds; null when none is open.
    iCartPad* PadForm = nullptr;
    void PadClosed(iCartPad* pad) override;

    QLabel* lblStationRulesDesc = nullptr;
    QComboBox* comboStationRules = nullptr;
    QLabel* lblShowRulesDesc = nullptr;
    QComboBox* comboShowRules = nullptr;
    QLabel* lblCategories = nullptr;
    QListWidget* listSongCategories = nullptr;
    QPushButton* cmdSuggest = nullptr;
    QLabel* lblSuggestion = nullptr;
    QPushButton* cmdPlaySuggestion = nullptr;
    QLabel* lblSuggestSeveral = nullptr;
    QComboBox* comboSuggestSeveral = nullptr;
    QPushButton* cmdAddSeveralToPad = nullptr;

    // The suggestion's tag: the suggested song's audio reference; empty before the first request,
    // "0" once cleared.
    QString SuggestionTag() const { return m_tag; }

    // The handlers.
    void ShowRulesSelected();
    void CategoriesChanged();
    // One request; false when it was refused (no category ticked, a run under way).
    bool Suggest();
    void PlaySuggestion();
    void AddSeveralToPad();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ClearSuggestion();
    void SetSuggestion(const QString& text, const QString& tag);
    int32_t TickedCount() const;
    void Unload();

    std::unique_ptr<clsAutoSchedule> m_schedule;
    std::unique_ptr<jet::Recordset> m_stationRules;
    std::unique_ptr<jet::Recordset> m_showRules;
    QString m_tag;
    bool m_unloaded = false;
    bool m_placed = false;
};
