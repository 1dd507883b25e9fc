/*
 * Exercises the annotation store against database files under a temporary root, which each test
 * creates for itself so that no state passes between them by path. The usual round is to open a
 * provider, take a context from it, insert or change objects there, save through the provider, and
 * then look again through a new context or a reopened provider. That second look matters, because
 * the first context still holds the live objects and would show them even if nothing had been
 * written. One test swaps the store for a small delegate class registered with the runtime, and
 * the last ones reach the provider by selector and key.
 */
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include "platform/frameworks/vxcommoncore/base/OBManagedObjectContext+VXAdditions.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

// The first provider, its context and the note live in an inner block, so they are gone before the
// same path is opened again. What the second half reads can therefore only come from the file.
TEST(DXAnnotationProvider, AnnotationsSurviveTheStoreAndDeletionLeavesAMarkedRecord) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Annotations/store.sqlite";
    // Declared outside the block because the identifier is the one thing the second half needs
    // from the note that is released there.
    std::string uuid;
    {
        Ref<OBError> error;
        auto provider = DXAnnotationProvider::makeWithStorePath(path, &error);
        // The streamed message is evaluated only when the assertion fails, so the error is not
        // dereferenced after a successful open, when it may be null.
        ASSERT_TRUE(provider) << error->description();
        auto context = provider->newManagedObjectContext();
        auto note = DXAnnotation::newAnnotationInContext(context.get());
        note->setAnnotationAssetID("1234567890");
        note->setAnnotationType(DXAnnotationTypeHighlight);
        note->setAnnotationLocation("epubcfi(/6/4!/4/2:3)");
        note->setPlLocationRangeStart(1);
        uuid = note->annotationUuid();
        // A UUID in its usual text form has 32 hexadecimal digits and 4 hyphens, hence 36
        // characters.
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_FALSE(note->isAnnotationDeleted());
        ASSERT_TRUE(provider->saveManagedObjectContext(context.get(), &error)) << error->description();
    }
    auto provider = DXAnnotationProvider::makeWithStorePath(path, nullptr);
    auto context = provider->newManagedObjectContext();
    auto found = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(uuid, "1234567890", context.get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->annotationLocation(), "epubcfi(/6/4!/4/2:3)");
    EXPECT_EQ(found->annotationType(), DXAnnotationTypeHighlight);
    // The right identifier under the wrong book must find nothing: the lookup matches both parts
    // and not the UUID alone.
    EXPECT_FALSE(DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(uuid, "other", context.get()));

    // Copied before the deletion, since deleteAnnotation changes this same object.
    OBDate before = found->annotationModificationDate();
    provider->deleteAnnotation(found.get());
    ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));
    // The lookup goes through another new context, so the deleted flag is read from what was
    // saved. A deleted annotation stays findable by its UUID and is told apart only by that flag.
    auto again = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(
        uuid, "", provider->newManagedObjectContext().get());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isAnnotationDeleted());
    // Greater or equal, because both stamps may fall on the same clock reading in a fast run.
    EXPECT_GE(again->annotationModificationDate().timeIntervalSinceReferenceDate(), before.timeIntervalSinceReferenceDate());
}

namespace {
// Stands in for the application's side of the merge question. It inherits from OBObject so that
// the runtime can register it and a Ref can hold it, and it keeps every question so that a test
// can check both their number and their order.
class TMismatchDelegate : public OBObject, public DXAnnotationProviderDelegate {
public:
    bool answer = false;
    std::vector<std::string> asked;
    bool annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(
        DXAnnotationProvider*, const OBValue& mismatch, const std::string& assetID) override {
        // Joins both arguments into one string, so version 2.0 of "book" is kept as "2.0@book" and
        // one comparison covers the pair.
        asked.push_back(mismatch.string() + "@" + assetID);
        return answer;
    }
};

Ref<TMismatchDelegate> makeDelegate() {
    // The initializer of a function-local static runs once per process, so the class is registered
    // before the first instance is made and is not registered again by later calls.
    static bool once = [] {
        OBRegistry::shared()
            .def<TMismatchDelegate, OBObject>("TMismatchDelegate")
            .adopts("DXAnnotationProviderDelegate")
            .exposed("annotationProvider:acknowledgeMergingAnnotationsWithAssetVersionMismatch:assetID:",
                     &TMismatchDelegate::annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID);
        return true;
    }();
    (void)once;
    return make<TMismatchDelegate>();
}
}  // namespace

