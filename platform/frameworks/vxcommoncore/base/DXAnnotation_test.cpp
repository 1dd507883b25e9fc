/*
 * Exercises DXAnnotation against stores kept on disk in a temporary directory and, in one case, in
 * memory. A test opens a store with openStore, inserts records with annotation(), sometimes fills
 * them with fillEveryField, and then compares dictionaries, property-list bytes, fetched objects
 * or single fields. Changes stay in the store's context until saveManagedObjectContext, so tests
 * that look through a second context or reopen the file save first. recordsByUuid takes the order
 * of the records out of a comparison. Each test makes its own OBTemporaryDeviceRoot, so no store
 * carries over from one test to the next.
 */
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

namespace {
// Keeps the provider and a context made from it together, so that both stay referenced for as long
// as a test uses the store.
struct Store {
    Ref<DXAnnotationProvider> provider;
    Ref<OBManagedObjectContext> context;
};

Store openStore(const std::string& path) {
    Ref<OBError> error;
    Store s;
    s.provider = DXAnnotationProvider::makeWithStorePath(path, &error);
    // A non-fatal check, because gtest's ASSERT macros need a function returning void and this one
    // returns the Store. The error's text is added to the failure message when there is one.
    EXPECT_TRUE(s.provider) << (error ? error->description() : "");
    s.context = s.provider->newManagedObjectContext();
    return s;
}

// Sets only the asset ID and the type; everything else is what newAnnotationInContext provides.
// The record is unsaved, so a caller that reads it through another context has to save this one
// first.
Ref<DXAnnotation> annotation(OBManagedObjectContext* context, const std::string& assetID, int32_t type) {
    auto a = DXAnnotation::newAnnotationInContext(context);
    a->setAnnotationAssetID(assetID);
    a->setAnnotationType(type);
    return a;
}

// Every field set, with text outside ASCII and a fractional date.
void fillEveryField(DXAnnotation* a) {
    a->setAnnotationCreatorIdentifier(std::string(kDXAnnotationCreatorIdentifier_Folians_textbooks));
    a->setAnnotationLocation("epubcfi(/6/4!/4/2:3)");
    a->setAnnotationNote("Grüße, 読書 — «note» & <b>");
    a->setAnnotationRepresentativeText("représentatif");
    a->setAnnotationSelectedText("sélection 🙂");
    a->setValue_forKey(std::string("storage-1"), "plStorageUUID");
    a->setValue_forKey(std::string("xii"), "physicalPageNumber");
    a->setAssetVersion("7.1");
    a->setChapterTitle("Chapitre Ⅳ");
    a->setAnnotationStyle(3);
    a->setAnnotationIsUnderline(true);
    // The fraction .125 is a power of two, so the double holds this date exactly and a comparison
    // after a round trip can demand equality.
    a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(812345678.125), "userModificationDate");
    a->setPlLocationRangeStart(5);
    // 9000000000 does not fit in 32 bits, so a path that narrowed the range end to int32_t would
    // change it.
    a->setValue_forKey(int64_t(9000000000), "plLocationRangeEnd");
    a->setValue_forKey(int64_t(-2), "plAbsolutePhysicalLocation");
    // The length is passed explicitly because the first byte is zero: a view built from the bare
    // literal would stop there and be empty. The byte 0xff also makes the data invalid as UTF-8,
    // so it cannot pass as text.
    a->setPlUserData(OBData::fromString(std::string_view("\x00\x01\xff", 3)));
    // 0.375 is 3/8, exact in float and in double, so widening it adds no stray digits. The call
    // sets the high water mark along with the progress.
    a->updateReadingProgressAndBumpHighWaterMarkToProgress(0.375f);
}

std::map<std::string, OBDictionary> recordsByUuid(const OBArray& records) {
    std::map<std::string, OBDictionary> byUuid;
    // A later record with the same UUID replaces an earlier one, so the map can hide duplicates. A
    // caller that cares about the number of records has to check the array's size itself.
    for (const OBValue& r : records) byUuid[DXAnnotation::annotationUuidFromDictionaryRepresentation(r)] = r.dictionary();
    return byUuid;
}
}  // namespace

