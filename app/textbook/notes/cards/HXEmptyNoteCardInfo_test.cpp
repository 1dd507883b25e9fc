/*
 * Checks the empty card's front in both situations, nothing to study and everything hidden, and
 * the assertion raised when its back is asked for. The fixture's helper builds a card on the
 * shared options, lets it fill a new face, lays that face out and returns the body layer found
 * there. The test then reads labels and frames from that layer and presses its button.
 */
#include "HXEmptyNoteCardInfo.h"

#include "HXInteractiveButtonLayer.h"
#include "HXInteractiveScrollLayer.h"
#include "HXNoteCardContentLayer.h"
#include "HXNoteCardEmptyLayer.h"
#include "HXNoteCardLayoutContext.h"
#include "HXStudyOptionsTesting.h"

#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXButton.h"

namespace {

using studyoptionstest::StudyOptionsTest;

class HXEmptyNoteCardInfoTest : public StudyOptionsTest {
protected:
    Ref<HXNoteCardEmptyLayer> fill(bool available, Ref<HXNoteCardContentLayer>& face) {
        Ref<HXEmptyNoteCardInfo> info = HXEmptyNoteCardInfo::make();
        info->setStudyOptions(options.get());
        info->setIsUnfilteredContentAvailable(available);
        face = HXNoteCardContentLayer::makeFrontContentLayer();
        face->setLayoutContext(HXNoteCardLayoutContext::make().get());
        // Set before the card fills the face, so the later title check shows that populating
        // leaves it alone.
        face->setTitle("Chapter 2");
        info->populateNoteCardFront(face.get());
        face->layoutIfNeeded();
        // Null when the body is of another type, hence the ASSERT_TRUE after each call.
        return Ref<HXNoteCardEmptyLayer>(dynamic_cast<HXNoteCardEmptyLayer*>(face->bodyLayer()));
    }
};

// All hidden: the message offers the button, which shows everything again; nothing to study: no button.
// The face keeps its own title; the card has no back.
TEST_F(HXEmptyNoteCardInfoTest, TheMessageSaysWhyAndOffersToShowAll) {
    Ref<HXNoteCardContentLayer> face;
    Ref<HXNoteCardEmptyLayer> none = fill(false, face);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->viewAllCardsButton());
    EXPECT_TRUE(none->interactiveLayers().empty());
    EXPECT_NE(none->headingLabel()->text().find("doesn"), std::string::npos);
    EXPECT_EQ(face->titleLabel()->text(), "Chapter 2");
    EXPECT_EQ(face->bodyScrollLayer()->frame().origin.x, (895 - 779) / 2.0) << "the empty message is centred";

    // Both kinds are switched off first, so the button has something to turn back on.
    options->setShowAnnotations(false);
    options->setShowVocabulary(false);
    Ref<HXNoteCardEmptyLayer> hidden = fill(true, face);
    ASSERT_TRUE(hidden && hidden->viewAllCardsButton());
    hidden->layoutIfNeeded();
    const GFRect body = hidden->bodyLabel()->frame(), button = hidden->viewAllCardsButton()->frame();
    EXPECT_NEAR(button.origin.y, GFRectGetMaxY(body) + 93, 1.0) << "the button hangs below the centred text";
    // The heading's middle plus half of the body height and a gap of 2 gives the middle of heading
    // and body taken as one block. It must lie within 2 points of 223, half of 446.
    EXPECT_NEAR(hidden->headingLabel()->frame().origin.y + hidden->headingLabel()->frame().size.height / 2 +
                    (body.size.height + 2) / 2,
                446 / 2.0, 2.0);
    // The layer only stands in for a button, so the touch is sent to the real one it swaps in.
    Ref<UXView> swapped = hidden->viewAllCardsButton()->swapIntoView(nullptr);
    auto* real = dynamic_cast<UXButton*>(swapped.get());
    ASSERT_TRUE(real);
    real->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_TRUE(options->showAnnotations() && options->showVocabulary()) << "View All Cards shows everything";

    // The capture has to exist before the call whose assertion it records.
    OBAssertionCapture capture;
    HXEmptyNoteCardInfo::make()->populateNoteCardBack(face.get());
    EXPECT_TRUE(capture.contains("no content to put on back of card"));
    EXPECT_FALSE(HXEmptyNoteCardInfo::make()->hasBackContent());
}

}  // namespace
