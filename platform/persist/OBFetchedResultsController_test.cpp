/*
 * Exercises the fetched-results controller against a real store file in a temporary directory,
 * with a delegate that turns each message into a short string. Every test starts from the same
 * three saved items in two sections, already fetched and with the delegate attached. The tests
 * then change objects through a context, have the changes announced by processing, saving or
 * merging, and compare the strings heard, so both the content and the order of the messages are
 * checked.
 */
#include "platform/persist/OBFetchedResultsController.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBFetchedResultsSectionInfo.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace persisttest;

namespace {

// Section first, then row: "0.1" is the second object of the first section. A missing path prints
// as "-", which shows that inserts have no old path and deletes no new one.
std::string pathText(const OBIndexPath* p) {
    return p ? std::to_string(p->section()) + "." + std::to_string(p->row()) : "-";
}

// Writes down every message in order: "will", "s+1 Name", "o2 title 0.1>-", "did".
class TListDelegate : public OBObject, public OBFetchedResultsControllerDelegate {
public:
    std::vector<std::string> heard;
    void controllerWillChangeContent(OBFetchedResultsController*) override { heard.push_back("will"); }
    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController*, OBObject* object,
                                                                          OBIndexPath* from, uint64_t type,
                                                                          OBIndexPath* to) override {
        auto* item = dynamic_cast<OBManagedObject*>(object);
        // The title is read when the message arrives, so an object renamed from "d" to "a" is
        // written down as "a".
        heard.push_back("o" + std::to_string(type) + " " + item->valueForKey("title").string() + " " + pathText(from) +
                        ">" + pathText(to));
    }
    void controller_didChangeSection_atIndex_forChangeType(OBFetchedResultsController*, OBFetchedResultsSectionInfo* s,
                                                          uint64_t index, uint64_t type) override {
        heard.push_back("s" + std::to_string(type) + " " + s->name() + " " + std::to_string(index));
    }
    void controllerDidChangeContent(OBFetchedResultsController*) override { heard.push_back("did"); }
    static void obRegister(OBRegistry& r) {
        // The controller asks the runtime about each selector before it calls, so a method left
        // out of this registration would never be heard, even though it overrides the virtual one.
        r.def<TListDelegate, OBObject>("TListDelegate")
            .adopts("OBFetchedResultsControllerDelegate")
            .exposed("controllerWillChangeContent:", &TListDelegate::controllerWillChangeContent)
            .exposed("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                     &TListDelegate::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath)
            .exposed("controller:didChangeSection:atIndex:forChangeType:",
                     &TListDelegate::controller_didChangeSection_atIndex_forChangeType)
            .exposed("controllerDidChangeContent:", &TListDelegate::controllerDidChangeContent);
    }
};

class OBFetchedResultsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::once_flag once;
        // The registry is shared by the whole process while SetUp runs for each test, hence the
        // single registration.
        std::call_once(once, [] { TListDelegate::obRegister(OBRegistry::shared()); });
        coordinator = openStore(makeModel(), dir.file("list.sqlite"));
        ASSERT_TRUE(coordinator);
        context = makeContext(coordinator.get());
        // After sorting by artist and title these lie at 0.0 (b), 0.1 (d) and 1.0 (c), the
        // positions the tests count from.
        for (auto [title, artist] : {std::pair{"b", "Ann"}, {"d", "Ann"}, {"c", "Bo"}})
            insert(context.get(), "Item", {{"title", OBValue(title)}, {"artist", OBValue(artist)}});
        // Saved before the controller exists, so these inserts are not among the changes it hears
        // of.
        ASSERT_TRUE(context->save(nullptr));
        Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("Item");
        // The predicate gives a test the means to make an object stop matching without deleting
        // it.
        request->setPredicate(OBPredicate::predicateWithFormat("isHidden == NO"));
        // The artist comes first because it is also the section key; otherwise one artist's items
        // could be split over several sections.
        request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("artist", true),
                                     OBSortDescriptor::sortDescriptorWithKey_ascending("title", true)});
        controller = OBFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), context.get(), "artist", "Items");
        ASSERT_TRUE(controller->performFetch(nullptr));
        delegate = make<TListDelegate>();
        controller->setDelegate(delegate.get());
    }
    Ref<OBManagedObject> at(int64_t section, int64_t row) {
        return controller->objectAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get());
    }
    std::string title(int64_t section, int64_t row) { return at(section, row)->valueForKey("title").string(); }

    // Declared first and so destroyed last: the directory outlives the coordinator that has a
    // store file open in it.
    TempDir dir;
    Ref<OBPersistentStoreCoordinator> coordinator;
    Ref<OBManagedObjectContext> context;
    Ref<OBFetchedResultsController> controller;
    Ref<TListDelegate> delegate;
};

}  // namespace

