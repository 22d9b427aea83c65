#pragma once
// The members the song card and the link card share, as a base of either card (Card the card's
// own class, a friend of its base): the set-up and MakeNew, the edited flags, OK, Apply, Cancel
// and closing, Prev and Next, the hour patterns, the cart buttons, the reference's change, and the
// handlers of the controls both cards have alike. The card keeps its own fields, lists and texts;
// Card::ItemWord() names its items ("Song", "Link").

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/SaveQuestion.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardCart.h"
#include "app/library/CardFields.h"
#include "app/library/CardHourGrid.h"
#include "app/library/CardResultsList.h"
#include "app/library/CardWindow.h"
#include "app/library/frmSetBPM.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <type_traits>

class QTreeView;

namespace CardWindow {

template <typename Card> class CardBase : public iUnsavedWork {
public:
    // A new card, set up and deleting itself when closed; null when the set-up failed (reported).
    static Card* MakeNew()
    {
        auto* window = new Card();
        if (window->SetUpFailed()) {
            delete window;
            return nullptr;
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    }
    bool SetUpFailed() const { return m_setUpFailed; }
    QTreeView* listItems() const { return m_results ? m_results->List() : nullptr; }
    bool IsEdited() const { return m_edited; }
    // How often the pick lists read the database (tests).
    int PickListReads() const { return m_pickListReads; }
    // Set by the audio browser: a new item saved from a cart closes the card.
    bool CloseAfterSaveNew = false;

    // iUnsavedWork: the card's save question on an edit.
    int AskAboutUnsavedWork() override
    {
        if (!m_edited || m_closing)
            return ui::vbYes;
        const int answer = CardFields::AskToSaveBeforeClose(Card::ItemWord());
        if (answer == ui::vbYes && !self().SaveDetails())
            return ui::vbCancel;
        return answer;
    }
    void DropUnsavedWork() override { m_closing = true; }

    // Day 1 (Monday) to 7 of the hour grid.
    QString GetHourRestrictions(int day) const { return self().gridWeek->GetHourRestrictions(day); }
    void SetHourRestrictions(int day, const QVariant& hours) { self().gridWeek->SetHourRestrictions(day, hours); }

    // Commands (the buttons' handlers) both cards run alike.
    void cmdOK_Click()
    {
        if (self().SaveDetails())
            closeWindow();
    }
    void cmdApply_Click() { self().SaveDetails(); }
    void cmdCancel_Click() { closeWindow(); }
    void cmdPreviousItem_Click() { stepTo(false); }
    void cmdNextItem_Click() { stepTo(true); }
    void cmdLoadHourRestrictions_Click()
    {
        if (LoadHourPattern(&self(), database(), self().gridWeek))
            self().Beenedited(true);
    }
    void cmdSaveHourRestrictions_Click() { SaveHourPattern(&self(), database(), self().gridWeek); }
    void cmdSetBPM_Click() { frmSetBPM::Measure(&self(), self().txtBPM); }
    void cmdMoreLocations_Click() { MoreText(&self(), self().txtOtherLocations, QStringLiteral("More Locations..")); }
    void cmdBrowse_Click()
    {
        PickReference(&self(), self().txtHDRef, [this] { self().txtHDRef_Change(); });
    }
    void cmdPlayCart_Click() { m_cart->Play(); }
    void cmdEditCart_Click() { EditCart(self().txtHDRef->text(), &self()); }
    void cmdReReadCartInfo_Click() { self().GetCartDetails(true); }
    void comboCategory_Click()
    {
        self().LoadCollections();
        self().Beenedited(true);
    }
    void txtHDRef_Change()
    {
        if (m_showing)
            return;
        self().Beenedited(true);
        m_cart->ShowReference();
        if (State().PrimaryPlayoutSystem)
            self().GetCartDetails(m_titleFromCart);
    }

protected:
    explicit CardBase(clsSVDatabase* database) : m_database(database) {}

    Card& self() { return static_cast<Card&>(*this); }
    const Card& self() const { return static_cast<const Card&>(*this); }
    clsSVDatabase& database() const { return OpenDatabaseOf(m_database); }

    // The constructor's work once the card's name and title are set: the controls, the results
    // list, the cart (of that item type), the handlers, the load (a failure is reported and marks
    // the set-up failed) and the card's event filter on all its controls.
    void setUp(enHDItemType type, bool wholeSeconds)
    {
        Card& card = self();
        card.buildControls();
        m_results = std::make_unique<CardResultsList>(card.cmdPreviousItem, card.cmdNextItem);
        m_results->Set(nullptr);
        m_cart = std::make_unique<CardCart>(CartControlsOf(card), type, wholeSeconds);
        card.connectHandlers();
        try {
            card.Form_Load();
        } catch (const vbrt::VbError& error) {
            GeneralFunctions::ReportError(QStringLiteral("setting up the %1 card").arg(Card::ItemWord()),
                                          error.number(), false);
            vbrt::Err().Clear();
            m_setUpFailed = true;
        }
        watch(&card);
    }

    // The end of the load: the first page, the blank card until the opener shows an item, and the
    // card kept inside the main window.
    void finishLoad()
    {
        Card& card = self();
        card.tbsTab->setCurrentIndex(0);
        card.DisplayDetails(0);
        card.Beenedited(false);
        if (State().MainMdiArea)
            Sonavel_FN::KeepFormInsideMDI(State().MainMdiArea, &card);
    }

    // The item of that number (0: the blank card) loaded and shown on the first page, unedited.
    void showItem(int32_t number)
    {
        if (m_setUpFailed)
            return;
        Card& card = self();
        std::remove_cvref_t<decltype(card.m_values)> values;
        card.m_data.Load(number, card.m_lists, values);
        card.showValues(values);
        if (card.tbsTab->isVisible() && card.tbsTab->isEnabled())
            card.tbsTab->setCurrentIndex(0);
        card.Beenedited(false);
    }

    // The item and track numbers enabled only for a medium in use.
    void enableMediaNumbers()
    {
        Card& card = self();
        const bool used = ItemData(card.comboMedia) != 0;
        card.lblItemNumber->setEnabled(used);
        card.lblTrackNumber->setEnabled(used);
        SetBoxEnabled(card.txtItemNumber, used);
        SetBoxEnabled(card.txtTrackNumber, used);
    }

    // The medium chosen (the first entry when no entry carries it) and its item and track numbers.
    void showMedia(int32_t media, const QString& itemNumber, const QString& trackNumber)
    {
        Card& card = self();
        SelectItemData(card.comboMedia, media);
        if (card.comboMedia->currentIndex() < 0 && card.comboMedia->count() > 0)
            card.comboMedia->setCurrentIndex(0);
        enableMediaNumbers();
        SetText(card.txtItemNumber, itemNumber);
        SetText(card.txtTrackNumber, trackNumber);
    }

    // The category chosen (the first entry for none), its collections listed with the collection
    // chosen, then the gender and the type.
    void showCategory(int32_t category, int32_t collection, int32_t gender, int32_t type)
    {
        Card& card = self();
        SelectItemData(card.comboCategory, category);
        if (category == CardValues::NoChoice)
            card.comboCategory->setCurrentIndex(card.comboCategory->count() > 0 ? 0 : -1);
        card.LoadCollections();
        SelectItemData(card.comboCollection, collection);
        SelectItemData(card.comboGender, gender);
        SelectItemData(card.ComboType, type);
    }

    // The edited flag and the buttons it rules; an edit disables the history.
    void markEdited(bool edited)
    {
        Card& card = self();
        m_edited = edited;
        card.cmdOK->setEnabled(edited);
        card.cmdApply->setEnabled(edited);
        card.cmdDelete->setEnabled(!edited);
        if (edited)
            card.cmdViewHistory->setEnabled(false);
    }

    // The title's change: the copy button, the window's title, the music title following it, and
    // the edited flag.
    void titleChanged(const QString& title)
    {
        Card& card = self();
        const bool blank = title.trimmed().isEmpty();
        card.cmdCopyTitleToMusicTitle->setEnabled(!blank);
        card.setWindowTitle(blank ? QStringLiteral("Untitled ") + Card::ItemWord() : title);
        // The music title follows the title while it is empty or still the title copied last; the
        // memory changes only when the title was copied, so a typed or stored music title stays.
        const QString music = card.comboMusicTitle->currentText();
        if (!m_showing && (music.trimmed().isEmpty() || music == m_musicTitleMemory)) {
            card.comboMusicTitle->setEditText(title);
            m_musicTitleMemory = title;
        }
        m_titleFromCart = false;
        if (!m_showing)
            card.Beenedited(true);
    }

    // The handlers of the controls both cards have alike: the reference and the times, the hour
    // grid, the lists, the date pickers, the shared commands and the cart's play buttons.
    void connectShared()
    {
        Card& card = self();
        auto edited = [this] {
            if (!m_showing)
                self().Beenedited(true);
        };
        QObject::connect(card.txtHDRef, &QLineEdit::textChanged, &card, [this] { self().txtHDRef_Change(); });
        for (QLineEdit* box : {card.mskLength, card.mskIntroStart, card.mskIntroEnd, card.mskExtro})
            QObject::connect(box, &QLineEdit::textEdited, &card, edited);
        card.gridWeek->Changed = [this] { self().Beenedited(true); };
        QObject::connect(card.comboMedia, qOverload<int>(&QComboBox::activated), &card,
                         [this] { self().comboMedia_Click(); });
        QObject::connect(card.comboCategory, qOverload<int>(&QComboBox::activated), &card,
                         [this] { self().comboCategory_Click(); });
        for (QComboBox* box : {card.comboCollection, card.ComboType, card.comboGender, card.comboEndType})
            QObject::connect(box, qOverload<int>(&QComboBox::activated), &card, edited);
        for (QComboBox* box : card.comboCharacteristic)
            QObject::connect(box, qOverload<int>(&QComboBox::activated), &card, edited);
        QObject::connect(card.dtStartDate, &CardDatePicker::Changed, &card, edited);
        QObject::connect(card.dtEndDate, &CardDatePicker::Changed, &card, edited);

        // Plain functions rather than member pointers: a pointer to a base's member, taken as the
        // card's, is called on an adjusted object that the type checks of the sanitizers reject.
        using Handler = void (*)(Card&);
        for (const auto& [button, handler] : std::initializer_list<std::pair<QAbstractButton*, Handler>>{
                 {card.cmdOK, [](Card& c) { c.cmdOK_Click(); }},
                 {card.cmdApply, [](Card& c) { c.cmdApply_Click(); }},
                 {card.cmdCancel, [](Card& c) { c.cmdCancel_Click(); }},
                 {card.cmdFind, [](Card& c) { c.cmdFind_Click(); }},
                 {card.cmdDelete, [](Card& c) { c.cmdDelete_Click(); }},
                 {card.cmdClear, [](Card& c) { c.cmdClear_Click(); }},
                 {card.cmdPreviousItem, [](Card& c) { c.cmdPreviousItem_Click(); }},
                 {card.cmdNextItem, [](Card& c) { c.cmdNextItem_Click(); }},
                 {card.cmdLoadHourRestrictions, [](Card& c) { c.cmdLoadHourRestrictions_Click(); }},
                 {card.cmdSaveHourRestrictions, [](Card& c) { c.cmdSaveHourRestrictions_Click(); }},
                 {card.cmdAddCollection, [](Card& c) { c.cmdAddCollection_Click(); }},
                 {card.cmdSetBPM, [](Card& c) { c.cmdSetBPM_Click(); }},
                 {card.cmdMoreLocations, [](Card& c) { c.cmdMoreLocations_Click(); }},
                 {card.cmdCopyTitleToMusicTitle, [](Card& c) { c.cmdCopyTitleToMusicTitle_Click(); }},
                 {card.cmdViewHistory, [](Card& c) { c.cmdViewHistory_Click(); }},
                 {card.cmdBrowse, [](Card& c) { c.cmdBrowse_Click(); }},
                 {card.cmdPlayCart, [](Card& c) { c.cmdPlayCart_Click(); }},
                 {card.cmdEditCart, [](Card& c) { c.cmdEditCart_Click(); }},
                 {card.cmdReReadCartInfo, [](Card& c) { c.cmdReReadCartInfo_Click(); }},
             })
            QObject::connect(button, &QAbstractButton::clicked, &card, [this, handler = handler] { handler(self()); });
        QObject::connect(card.cmdHearEnding, &QPushButton::clicked, &card,
                         [this] { m_cart->PlayFrom(CardCart::Position::Ending); });
        QObject::connect(card.cmdStartCharacteristic, &QPushButton::clicked, &card,
                         [this] { m_cart->PlayFrom(CardCart::Position::Start); });
        QObject::connect(card.cmdEndCharacteristic, &QPushButton::clicked, &card,
                         [this] { m_cart->PlayFrom(CardCart::Position::End); });
    }

    // The card's event filter on the widget and all its children.
    void watch(QWidget* widget)
    {
        widget->installEventFilter(&self());
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(&self());
    }

    // The close of an edited card asks to save first (Cancel, or a save that fails, keeps it open:
    // false); otherwise the card unloads and the close is accepted (true).
    bool mayClose(QCloseEvent* event)
    {
        if (AskAboutUnsavedWork() == ui::vbCancel) {
            event->ignore();
            return false;
        }
        self().unload();
        event->accept();
        return true;
    }

    // Closes the card, and in the main window its frame with it (closing only the card would leave
    // the frame standing empty); the card's close still asks about an edit first.
    void closeWindow() { ChildWindowPlacing::Close(&self(), ChildWindowPlacing::FrameOf(&self())); }

    // A new item saved from a cart closes the card (without the save question).
    void closeAfterNewSave(bool newRow)
    {
        if (CloseAfterSaveNew && newRow) {
            m_closing = true;
            closeWindow();
        }
    }

    // Prev and Next over the results list.
    void stepTo(bool forward)
    {
        StepHooks hooks;
        hooks.ItemWord = Card::ItemWord();
        hooks.Edited = m_edited;
        hooks.Save = [this] { return self().SaveDetails(); };
        hooks.ClearEdited = [this] { self().Beenedited(false); };
        hooks.Display = [this](int32_t number) { self().DisplayDetails(number); };
        hooks.Reference = [this] { return self().txtHDRef->text(); };
        hooks.Play = [this] { self().cmdPlayCart_Click(); };
        Step(*m_results, *m_cart, forward, hooks);
    }

    clsSVDatabase* m_database = nullptr;
    std::unique_ptr<CardResultsList> m_results;
    std::unique_ptr<CardCart> m_cart;
    bool m_setUpFailed = false;
    bool m_edited = false;
    bool m_loading = false;
    bool m_showing = false;
    bool m_titleFromCart = false;
    bool m_closing = false;
    bool m_unloaded = false;
    QString m_musicTitleMemory;
    int m_pickListReads = 0;
};

} // namespace CardWindow
