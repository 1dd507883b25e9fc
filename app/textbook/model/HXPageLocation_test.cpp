/*
 * Checks page locations from several sides: making them and what gets reported, equality with hash
 * and copy, the dictionary form, and locations taken from a storage anchor or an annotation
 * record. Expected values are table rows or small differing numbers, so a value that lands in the
 * wrong field shows up. Some checks go through class and selector names instead of C++ methods.
 * The record class defined first plays the annotation; the last test registers it with the runtime
 * before the location asks it by name.
 */
#include "HXPageLocation.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

// An annotation record as the bookmark menu hands one over, answering by name.
class TRecord : public OBObject {
public:
    // The four answers differ from one another and from a location's defaults, so the last test
    // can tell which answer reached which field.
    uint64_t annotationAbsolutePhysicalPageIndex() const { return 14; }
    OBRange annotationStorageRange() const { return {3, 9}; }
    std::string annotationStorageUID() const { return "body-2"; }
    std::string annotationContentNodeID() const { return "node-2"; }
};

}  // namespace

TEST(HXPageLocation, MakersReportWhatALaterPageNeeds) {
    OBAssertionCapture capture;
    Ref<HXPageLocation> blank = HXPageLocation::make();
    EXPECT_EQ(blank->pageIndex(), OBNotFound);
    EXPECT_TRUE(capture.contains("Initializing without specifying a page index"));

    // The rows for page 7 take away the range, then the storage, which shows that one missing part
    // is enough for a report. The not-found row shows that this value is exempt too, although it
    // is not page 0.
    const struct {
        uint64_t page;
        OBRange range;
        const char* storage;
        bool reported;
    } cases[] = {
        {0, OBInvalidRange, "", false},  // the first page needs no place in the text
        {OBNotFound, OBInvalidRange, "", false},
        {7, {3, 2}, "body", false},
        {7, OBInvalidRange, "body", true},
        {7, {3, 2}, "", true},
    };
    for (const auto& c : cases) {
        // A fresh capture for the row keeps a report from an earlier row from satisfying this one.
        OBAssertionCapture each;
        Ref<HXPageLocation> location =
            HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(c.page, c.range, c.storage, "node");
        EXPECT_EQ(each.contains("Required info missing."), c.reported) << c.page << " " << c.storage;
        EXPECT_EQ(location->pageIndex(), c.page) << "kept all the same";
        EXPECT_EQ(location->contentNodeGUID(), "node");
    }
}

TEST(HXPageLocation, EqualityHashesAndTheDictionaryForm) {
    // Leaves the node empty, so the rows differ in page, range and storage alone.
    const auto at = [](uint64_t page, OBRange range, std::string storage) {
        return HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(page, range, std::move(storage), "");
    };
    Ref<HXPageLocation> plain = HXPageLocation::makeWithAbsolutePageIndex(12);
    // Equality is not transitive: the location in storage s equals the bare page 12, and by the
    // same rule that page equals one in storage t, yet s and t differ. Code that merges or
    // searches by isEqual depends on which two locations it compares.
    const struct {
        Ref<HXPageLocation> a, b;
        bool equal;
        const char* why;
    } cases[] = {
        {at(12, {1, 2}, "s"), at(12, {1, 2}, "s"), true, "the same place"},
        {at(12, {1, 2}, "s"), at(12, {1, 2}, "t"), false, "another storage on the same page"},
        {at(12, {1, 2}, "s"), at(12, {1, 3}, "s"), false, "another range"},
        {at(12, {1, 2}, "s"), plain, true, "a storage against none: the page decides"},
        {at(12, {1, 2}, "s"), at(13, {1, 2}, "s"), false, "another page"},
        {plain, HXPageLocation::makeWithAbsolutePageIndex(12), true, "pages alone"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal) << c.why;
        // Asked from the other side too, because the row with a storage on one side must not
        // depend on which location is asked.
        EXPECT_EQ(c.b->isEqual(c.a.get()), c.equal) << c.why;
        if (c.equal) {
            // The fourth row pairs a location in a storage with a bare page, so a hash that mixed
            // in storage or range would fail it.
            EXPECT_EQ(c.a->hash(), c.b->hash()) << "equal locations hash alike: " << c.why;
        }
    }
    EXPECT_FALSE(plain->isEqual(obClassNamed("OBObject")->makeInstance().get())) << "not a location";

    // A page alone writes its page and the invalid range, nothing else, and reads back equal.
    const OBDictionary form = plain->dictionaryRepresentation();
    EXPECT_TRUE(form.contains("pageIndex"));
    // The range key is written for the invalid range too, so its presence does not tell that there
    // is a place in the text.
    EXPECT_TRUE(form.contains("range"));
    EXPECT_FALSE(form.contains("storage"));
    EXPECT_FALSE(form.contains("nodeGUID"));
    Ref<HXPageLocation> back = HXPageLocation::makeWithDictionaryRepresentation(OBValue(form));
    EXPECT_TRUE(back->isEqual(plain.get()));
    EXPECT_EQ(back->range().location, OBNotFound);

    Ref<HXPageLocation> full = HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(4, {5, 6}, "s", "g");
    Ref<HXPageLocation> again = HXPageLocation::makeWithDictionaryRepresentation(OBValue(full->dictionaryRepresentation()));
    EXPECT_EQ(again->pageIndex(), 4u);
    EXPECT_EQ(again->range().location, 5u);
    EXPECT_EQ(again->range().length, 6u);
    EXPECT_EQ(again->storageUID(), "s");
    // The node is checked by itself, since equality goes by storage, range and page and would not
    // notice a lost node.
    EXPECT_EQ(again->contentNodeGUID(), "g");
    // A location has setters, so the copy must be an object of its own or a change to one would
    // show in the other.
    Ref<HXPageLocation> copied = full->copy();
    EXPECT_NE(copied.get(), full.get());
    EXPECT_TRUE(copied->isEqual(full.get()));
    EXPECT_EQ(copied->contentNodeGUID(), "g");

    // Stored forms are outside data: wrong types read as absent.
    OBDictionary odd;
    odd.set("pageIndex", OBValue("twelve"));
    odd.set("range", OBValue(int64_t(3)));
    odd.set("storage", OBValue(int64_t(9)));
    Ref<HXPageLocation> read = HXPageLocation::makeWithDictionaryRepresentation(OBValue(odd));
    // A page that cannot be read becomes not found and not 0, because 0 is a real page.
    EXPECT_EQ(read->pageIndex(), OBNotFound);
    EXPECT_EQ(read->range().location, OBNotFound);
    EXPECT_EQ(read->range().length, 0u);
    EXPECT_EQ(read->storageUID(), "");
    EXPECT_FALSE(HXPageLocation::makeWithDictionaryRepresentation(OBValue())->storageUID().size());

    // A search with rfind from position 0 can match at the start alone, so this is a prefix test.
    // The address behind the bracket differs from run to run and is left out.
    EXPECT_EQ(plain->description().rfind("<pg 12 ((null),--) [", 0), 0u) << plain->description();
}

