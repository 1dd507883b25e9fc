/*
 * Checks the highlight card in three respects: its order in the deck, the conditions for showing
 * it and giving it a back, and what ends up on each face. The fixture's card() builds a card over
 * a shared body storage, and each test varies style, note or place. The study options come from
 * the base fixture, and assertions the card raises are caught with OBAssertionCapture, so misuse
 * can be tested as well.
 */
#include "HXAnnotationNoteCardInfo.h"

#include "HXEmptyNoteCardInfo.h"
#include "HXNoteCardContentLayer.h"
#include "HXNoteCardLayoutContext.h"
#include "HXNoteCardStorageLayer.h"
#include "HXStudyOptionsTesting.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <algorithm>

namespace {

using studyoptionstest::StudyOptionsTest;

class HXAnnotationNoteCardInfoTest : public StudyOptionsTest {
protected:
    // Style and note drive the showing and back tests, page and position the ordering ones. The
    // title and the range are the same for all cards.
    Ref<HXAnnotationNoteCardInfo> card(int32_t style, std::optional<std::string> note, int64_t page = 0, int64_t position = 0) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = style;
        f.annotationType = 2;
        f.annotationNote = std::move(note);
        // Covers the first eleven characters of the fixture's storage, the word "Highlighted",
        // which the front is later expected to show.
        f.annotationStorageRange = {0, 11};
        Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
        // The temporary reference ends with this statement; the record lives on because the card
        // takes a reference of its own.
        info->setAnnotation(HXCachedAnnotation::makeWithFields(std::move(f)).get());
        info->setStorage(storage.get());
        info->setTitle("Cells");
        info->setPageIndex(page);
        info->setBodyPosition(position);
        return info;
    }
    // Declaration order matters: members are initialized from top to bottom, and those below are
    // built from this context, the storage from the stylesheet as well.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context.get(), "Highlighted words of the chapter", RVWPStorageKindBody, sheet.get(),
        RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false).get());
};

// Sorted as the deck sorts, the card earliest in the book comes last: the top card. Equal places order the
// receiver second both ways.
TEST_F(HXAnnotationNoteCardInfoTest, TheEarliestCardEndsOnTop) {
    struct Case { int64_t page, position, otherPage, otherPosition, result; };
    // The first two cases differ in page, the next two only in position on page 4. In the last
    // both are equal, and the result is 1 rather than 0.
    for (Case c : {Case{3, 0, 5, 0, 1}, Case{5, 0, 3, 0, -1}, Case{4, 10, 4, 2, -1}, Case{4, 2, 4, 10, 1}, Case{4, 7, 4, 7, 1}}) {
        Ref<HXAnnotationNoteCardInfo> a = card(1, std::nullopt, c.page, c.position);
        Ref<HXAnnotationNoteCardInfo> b = card(1, std::nullopt, c.otherPage, c.otherPosition);
        EXPECT_EQ(a->compareToNoteCard(b.get()), c.result) << c.page << "/" << c.position;
    }
    // An empty card is a different class, so the cast inside the comparison fails and the
    // assertion names the argument. The capture has to exist before the call to record it.
    Ref<HXEmptyNoteCardInfo> empty = HXEmptyNoteCardInfo::make();
    OBAssertionCapture capture;
    card(1, std::nullopt)->compareToNoteCard(empty.get());
    EXPECT_TRUE(capture.contains("annotationCard"));
}

TEST_F(HXAnnotationNoteCardInfoTest, OptionsAndNotesDecideShowingAndTheBack) {
    // Hides one style only, so the card of style 1 still shows until annotations are switched off
    // altogether.
    options->hideAnnotationStyle(2);
    EXPECT_FALSE(card(2, std::nullopt)->shouldShowWithStudyOptions(options.get())) << "a hidden colour hides its cards";
    EXPECT_TRUE(card(1, std::nullopt)->shouldShowWithStudyOptions(options.get()));
    options->setShowAnnotations(false);
    EXPECT_FALSE(card(1, std::nullopt)->shouldShowWithStudyOptions(options.get()));
    // std::string() makes an optional that holds an empty note, while std::nullopt holds none;
    // only the latter takes away the back.
    EXPECT_TRUE(card(1, std::string())->hasBackContent()) << "an empty note still has a back";
    EXPECT_FALSE(card(1, std::nullopt)->hasBackContent());
}

TEST_F(HXAnnotationNoteCardInfoTest, FacesShowThePassageAndTheNote) {
    Ref<HXAnnotationNoteCardInfo> info = card(1, std::string("Remember this"));
    info->setPageNumberString(std::string("12"));
    Ref<HXNoteCardContentLayer> front = HXNoteCardContentLayer::makeFrontContentLayer();
    info->populateNoteCardFront(front.get());
    auto* body = dynamic_cast<HXNoteCardStorageLayer*>(front->bodyLayer());
    // Fatal checks, since the lines after them use these pointers.
    ASSERT_TRUE(body);
    ASSERT_TRUE(body->storage());
    EXPECT_EQ(body->storage()->string(), "Highlighted");
    EXPECT_EQ(front->titleLabel()->text(), "Cells");
    // The card passes just "12"; the word before it is added by the face.
    EXPECT_EQ(front->pageNumberLabel()->text(), "page 12");
    EXPECT_TRUE(front->colorBarLayer()->backgroundColor()) << "the front has the colour bar";
    // The bar's height is read only after a layout pass, which is given its context first.
    front->setLayoutContext(HXNoteCardLayoutContext::make().get());
    front->layoutIfNeeded();
    EXPECT_GT(front->colorBarLayer()->frame().size.height, 0) << "the bar runs beside the passage";
    // The flip label shows because this card has a note.
    EXPECT_FALSE(front->flipLabel()->isHidden());

    Ref<HXNoteCardContentLayer> back = HXNoteCardContentLayer::makeBackContentLayer();
    info->populateNoteCardBack(back.get());
    auto* note = dynamic_cast<HXNoteCardStorageLayer*>(back->bodyLayer());
    ASSERT_TRUE(note && note->storage());
    EXPECT_EQ(note->storage()->string(), "Remember this");
    // Filling the back sets no bar colour, so the layer keeps none.
    EXPECT_FALSE(back->colorBarLayer()->backgroundColor());

    // The capture starts after the valid fill above, so the message can only come from the card
    // without a note. The same back face is used again.
    OBAssertionCapture capture;
    card(1, std::nullopt)->populateNoteCardBack(back.get());
    EXPECT_TRUE(capture.contains("no content to put on back of card"));
}

}  // namespace
