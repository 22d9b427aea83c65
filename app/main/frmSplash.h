#pragma once
// The window shown while the program starts and while a working database is validated and opened:
// the version, company and legal-notice texts, the operating system, a one-line current action and
// a row of step icons with their captions. There is one splash window at a time: Load() makes it
// (or gives the one loaded), Unload() closes and deletes it.
//
// Positions are kept in twips, as designed, and placed through the twips-per-pixel factor.

#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/MainServices.h"

#include <QLabel>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

// The current-action line: every change of its text paints at once (pending events run), also
// while the caller keeps working. Callers write it through this class's setText.
class SplashActionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Sets the text; a text wider than the designed box widens the box to the left.
    void setText(const QString& text);

private:
    void resizeToText();
};

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // The designed outer size, which is also the inner size (the window has no frame).
    static constexpr double kWidthTwips = 5835;
    static constexpr double kHeightTwips = 5910;
    static constexpr double kIconSizeTwips = 480;
    static constexpr double kCaptionHeightTwips = 435;
    // The designed boxes of the current action and the copyright line.
    static constexpr QRectF kCurrentActionTwips{2820, 700, 2895, 255};
    static constexpr QRectF kCopyrightTwips{3000, 4440, 2685, 255};

    // The loaded splash window, made (hidden) when there is none.
    static frmSplash* Load();
    // The loaded splash window, or null.
    static frmSplash* Loaded();
    // Closes and deletes the loaded splash window (nothing when none is loaded).
    static void Unload();

    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    // Controls, by their designed names.
    QLabel* Picture2 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblPlatformSP = nullptr;
    SplashActionLabel* lblCurrentAction = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    // Element i (from 1) of the step icons and of their captions; element 0 is unused. Elements
    // are made when first needed and kept.
    std::vector<QLabel*> imgIcon;
    std::vector<QLabel*> lblIconDescription;
    // The step pictures by key ("local", "localon", "playout", ... "opendatabaseon").
    std::map<QString, QPixmap> imgIconList;

    // The number of step icons in use. Writing n above 0 lays out n icons across the window and
    // hides those beyond n; writing 0 clears and hides every one and empties its caption.
    int16_t NumberIcons() const { return m_numberIcons; }
    void SetNumberIcons(int16_t count);

    // Gives icon `index` the picture of `pictureKey` and the caption, and makes it the last icon
    // changed. An index outside 1..NumberIcons changes nothing; a key the picture list lacks
    // clears the picture and still sets the caption.
    void SetIconInfo(int16_t index, const QString& pictureKey, const QString& caption);

    // The icon that changed last (0 when none); callers light index + 1 next.
    int16_t LastIconChangedIndex() const { return m_lastIconChangedIndex; }
    void SetLastIconChangedIndex(int16_t index) { m_lastIconChangedIndex = index; }

    // Whether the window stays above other windows; changing it neither moves, sizes nor
    // activates the window.
    bool Floating() const { return m_floating; }
    void SetFloating(bool floating);

    // The window's width in twips: the designed width, or more when its texts need it (the
    // right-aligned texts beside the company name, the current action or the copyright line).
    double InnerWidthTwips() const { return m_widthTwips; }

    // Where icon or caption `index` (from 1) was placed, in twips.
    QRectF IconRectTwips(int index) const;
    QRectF CaptionRectTwips(int index) const;

    // The operating-system caption of a version record of the Windows families (the first
    // argument's platform, major and minor version), or `initial` for any other combination.
    static QString PlatformCaption(const GeneralFunctions::OsVersionRecord& version, const QString& initial);
    // The service-pack caption of a version record's fixed 128-character field: the text before
    // its first NUL when that NUL stands at position 2 or later, else `initial`.
    static QString ServicePackCaption(const QString& field, const QString& initial);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadTexts();
    friend class SplashActionLabel;
    void placeSized(QLabel* label, double leftTwips, double topTwips, bool rightAligned);
    void placeBox(QLabel* label, const QRectF& designed);
    void place(QWidget* widget, const QRectF& twips);
    void ensureElement(int index);
    void unloadHandler();

    int16_t m_numberIcons = 0;
    int16_t m_lastIconChangedIndex = 0;
    bool m_floating = false;
    double m_widthTwips = kWidthTwips;
    std::vector<QRectF> m_iconTwips;
    std::vector<QRectF> m_captionTwips;
    QPixmap m_background;
};

namespace MainWindow {

// The start-up's steps on the program's splash window (frmSplash).
std::unique_ptr<iSplashWindow> MakeSplashWindow();

} // namespace MainWindow
