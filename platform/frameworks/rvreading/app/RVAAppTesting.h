#pragma once
// Test support: a document view controller filling a visible window, its canvas
// showing one text box of two columns in the test font (8 points: each UTF-16
// unit 4 wide, lines 9 high), and a finger and a keyboard on the window.

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/app/RVADocumentViewController.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RWADocument.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <string_view>

class RVAAppTest : public UXToolkitTest {
protected:
    static constexpr GFPoint kBoxOrigin{20, 40};
    static constexpr GFSize kBoxSize{360, 60};  // six lines a column

    void SetUp() override {
        GFFont::setUsesTestMetrics(true);
        document = RWADocument::make();
        window = makeVisibleWindow({400, 300});
        useViewController(RVADocumentViewController::makeWithDocument(document.get()));
        showText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau");
        touch = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        vc->teardown();
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }

    // The controller (of a subclass, say) in place of the one there, loaded and filling the window.
    void useViewController(Ref<RVADocumentViewController> controller) {
        if (vc) vc->teardown();
        vc = std::move(controller);
        window->setRootViewController(vc.get());
        vc->loadDocument();
        vc->view()->setFrame(window->bounds());
    }
    RVPObjectContext* context() const { return document->context(); }
    RVAInteractiveCanvasController* icc() const { return vc->interactiveCanvasController(); }

    // The text in a two-column box on the canvas, laid out; the text rep is `rep`.
    void showText(std::string_view string) {
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context(), false);
        Ref<RVSStyle> body = bodyStyle();
        showStorage(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context(), string, RVWPStorageKindBody,
                                                                                               sheet.get(), body.get()));
    }
    // The body style of the shown texts: the test font at 8 points.
    Ref<RVSStyle> bodyStyle() const {
        Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Body", nullptr, false);
        body->setValue_forProperty(OBValue(8.0), 17);
        return body;
    }
    // A storage made by the caller (of a subclass, say) in the same box.
    void showStorage(Ref<RVWPStorage> storage) {
        text = std::move(storage);
        Ref<RVDShapeStyle> shape = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Box", nullptr, false);
        shape->setValue_forProperty(OBValue(RVWPColumns::makeWithColumnCount(2)), 148);
        box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context(), RVDInfoGeometry::makeWithPosition_size_angle(kBoxOrigin, kBoxSize), shape, text);
        icc()->setInfosToDisplay({box});
        icc()->layoutIfNeeded();
        OBTestPump::drain();
        auto* shapeRep = dynamic_cast<RVWPShapeRep*>(icc()->repForInfo(box.get()));
        rep = shapeRep ? shapeRep->containedRep() : nullptr;
    }
    // The window point over the caret place of a character (its line's middle).
    GFPoint windowPointOfChar(uint64_t index) const {
        GFRect caret = rep->caretRectForCharIndex_caretAffinity(index, 0);
        GFPoint natural{caret.origin.x + 1, caret.origin.y + caret.size.height / 2};
        GFPoint bounds = icc()->convertUnscaledToBoundsPoint(rep->convertNaturalPointToUnscaledCanvas(natural));
        return icc()->canvasView()->convertPoint_toView(bounds, nullptr);
    }

    Ref<RWADocument> document;
    Ref<UXWindow> window;
    Ref<RVADocumentViewController> vc;
    Ref<RVWPStorage> text;
    Ref<RVWPShapeInfo> box;
    RVWPRep* rep = nullptr;
    Ref<UXTouchDriver> touch;
};
