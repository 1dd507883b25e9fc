#pragma once
// What the review question reps and their answers share: finding the question
// rep and the host above a rep, the radio button's look, and the place of the
// more-answers hint over a question.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class HXWReviewMoreAnswersLayer;
class RVDInteractiveCanvasController;
class RVDLayout;
class RVDLayoutGeometry;
class RVDRep;
class RVUImage;
class UXLayer;

inline constexpr const char* HXWReviewQuestionRepProtocol = "HXWReviewQuestionRep";
inline constexpr const char* HXWReviewQuestionHostingProtocol = "HXWReviewQuestionHosting";
inline constexpr double HXWReviewRadioButtonSide = 46;

// The interactive canvas controller of the rep's canvas; none off one.
RVDInteractiveCanvasController* hxwReviewControllerOfRep(const RVDRep* rep);
// The nearest rep above the rep, or the canvas controller's delegate, that conforms to the protocol.
OBObject* hxwReviewAncestorConformingTo(RVDRep* rep, const char* protocol);
// The question's state through its rep; 0 without one.
int32_t hxwReviewQuestionStateOf(OBObject* questionRep);

// The name of the radio button's picture for a choice's mark and radio state; with the shadowless set for
// image answers. A mark or radio state outside the tables is reported (with the caller's name) and drawn neutral.
const char* hxwReviewRadioImageName(int32_t choiceState, int32_t radioState, bool imageAnswer, const char* reporter);
// The radio layer, made once without implicit actions, 46 points square, delegated to the controller.
Ref<UXLayer> hxwReviewMakeRadioLayer(OBObject* controllerDelegate);
// Shows the picture at the contents scale; nothing is set when it shows already.
void hxwReviewSetRadioImage(UXLayer* layer, RVUImage* image, GFFloat contentsScale);
// The origin of the layer's frame floored to the contents scale, x and y apart.
void hxwReviewFloorFrameOrigin(UXLayer* layer, GFFloat contentsScale);

// Sizes reach the question layouts from the book: a length that is not finite or is below 0 reads as 0.
double hxwReviewSaneLength(double length);
GFSize hxwReviewSaneSize(GFSize size);
// Every layout below the layout, depth first.
std::vector<Ref<RVDLayout>> hxwReviewDescendantLayouts(RVDLayout* layout);

// A question's or an answer's geometry of its own size, where its parent places it (at 0, 0 without a parent that
// places its children).
Ref<RVDLayoutGeometry> hxwReviewPlacedGeometry(RVDLayout* layout, GFSize size);

// The more-answers hint over the question rep: made once, at the canvas's contents scale, centred at the bottom of
// the parent rep's bounds inset 14 points top and bottom, scaled by the view scale and on whole pixels.
void hxwReviewUpdateMoreAnswersLayer(RVDRep* questionRep, Ref<HXWReviewMoreAnswersLayer>& layer);
