// A slide show's step buttons: first, previous and next step, told apart by their tags.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"

// Names the buttons of a transport control by acting as the delegate of the button category. The
// button handed in gives its tag, the tag gives a text key and the key gives the words.
OB_REGISTERS_FN(obRegisterHXWTransportControlRepAccessibility);
void obRegisterHXWButtonControlRepAccessibility(OBRegistry&);

void obRegisterHXWTransportControlRepAccessibility(OBRegistry& r) {
    obRegisterHXWButtonControlRepAccessibility(r);  // its delegate protocol
    RVAccessibilitySafeCategoryDefinition d("HXWTransportControlRepAccessibility", "HXWTransportControlRep",
                                            hxaxEngineBase("RVDContainerRepAccessibility"));
    d.method("hxaxLabelForButtonControlRep:", +[](OBObject*, OBSel, OBObject* button) {
         // The tag is read from the button argument, not from self, because one control answers
         // for several buttons.
         return hxaxWidgetText(HXAXWidgetSpeech::transportButtonKey(hxaxWidgetButtonTag(button)));
     }).adopts("HXWButtonControlRepAccessibilityDelegate");
}
