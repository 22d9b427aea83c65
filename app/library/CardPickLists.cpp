/*
 * Fills the cards' drop-down lists from the database when they are first needed and keeps what the
 * user has typed. CardComboBox announces that it is about to open, which is the moment to call a
 * fill. FillDistinctValues gives one box the values of one column, while CardArtistList loads all
 * artist names into a single model for several boxes. Both return false without a query when
 * entries are already there, so later database changes do not show in a filled list.
 */
#include "app/library/CardPickLists.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QSignalBlocker>

CardComboBox::CardComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Enter must not add the typed text as an entry, since a single entry would make
    // FillDistinctValues take the box for filled.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(16);
}

void CardComboBox::showPopup()
{
    // Called before the base class opens the list, so entries added by the callback are in the
    // popup at once.
    if (DropDown)
        DropDown();
    QComboBox::showPopup();
}

namespace CardPickLists {

QString FieldName(Field field)
{
    switch (field) {
    case Field::MusicTitle:
        return QStringLiteral("MusicTitle");
    case Field::Performer:
        return QStringLiteral("Performer");
    case Field::Composer:
        return QStringLiteral("Composer");
    case Field::Publisher:
        return QStringLiteral("Publisher");
    case Field::RecordLabel:
        return QStringLiteral("RecordLabel");
    case Field::RecordingNumber:
        return QStringLiteral("RecordingNumber");
    case Field::Promoter:
        return QStringLiteral("Promoter");
    case Field::ProductTitle:
        return QStringLiteral("ProductTitle");
    }
    return QString();
}

bool FillDistinctValues(QComboBox* box, clsSVDatabase& database, Table table, Field field)
{
    // A column without any usable value leaves the box empty, and the query then runs again at the
    // next call.
    if (box->count() > 0)
        return false;
    ui::BusyPointer wait;
    const QString text = box->currentText();
    const int caret = box->lineEdit() ? box->lineEdit()->cursorPosition() : 0;
    const QString tableName = table == Table::Songs ? QStringLiteral("Songs") : QStringLiteral("Links");
    QStringList values;
    {
        jet::RecordsetPtr rs = database.SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT DISTINCT [%1] FROM [%2]").arg(FieldName(field), tableName));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QVariant value = rs->Value(0);
            if (value.isValid() && !value.isNull() && !value.toString().isEmpty())
                values << value.toString();
        }
        rs->Close();
    }
    // Clearing and filling would otherwise signal changes of index and text that the user did not
    // make.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(values);
    // Adding to an empty combo can select its first entry, so the selection is taken back before
    // the typed text and caret are restored.
    box->setCurrentIndex(-1);
    box->setEditText(text);
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(caret);
    return true;
}

} // namespace CardPickLists

bool CardArtistList::Fill(clsSVDatabase& database, const std::vector<QComboBox*>& boxes)
{
    if (m_model.rowCount() > 0)
        return false;
    ui::BusyPointer wait;
    QStringList names;
    {
        jet::RecordsetPtr rs = database.SVDatabase->OpenTable(QStringLiteral("Artists"));
        // The table is read in the order of this index, which is the order the names get in the
        // list.
        rs->SetIndex(QStringLiteral("ArtistName"));
        const int field = rs->FieldIndex(QStringLiteral("ArtistName"));
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            names << rs->Value(field).toString();
        rs->Close();
    }
    // Texts and carets are taken from all boxes before the model changes, because resetting it can
    // alter every box that shows it. Entry i of each vector belongs to boxes[i], and the blockers
    // hold until the method returns.
    std::vector<QString> texts;
    std::vector<int> carets;
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QComboBox* box : boxes) {
        texts.push_back(box->currentText());
        carets.push_back(box->lineEdit() ? box->lineEdit()->cursorPosition() : 0);
        blockers.push_back(std::make_unique<QSignalBlocker>(box));
    }
    m_model.setStringList(names);
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setCurrentIndex(-1);
        boxes[i]->setEditText(texts[i]);
        if (boxes[i]->lineEdit())
            boxes[i]->lineEdit()->setCursorPosition(carets[i]);
    }
    return true;
}