TEST_F(OBFetchedResultsControllerTest, FetchesIntoSectionsAndFindsIndexPaths) {
    EXPECT_EQ(controller->fetchedObjects().size(), 3u);
    ASSERT_EQ(controller->sections().size(), 2u);
    EXPECT_EQ(controller->sections()[0]->name(), "Ann");
    EXPECT_EQ(controller->sections()[0]->indexTitle(), "A");
    EXPECT_EQ(controller->sections()[1]->numberOfObjects(), 1u);
    EXPECT_EQ(title(0, 1), "d");
    EXPECT_EQ(pathText(controller->indexPathForObject(at(1, 0).get()).get()), "1.0");
    EXPECT_EQ(controller->cacheName(), "Items");
    // The second section has a single row and there is no third section, so these two calls cover
    // a row and a section just past the end.
    EXPECT_THROW(at(1, 1), OBException);
    EXPECT_THROW(at(2, 0), OBException);
}

TEST_F(OBFetchedResultsControllerTest, InsertsAndDeletesReachTheDelegateWithTheirIndexPaths) {
    insert(context.get(), "Item", {{"title", OBValue("a")}, {"artist", OBValue("Ann")}});
    insert(context.get(), "Item", {{"title", OBValue("z")}, {"artist", OBValue("Cy")}});
    context->processPendingChanges();
    // The section message comes first. "b" and "d" each moved down one row, but were not updated
    // themselves and are not mentioned.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "s1 Cy 2", "o1 a ->0.0", "o1 z ->2.0", "did"}));
    EXPECT_EQ(title(0, 0), "a");

    delegate->heard.clear();
    context->deleteObject(at(1, 0).get());  // "c", alone in its section
    context->deleteObject(at(0, 1).get());  // "b"
    ASSERT_TRUE(context->save(nullptr));     // a save announces what is pending first
    // The object deletes arrive in no fixed order, so they are sorted before comparing. The range
    // leaves out "will" and the section message in front and "did" at the end, whose places are
    // still checked.
    std::sort(delegate->heard.begin() + 2, delegate->heard.end() - 1);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "s2 Bo 1", "o2 b 0.1>-", "o2 c 1.0>-", "did"}));
    // Three items, two inserted and two deleted, leave three.
    EXPECT_EQ(controller->fetchedObjects().size(), 3u);
}

TEST_F(OBFetchedResultsControllerTest, UpdatesAndMovesAndObjectsThatStopMatching) {
    at(0, 1)->setValue_forKey(OBValue("a"), "title");  // "d" sorts first now
    context->processPendingChanges();
    // Type 3 is a move. "b" slid from 0.0 to 0.1 in the same round without being reported.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "o3 a 0.1>0.0", "did"}));

    delegate->heard.clear();
    at(1, 0)->setValue_forKey(OBValue("cc"), "title");
    context->processPendingChanges();
    // The only object of its section keeps its path under the new title, so this is type 4, an
    // update, with both paths equal.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "o4 cc 1.0>1.0", "did"}));

    delegate->heard.clear();
    at(1, 0)->setValue_forKey(OBValue(true), "isHidden");
    context->processPendingChanges();
    // The object was only updated in the context, but it no longer matches the predicate. For the
    // list that is a delete, and its section goes with it.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "s2 Bo 1", "o2 cc 1.0>-", "did"}));
}

TEST_F(OBFetchedResultsControllerTest, MergedSavesFromAnotherContextArriveAndOtherEntitiesAreIgnored) {
    auto other = makeContext(coordinator.get());
    insert(other.get(), "Tag", {{"name", OBValue("x")}});
    Ref<OBNotification> saved = saveAndCatchNotification(other.get());
    context->mergeChangesFromContextDidSaveNotification(saved.get());
    // The merge announced only a Tag, which is not the request's entity, so no round was started.
    EXPECT_TRUE(delegate->heard.empty());

    insert(other.get(), "Item", {{"title", OBValue("e")}, {"artist", OBValue("Bo")}});
    saved = saveAndCatchNotification(other.get());
    context->mergeChangesFromContextDidSaveNotification(saved.get());
    // Sorted by title, "e" follows "c" in the section of Bo and lands at 1.1.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "o1 e ->1.1", "did"}));
}

TEST_F(OBFetchedResultsControllerTest, TheDelegateIsHeldWeakly) {
    Weak<TListDelegate> weak = delegate;
    // This was the only strong reference the test held; the weak one can expire only if the
    // controller keeps none of its own.
    delegate = nullptr;
    EXPECT_TRUE(weak.expired());
    insert(context.get(), "Item", {{"title", OBValue("a")}, {"artist", OBValue("Ann")}});
    context->processPendingChanges();  // nobody to tell: nothing fails
    // The list is still brought up to date with nobody listening: three items and the new one.
    EXPECT_EQ(controller->fetchedObjects().size(), 4u);
}
