#include "app/library/PieChart.h"

#include "platform/late/LateLibrary.h"

#include <QFile>
#include <QWidget>

#include <memory>
#include <utility>

namespace PieChart {

namespace {

constexpr const char* kModuleFile = "libsonavel_piechart.so";

// The module's entry points, all of them or none.
struct Api {
    decltype(&::sonavel_piechart_make_view) MakeView = nullptr;
    decltype(&::sonavel_piechart_fill) Fill = nullptr;
    decltype(&::sonavel_piechart_set_title) SetTitle = nullptr;
    decltype(&::sonavel_piechart_title) Title = nullptr;
    decltype(&::sonavel_piechart_fonts) Fonts = nullptr;
    decltype(&::sonavel_piechart_shown_legend_labels) ShownLegendLabels = nullptr;
};

// One file to load the module from, and its table once bound. The library is loaded with local
// binding and, once loaded, is never unloaded.
struct Module {
    explicit Module(QByteArray path) : Path(std::move(path)), Library(Path.constData(), "The chart module") {}

    const QByteArray Path; // before Library, which keeps a pointer to its text
    late::Library Library;
    Api Table;
};

QString g_chosenFile;

std::unique_ptr<Module>& current()
{
    static std::unique_ptr<Module> module;
    return module;
}

const Api* bound(QString* why)
{
    std::unique_ptr<Module>& module = current();
    if (!module) {
        QByteArray path = g_chosenFile.isEmpty() ? late::BesideCore(kModuleFile) : QFile::encodeName(g_chosenFile);
        // Without the core library's folder the loader's own search is left.
        module = std::make_unique<Module>(path.isEmpty() ? QByteArray(kModuleFile) : path);
    }
    // The library binds once; later calls give the first call's answer.
    Api& api = module->Table;
    const bool usable = module->Library.Bind({
        {"sonavel_piechart_make_view", api.MakeView},
        {"sonavel_piechart_fill", api.Fill},
        {"sonavel_piechart_set_title", api.SetTitle},
        {"sonavel_piechart_title", api.Title},
        {"sonavel_piechart_fonts", api.Fonts},
        {"sonavel_piechart_shown_legend_labels", api.ShownLegendLabels},
    });
    if (!usable) {
        if (why)
            *why = module->Library.Error();
        return nullptr;
    }
    return &module->Table;
}

// The chart's legend and title fonts; the view's own font for both while the module is missing.
std::pair<QFont, QFont> fonts(const QWidget* view)
{
    std::pair<QFont, QFont> out;
    if (view)
        out = {view->font(), view->font()};
    if (const Api* api = bound(nullptr))
        api->Fonts(view, out.first, out.second);
    return out;
}

} // namespace

QString ModulePath()
{
    return QFile::decodeName(late::BesideCore(kModuleFile));
}

void UseModuleFile(const QString& path)
{
    g_chosenFile = path;
    current().reset();
}

bool Load(QString* why)
{
    return bound(why) != nullptr;
}

QWidget* MakeView(QWidget* parent, QString* why)
{
    const Api* api = bound(why);
    return api ? api->MakeView(parent) : nullptr;
}

void Fill(QWidget* view, const std::vector<Slice>& slices)
{
    if (const Api* api = bound(nullptr))
        api->Fill(view, slices);
}

void SetTitle(QWidget* view, const QString& title)
{
    if (const Api* api = bound(nullptr))
        api->SetTitle(view, title);
}

QString Title(const QWidget* view)
{
    QString title;
    if (const Api* api = bound(nullptr))
        api->Title(view, title);
    return title;
}

QFont LegendFont(const QWidget* view)
{
    return fonts(view).first;
}

QFont TitleFont(const QWidget* view)
{
    return fonts(view).second;
}

QStringList ShownLegendLabels(const QWidget* view)
{
    QStringList labels;
    if (const Api* api = bound(nullptr))
        api->ShownLegendLabels(view, labels);
    return labels;
}

} // namespace PieChart
