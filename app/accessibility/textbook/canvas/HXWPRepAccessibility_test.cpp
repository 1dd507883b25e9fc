/*
 * Checks the rotors, spoken text and hit testing of a book's text rep. The first tests call the
 * plain functions of HXAXRotorMenus with tables of cases, and the rest use a fixture that shows
 * one text on a canvas and adds links or highlights to it. The fixture's requests go to the rep by
 * selector name, so they also cover the registration of those methods. Rotor items are built on
 * the first request and then kept, so it matters whether a test adds its fields before or after it
 * first asks for titles or items.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasTesting.h"
#include "app/accessibility/textbook/canvas/HXAXRotorMenus.h"
#include "app/accessibility/textbook/canvas/HXWPRepHighlightItemAccessibilityElement.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/navigator/HXDocumentNavigator.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

namespace {

// Each test starts with the base text shown again through showBookText, so that rep is the text's
// own rep. The helpers ask that rep by selector, and calling titles() is enough to make it build
// and keep its items.
class HXWPRepAccessibility : public HXAXCanvasTest {
protected:
    void SetUp() override {
        HXAXCanvasTest::SetUp();
        showBookText(text->string());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // rep being an HXWPRep.
        ASSERT_NE(dynamic_cast<HXWPRep*>(rep), nullptr);
    }
    // The URL decides the rotor the field ends up in: one under "glossary/" is listed as a
    // glossary term, the others as links. The word must occur in the text, and its length is taken
    // in bytes, which equals characters for the ASCII words used here.
    Ref<RVWPHyperlinkField> addLink(const char* url, std::string_view word) {
        auto link = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString(url));
        text->addSmartField_toRange(link.get(), {indexOf(word), word.size()});
        return link;
    }
    std::vector<std::string> titles() { return ask<std::vector<std::string>>(rep, "accessibilityCustomRotorTitles"); }
    std::vector<Ref<OBObject>> items(int64_t index) { return ask<std::vector<Ref<OBObject>>>(rep, "accessibilityCustomRotorItemsAtIndex:", index); }
    static std::vector<std::string> labels(const std::vector<Ref<OBObject>>& list) {
        std::vector<std::string> out;
        for (const Ref<OBObject>& item : list) out.push_back(UXAccessibility::label(item.get()));
        return out;
    }
    // Expected titles are looked up through the same localization call as other expected strings
    // here, so the comparisons do not depend on the wording in one language.
    const std::string links = HXAccessibilityLocalizedString("links.menu.title"), glossary = HXAccessibilityLocalizedString("glossary.terms.menu.title"),
                      highlights = HXAccessibilityLocalizedString("highlights.menu.title");
};

}  // namespace

TEST(HXAXRotorMenus, TheReadersIndexNamesTheNonEmptyMenusInOrder) {
    using M = HXAXRotorMenus;
    // The flags stand in the order links, glossary terms, highlights, which is also the order in
    // which the menus are numbered for the reader.
    struct Case {
        std::array<bool, 3> nonEmpty;
        uint64_t index, menu;
    };
    // Empty menus take no index. With links and highlights filled and no glossary terms, index 0
    // is Links and index 1 is already Highlights. An index past the last filled menu, such as 3
    // with all three filled, gives NotFound.
    const Case cases[] = {
        {{false, false, true}, 0, M::Highlights}, {{false, false, true}, 1, M::NotFound},
        {{true, false, true}, 0, M::Links},       {{true, false, true}, 1, M::Highlights},
        {{true, true, true}, 1, M::GlossaryTerms}, {{false, true, false}, 0, M::GlossaryTerms},
        {{false, false, false}, 0, M::NotFound},  {{true, true, true}, 3, M::NotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(M::menuForIndex(c.nonEmpty, c.index), c.menu) << c.index;
}

TEST(HXAXRotorMenus, APageNumberIsTheWholeTextComparedAsANumberWritten) {
    struct Case {
        const char* text;
        uint64_t location, page;
        bool number;
    };
    // The page is a zero-based index, so "12" matches page 11 and "1" matches page 0. "012" has
    // the same value but is not how the number is written, and so fails. A range starting at 3
    // fails even though text and page agree.
    const Case cases[] = {
        {"12", 0, 11, true}, {"012", 0, 11, false}, {"12", 0, 12, false}, {"12", 3, 11, false},
        {"1", 0, 0, true},   {"12a", 0, 11, false}, {"", 0, 0, false},    {"12", 0, HXAXRotorMenus::NotFound, false},
    };
    for (const Case& c : cases) {
        const std::string_view t(c.text);
        // The range length is the length of the text itself, so among the cases only the location
        // can make the range differ from the whole text.
        EXPECT_EQ(HXAXRotorMenus::isPageNumberText(t, {c.location, t.size()}, c.page), c.number) << c.text << " on " << c.page;
    }
}

TEST(HXAXRotorMenus, AHighlightSpeaksItsTextAndItsNoteAsWritten) {
    EXPECT_EQ(HXAXRotorMenus::highlightLabel("stars", "", "note: %@"), "stars");
    EXPECT_EQ(HXAXRotorMenus::highlightLabel("stars", "look up", "note: %@"), "stars, note: look up");
    // Percent signs in the highlighted text and in the note must come out unchanged. Only the %@
    // of the note format is replaced, and the text put there is not scanned again.
    EXPECT_EQ(HXAXRotorMenus::highlightLabel("100%@", "%s %n %@", "note: %@"), "100%@, note: %s %n %@") << "book text is no format";
    const std::string huge(5000, 'x');
    // Both 5000-character strings are cut to 1024. With 2 for the comma and space and 6 for "note:
    // ", the label has 2056 characters.
    EXPECT_EQ(HXAXRotorMenus::highlightLabel(huge, huge, "note: %@").size(), 1024u + 2 + 6 + 1024u) << "each bounded";
}

TEST_F(HXWPRepAccessibility, LinksAndGlossaryTermsEachHaveTheirOwnRotor) {
    // This first request also makes the rep keep its empty result, which the check after the links
    // are added depends on.
    EXPECT_TRUE(titles().empty()) << "plain text has no rotors";
    ASSERT_NE(dynamic_cast<HXInteractiveCanvasController*>(icc()), nullptr) << "the textbook's own";
    EXPECT_TRUE(obSend<bool>(icc(), obSel("hxaxIsMostOuterICC")));
    addLink("chapter2.xhtml", "gamma");
    addLink("glossary/epsilon.xhtml", "epsilon");
    addLink("https://example.org/theta", "theta");
    EXPECT_TRUE(titles().empty()) << "the items were built on the first request and are kept until a child goes";

    // Enumerating links reads the fields directly and not the kept items, so it finds the new
    // links while the titles are still empty.
    int found = 0;
    ask<void>(rep, "hxaxEnumerateLinksInRange:usingBlock:", text->range(),
              std::function<void(uint64_t, std::string, OBRange, bool*)>([&](uint64_t, std::string, OBRange, bool*) { ++found; }));
    EXPECT_EQ(found, 2) << "two links, the third field is the glossary's";
    // Announcing the removal of a child drops the kept items, and a null child is enough for that.
    // Without this call the titles below would still be empty.
    ask<void>(rep, "rvaxChildWillBeRemoved:", static_cast<OBObject*>(nullptr));
    EXPECT_EQ(titles(), (std::vector<std::string>{links, glossary}));
    EXPECT_EQ(labels(items(0)), (std::vector<std::string>{"gamma", "theta"})) << "every link not the glossary's";
    EXPECT_EQ(labels(items(1)), (std::vector<std::string>{"epsilon"}));
    // Only two menus are filled, so index 2 is past the end and must give an empty list.
    EXPECT_TRUE(items(2).empty());
    EXPECT_TRUE(UXAccessibility::traits(items(0)[0].get()) & UXAccessibilityTraitLink);
    auto* term = dynamic_cast<HXWPRepCustomRotorItemAccessibilityElement*>(items(1)[0].get());
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->roleDescription(), HXAccessibilityLocalizedString("glossary.term"));
    EXPECT_EQ(UXAccessibility::hint(term), HXAccessibilityLocalizedString("glossary.term.rotor.element.hint.vyn"));
    EXPECT_EQ(term->rangeInRep(), (OBRange{indexOf("epsilon"), 7}));
    // The frame is computed from the rep's bounds for the range, so a positive width shows that
    // the item still reaches its rep and that the word has been laid out.
    EXPECT_GT(term->accessibilityFrame().size.width, 0);
}

// A rep not laid out answers a range not found: the links of a range outside the text are none, one running
// past the end is cut, and the storage is asked nothing it does not hold (its assertion would fail the test).
TEST_F(HXWPRepAccessibility, ARangeOutsideTheTextHasNoLinksAndOneRunningPastTheEndIsCut) {
    addLink("chapter2.xhtml", "tau");
    const uint64_t length = text->length();
    struct Case {
        OBRange range;
        int links;
    };
    // The third range starts on "tau" and runs far past the end. It is cut to the text and still
    // finds the link, while the two ranges that start outside the text find nothing.
    for (const Case& c : {Case{{OBNotFound, 0}, 0}, Case{{length + 5, 3}, 0}, Case{{indexOf("tau"), 1000}, 1}, Case{{0, length}, 1}}) {
        int found = 0;
        ask<void>(rep, "hxaxEnumerateLinksInRange:usingBlock:", c.range,
                  std::function<void(uint64_t, std::string, OBRange, bool*)>([&](uint64_t, std::string, OBRange, bool*) { ++found; }));
        EXPECT_EQ(found, c.links) << c.range.location << "," << c.range.length;
    }
}

TEST_F(HXWPRepAccessibility, ALinkItemFollowsThroughTheBooksLinkPathAndAnItemWhoseRepWentAnswersNo) {
    Ref<RVWPHyperlinkField> link = addLink("chapter2.xhtml", "gamma");
    // The test holds its own reference to the item, so the item outlives the rep that is replaced
    // below.
    Ref<OBObject> item = items(0).at(0);
    EXPECT_TRUE(ask<bool>(item.get(), "accessibilityActivate"));
    EXPECT_EQ(navigator->followed, (std::vector<std::string>{"chapter2.xhtml"})) << "the document view's own link path";

    RVAccessibilityValidationCapture capture(true, false);
    showBookText("other words");  // the rep the item pointed into is gone
    EXPECT_FALSE(ask<bool>(item.get(), "accessibilityActivate"));
    EXPECT_TRUE(capture.logged("Could not perform AX activate on link item, falling back to tap"));
    // The count is still 1 from the first activation, so the failed one followed nothing.
    EXPECT_EQ(navigator->followed.size(), 1u);
    EXPECT_EQ(ask<Ref<OBObject>>(item.get(), "linkField"), nullptr);
}

TEST_F(HXWPRepAccessibility, HighlightItemsSpeakTheirTextAndNoteAndAreRebuiltWhenHighlightsChange) {
    HXWPHighlightController* controller = addHighlights();
    ASSERT_NE(controller, nullptr);
    addLink("chapter2.xhtml", "gamma");
    // This highlight has no note, so its label is the bare word "beta", while "delta" is followed
    // by the formatted note.
    store->add("a", {indexOf("beta"), 4});
    store->add("b", {indexOf("delta"), 5}, "see page 4");
    store->add("c", {9000, 3}, "elsewhere");  // not in this rep
    // No glossary term exists, so highlights move up to index 1, which the items(1) calls below
    // rely on.
    EXPECT_EQ(titles(), (std::vector<std::string>{links, highlights}));
    EXPECT_EQ(labels(items(1)), (std::vector<std::string>{"beta", "delta, " + obStringWithFormat(HXAccessibilityLocalizedString("note.format"), "see page 4")}));
    EXPECT_FALSE(ask<bool>(items(1)[0].get(), "accessibilityActivate")) << "not drawn yet: no highlight under it, the reader taps";
    (void)controller->highlightLayersInCanvasUnscaledRect_scale({{0, 0}, {1000, 1000}}, 1);  // the page draws them
    // Both references are taken before the store changes, so the old highlight item can be
    // examined after it is dropped and the link item compared by identity.
    Ref<OBObject> kept = items(1)[0];
    Ref<OBObject> link = items(0)[0];
    EXPECT_TRUE(ask<bool>(kept.get(), "accessibilityActivate"));
    ASSERT_NE(controller->highlightColorEditorController(), nullptr) << "the editor of the highlight under the item";
    EXPECT_EQ(controller->highlightColorEditorController()->annotation()->annotationUuid(), "a");

    store->remove("a");
    EXPECT_EQ(labels(items(1)).size(), 1u) << "rebuilt after the change";
    EXPECT_EQ(UXAccessibility::container(kept.get()), nullptr) << "a dropped item lets go of its rep";
    EXPECT_FALSE(ask<bool>(kept.get(), "accessibilityActivate")) << "its rep let go: the reader taps";
    // This compares objects and not labels: a change of highlights must leave the link items in
    // place and not build equal new ones.
    EXPECT_EQ(items(0)[0], link) << "the links stay";
}

TEST_F(HXWPRepAccessibility, HighlightsGlossaryTermsAndLinksAreMarkedInTheSpokenText) {
    ASSERT_NE(addHighlights(), nullptr);
    store->add("a", {indexOf("beta"), 4});
    addLink("chapter2.xhtml", "gamma");
    addLink("glossary/epsilon.xhtml", "epsilon");
    // The answer is one attributed string for the whole text, so an index found with indexOf can
    // be used in it directly.
    auto spoken = ask<OBValue>(rep, "rvaxSubstringInStorageWithRange:", text->range()).objectAs<UXAccessibilityAttributedString>();
    ASSERT_NE(spoken, nullptr);
    const std::string highlighted(UXAccessibilityTokenHighlightedText), linkKey(UXAccessibilityTokenLink);
    EXPECT_EQ(spoken->attributeAtIndex(highlighted, int64_t(indexOf("beta"))).stringValue(), HXAccessibilityLocalizedString("highlight"));
    EXPECT_EQ(spoken->attributeAtIndex(highlighted, int64_t(indexOf("epsilon"))).stringValue(), HXAccessibilityLocalizedString("glossary.term"));
    EXPECT_TRUE(spoken->attributeAtIndex(linkKey, int64_t(indexOf("gamma"))).boolValue());
    // The engine's own link trait is stored under its number written as decimal text, beside the
    // platform's link key.
    EXPECT_TRUE(spoken->attributeAtIndex(std::to_string(RVAccessibilityTraitLink), int64_t(indexOf("gamma"))).boolValue());
    EXPECT_FALSE(spoken->attributeAtIndex(linkKey, int64_t(indexOf("epsilon"))).boolValue()) << "a glossary term is no link";
}

TEST_F(HXWPRepAccessibility, APageNumberBoxSpeaksAsAPageNumberAndIsLeftOutOfReading) {
    ASSERT_NE(booksNavigator, nullptr);
    // The navigator has to be in place before the page index is asked, because the page number
    // check compares the text with the current page.
    owner()->setDocumentNavigator(booksNavigator);  // the book's own, on its first page
    auto* books = dynamic_cast<HXDocumentNavigator*>(booksNavigator.get());
    ASSERT_NE(books, nullptr);
    books->setVisitedPagesAfterOpening(true);  // the book was opened on its first page
    ASSERT_EQ(ask<uint64_t>(icc(), "hxaxCurrentAbsolutePageIndex"), 0u);
    struct Case {
        const char* text;
        bool number;
    };
    // The current page index is 0, so only "1" is its number. "01" is written differently, "2"
    // belongs to another page and "1 star" has more than the number.
    for (const Case& c : {Case{"1", true}, Case{"01", false}, Case{"2", false}, Case{"1 star", false}}) {
        // Showing a new text replaces the rep, so the three questions below go to the rep of this
        // case.
        showBookText(c.text);
        EXPECT_EQ(ask<bool>(rep, "hxaxIsPageNumberTextRep"), c.number) << c.text;
        EXPECT_EQ(ask<std::string>(rep, "accessibilityLabel"), c.number ? HXAccessibilityLocalizedString("page.number.no.format") : "") << c.text;
        EXPECT_EQ(ask<bool>(rep, "_accessibilityIncludeDuringContentReading"), !c.number) << c.text;
    }
}

TEST_F(HXWPRepAccessibility, TheDriverListsTheRepsRotorsAndActivatesALinkItem) {
    addLink("chapter2.xhtml", "gamma");
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    // The rep is focused before the rotors are read, since the driver is expected to list the
    // rotors of that rep.
    driver->focus(rep);
    EXPECT_EQ(driver->rotors(), (std::vector<std::string>{links}));
    EXPECT_EQ(labels(driver->rotorItems(links)), (std::vector<std::string>{"gamma"}));
    EXPECT_TRUE(driver->activateRotorItem(links, 0));
    EXPECT_EQ(navigator->followed, (std::vector<std::string>{"chapter2.xhtml"}));
}

TEST_F(HXWPRepAccessibility, ATouchOverALinkLandsOnTheLink) {
    Ref<RVWPHyperlinkField> link = addLink("chapter2.xhtml", "gamma");
    const OBSel hit = obSel("_accessibilityHitTest:withEvent:");
    // Offset 2 lands on a middle letter of "gamma", well inside the link, and the hit must be the
    // very field object that was added.
    EXPECT_EQ(obSend<Ref<OBObject>>(rep, hit, windowPointOfChar(indexOf("gamma") + 2), static_cast<OBObject*>(nullptr)).get(), link.get());
    EXPECT_NE(obSend<Ref<OBObject>>(rep, hit, windowPointOfChar(indexOf("alpha") + 1), static_cast<OBObject*>(nullptr)).get(), link.get())
        << "plain text hits as before";
}
