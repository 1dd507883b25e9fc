#include "app/mediacore/text/VXSortKeyAdjustment.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// Stores its sort key in an instance variable found by key-value coding.
class TSortedItem : public OBObject {
public:
    static Ref<TSortedItem> make(int64_t key) {
        static bool once = [] {
            OBRegistry::shared().def<TSortedItem, OBObject>("TSortedItem").ivar("sortOrder", &TSortedItem::sortOrder);
            return true;
        }();
        (void)once;
        Ref<TSortedItem> item = adopt(new TSortedItem());
        item->sortOrder = key;
        return item;
    }
    int64_t sortOrder = 0;
};

using Keys = std::vector<int64_t>;

std::vector<Ref<OBObject>> itemsWithKeys(const Keys& keys) {
    std::vector<Ref<OBObject>> items;
    for (int64_t k : keys) items.push_back(TSortedItem::make(k));
    return items;
}

Keys keysOf(const std::vector<Ref<OBObject>>& items) {
    Keys keys;
    for (const auto& o : items) keys.push_back(static_cast<TSortedItem*>(o.get())->sortOrder);
    return keys;
}

}  // namespace

TEST(VXSortKeyAdjustment, RenumbersFromStrideTimesCountDown) {
    auto adjustment = VXSortKeyAdjustment::makeWithSortKey_stride("sortOrder", 10);
    auto items = itemsWithKeys({0, 7, 7});
    adjustment->resetKeyValueCodingObjects(items);
    EXPECT_EQ(keysOf(items), (Keys{30, 20, 10}));
    adjustment->resetKeyValueCodingObjects({});
    EXPECT_FALSE(adjustment->resortKeyValueCodingObjects({}));
}

TEST(VXSortKeyAdjustment, RepairsAReorderedListWritingFewKeys) {
    struct Case {
        Keys before;
        Keys after;
        bool written;
    };
    const Case cases[] = {
        {{10, 30, 20}, {35, 30, 20}, true},              // the last moved to the front
        {{30, 20, 10}, {30, 20, 10}, false},             // already descending
        {{40, 10, 20, 5}, {40, 30, 20, 5}, true},        // between its neighbours
        {{10, 10, 5}, {15, 10, 5}, true},                // equal keys count as out of order
        {{21, 20, 20, 5}, {40, 30, 20, 10}, true},       // no room between A and C: renumbered
        {{20, 5, 20, 3}, {40, 30, 20, 10}, true},        // A and C equal: renumbered
        {{10, 6, 12}, {10, 6, 3}, true},                 // the last below its neighbour, halved
        {{10, 1, 12}, {30, 20, 10}, true},               // no room to halve: renumbered
        {{20, 10, 24, 3}, {20, 18, 16, 3}, true},        // C above A, not last: B and C below A
        {{20, 10, 21, 3}, {40, 30, 20, 10}, true},       // |d| < 2: renumbered
    };
    auto adjustment = VXSortKeyAdjustment::makeWithSortKey_stride("sortOrder", 10);
    for (const Case& c : cases) {
        auto items = itemsWithKeys(c.before);
        EXPECT_EQ(adjustment->resortKeyValueCodingObjects(items), c.written) << ::testing::PrintToString(c.before);
        EXPECT_EQ(keysOf(items), c.after) << ::testing::PrintToString(c.before);
    }
}