// Dates are kept per service name. One is left in place and another is set and then cleared, so
// that reopening shows both that a date persists and that a forgotten one stays forgotten.
TEST(DXAnnotationProvider, ServiceDatesSurviveReopeningAndCanBeForgotten) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Annotations/store.sqlite";
    {
        auto provider = DXAnnotationProvider::makeWithStorePath(path, nullptr);
        EXPECT_TRUE(provider->isReady());
        // A service that has had no date cached gives none, which is distinct from a date of zero.
        EXPECT_FALSE(provider->cachedMaxModificationTimeIntervalSince1970ForService("DatabaseBackupFileService"));
        // The half second shows that fractions are kept. It has an exact binary form, which lets
        // the check after reopening compare with plain equality.
        provider->cacheMaxModificationDate_forService(OBDate::withTimeIntervalSince1970(1700000000.5),
                                                      "DatabaseBackupFileService");
        // A date is cached first so that the following call with none has something to remove.
        provider->cacheMaxModificationDate_forService(OBDate::withTimeIntervalSince1970(5), "Cloud");
        provider->cacheMaxModificationDate_forService(std::nullopt, "Cloud");
    }
    auto provider = DXAnnotationProvider::makeWithStorePath(path, nullptr);
    // A provider opened by path is ready at once, and asking it to load still reports success.
    EXPECT_TRUE(provider->loadGraphstore());
    EXPECT_EQ(provider->cachedMaxModificationTimeIntervalSince1970ForService("DatabaseBackupFileService"), 1700000000.5);
    EXPECT_FALSE(provider->cachedMaxModificationTimeIntervalSince1970ForService("Cloud"));
}

TEST(DXAnnotationProvider, AVersionMismatchReturnsTheDelegatesAnswer) {
    OBTemporaryDeviceRoot root;
    auto provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/s.sqlite", nullptr);
    // With no delegate set the merge is allowed. The same question is put again below once a
    // delegate is there, and the changed answer shows that it came from the delegate.
    EXPECT_TRUE(provider->acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(OBValue("2.0"), "book"));
    auto delegate = makeDelegate();
    // The provider is handed a plain pointer, so the local Ref keeps the delegate alive for the
    // calls that follow.
    provider->setDelegate(delegate.get());
    EXPECT_FALSE(provider->acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(OBValue("2.0"), "book"));
    delegate->answer = true;
    EXPECT_TRUE(provider->acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(OBValue("3.0"), "book"));
    // Two entries for three calls: the first was answered before there was a delegate, and each
    // later one reached it exactly once.
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"2.0@book", "3.0@book"}));
}

TEST(DXAnnotationProvider, UpgradeRunsOnceAndGivesOldRecordsAUuidAndCreationDate) {
    OBTemporaryDeviceRoot root;
    auto provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/s.sqlite", nullptr);
    // An empty store has no latest modification date at all, as opposed to some earliest date.
    EXPECT_FALSE(provider->currentMaxModificationDate());
    auto context = provider->newManagedObjectContext();
    // Inserted through newByClass and given only a book and a modification date, the record plays
    // one from before UUIDs and creation dates were filled in.
    auto old = newByClass<DXAnnotation>(context.get());
    old->setAnnotationAssetID("book");
    old->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(42), "annotationModificationDate");
    ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));

    // The result is the number of records changed. The second call returning 0 shows that a record
    // already completed is not touched again.
    EXPECT_EQ(provider->upgradeAnnotationsIfNeeded(), 1u);
    EXPECT_EQ(provider->upgradeAnnotationsIfNeeded(), 0u);
    // Taken after the upgrade, so that it reads what the upgrade stored and not the older objects
    // of the first context.
    auto check = provider->newManagedObjectContext();
    auto all = DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("book", true, check.get());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->annotationUuid().size(), 36u);
    // The creation date is taken from the modification date, 42 seconds after the reference date.
    // The latest modification date is still 42 as well, so the upgrade does not count as an edit.
    EXPECT_EQ(all[0]->annotationCreationDate(), OBDate::withTimeIntervalSinceReferenceDate(42));
    EXPECT_EQ(provider->currentMaxModificationDate(), OBDate::withTimeIntervalSinceReferenceDate(42));
}

