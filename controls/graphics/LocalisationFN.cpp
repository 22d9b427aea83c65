#include "controls/graphics/LocalisationFN.h"

#include "controls/graphics/cFileHelper.h"
#include "controls/graphics/cGeneralHelper.h"
#include "controls/graphics/vtGeneral.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace LocalisationFN {

namespace {

struct ThreadSettings {
    std::optional<QLocale> locale;
    QString folder;
};

ThreadSettings& settings()
{
    thread_local ThreadSettings s;
    return s;
}

// The international telephone code of a territory: the number the platform gives as a locale's
// country code. Territories not listed give 0.
int32_t callingCode(QLocale::Territory territory)
{
    struct Code {
        QLocale::Territory territory;
        int32_t code;
    };
    static const Code codes[] = {
        {QLocale::UnitedStates, 1},
        {QLocale::Canada, 1},
        {QLocale::Russia, 7},
        {QLocale::Kazakhstan, 7},
        {QLocale::Egypt, 20},
        {QLocale::SouthAfrica, 27},
        {QLocale::Greece, 30},
        {QLocale::Netherlands, 31},
        {QLocale::Belgium, 32},
        {QLocale::France, 33},
        {QLocale::Spain, 34},
        {QLocale::Hungary, 36},
        {QLocale::Italy, 39},
        {QLocale::Romania, 40},
        {QLocale::Switzerland, 41},
        {QLocale::Austria, 43},
        {QLocale::UnitedKingdom, 44},
        {QLocale::Denmark, 45},
        {QLocale::Sweden, 46},
        {QLocale::Norway, 47},
        {QLocale::Poland, 48},
        {QLocale::Germany, 49},
        {QLocale::Peru, 51},
        {QLocale::Mexico, 52},
        {QLocale::Argentina, 54},
        {QLocale::Brazil, 55},
        {QLocale::Chile, 56},
        {QLocale::Colombia, 57},
        {QLocale::Malaysia, 60},
        {QLocale::Australia, 61},
        {QLocale::Indonesia, 62},
        {QLocale::Philippines, 63},
        {QLocale::NewZealand, 64},
        {QLocale::Singapore, 65},
        {QLocale::Thailand, 66},
        {QLocale::Japan, 81},
        {QLocale::SouthKorea, 82},
        {QLocale::Vietnam, 84},
        {QLocale::China, 86},
        {QLocale::India, 91},
        {QLocale::Pakistan, 92},
        {QLocale::Iran, 98},
        {QLocale::Nigeria, 234},
        {QLocale::Kenya, 254},
        {QLocale::Portugal, 351},
        {QLocale::Luxembourg, 352},
        {QLocale::Ireland, 353},
        {QLocale::Iceland, 354},
        {QLocale::Malta, 356},
        {QLocale::Cyprus, 357},
        {QLocale::Finland, 358},
        {QLocale::Bulgaria, 359},
        {QLocale::Lithuania, 370},
        {QLocale::Latvia, 371},
        {QLocale::Estonia, 372},
        {QLocale::Ukraine, 380},
        {QLocale::Serbia, 381},
        {QLocale::Croatia, 385},
        {QLocale::Slovenia, 386},
        {QLocale::Slovakia, 421},
        {QLocale::HongKong, 852},
        {QLocale::Taiwan, 886},
        {QLocale::Turkey, 90},
        {QLocale::SaudiArabia, 966},
        {QLocale::UnitedArabEmirates, 971},
        {QLocale::Israel, 972},
        {QLocale::CzechRepublic, 420},
        {QLocale::Belarus, 375},
    };
    for (const Code& c : codes) {
        if (c.territory == territory)
            return c.code;
    }
    return 0;
}

// The Windows ANSI code page of a locale's language.
int32_t ansiCodePage(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Japanese:
        return 932;
    case QLocale::Chinese:
        if (locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan ||
            locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao)
            return 950;
        return 936;
    case QLocale::Korean:
        return 949;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::Bosnian:
        return 1250;
    case QLocale::Serbian:
        return locale.script() == QLocale::CyrillicScript ? 1251 : 1250;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Mongolian:
        return 1251;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return 1254;
    case QLocale::Hebrew:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Thai:
        return 874;
    default:
        return 1252;
    }
}

QString ownLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownLibraryFolder), &info) != 0 && info.dli_fname && *info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

// The entry of a folder whose name matches `name` without regard to case (the exact name first).
QString findEntry(const QDir& folder, const QString& name, QDir::Filters filters)
{
    if (QFileInfo::exists(folder.filePath(name)))
        return folder.filePath(name);
    const QStringList entries = folder.entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return QString();
}