// Takes five records through dictionary, property-list bytes, parsed dictionary, new store and
// reopened store, then compares the last dictionaries with the first.
TEST(DXAnnotation, EveryFieldSurvivesBothPropertyListFormsIntoASecondStore) {
    OBTemporaryDeviceRoot root;
    Store source = openStore(root.path() + "/a/source.sqlite");
    for (int32_t type : {DXAnnotationTypeBookmark, DXAnnotationTypeHighlight, DXAnnotationTypeReadingLocation})
        fillEveryField(annotation(source.context.get(), "book-1", type).get());
    auto deleted = annotation(source.context.get(), "book-2", DXAnnotationTypeHighlight);
    fillEveryField(deleted.get());
    // Deleting marks the record rather than removing it: it is still among the five written below,
    // with annotationDeleted true and its note intact.
    source.provider->deleteAnnotation(deleted.get());
    annotation(source.context.get(), "book-2", DXAnnotationTypeBookmark);  // few fields set
    ASSERT_TRUE(source.provider->saveManagedObjectContext(source.context.get()));

    // The null predicate selects everything, deleted records included. The context is a new one,
    // which is why the save above has to come first.
    OBArray written = DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
        nullptr, source.provider->newManagedObjectContext().get());
    // Three filled types, the deleted highlight and the sparse bookmark make five. The count is
    // checked here because comparing by UUID would not show a duplicate.
    ASSERT_EQ(written.size(), 5u);
    for (OBPropertyListFormat format : {OBPropertyListXMLFormat_v1_0, OBPropertyListBinaryFormat_v1_0}) {
        SCOPED_TRACE(int(format));
        auto bytes = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(written), format, 0,
                                                                                            nullptr);
        ASSERT_TRUE(bytes);
        OBValue read = OBPropertyListSerialization::propertyListWithData_options_format_error(*bytes, 0, nullptr, nullptr);
        ASSERT_TRUE(read.isArray());

        // The format's number is part of the file name, so the second pass starts with an empty
        // store instead of adding to the first pass's records.
        const std::string path = root.path() + "/b/copy-" + std::to_string(int(format)) + ".sqlite";
        {
            // The inner block drops this provider and context before the same path is opened
            // again, so the comparison rests on what reached the file and not on objects still in
            // memory.
            Store copy = openStore(path);
            for (const OBValue& record : read.array()) {
                ASSERT_TRUE(DXAnnotation::isValidForDeserialization(record));
                auto a = OBManagedObject::insertNewObjectInContext<DXAnnotation>(copy.context.get());
                // Trusted, so the record's own UUID and asset ID are taken over. Untrusted, the
                // new annotation would keep its own identity and the comparison by UUID would
                // fail.
                ASSERT_TRUE(a->deserializeFromDictionary_trustedSource(record, true));
            }
            ASSERT_TRUE(copy.provider->saveManagedObjectContext(copy.context.get()));
        }
        Store reopened = openStore(path);
        OBArray back = DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
            nullptr, reopened.context.get());
        EXPECT_EQ(recordsByUuid(back), recordsByUuid(written));
    }
    auto byUuid = recordsByUuid(written);
    EXPECT_EQ(byUuid[deleted->annotationUuid()]["annotationDeleted"], OBValue(true));
    EXPECT_EQ(byUuid[deleted->annotationUuid()]["annotationNote"].string(), "Grüße, 読書 — «note» & <b>");
}