TEST(DXAnnotationProvider, BatchDeleteRemovesOnlyMatchingRecordsAndNewByClassInserts) {
    OBTemporaryDeviceRoot root;
    auto provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/s.sqlite", nullptr);
    auto context = provider->newManagedObjectContext();
    for (const char* book : {"a", "b", "c"}) {
        auto a = newByClass(context.get(), obClassOf<DXAnnotation>());
        ASSERT_TRUE(a);
        a->setValue_forKey(std::string(book), "annotationAssetID");
    }
    // Saved first, so that the batch delete has stored records to match and a later context can
    // see what is left.
    ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));
    Ref<OBError> error;
    // The predicate names "a" and "b" and also admits records already marked deleted. Only "c"
    // falls outside it.
    ASSERT_TRUE(batchDeleteEntity_matching_prefetchRelationships(
        context.get(), "DXAnnotation",
        DXAnnotation::predicateForAnnotationsWithAssetIDInList_includingDeleted({"a", "b"}, true).get(), {}, &error));
    // The counter is a local captured by reference. Reading 1 straight after the call shows that
    // the block ran once and had finished before the call returned.
    int ran = 0;
    vx_performSafeAccess(context.get(), [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // A null predicate fetches without a condition, so a single result proves that the other two
    // are gone, and its book shows that the right one stayed.
    auto left = DXAnnotation::annotationsForPredicate_inManagedObjectContext(nullptr, provider->newManagedObjectContext().get());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->annotationAssetID(), "c");
}

TEST(DXAnnotationProvider, AProviderWithoutUbiquitySharesTheProcesssStoreOnceLoaded) {
    OBTemporaryDeviceRoot root;
    auto provider = DXAnnotationProvider::makeWithUbiquityEnabled(false);
    EXPECT_FALSE(provider->isUbiquityEnabled());
    // Unlike a provider opened by path, this one is not ready until loadGraphstore has been
    // called.
    EXPECT_FALSE(provider->isReady());
    ASSERT_TRUE(provider->loadGraphstore());
    EXPECT_TRUE(provider->isReady());
    EXPECT_EQ(provider->storePath(), DXAnnotationProvider::sharedInstance()->storePath());
    EXPECT_TRUE(DXAnnotationProvider::makeWithUbiquityEnabled(true)->isUbiquityEnabled());

    auto context = provider->newManagedObjectContext();
    auto note = DXAnnotation::newAnnotationInContext(context.get());
    note->setAnnotationAssetID("1234567890");
    ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));
    // Reads through the shared instance what the other provider saved. Finding it shows that both
    // work on one store, beyond reporting the same path.
    auto shared = DXAnnotationProvider::sharedInstance()->newManagedObjectContext();
    EXPECT_TRUE(DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(note->annotationUuid(), "1234567890",
                                                                                shared.get()));
    provider->cacheMaxModificationDate_forService(OBDate::withTimeIntervalSince1970(1000), "cloud");
    EXPECT_EQ(DXAnnotationProvider::sharedInstance()->cachedMaxModificationTimeIntervalSince1970ForService("cloud"),
              1000.0);

    // The runtime's form, as the textbook plug-in calls it.
    OBClass* cls = obClassNamed("DXAnnotationProvider");
    ASSERT_TRUE(cls);
    // The init selector is looked up on the metaclass and loadGraphstore on the class, because the
    // first is sent to the class and the second to an instance.
    EXPECT_TRUE(cls->metaclass()->lookupMethod(obSel("initWithUbiquityEnabled:")));
    EXPECT_TRUE(cls->lookupMethod(obSel("loadGraphstore")));
}

