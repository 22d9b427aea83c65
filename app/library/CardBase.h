#pragma once
// The members the song card and the link card share, as the window base of either card (Card the
// card's own class, a friend of its base; DataT its data layer, whose values and lists the base
// holds; Kind what its kind changes here, kSongCard or kLinkCard): the QWidget, the controls both
// cards have, the set-up, MakeNew and the end, the event filter and the close, the edited flags,
// OK, Apply, Cancel and closing, Prev and Next, the hour patterns, the cart buttons, the
// reference's change, the item editor's notice, Play from the menu, and the handlers of the
// controls both cards have alike, Find, New, Delete, the history, Add collection, the pick lists,
// the copyright boxes and their texts, the lists, collections and texts both cards show alike,
// and the save's outcome. The card keeps its own fields, lists and texts; it gives its number,
// title and notes boxes (numberBox(), titleBox(), notesBox()), its focus rule (focusIn), the
// number boxes and copyright entries of its own where it has any (ownNumberBoxes(),
// ownCopyrightBoxes(), ownCopyrightTexts()), the number of the item it shows (storedNumber()),
// and the showing and reading of its values (showValues, readValues, showDescriptions, focusOn,
// takeSaved).

#include "app/common/ChildWindowCommands.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/SaveQuestion.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardCart.h"
#include "app/library/CardControls.h"
#include "app/library/CardFields.h"
#include "app/library/CardHourGrid.h"
#include "app/library/CardPickLists.h"
#include "app/library/CardResultsList.h"
#include "app/library/CardWindow.h"
#include "app/library/ItemCardData.h"
#include "app/library/frmSetBPM.h"
#include "classes/iAudioCallback.h"
#include "classes/iPlayoutSystem.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QString>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class QTreeView;

