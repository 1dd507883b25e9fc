/*
 * Builds a two-lesson book from strings in memory, writes annotations on one version of it,
 * reopens the same store file under another version and checks where each record ended up. The
 * text of a version goes into lessons(), and the installed reading step turns it into storages,
 * pages and CFI anchors when a node is read. Opening a book may already rescue records whose node
 * is gone; the others are migrated as readAll asks for them. The lesson table and the reading step
 * belong to the process, so one VersionedBook has to be destroyed before the next is made. The
 * last test runs this same program again as a child that is killed halfway.
 */
#include "HXAnnotationController.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXInsertAnnotationAction.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "app/textbook/model/HXWGutterObjectPositioning.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

class TMigrationAsset : public OBObject {
public:
    Ref<OBURL> url() const { return OBURL::fileURLWithPath_isDirectory("/books/Geo.folians", true); }
    // insert() and stored() spell out the same ID, so a change here has to be made there too, or
    // the records would be written and looked up under an ID that is not the book's.
    std::string assetID() const { return "GEO-1"; }
    bool isManagedBook() const { return false; }
};

// One lesson as a version of the package gives it: its body text (pages of ten characters) and side storages.
struct Lesson {
    // Page breaks are not stored: they fall at each tenth character, so moving text by ten
    // characters moves it by exactly one page.
    std::string body;
    std::map<std::string, std::string> sides;
};
// The reading step is a plain function with no link to the book that is open, so it finds the
// current text here. The constructor of VersionedBook replaces the whole table.
std::map<std::string, Lesson>& lessons() {
    static std::map<std::string, Lesson> current;
    return current;
}

// Gives a node its content without parsing any file: one body with its side storages and pages,
// and the anchors that let a range be expressed as a CFI. The requested document form makes no
// difference.
bool readLesson(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult& result) {
    HXModelContentNode* node = operation->contentNode();
    RVPObjectContext* context = node->context();
    // The crash child dies loading this lesson, in the middle of a migration.
    if (const char* at = std::getenv("HX_MIGRATION_CRASH_AT"); at && node->orivanePubRelativePath() == at) std::raise(SIGKILL);
    // The keys have to be the entry names the VersionedBook constructor makes, "l0.xhtml" and
    // "l1.xhtml"; at() throws for any other path.
    const Lesson& lesson = lessons().at(node->orivanePubRelativePath());
    auto body = HXModelContentNodeBody::makeWithContext(context);
    auto storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, lesson.body, RVWPStorageKindBody, nullptr);
    body->setBodyStorage(storage);
    // The ID registered here becomes the end of the storage ID that records hold, the node's GUID
    // followed by "-body", which is what the tests compare with plStorageUUID.
    body->setNodeUniqueID_forInfo("body", storage);
    body->setGutterDrawableStorage(HXWGutterDrawableStorage::makeWithContext(context));
    for (const auto& [id, text] : lesson.sides) {
        auto side = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, text, RVWPStorageKindBody, nullptr);
        body->addGutterDrawable_positioning_insertContext(side, HXWGutterObjectPositioning::makeWithContext(context));
        body->setNodeUniqueID_forInfo(id, side);
    }
    // Pages are half-open and the last may be short: the 11 characters of "Delta text." give 0 to
    // 10 and 10 to 11, so a bookmark at 20 has no page there. An empty body would get no page at
    // all.
    for (uint64_t start = 0; start < lesson.body.size(); start += 10) {
        auto page = HXModelPageInfo::makeWithContext(context);
        page->setPageStartCharIndex(start);
        page->setPageEndCharIndex(std::min<uint64_t>(start + 10, lesson.body.size()));
        body->addPageInfo(page);
    }
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), body);
    // One element per page, so every place in the body has a CFI.
    OBDictionary frags;
    // CFI steps to elements are even numbers, so start and step advance together: page starts 0,
    // 10 and 20 get "4/2", "4/4" and "4/6". Each anchor is an empty range at the start of its
    // page.
    for (uint64_t start = 0, step = 2; start < lesson.body.size(); start += 10, step += 2)
        frags.set("4/" + std::to_string(step),
                  OBValue(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, "body", {start, 0})));
    result.anchors.set(std::string(HXStorageAnchorsForCfiFragKey), OBValue(frags));
    return true;
}

