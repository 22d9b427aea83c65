#pragma once
// A generated cart store in a folder of the test's: one folder per part (or parts sharing one),
// the profile's ini file naming them, Wendrl.ini, part lists and single-cart files of chosen
// records, WAVs made by sox. Records are built from a cart number alone (SampleCart), so a reader
// can check any cart it reads without the generator's help.
//
// The generator writes the files itself (raw 300-byte blocks), independent of the store's
// part list routines.

#include "app/playout/Belvora_Cart_Routines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace cartstore {

struct StoreLayout {
    int32_t NoCarts = 2500;
    bool MaintainLegacyCartList = true;
    bool UseIndividualCartListFiles = false;
    // Parts whose folder is left out of the profile (a blank location).
    std::vector<int> BlankParts;
    // Parts that share part 1's folder.
    std::vector<int> SharedWithPart1;
    // Wendrl.ini's Version key (empty: none).
    QString Version = QStringLiteral("2.6");
    // Further lines of Wendrl.ini's [Wendral] section and of the profile's [Audio] section.
    QStringList WendralLines;
    QStringList AudioLines;
};

// A cart record made from its number: title "Cart n", lengths and markers from n, not empty.
Belvora_Cart_Routines::CartRecord SampleCart(int32_t number);

class CartStoreFixture {
public:
    // The store lies in `root` (made when missing).
    explicit CartStoreFixture(const QString& root);

    // Makes the folders, the profile's ini file and Wendrl.ini for the layout.
    void Create(const StoreLayout& layout);
    // Loads the settings from the profile and connects every part (quiet).
    bool LoadAndConnect();

    const QString& Root() const { return m_root; }
    QString ProfileIni() const { return m_root + QStringLiteral("/Profile1.ini"); }
    QString WendralIni() const { return PartFolder(1) + QStringLiteral("/Wendrl.ini"); }
    QString PartFolder(int part) const;
    QString ListPath(int part) const;
    QString StemPath(int32_t cart) const;

    // Writes a part list of `records` blocks: carts of the part with a record in `carts` are
    // their SampleCart, all others the empty record; `tail` bytes of a further part record end it.
    void WritePartList(int part, int64_t records, const std::map<int32_t, Belvora_Cart_Routines::CartRecord>& carts,
                       int tail = 0);
    // Writes raw bytes as a part list.
    void WriteRaw(const QString& path, const QByteArray& bytes);
    // Writes a cart's single-cart list file.
    void WriteSingleCartFile(int32_t cart, const Belvora_Cart_Routines::CartRecord& record);
    // A full store: every cart 1 to noCarts in the part lists (and single-cart files when asked).
    void WriteFullStore(int32_t noCarts, bool singleCartFiles);
    // Create with the default layout for noCarts carts, then WriteFullStore without single-cart
    // files.
    void CreateFullStore(int32_t noCarts);
    // Writes a side file of the cart's stem (suffix such as ".INF" or "-2.JPG").
    QString WriteSideFile(int32_t cart, const QString& suffix, const QByteArray& bytes = QByteArray("x"));

    // A 16-bit WAV of a sine tone made by sox; true when sox made it.
    static bool MakeWav(const QString& path, double seconds, int rate = 44100, int channels = 2);

private:
    QString m_root;
    StoreLayout m_layout;
};

} // namespace cartstore
