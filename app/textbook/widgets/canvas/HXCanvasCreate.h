#pragma once
// Makes a widget's own canvas: the interactive canvas controller (unless one is
// passed in) with the delegate and the textbook's canvas editor, and its layer
// host, a canvas view controller (a real view, perhaps in a scroll view) or a
// clipping-layer host (bare layers while the widget only shows). Everything
// goes to the caller. A class of the wrong kind is reported ("bogus ICC
// class", "bogus CVC class", "bogus scroll view class") and nothing is made; a
// missing out pointer makes nothing. A controller passed in keeps its delegate
// and editor. Main thread only.

#include "platform/core/OBObject.h"

class HXWClippingLayerHost;
class OBClass;
class RVDInteractiveCanvasController;
class RVDVynCanvasViewController;
class RVKScrollView;

// The object when it is a textbook's document root (its class found by name), else none: the sub-canvases read
// their book through it.
OBObject* HXCanvasTextbookDocumentRoot(OBObject* candidate);

// The text canvas controller and the text canvas view controller.
void HXCanvasCreate(OBObject* owner, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc);
// Of the given classes (none: the text ones); answers whether both were made.
bool HXCanvasCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc,
                             OBClass* iccClass, OBClass* cvcClass);
// As HXCanvasCreateWithClass, and the scroll view the canvas view scrolls in, the controller its delegate (none:
// the engine's scroll view). The engine's controller keeps its canvas view in a scroll view of its own, so that
// is the one given out; a class it is not of is reported, and nothing is made.
bool HXCanvasAndScrollViewCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc,
                                          Ref<RVDVynCanvasViewController>* cvc, Ref<RVKScrollView>* scrollView,
                                          OBClass* iccClass, OBClass* cvcClass, OBClass* scrollViewClass);
// The controller (none: the text one) and a clipping-layer host for it.
bool HXCanvasAndClippingLayerHostCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc,
                                                 Ref<HXWClippingLayerHost>* host, OBClass* iccClass);
