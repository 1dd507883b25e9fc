// A media widget's spoken name: the author's description, else the media's display name.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRuntime.h"

namespace {

// Chooses the media widget's name from two sources in a fixed order. The description is bounded
// before it is tested, so one that comes out empty falls through to mediaDisplayName. The display
// name goes through the spoken-text cast only, and if that is empty too, the empty string is the
// answer.
std::string mediaLabel(OBObject* self, OBSel) {
    std::string description = hxaxBoundedSpokenText(hxaxAnswerString(self, "rvaxUserProvidedDescription"));
    if (!description.empty()) return description;
    return hxaxCastAsSpokenText(rvaxValueForKey(self, "mediaDisplayName"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWMovieInfoAccessibility);

void obRegisterHXWMovieInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWMovieInfoAccessibility", "HXWMovieInfo", hxaxEngineBase("RVDMovieInfoAccessibility"))
        .method("hxaxMediaLabel", &mediaLabel);
}
