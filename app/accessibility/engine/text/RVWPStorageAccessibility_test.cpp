/*
 * Exercises the storage category, and the links, attachments and text layout that depend on it,
 * against a real storage shown by the fixture's rep. The helpers add links and footnotes to that
 * text. Tests that need elements tied to the canvas then send rvaxLoadAccessibilityInformation
 * before they ask for labels, frames or parent reps. The expected values come from the engine
 * itself or from positions in the known text, so a change to the fixture's words can shift them.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPFilteredStorage.h"
#include "platform/frameworks/rvreading/storage/RVWPFootnoteReferenceAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

namespace {

using AttachmentBlock = std::function<void(OBObject*, uint64_t, bool*)>;

class RVWPStorageAccessibility : public RVWPTextAccessibilityTest {
protected:
    // The length is counted in bytes of the word, which equals its number of characters only for
    // ASCII words. Adding the field is checked at once, since the later assertions would mean
    // little without it.
    Ref<RVWPHyperlinkField> addLink(const char* word) {
        auto link = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/stars"));
        EXPECT_TRUE(text->addSmartField_toRange(link.get(), {indexOf(word), std::string(word).size()}));
        return link;
    }
    // The mark needs a storage of its own for the note's text. The mark itself takes up one
    // character, so whatever stood at the given position or later moves on by one.
    Ref<RVWPFootnoteReferenceAttachment> addFootnote(uint64_t at) {
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context(), false);
        auto note = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context(), "note", RVWPStorageKindFootnote, sheet.get());
        auto mark = RVWPFootnoteReferenceAttachment::makeWithContext_containedStorage(context(), note);
        text->insertAttachment_atCharIndex(mark.get(), at);
        return mark;
    }
    // Collects the character position of each footnote the block is given. With stopAfterFirst the
    // flag is set during the first call, so a second entry would show that the walk ignored it.
    std::vector<uint64_t> footnotePositions(bool stopAfterFirst) {
        std::vector<uint64_t> seen;
        AttachmentBlock block = [&](OBObject*, uint64_t at, bool* stop) {
            seen.push_back(at);
            *stop = stopAfterFirst;
        };
        obSend<void>(text.get(), obSel("rvaxEnumerateFootnoteReferenceAttachmentsUsingBlock:"), block);
        return seen;
    }
};

}  // namespace

TEST_F(RVWPStorageAccessibility, TheNearestFieldHoldsThePositionWithItsEnd) {
    Ref<RVWPHyperlinkField> link = addLink("delta");
    const uint64_t at = indexOf("delta");
    struct Case {
        uint64_t position;
        bool found;
    };
    // The word has five letters, so at + 5 is the end of the range and still counts, while at + 6
    // and at - 1 lie just outside on either side.
    for (Case c : {Case{at, true}, Case{at + 5, true}, Case{at + 6, false}, Case{at - 1, false}})
        EXPECT_EQ(ask<Ref<OBObject>>(text.get(), "rvaxSmartFieldNearestToCharIndex:inStorageRange:", c.position, text->range()).get(),
                  c.found ? link.get() : nullptr)
            << c.position - at;
    std::vector<OBRange> fields;
    obSend<void>(text.get(), obSel("rvaxEnumerateSmartFieldsUsingBlock:"),
                 std::function<void(OBObject*, OBRange, bool*)>([&](OBObject*, OBRange r, bool*) { fields.push_back(r); }));
    EXPECT_EQ(fields, std::vector<OBRange>{(OBRange{at, 5})});
}

TEST_F(RVWPStorageAccessibility, FootnotesAreWalkedInOrderUntilTheBlockStops) {
    EXPECT_TRUE(footnotePositions(false).empty()) << "no footnotes: the block is never called";
    // Added from front to back, so the second insertion at 10 does not move the first mark away
    // from 4.
    addFootnote(4);
    addFootnote(10);
    EXPECT_EQ(footnotePositions(false), (std::vector<uint64_t>{4, 10}));
    EXPECT_EQ(footnotePositions(true), (std::vector<uint64_t>{4})) << "ends after the footnote that stopped it";
    EXPECT_TRUE(ask<Ref<OBObject>>(text.get(), "rvaxAttachmentOrFootnoteAtCharIndex:", uint64_t(4)));
    // The position right after the first mark holds ordinary text, so the answer there is null and
    // not the nearest mark.
    EXPECT_FALSE(ask<Ref<OBObject>>(text.get(), "rvaxAttachmentOrFootnoteAtCharIndex:", uint64_t(5)));
}

TEST_F(RVWPStorageAccessibility, TextReadsAnswerTheEnginesTextAndNoCommentsWhereItHasNone) {
    EXPECT_EQ(ask<std::string>(text.get(), "accessibilityLabel"), text->string());
    EXPECT_EQ(ask<OBRange>(text.get(), "rvaxRange"), text->range());
    EXPECT_EQ(ask<std::string>(text.get(), "rvaxSubstringWithRange:", OBRange{6, 4}), "beta");
    EXPECT_FALSE(ask<bool>(text.get(), "rvaxContainsAnnotationInRange:", text->range()));
    // A null annotation is answered with the empty range at 0, which a caller can use as a range
    // without checking for not found.
    EXPECT_EQ(ask<OBRange>(text.get(), "rvaxRangeForAnnotation:", Ref<OBObject>()), (OBRange{0, 0}));

    // Covers only the first ten characters, and index 3 lies well inside them, so both neighbours
    // exist: 4 after it and 2 before it.
    auto filtered = ask<Ref<OBObject>>(obClassOf<RVWPFilteredStorage>(), "rvaxNewFilteredStorageWithStorage:subRange:",
                                       Ref<OBObject>(text), OBRange{0, 10});
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(ask<uint64_t>(filtered.get(), "rvaxNextCharacterIndex:", uint64_t(3)), 4u);
    EXPECT_EQ(ask<uint64_t>(filtered.get(), "rvaxPreviousCharacterIndex:", uint64_t(3)), 2u);
}

TEST_F(RVWPStorageAccessibility, TheTextLayoutAnswersItsStorage) {
    // The layout is taken from the rep that shows the fixture's text, so its storage has to be
    // that same object and not just one with equal words.
    RVWPLayout* layout = rep->wpLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(ask<Ref<OBObject>>(layout, "rvaxStorage").get(), text.get());
}

TEST_F(RVWPStorageAccessibility, ALinkIsAnElementWithItsTextAsLabelAndItsGlyphsAsFrame) {
    Ref<RVWPHyperlinkField> link = addLink("epsilon");
    // Sent after the link is added, so that the rep can take the new field into account before its
    // label, frame and parent are read.
    obSend<void>(rep, obSel("rvaxLoadAccessibilityInformation"));
    EXPECT_TRUE(ask<bool>(link.get(), "isAccessibilityElement"));
    EXPECT_EQ(ask<std::string>(link.get(), "accessibilityLabel"), "epsilon");
    EXPECT_TRUE(ask<uint64_t>(link.get(), "accessibilityTraits") & RVAccessibilityTraitLink);
    EXPECT_EQ(ask<std::string>(link.get(), "accessibilityValue"), "");
    EXPECT_EQ(ask<Ref<OBObject>>(link.get(), "rvaxLinkURL"), link->url());
    EXPECT_EQ(ask<Ref<OBObject>>(link.get(), "hxaxParentRep").get(), rep);

    const GFRect frame = ask<GFRect>(link.get(), "accessibilityFrame");
    // The expected place is worked out separately from the caret at the word's first character,
    // taken from the rep's own space to the canvas, then to the view's bounds, and last through
    // convertRect with a null view. Only the left edge is used from it, as a caret does not have
    // the width of the word.
    const GFRect word = icc()->canvasView()->convertRect_toView(
        icc()->convertUnscaledToBoundsRect(rep->convertNaturalRectToUnscaledCanvas(rep->caretRectForCharIndex_caretAffinity(indexOf("epsilon"), 0))),
        nullptr);
    EXPECT_NEAR(frame.origin.x, word.origin.x, 1.0) << "starts at the link's first character, on screen";
    EXPECT_NEAR(frame.size.width, 7 * 4, 1.0) << "seven characters of 4 points";
    EXPECT_GT(frame.size.height, 0);
}

TEST_F(RVWPStorageAccessibility, ALinkOffScreenOrWithoutTextStillSpeaksAsALink) {
    // Each round adds ten characters, so the loop ends at 3000, which is longer than the spoken
    // limit.
    std::string longWords;
    while (longWords.size() < 3000) longWords += "stars and ";
    showText("see " + longWords);
    auto link = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/long"));
    // Starts after "see " and runs to the end of the text: 4 characters are skipped, so the length
    // is 4 less than the whole.
    text->addSmartField_toRange(link.get(), {4, text->length() - 4});
    obSend<void>(rep, obSel("rvaxLoadAccessibilityInformation"));
    EXPECT_EQ(ask<std::string>(link.get(), "accessibilityLabel").size(), RVWPSpokenTextLimit) << "a book's link text is bounded";

    // Never added to a storage, so it has no text to read and no glyphs to frame. It still has to
    // answer as a link element, with an empty label and a zero frame.
    auto loose = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/none"));
    EXPECT_EQ(ask<std::string>(loose.get(), "accessibilityLabel"), "") << "no range: no label";
    EXPECT_EQ(ask<GFRect>(loose.get(), "accessibilityFrame"), GFRectZero);
    EXPECT_TRUE(ask<bool>(loose.get(), "isAccessibilityElement"));
    EXPECT_TRUE(ask<uint64_t>(loose.get(), "accessibilityTraits") & RVAccessibilityTraitLink);

    // A storage no rep on screen shows: its field has no text rep.
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context(), false);
    auto hidden = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context(), "hidden words", RVWPStorageKindBody, sheet.get());
    auto field = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/hidden"));
    hidden->addSmartField_toRange(field.get(), {0, 6});
    // The controller is linked by hand, so the null answer below comes from no rep showing this
    // storage and not from a missing controller.
    obSend<void>(field.get(), obSel("rvaxSetParentInteractiveCanvasController:"), Ref<OBObject>(icc()));
    EXPECT_EQ(ask<Ref<OBObject>>(field.get(), "rvaxParentTextRep"), nullptr);
}

TEST_F(RVWPStorageAccessibility, AnAttachmentFindsItsRepAfterTextIsTypedBeforeIt) {
    const uint64_t at = indexOf("zeta");
    // The mark goes in where "zeta" began, so its own position is exactly at.
    Ref<RVWPFootnoteReferenceAttachment> mark = addFootnote(at);
    icc()->layoutIfNeeded();
    obSend<void>(rep, obSel("rvaxLoadAccessibilityInformation"));
    // Asking for the parent text rep is what looks up the position and caches it, so this has to
    // come before the cached number is read.
    EXPECT_EQ(ask<Ref<OBObject>>(mark.get(), "rvaxParentTextRep").get(), rep);
    EXPECT_EQ(ask<OBValue>(mark.get(), "_rvaxCachedCharIndexNumber").unsignedLongLongValue(), at);
    // Ten characters go in at the front, so the mark moves from at to at + 10. The broadcaster
    // category tells the attachments about the change, which clears their cached positions.
    text->replaceCharactersInRange_withString({0, 0}, "new words ");
    EXPECT_TRUE(ask<OBValue>(mark.get(), "_rvaxCachedCharIndexNumber").isNull()) << "the change dropped the cached position";
    // The cache is empty at this point, so the question makes the mark search again. The number
    // read next is the fresh one.
    EXPECT_EQ(ask<Ref<OBObject>>(mark.get(), "rvaxParentTextRep").get(), rep);
    EXPECT_EQ(ask<OBValue>(mark.get(), "_rvaxCachedCharIndexNumber").unsignedLongLongValue(), at + 10) << "found at its new place";
    obSend<void>(mark.get(), obSel("rvaxSetFootnoteIndex:"), uint64_t(3));
    EXPECT_EQ(ask<uint64_t>(mark.get(), "rvaxFootnoteIndex"), 3u);

    // Created before the controller is removed, so that the message logged by the next question is
    // caught.
    RVAccessibilityValidationCapture capture;
    obSend<void>(mark.get(), obSel("rvaxSetParentInteractiveCanvasController:"), Ref<OBObject>());
    EXPECT_EQ(ask<Ref<OBObject>>(mark.get(), "rvaxParentTextRep"), nullptr);
    EXPECT_TRUE(capture.logged("Can't find interactive canvas controller even though we're asked for the parent text rep of an attachment."));
}
