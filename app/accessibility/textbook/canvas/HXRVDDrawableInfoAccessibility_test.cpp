/*
 * Asks an image for its description as texts are added, checking which one wins and how long it
 * may be. The steps build on one another: no text, then texts by key, then the author's own.
 */
#include "app/accessibility/textbook/canvas/HXAXCanvasTesting.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

namespace {

class HXRVDDrawableInfoAccessibility : public HXAXCanvasTest {
protected:
    // A fresh image without a description; its one byte of data is only a filler, as no test draws
    // it.
    Ref<RVDImageInfo> image() {
        return RVDImageInfo::makeWithContext_geometry_imageData(context(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {40, 40}),
                                                               RVPData::makeWithData_filename_context(OBData("x", 1), "heron.png", context()));
    }
    static std::string described(OBObject* info) { return obSend<std::string>(info, obSel("rvaxUserProvidedDescription")); }
};

}  // namespace

TEST_F(HXRVDDrawableInfoAccessibility, TheAuthorsDescriptionElseTheFirstOfTheBooksTexts) {
    Ref<RVDImageInfo> info = image();
    EXPECT_EQ(described(info.get()), "") << "none at all";
    // The empty text is set so that the lookup has something to pass over.
    info->setAccessibilityDescription_forKey("", "alternateText");
    info->setAccessibilityDescription_forKey("A heron fishing", "container");
    EXPECT_EQ(described(info.get()), "A heron fishing") << "the empty one passed over";
    info->setAccessibilityDescription("A grey heron");
    EXPECT_EQ(described(info.get()), "A grey heron");
    // A second image is needed, because the author's text on the first would win over the long
    // one.
    Ref<RVDImageInfo> long_ = image();
    long_->setAccessibilityDescription_forKey(std::string(4000, 'h'), "alternateText");
    EXPECT_EQ(described(long_.get()).size(), 1024u);
}