// The book's text locator ("Notes by chapter and note cards" builds it over the search index): the
// places the test says texts are found in now.
class TTextLocator : public OBObject {
public:
    // Static because locators are made by name through the registry, so a test never holds the
    // instance and can only set the answers for all of them.
    static inline std::map<std::string, std::pair<std::string, std::string>> places;
    static inline int made = 0;
    Ref<OBObject> init(OBObject*) {
        made++;
        return Ref<OBObject>(this);
    }
    // Matches on the whole text and ignores both contexts. On a miss the two output strings are
    // left as they were.
    bool locate(const std::string& text, const std::string&, const std::string&, std::string* nodeID, std::string* storageID) {
        auto it = places.find(text);
        if (it == places.end()) return false;
        *nodeID = it->second.first;
        *storageID = it->second.second;
        return true;
    }
};

// The GUIDs are the same for each version, so a storage ID written on 1.0 still names its lesson
// on 2.0. Without that, each record would look as if its node were gone.
const char* const kGUIDs[] = {"{00000000-0000-0000-0000-00000000000A}", "{00000000-0000-0000-0000-00000000000B}"};

// A book of two lessons over a package made in the test, opened as one version over a store file that
// outlives it, the way the reader reopens a replaced book.
struct VersionedBook {
    // The root's initialiser uses the context, so the context has to be declared first; members
    // are also destroyed in reverse, which releases this reference to it last.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> controller;