// The XML form written straight from the fields is, byte for byte, what the property-list writer makes of the
// records' dictionaries, in a store and fresh from memory alike.
TEST(DXAnnotation, TheXMLFormWrittenFromTheFieldsIsThePropertyListWritersBytes) {
    OBTemporaryDeviceRoot root;
    Store store = openStore(root.path() + "/a/store.sqlite");
    OBManagedObjectContext* context = store.context.get();
    // std::function gives the plain function and the lambdas, each of a different type, one common
    // element type.
    const std::function<void(DXAnnotation*)> records[] = {
        fillEveryField,
        [](DXAnnotation*) {},  // identity, dates and version only: every other field absent
        [](DXAnnotation* a) {
            // Empty texts that were set, in contrast to the record above, where these fields were
            // never touched.
            a->setAnnotationNote("");
            a->setAnnotationSelectedText("");
            // Holds the characters that XML escapes, plus a carriage return, which an XML parser
            // turns into a newline unless it is written as a character reference.
            a->setChapterTitle("escaped <&>\"'\r\n\ttabbed");
            a->setAnnotationRepresentativeText("读书 🙂 Ⅳ «»");
            // The integers here are the extremes of their types; the minimum is the usual trap for
            // code that negates a value before printing its digits.
            a->setAnnotationStyle(INT32_MIN);
            a->setValue_forKey(int64_t(INT64_MIN), "plLocationRangeStart");
            a->setValue_forKey(int64_t(INT64_MAX), "plLocationRangeEnd");
            a->setValue_forKey(int64_t(0), "plAbsolutePhysicalLocation");
            // The three dates cover a negative time with a fraction, the reference date itself,
            // and a large time with a microsecond fraction. Near 4.1e9 doubles lie about 0.0000005
            // apart, so that last fraction is only some two steps wide.
            a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(-978307200.5), "annotationCreationDate");
            a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(0), "annotationModificationDate");
            a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(4102444800.000001), "userModificationDate");
            // 0.1f has no exact binary form and widens to about 0.10000000149, so both writers
            // must agree on how they print the digits.
            a->updateReadingProgressAndBumpHighWaterMarkToProgress(0.1f);
        },
        [](DXAnnotation* a) {
            a->setAnnotationType(INT32_MAX);
            a->setAnnotationDeleted(true);
            // Progress goes to 1 and then to 0, which leaves the progress at 0 and the mark at 1.
            // In the opposite order both would end at 1 and a mix-up of the two fields would go
            // unnoticed.
            a->updateReadingProgressAndBumpHighWaterMarkToProgress(1);
            a->updateReadingProgressAndBumpHighWaterMarkToProgress(0);
            // 3000 bytes become 4000 base64 characters, enough to bring out a difference in how
            // long data is broken into lines.
            a->setPlUserData(OBData::fromString(std::string(3000, '\xfe')));
        },
    };
    std::vector<Ref<DXAnnotation>> annotations;
    for (const auto& fill : records) {
        // The size is read before the new element is added, so the books are named book-0 to
        // book-3.
        annotations.push_back(annotation(context, "book-" + std::to_string(annotations.size()), DXAnnotationTypeHighlight));
        fill(annotations.back().get());
    }
    // The reference result: it builds the dictionaries first and hands them to the general
    // property-list writer. It is empty when that writer refuses the content.
    auto general = [](const std::vector<Ref<DXAnnotation>>& list) {
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(DXAnnotation::dictionaryRepresentationsForAnnotations(list)), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    };
    // Runs the full list, an empty one and the single bare record, so the enclosing array is
    // checked with many, no and one element.
    for (const auto& list : {annotations, std::vector<Ref<DXAnnotation>>{}, std::vector{annotations[1]}}) {
        std::optional<OBData> expected = general(list);
        // Needed before the comparison, since two empty optionals compare equal and a failure of
        // both writers would pass as a match.
        ASSERT_TRUE(expected);
        EXPECT_EQ(DXAnnotation::xmlPropertyListDataForAnnotations(list, nullptr), expected);
    }
    ASSERT_TRUE(store.provider->saveManagedObjectContext(context));
    auto stored = DXAnnotation::annotationsForPredicate_inManagedObjectContext(
        nullptr, store.provider->newManagedObjectContext().get());
    // Without this count an empty fetch would still pass the next check, as both writers would
    // simply produce an empty array.
    ASSERT_EQ(stored.size(), annotations.size());
    // The expected bytes are made again from the fetched list, because a fetch without a sort
    // order need not return the insertion order.
    EXPECT_EQ(DXAnnotation::xmlPropertyListDataForAnnotations(stored, nullptr), general(stored));

    // A text the XML form cannot carry fails both writers alike.
    annotations[1]->setAnnotationNote("bell \x07");
    Ref<OBError> error;
    // XML 1.0 has no way to express the control character 7, not even as a reference. One such
    // note among four records makes the whole write fail, with no partial output.
    EXPECT_FALSE(general(annotations));
    EXPECT_FALSE(DXAnnotation::xmlPropertyListDataForAnnotations(annotations, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBPropertyListWriteInvalidError);
}