QStringList langFiles(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    if (!dir.exists())
        return {};
    const QStringList names = dir.entryList(QStringList{QStringLiteral("lang-*.txt")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}

// The lines of a file: a line ends at CR LF or at a lone CR; a lone LF stays in the line.
QStringList splitLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\r')
            continue;
        lines.append(vbrt::FromAnsi(bytes.constData() + start, i - start));
        if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(vbrt::FromAnsi(bytes.constData() + start, bytes.size() - start));
    return lines;
}

// The leading number of a text as the runtime reads it; nothing when it is too large to read.
std::optional<double> leadingNumber(const QString& text)
{
    try {
        return vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return std::nullopt;
    }
}

// A text id: the field's number rounded half to even, when it lies in 0..kMaxTextId.
std::optional<int32_t> textId(const QString& field)
{
    const std::optional<double> value = leadingNumber(field);
    if (!value)
        return std::nullopt;
    const double id = vbrt::RoundHalfEven(*value);
    if (!(id >= 0 && id <= kMaxTextId))
        return std::nullopt;
    return static_cast<int32_t>(id);
}

int16_t languageId(double value)
{
    const double id = vbrt::RoundHalfEven(value);
    if (!(id >= 1))
        return 1;
    return static_cast<int16_t>(std::min(id, 32767.0));
}

} // namespace

tyLocalisationState& State()
{
    thread_local tyLocalisationState state;
    return state;
}

void ResetLocalisation()
{
    State() = tyLocalisationState();
}

void SetSystemLocale(const std::optional<QLocale>& locale)
{
    settings().locale = locale;
}

void SetLibraryFolder(const QString& folder)
{
    settings().folder = folder;
}

QString LibraryFolder()
{
    return settings().folder.isEmpty() ? ownLibraryFolder() : settings().folder;
}

LocaleValues ReadLocale(const QLocale& locale)
{
    LocaleValues values;
    const QLocale::Territory territory = locale.territory();
    if (territory != QLocale::AnyTerritory) {
        const int32_t code = callingCode(territory);
        values.CountryCode = code ? QString::number(code) : QString();
        values.CountryName = QLocale::territoryToString(territory);
        values.NativeCountryName = locale.nativeTerritoryName();
    }
    values.AnsiCodePage = QString::number(ansiCodePage(locale));
    return values;
}

QString StripNulls(const QString& Text)
{
    const qsizetype nul = Text.indexOf(QChar(0));
    return nul < 0 ? Text : Text.left(nul);
}

int16_t CodePageToCharset(const QString& CodePage)
{
    static const struct {
        const char* codePage;
        int16_t charset;
    } table[] = {
        {"932", 128}, {"936", 134},  {"949", 129},  {"950", 136},  {"1250", 238}, {"1251", 204},
        {"1252", 0},  {"1253", 161}, {"1254", 162}, {"1255", 177}, {"1256", 178}, {"1257", 186},
    };
    for (const auto& entry : table) {
        if (CodePage == QLatin1String(entry.codePage))
            return entry.charset;
    }
    return 0;
}

void InitLocalisation(bool LoadLanguages)
{
    tyLocalisationState& s = State();
    s.CurrentLanguageId = 44;
    s.CurrentLanguageIndex = 0;
    s.LanguageIdSet = true;

    const LocaleValues values = ReadLocale(settings().locale ? *settings().locale : QLocale::system());
    const std::optional<double> code = leadingNumber(StripNulls(values.CountryCode));
    s.CountryCode = code && std::abs(*code) < 2147483647.0 ? static_cast<int32_t>(vbrt::RoundHalfEven(*code)) : 0;
    s.CountryName = StripNulls(values.CountryName);
    s.NativeCountryName = StripNulls(values.NativeCountryName);
    s.AnsiCodePage = StripNulls(values.AnsiCodePage);
    s.FontCharset = CodePageToCharset(s.AnsiCodePage);

    if (LoadLanguages) {
        LoadLanguageFiles();
        s.CurrentLanguageIndex = FindLanguage(s.CurrentLanguageId);
        if (s.CurrentLanguageIndex == 0) {
            s.CurrentLanguageId = 1;
            s.CurrentLanguageIndex = FindLanguage(1);
        }
    }
}

