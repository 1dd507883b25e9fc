/*
 * Helpers without state of their own that question reps and layouts call to find their
 * surroundings, draw radio buttons and place the more-answers hint. Lookups go from a rep through
 * its canvas to the interactive controller, and yield null or a neutral value when a link is
 * absent. Radio drawing picks a picture name from a table by choice mark and button state, then
 * sets the picture on a layer. The layout helpers clean sizes, gather descendants and combine a
 * given size with the origin the parent assigns.
 */
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/review/HXWReviewMoreAnswersLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <cmath>

namespace {
// Rows: neutral, correct, incorrect, missing; columns: off, pressed, selected, and a fourth the tables keep.
constexpr const char* kTextRadioImages[4][4] = {
    {"QuizButton_N", "QuizButton_P", "QuizButton_A", "QuizButton_N"},
    {"QuizButton_N", "QuizButtonCorrect_P", "QuizButtonCorrect_N", "QuizButtonCorrect_N"},
    {"QuizButton_N", "QuizButtonIncorrect_P", "QuizButtonIncorrect_N", "QuizButtonIncorrect_N"},
    {"QuizButton_N", "QuizButton_P", "QuizButton_A", "QuizButton_N"},
};
// Indexed like the text table. Column 0 holds the neutral picture in each row, so a mark does not
// show on a button that is off, and the missing row equals the neutral one.
constexpr const char* kImageRadioImages[4][4] = {
    {"QuizButton-NoShadow_N", "QuizButton-NoShadow_P", "QuizButton-NoShadow_A", "QuizButton-NoShadow_N"},
    {"QuizButton-NoShadow_N", "QuizButton-NoShadowCorrect_N", "QuizButton-NoShadowCorrect_N", "QuizButton-NoShadowCorrect_N"},
    {"QuizButton-NoShadow_N", "QuizButton-NoShadowIncorrect_P", "QuizButton-NoShadowIncorrect_N", "QuizButton-NoShadowIncorrect_N"},
    {"QuizButton-NoShadow_N", "QuizButton-NoShadow_P", "QuizButton-NoShadow_A", "QuizButton-NoShadow_N"},
};
constexpr GFFloat kMoreAnswersInset = 14;

// Floors to a multiple of 1/scale: 10.7 at scale 2 becomes floor(21.4) / 2 = 10.5. A zero,
// negative or non-finite scale counts as 1, which also avoids dividing by zero. Negative values
// move away from zero, so -0.3 at scale 1 becomes -1.
GFFloat floorForScale(GFFloat value, GFFloat scale) {
    const GFFloat s = std::isfinite(scale) && scale > 0 ? scale : 1;
    return std::floor(value * s) / s;
}
}  // namespace

// Also null when the canvas has a controller of a non-interactive kind.
RVDInteractiveCanvasController* hxwReviewControllerOfRep(const RVDRep* rep) {
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    return canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
}

OBObject* hxwReviewAncestorConformingTo(RVDRep* rep, const char* protocol) {
    RVDInteractiveCanvasController* icc = hxwReviewControllerOfRep(rep);
    return icc ? icc->ancestorRepOfRep_orDelegateConformingToProtocol(rep, protocol) : nullptr;
}

int32_t hxwReviewQuestionStateOf(OBObject* questionRep) { return hxwAsk<int32_t>(questionRep, "questionState"); }

const char* hxwReviewRadioImageName(int32_t choiceState, int32_t radioState, bool imageAnswer, const char* reporter) {
    // One bad value resets both, so that the pair stays meaningful: mark 1 with radio state 5 is
    // drawn as 0 and 0, not as a correct mark that is off. The check must come before the table is
    // indexed.
    if (choiceState < 0 || choiceState > 3 || radioState < 0 || radioState > 3) {
        OBAssertionHandler::reportFormat(reporter, "Classes/Widgets/Review/HXWReviewQuestionRepSupport", 0,
                                         "no radio image for choice state %d and radio state %d", choiceState, radioState);
        choiceState = 0;
        radioState = 0;
    }
    return (imageAnswer ? kImageRadioImages : kTextRadioImages)[choiceState][radioState];
}

Ref<UXLayer> hxwReviewMakeRadioLayer(OBObject* controllerDelegate) {
    Ref<UXLayer> layer = RVDNoDefaultImplicitActionLayer::make();
    layer->setDelegate(controllerDelegate);
    layer->setBounds({{0, 0}, {GFFloat(HXWReviewRadioButtonSide), GFFloat(HXWReviewRadioButtonSide)}});
    return layer;
}