TEST(HXPageLocation, ALocationOfAStorageAnchorAndByName) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("n", true, context.get());
    // The location keeps the GUID as a string of its own, so the node needs it before the location
    // is made.
    node->setNodeGUID("guid-1");
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node.get(), "body", {5, 2});
    Ref<HXPageLocation> location = HXPageLocation::pageLocationWithStorageAnchor(anchor.get());
    ASSERT_TRUE(location);
    EXPECT_EQ(location->storageUID(), "body");
    EXPECT_EQ(location->contentNodeGUID(), "guid-1");
    EXPECT_EQ(location->range().location, 5u);
    // Compared with the anchor's own answer, since the test sets up no pages that would fix a
    // number.
    EXPECT_EQ(location->pageIndex(), anchor->absolutePageIndex());
    EXPECT_FALSE(HXPageLocation::pageLocationWithStorageAnchor(nullptr));

    // The storage anchor reads a location by name, as callers of the model hand it one.
    Ref<HXModelStorageAnchor> read = HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(node.get(), location.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->storageUID(), "body");
    EXPECT_EQ(read->range().location, 5u);

    Ref<OBObject> made = obClassNamed("HXPageLocation")->makeInstance();
    // The later sends go to what the init answers, since by the platform's convention an init may
    // return another object than its receiver.
    Ref<OBObject> set = obSend<Ref<OBObject>>(made.get(), obSel("initWithAbsolutePageIndex:"), uint64_t(9));
    EXPECT_EQ(obSend<uint64_t>(set.get(), obSel("pageIndex")), 9u);
    EXPECT_TRUE(obConformsToProtocol(set.get(), obProtocolNamed("HXBookSpot")));
}

TEST(HXPageLocation, ALocationOfAnAnnotationRecord) {
    // A static local is initialised once per process, so repeating the test in one run does not
    // register the class again.
    static bool once = [] {
        OBRegistry::shared()
            .def<TRecord, OBObject>("THXPageLocationRecord")
            .exposed("annotationAbsolutePhysicalPageIndex", &TRecord::annotationAbsolutePhysicalPageIndex)
            .exposed("annotationStorageRange", &TRecord::annotationStorageRange)
            .exposed("annotationStorageUID", &TRecord::annotationStorageUID)
            .exposed("annotationContentNodeID", &TRecord::annotationContentNodeID);
        return true;
    }();
    (void)once;
    Ref<OBObject> record = adopt(new TRecord());
    Ref<HXPageLocation> location = HXPageLocation::pageLocationWithAnnotation(record.get());
    ASSERT_TRUE(location);
    EXPECT_EQ(location->pageIndex(), 14u);
    EXPECT_EQ(location->range().location, 3u);
    EXPECT_EQ(location->range().length, 9u);
    EXPECT_EQ(location->storageUID(), "body-2");
    EXPECT_EQ(location->contentNodeGUID(), "node-2");
    // A plain object answers none of the four names, so the location is made but stays at its
    // defaults.
    Ref<HXPageLocation> bare = HXPageLocation::pageLocationWithAnnotation(obClassNamed("OBObject")->makeInstance().get());
    EXPECT_EQ(bare->pageIndex(), OBNotFound) << "what a record does not answer is absent";
    EXPECT_EQ(bare->range().location, OBNotFound);
    EXPECT_FALSE(HXPageLocation::pageLocationWithAnnotation(nullptr));
}