void LoadLanguageFiles()
{
    tyLocalisationState& s = State();
    if (!s.LanguageIdSet)
        InitLocalisation(false);
    if (s.LanguagesLoaded)
        return;
    s.LanguagesLoaded = true;

    const QString folder = LibraryFolder();
    bool singleFile = false;
    QStringList files;
    const QString languagesFolder = findEntry(QDir(folder), QStringLiteral("Languages"), QDir::Dirs);
    if (!languagesFolder.isEmpty())
        files = langFiles(languagesFolder);
    if (files.isEmpty())
        files = langFiles(folder);
    if (files.isEmpty()) {
        const QString single = findEntry(QDir(folder), QStringLiteral("language.txt"), QDir::Files);
        if (!single.isEmpty()) {
            files.append(single);
            singleFile = true;
        }
    }

    const cFileHelper& fileHelper = FileHelper();
    const cGeneralHelper& helper = GeneralHelper();
    for (const QString& path : files) {
        const int64_t size = fileHelper.FileSize(path);
        if (size <= 0 || size > kMaxFileBytes)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return; // the languages read so far stay; no language is selected here
        const QStringList lines = splitLines(file.read(size));
        file.close();
        if (lines.isEmpty())
            continue;

        const QStringList header = lines.first().split(u'\t');
        const int count = static_cast<int>(s.Languages.size());
        const int n = std::min<int>(static_cast<int>(header.size()) - 1, kMaxLanguages - count);
        if (n < 1)
            continue;
        const int16_t fileId =
            singleFile ? int16_t(1) : languageId(helper.NumberFromFileName(fileHelper.FileName(path)));
        for (int k = 1; k <= n; ++k) {
            tyLanguage language;
            language.FilePath = path;
            language.Name = header.at(k);
            if (singleFile) {
                const QString idText = vtGeneral::GetParameterValue(header.at(k), QStringLiteral("("),
                                                                    QStringLiteral("="), false, QStringLiteral(")"));
                language.Id = languageId(leadingNumber(idText).value_or(0));
            } else {
                language.Id = fileId;
            }
            s.Languages.append(language);
        }

        // The lists hold every id a text line can store here: the largest of the lines' leading
        // numbers and of their text ids, within kMaxTextId. They only ever grow.
        int32_t maxId = 1;
        QList<std::optional<int32_t>> ids(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const std::optional<double> value = leadingNumber(lines.at(i));
            if (!value || !(*value > 0))
                continue;
            const double whole = vbrt::RoundHalfEven(*value);
            if (i > 0 && whole <= kMaxTextId)
                maxId = std::max(maxId, static_cast<int32_t>(whole));
            ids[i] = textId(lines.at(i).section(u'\t', 0, 0));
            if (ids[i])
                maxId = std::max(maxId, *ids[i]);
        }
        const qsizetype listSize = std::max<qsizetype>(maxId + 1, s.Languages.first().Texts.size());
        for (tyLanguage& language : s.Languages)
            language.Texts.resize(listSize);

        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!ids[i])
                continue;
            const QStringList fields = lines.at(i).split(u'\t');
            for (int k = 1; k < fields.size(); ++k) {
                if (count + k > s.Languages.size())
                    break;
                s.Languages[count + k - 1].Texts[*ids[i]] = fields.at(k);
            }
        }
        if (singleFile)
            break;
    }
    SetLanguage(s.CurrentLanguageId);
}

void SetLanguage(int32_t LanguageId)
{
    tyLocalisationState& s = State();
    s.CurrentLanguageId = 44;
    s.CurrentLanguageIndex = 0;
    if (s.LanguagesLoaded && !vtGeneral::IsArrayEmpty(s.Languages)) {
        s.CurrentLanguageId = LanguageId;
        s.CurrentLanguageIndex = FindLanguage(LanguageId);
        if (s.CurrentLanguageIndex == 0)
            s.CurrentLanguageIndex = FindLanguage(LanguageId == 44 ? 1 : 44);
    }
}

int16_t FindLanguage(int32_t LanguageId)
{
    const tyLocalisationState& s = State();
    if (!s.LanguagesLoaded || s.Languages.isEmpty())
        return 0;
    for (qsizetype i = 0; i < s.Languages.size(); ++i) {
        if (s.Languages.at(i).Id == LanguageId)
            return static_cast<int16_t>(i + 1);
    }
    return 0;
}

namespace {

const vbrt::HolderReset resetLocalisation(QStringLiteral("LocalisationFN::Localisation"), [] {
    ResetLocalisation();
    SetLibraryFolder(QString());
    SetSystemLocale(std::nullopt);
});

} // namespace

} // namespace LocalisationFN
