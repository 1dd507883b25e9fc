/*
 * Checks what a text rep tells a screen reader, and what it does when the screen reader acts on
 * it, by sending accessibility selectors by name to a rep on a canvas. A test that needs its own
 * content calls showText, changes the storage with styles or attachments, then reads the rep's
 * answers. Spoken text comes back as a plain string when nothing needs marking, and as an
 * attributed string when it holds a token or a heading. Later tests go the other way: selection,
 * activation and text edits must show up in the editor and the storage.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPFootnoteReferenceAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

namespace {

// Adds to the base fixture the means to put drawables inside the text and to build paragraph
// styles. The drawables are kept here because the canvas takes its whole list of infos at once.
class RVWPRepAccessibility : public RVWPTextAccessibilityTest {
protected:
    // A drawable on the canvas, held inline at the index of the text; its rep speaks the label, or is
    // offered as a token (an equation, say) when its identifier says so.
    RVDRep* insertDrawable(uint64_t at, const std::string& label, bool token) {
        // The static initializer adds the method to the class a single time per process, however
        // many drawables are inserted. The method then serves every RVDImageRep, so it decides per
        // rep by reading the identifier instead of returning a fixed answer.
        static bool once = [] {
            obClassNamed("RVDImageRep")
                ->addMethod(obSel("rvaxShouldExposeAsAttachmentToken"), obImpFromFunction(+[](OBObject* self, OBSel) {
                                return obSend<std::string>(self, obSel("accessibilityIdentifier")) == "token";
                            }));
            return true;
        }();
        (void)once;
        // The bytes are not image data, and 13 is the length of the literal without its
        // terminator. The tests look at the label and the identifier, not at pixels.
        Ref<RVDImageInfo> image = RVDImageInfo::makeWithContext_geometry_imageData(
            context(), RVDInfoGeometry::makeWithPosition_size_angle({300, 200}, {40, 40}),
            RVPData::makeWithData_filename_context(OBData("not a picture", 13), "chart.png", context()));
        // Must precede the building of the list below, which copies from drawables; otherwise the
        // new image would not be displayed and would have no rep to return.
        drawables.push_back(image);
        text->insertAttachment_atCharIndex(RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context(), image, false).get(), at);
        // The text's box goes in again with every drawable inserted so far, since the list given
        // to the canvas is the complete one. A list of just the new image would leave out the text
        // under test.
        std::vector<Ref<RVDInfo>> infos{box};
        infos.insert(infos.end(), drawables.begin(), drawables.end());
        icc()->setInfosToDisplay(infos);
        icc()->layoutIfNeeded();
        // Asked for after layout, once the canvas has the new info in its list. The label and
        // identifier belong to the rep, so they can only be set from here on.
        RVDRep* drawn = icc()->repForInfo(image.get());
        obSend<void>(drawn, obSel("setAccessibilityLabel:"), label);
        obSend<void>(drawn, obSel("setAccessibilityIdentifier:"), std::string(token ? "token" : ""));
        return drawn;
    }
    OBValue spoken(OBRange range) { return ask(rep, "rvaxSubstringInStorageWithRange:", range); }
    Ref<RVWPParagraphStyle> paragraphStyle(const char* name, int32_t property, OBValue value) {
        // Each style starts with no overrides and gets two: 8.0 for property 17, then the caller's
        // own. The caller's comes last, so passing 17 would replace the 8.0.
        auto style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), name, nullptr, false);
        style->setValue_forProperty(OBValue(8.0), 17);
        style->setValue_forProperty(value, property);
        return style;
    }
    std::vector<Ref<RVDInfo>> drawables;
};

}  // namespace

// The text and the attributed form differ for a range wholly outside the rep: the first answers an
// empty string, the second a null object. Ranges are passed by address.
TEST_F(RVWPRepAccessibility, TheValueIsTheRepsTextAndARangeOutsideItAnswersNone) {
    const std::string all = text->string();
    EXPECT_EQ(ask<std::string>(rep, "accessibilityValue"), all);
    EXPECT_EQ(ask<std::string>(rep, "rvaxSummaryDescription"), all);
    EXPECT_TRUE(ask<bool>(rep, "_rvaxHasTextContent"));
    OBRange word{indexOf("gamma"), 5};
    EXPECT_EQ(ask<std::string>(rep, "_accessibilityValueForRange:", &word), "gamma");
    // Starts ten characters past the end, so no part of it overlaps the text and there is nothing
    // to shorten the range to.
    OBRange outside{all.size() + 10, 4};
    EXPECT_EQ(ask<std::string>(rep, "_accessibilityValueForRange:", &outside), "");
    EXPECT_EQ(ask<Ref<OBObject>>(rep, "_accessibilityAttributedValueForRange:", &outside), nullptr);

    showText("");
    // Stops the test here if empty text has no rep, before the asks below use the pointer.
    ASSERT_NE(rep, nullptr);
    EXPECT_FALSE(ask<bool>(rep, "_rvaxHasTextContent")) << "an empty rep";
    EXPECT_EQ(ask<std::string>(rep, "accessibilityValue"), "");
}

// An inline drawable takes one of two routes. A label is woven into the words with a space on each
// side, while a token leaves the words alone and is attached as an attribute at its character.
TEST_F(RVWPRepAccessibility, InlineObjectsAreSpokenAsTheirLabelOrOfferedAsTokens) {
    struct Case {
        const char* text;
        uint64_t at;
        const char* label;
        bool token;
        const char* words;
        int64_t tokenAt;  // -1: none
    };
    // In the first row the drawable sits at index 1 of "ab", so its label is spoken between the
    // letters as "a Chart b". In the third row there is no other text: the words are just the
    // object replacement character, and the token is at index 0.
    const Case cases[] = {
        {"ab", 1, "Chart", false, "a Chart b", -1},
        {"ab", 1, "Chart", true, "ab", 1},
        {"", 0, "Sum", true, "\uFFFC", 0},
        {"ab", 1, "100%@ of %s", false, "a 100%@ of %s b", -1},  // a book's label is spoken as written
    };
    for (const Case& c : cases) {
        // Cleared before each case, because insertDrawable displays everything in the list and
        // would otherwise bring back the images of earlier cases.
        drawables.clear();
        showText(c.text);
        RVDRep* drawn = insertDrawable(c.at, c.label, c.token);
        ASSERT_NE(drawn, nullptr);
        OBValue value = spoken(text->range());
        EXPECT_EQ(words(value), c.words) << c.text << " " << c.label;
        auto attributed = value.objectAs<UXAccessibilityAttributedString>();
        // Without a token the value must be a plain string, so the cast to an attributed string
        // gives null and the token checks are skipped.
        if (c.tokenAt < 0) {
            EXPECT_EQ(attributed, nullptr) << c.label;
            continue;
        }
        ASSERT_NE(attributed, nullptr);
        // Compares pointers: the attribute must hold the very rep that was drawn, not another
        // object with the same label.
        EXPECT_EQ(attributed->attributeAtIndex(std::string(RVAccessibilityTokenAttachment), c.tokenAt).object().get(), drawn);
        // The enumeration must report the same rep at its storage index, exactly once. Comparing
        // whole vectors also catches an extra or repeated entry.
        std::vector<std::pair<OBObject*, uint64_t>> attached;
        obSend<void>(rep, obSel("rvaxEnumerateAttachedReps:"), std::function<void(OBObject*, uint64_t, bool*)>([&](OBObject* r, uint64_t at, bool*) {
                         attached.emplace_back(r, at);
                     }));
        EXPECT_EQ(attached, (std::vector<std::pair<OBObject*, uint64_t>>{{drawn, c.at}})) << "the token's rep, at its character";
    }

    showText("ab");
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context(), false);
    // The footnote has text of its own, "note", which must not leak into the body's words. Unlike
    // a label, the mark adds no spaces either: "a", mark, "b" is still "ab".
    auto note = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context(), "note", RVWPStorageKindFootnote, sheet.get());
    text->insertAttachment_atCharIndex(RVWPFootnoteReferenceAttachment::makeWithContext_containedStorage(context(), note).get(), 1);
    EXPECT_EQ(words(spoken(text->range())), "ab") << "a footnote mark is silent";
}

// Header marking goes by whole paragraphs. In this text "Title" is 0 to 4 with its break at 5,
// "body text" starts at 6, and "Two" starts at 16.
TEST_F(RVWPRepAccessibility, HeadingParagraphsCarryTheHeaderTraitOverTheirCharacters) {
    showText("Title\nbody text\nTwo");
    auto heading = paragraphStyle("Heading", 47, OBValue("heading"));
    text->applyObject_toParagraphIndexRange_forKind(heading.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    auto partial = RVSStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Run-in", nullptr, false);
    partial->setValue_forProperty(OBValue("heading"), 47);
    // Covers 16 and 17, the "Tw" of "Two". One character of the paragraph stays without the
    // heading role, which is enough to keep the whole paragraph from counting as a heading.
    text->setCharacterStyle_range(partial.get(), {indexOf("Two"), 2});
    icc()->layoutIfNeeded();
    // The attribute's key is the trait's number written as text, so lookups must use this string
    // and not the number.
    const std::string header = std::to_string(RVAccessibilityTraitHeader);

    auto attributed = spoken(text->range()).objectAs<UXAccessibilityAttributedString>();
    ASSERT_NE(attributed, nullptr);
    EXPECT_TRUE(attributed->attributeAtIndex(header, 0).boolValue());
    EXPECT_TRUE(attributed->attributeAtIndex(header, 5).boolValue()) << "its paragraph break too";
    EXPECT_TRUE(attributed->attributeAtIndex(header, indexOf("body")).isNull());
    EXPECT_TRUE(attributed->attributeAtIndex(header, indexOf("Two")).isNull()) << "the role covers part of the paragraph only";

    // Takes 6 to 14, exactly "body text" without its break. With no heading in the range the
    // answer falls back to a plain string, although the rep holds a heading elsewhere.
    OBValue body = spoken({indexOf("body"), 9});
    EXPECT_TRUE(body.isString()) << "a heading outside the range is not reported";
    EXPECT_EQ(body.stringValue(), "body text");
    EXPECT_FALSE(ask<bool>(rep, "_rvaxRepRangeIsHeading"));

    // The rep counts as a heading when its text is one heading paragraph; the mixed text above
    // answered false.
    showText("Title");
    text->applyObject_toParagraphIndexRange_forKind(heading.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    icc()->layoutIfNeeded();
    EXPECT_TRUE(ask<bool>(rep, "_rvaxRepRangeIsHeading"));
}

TEST_F(RVWPRepAccessibility, AttributedValuesCarryEachCharactersFormattingInCondensedRuns) {
    showText("plain bold");
    text->applyObject_toParagraphIndexRange_forKind(paragraphStyle("Wide", 86, OBValue(7)).get(), {0, 1}, RVWPAttributeKindParagraphStyle);
    auto bold = RVSStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Strong", nullptr, false);
    bold->setValue_forProperty(OBValue(1), 19);
    // "plain " fills 0 to 5, so the style covers 6 to 9, the word "bold".
    text->setCharacterStyle_range(bold.get(), {6, 4});
    icc()->layoutIfNeeded();
    OBRange all = text->range();
    auto value = ask<Ref<OBObject>>(rep, "_accessibilityAttributedValueForRange:", &all);
    // A borrowed pointer into value, which has to stay in scope while attributed and runs are
    // used.
    auto* attributed = dynamic_cast<UXAccessibilityAttributedString*>(value.get());
    ASSERT_NE(attributed, nullptr);
    EXPECT_EQ(attributed->string(), "plain bold") << "no comment is claimed where the engine has none";
    const GFAttributedString& runs = *attributed->attributedString();
    EXPECT_EQ(runs.attributeAtIndex(RVAccessibilityTokenParagraphAlignment, 0).longLongValue(), 4) << "7 is reported as 4";
    EXPECT_EQ(runs.attributeAtIndex(RVAccessibilityTokenFontSize, 0).doubleValue(), 8.0);
    EXPECT_FALSE(runs.attributeAtIndex(RVAccessibilityTokenFontFamily, 0).stringValue().empty());
    EXPECT_EQ(runs.attributeAtIndex(RVAccessibilityTokenBold, 7).longLongValue(), 1);
    // Text that is not bold carries no bold attribute at all, rather than one set to 0.
    EXPECT_TRUE(runs.attributeAtIndex(RVAccessibilityTokenBold, 2).isNull());
    // Filled in by the lookup at 7, in the middle of the word. The run must still start at 6 and
    // span all four characters, not start at the index asked for.
    GFRange run;
    runs.attributesAtIndex(7, &run);
    EXPECT_EQ(run, (GFRange{6, 4})) << "the bold word is one run";
}

// The cases share one editor and run in order: the last row expects {6, 4} because that is what
// the row before it left selected.
TEST_F(RVWPRepAccessibility, SelectionsFromTheScreenReaderPlaceTheCaretInsideTheRep) {
    const uint64_t length = text->length();
    rep->becameSelected();
    struct Case {
        OBRange asked;  // rep positions
        OBRange selected;
    };
    const Case cases[] = {
        {{length, 0}, {length, 0}},      // just after the last character: the rep's end
        {{length + 9, 0}, {length, 0}},  // past it: still the end
        {{6, 4}, {6, 4}},
        {{length + 9, 3}, {6, 4}},  // after the rep with a length: nothing changes
    };
    Ref<RVWPEditingController> first;  // held, so a new editor can never take its place in memory
    for (const Case& c : cases) {
        obSend<void>(rep, obSel("_accessibilitySetSelectedTextRange:"), c.asked);
        ASSERT_NE(editor(), nullptr);
        // Taken after the first case, whose request is what brought the editor into being; later
        // cases must find the same one.
        if (!first) first = Ref<RVWPEditingController>(editor());
        EXPECT_EQ(editor(), first.get()) << "the editor there goes on editing (a new one would drop its undo steps)";
        EXPECT_EQ(editor()->selection()->range(), c.selected) << c.asked.location << "," << c.asked.length;
        // The same range is expected from the storage selection and from the rep, as positions in
        // this rep and in the storage coincide here.
        EXPECT_EQ(ask<OBRange>(rep, "_accessibilitySelectedTextRange"), c.selected);
    }
}

// Activation has two stages. An unselected rep declines and no editor appears; a selected one
// starts editing with the caret where the last touch was recorded.
TEST_F(RVWPRepAccessibility, ActivationSelectsOnTheCanvasThenEditsAtTheTouchedCharacter) {
    ASSERT_FALSE(rep->isSelected());
    EXPECT_FALSE(ask<bool>(rep, "accessibilityActivate")) << "not selected: the canvas's own answer, no editing";
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(ask<uint64_t>(rep, "accessibilityTraits") & RVAccessibilityTraitStaticText);

    rep->becameSelected();
    // Records the touched character before activating, since activation takes the caret's position
    // from it.
    obSend<void>(rep, obSel("_rvaxSetLastCharacterIndexForActivation:"), indexOf("delta"));
    EXPECT_TRUE(ask<bool>(rep, "_accessibilitySupportsActivateAction"));
    EXPECT_EQ(ask<std::string>(rep, "accessibilityHint"), "Double tap to edit");
    EXPECT_TRUE(ask<bool>(rep, "accessibilityActivate"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(rep->isEditing());
    EXPECT_EQ(editor()->selection()->range(), (OBRange{indexOf("delta"), 0})) << "the caret at the touched character";
    const uint64_t traits = ask<uint64_t>(rep, "accessibilityTraits");
    // Masks the four editing traits and compares with all four together; testing the masked value
    // for truth would pass with just one of them set.
    EXPECT_EQ(traits & (RVAccessibilityTraitIsEditing | RVAccessibilityTraitTextOperationsAvailable | RVAccessibilityTraitTextEntry |
                        RVAccessibilityTraitTextArea),
              RVAccessibilityTraitIsEditing | RVAccessibilityTraitTextOperationsAvailable | RVAccessibilityTraitTextEntry |
                  RVAccessibilityTraitTextArea);
    EXPECT_EQ(ask<std::string>(rep, "accessibilityHint"), "") << "no hint while editing";
    EXPECT_FALSE(ask<bool>(rep, "accessibilityActivate")) << "already editing";
    EXPECT_TRUE(ask<bool>(rep, "rvaxNeedsEditRotorMenu"));
}

TEST_F(RVWPRepAccessibility, TheScreenReaderReplacesTheLastCharactersOrInsertsAtTheSelectionOnly) {
    rep->becameSelected();
    // Starts editing with the caret at 0. The replacement below still changes the last three
    // characters, so its count runs back from the end of the text, not from the caret.
    obSend<void>(rep, obSel("_accessibilitySetSelectedTextRange:"), OBRange{0, 0});
    ASSERT_NE(editor(), nullptr);
    const std::string before = text->string();
    obSend<void>(rep, obSel("_accessibilityReplaceCharactersAtCursor:withString:"), uint64_t(3), std::string("TAU"));
    EXPECT_EQ(text->string(), before.substr(0, before.size() - 3) + "TAU");
    // About a trillion characters, far more than the text holds, so the count must be cut to the
    // text's length.
    obSend<void>(rep, obSel("_accessibilityReplaceCharactersAtCursor:withString:"), uint64_t(1) << 40, std::string("!"));
    EXPECT_EQ(text->string(), "!") << "a count past the text replaces it all, never before it";

    RVAccessibilityValidationCapture capture;
    // An explicit position, even 0, is refused: it is logged and the text stays "!". The accepted
    // position is -1, meaning the current selection.
    obSend<void>(rep, obSel("_accessibilityInsertText:atPosition:"), std::string("x"), int64_t(0));
    EXPECT_TRUE(capture.logged("Need to handle position > -1"));
    EXPECT_EQ(text->string(), "!");
    // Forgets the notifications of the earlier edits, so the count below covers this one
    // insertion.
    heard.clear();
    obSend<void>(rep, obSel("_accessibilityInsertText:atPosition:"), std::string("x"), int64_t(-1));
    EXPECT_EQ(text->string(), "!x") << "at the caret";
    EXPECT_EQ(count(UXAccessibilityValueChangedNotification), 1u);
}

TEST_F(RVWPRepAccessibility, TheRepWiresItsLinksToTheCanvasControllerWhenItLoads) {
    auto link = RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/stars"));
    text->addSmartField_toRange(link.get(), {indexOf("gamma"), 5});
    // A link has no parent rep until the rep loads its accessibility information, which proves
    // that the load makes the connection.
    EXPECT_EQ(ask<Ref<OBObject>>(link.get(), "rvaxParentTextRep"), nullptr);
    obSend<void>(rep, obSel("rvaxLoadAccessibilityInformation"));
    EXPECT_EQ(ask<Ref<OBObject>>(link.get(), "rvaxParentInteractiveCanvasController").get(), icc());
    EXPECT_EQ(ask<Ref<OBObject>>(link.get(), "rvaxParentTextRep").get(), rep);
    EXPECT_EQ(ask<std::string>(rep, "rvaxKnobLabel"), "text");
    EXPECT_TRUE(ask<bool>(rep, "isAccessibilityElement"));
}