namespace CardWindow {

// What a card's kind changes in the members its base gives.
struct CardKind {
    enHDItemType CartType;          // its cart's item type
    const char* Word;               // the card's items in its questions and texts ("Song", "Link")
    const char* DeleteWord;         // the item in the delete question ("Are you sure ... this <word>?")
    bool DeleteRefusedWhileRunning; // Delete does nothing while a scheduling run is active
    bool KeepsChosenCollection;     // the collections listed again keep the one chosen before
    bool PlaysOnlyShownCart;        // Play from the menu needs the cart's Play button shown
};
// The song card's kind and the link card's (a script-only link hides the cart's Play button).
inline constexpr CardKind kSongCard{hitSong, "Song", "song", false, false, false};
inline constexpr CardKind kLinkCard{hitLink, "Link", "Link", true, true, true};

template <typename Card, typename DataT, const CardKind& Kind>
class CardBase : public QWidget,
                 public CardControls,
                 public ChildWindowCommands,
                 public iItemCard,
                 public iRecordEditor,
                 public iAudioCallback,
                 public iUnsavedWork {
public:
    using ValuesT = typename DataT::ValuesType;
    using ListsT = typename DataT::ListsType;
    // The card's kind, and its cart's item type.
    static constexpr const CardKind& kKind = Kind;
    static constexpr enHDItemType kCartType = Kind.CartType;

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
    // The card's end ejects the sounding cart and lets the results list go; from here on its
    // controls' events pass the card by.
    ~CardBase() override
    {
        m_ending = true;
        unload();
    }
    // The word for the card's items in its questions and texts.
    static QString ItemWord() { return QString::fromLatin1(Card::kKind.Word); }
    bool SetUpFailed() const { return m_setUpFailed; }
    QTreeView* listItems() const { return m_results ? m_results->List() : nullptr; }
    bool IsEdited() const { return m_edited; }
    // How often the pick lists read the database (tests).
    int PickListReads() const { return m_pickListReads; }
    // Set by the audio browser: a new item saved from a cart closes the card.
    bool CloseAfterSaveNew = false;
    const ListsT& Lists() const { return m_lists; }

    // The copyright boxes in the order of the card's pick-list fields (CardPickLists::Field): the
    // seven both cards have, then the card's own (Card::ownCopyrightBoxes()).
    auto CopyrightBoxes() const
    {
        const Card& card = self();
        return withOwn<CardComboBox*>({card.comboMusicTitle, card.comboPerformer, card.comboComposer,
                                       card.comboPublisher, card.comboRecordLabel, card.comboRecordNumber,
                                       card.comboPromoter},
                                      [&] {
                                          if constexpr (requires { card.ownCopyrightBoxes(); })
                                              return card.ownCopyrightBoxes();
                                          else
                                              return std::array<CardComboBox*, 0>{};
                                      });
    }
    // The values' copyright texts in the order of CopyrightBoxes() (Card::ownCopyrightTexts()
    // those of the card's own boxes).
    static auto CopyrightTexts()
    {
        return withOwn<QString ValuesT::*>({&ValuesT::MusicTitle, &ValuesT::Performer, &ValuesT::Composer,
                                            &ValuesT::Publisher, &ValuesT::RecordLabel, &ValuesT::RecordingNumber,
                                            &ValuesT::Promoter},
                                           [] {
                                               if constexpr (requires { Card::ownCopyrightTexts(); })
                                                   return Card::ownCopyrightTexts();
                                               else
                                                   return std::array<QString ValuesT::*, 0>{};
                                           });
    }

    // iItemCard: the item of that number loaded and shown on the first page, unedited (0: the
    // blank card); the results list Prev and Next walk.
    void DisplayDetails(int32_t ItemNumber) override
    {
        if (m_setUpFailed)
            return;
        Card& card = self();
        ValuesT values;
        m_data.Load(ItemNumber, m_lists, values);
        card.showValues(values);
        keepShownAsRead();
        if (card.tbsTab->isVisible() && card.tbsTab->isEnabled())
            card.tbsTab->setCurrentIndex(0);
        card.Beenedited(false);
    }
    void SetListItems(QTreeView* list) override { m_results->Set(list); }
    // iRecordEditor: the number of the item loaded or last saved (none on a blank card).
    QString EditedRecord() const override
    {
        const int32_t number = self().storedNumber();
        return number > 0 ? QString::number(number) : QString();
    }
    // iAudioCallback: the item editor saved the item or was cancelled.
    void HardDiskItemUpdated(const QString& HDRef) override { TakeItemNotice(self(), HDRef, Card::kCartType); }
    // ChildWindowCommands: the File menu's Print is not offered; Play plays the cart.
    bool PlayItemAudio() override
    {
        const QPushButton* play = self().cmdPlayCart;
        if (!play->isEnabled() || (Card::kKind.PlaysOnlyShownCart && play->isHidden()))
            return false;
        cmdPlayCart_Click();
        return true;
    }

    // The save of the card's values: true when the item was saved and the card still shows it;
    // false when a check, the run flag, the database or a cleared new card kept it (the reason was
    // shown). A new item saved with the card blanked for the next shows the blank card; otherwise
    // the card takes what the save gave (takeSaved: false on a refusal) and, when saved, is
    // unedited with its history offered.
    bool SaveDetails()
    {
        Card& card = self();
        auto values = card.readValues();
        const auto result = m_data.Save(values, m_lists, CloseAfterSaveNew);
        if (result.Stop == ItemCard::SaveStop::BlankedForNext) {
            card.showValues(values);
            card.Beenedited(false);
            return false;
        }
        if (!card.takeSaved(values, result))
            return false;
        card.Beenedited(false);
        card.cmdViewHistory->setEnabled(true);
        closeAfterNewSave(result.NewRow);
        return true;
    }
    // The edited flag and the buttons it rules; an edit disables the history.
    void Beenedited(bool edited)
    {
        Card& card = self();
        m_edited = edited;
        card.cmdOK->setEnabled(edited);
        card.cmdApply->setEnabled(edited);
        card.cmdDelete->setEnabled(!edited);
        if (edited)
            card.cmdViewHistory->setEnabled(false);
    }
    // The collections of the chosen category listed, the first entry chosen (the kind may keep the
    // one chosen before, when the list still carries it).
    void LoadCollections()
    {
        Card& card = self();
        const int32_t chosen = ItemData(card.comboCollection);
        {
            const QSignalBlocker blocker(card.comboCollection);
            Fill(card.comboCollection, m_data.CollectionsOf(ChosenOr(card.comboCategory, CardValues::NoChoice)));
            card.comboCollection->setCurrentIndex(card.comboCollection->count() > 0 ? 0 : -1);
            if (Card::kKind.KeepsChosenCollection)
                SelectItemData(card.comboCollection, chosen);
        }
        markEdited();
    }
    // Fills the card's fields from the cart (ForceReadDescriptions empties the copied ones first).
    void GetCartDetails(bool ForceReadDescriptions)
    {
        Card& card = self();
        ValuesT values = card.readValues();
        if constexpr (requires { m_data.GetCartDetails(values, ForceReadDescriptions, m_loading, m_lists); })
            m_data.GetCartDetails(values, ForceReadDescriptions, m_loading, m_lists);
        else
            m_data.GetCartDetails(values, ForceReadDescriptions, m_loading);
        card.showDescriptions(values);
    }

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
    // Find: a loaded item that was edited is saved or dropped first; on a blank card the typed
    // values are the search itself (the number, else the media, item, track and reference).
    void cmdFind_Click()
    {
        Card& card = self();
        if (!MayReplace(m_edited, card.storedNumber() > 0, Card::ItemWord(), [this] { return self().SaveDetails(); }))
            return;
        bool tooLarge = false;
        const int32_t number = BoxNumber(card.numberBox()->text(), &tooLarge);
        if (tooLarge) {
            ui::MsgBox(QStringLiteral("The %1 No is too large.").arg(Card::ItemWord()), ui::vbExclamation);
            return;
        }
        if (number != 0) {
            card.DisplayDetails(number);
            return;
        }
        const int32_t found =
            FindByMedia(database(), Card::ItemWord() + QStringLiteral("s"),
                        card.comboMedia->currentIndex() > 0 ? ItemData(card.comboMedia) : 0, card.txtItemNumber->text(),
                        card.txtTrackNumber->text(), card.txtHDRef->text());
        if (found > 0)
            card.DisplayDetails(found);
    }
    // New: the blank card once an edited loaded item was saved or dropped.
    void cmdClear_Click()
    {
        if (MayReplace(m_edited, self().storedNumber() > 0, Card::ItemWord(), [this] { return self().SaveDetails(); }))
            self().DisplayDetails(0);
    }
    void cmdAddCollection_Click()
    {
        Card& card = self();
        const int32_t collection =
            AddCollection(Card::kCartType == hitLink, ChosenOr(card.comboCategory, CardValues::NoChoice));
        if (collection <= 0)
            return;
        card.LoadCollections();
        SelectItemData(card.comboCollection, collection);
    }
    // Delete: the item the number box names, after the question ("Are you sure you want to delete
    // this <word>?"); the card blanks only when the item is gone (the audio question may keep it).
    void cmdDelete_Click()
    {
        Card& card = self();
        if (BoxNumber(card.numberBox()->text()) <= 0 ||
            (Card::kKind.DeleteRefusedWhileRunning && RefusedWhileSchedulingRuns()))
            return;
        if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this %1?")
                           .arg(QString::fromLatin1(Card::kKind.DeleteWord)),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
            return;
        if (m_data.Delete(card.readValues()))
            card.DisplayDetails(0);
    }
    void cmdViewHistory_Click()
    {
        const int32_t number = BoxNumber(self().numberBox()->text());
        if (number > 0)
            (Card::kCartType == hitLink ? Sonavel_FN::ShowLinkHistory : Sonavel_FN::ShowSongHistory)(number);
    }
    // The pick list of a copyright box filled (its first drop-down).
    void FillPickList(int box)
    {
        const auto boxes = self().CopyrightBoxes();
        if (box < 0 || box >= static_cast<int>(boxes.size()))
            return;
        const auto table = Card::kCartType == hitLink ? CardPickLists::Table::Links : CardPickLists::Table::Songs;
        if (CardPickLists::FillDistinctValues(boxes[static_cast<size_t>(box)], database(), table,
                                              static_cast<CardPickLists::Field>(box)))
            ++m_pickListReads;
    }
    void cmdCopyTitleToMusicTitle_Click() { self().comboMusicTitle->setEditText(self().titleBox()->text()); }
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
    CardBase(clsSVDatabase* database, QWidget* parent) : QWidget(parent), m_database(database), m_data(database) {}

    // Every key and focus change of the card's controls first (filterEvent), until its end.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return (!m_ending && filterEvent(watched, event)) || QWidget::eventFilter(watched, event);
    }
    // The close of an edited card asks to save first (mayClose).
    void closeEvent(QCloseEvent* event) override
    {
        if (mayClose(event))
            QWidget::closeEvent(event);
    }