// What the textbook engine reaches by name: a confined context, the entity made from its description,
// every field it stores set by key, a save that announces the context, and a fresh context reading it back.
TEST(DXAnnotationProvider, TheEngineReachesTheStoreAndEveryFieldByName) {
    OBTemporaryDeviceRoot root;
    Ref<OBError> error;
    auto provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/Annotations/engine.sqlite", &error);
    ASSERT_TRUE(provider);
    // The argument is spelled as uint64_t so that it is passed in 64 bits; a bare 0 would be an
    // int.
    Ref<OBManagedObjectContext> context =
        obSend<Ref<OBManagedObjectContext>>(provider.get(), obSel("newManagedObjectContextWithConcurrencyType:"), uint64_t(0));
    ASSERT_TRUE(context);
    OBEntityDescription* entity = nullptr;
    // The entity found below is a plain pointer taken from this model's list, so the model is held
    // in a local while the entity is used.
    Ref<OBManagedObjectModel> model = DXAnnotationProvider::managedObjectModel();
    for (const auto& e : model->entities())
        if (e->name() == "DXAnnotation") entity = e.get();
    ASSERT_TRUE(entity);
    Ref<DXAnnotation> a = obCast<DXAnnotation>(OBManagedObject::initWithEntity_insertIntoManagedObjectContext(entity, context.get()));
    ASSERT_TRUE(a);
    const OBDate when = OBDate::withTimeIntervalSinceReferenceDate(1000.5);
    // The same pairs serve to write the fields and to check them afterwards, so a field added here
    // is tested in both directions.
    const std::vector<std::pair<std::string, OBValue>> fields = {
        {"annotationAssetID", OBValue("book")}, {"annotationUuid", OBValue("u-1")},
        {"annotationCreatorIdentifier", OBValue(std::string(kDXAnnotationCreatorIdentifier_Folians_textbooks))},
        {"annotationLocation", OBValue("#epubcfi(/6/4!/4/2:3)")}, {"annotationNote", OBValue("n")},
        {"annotationRepresentativeText", OBValue("r")}, {"annotationSelectedText", OBValue("s")},
        {"annotationVersion", OBValue(std::string(kDXAnnotationVersion_4))},
        {"plStorageUUID", OBValue("{00000000-0000-0000-0000-000000000001}-body")}, {"physicalPageNumber", OBValue("iv")},
        {"annotationType", OBValue(int32_t(2))}, {"annotationStyle", OBValue(int32_t(6))},
        {"annotationDeleted", OBValue(false)}, {"annotationIsUnderline", OBValue(true)},
        {"annotationCreationDate", OBValue(when)}, {"annotationModificationDate", OBValue(when)},
        {"userModificationDate", OBValue(when)}, {"plLocationRangeStart", OBValue(int64_t(5))},
        {std::string(kDXAnnotationAssetVersionKey), OBValue("2.1")}};
    for (const auto& [key, value] : fields) a->setValue_forKey(value, key);
    // Read as a signed 64-bit number, the same bits are -1, so the value returns intact only if
    // the getter turns it back to unsigned.
    a->setPlLocationRangeEnd(UINT64_MAX);  // the largest unsigned value survives the signed column
    a->setPlAbsolutePhysicalLocation(uint64_t(INT64_MAX));  // the not-found marker
    a->setPlUserData(OBData::fromString("xyz"));
    a->updateReadingProgressAndBumpHighWaterMarkToProgress(0.25f);

    OBObject* announced = nullptr;
    // With no queue given, the block runs during the post itself, which is why the variable can be
    // checked right after the save. Naming the context as the sender keeps saves of other contexts
    // out.
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, context.get(), nullptr, [&](OBNotification* n) { announced = n->object(); });
    EXPECT_TRUE(obSend<bool>(provider.get(), obSel("saveManagedObjectContext:"), context.get()));
    // The block refers to a local variable, so the observer has to be removed before that variable
    // goes out of scope.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    EXPECT_EQ(announced, context.get());

    auto back = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext("u-1", "book", provider->newManagedObjectContext().get());
    ASSERT_TRUE(back);
    // Streaming the key names the field that failed, since every turn of the loop reports the same
    // source line.
    for (const auto& [key, value] : fields) EXPECT_EQ(back->valueForKey(key), value) << key;
    EXPECT_EQ(back->plStorageUUID(), "{00000000-0000-0000-0000-000000000001}-body");
    EXPECT_EQ(back->plLocationRangeEnd(), UINT64_MAX);
    EXPECT_EQ(back->plAbsolutePhysicalLocation(), uint64_t(INT64_MAX));
    EXPECT_EQ(back->userModificationDate(), when);
    EXPECT_EQ(back->plUserData(), OBData::fromString("xyz"));
    EXPECT_FLOAT_EQ(back->readingProgressHighWaterMark(), 0.25f);
    EXPECT_EQ(back->assetVersion(), "2.1");

    // None clears an optional field, and the getter then gives none, not zero. This part looks at
    // the object in memory and saves nothing.
    back->setPlLocationRangeEnd(std::nullopt);
    back->setUserModificationDate(std::nullopt);
    EXPECT_FALSE(back->plLocationRangeEnd());
    EXPECT_FALSE(back->userModificationDate());
}
