#include "app/common/Sonavel_FNCategories.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QStringList>

namespace Sonavel_FN {

namespace {

CategoryInfoTable& songTable()
{
    static CategoryInfoTable table;
    return table;
}

} // namespace

CartCategoryList& CartCategoryTable()
{
    static CartCategoryList table;
    return table;
}

CategoryInfoTable* CategoryInfoTables(int32_t index)
{
    return index == kSongCategoryInfoTable ? &songTable() : nullptr;
}

void InitCartCategoryTable()
{
    static const char* const kEntries[kLastCartCategory + 1][2] = {
        {"<Any>", "ALL"},
        {"Music", "MUS|MUSC"},
        {"Adverts", "COM|COMM"},
        {"Jingles", "JIN|JING"},
        {"Promos", "PRO|PROM"},
        {"Public Announcements", "PSA"},
        {"Station ID", "ID"},
        {"Announcer Stack", "STK"},
        {"Beds", "BED|BEDS"},
        {"Contests", "CON|CONT"},
        {"Daily Play Lists", "DAY"},
        {"Emergency Broadcasts", "EB"},
        {"Fillers", "FIL|FILL"},
        {"Intros", "INT|INTR"},
        {"Liners", "LIN|LINE"},
        {"Logos", "LOG|LOGO"},
        {"Magic Call", "MAG|MAGI"},
        {"Network Delay", "NET|NETW"},
        {"News", "NEW|NEWS"},
        {"Segues", "SEG"},
        {"Shows", "SHW|SHOW"},
        {"Sound Bits", "BIT|BITS"},
        {"Sound Effects", "SND|EFX"},
        {"Spots", "SPO|SPOT"},
        {"Sports", "SPR|SPRT"},
        {"Stagers", "STG|STAG"},
        {"Sweeps", "SWP|SWEP"},
        {"Test Tones", "TST|TEST"},
        {"Temporary", "TMP|TEMP"},
    };
    CartCategoryList& table = CartCategoryTable();
    for (int32_t i = 0; i <= kLastCartCategory; ++i)
        table[static_cast<size_t>(i)] = {QString::fromLatin1(kEntries[i][0]), QString::fromLatin1(kEntries[i][1])};
}

void InitGenreCategoryTable()
{
    static const char* const kDefaults[][2] = {
        {"A-List", ""},
        {"B-List", ""},
        {"C-List", ""},
        {"Image", ""},
        {"Recurrent", ""},
        {"Pop", "Reggae|Vocal|Pop-Folk|Top 40|Pop/Funk|Easy Listening|Acoustic|Ballad|Power Ballad|Duet|A capella|"
                "Britpop|Crossover|JPop|SynthPop"},
        {"Gold", "Disco|Funk|Oldies|Psychedelic|Retro|Rock & Roll|Bebop"},
        {"Dance", "Techno|Euro-Techno|Ambient|Trip-Hop|Fusion|Trance|Acid|House|Bass|Techno-Industrial|Electronic|"
                  "Eurodance|Jungle|Rave|Club|Euro-House|Drum & Bass|Club-House|Hardcore"},
        {"Rock", "Classic Rock|Metal|Rock|Industrial|Death Metal|Pranks|AlternRock|Alternative Rock|Punk|Gothic|"
                 "Southern Rock|Hard Rock|Folk-Rock|Gothic Rock|Progressive Rock|Psychedelic Rock|Symphonic Rock|"
                 "Slow Rock|Punk Rock|Heavy Metal|Black Metal|Christian Rock|Thrash Metal"},
        {"RnB", "Hip-Hop|R&B|Rap|Gangsta|Christian Rap|Booty Bass|Slow Jam|Freestyle"},
        {"Jazz", "Jazz+Funk|Acid Jazz"},
        {"Blues", ""},
        {"Soul", "Ska|Gospel|Soul|Porn Groove|Rhythmic Soul"},
        {"Indie", "Grunge|New Age|Alternative|Indie"},
        {"Classical", "Classical|Opera|Chamber Music|Sonata|Symphony"},
        {"Country", "Bluegrass"},
        {"Instrumental", "Instrumental Pop|Instrumental Rock"},
        {"Xmas", ""},
        {"Filler", ""},
    };
    songTable().Categories = {CategoryInfo{QStringLiteral("Other"), QString()}};
    for (const auto& entry : kDefaults)
        AddCategoryPair(kSongCategoryInfoTable, QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
}

int16_t AddCategoryPair(int32_t index, const QString& name, const QString& description)
{
    CategoryInfoTable* table = CategoryInfoTables(index);
    if (!table)
        return 0;
    std::vector<CategoryInfo>& list = table->Categories;
    if (list.empty())
        list.push_back(CategoryInfo{});
    else if (static_cast<int64_t>(list.size()) > kLastCategoryIndex)
        return 0;
    list.push_back(CategoryInfo{name, description});
    return static_cast<int16_t>(list.size() - 1);
}

void ParseCategorySection(int32_t index, const QString& text)
{
    CategoryInfoTable* table = CategoryInfoTables(index);
    if (!table || text.isEmpty())
        return;
    std::vector<CategoryInfo>& list = table->Categories;
    list.assign(1, CategoryInfo{});
    const QStringList lines = text.split(QChar(u'\0'));
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("CATEGORY"), Qt::CaseInsensitive) || line.size() < 8)
            continue;
        const qsizetype close = line.indexOf(QLatin1Char(')'), 9);
        const QString numberText = (close < 0 ? line.mid(9) : line.mid(9, close - 9)).trimmed();
        double value = 0;
        try {
            value = vbrt::RoundHalfEven(vbrt::Val(numberText));
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            continue;
        }
        if (value < 0 || value > kLastCategoryIndex)
            continue;
        const auto n = static_cast<size_t>(value);
        if (n >= list.size())
            list.resize(n + 1);
        const QString rest = close < 0 ? QString() : line.mid(close + 2);
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        list[n].Name = (bar < 0 ? rest : rest.left(bar)).trimmed();
        if (bar >= 0)
            list[n].Description = rest.mid(bar + 1);
    }
}

QString BuildCategorySection(int32_t index)
{
    const CategoryInfoTable* table = CategoryInfoTables(index);
    if (!table)
        return QString();
    QStringList entries;
    for (size_t n = 0; n < table->Categories.size(); ++n) {
        const CategoryInfo& entry = table->Categories[n];
        if (entry.Name.isEmpty())
            continue;
        QString text = QStringLiteral("Category(") + QString::number(n) + QStringLiteral(")=") + entry.Name;
        if (!entry.Description.isEmpty())
            text += QLatin1Char('|') + entry.Description;
        entries.append(text);
    }
    return entries.join(QChar(u'\0'));
}

namespace {

const vbrt::HolderReset resetCategoryTables(QStringLiteral("Sonavel_FN::CategoryTables"), [] {
    CartCategoryTable() = CartCategoryList();
    songTable() = CategoryInfoTable();
});

} // namespace

} // namespace Sonavel_FN
