/*
 * Checks how a presentation type resolves unset values, compares, copies and survives archiving.
 * One helper class acts as the delegate, with fixed answers and an adjustable page size; another
 * writes archive keys by hand, so that decoding can be fed values of the wrong kind or range.
 * Tests register these helpers before creating them, and roundTrip sends a type through the
 * archiver and back.
 */
#include "HXPresentationType.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class THXPageSizes : public OBObject, public HXPresentationTypePageSizeDelegate {
public:
    // Public so that a test can change it after taking a copy and see which type follows.
    GFSize size{768, 1024};
    GFSize pageSizeForPresentationType(HXPresentationType*) override { return size; }
    uint64_t fontSizeForPresentationType(HXPresentationType*) override { return 18; }
    int64_t columnCountForPresentationType(HXPresentationType*) override { return 2; }
    double gutterWidthForPresentationType(HXPresentationType*) override { return 12.5; }
    GFEdgeInsets contentInsetsForPresentationType(HXPresentationType*) override { return {1, 2, 3, 4}; }
    bool isCompactWidthForPresentationType(HXPresentationType*) override { return true; }
    bool isCompactHeightForPresentationType(HXPresentationType*) override { return false; }
    static void registerOnce() {
        // The initialiser of the static runs once per process, so repeated calls do not define the
        // class twice.
        static bool once = [] {
            OBRegistry::shared().def<THXPageSizes, OBObject>("THXPageSizes").adopts("HXPresentationTypePageSizeDelegate");
            return true;
        }();
        (void)once;
    }
};

// Writes a keyed archive whose values a hostile pagination cache could hold.
class THXHostileType : public OBObject, public OBCoding {
public:
    float fontSize = 0, gutter = 0;
    OBValue pageSize, name;
    // Writes four of the eight keys that HXPresentationType::initWithCoder reads, so decoding also
    // meets absent ones.
    void encodeWithCoder(OBCoder* c) override {
        c->encodeObject_forKey(name, "name");
        c->encodeObject_forKey(pageSize, "pageSize");
        c->encodeFloat_forKey(fontSize, "fontSize");
        c->encodeFloat_forKey(gutter, "gutterWidth");
    }
    // Not needed for decoding, because the reader maps this class's name to HXPresentationType.
    bool initWithCoder(OBCoder*) override { return false; }
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<THXHostileType, OBObject>("HXPresentationType~hostile")
                .adopts("OBCoding")
                .exposed("encodeWithCoder:", &THXHostileType::encodeWithCoder)
                .exposed("initWithCoder:", &THXHostileType::initWithCoder);
            return true;
        }();
        (void)once;
    }
};

Ref<HXPresentationType> roundTrip(HXPresentationType* type) {
    OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(Ref<OBObject>(type)));
    return OBKeyedUnarchiver::unarchiveObjectWithData(data).objectAs<HXPresentationType>();
}

}  // namespace

TEST(HXPresentationType, NewTypeWithoutDelegateIsAllUnset) {
    auto t = HXPresentationType::paginatedPresentationTypeInContext(nullptr);
    EXPECT_TRUE(t->isPaginated());
    EXPECT_FALSE(t->isFlow());
    EXPECT_EQ(t->pageSize(), GFSizeZero);
    EXPECT_EQ(t->fontSize(), 0u);
    EXPECT_EQ(t->columnCount(), 0);
    EXPECT_EQ(t->gutterWidth(), 0);
    EXPECT_EQ(t->contentInsets(), GFEdgeInsetsZero);
    EXPECT_FALSE(t->isCompactWidth());
    EXPECT_FALSE(t->isCompactHeight());
    // Unset values alone do not make a type live; a delegate is needed too.
    EXPECT_FALSE(t->isMutableViaDelegate());
}