// An entity that lays its properties out otherwise (a field of another version first) is read and written by
// the fields' names: the same records, the same bytes.
TEST(DXAnnotation, AnEntityWithItsFieldsElsewhereIsReadAndWrittenByName) {
    Ref<OBEntityDescription> shifted = OBEntityDescription::make("DXAnnotation", "DXAnnotation");
    // Added before the copied attributes, so each of them sits one place later than in
    // DXAnnotation's own entity. Code that used fixed positions would read the neighbouring field.
    shifted->addAttribute("aFieldOfAnotherVersion", OBStringAttributeType);
    Ref<OBEntityDescription> layout = DXAnnotation::entityDescription();
    for (const auto& p : layout->properties()) {
        // Relies on the entity's properties all being attributes; for another kind of property the
        // cast gives null.
        auto* a = dynamic_cast<OBAttributeDescription*>(p.get());
        shifted->addAttribute(a->name(), a->attributeType(), true, a->defaultValue());
    }
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    model->addEntity(shifted);
    Ref<OBPersistentStoreCoordinator> coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(model);
    ASSERT_TRUE(coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBInMemoryStoreType, "", "", {},
                                                                                        nullptr));
    Ref<OBManagedObjectContext> elsewhere = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    // Ties the context to the shifted model through its coordinator, which has to be done before
    // the insert below.
    elsewhere->setPersistentStoreCoordinator(coordinator.get());

    OBTemporaryDeviceRoot root;
    Store own = openStore(root.path() + "/a/store.sqlite");
    auto ours = annotation(own.context.get(), "book", DXAnnotationTypeHighlight);
    fillEveryField(ours.get());
    auto theirs = OBManagedObject::insertNewObjectInContext<DXAnnotation>(elsewhere.get());
    theirs->setValue_forKey(OBValue("not a field"), "aFieldOfAnotherVersion");
    // Trusted, so that UUID and asset ID are copied too; otherwise the two dictionaries compared
    // next would differ in identity.
    ASSERT_TRUE(theirs->deserializeFromDictionary_trustedSource(OBValue(ours->dictionaryRepresentation()), true));
    EXPECT_EQ(theirs->dictionaryRepresentation(), ours->dictionaryRepresentation());
    EXPECT_EQ(theirs->annotationNote(), ours->annotationNote());
    EXPECT_EQ(DXAnnotation::xmlPropertyListDataForAnnotations({theirs}, nullptr),
              DXAnnotation::xmlPropertyListDataForAnnotations({ours}, nullptr));
    // The extra field keeps its text, which shows that deserializing did not write some other
    // value into the first position.
    EXPECT_EQ(theirs->valueForKey("aFieldOfAnotherVersion"), OBValue("not a field"));
}