    VersionedBook(const std::string& folder, const std::string& version, std::map<std::string, Lesson> content) {
        // The registry is shared by the process while several books are made in it, so the classes
        // are defined by the first one only.
        static bool once = [] {
            OBRegistry::shared()
                .def<TMigrationAsset, OBObject>("TMigrationAsset")
                .exposed("url", &TMigrationAsset::url)
                .exposed("assetID", &TMigrationAsset::assetID)
                .exposed("isManagedBook", &TMigrationAsset::isManagedBook);
            OBRegistry::shared()
                .def<TTextLocator, OBObject>("HXAnnotationTextLocator")
                .exposed("initWithDocumentRoot:", &TTextLocator::init)
                .exposed("locateAnnotationText:leftContext:rightContext:contentNodeID:storageID:", &TTextLocator::locate);
            return true;
        }();
        (void)once;
        // Content and reading step are set before any node exists, so whatever reads a node during
        // the load already gets this version's text.
        lessons() = std::move(content);
        hxmodeltest::registerCFIReader();
        HXModelContentLoadOperation::setReadingStep(readLesson);
        auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        for (int i = 0; i < 2; ++i) {
            const std::string entry = "l" + std::to_string(i) + ".xhtml";
            // The text of the lesson does not come from this file: readLesson looks it up in
            // lessons() by the entry's name.
            OBFileManager::defaultManager()->createFileAtPath(folder + "/" + entry, OBData::fromString("text"));
            auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
            node->setNodeGUID(kGUIDs[i]);
            node->setOrivanePubURL(folder);
            node->setOrivanePubRelativePath(entry);
            top->addNode(node);
        }
        root->setRootNode(top);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new TMigrationAsset()), {}));
        // Version and provider have to be in place before documentDidLoad, because the rescue at
        // open works on the provider's records and compares them with this version.
        root->properties()->setBookVersion(HXBookVersion::makeWithString(version));
        // The store lies in the package folder, so each book made over the same folder sees the
        // records of the one before it.
        provider = DXAnnotationProvider::makeWithStorePath(folder + "/DXAnnotations.sqlite", nullptr);
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        // The cast gives null for any other kind of controller, and the wait below ends at once in
        // that case instead of hanging.
        controller = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        // The rescue at open places records off the main thread and saves back on it.
        OBTestPump::runUntil([&] { return !controller || !controller->isMigrationHeld(); });
    }
    // The order matters: loads still running call readLesson, so they are waited for before the
    // step is taken away, and the drain comes last to run what they and the closing left on the
    // main thread.
    ~VersionedBook() {
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
        OBTestPump::drain();
    }
    HXModelContentNode* node(size_t i) const { return root->navigationModel()->contentNodes().at(i).get(); }
    // The node is read in first, because its storages can be looked up by ID only once its body is
    // loaded. An ID the lesson lacks, such as "side1" on 2.0, gives null.
    HXWPStorage* storage(size_t i, const std::string& id = "body") const {
        node(i)->willRead();
        return dynamic_cast<HXWPStorage*>(node(i)->infoForNodeUniqueID(id).get());
    }
    // A record as this code writes it on this version, in one action group.
    std::string insert(size_t n, const std::string& storageID, int32_t type, OBRange range,
                       std::function<void(DXAnnotation*)> more = {}) {
        Ref<OBManagedObjectContext> moc = controller->p_newContext();
        auto action = HXInsertAnnotationAction::makeWithEntity_version_bookVersion_assetID_creatorID_contentNode_storage_updateBlock(
            nullptr, "4", controller->currentBookVersion()->versionString(), "GEO-1", "c", node(n), storage(n, storageID),
            [=](DXAnnotation* a) {
                a->setAnnotationType(type);
                a->setAnnotationStyle(3);
                hx_setAnnotationStorageRange(a, range);
                // Runs last in the block, so it can change what was set just above.
                if (more) more(a);
            });
        controller->p_performAction_undoable_moc(action.get(), false, moc.get());
        // The UUID is what a test keeps to find the record again on another version, where its
        // place and storage may differ.
        return action->annotationUuid();
    }
    // Every record of the book by UUID, deleted ones too, read by a context of its own.
    std::map<std::string, Ref<DXAnnotation>> stored() {
        std::map<std::string, Ref<DXAnnotation>> out;
        // A new context reads from the store, so changes that exist only in the controller's
        // contexts do not pass for saved ones.
        Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
        for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("GEO-1", true, moc.get()))
            out.emplace(a->annotationUuid(), a);
        return out;
    }
    // What a later open could change, per record.
    std::map<std::string, std::string> dump() {
        std::map<std::string, std::string> out;
        for (const auto& [uuid, a] : stored()) {
            const OBRange r = hx_annotationStorageRange(a.get());
            // The modification date is included, so a needless second save is noticed even if the
            // record's place stays the same.
            out[uuid] = a->assetVersion() + "|" + a->annotationVersion() + "|" + a->plStorageUUID() + "|" + std::to_string(r.location) +
                        "," + std::to_string(r.length) + "|" + a->annotationLocation() + "|" + (a->isAnnotationDeleted() ? "deleted" : "") +
                        "|" + std::to_string(a->annotationModificationDate().timeIntervalSinceReferenceDate());
        }
        return out;
    }
    // Opening every node's annotations, as the book's views do.
    // Opening every node's annotations, as the book's views do, and the reading place, as the book view does.
    void readAll() {
        for (size_t i = 0; i < 2; ++i) controller->cachedAnnotationsForContentNode(node(i));
        controller->cachedAnnotationsForContentNode(nullptr);
        // Reading places are fetched apart from the nodes' annotations, and the true passed with
        // the request lets this fetch migrate them as well.
        Ref<OBFetchRequest> places = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
        places->setPredicate(controller->globalPredicate());
        controller->cachedAnnotationsForFetchRequest_migrateIfNecessary(places.get(), true);
    }
};

