// GlissTweak: the audio engine settings program.

#include "platform/paths/Folders.h"
#include "platform/ui/Dialogs.h"
#include "tools/enginesettings/frmGlissTweak.h"

#include <QApplication>

// Shows one window and returns the event loop's exit code.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ui::SetAppTitle(QStringLiteral("GlissTweak"));
    // The constructor already shows a warning, so the application object must exist first.
    frmGlissTweak window(paths::ProgramLibraryFolder());
    window.show();
    return application.exec();
}