// Each bad entry overrides or adds one field of an otherwise valid record, so a refusal can only
// come from that field.
TEST(DXAnnotation, RecordsWithAFieldOfTheWrongTypeOrSizeAreRefusedWhateverTheTrust) {
    OBDictionary good{{"annotationUuid", "u-1"}, {"annotationAssetID", "book"}, {"annotationType", 2}};
    ASSERT_TRUE(DXAnnotation::isValidForDeserialization(good));
    const std::vector<std::pair<std::string, OBValue>> bad = {
        {"annotationUuid", OBValue(12)},
        {"annotationUuid", OBValue("")},
        {"annotationAssetID", OBValue(OBArray{})},
        {"annotationNote", OBValue(std::string((1 << 20) + 1, 'x'))},
        {"annotationVersion", OBValue(std::string(2000, '9'))},
        {"annotationType", OBValue("2")},
        {"annotationType", OBValue(int64_t(1) << 40)},
        {"annotationDeleted", OBValue("yes")},
        {"annotationDeleted", OBValue(7)},
        {"annotationModificationDate", OBValue("yesterday")},
        {"annotationModificationDate", OBValue(1e300)},
        {"plUserData", OBValue("text")},
        {"plLocationRangeStart", OBValue(1.5)},
        {"readingProgress", OBValue(std::numeric_limits<double>::quiet_NaN())},
    };
    OBTemporaryDeviceRoot root;
    Store store = openStore(root.path() + "/s.sqlite");
    auto target = annotation(store.context.get(), "mine", DXAnnotationTypeBookmark);
    // A copy taken before the loop, so later checks compare with the original identity even if the
    // target were changed.
    const std::string uuid = target->annotationUuid();
    for (const auto& [key, value] : bad) {
        SCOPED_TRACE(key + " " + value.description().substr(0, 40));
        OBDictionary record = good;
        record.set(key, value);
        EXPECT_FALSE(DXAnnotation::isValidForDeserialization(record));
        // The same target serves all cases and both trust levels. A refused record must therefore
        // leave nothing behind, and the checks below would catch a UUID or type written before the
        // bad field was found.
        for (bool trusted : {true, false}) EXPECT_FALSE(target->deserializeFromDictionary_trustedSource(record, trusted));
        EXPECT_EQ(target->annotationUuid(), uuid);
        EXPECT_EQ(target->annotationType(), DXAnnotationTypeBookmark);
    }
    EXPECT_FALSE(DXAnnotation::isValidForDeserialization(OBValue("not a record")));
    OBDictionary crowded = good;
    // Three good fields and 80 extra ones make 83 entries. The good ones are unchanged, so it is
    // the crowd of extras that gets the record refused.
    for (int i = 0; i < 80; ++i) crowded.set("extra" + std::to_string(i), i);
    EXPECT_FALSE(DXAnnotation::isValidForDeserialization(crowded));

    // An untrusted record fills the content and leaves the annotation where it is.
    OBDictionary other = good;
    other.set("annotationNote", "from outside");
    // The record names book "book" and UUID "u-1", yet the target stays in "mine" under its own
    // UUID and takes only the note.
    ASSERT_TRUE(target->deserializeFromDictionary_trustedSource(other, false));
    EXPECT_EQ(target->annotationUuid(), uuid);
    EXPECT_EQ(target->annotationAssetID(), "mine");
    EXPECT_EQ(target->annotationNote(), "from outside");
}

TEST(DXAnnotation, VersionsCompareAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // As text "10" sorts before "5", and as a decimal 1.10 is less than 1.9. The expected results
    // need a comparison part by part, where 10 is greater than 9.
    for (const Case& c : {Case{"10", "5", 1}, Case{"4", "4", 0}, Case{"2", "4", -1}, Case{"1.10", "1.9", 1}}) {
        EXPECT_EQ(DXAnnotation::compareAnnotationVersion_toVersion(c.a, c.b), c.order) << c.a << " " << c.b;
    }
    OBTemporaryDeviceRoot root;
    Store store = openStore(root.path() + "/s.sqlite");
    auto a = annotation(store.context.get(), "book", DXAnnotationTypeBookmark);
    EXPECT_FALSE(a->usesLegacySerializationMethod());
    for (const char* legacy : {"", "1"}) {
        // An empty entry stands for having no version: it is stored as a null value, not as empty
        // text.
        a->setValue_forKey(*legacy ? OBValue(legacy) : OBValue(), "annotationVersion");
        EXPECT_TRUE(a->usesLegacySerializationMethod()) << legacy;
    }
}