// The offsets the tests use come from these strings. In lesson 0 "Beta two" starts at 10 and
// "Gamma" at 20; in lesson 1 "Epsilon" starts at 11 and "Zeta" at 20; in "side1" the words "alpha
// here" start at 7. Changing a character shifts them all.
std::map<std::string, Lesson> version1() {
    return {{"l0.xhtml", {"Alpha one.Beta two..Gamma beta", {{"side1", "A box: alpha here."}, {"side2", "More words."}}}},
            {"l1.xhtml", {"Delta text.Epsilon..Zeta last.", {}}}};
}
// Text moved down the body, "Gamma beta" moved from the body to "side2", "side1" gone (its text now in "side2"),
// lesson 1 cut to two short pages without "Epsilon".
std::map<std::string, Lesson> version2() {
    // Ten new characters at the front move "Beta two" from 10 to 20. In "side2", "alpha here" now
    // starts at 19, after the 12 characters of "More words. " and the 7 of "A box: ".
    return {{"l0.xhtml", {"New intro.Alpha one.Beta two..Omega end.", {{"side2", "More words. A box: alpha here. Gamma beta"}}}},
            {"l1.xhtml", {"Delta text.", {}}}};
}

}  // namespace

TEST(HXAnnotationController_Migration, TheBookVersionAndSchemaTests) {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    VersionedBook book(folder->path(), "2.0", version1());
    // A record migrates when its version is lower than the book's, absent or unreadable, but never
    // when the book's own version is not readable. Parts compare as numbers: 10.0 is above 9.0,
    // though as text it would sort first, and "2" equals "2.0".
    struct Case {
        const char* current;
        const char* record;
        bool migrates;
    } cases[] = {
        {"2.0", "1.0", true},   {"2.0", "1.9.9", true}, {"2.0", "2.0", false}, {"2.0", "2", false},
        {"2.0", "3.0", false},  {"2.0", "x.y", true},   {"2.0", "", true},     {"bad", "1.0", false},
        {"", "1.0", false},     {"10.0", "9.0", true},
    };
    for (const Case& c : cases) {
        // The version is changed on the open book, so the checks have to read it at each call and
        // not remember the one from opening.
        book.root->properties()->setBookVersion(HXBookVersion::makeWithString(c.current));
        HXCachedAnnotation::Fields f;
        f.annotationUuid = "u";
        f.annotationBookVersion = c.record;
        auto snapshot = HXCachedAnnotation::makeWithFields(f);
        EXPECT_EQ(book.controller->cachedAnnotationNeedsBookVersionMigration(snapshot.get()), c.migrates) << c.current << " " << c.record;
        // The list's flag is checked with the same single snapshot, so it has to agree with the
        // test of one record.
        EXPECT_EQ(book.controller->cachedAnnotationsForAnnotations_withFilter({snapshot}, {})->needsMigration(), c.migrates)
            << c.current << " " << c.record;
    }
    // The last case left the book at 10.0, and insert() stamps records with the current version.
    book.root->properties()->setBookVersion(HXBookVersion::makeWithString("2.0"));
    // Schema versions are compared as numbers too: "10" is not older than "4", as it would be as
    // text, and an empty one counts as older.
    struct Schema {
        const char* version;
        bool older;
    } schemas[] = {{"1", true}, {"2", true}, {"4", false}, {"10", false}, {"", true}};
    for (const Schema& s : schemas) {
        const std::string uuid = book.insert(0, "body", DXAnnotationTypeHighlight, {0, 5});
        Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
        Ref<DXAnnotation> a = book.controller->annotationForUUID_includeDeleted_moc(uuid, true, moc.get());
        ASSERT_TRUE(a);
        // Changed in memory only and never saved, since the schema test looks at the object it is
        // given.
        a->setAnnotationVersion(s.version);
        EXPECT_EQ(HXAnnotationController::annotationNeedsSchemaMigration(a.get()), s.older) << s.version;
    }
}

