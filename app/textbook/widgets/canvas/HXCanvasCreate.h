#pragma once
// Makes the canvas pair of a widget's own canvas: the interactive canvas
// controller (unless one is passed in) with the delegate and the textbook's
// canvas editor, and a canvas view controller that hosts it. Both go to the
// caller. A class that is not a canvas controller (or canvas view controller)
// class is reported ("bogus ICC class", "bogus CVC class") and nothing is made;
// a missing out pointer makes nothing.

#include "platform/core/OBObject.h"

class OBClass;
class RVDInteractiveCanvasController;
class RVDVynCanvasViewController;

// The text canvas controller and the text canvas view controller.
void HXCanvasCreate(OBObject* owner, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc);
// Of the given classes (none: the text ones); answers whether both were made.
bool HXCanvasCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc,
                             OBClass* iccClass, OBClass* cvcClass);