    // The seven entries both cards have, then the card's own.
    template <typename T, typename Own> static auto withOwn(const std::array<T, 7>& shared, Own own)
    {
        const auto mine = own();
        std::array<T, 7 + std::tuple_size_v<decltype(mine)>> all{};
        std::copy(shared.begin(), shared.end(), all.begin());
        std::copy(mine.begin(), mine.end(), all.begin() + shared.size());
        return all;
    }

    Card& self() { return static_cast<Card&>(*this); }
    const Card& self() const { return static_cast<const Card&>(*this); }
    clsSVDatabase& database() const { return OpenDatabaseOf(m_database); }

    // The constructor's work: the card's name and its title "Untitled <item word>", the controls,
    // the results list, the cart (of the card's item type), the handlers, the load (a failure is
    // reported and marks the set-up failed) and the card's event filter on all its controls.
    void setUp(const char* name, bool wholeSeconds)
    {
        Card& card = self();
        card.setObjectName(QString::fromLatin1(name));
        card.setWindowTitle(QStringLiteral("Untitled ") + Card::ItemWord());
        card.buildControls();
        m_results = std::make_unique<CardResultsList>(card.cmdPreviousItem, card.cmdNextItem);
        m_results->Set(nullptr);
        m_cart = std::make_unique<CardCart>(CartControlsOf(card), Card::kCartType, wholeSeconds);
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

    // The end of the load: the cart row and the characteristics arranged, the panels given the
    // button face, the first page, the blank card until the opener shows an item (its collection
    // list and date pickers filled), and the card kept inside the main window.
    void finishLoad(std::initializer_list<QWidget*> buttonFaced)
    {
        Card& card = self();
        clsSVDatabase& db = database();
        ArrangeCartRow(card);
        ArrangeCharacteristics(card, m_lists.Characteristics, db.UseSingleCharacteristics != 0);
        for (QWidget* w : buttonFaced)
            ButtonFace(w);
        card.tbsTab->setCurrentIndex(0);
        card.DisplayDetails(0);
        card.Beenedited(false);
        if (State().MainMdiArea)
            Sonavel_FN::KeepFormInsideMDI(State().MainMdiArea, &card);
    }

    // The lists of the card's data read, and the lists both cards have filled from them.
    void fillSharedLists()
    {
        Card& card = self();
        m_lists = m_data.ReadLists();
        Fill(card.comboMedia, m_lists.Media);
        Fill(card.comboCategory, m_lists.Categories);
        Fill(card.ComboType, m_lists.Types);
        Fill(card.comboGender, m_lists.Genders);
        Fill(card.comboEndType, m_lists.EndTypes);
    }

    // The card as its boxes show the row it read is what a save compares the user's values with
    // (the boxes may give a stored value back in another form).
    void keepShownAsRead()
    {
        if (!m_values.Stored)
            return;
        ValuesT shown = self().readValues();
        shown.AsRead.reset();
        m_values.AsRead = std::make_shared<const ValuesT>(std::move(shown));
    }

    // An edit by hand (a change made while the card shows an item is none).
    void markEdited()
    {
        if (!m_showing)
            self().Beenedited(true);
    }

    // The start of showing an item: the card shows (its handlers hold still) and keeps the values.
    template <typename Values> void beginShowing(const Values& v, int32_t storedNumber)
    {
        m_showing = true;
        m_loading = storedNumber > 0;
        m_values = v;
    }
    // The copyright texts into their boxes, and read back.
    template <typename Values> void showCopyright(const Values& v)
    {
        const auto boxes = self().CopyrightBoxes();
        const auto texts = Card::CopyrightTexts();
        for (size_t i = 0; i < boxes.size(); ++i)
            SetText(boxes[i], v.*texts[i]);
    }
    template <typename Values> void readCopyright(Values& v) const
    {
        const auto boxes = self().CopyrightBoxes();
        const auto texts = Card::CopyrightTexts();
        for (size_t i = 0; i < boxes.size(); ++i)
            v.*texts[i] = boxes[i]->currentText();
    }
    // The other locations, the notes, the web notes and the columns both cards show alike.
    template <typename Values> void showNotesAndShared(const Values& v)
    {
        Card& card = self();
        SetText(card.txtOtherLocations, v.OtherLocations);
        card.notesBox()->SetTextRTF(v.NotesRtf);
        SetText(card.txtWebNotes, v.WebNotes);
        ShowShared(self(), v, m_lists.Characteristics, database().UseSingleCharacteristics != 0);
    }
    // The end of showing an item: the cart's reference and times, then the handlers go on.
    template <typename Values> void endShowing(const Values& v)
    {
        Card& card = self();
        SetText(card.txtHDRef, v.HDReference);
        m_cart->ShowReference();
        ShowTimes(self(), {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro}, v.TimesEditable);
        m_titleFromCart = v.TitleFromCart;
        m_loading = false;
        m_showing = false;
    }
    // What both cards read back alike for a save or the cart.
    template <typename Values> void readCommon(Values& v) const
    {
        const Card& card = self();
        v.TitleFromCart = m_titleFromCart;
        v.Media = ChosenOr(card.comboMedia, CardValues::NoChoice);
        v.ItemNumber = card.txtItemNumber->text();
        v.TrackNumber = card.txtTrackNumber->text();
        v.Title = card.titleBox()->text();
        v.HDReference = card.txtHDRef->text();
        v.BPM = card.txtBPM->text();
        v.Category = ChosenOr(card.comboCategory, CardValues::NoChoice);
        v.Gender = ChosenOr(card.comboGender, CardValues::NoChoice);
        v.Type = ChosenOr(card.ComboType, CardValues::NoChoice);
        v.Collection = ItemData(card.comboCollection);
        v.OtherLocations = card.txtOtherLocations->toPlainText();
        v.NotesRtf = card.notesBox()->TextRTF();
        v.WebNotes = card.txtWebNotes->toPlainText();
        ReadShared(self(), v);
        v.Throw = card.txtThrow->text();
        readCopyright(v);
        ReadTimes(self(), {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro}, v.TimesEditable);
    }
    // The texts the cart gave: the notes (only when they differ), the web notes and the copyright.
    template <typename Values> void showCartTexts(const Values& v)
    {
        Card& card = self();
        if (card.notesBox()->TextRTF() != v.NotesRtf)
            card.notesBox()->SetTextRTF(v.NotesRtf);
        SetText(card.txtWebNotes, v.WebNotes);
        showCopyright(v);
    }

    // The control a refused save names shown with the focus.
    template <typename Focus, size_t N> void focusOnTarget(Focus focus, const std::pair<Focus, QWidget*> (&targets)[N])
    {
        for (const auto& [name, target] : targets)
            if (name == focus)
                FocusOnControl(self().tbsTab, &self(), target);
    }

    // The card's event filter: on a control of its window, the focus rule of the card
    // (Card::focusIn) and the keys both cards have (the BPM, item, track and Throw boxes and those
    // of Card::ownNumberBoxes() take digits only, as does the reference of a system with numeric
    // references). True when the event was used up.
    bool filterEvent(QObject* watched, QEvent* event)
    {
        Card& card = self();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != card.window())
            return false;
        if (event->type() == QEvent::FocusIn)
            card.focusIn(widget);
        bool numberBox = widget == card.txtHDRef && (State().PrimaryAudioFlags & afNumericReference);
        for (const QWidget* box : {card.txtBPM, card.txtItemNumber, card.txtTrackNumber, card.txtThrow})
            numberBox = numberBox || widget == box;
        if constexpr (requires { card.ownNumberBoxes(); })
            for (const QWidget* box : card.ownNumberBoxes())
                numberBox = numberBox || widget == box;
        return FilterCardEvent(card, widget, event, numberBox);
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
        markEdited();
    }

