/*
 * Checks two promises of the library against real SQLite stores: that a close is heard after the
 * last-open date is saved, and that a store written with an older model still opens with its rows.
 * The first test loads one book from a test source, queues the date update and then the close, and
 * looks at the store from inside the observer. The second derives the older model from the current
 * one, writes a store with it and opens that file twice through the library.
 */
#include "FLLibrary+BookClose.h"

#include "FLLibrary.h"
#include "FLLibraryAsset.h"
#include "FLLibraryAsset+Services.h"
#include "FLLibraryTesting.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using fltest::TSource;

namespace {

// The path is built from root, so root must stay declared first; members are initialized in
// declaration order.
struct BookCloseFixture {
    OBTemporaryDeviceRoot root;
    std::string path = root.path() + "/library/FLLibrary.sqlite";
};

// The library's model as it was before the book's layout was kept: no page progression, no cover writing mode.
Ref<OBManagedObjectModel> modelWithoutLayoutFields() {
    // Starting from the current model's dictionary keeps the older one equal to it in all but the
    // two removed attributes.
    OBDictionary model = FLLibrary::managedObjectModel()->dictionaryRepresentation();
    OBArray entities;
    for (const OBValue& entity : model["entities"].array()) {
        OBDictionary e = entity.dictionary();
        if (e["name"].string() == kFLLibraryAssetEntityName) {
            OBArray kept;
            for (const OBValue& attribute : e["attributes"].array()) {
                const std::string name = attribute.dictionary()["name"].string();
                // Dropping either attribute makes this model differ from the current one, which is
                // what puts the library's opening of an older store to the test.
                if (name != kFLLibraryAssetPageProgressionDirectionKey && name != kFLLibraryAssetCoverWritingModeKey) kept.push_back(attribute);
            }
            e.set("attributes", OBValue(std::move(kept)));
        }
        entities.push_back(OBValue(std::move(e)));
    }
    model.set("entities", OBValue(std::move(entities)));
    return OBManagedObjectModel::modelWithDictionary(OBValue(std::move(model)));
}

}  // namespace

