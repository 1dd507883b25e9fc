/*
 * Checks the upload item against animation archives in a bundle set up for each test: which
 * archive a screen scale picks, which half a state change plays, and how highlight, width, insets
 * and tint reach the button or the layer. The playback test needs a visible window and a pumped
 * queue, since a button outside a window jumps to its look. The last test damages the archives and
 * expects a working button without a picture.
 */
#include "app/library/screen/FLCloudUploadBarButtonItem.h"

#include "app/library/screen/VXSlatebitPlayer.h"
#include "app/library/screen/VXSlatebitPlayerTesting.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {
// Holds the bundle scope for the length of one test and makes items without a target, as no test
// here sends a touch.
class FLCloudUploadBarButtonItemTest : public UXToolkitTest {
protected:
    void SetUp() override { bundle = std::make_unique<VXSlatebitBundleScope>(root.path() + "/Screen.bundle"); }
    // The scope ends before the base class clears up. The device is shared, so the phone model is
    // put back for the tests that follow.
    void TearDown() override {
        bundle.reset();
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
    Ref<FLCloudUploadBarButtonItem> make() { return FLCloudUploadBarButtonItem::initWithTarget_action(nullptr, {}); }
    std::unique_ptr<VXSlatebitBundleScope> bundle;
};

// The phone model with just its scale replaced, so a size that differs between cases comes from
// the scale alone.
PSDeviceModel withScale(double scale) {
    PSDeviceModel m = PSDeviceModel::phone();
    m.scale = scale;
    return m;
}
}  // namespace

TEST_F(FLCloudUploadBarButtonItemTest, TakesTheArchiveOfTheScreenScale) {
    struct Case { double scale; GFSize button; };
    // Scale 3 expects the same button as scale 1, because 2 alone selects the larger archive.
    for (const Case& c : {Case{1, {28, 20}}, Case{2, {56, 40}}, Case{3, {28, 20}}}) {
        SCOPED_TRACE(c.scale);
        PSDevice::currentDevice()->setModel(withScale(c.scale));
        Ref<FLCloudUploadBarButtonItem> item = make();
        ASSERT_TRUE(item->slatebitPlayer());
        EXPECT_EQ(item->slatebitView()->frame().size, c.button);
        EXPECT_EQ(item->customView(), item->slatebitView());
        EXPECT_EQ(item->slatebitPlayer()->rootLayer()->superlayer(), item->slatebitView()->layer());
        EXPECT_EQ(item->state(), 0u);
        EXPECT_FALSE(item->slatebitPlayer()->loopDuringPlayback());
    }
}

// Goes from 0 to 1 and back outside a window, then from 0 to 2 and back inside one, so both the
// jump and the playback are seen in each direction.
TEST_F(FLCloudUploadBarButtonItemTest, StateChangesPlayTheHalfThatLeadsThere) {
    Ref<FLCloudUploadBarButtonItem> item = make();
    VXSlatebitPlayer* player = item->slatebitPlayer();
    ASSERT_TRUE(player);
    const double half = player->documentDuration() / 2;
    // Not in a window: the look jumps.
    item->setState_animated(1, true);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->playbackTime(), half);
    item->setState(0);
    EXPECT_DOUBLE_EQ(player->playbackTime(), 0);

    // From here the button has a window, which is what lets the animated flag take effect.
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->addSubview(item->slatebitView());
    item->setState_animated(2, true);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->playbackStopTime(), half);
    // Runs a tenth of a second past the half, leaving time for the stop to be noticed.
    OBTestPump::runFor(half + 0.1);
    EXPECT_FALSE(player->isPlaying()) << "the first half stops by itself";
    // Playback moves in timer steps, so it may stop up to one step away from the half.
    EXPECT_NEAR(player->playbackTime(), half, VXSlatebitPlayer::kTimerInterval + 1e-6);
    // The same state again starts nothing, whatever the flag.
    item->setState_animated(2, false);
    item->setState_animated(2, true);
    EXPECT_FALSE(player->isPlaying());
    item->setState_animated(0, true);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->playbackStopTime(), player->documentDuration());
    OBTestPump::runFor(half + 0.1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(item->state(), 0u);
}

TEST_F(FLCloudUploadBarButtonItemTest, HighlightDimsTheButton) {
    Ref<FLCloudUploadBarButtonItem> item = make();
    item->slatebitView()->setHighlighted(true);
    EXPECT_FLOAT_EQ(item->slatebitView()->alpha(), 0.2);
    item->slatebitView()->setHighlighted(false);
    EXPECT_FLOAT_EQ(item->slatebitView()->alpha(), 1.0);
}

TEST_F(FLCloudUploadBarButtonItemTest, WidthInsetsAndTint) {
    Ref<FLCloudUploadBarButtonItem> item = make();
    UXLayer* root = item->slatebitPlayer()->rootLayer();
    // Taken before any change, so later positions can be compared with the untouched layer.
    const GFRect placed = root->frame();
    EXPECT_EQ(item->width(), 0) << "no width of its own and no extra width";
    item->setExtraWidth(14);
    EXPECT_DOUBLE_EQ(item->width(), placed.size.width + 14);
    EXPECT_DOUBLE_EQ(item->UXBarButtonItem::width(), item->width()) << "the bar reads the same width";
    item->setWidth(50);
    EXPECT_EQ(item->width(), 50);
    item->setWidth(0);

    // Opposite left and right insets cancel out in the width: the picture moves 18 points and
    // keeps its size.
    item->setImageInsets({0, 18, 0, -18});
    EXPECT_DOUBLE_EQ(root->frame().origin.x, placed.origin.x + 18);
    EXPECT_DOUBLE_EQ(root->frame().size.width, placed.size.width);
    item->setImageInsets({0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(root->frame().origin.x, placed.origin.x) << "insets move from the former ones";

    Ref<UXColor> tint = UXColor::redColor();
    item->setTintColor(tint);
    EXPECT_EQ(item->tintColor(), tint);
    size_t recoloured = 0;
    // Visits the whole layer tree; shape layers without a fill are passed over, as there is no
    // colour to compare.
    std::function<void(UXLayer*)> walk = [&](UXLayer* l) {
        if (auto* s = dynamic_cast<UXShapeLayer*>(l); s && s->fillColor()) {
            EXPECT_EQ(s->fillColor(), tint->gfColor());
            ++recoloured;
        }
        for (const auto& sub : l->sublayers()) walk(sub.get());
    };
    walk(root);
    // Without this the test would pass even if the walk had met no filled shape.
    EXPECT_GT(recoloured, 0u);
}

TEST_F(FLCloudUploadBarButtonItemTest, WithARefusedArchiveItIsAPlainButton) {
    // Both archives are overwritten, so the test holds whichever scale the device has.
    for (const char* name : {"doc_sync_cloud_updated_1x.caar", "doc_sync_cloud_updated_2x.caar"})
        std::ofstream(root.path() + "/Screen.bundle/" + name, std::ios::trunc) << "cut short";
    Ref<FLCloudUploadBarButtonItem> item = make();
    EXPECT_FALSE(item->slatebitPlayer());
    ASSERT_TRUE(item->slatebitView());
    item->setState_animated(1, true);
    item->setExtraWidth(14);
    EXPECT_EQ(item->state(), 1u);
    // The extra width of 14 adds nothing, as there is no layer whose width it could extend.
    EXPECT_EQ(item->width(), 0);
}
