// Migration over the checked-in stores of tests/fixtures/textbook-migration, written on version 1.0 of the
// fixture's book by its generator and opened here, as copies, on version 2.0.
#include "HXAnnotationController.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXMigrationFixtureTesting.h"

#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXBookVersion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

void obRegisterLibrary_app_import_textbook(OBRegistry&);
void obRegisterLibrary_app_import_css(OBRegistry&);

namespace {

using hxmigrationfixture::Book;

// VYN_SOURCE_DIR is a string macro, so the path leads into the source tree whatever folder the
// test is run from.
const std::string kFixtures = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/textbook-migration";

// The initialiser of a function-local static runs once per process, so another test may call this
// too without registering the libraries a second time.
void registerImporter() {
    static const bool once = [] {
        obRegisterLibrary_app_import_textbook(OBRegistry::shared());  // the importer's folders come after the textbook's
        obRegisterLibrary_app_import_css(OBRegistry::shared());
        return true;
    }();
    (void)once;
}

// Every record of the book by its text (the fixture's texts are distinct), deleted ones too.
std::map<std::string, Ref<DXAnnotation>> recordsByText(DXAnnotationProvider* provider) {
    std::map<std::string, Ref<DXAnnotation>> out;
    Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
    for (const Ref<DXAnnotation>& a :
         DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(hxmigrationfixture::kAssetID, true, moc.get())) {
        // Bookmarks and reading places are keyed by kind and absolute page, as in "bookmark 1" or
        // "place 4", and highlights by their text alone. A bookmark that lands on another page
        // therefore gets another key, and the test sees it as an unknown record.
        const std::string kind = a->annotationType() == DXAnnotationTypeBookmark          ? "bookmark "
                                 : a->annotationType() == DXAnnotationTypeReadingLocation ? "place "
                                                                                          : "";
        // emplace keeps the first record of a key and drops later ones, so a record made twice
        // under another UUID would go unseen in the map unless its text or page differed.
        out.emplace(kind + (kind.empty() ? a->annotationRepresentativeText() : std::to_string(hx_absolutePhysicalPageIndex(a.get()))), a);
    }
    return out;
}

// What a later open could change, per record UUID.
std::map<std::string, std::string> dump(DXAnnotationProvider* provider) {
    std::map<std::string, std::string> out;
    for (const auto& [text, a] : recordsByText(provider)) {
        const OBRange r = hx_annotationStorageRange(a.get());
        // The modification date is part of the line, so a second open that merely saves a record
        // again with the same place still shows up as a difference. The note and the page history
        // are not compared.
        out[a->annotationUuid()] = text + "|" + a->assetVersion() + "|" + a->annotationVersion() + "|" + a->plStorageUUID() + "|" +
                                   std::to_string(r.location) + "," + std::to_string(r.length) + "|" + a->annotationLocation() + "|" +
                                   (a->isAnnotationDeleted() ? "deleted" : "") + "|" +
                                   std::to_string(a->annotationModificationDate().timeIntervalSinceReferenceDate());
    }
    return out;
}

// The checked-in stores copied into a folder of the test's; fails when one is missing.
void copyFixtureStores(const std::string& to) {
    for (const char* name : {hxmigrationfixture::kAnnotationStore, hxmigrationfixture::kUserDataStore}) {
        const std::filesystem::path from = std::filesystem::path(kFixtures) / name;
        // A fatal assertion returns from this helper only, not from the test that called it, which
        // is why the caller asks HasFatalFailure() before it goes on.
        ASSERT_TRUE(std::filesystem::is_regular_file(from)) << from << " is missing: regenerate it as its README says";
        // copy_file does not create folders and fails on an existing target, so the destination
        // has to exist already and be empty of these two names.
        std::filesystem::copy_file(from, std::filesystem::path(to) / name);
    }
}

}  // namespace

