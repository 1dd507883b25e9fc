#pragma once
// Test support: the engine's text box of two columns on a real canvas in a
// window (`RVAAppTesting.h`), with the engine's canvas and text categories and
// this folder's installed once, in one pass, as the controller installs them;
// the document's controller, canvas controller and text reps are the textbook's
// (`HXAXTextbookStandIns.h`).
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/canvas/HXAXTextbookStandIns.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include <gtest/gtest.h>

#include <string>

class HXAXCanvasTest : public RVAAppTest {
protected:
    void SetUp() override {
        static bool once = [] {
            hxaxRegisterTextbookStandIns();
            RVAccessibilityValidationCapture::setPreferences(false, false);
            RVAccessibilityInstallSafeCategories(
                {"RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
                 "RVDInteractiveCanvasControllerAccessibility", "RVDShapeRepAccessibility", "RVDContainerRepAccessibility",
                 "RVWPRepAccessibility", "RVWPColumnAccessibility", "RVWPEditingControllerAccessibility", "RVWPSelectionAccessibility",
                 "RVWPInteractiveCanvasControllerAccessibility", "RVWPStorageAccessibility", "RVWPSmartFieldAccessibility",
                 "RVWPHyperlinkFieldAccessibility", "RVWPShapeRepAccessibility", "RVWPLayoutAccessibility",
                 "HXRVWPRepAccessibility", "HXRVWPHyperlinkFieldAccessibility", "HXRVWPInteractiveCanvasControllerAccessibility",
                 "HXWPRepAccessibility", "HXWPHighlightControllerAccessibility", "HXRVDInteractiveCanvasControllerAccessibility",
                 "HXInteractiveCanvasControllerAccessibility", "HXRVDRepAccessibility", "HXRVDCanvasViewAccessibility",
                 "HXRVDCanvasAccessibility", "RVDImageRepAccessibility", "HXRVDImageRepAccessibility",
                 "RVDDrawableInfoAccessibility", "HXRVDDrawableInfoAccessibility"});
            return true;
        }();
        (void)once;
        THXCanvasOwnerAnswers::clip = THXCanvasOwnerAnswers::filter = THXCanvasOwnerAnswers::ignore = false;
        RVAAppTest::SetUp();
        useViewController(THXDocumentViewController::make(document.get()));
        showText(text->string());
    }
    THXInteractiveCanvasController* bookICC() const { return dynamic_cast<THXInteractiveCanvasController*>(icc()); }

    RVWPInteractiveCanvasController* wpicc() const { return dynamic_cast<RVWPInteractiveCanvasController*>(icc()); }
    RVWPEditingController* editor() const { return wpicc() ? wpicc()->textEditingController() : nullptr; }

    template <class R = OBValue, class... A>
    static R ask(OBObject* object, const char* selector, A... args) {
        return obSend<R>(object, obSel(selector), args...);
    }
    static std::string words(const OBValue& spoken) { return UXAccessibilityAttributedString::plainText(spoken); }
    uint64_t indexOf(std::string_view word) const { return text->string().find(word); }
};
