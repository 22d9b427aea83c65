#pragma once
// The follow-up of the audio browser's item changes in this station's database: songs and links
// whose audio reference names a cart that moved follow it, those of deleted carts are deleted when
// the user asked for that, and carts that an import made get cards in the categories the mass
// import dialog chose. The station's content folders beside a database follow its renames,
// deletions and copies.
//
// The browser keeps one handler for its commands; each run of the import wizard gets its own.

#include "app/audio/frmMassImportCarts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

class clsHandler {
public:
    // How the handler asks the mass import question; by default it shows frmMassImportCarts.
    using AskImport = std::function<MassImportChoice(QWidget* owner)>;
    explicit clsHandler(QWidget* owner = nullptr);

    // The toolbar button "ImportIntoSV" over the selected list keys (a kind letter and the
    // reference): asks how to import, then opens or makes the cards. False only when the user
    // asked to review more than 50 carts.
    bool ButtonClick(const QString& buttonKey, const QStringList& selectedKeys);
    // Before the wizard imports: False when the user cancelled.
    bool PreImportAudio();
    // After the wizard imported a file into the cart: its card. Always True.
    bool AudioImported(const QString& fileName, int32_t CartNumber);
    QString BlockMovePrompt() const;
    // Songs and links of the old cart follow it; False when one could not be changed.
    bool CartMoved(int32_t OriginalCartNumber, int32_t NewCartNumber);
    // The cards keep the source cart: True.
    bool CartCopied(int32_t SourceCartNumber, int32_t DestCartNumber);
    // Asks whether the cards of the carts to be deleted go as well; False when cancelled.
    bool MassDeleteQuery();
    // The cards of a deleted cart, when the last question said so; False when one could not go.
    bool CartDeleted(int32_t CartNumber);
    // The station's content folder beside a database file (types 1 and 11 only).
    void DatabaseRenamed(int32_t DatabaseType, const QString& OldFilename, const QString& NewFileName);
    void DatabaseDeleted(int32_t DatabaseType, const QString& FileName);
    void DatabaseCopied(int32_t DatabaseType, const QString& SourceFilename, const QString& DestFileName);

    // Tests replace the question.
    void SetAskImport(AskImport ask) { m_ask = std::move(ask); }
    int32_t ImportSongCategory() const { return m_importSongCategory; }
    int32_t ImportLinkCategory() const { return m_importLinkCategory; }
    bool ReviewAfterImport() const { return m_reviewAfterImport; }
    bool DeleteCards() const { return m_deleteCards; }

private:
    void takeChoice(const MassImportChoice& choice);
    MassImportChoice ask();

    QWidget* m_owner;
    AskImport m_ask;
    int32_t m_importSongCategory = 0;
    int32_t m_importLinkCategory = 0;
    bool m_reviewAfterImport = false;
    bool m_deleteCards = false;
};