// Goes through three openings of the same copied stores: the annotation store alone to note each
// UUID by its text, then the whole book on 2.0, where reading migrates the records, then the book
// on 2.0 once more to show that nothing is left to migrate. The checked-in files themselves are
// never opened, since opening or migrating could write to them.
TEST(HXAnnotationController_Migration, TheCheckedInStoresOfVersion1AreEachPlacedOrOrphanedOnceInVersion2) {
    registerImporter();
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    ASSERT_TRUE(temp);
    const auto packages = textbookfixture::writeMigrationVersions(temp->path() + "/packages");
    const std::string stores = temp->path() + "/stores";
    std::filesystem::create_directories(stores);
    copyFixtureStores(stores);
    if (HasFatalFailure()) return;

    // What the generator wrote on 1.0, read before the book opens.
    std::map<std::string, std::string> uuids;
    {
        // Opened without a Book, so that no controller can migrate anything before the 1.0 state
        // is noted. The block drops the test's reference to this provider before the Book opens
        // the same file.
        Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(stores + "/" + hxmigrationfixture::kAnnotationStore, nullptr);
        ASSERT_TRUE(provider) << "the checked-in annotation store does not open";
        auto before = recordsByText(provider.get());
        ASSERT_EQ(before.size(), 8u) << "the checked-in annotation store is not the fixture's";
        for (const auto& [text, a] : before) {
            EXPECT_EQ(a->assetVersion(), "1.0") << text;
            uuids[text] = a->annotationUuid();
        }
        // "Zeta" is old in both ways, by book version and by schema, and has no CFI to start from,
        // so its later place has to come from its text.
        EXPECT_EQ(before["Zeta"]->annotationVersion(), "2");
        EXPECT_TRUE(before["Zeta"]->annotationLocation().empty()) << "the schema-2 record has no CFI";
        EXPECT_FALSE(hx_placeholderHistory(before["place 4"].get()).isNull()) << "the reading place has its page history";
    }

    std::map<std::string, std::string> afterFirst;
    {
        // The second of the two packages is the 2.0 one. The stores folder is the same for this
        // opening and the last, which is how the migrated records reach the second check.
        Book v2(packages.second, "2.0", stores);
        ASSERT_EQ(v2.controller->currentBookVersion()->versionString(), "2.0");
        v2.readAll();
        auto records = recordsByText(v2.provider.get());
        ASSERT_EQ(records.size(), 8u) << "nothing lost, nothing made twice";
        for (const auto& [text, a] : records) {
            // Asserted before the lookup, since operator[] would add an empty UUID for an unknown
            // text. With eight keys on both sides and each of them known, the two sets of texts
            // are equal.
            ASSERT_TRUE(uuids.count(text)) << text << " was not a record of 1.0 (or moved to another page)";
            EXPECT_EQ(a->annotationUuid(), uuids[text]) << text << " keeps its UUID";
            EXPECT_EQ(a->assetVersion(), "2.0") << text << " is stamped";
            EXPECT_EQ(a->annotationVersion(), "4") << text;
        }
        // These are the IDs that records carry in plStorageUUID, taken from the nodes of the 2.0
        // book so that the expected values follow its own numbering.
        const std::string rocks = v2.node(0)->annotationIDForInfo(v2.storage(0)), rivers = v2.node(1)->annotationIDForInfo(v2.storage(1));
        struct Placed {
            const char* text;
            std::string storage;
            OBRange range;
        } placed[] = {
            {"Beta two", rocks, Book::rangeOf(v2.storage(0), "Beta two")},  // moved down its storage
            {"More words", v2.node(0)->annotationIDForInfo(v2.storage(0, hxmigrationfixture::kSide2)), {0, 10}},
            // Its side storage is gone: the other side storage holds its text now.
            {"alpha here", v2.node(0)->annotationIDForInfo(v2.storage(0, hxmigrationfixture::kSide2)),
             Book::rangeOf(v2.storage(0, hxmigrationfixture::kSide2), "alpha here")},
            {"Zeta", rivers, Book::rangeOf(v2.storage(1), "Zeta")},
            {"bookmark 1", rocks, v2.page(0, 1)},  // by its page, which is still there
        };
        // Each expected range is found in the 2.0 storage itself where the text may have moved;
        // "More words" is expected at its start, ten characters long, hence {0, 10}.
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.text);
            DXAnnotation* a = records[p.text].get();
            EXPECT_EQ(a->plStorageUUID(), p.storage);
            EXPECT_EQ(hx_annotationStorageRange(a), p.range);
            EXPECT_FALSE(a->isAnnotationDeleted());
        }
        EXPECT_FALSE(hx_isOrphan(records["Beta two"].get()));
        EXPECT_FALSE(hx_isOrphan(records["Zeta"].get())) << "placed again, the schema-2 record has a CFI";
        EXPECT_FALSE(hx_isOrphan(records["bookmark 1"].get()));
        // "Epsilon" and its page are gone: the highlight is kept apart with its note; the bookmark and the
        // reading place on that page are deleted, the place without its history.
        EXPECT_TRUE(hx_isOrphan(records["Epsilon"].get()));
        // Being an orphan and being deleted are separate states: a highlight that lost its text
        // stays visible as an orphan, while the bookmark and reading place below end up as both.
        EXPECT_FALSE(records["Epsilon"]->isAnnotationDeleted());
        EXPECT_EQ(records["Epsilon"]->annotationNote(), "Where the river bends.");
        for (const char* gone : {"bookmark 4", "place 4"}) {
            EXPECT_TRUE(hx_isOrphan(records[gone].get())) << gone;
            EXPECT_TRUE(records[gone]->isAnnotationDeleted()) << gone;
        }
        EXPECT_TRUE(hx_placeholderHistory(records["place 4"].get()).isNull());
        EXPECT_EQ(v2.controller->maxAnnotationAssetVersion()->versionString(), "2.0");

        HXUserDataManager* userData = v2.userData();
        ASSERT_TRUE(userData && userData->persistentStore()) << "the checked-in user-data store does not open";
        // An empty path means the store was opened where it lay; otherwise the metadata checks
        // below would be reading a fresh store instead of the copied one.
        EXPECT_TRUE(userData->movedAsidePath().empty()) << "the checked-in user-data store was unreadable";
        EXPECT_EQ(userData->metadataObjectForKey(hxmigrationfixture::kWrittenOnKey).string(), "1.0");
        EXPECT_EQ(userData->metadataObjectForKey(hxmigrationfixture::kRecordCountKey).intValue(), 8);
        // Taken while the book is still open; the block then closes it, so the next Book reads
        // what was saved and not objects left in memory.
        afterFirst = dump(v2.provider.get());
    }
    Book again(packages.second, "2.0", stores);
    again.readAll();
    EXPECT_EQ(dump(again.provider.get()), afterFirst) << "a second open changes nothing";
}