void hxwReviewSetRadioImage(UXLayer* layer, RVUImage* image, GFFloat contentsScale) {
    if (!layer) return;
    // A null image clears the layer, unless it is already empty.
    Ref<OBObject> contents = image ? Ref<OBObject>(image->GFImageForNaturalSize()) : nullptr;
    if (layer->contents() == contents) return;
    layer->setContents(contents);
    layer->setContentsScale(contentsScale);
}

void hxwReviewFloorFrameOrigin(UXLayer* layer, GFFloat contentsScale) {
    if (!layer) return;
    GFRect frame = layer->frame();
    frame.origin = {floorForScale(frame.origin.x, contentsScale), floorForScale(frame.origin.y, contentsScale)};
    layer->setFrame(frame);
}

double hxwReviewSaneLength(double length) { return std::isfinite(length) && length > 0 ? length : 0; }

GFSize hxwReviewSaneSize(GFSize size) { return {GFFloat(hxwReviewSaneLength(size.width)), GFFloat(hxwReviewSaneLength(size.height))}; }

// Walks with an explicit stack instead of recursion. Abstract layouts that are not an RVDLayout
// are left out of the result, but their children are still visited. The starting layout is not
// included. Siblings are listed together before any of their children, and the last sibling is
// opened first: for children A and B with A1 and B1 below them the order is A, B, B1, A1.
std::vector<Ref<RVDLayout>> hxwReviewDescendantLayouts(RVDLayout* layout) {
    std::vector<Ref<RVDLayout>> out;
    std::vector<RVDAbstractLayout*> pending{layout};
    while (!pending.empty()) {
        RVDAbstractLayout* at = pending.back();
        pending.pop_back();
        // Covers a null starting layout as well as null children.
        if (!at) continue;
        for (const Ref<RVDAbstractLayout>& child : at->children()) {
            if (auto* l = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(l);
            pending.push_back(child.get());
        }
    }
    return out;
}

// Takes just the origin from the parent's provider; the size is always the one passed in. An
// origin that is not finite is replaced by zero, so it cannot spread into the frame.
Ref<RVDLayoutGeometry> hxwReviewPlacedGeometry(RVDLayout* layout, GFSize size) {
    auto* provider = layout ? dynamic_cast<RVDLayoutGeometryProvider*>(layout->i_layoutGeometryProvider()) : nullptr;
    Ref<RVDLayoutGeometry> placed = provider ? provider->layoutGeometryForLayout(layout) : nullptr;
    const GFPoint origin = placed ? placed->frame().origin : GFPointZero;
    return RVDLayoutGeometry::makeWithFrame({RVDIsFinitePoint(origin) ? origin : GFPointZero, size});
}

// The layer is the caller's, passed by reference so that the first call can fill it in and later
// calls move the same one. Without a canvas both scales are 1, and without a parent its frame and
// room are zero.
void hxwReviewUpdateMoreAnswersLayer(RVDRep* questionRep, Ref<HXWReviewMoreAnswersLayer>& layer) {
    RVDCanvas* canvas = questionRep ? questionRep->canvas() : nullptr;
    const GFFloat s = canvas ? canvas->viewScale() : 1, c = canvas ? canvas->contentsScale() : 1;
    if (!layer) {
        layer = HXWReviewMoreAnswersLayer::make();
        // With the anchor at the top left corner, the position set below is that corner and not
        // the layer's centre.
        layer->setAnchorPoint({0, 0});
        layer->setContentsScale(c);
    }
    RVDRep* parent = questionRep ? questionRep->parentRep() : nullptr;
    RVDLayoutGeometry* geometry = parent && parent->layout() ? parent->layout()->geometry() : nullptr;
    const GFRect parentFrame = parent ? parent->frameInUnscaledCanvas() : GFRectZero;
    const GFSize room = geometry ? geometry->size() : GFSize{0, 0};
    const GFRect inside = GFRectInset({{0, 0}, room}, 0, kMoreAnswersInset);
    // Size before view scaling, in the same units as the room, so the alignment is done first and
    // the scale applied afterwards.
    const GFSize size = layer->layerSize();
    // Centred across, at the bottom of the room.
    const GFPoint aligned{inside.origin.x + (inside.size.width - size.width) / 2, inside.origin.y + inside.size.height - size.height};
    // With a room of 600 by 400, a layer of 200 by 30, a parent at (10, 20) and a view scale of 2,
    // the aligned point is (200, 14 + 372 - 30 = 356) and the origin (420, 752).
    const GFPoint origin{(parentFrame.origin.x + aligned.x) * s, (parentFrame.origin.y + aligned.y) * s};
    layer->setScale(s);
    // Rounding comes last, after the view scale, since a point rounded earlier could land between
    // pixels once scaled.
    layer->setPosition(RVDRoundedPointForScale(origin, c));
}