// Each record is a case of its own, followed by its UUID through four openings: 1.0 writes eleven
// of them, 2.0 adds one of the old schema, 2.0 again migrates what is left, and a last opening has
// to leave everything as it was.
TEST(HXAnnotationController_Migration, RecordsOfVersion1AreEachPlacedOrOrphanedOnceAndStampedInVersion2) {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    std::string moved, gone, bodyToSide, side, bookmark, lostBookmark, reading, schema2, nodeless, rescued, tooLong, oldSchemaInPlace;
    {
        VersionedBook v1(folder->path(), "1.0", version1());
        moved = v1.insert(0, "body", DXAnnotationTypeHighlight, {10, 8});  // "Beta two"
        gone = v1.insert(1, "body", DXAnnotationTypeHighlight, {11, 7});   // "Epsilon"
        bodyToSide = v1.insert(0, "body", DXAnnotationTypeHighlight, {20, 5});  // "Gamma"
        side = v1.insert(0, "side1", DXAnnotationTypeHighlight, {7, 10});  // "alpha here"
        // This bookmark and the next are both at 20 but in different lessons: on 2.0 lesson 0
        // still has a page starting there, while lesson 1 ends at 11.
        bookmark = v1.insert(0, "body", DXAnnotationTypeBookmark, {20, 0});
        lostBookmark = v1.insert(1, "body", DXAnnotationTypeBookmark, {20, 0});
        reading = v1.insert(0, "body", DXAnnotationTypeReadingLocation, {10, 0},
                            [](DXAnnotation* a) { hx_setPlaceholderHistory(a, OBValue(OBArray{OBValue("p1")})); });
        // Its node is in neither version and its text, "Zeta", is not among the locator's places,
        // so unlike `rescued` it has nowhere to go.
        nodeless = v1.insert(1, "body", DXAnnotationTypeHighlight, {20, 4}, [](DXAnnotation* a) {
            a->setPlStorageUUID("{99999999-0000-0000-0000-000000000000}-body");
        });
        rescued = v1.insert(1, "body", DXAnnotationTypeHighlight, {0, 5});  // "Delta"
        tooLong = v1.insert(1, "body", DXAnnotationTypeHighlight, {0, 10});
        oldSchemaInPlace = v1.insert(1, "body", DXAnnotationTypeHighlight, {0, 4});  // "Delt", where 2.0 has it too
        // The records are aged behind the controller's back, in one context; none of these edits
        // reach the store before the save at the end of the block.
        Ref<OBManagedObjectContext> moc = v1.provider->newManagedObjectContext();
        // Left by an older reader: schema 2, without a CFI.
        v1.controller->annotationForUUID_includeDeleted_moc(oldSchemaInPlace, true, moc.get())->setAnnotationVersion("2");
        v1.controller->annotationForUUID_includeDeleted_moc(oldSchemaInPlace, true, moc.get())->setAnnotationLocation({});
        // The first from a node the new version no longer has; the second with a text from sync longer than any storage.
        v1.controller->annotationForUUID_includeDeleted_moc(rescued, true, moc.get())
            ->setPlStorageUUID("{99999999-0000-0000-0000-00000000000C}-body");
        v1.controller->annotationForUUID_includeDeleted_moc(tooLong, true, moc.get())->setAnnotationRepresentativeText(std::string(5000, 'D'));
        ASSERT_TRUE(v1.provider->saveManagedObjectContext(moc.get(), nullptr));
    }
    // Set before the first opening on 2.0, because the rescue already runs while the constructor
    // waits. It names only node and storage; the range has to be found afterwards by the text.
    TTextLocator::places = {{"Delta", {kGUIDs[1], "body"}}};
    {
        // A record of the new version but the old schema, without a place.
        VersionedBook v2(folder->path(), "2.0", version2());
        // It carries book version 2.0 already, so only the schema check can pick it for migration.
        // In 2.0 "Alpha" is at 10, where this range points.
        schema2 = v2.insert(0, "body", DXAnnotationTypeHighlight, {10, 5}, [](DXAnnotation* a) { a->setAnnotationVersion("2"); });
        Ref<OBManagedObjectContext> moc = v2.provider->newManagedObjectContext();
        Ref<DXAnnotation> a = v2.controller->annotationForUUID_includeDeleted_moc(schema2, true, moc.get());
        a->setAnnotationVersion("2");
        a->setAnnotationLocation({});
        ASSERT_TRUE(v2.provider->saveManagedObjectContext(moc.get(), nullptr));
    }
    std::map<std::string, std::string> afterFirst;
    {
        VersionedBook v2(folder->path(), "2.0", version2());
        v2.readAll();
        auto records = v2.stored();
        ASSERT_EQ(records.size(), 12u);
        for (const auto& [uuid, a] : records) {
            EXPECT_EQ(a->assetVersion(), "2.0") << uuid;
            EXPECT_EQ(a->annotationVersion(), "4") << uuid;
        }
        const std::string body0 = std::string(kGUIDs[0]) + "-body";
        EXPECT_EQ(hx_annotationStorageRange(records[moved].get()), (OBRange{20, 8})) << "moved with its text";
        EXPECT_EQ(records[moved]->plStorageUUID(), body0);
        EXPECT_FALSE(hx_isOrphan(records[moved].get()));
        EXPECT_TRUE(hx_isOrphan(records[gone].get())) << "its text is nowhere";
        EXPECT_FALSE(records[gone]->isAnnotationDeleted()) << "a highlight is kept as an orphan";
        EXPECT_EQ(records[gone]->annotationRepresentativeText(), "Epsilon");
        // On 2.0 "Gamma" is found only in "side2", at 31, so a search that looked beyond the body
        // would have placed it there.
        EXPECT_TRUE(hx_isOrphan(records[bodyToSide].get())) << "a body highlight never moves to a side storage";
        EXPECT_EQ(records[bodyToSide]->plStorageUUID(), body0);
        EXPECT_EQ(records[side]->plStorageUUID(), std::string(kGUIDs[0]) + "-side2") << "its storage is gone: the other side storage";
        EXPECT_EQ(hx_annotationStorageRange(records[side].get()), (OBRange{19, 10}));
        EXPECT_FALSE(hx_isOrphan(records[bookmark].get()));
        // The bookmark was written with length 0; placing it gives it the range of its whole page,
        // 20 to 30.
        EXPECT_EQ(hx_annotationStorageRange(records[bookmark].get()), (OBRange{20, 10})) << "placed by its page";
        EXPECT_TRUE(hx_isOrphan(records[lostBookmark].get()));
        EXPECT_TRUE(records[lostBookmark]->isAnnotationDeleted()) << "its page is gone";
        EXPECT_TRUE(hx_placeholderHistory(records[reading].get()).isNull()) << "the reading place loses its history";
        // The page at 10 still exists on 2.0, so this reading place survives and only its page
        // history is dropped.
        EXPECT_FALSE(records[reading]->isAnnotationDeleted());
        EXPECT_FALSE(hx_isOrphan(records[schema2].get())) << "an older schema gets a place";
        EXPECT_TRUE(hx_isOrphan(records[nodeless].get())) << "no node owns it";
        EXPECT_EQ(records[rescued]->plStorageUUID(), std::string(kGUIDs[1]) + "-body") << "the locator found its text there";
        EXPECT_EQ(hx_annotationStorageRange(records[rescued].get()), (OBRange{0, 5})) << "rescued at 0, then placed by its text";
        EXPECT_FALSE(hx_isOrphan(records[rescued].get()));
        EXPECT_TRUE(hx_isOrphan(records[tooLong].get())) << "a text longer than the storage is not searched";
        EXPECT_EQ(hx_annotationStorageRange(records[oldSchemaInPlace].get()), (OBRange{0, 4}));
        EXPECT_FALSE(hx_isOrphan(records[oldSchemaInPlace].get())) << "found where it was, an older schema's record still gets a CFI";
        EXPECT_EQ(v2.controller->maxAnnotationAssetVersion()->versionString(), "2.0");
        afterFirst = v2.dump();
    }
    VersionedBook again(folder->path(), "2.0", version2());
    again.readAll();
    EXPECT_EQ(again.dump(), afterFirst) << "a second open changes nothing";
    // The places are static and would otherwise still answer for the books of later tests.
    TTextLocator::places.clear();
}

