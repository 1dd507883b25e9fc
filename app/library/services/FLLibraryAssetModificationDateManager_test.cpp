/*
 * Runs whole passes against a library fixture and an annotation store on disk, with one book for
 * each date rule. A single reset without a list handles all the books, and the test pumps until
 * the completion sets a flag before it compares the stored dates. The end covers the empty list,
 * whose block has to run inside the call.
 */
#include "FLLibraryAssetModificationDateManager.h"

#include "FLLibraryServicesTesting.h"

#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include <atomic>

namespace {

constexpr double kDay = 86400;
constexpr double kMarch1 = 1772323200;  // 1 March 2026, 00:00 UTC
// Zero and negative days reach back before March: march(1 - 10) is march(-9), ten days before 1
// March, which is 19 February.
OBDate march(int day) { return OBDate::withTimeIntervalSince1970(kMarch1 + (day - 1) * kDay); }

}  // namespace

TEST(FLLibraryAssetModificationDateManager, ABooksDateFollowsItsNewestAnnotationChange) {
    struct Case {
        const char* name;
        int modified, created;  // days of March
        int annotated;
        bool deleted;
        int expected;
    };
    // Creation lies ten days before modification in every row but the third, so only that row
    // meets the never-modified rule and moves backwards, from day 10 to day 1.
    const Case cases[] = {
        {"changed after the book", 1, 1 - 10, 5, false, 5},
        {"changed before the book", 5, 5 - 10, 1, false, 5},
        {"never modified since it was added", 10, 10, 1, false, 1},
        {"a deleted note counts", 1, 1 - 10, 7, true, 7},
    };
    servicestest::LibraryFixture f;
    Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(f.root.path() + "/annotations.sqlite", nullptr);
    std::vector<std::pair<std::string, OBDictionary>> books{
        {"series", OBDictionary{{"title", "The Series"}, {"seriesID", "S"}, {"contentType", int16_t(FLAssetContentTypeContainer)}}}};
    for (const Case& c : cases) books.push_back({c.name, OBDictionary{{"title", c.name}}});
    // Index 0 is the container, so index 1 is the first case; the shared series ID ties the two
    // together.
    books[1].second.set("seriesID", "S");
    f.add(books);
    Ref<OBManagedObjectContext> annotations = provider->newManagedObjectContext();
    for (const Case& c : cases) {
        f.set(c.name, {{kFLLibraryAssetModificationDateKey, OBValue(march(c.modified))},
                       {kFLLibraryAssetCreationDateKey, OBValue(march(c.created))}});
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(annotations.get());
        a->setAnnotationAssetID(c.name);
        a->setAnnotationType(DXAnnotationTypeHighlight);
        a->setValue_forKey(OBValue(march(c.annotated)), "userModificationDate");
        a->setAnnotationDeleted(c.deleted);
    }
    // The manager reads through a context of its own, so the annotations must be saved before the
    // reset to be found.
    ASSERT_TRUE(provider->saveManagedObjectContext(annotations.get()));
    // Starting the container on day 1 makes its later move to day 5 visible.
    f.set("series", {{kFLLibraryAssetModificationDateKey, OBValue(march(1))}});

    Ref<FLLibraryAssetModificationDateManager> manager =
        FLLibraryAssetModificationDateManager::initWithLibrary_annotationProvider(f.library.get(), provider.get());
    // Atomic because the completion sets it on a background queue while this thread polls it.
    std::atomic<bool> done{false};
    manager->resetModificationDateForAssetIDs_completion(std::nullopt, [&] { done = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    for (const Case& c : cases)
        EXPECT_EQ(f.value(c.name, kFLLibraryAssetModificationDateKey).date().timeIntervalSince1970(),
                  march(c.expected).timeIntervalSince1970())
            << c.name;
    // The series container of the first book follows it.
    EXPECT_EQ(f.value("series", kFLLibraryAssetModificationDateKey).date().timeIntervalSince1970(), march(5).timeIntervalSince1970());

    // A plain bool is enough here, as the block runs on this thread before the call returns.
    bool atOnce = false;
    manager->resetModificationDateForAssetIDs_completion(std::vector<std::string>{}, [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}