TEST(FLLibrary, ACloseIsReportedOnceWhatWasAskedWhileOpenIsSaved) {
    BookCloseFixture f;
    auto source = TSource::make("Books", 10);
    source->add({source->record("A", "Book A")});
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(f.path);
    ASSERT_TRUE(library);
    library->sortAndInitializeDataSources({Ref<OBObject>(source)});
    bool fetched = false;
    library->reloadWithCompletion([&] { fetched = true; });
    // Both conditions matter: the completion tells that the reload ended, and isProcessing() that
    // the library has no work left, before the asset is looked up.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }));
    Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID("A");
    ASSERT_TRUE(asset);

    std::vector<std::string> closed;
    bool dateSavedWhenHeard = false;
    // The block captures the test's locals by reference, so the observer is removed through its
    // token before they go out of scope.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLLibraryAssetDidCloseNotification, library.get(), nullptr, [&](OBNotification* n) {
            closed.push_back(n->userInfo()[FLLibraryAssetDidCloseAssetIDKey].string());
            // The date is read at the moment the notification arrives. A look after the wait would
            // also pass if the save came later than the report.
            library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
                Ref<FLLibraryAsset> stored = library->libraryAssetWithAssetID_inManagedObjectContext("A", context);
                dateSavedWhenHeard = stored && stored->lastOpenDate().has_value();
            });
        });
    // The open's last-open date, then the close, as the open-book container sends them; through the runtime.
    library->performNamed_workerQueueBlock("updateLibraryAssetLastOpenDate", [&](OBManagedObjectContext* context) {
        // This update is queued ahead of the close, and that order is what the test relies on: the
        // report may come only when this date is stored.
        library->libraryAssetWithAssetID_inManagedObjectContext("A", context)->setValue_forKey(OBValue(OBDate::now()), "lastOpenDate");
    });
    // Checks that the selector is registered before sending it, so a missing registration shows up
    // here and not as a report that never comes.
    ASSERT_TRUE(obRespondsToSelector(library.get(), obSel("didCloseLibraryAsset:")));
    obSendBoxed(library.get(), obSel("didCloseLibraryAsset:"), {OBValue(Ref<OBObject>(asset))});
    // Nothing to report for no book or a book without identifier.
    FLLibraryDidCloseLibraryAsset(library.get(), nullptr);
    // An empty boxed value takes the runtime path with no asset, while the call above takes the
    // direct one.
    obSendBoxed(library.get(), obSel("didCloseLibraryAsset:"), {OBValue()});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !closed.empty() && !library->isProcessing(); }));
    // Lets further notifications arrive before the comparison, so a second report, or one from the
    // two empty calls, would make the list differ from the single "A".
    OBTestPump::drain();
    EXPECT_EQ(closed, std::vector<std::string>{"A"});
    EXPECT_TRUE(dateSavedWhenHeard);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(FLLibrary, AStoreOfTheModelBeforeTheBookLayoutFieldsOpensWithItsRows) {
    BookCloseFixture f;
    {
        // A store written by the former model, with one book.
        Ref<OBPersistentStoreCoordinator> coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(modelWithoutLayoutFields());
        // Cuts the path at its last slash, leaving the library directory, which must exist before
        // SQLite can create the file in it.
        OBFileManager::defaultManager()->createDirectoryAtPath(f.path.substr(0, f.path.rfind('/')), true);
        Ref<OBError> error;
        ASSERT_TRUE(coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", f.path, {}, &error))
            << (error ? error->description() : "");
        Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
        context->setPersistentStoreCoordinator(coordinator.get());
        Ref<OBManagedObject> book = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(kFLLibraryAssetEntityName, context.get());
        book->setValue_forKey(OBValue("old-1"), "assetID");
        book->setValue_forKey(OBValue("Kept Title"), "title");
        book->setValue_forKey(OBValue("fr"), kFLLibraryAssetLanguageKey);
        // The save writes the row to disk. The coordinator and context are local to this block, so
        // they are let go before the library opens the same file.
        ASSERT_TRUE(context->save(&error)) << (error ? error->description() : "");
    }
    // The first pass opens the older store and fills the new fields; the second opens the result
    // again and must find both the old and the new values.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        Ref<OBError> error;
        Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(f.path, &error);
        ASSERT_TRUE(library) << (error ? error->description() : "");
        Ref<FLLibraryAsset> book = library->libraryAssetOnMainQueueWithAssetID("old-1");
        ASSERT_TRUE(book);
        EXPECT_EQ(book->title(), "Kept Title");
        EXPECT_EQ(book->valueForKey(kFLLibraryAssetLanguageKey).string(), "fr");
        if (open == 0) {
            // The old row was written without this attribute, so after the first opening it has no
            // value rather than a made-up one.
            EXPECT_TRUE(book->valueForKey(kFLLibraryAssetPageProgressionDirectionKey).isNull());
            library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
                // The book is looked up again in the worker's context, because the one fetched
                // above belongs to the main queue's context and must not be changed from here.
                Ref<FLLibraryAsset> b = library->libraryAssetWithAssetID_inManagedObjectContext("old-1", context);
                b->setValue_forKey(OBValue("rtl"), kFLLibraryAssetPageProgressionDirectionKey);
                b->setValue_forKey(OBValue("vertical-rl"), kFLLibraryAssetCoverWritingModeKey);
                EXPECT_TRUE(library->saveManagedObjectContext(context));
            });
        } else {
            // The migrated store keeps what the new fields were given.
            EXPECT_EQ(book->valueForKey(kFLLibraryAssetPageProgressionDirectionKey).string(), "rtl");
            EXPECT_EQ(book->valueForKey(kFLLibraryAssetCoverWritingModeKey).string(), "vertical-rl");
        }
        // Pending work is finished before the library goes out of scope and the next pass opens
        // the file.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    }
}