TEST(DXAnnotation, MergeWritesOnlyTheNamedBookAndKeepsTheNewerRecord) {
    OBTemporaryDeviceRoot root;
    Store store = openStore(root.path() + "/s.sqlite");
    auto local = annotation(store.context.get(), "book", DXAnnotationTypeHighlight);
    local->setAnnotationNote("local");
    auto global = annotation(store.context.get(), "book", DXAnnotationTypeReadingLocation);
    global->updateReadingProgressAndBumpHighWaterMarkToProgress(0.2f);
    ASSERT_TRUE(store.provider->saveManagedObjectContext(store.context.get()));

    // Builds a server record from a local annotation, with a new note and a modification date
    // shifted by the given seconds. That shift decides which side wins: -60 makes the server's
    // copy older, 60 makes it newer.
    auto record = [&](DXAnnotation* a, const char* note, double secondsLater) {
        OBDictionary r = a->dictionaryRepresentation();
        r.set("annotationNote", note);
        r.set("annotationModificationDate",
              a->annotationModificationDate().timeIntervalSinceReferenceDate() + secondsLater);
        return OBValue(r);
    };
    // Newer than the local record, so only its asset ID can keep it out of the merge.
    OBDictionary foreign = record(local.get(), "other book", 60).dictionary();
    foreign.set("annotationAssetID", "other");
    foreign.set("annotationUuid", "foreign-uuid");
    // The same book and type as the local reading location but another UUID, so it can be matched
    // only as the book's global annotation.
    OBDictionary newGlobal = record(global.get(), "", 60).dictionary();
    newGlobal.set("annotationUuid", "server-global");
    newGlobal.set("readingProgress", 0.5);
    // No time shift is needed, since no local record has this UUID and there is nothing to be
    // newer than.
    OBDictionary fresh = record(local.get(), "fresh", 0).dictionary();
    fresh.set("annotationUuid", "new-uuid");

    // An older record changes nothing.
    EXPECT_FALSE(DXAnnotation::mergeServerAnnotations_forAssetID_intoMoc({record(local.get(), "stale", -60)}, "book",
                                                                        store.context.get()));
    EXPECT_EQ(local->annotationNote(), "local");

    // The last record has a number for its UUID and is invalid. It is skipped without stopping the
    // four before it from being considered.
    OBArray server{record(local.get(), "server", 60), OBValue(foreign), OBValue(newGlobal), OBValue(fresh),
                   OBValue(OBDictionary{{"annotationUuid", 5}})};
    EXPECT_TRUE(DXAnnotation::mergeServerAnnotations_forAssetID_intoMoc(server, "book", store.context.get()));
    ASSERT_TRUE(store.provider->saveManagedObjectContext(store.context.get()));

    auto check = store.provider->newManagedObjectContext();
    EXPECT_TRUE(DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("other", true, check.get()).empty());
    auto book = DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("book", true, check.get());
    // The three are the local highlight, the one global annotation and the fresh record. The
    // server's global record took the place of the local one instead of adding a fourth.
    EXPECT_EQ(book.size(), 3u);
    EXPECT_EQ(DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(local->annotationUuid(), "book", check.get())
                  ->annotationNote(),
              "server");
    auto merged = DXAnnotation::globalAnnotationForAssetID_inManagedObjectContext("book", check.get());
    ASSERT_TRUE(merged);
    EXPECT_FLOAT_EQ(merged->readingProgress(), 0.5f);
}

