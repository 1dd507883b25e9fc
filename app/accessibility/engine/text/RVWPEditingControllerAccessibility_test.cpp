/*
 * Drives the editing controller's accessibility methods on a real text and checks what the user
 * would hear and see. Most tests share a fixture that opens an editor with a given range selected,
 * acts through engine methods or selectors, and then compares announcements, posted notifications,
 * the selection and the text. Work that is put off to the main thread shows up after
 * OBTestPump::drain(), so the order of acting, draining and checking matters. The last test needs
 * no editor and covers how attachments and a canvas controller hold on to each other.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityEditMenuController.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPasteboard.h"

namespace {

// The base fixture supplies the text, its rep, the touch input and the record of what was heard.
class RVWPEditingControllerAccessibility : public RVWPTextAccessibilityTest {
protected:
    // Editing begun by the screen reader, with the range selected.
    RVWPEditingController* editWithSelection(OBRange range) {
        // The rep is selected first, so that there is an editor for the range to go to. The result
        // can be null, which is why callers assert on it before use.
        rep->becameSelected();
        obSend<void>(rep, obSel("_accessibilitySetSelectedTextRange:"), range);
        return editor();
    }
};

}  // namespace

TEST_F(RVWPEditingControllerAccessibility, TogglingAPropertyAnnouncesItsWordAndState) {
    RVWPEditingController* e = editWithSelection({indexOf("gamma"), 5});
    ASSERT_NE(e, nullptr);
    e->toggleItalics(nullptr);
    e->toggleItalics(nullptr);
    e->toggleBoldface(nullptr);
    // Called directly with a property that has no word, so the list below must hold exactly the
    // three toggles before it.
    e->assignIntProperty_value_toSelection_forParagraph(17, 12, nullptr, false);  // the size: nothing to say
    EXPECT_EQ(announcements(), (std::vector<std::string>{"Italic, on", "Italic, off", "Bold, on"}));
    EXPECT_EQ(text->valueForProperty_atCharIndex_effectiveRange(19, indexOf("gamma"), nullptr).intValue(), 1) << "the engine's own work ran";
}

TEST_F(RVWPEditingControllerAccessibility, ASelectionInsideTheCurrentOneSnapsToTheLinkUnderIt) {
    auto link = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/stars"));
    const uint64_t at = indexOf("epsilon");
    text->addSmartField_toRange(link.get(), {at, 7});
    // The whole text is selected, so the link lies inside the selection from the start.
    RVWPEditingController* e = editWithSelection({0, text->length()});
    ASSERT_NE(e, nullptr);
    struct Case {
        OBRange current, asked, selected;
    };
    // The link covers {at, 7}. In the first case the asked start, at + 3, moves back to at while
    // the length stays 2; in the second the current selection ends at 3, before the link, so
    // nothing moves.
    const Case cases[] = {
        {{0, text->length()}, {at + 3, 2}, {at, 2}},   // inside the selection, over the link: from its start
        {{0, 3}, {at + 3, 2}, {at + 3, 2}},            // outside the selection: as asked
        {{0, text->length()}, {2, 3}, {2, 3}},         // no link there
    };
    for (const Case& c : cases) {
        // This setter takes the range as given, without snapping, so each case starts from its own
        // selection and not from the result of the one before.
        obSend<void>(e, obSel("rvaxSetSelectedTextRange:"), c.current);
        obSend<void>(e, obSel("rvaxSetSelectedTextRange:skipSelectionChangedNotification:"), c.asked, false);
        EXPECT_EQ(e->selection()->range(), c.selected) << c.asked.location;
    }
}

TEST_F(RVWPEditingControllerAccessibility, SelectionChangesMadeInsideTheBlockPostNothing) {
    RVWPEditingController* e = editWithSelection({0, 0});
    ASSERT_NE(e, nullptr);
    // Opening the editor and selecting may post notifications of their own; the counts start after
    // them.
    heard.clear();
    obSend<void>(e, obSel("rvaxPerformBlockAffectingTextSelection:"), std::function<void()>([&] {
                     // The inner call asks for silence while the outer block already has it. It
                     // must leave the flag up, or the insertion point set next would be heard.
                     obSend<void>(e, obSel("rvaxSetSelectedTextRange:skipSelectionChangedNotification:"), OBRange{2, 0}, true);
                     e->setInsertionPoint(4);
                 }));
    EXPECT_EQ(count(UXAccessibilitySelectionChangedNotification), 0u);
    EXPECT_EQ(e->insertionPoint(), 4u);
    // Same editor, outside the block: the flag has to be down again for this change to count.
    obSend<void>(e, obSel("_accessibilitySetSelectedTextRange:"), OBRange{6, 0});
    EXPECT_EQ(count(UXAccessibilitySelectionChangedNotification), 1u) << "the next change outside it does";
    e->insertText("x");
    EXPECT_EQ(count(UXAccessibilityValueChangedNotification), 1u);
    EXPECT_EQ(ask<std::string>(e, "accessibilityValue"), text->string());
}

TEST_F(RVWPEditingControllerAccessibility, WithTheScreenReaderTheMenuShowsOnlyForASubmenu) {
    UXAccessibilityStatus::setScreenReaderRunning(true);
    const uint64_t at = indexOf("lambda");
    // A double tap in the middle of the word selects all six of its letters, the gesture after
    // which the engine would show its menu.
    touch->tap(windowPointOfChar(at + 3), 2);
    OBTestPump::drain();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->selection()->range(), (OBRange{at, 6}));
    UXMenuController* menu = UXMenuController::sharedMenuController();
    EXPECT_FALSE(menu->isMenuVisible()) << "the menu does not pop up by itself";
    // Gives the permission first and then runs the engine's action, which shows the submenu at
    // once.
    editor()->styleAction(nullptr);
    EXPECT_TRUE(menu->isMenuVisible()) << "asked for: the submenu shows";
    EXPECT_EQ(menu->visibleItemTitles(), (std::vector<std::string>{"Bold", "Italic", "Underline"}));
    auto* shared = RVWPEditMenuController::sharedEditMenuController();
    menu->itemTapped(menu->buttonForTitle("Bold"));
    OBTestPump::drain();
    EXPECT_EQ(announcements(), std::vector<std::string>{"Bold, on"});
    // The permission outlives the submenu's showing; this update spends it and starts listening
    // for the menu to hide.
    editor()->p_updateHUDState();
    EXPECT_FALSE(ask<bool>(shared, "rvaxAllowsMenuVisible")) << "the next update spends the permission";
    heard.clear();
    // The hiding sets the same selection again, and that yields the single notification counted
    // below.
    shared->hideEditMenu();
    OBTestPump::drain();
    EXPECT_EQ(count(UXAccessibilitySelectionChangedNotification), 1u) << "the selection is shown afresh once the menu hid";
    editor()->p_updateHUDState();
    EXPECT_FALSE(menu->isMenuVisible()) << "and the menu stays away after it";
    heard.clear();
    // Shown and hidden on the platform's menu controller directly, past the override that holds
    // the engine's menu back, to prove that the observer has gone.
    UXMenuController::sharedMenuController()->setMenuVisible(true);
    UXMenuController::sharedMenuController()->setMenuVisible(false);
    EXPECT_EQ(count(UXAccessibilitySelectionChangedNotification), 0u) << "one hiding is heard, then no more";
    EXPECT_EQ(editor()->selection()->range(), (OBRange{at, 6})) << "the same selection, shown afresh";
}

TEST_F(RVWPEditingControllerAccessibility, AWordWithoutADefinitionIsSaidSoAndNoDictionaryOpens) {
    RVWPEditingController* e = editWithSelection({indexOf("omicron"), 7});
    ASSERT_NE(e, nullptr);
    UXAccessibilityStatus::setScreenReaderRunning(true);
    // Raised beforehand, because a flag that was down would look the same whether or not it was
    // put back.
    RVAccessibilitySetDictionaryDefinitionFlag(true);
    e->definitionAction(nullptr);
    EXPECT_EQ(announcements(), std::vector<std::string>{"No definition found"});
    EXPECT_EQ(vc->presentedViewController(), nullptr);
    EXPECT_TRUE(RVAccessibilityDictionaryDefinitionFlag()) << "the shared flag is put back";
    // Lowered by hand so that the raised flag does not leak into later tests.
    RVAccessibilitySetDictionaryDefinitionFlag(false);

    // The same word and selection again, so the screen reader is the one difference between the
    // two outcomes.
    UXAccessibilityStatus::setScreenReaderRunning(false);
    e->definitionAction(nullptr);
    EXPECT_NE(vc->presentedViewController(), nullptr) << "without the screen reader the engine's own action runs";
}

TEST_F(RVWPEditingControllerAccessibility, CopyAndSelectAllAreAnnounced) {
    RVWPEditingController* e = editWithSelection({indexOf("kappa"), 5});
    ASSERT_NE(e, nullptr);
    UXAccessibilityStatus::setScreenReaderRunning(true);
    static double later = 0;  // the clock may start each test at one time: past any earlier text operation
    // The static total grows by one second each time the test runs in the process, so a repeated
    // run also moves on.
    OBClock::shared().advance(later += 1.0);
    e->copy(nullptr);
    e->selectAll(nullptr);
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "kappa");
    ASSERT_EQ(announcements().size(), 2u);
    // rfind with position 0 tests for a prefix: the announcement must begin with the copied word,
    // and what follows it is left open.
    EXPECT_EQ(announcements()[0].rfind("kappa", 0), 0u) << announcements()[0];
    EXPECT_EQ(e->selection()->range(), text->range());
}

TEST_F(RVWPEditingControllerAccessibility, AParagraphBreakInAListAnnouncesTheNewItemsLabel) {
    showText("one\ntwo");
    auto list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Steps", nullptr, false);
    ASSERT_TRUE(list->setValue_forProperty(OBValue::array({3, 2}), 180));  // numbers, then bullets
    ASSERT_TRUE(list->setValue_forProperty(OBValue::array({"", "\u2013"}), 183));
    text->applyObject_toParagraphIndexRange_forKind(list.get(), {0, 2}, RVWPAttributeKindListStyle);
    icc()->layoutIfNeeded();
    // The caret stands after "one", at the end of the first item.
    RVWPEditingController* e = editWithSelection({3, 0});
    ASSERT_NE(e, nullptr);
    // The text becomes "one\n\ntwo": the new empty paragraph is the second item, hence "2." once
    // the queue is drained.
    e->insertText("\n");
    EXPECT_TRUE(announcements().empty()) << "said once the engine has made the paragraph";
    OBTestPump::drain();
    EXPECT_EQ(announcements(), std::vector<std::string>{"2."});

    // Moves the new paragraph one level in, where the list style has the dash instead of a number.
    text->setParagraphLevel_forParagraphIndexRange(1, {1, 1});
    auto label = ask<OBValue>(e, "rvaxListItemLabelForLineAtCurrentSelection");
    auto literal = label.objectAs<UXAccessibilityAttributedString>();
    ASSERT_NE(literal, nullptr) << "a bullet is read as written";
    EXPECT_EQ(literal->string(), "\u2013");
    EXPECT_TRUE(literal->attributeAtIndex(std::string(RVAccessibilityTokenLiteralText), 0).boolValue());
}

TEST_F(RVWPEditingControllerAccessibility, TheRepWithTheCaretAndOutOfBoundsReplacements) {
    RVWPEditingController* e = editWithSelection({indexOf("beta"), 0});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ask<Ref<OBObject>>(e, "rvaxEditingRepWithCaret").get(), rep);
    RVAccessibilityValidationCapture capture;
    const std::string before = text->string();
    // Starts five past the end, so it overlaps nothing and is not an empty range either; the text
    // must stay as it was and the refusal be reported.
    obSend<void>(e, obSel("rvaxReplaceRange:withText:"), OBRange{before.size() + 5, 2}, std::string("zz"));
    EXPECT_EQ(text->string(), before);
    EXPECT_TRUE(capture.logged("Out of bounds range"));
    obSend<void>(e, obSel("rvaxReplaceRange:withText:"), OBRange{0, 5}, std::string("ALPHA"));
    EXPECT_EQ(text->string().substr(0, 6), "ALPHA ");
    // The line holds more than the five letters of its first word, which also rules out the {0, 0}
    // given on failure.
    EXPECT_GT(ask<OBRange>(e, "rvaxStorageRangeOfLineFragmentAtCharIndex:", uint64_t(2)).length, 5u);
}

TEST(RVWPInteractiveCanvasControllerAccessibility, LinkedElementsAreRegisteredOnceAndDropOutWhenTheyGo) {
    // A plain test without the fixture, so it installs the two categories it needs itself; the
    // static keeps a repeated run from installing them twice.
    static bool once = (RVAccessibilityInstallSafeCategories({"RVWPInteractiveCanvasControllerAccessibility", "RVWPAttachmentAccessibility"}), true);
    (void)once;
    Ref<RVWPInteractiveCanvasController> icc = RVWPInteractiveCanvasController::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPAttachment> a = RVWPAttachment::makeWithContext(context.get());
    auto registered = [&] { return obSend<std::vector<Ref<OBObject>>>(icc.get(), obSel("_rvaxRegisteredLinkedTextContainerElements")).size(); };
    obSend<void>(a.get(), obSel("rvaxSetParentInteractiveCanvasController:"), Ref<OBObject>(icc));
    obSend<void>(a.get(), obSel("rvaxSetParentInteractiveCanvasController:"), Ref<OBObject>(icc));
    EXPECT_EQ(registered(), 1u) << "the same controller twice registers once";
    // Linking to null is how an element leaves its controller's list.
    obSend<void>(a.get(), obSel("rvaxSetParentInteractiveCanvasController:"), Ref<OBObject>());
    EXPECT_EQ(registered(), 0u);
    obSend<void>(a.get(), obSel("rvaxSetParentInteractiveCanvasController:"), Ref<OBObject>(icc));
    // Drops the test's reference to the attachment while it is still linked: a list that owned its
    // elements would keep it and count 1.
    a = nullptr;
    EXPECT_EQ(registered(), 0u) << "an element that went is not listed";

    Ref<RVWPAttachment> b = RVWPAttachment::makeWithContext(context.get());
    obSend<void>(b.get(), obSel("rvaxSetParentInteractiveCanvasController:"), Ref<OBObject>(icc));
    // The other direction: the attachment must not keep the controller alive, and must answer null
    // after it has gone.
    icc = nullptr;
    EXPECT_EQ(obSend<Ref<OBObject>>(b.get(), obSel("rvaxParentInteractiveCanvasController")), nullptr)
        << "a controller that went leaves no reference behind";
}
