// The caption of a gallery whose items have their own, swiped through on a real canvas with a finger on the manual
// clock: the caption cross-fades over 0.15 s when the next item's caption is another, and shows without a fade the
// first time and after an item without one.

#include "app/textbook/widgets/gallery/HXWGalleryCaptionRep.h"

#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryRep.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"

#include <gtest/gtest.h>

#include <optional>

using namespace hxwtest;

namespace {

class HXWGalleryCaptionRepTest : public PressingCanvasTest {
protected:
    // Captions "One", none of its own text, "Two", "Three", under a 400 × 200 stage.
    HXWGalleryRep* showGallery() {
        std::vector<HXWTestGalleryItem> items(4);
        items[0].caption = "One";
        items[1].caption = "";
        items[2].caption = "Two";
        items[3].caption = "Three";
        gallery = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, items, false, 0);
        hxwTestPlaceCaption(context.get(), gallery.get(), "Shared", {0, 220});
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({Ref<RVDInfo>(gallery)});
        settle(0.5);
        return dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get()));
    }
    void settle(double seconds) {
        for (double t = 0; t < seconds; t += kStep) {
            icc->layoutIfNeeded();
            OBTestPump::runFor(kStep);
            noteFade();
        }
    }
    HXWGalleryCaptionRep* captionRep(HXWGalleryRep* rep) const {
        HXWGalleryCaptionLayout* layout = rep && rep->galleryLayout() ? rep->galleryLayout()->captionLayout() : nullptr;
        return layout ? dynamic_cast<HXWGalleryCaptionRep*>(icc->repForLayout(layout)) : nullptr;
    }
    // Swipes to the next item and answers the length of the caption's fade, if one ran.
    std::optional<double> swipeToNext() {
        fade.reset();
        touch->swipe({300, 100}, {-150, 0});
        settle(1.0);
        return fade;
    }
    void noteFade() {
        HXWGalleryCaptionRep* caption = captionRep(dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get())));
        Ref<UXAnimation> a = caption && caption->layer() ? caption->layer()->animationForKey("fadeAnimation") : nullptr;
        if (auto* transition = dynamic_cast<UXLayerTransition*>(a.get())) fade = transition->duration();
    }

    static constexpr double kStep = 0.02;
    Ref<HXWGalleryInfo> gallery;
    std::optional<double> fade;
};

}  // namespace

TEST_F(HXWGalleryCaptionRepTest, CaptionsCrossFadeBetweenCaptionedItemsAndShowAtOnceAfterNone) {
    HXWGalleryRep* rep = showGallery();
    ASSERT_NE(rep, nullptr);
    HXWGalleryCaptionRep* caption = captionRep(rep);
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(fade) << "the first caption shows without a fade";
    EXPECT_EQ(caption->currentCaptionStorage(), gallery->itemAtIndex(0)->captionStorage());
    const struct {
        uint64_t item;
        bool fades;
        const char* why;
    } table[] = {
        {1, true, "a caption gives way to none"},
        {2, false, "none was shown, so nothing fades"},
        {3, true, "one caption cross-fades into the next"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.why);
        const std::optional<double> seen = swipeToNext();
        EXPECT_EQ(rep->galleryLayout()->currentItemIndex(), row.item);
        EXPECT_EQ(seen.has_value(), row.fades);
        if (seen) {
            EXPECT_DOUBLE_EQ(*seen, 0.15);
        }
        caption = captionRep(rep);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->currentCaptionStorage(), rep->galleryLayout()->currentCaptionStorage());
    }
}
