#include "HXWGutterDrawableStorage.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <gtest/gtest.h>

namespace {

// The gutter widget's info, as the widget layer above the model gives it.
class HXWGutterInfo : public RVDInfo {
public:
    static Ref<HXWGutterInfo> make(RVPObjectContext* context, double x, double y) {
        // A function-local static registers the class on the first call only, before the first
        // instance is made.
        static bool once = [] {
            OBRegistry::shared().def<HXWGutterInfo, RVDInfo>("HXWGutterInfo").exposed("associatedInfo", &HXWGutterInfo::associatedInfo);
            return true;
        }();
        (void)once;
        auto info = adopt(new HXWGutterInfo(context));
        info->associated = RVDInfo::makeWithContext_geometry(
            context, RVDInfoGeometry::makeWithPosition_size_angle(GFPoint{x, y}, GFSize{10, 10}, 0));
        return info;
    }
    RVDInfo* associatedInfo() { return associated.get(); }
    Ref<RVDInfo> associated;

private:
    // The info gets no geometry of its own, so the position used for sorting can come only from
    // the associated info.
    explicit HXWGutterInfo(RVPObjectContext* context) : RVDInfo(context, nullptr) {}
};

}  // namespace

TEST(HXWGutterDrawableStorage, OrdersByTextPositionThenTopFirstForGutterInfos) {
    auto context = RVPObjectContext::make();
    auto storage = HXWGutterDrawableStorage::makeWithContext(context.get());
    auto lower = HXWGutterInfo::make(context.get(), 0, 50);
    auto upper = HXWGutterInfo::make(context.get(), 0, 10);
    auto early = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    auto place = [&](const Ref<OBObject>& d, uint64_t index) {
        auto p = HXWGutterObjectPositioning::makeWithContext(context.get());
        p->setBodyCharIndex(index);
        storage->addDrawable_positioning_insertContext(d, p);
    };
    // Lower goes in before upper at the same index, so insertion order alone would fail the
    // expectation.
    place(lower, 20);
    place(upper, 20);
    // Not a gutter info, so its index 3 alone puts it first.
    place(early, 3);
    const std::vector<Ref<OBObject>> expected = {early, upper, lower};
    EXPECT_EQ(storage->orderedDrawables(), expected);
    EXPECT_EQ(storage->positioningOfDrawable(early.get())->bodyCharIndex(), 3u);

    OBAssertionCapture capture;
    EXPECT_FALSE(storage->positioningOfDrawable(nullptr));
    ASSERT_EQ(capture.reports().size(), 1u);
}
