/*
 * Checks how previews are chosen, loaded and closed. The first test feeds the factory each kind of
 * resource and values it must refuse. The second loads an element's markup and looks for traces of
 * its script. The third steps a manual clock through the toolbar and closing fades, so the states
 * between can be checked exactly.
 */
#include "app/reader/shell/book/FLImagePreviewController.h"
#include "app/reader/shell/book/FLPreviewController.h"
#include "app/reader/shell/book/FLWebContentPreviewController.h"

#include "platform/draw/GFImage.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

namespace {

class FLPreviewControllerTest : public UXToolkitTest {
protected:
    // Time moves only when a test runs the pump for a span, which lets a fade be stopped halfway.
    OBManualClockScope clock{1000};
};

TEST_F(FLPreviewControllerTest, TheResourceChoosesThePreview) {
    Ref<FLLocation> place = FLLocation::makeWithOrdinal(2);
    Ref<FLPreviewController> web =
        FLPreviewController::previewControllerForResource_atLocation(OBValue(OBURL::URLWithString("https://example.com/")), place.get());
    ASSERT_NE(dynamic_cast<FLWebContentPreviewController*>(web.get()), nullptr);
    EXPECT_EQ(web->location(), place.get());
    ASSERT_NE(web->contentView(), nullptr);
    EXPECT_EQ(web->contentView(), web->contentView());  // made once

    // Four pixels of 4 bytes make a row of 16, and four rows make the 64 bytes of the buffer.
    Ref<UXImage> picture =
        UXImage::imageWithGFImage(GFImage::makeWithPixelBuffer(4, 4, GFBitmapFormat::RGBA, std::vector<uint8_t>(64, 255), 16));
    Ref<FLPreviewController> image = FLPreviewController::previewControllerForResource_atLocation(OBValue(picture), nullptr);
    ASSERT_NE(dynamic_cast<FLImagePreviewController*>(image.get()), nullptr);
    EXPECT_NE(image->contentView(), nullptr);

    // A string and an empty value are not objects the factory knows, so both give null.
    EXPECT_EQ(FLPreviewController::previewControllerForResource_atLocation(OBValue(std::string("text")), nullptr), nullptr);
    EXPECT_EQ(FLPreviewController::previewControllerForResource_atLocation(OBValue(), nullptr), nullptr);
}

TEST_F(FLPreviewControllerTest, APagesTableShowsByItselfWithNoScriptRun) {
    Ref<DOMDocument> page = DOMDocument::make(OBURL::URLWithString("about:blank"), "text/html", true);
    Ref<DOMElement> table = page->createElement("table");
    table->setAttribute_value("id", "grid");
    table->setAttribute_value("onclick", "x()");
    // The script sits inside the table, so it travels with the table's markup into the preview.
    // Had it run there, it would have marked the table with data-ran.
    Ref<DOMElement> script = page->createElement("script");
    script->appendChild(page->createTextNode("document.getElementById('grid').setAttribute('data-ran', 'yes');").get());
    table->appendChild(script.get());
    Ref<FLPreviewController> preview = FLPreviewController::previewControllerForResource_atLocation(OBValue(Ref<OBObject>(table)), nullptr);
    auto* web = dynamic_cast<FLWebContentPreviewController*>(preview.get());
    ASSERT_NE(web, nullptr);
    // The resource is an element, so the cast to a URL gives null.
    EXPECT_EQ(web->url(), nullptr);
    ASSERT_NE(web->contentView(), nullptr);
    // The markup loads asynchronously; the table must be in the shown document before its
    // attributes can be read.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        DOMDocument* shown = web->webView()->browserView()->mainFrame()->DOMDocument();
        return shown && shown->getElementById("grid");
    }));
    EXPECT_FALSE(web->webView()->browserView()->mainFrame()->DOMDocument()->getElementById("grid")->hasAttribute("data-ran"));
}

TEST_F(FLPreviewControllerTest, TheToolbarFadesAndClosingLeavesTheParent) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> parent = UXViewController::make();
    window->setRootViewController(parent.get());
    Ref<FLPreviewController> preview = FLPreviewController::previewControllerForResource_atLocation(
        OBValue(OBURL::URLWithString("https://example.com/")), nullptr);
    // Added as a child and not presented, so close takes the path that fades the view and leaves
    // the parent.
    parent->addChildViewController(preview.get());
    parent->view()->addSubview(preview->view());
    OBTestPump::drain();

    preview->setToolbarVisible_animated(false, true);
    // Half of 0.2 is 0.1 seconds, so the fade is still under way.
    OBTestPump::runFor(FLPreviewController::kToolbarFadeDuration / 2);
    // The presentation layer carries the value now on screen, while the view's own alpha already
    // holds the final one.
    Ref<UXLayer> midway = preview->toolbar()->layer()->presentationLayer();
    ASSERT_NE(midway, nullptr);
    EXPECT_GT(midway->opacity(), 0.0f);
    EXPECT_LT(midway->opacity(), 1.0f);
    // Another 0.2 seconds brings the total to 0.3, past the end of the fade.
    OBTestPump::runFor(FLPreviewController::kToolbarFadeDuration);
    EXPECT_EQ(preview->toolbar()->alpha(), 0.0);
    EXPECT_FALSE(preview->isToolbarVisible());

    preview->close(nullptr);
    EXPECT_EQ(preview->parentViewController(), parent.get());  // until the fade ends
    // The extra 0.1 lets the completion run, which removes the view and the parent link.
    OBTestPump::runFor(FLPreviewController::kToolbarFadeDuration + 0.1);
    EXPECT_EQ(preview->parentViewController(), nullptr);
    EXPECT_EQ(preview->view()->superview(), nullptr);
}

}  // namespace
