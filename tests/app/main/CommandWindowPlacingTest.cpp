// Where a window of its own that a command opens comes up: the audio browser's import wizard lies
// over the browser it was opened from, inside the main window's area, wherever the browser lies.

#include "StartedMainSupport.h"

#include "app/audio/frmAudioBrowser.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/main/frmMain.h"
#include "classes/iPlayoutSystem.h"
#include "tools/screenshots/WindowCatalogue.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

QRect GlobalRect(const QWidget& widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

TEST(CommandWindowPlacing, TheImportWizardOpensOverItsBrowserInsideTheArea)
{
    std::unique_ptr<frmMain> main;
    ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation({60, 12, 1, 5}, main));
    main->move(0, 0);
    main->resize(1000, 720);
    windowcatalogue::Settle();
    const int32_t flags = State().PrimaryAudioFlags;
    State().PrimaryAudioFlags = afSaveableAudio;
    QMdiArea* area = main->MdiArea();
    const QRect inside = GlobalRect(*area->viewport());
    struct Case {
        const char* where;
        bool atBottomRight; // the browser's frame at the area's bottom right corner, else at its top left
    } cases[] = {{"a browser at the top left", false}, {"a browser at the bottom right", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto* browser = frmAudioBrowser::MakeNew();
        Sonavel_FN::ShowChildWindow(browser);
        QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(browser);
        ASSERT_NE(frame, nullptr);
        frame->resize(500, 400);
        frame->move(c.atBottomRight ? QPoint(area->viewport()->width() - 500, area->viewport()->height() - 400)
                                    : QPoint(0, 0));
        windowcatalogue::Settle();
        browser->DoCommand(QStringLiteral("new"));
        windowcatalogue::Settle();
        QPointer<QWidget> wizard = browser->ImportWizard;
        ASSERT_FALSE(wizard.isNull());
        EXPECT_TRUE(wizard->isVisible());
        const QRect placed = wizard->frameGeometry();
        EXPECT_TRUE(inside.contains(placed))
            << "the wizard lies at " << placed.x() << "," << placed.y() << " (" << placed.width() << "x"
            << placed.height() << "), the area at " << inside.x() << "," << inside.y() << " (" << inside.width() << "x"
            << inside.height() << ")";
        EXPECT_TRUE(placed.intersects(GlobalRect(*frame))) << "it lies over the browser";
        wizard->close();
        frame->close();
        windowcatalogue::Settle();
    }
    State().PrimaryAudioFlags = flags;
    main.reset();
}

} // namespace