TEST(HXAnnotationController_Migration, TheNewestVersionAmongTheRecordsCountsAbsentAsUnversioned) {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    VersionedBook book(folder->path(), "1.0", version1());
    // No records at all gives null, while a record without a version gives a version object with
    // an empty string; callers can tell the two apart.
    EXPECT_FALSE(book.controller->maxAnnotationAssetVersion()) << "no records";
    struct Step {
        const char* version;  // null: none stored
        const char* newest;
    } steps[] = {{nullptr, ""}, {"1.2", "1.2"}, {"10.0", "10.0"}, {"9.9", "10.0"}, {"junk", "10.0"}};
    for (const Step& s : steps) {
        const std::string uuid = book.insert(0, "body", DXAnnotationTypeHighlight, {0, 5});
        Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
        Ref<DXAnnotation> a = book.controller->annotationForUUID_includeDeleted_moc(uuid, true, moc.get());
        // Set by key, so that a null value can be stored as well as a text.
        a->setValue_forKey(s.version ? OBValue(s.version) : OBValue(), "assetVersion");
        a->setAnnotationDeleted(true);  // deleted records count too
        ASSERT_TRUE(book.provider->saveManagedObjectContext(moc.get(), nullptr));
        Ref<HXBookVersion> newest = book.controller->maxAnnotationAssetVersion();
        ASSERT_TRUE(newest) << s.newest;
        EXPECT_EQ(newest->versionString(), s.newest);
    }
}