TEST(HXPresentationType, EqualityByNameAndIncludingSize) {
    auto a = HXPresentationType::paginatedPresentationTypeInContext_pageSize(nullptr, {100, 200});
    auto b = HXPresentationType::paginatedPresentationTypeInContext_pageSize(nullptr, {300, 400});
    auto flow = HXPresentationType::flowPresentationTypeInContext(nullptr);
    // The sizes differ but the names agree, so both types would share one map entry.
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqualIncludingSize(b.get()));
    EXPECT_TRUE(a->isEqualIncludingSize(a->copy().get()));
    EXPECT_FALSE(a->isEqual(flow.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_FALSE(a->isEqual(make<OBObject>().get()));
}

TEST(HXPresentationType, DelegateSuppliesUnsetValuesAndFixedCopyStopsAsking) {
    // Registration comes before the object is set as delegate, so that its adoption of the
    // protocol is known by then.
    THXPageSizes::registerOnce();
    auto d = make<THXPageSizes>();
    auto t = HXPresentationType::paginatedPresentationTypeInContext(nullptr);
    t->setPageSizeDelegate(d.get());
    EXPECT_TRUE(t->isMutableViaDelegate());
    EXPECT_EQ(t->pageSize(), (GFSize{768, 1024}));
    EXPECT_EQ(t->fontSize(), 18u);
    EXPECT_EQ(t->columnCount(), 2);
    EXPECT_TRUE(t->isCompactWidth());
    auto fixed = t->copyFixingSize();
    // The copy was taken at 768 by 1024, so after this change it must keep that size while the
    // live type reports 10 by 10.
    d->size = {10, 10};
    EXPECT_EQ(fixed->pageSize(), (GFSize{768, 1024}));
    EXPECT_EQ(fixed->contentInsets(), (GFEdgeInsets{1, 2, 3, 4}));
    EXPECT_FALSE(fixed->isMutableViaDelegate());
    EXPECT_EQ(t->pageSize(), (GFSize{10, 10}));
    // One stored dimension is enough to use the stored size.
    t->setPageSize({0, 500});
    EXPECT_EQ(t->pageSize(), (GFSize{0, 500}));
    EXPECT_FALSE(t->isMutableViaDelegate());
}

TEST(HXPresentationType, ArchiveRoundTripsAtFloatPrecision) {
    auto t = HXPresentationType::flowPresentationTypeInContext_pageSize(nullptr, {320.25, 480.5});
    t->setFontSize(16777217);  // not a whole float: comes back truncated to float precision
    t->setGutterWidth(0.1);
    t->setColumnCount(3);
    t->setContentInsets({5, 6, 7, 8});
    t->setCompactHeight(1);
    auto back = roundTrip(t.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "HXFlowPresentationType");
    EXPECT_EQ(back->pageSize(), (GFSize{320.25, 480.5}));
    // Floats hold whole numbers without gaps only up to 16777216, so both sides are 16777216 here.
    EXPECT_EQ(back->fontSize(), uint64_t(float(16777217)));
    // The gutter is widened from a float, so it equals double(0.1f) and not 0.1.
    EXPECT_EQ(back->gutterWidth(), double(0.1f));
    EXPECT_EQ(back->columnCount(), 3);
    EXPECT_EQ(back->contentInsets(), (GFEdgeInsets{5, 6, 7, 8}));
    EXPECT_TRUE(back->isCompactHeight());
    EXPECT_FALSE(back->isCompactWidth());
    // After one trip the values already fit a float, so a second trip changes nothing and the
    // hashes agree.
    EXPECT_EQ(back->hashIncludingSize(), roundTrip(back.get())->hashIncludingSize());
}

TEST(HXPresentationType, HostileArchivesDecodeToUnset) {
    THXHostileType::registerOnce();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const GFSize hugeSize{std::numeric_limits<double>::infinity(), 3};
    struct Case { const char* what; float fontSize, gutter; OBValue pageSize, name; };
    // A row can spoil several fields at once. 1e30 lies beyond 2^64, which is about 1.8e19; the
    // rectangle has the wrong structure encoding for a size; and a name of 1 is not a string.
    const Case cases[] = {
        {"infinite font", inf, 0, OBValue(), OBValue(1)},
        {"nan font and gutter", nan, nan, OBValue(), OBValue("x")},
        {"negative font", -5, inf, OBValue("not a size"), OBValue()},
        {"font past 2^64", 1e30f, 0, obBox(hugeSize), OBValue()},
        {"wrong structure", 0, 0, obBox(GFRect{{1, 2}, {3, 4}}), OBValue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = make<THXHostileType>();
        h->fontSize = c.fontSize;
        h->gutter = c.gutter;
        h->pageSize = c.pageSize;
        h->name = c.name;
        // roundTrip cannot be used here, because the class mapping has to be set on the reader
        // before the object is decoded.
        auto archiver = OBKeyedArchiver::make();
        archiver->encodeObject_forKey(OBValue(Ref<OBObject>(h)), "type");
        auto reader = OBKeyedUnarchiver::makeForReadingWithData(archiver->encodedData());
        ASSERT_TRUE(reader);
        // The name must match the one given to def in registerOnce, or the archived object would
        // not be decoded as an HXPresentationType.
        reader->setClass_forClassName(obClassOf<HXPresentationType>(), "HXPresentationType~hostile");
        auto t = reader->decodeObjectForKey("type").objectAs<HXPresentationType>();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->fontSize(), 0u);
        EXPECT_TRUE(std::isfinite(t->gutterWidth()));
        // Values that are not sizes and the size {infinity, 3} alike end as zero, so the finite 3
        // is not kept.
        EXPECT_EQ(t->pageSize(), GFSizeZero);
        EXPECT_EQ(t->name(), c.name.isString() ? c.name.string() : "");
        EXPECT_EQ(t->hashIncludingSize(), t->hashIncludingSize());
    }
}