    // The handlers of the controls both cards have alike: the reference and the times, the hour
    // grid, the lists, the date pickers, the shared commands and the cart's play buttons.
    void connectShared()
    {
        Card& card = self();
        auto edited = [this] { markEdited(); };
        QObject::connect(card.txtHDRef, &QLineEdit::textChanged, &card, [this] { self().txtHDRef_Change(); });
        for (QLineEdit* box : {card.numberBox(), card.txtBPM, card.txtItemNumber, card.txtTrackNumber, card.txtThrow})
            QObject::connect(box, &QLineEdit::textChanged, &card, edited);
        for (QPlainTextEdit* box : {card.txtOtherLocations, card.txtWebNotes})
            QObject::connect(box, &QPlainTextEdit::textChanged, &card, edited);
        const auto boxes = card.CopyrightBoxes();
        for (size_t i = 0; i < boxes.size(); ++i) {
            boxes[i]->DropDown = [this, i] { self().FillPickList(static_cast<int>(i)); };
            QObject::connect(boxes[i], &QComboBox::editTextChanged, &card, edited);
        }
        for (QLineEdit* box : TimeBoxesOf(card))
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
        unload();
        event->accept();
        return true;
    }

    // The card's end (once): the sounding cart ejected, the results list let go.
    void unload()
    {
        if (m_unloaded || m_setUpFailed)
            return;
        m_unloaded = true;
        m_cart->EjectSounding();
        CloseAfterSaveNew = false;
        m_results->Set(nullptr);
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
    DataT m_data;
    ListsT m_lists;
    ValuesT m_values;
    std::unique_ptr<CardResultsList> m_results;
    std::unique_ptr<CardCart> m_cart;
    bool m_setUpFailed = false;
    bool m_edited = false;
    bool m_loading = false;
    bool m_showing = false;
    bool m_titleFromCart = false;
    bool m_closing = false;
    bool m_unloaded = false;
    bool m_ending = false;
    QString m_musicTitleMemory;
    int m_pickListReads = 0;
};

} // namespace CardWindow