TEST(DXAnnotation, FetchesAndAggregatesGroupByBook) {
    OBTemporaryDeviceRoot root;
    Store store = openStore(root.path() + "/s.sqlite");
    auto a1 = annotation(store.context.get(), "a", DXAnnotationTypeHighlight);
    a1->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(100), "annotationModificationDate");
    a1->setValue_forKey(std::string("10"), "annotationVersion");
    auto a2 = annotation(store.context.get(), "a", DXAnnotationTypeBookmark);
    a2->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(300), "annotationModificationDate");
    a2->setValue_forKey(std::string("5"), "annotationVersion");
    a2->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(50), "userModificationDate");
    auto b = annotation(store.context.get(), "b", DXAnnotationTypeReadingLocation);
    b->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(200), "annotationModificationDate");
    // This deleted bookmark is the counterpart for the includingDeleted flags below: it must not
    // affect the dates, and it appears only when deleted records are asked for.
    store.provider->deleteAnnotation(annotation(store.context.get(), "b", DXAnnotationTypeBookmark).get());
    ASSERT_TRUE(store.provider->saveManagedObjectContext(store.context.get()));
    auto* c = store.context.get();

    auto all = DXAnnotation::predicateForAllAnnotationsIncludingDeleted(false);
    auto dates = DXAnnotation::maxModificationDateForAssetsWithPredicate_inManagedObjectContext(all.get(), c);
    // The later of 100 and 300 for book "a"; book "b" has only its reading location's 200, as its
    // deleted bookmark is left out.
    EXPECT_EQ(dates["a"].date(), OBDate::withTimeIntervalSinceReferenceDate(300));
    EXPECT_EQ(dates["b"].date(), OBDate::withTimeIntervalSinceReferenceDate(200));
    auto versions = DXAnnotation::maxAnnotationVersionForAssetsWithPredicate_inManagedObjectContext(all.get(), c);
    // "10" wins over "5" as a number, while a maximum taken over text would give "5".
    EXPECT_EQ(versions["a"][kDXAnnotationAnnotationVersionKey].string(), "10");

    // The reading location in "b" does not count as a user annotation, so without deleted records
    // nothing remains, and with them just the bookmark.
    EXPECT_EQ(DXAnnotation::annotationsForPredicate_inManagedObjectContext(
                  DXAnnotation::predicateForUserAnnotationsWithAssetID_includingDeleted("b", false).get(), c)
                  .size(),
              0u);
    EXPECT_EQ(DXAnnotation::annotationsForPredicate_inManagedObjectContext(
                  DXAnnotation::predicateForUserAnnotationsWithAssetID_includingDeleted("b", true).get(), c)
                  .size(),
              1u);
    EXPECT_EQ(DXAnnotation::annotationsForPredicate_inManagedObjectContext(
                  DXAnnotation::predicateForAnnotationsWithAssetIDInList_includingDeleted({"a", "b"}, false).get(), c)
                  .size(),
              3u);
    // Both UUIDs exist, but b's belongs to another book, so the asset ID narrows the result to a1.
    EXPECT_EQ(DXAnnotation::annotationsForPredicate_inManagedObjectContext(
                  DXAnnotation::predicateForAnnotationsWithUUIDInList_assetID({a1->annotationUuid(), b->annotationUuid()}, "a")
                      .get(),
                  c)
                  .size(),
              1u);
    EXPECT_EQ(DXAnnotation::globalAnnotationForAssetID_inManagedObjectContext("b", c), b);
    // Only b matches: it is a reading location whose progress was never updated, so it has no mark
    // yet.
    EXPECT_EQ(DXAnnotation::annotationsForPredicate_inManagedObjectContext(
                  DXAnnotation::predicateForGlobalAnnotationsMissingReadingProgressHighWaterMark().get(), c)
                  .size(),
              1u);

    // The date column here follows userModificationDate, which only a2 has. The result is
    // therefore one row for "a" with 50, not the 300 found above, and no row for "b".
    OBArray rows = DXAnnotation::annotationsForAssetIDs_inManagedObjectContext({"a", "b"}, c);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["annotationAssetID"].string(), "a");
    EXPECT_EQ(rows[0][DXAnnotation::maxModificationDateColumnName()].date(), OBDate::withTimeIntervalSinceReferenceDate(50));
}

TEST(DXAnnotation, ReadingProgressRaisesTheHighWaterMarkOnly) {
    OBTemporaryDeviceRoot root;
    Store store = openStore(root.path() + "/s.sqlite");
    auto a = annotation(store.context.get(), "book", DXAnnotationTypeReadingLocation);
    struct Step {
        float progress, expectProgress, expectMark;
    };
    // The steps run in order on one annotation, each building on the last. 0.1 lowers the progress
    // but leaves the mark at 0.4, 1.5 is capped at 1, and NaN changes neither value.
    for (const Step& s : {Step{0.4f, 0.4f, 0.4f}, Step{0.1f, 0.1f, 0.4f}, Step{1.5f, 1.0f, 1.0f},
                          Step{std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f}}) {
        a->updateReadingProgressAndBumpHighWaterMarkToProgress(s.progress);
        EXPECT_FLOAT_EQ(a->readingProgress(), s.expectProgress);
        EXPECT_FLOAT_EQ(a->readingProgressHighWaterMark(), s.expectMark);
    }
    EXPECT_GT(kDXAnnotationReadingLocationSignificantHighwaterMark, 0.0f);
    EXPECT_LT(kDXAnnotationReadingLocationSignificantHighwaterMark, 1.0f);
}