// The crash child: migrates every highlight of the book in one fetch, killed with SIGKILL while it
// loads the second lesson, after the first lesson's records were placed and stamped in memory.
TEST(HXAnnotationController_Migration, DISABLED_CrashChild) {
    // The DISABLED_ prefix keeps this out of ordinary runs, and without the variable it returns at
    // once, so running the disabled tests by hand kills nothing.
    const char* folder = std::getenv("HX_MIGRATION_CRASH_FOLDER");
    if (!folder) return;
    VersionedBook v2(folder, "2.0", version2());
    // Lesson 0 is read before the crash variable is set, and the variable is set only after the
    // book has opened, so the kill can come no earlier than the loading of lesson 1 during the
    // fetch.
    v2.storage(0);
    setenv("HX_MIGRATION_CRASH_AT", "l1.xhtml", 1);
    v2.controller->cachedAnnotationsForFetchRequest_migrateIfNecessary(v2.controller->annotationRequestForAllNotes().get(), true);
}

// The kill has to happen in another process, since SIGKILL cannot be caught. The child works on
// the parent's store file, and the parent then opens it to see what was left.
TEST(HXAnnotationController_Migration, AProcessKilledMidMigrationLeavesEveryRecordAtItsOldVersion) {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    {
        VersionedBook v1(folder->path(), "1.0", version1());
        v1.insert(0, "body", DXAnnotationTypeHighlight, {20, 5});  // migrated first: the fetch is by position, descending
        v1.insert(0, "body", DXAnnotationTypeHighlight, {10, 8});
        v1.insert(1, "body", DXAnnotationTypeHighlight, {11, 7});
    }
    char exe[4096] = {};
    // readlink adds no terminating zero; the zeroed array and the byte held back by sizeof exe - 1
    // provide it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    setenv("HX_MIGRATION_CRASH_FOLDER", folder->path().c_str(), 1);
    OBTestProcess::Result result = OBTestProcess::run(
        {exe, "--gtest_also_run_disabled_tests", "--gtest_filter=HXAnnotationController_Migration.DISABLED_CrashChild"});
    unsetenv("HX_MIGRATION_CRASH_FOLDER");
    // A child ended by a signal is reported as 128 plus its number, here 137. This also proves
    // that the child reached lesson 1: had it returned early or failed a check, the status would
    // be another.
    ASSERT_EQ(result.status, 128 + SIGKILL) << result.output;

    VersionedBook v2(folder->path(), "2.0", version2());
    // Read before readAll, since the records of these lessons are migrated by reading and not by
    // opening. The crash variable was set in the child alone, so lesson 1 loads normally here.
    auto before = v2.stored();
    ASSERT_EQ(before.size(), 3u);
    for (const auto& [uuid, a] : before) EXPECT_EQ(a->assetVersion(), "1.0") << "nothing of the killed migration was saved";
    v2.readAll();
    for (const auto& [uuid, a] : v2.stored()) EXPECT_EQ(a->assetVersion(), "2.0") << "migrated again on the next open";
}
