/*
 * Checks the annotation additions against a real store in a temporary folder. Values are put in
 * either through the setters or directly by key, the latter to imitate records that the setters
 * would not write. The getters are then expected to answer with an absent or clamped value, and
 * the assertion capture shows which cases are also reported.
 */
#include "DXAnnotation+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <gtest/gtest.h>

namespace {

// Each member is built from the ones above it, so their order matters: folder, store, context,
// then record. Destruction runs the other way, and the folder goes last.
struct Record {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(folder->path() + "/a.sqlite", nullptr);
    Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
    Ref<DXAnnotation> annotation = DXAnnotation::newAnnotationInContext(moc.get());
};

// Archives as the real setter does but with a free choice of key and value, so the result is a
// well-formed archive with unexpected content.
OBData archiveUnder(const char* key, const OBValue& value) {
    Ref<OBKeyedArchiver> writer = OBKeyedArchiver::makeRequiringSecureCoding(true);
    writer->encodeObject_forKey(value, key);
    return writer->encodedData();
}

}  // namespace

TEST(DXAnnotation_HXAdditions, StorageUIDsGiveNodeAndStorageIDsByLength) {
    const std::string guid = "{0123ABCD-0000-1111-2222-333344445555}";
    ASSERT_EQ(guid.size(), 38u);
    // The lengths are 37, 38, 39 and 45, one on each side of the limits. At 39 the node ID is
    // there but the storage ID is not, so the two getters disagree.
    struct Case {
        std::string uid;
        std::optional<std::string> node, storage;
        bool reported;
    } cases[] = {
        {guid.substr(0, 37), std::nullopt, std::nullopt, true},
        {guid, guid, guid, false},
        {guid + "-", guid, std::nullopt, true},
        {guid + "-body12", guid, "body12", false},
    };
    Record r;
    for (const Case& c : cases) {
        r.annotation->setValue_forKey(OBValue(c.uid), "plStorageUUID");
        // Made anew for each case, so that a report from an earlier case can't satisfy a later
        // one.
        OBAssertionCapture capture;
        EXPECT_EQ(hx_annotationContentNodeID(r.annotation.get()), c.node) << c.uid.size();
        EXPECT_EQ(hx_annotationStorageIDWithoutContentNodeID(r.annotation.get()), c.storage) << c.uid.size();
        EXPECT_EQ(capture.contains("Unexpected annotation storageUID string"), c.reported) << c.uid.size();
    }
}

TEST(DXAnnotation_HXAdditions, RangesAndPagesReadSafelyAndSaturate) {
    Record r;
    DXAnnotation* a = r.annotation.get();
    EXPECT_EQ(hx_absolutePhysicalPageIndex(a), 0u) << "no stored page reads as 0";
    EXPECT_EQ(hx_contentNodeRelativePageIndex(a), OBNotFound) << "no relative page reads as not found";
    // Written by key because the range setter stores an end no lower than the start.
    a->setValue_forKey(OBValue(int64_t(9)), "plLocationRangeStart");
    a->setValue_forKey(OBValue(int64_t(4)), "plLocationRangeEnd");
    EXPECT_EQ(hx_annotationStorageRange(a), (OBRange{9, 0})) << "an end below the start";
    // The range end saturates at UINT64_MAX first and is then clamped again to what the store
    // holds.
    hx_setAnnotationStorageRange(a, {UINT64_MAX - 2, 10});
    EXPECT_EQ(a->valueForKey("plLocationRangeEnd").longLongValue(), INT64_MAX) << "the end saturates, never wraps";
    EXPECT_EQ(hxSaturatingRangeEnd({UINT64_MAX - 2, 10}), UINT64_MAX);
    EXPECT_TRUE(hxRangesIntersect({UINT64_MAX - 5, 10}, {UINT64_MAX - 3, 1}));
    EXPECT_FALSE(hxRangesIntersect({0, 5}, {5, 3})) << "touching ranges share no character";
    EXPECT_FALSE(hxRangesIntersect({2, 0}, {0, 5})) << "an empty range intersects nothing";
    hx_setContentNodeRelativePageIndex(a, 3);
    EXPECT_EQ(hx_contentNodeRelativePageIndex(a), 3u);
}

TEST(DXAnnotation_HXAdditions, UserDataFromOutsideReadsAsAbsentWhenItIsNotWhatWeWrote) {
    Record r;
    DXAnnotation* a = r.annotation.get();
    hx_setSelectionPreContextText(a, std::string("before "));
    hx_setSelectionPostContextText(a, std::string(" after"));
    hx_setPlaceholderHistory(a, OBValue(OBDictionary{{"spots", OBValue(OBArray{})}}));
    EXPECT_EQ(hx_selectionPreContextText(a), "before ");
    EXPECT_EQ(hx_selectionPostContextText(a), " after");
    EXPECT_TRUE(hx_placeholderHistory(a).isDictionary());
    // Removes one of three keys; the check on the other context shows that the rewrite keeps the
    // rest.
    hx_setSelectionPreContextText(a, std::nullopt);
    EXPECT_FALSE(hx_selectionPreContextText(a)) << "an absent value removes the key";
    EXPECT_EQ(hx_selectionPostContextText(a), " after");

    // The cases fail at different steps: no readable archive, a decoded value that is no
    // dictionary, nothing under the expected key, and a size one byte over the limit.
    struct Case {
        const char* name;
        OBData data;
    } cases[] = {
        {"not an archive", OBData::fromString("garbage")},
        {"a string under the key", archiveUnder("dictionary", OBValue("text"))},
        {"another key", archiveUnder("other", OBValue(OBDictionary{{"preContext", OBValue("x")}}))},
        {"too large", OBData::fromString(std::string(HXAnnotationUserDataLimit + 1, 'x'))},
    };
    for (const Case& c : cases) {
        a->setValue_forKey(OBValue(c.data), "plUserData");
        EXPECT_FALSE(hx_userDataDictionary(a)) << c.name;
        EXPECT_FALSE(hx_selectionPreContextText(a)) << c.name;
    }
    // The dictionary itself decodes here, so it is the kind check in each getter that has to turn
    // the values away.
    a->setValue_forKey(OBValue(archiveUnder("dictionary", OBValue(OBDictionary{{"pgHistory", OBValue("no")}, {"cnRelPg", OBValue("2")}}))),
                       "plUserData");
    EXPECT_TRUE(hx_placeholderHistory(a).isNull()) << "a history of the wrong kind";
    EXPECT_EQ(hx_contentNodeRelativePageIndex(a), OBNotFound) << "a page of the wrong kind";
    OBAssertionCapture capture;
    EXPECT_TRUE(hx_userDataValueForKey(a, "").isNull());
    EXPECT_TRUE(capture.contains("invalid nil value for 'key'"));
}
