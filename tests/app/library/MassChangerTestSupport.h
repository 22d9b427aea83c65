#pragma once
// The fixture of the mass changer windows' tests: a fresh station with the clock held at
// 14 March 2026 09:30:15; after the test's own rows, the "Tempo" characteristic (T1 to T6), the
// recording cart players and the window; everything put back after the test.

#include "CardDialogsTestSupport.h"

#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/RecordingCartPlayers.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <memory>

namespace masschangertest {

template <class Window> class MassChangerTest : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        vbrt::SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)); });
    }
    // The characteristic names, the recording cart players and the window over the station.
    void OpenWindow()
    {
        CharacteristicNames() = CharacteristicNameTable();
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        for (size_t v = 1; v <= 6; ++v)
            CharacteristicNames()[1][v] = QStringLiteral("T%1").arg(v);
        players = std::make_shared<testsupport::RecordingCartPlayers>();
        SetCartPlayers(players);
        window = std::make_unique<Window>(&Db());
    }
    void TearDown() override
    {
        window.reset();
        SetCartPlayers(nullptr);
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        State().SchedulingRunActive = false;
        MainWindow::ResetServices();
        vbrt::SetClock({});
        StationTest::TearDown();
    }

    // A new window, after the playout system or the settings changed.
    void Reload() { window = std::make_unique<Window>(&Db()); }
    static QStringList Texts(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Runs the change with the confirmation answered Yes.
    bool Change()
    {
        answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
        return window->MassChange();
    }

    std::shared_ptr<testsupport::RecordingCartPlayers> players;
    std::unique_ptr<Window> window;
};

} // namespace masschangertest
