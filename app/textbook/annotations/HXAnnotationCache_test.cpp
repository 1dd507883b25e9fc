/*
 * Exercises the annotation cache through small hand-made lists: how it groups and sorts, how
 * derived caches relate to the one they came from, how two lists are compared, and how range
 * questions are answered. The builders at the top produce immutable annotations and caches, and a
 * changed annotation is made by copying fields, editing the copy and building a new object. Most
 * tests look a storage up by its UID string and need no content node. The range walks take a
 * storage object instead, so they build a real lesson and stamp its storage UID on their
 * annotations.
 */
#include "HXAnnotationCache.h"

#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexSet.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// Shared by all the tests, so annotations made without an explicit UUID get distinct ones ("u1",
// "u2", ...). A repeated UUID would count as a replacement of the earlier annotation in an update.
int counter = 0;

Ref<HXCachedAnnotation> make(OBRange range, int32_t style = 3, std::optional<std::string> note = std::nullopt,
                             int32_t type = HXAnnotationKindHighlight, std::string storage = "s", std::string uuid = {}) {
    HXCachedAnnotation::Fields f;
    f.annotationUuid = uuid.empty() ? "u" + std::to_string(++counter) : uuid;
    f.annotationType = type;
    f.annotationStyle = style;
    f.annotationNote = std::move(note);
    // A location is set on everything built here, because an annotation without one is filed as an
    // orphan. Tests that want an orphan copy the fields and reset this one.
    f.annotationLocation = "epubcfi(/6/2)";
    f.annotationStorageUID = std::move(storage);
    f.annotationStorageRange = range;
    // Stacking order depends on the creation date, so the order in which a test makes its
    // annotations matters.
    f.annotationCreationDate = OBDate::now();
    return HXCachedAnnotation::makeWithFields(std::move(f));
}

// Keeps the UUID and range and changes only the note, so a cache treats the result as a newer
// state of the same annotation. The annotation passed in is left untouched.
Ref<HXCachedAnnotation> withNote(const Ref<HXCachedAnnotation>& a, std::string note) {
    HXCachedAnnotation::Fields f = a->fields();
    f.annotationNote = std::move(note);
    return HXCachedAnnotation::makeWithFields(std::move(f));
}

Ref<HXAnnotationCache> cacheOf(const HXAnnotationCache::List& list, HXModelContentNode* node = nullptr) {
    return HXAnnotationCache::makeWithAnnotations_contentNode(list, node);
}

// One lesson whose body storage the range walks ask about.
struct Lesson {
    // Members are destroyed in reverse order, so the folder outlives the root and context that are
    // built on it.
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNode> node;
    Ref<HXWPStorage> storage;
    std::string uid;
    Lesson() {
        // The reading step is static, shared by all load operations, and is set before any chapter
        // is built. Two lessons alive at once would share it, and the first one destroyed would
        // clear it for both.
        HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
        hxmodeltest::buildChapters(root.get(), folder->path(), 1, 1);
        // Takes the first child of the root's first child. The inner casts are dereferenced at
        // once, so a tree of another shape crashes here instead of failing an expectation.
        node = Ref<HXModelContentNode>(dynamic_cast<HXModelContentNode*>(
            dynamic_cast<HXModelContainerNode*>(dynamic_cast<HXModelContainerNode*>(root->rootNode().get())->children()[0].get())
                ->children()[0]
                .get()));
        storage = node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get());
        // A cache finds a storage object's annotations by the UID its node gives that storage.
        // Annotations made with the default "s" would not be found through this lesson.
        uid = node->annotationIDForInfo(storage.get());
    }
    ~Lesson() {
        // Queued loads may still use the reading step, so the queue is drained before the step is
        // cleared. This body runs before any member is destroyed, so the root is still alive.
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
    }
};

}  // namespace

TEST(HXAnnotationCache, BuildsGroupsByKindAndSortsThem) {
    Ref<HXAnnotationCache> empty = cacheOf({});
    EXPECT_TRUE(empty->annotationsByStorage().empty());
    EXPECT_TRUE(empty->bookmarkAnnotations().empty() && empty->orphanedAnnotations().empty());
    EXPECT_FALSE(empty->bookmarkAbsolutePhysicalPageIndexSet());
    EXPECT_EQ(empty->numberOfHighlightAnnotations() + empty->numberOfBookmarkAnnotations() + empty->numberOfOrphanedAnnotations(), 0u);
    // With nothing on either side there is no differing range, even when the other cache is null.
    EXPECT_EQ(empty->differenceRangeWithCache_storageUID(nullptr, "s"), OBInvalidRange);

    auto late = make({20, 2}), early = make({3, 2});
    auto bookmark = make({0, 0}, 1, std::nullopt, HXAnnotationKindBookmark);
    HXCachedAnnotation::Fields lost = make({0, 0}, 1, std::nullopt, HXAnnotationKindBookmark)->fields();
    lost.annotationLocation.reset();
    auto orphanBookmark = HXCachedAnnotation::makeWithFields(lost);
    auto placeholder = make({0, 0}, 1, std::nullopt, HXAnnotationKindPlaceholder);
    // The later highlight is passed first, so the expected order below can only come from the
    // cache's own sorting.
    Ref<HXAnnotationCache> cache = cacheOf({late, bookmark, orphanBookmark, placeholder, early});
    ASSERT_TRUE(cache->annotationsForStorageUID("s"));
    EXPECT_EQ(*cache->annotationsForStorageUID("s"), (HXAnnotationCache::List{early, late}));
    EXPECT_EQ(cache->orphanedAnnotations(), (HXAnnotationCache::List{orphanBookmark})) << "a bookmark without a place is an orphan";
    EXPECT_EQ(cache->bookmarkAnnotations(), (HXAnnotationCache::List{bookmark}));
    EXPECT_EQ(cache->numberOfHighlightAnnotations(), 2u) << "the placeholder is left out";
    EXPECT_EQ(cache->annotationWithUUID(late->annotationUuid()), late.get());
    EXPECT_FALSE(cache->annotationWithUUID(placeholder->annotationUuid()));
}

TEST(HXAnnotationCache, DerivedCachesReplaceRemoveAndCarryTheTemporaryOne) {
    auto a = make({0, 4}), b = make({10, 4});
    Ref<HXAnnotationCache> cache = cacheOf({a, b});
    // The temporary annotation's reference ends with this statement, so the new cache has to hold
    // its own.
    Ref<HXAnnotationCache> updated = cache->newAnnotationCacheWithUpdatedAnnotation(withNote(b, "n").get());
    EXPECT_EQ(updated->numberOfHighlightAnnotations(), 2u) << "the same UUID replaces in place";
    EXPECT_EQ((*updated->annotationsForStorageUID("s"))[1]->annotationNote(), "n");
    EXPECT_FALSE((*cache->annotationsForStorageUID("s"))[1]->annotationNote()) << "the older cache is unchanged";

    // The orphan keeps the UUID and storage UID of a and loses only its location. The second
    // update runs on the cache that already holds it, which is what checks for a duplicate.
    HXCachedAnnotation::Fields f = a->fields();
    f.annotationLocation.reset();
    auto orphan = HXCachedAnnotation::makeWithFields(f);
    Ref<HXAnnotationCache> orphans = cache->newAnnotationCacheWithUpdatedAnnotation(orphan.get())->newAnnotationCacheWithUpdatedAnnotation(orphan.get());
    EXPECT_EQ(orphans->numberOfOrphanedAnnotations(), 1u) << "updating an orphan twice leaves one";

    Ref<HXAnnotationCache> gone = cache->newAnnotationCacheWithRemovedAnnotation(a.get())->newAnnotationCacheWithRemovedAnnotation(b.get());
    ASSERT_TRUE(gone->annotationsForStorageUID("s")) << "an emptied storage keeps an empty list";
    EXPECT_TRUE(gone->annotationsForStorageUID("s")->empty());
    {
        OBAssertionCapture capture;
        // Removing an annotation that is no longer there is reported but still yields a cache,
        // unlike the two refused updates below, which yield null.
        EXPECT_TRUE(gone->newAnnotationCacheWithRemovedAnnotation(a.get()));
        EXPECT_TRUE(capture.contains("annotation not found"));
        EXPECT_FALSE(cache->newAnnotationCacheWithUpdatedAnnotation(make({0, 1}, 1, std::nullopt, HXAnnotationKindPlaceholder).get()));
        EXPECT_TRUE(capture.contains("annotation cache doesn't support placeholder annotations"));
        EXPECT_FALSE(cache->newAnnotationCacheWithUpdatedAnnotation(make({0, 1}, 1, std::nullopt, 2, "").get()));
        EXPECT_TRUE(capture.contains("failed to update annotation cache"));
    }

    auto temporary = make({20, 3}, 1, std::nullopt, HXAnnotationKindNone);
    Ref<HXAnnotationCache> shown = cache->newAnnotationCacheWithTemporaryAnnotation(temporary.get());
    EXPECT_EQ(shown->newAnnotationCacheWithTemporaryAnnotation(temporary.get()), shown);
    // The temporary annotation is listed with the stored ones of its storage: a, b and the
    // selection at 20 make three. Passing null further down takes it out again and leaves two.
    EXPECT_EQ(shown->annotationsForStorageUID("s")->size(), 3u);
    EXPECT_EQ(shown->newAnnotationCacheWithRemovedAnnotation(a.get())->temporaryAnnotation(), temporary.get()) << "carried over";
    Ref<HXAnnotationCache> hidden = shown->newAnnotationCacheWithTemporaryAnnotation(nullptr);
    EXPECT_FALSE(hidden->temporaryAnnotation());
    EXPECT_EQ(hidden->annotationsForStorageUID("s")->size(), 2u);
}

TEST(HXAnnotationCache, DifferenceRangesCoverWhereTwoListsDiffer) {
    // The ranges cover 0 to 2, 5 to 8 and 20 to 24, end excluded. The expected results run from
    // the first differing start to the last differing end: p against q gives 0 to 8, so {0, 8},
    // and the r that both lists share at the end adds nothing.
    auto p = make({0, 2}), q = make({5, 3}, 3, std::string("a")), r = make({20, 4});
    auto q2 = withNote(q, "b");
    struct Case {
        const char* name;
        HXAnnotationCache::List a;
        std::optional<HXAnnotationCache::List> b;  // none: no cache
        OBRange expected;
    } cases[] = {
        {"a note differs", {p, q}, HXAnnotationCache::List{p, q2}, {5, 3}},
        {"one more at the end", {p}, HXAnnotationCache::List{p, r}, {20, 4}},
        {"against no cache", {p, q, r}, std::nullopt, {0, 24}},
        {"equal lists", {p, q}, HXAnnotationCache::List{p, q}, OBInvalidRange},
        {"the first differs", {p, r}, HXAnnotationCache::List{q, r}, {0, 8}},
    };
    for (const Case& c : cases) {
        Ref<HXAnnotationCache> a = cacheOf(c.a);
        Ref<HXAnnotationCache> b = c.b ? cacheOf(*c.b) : nullptr;
        EXPECT_EQ(a->differenceRangeWithCache_storageUID(b.get(), "s"), c.expected) << c.name;
        // The difference has to be symmetric. The null case has no second cache to ask, so it is
        // checked one way only.
        if (b) {
            EXPECT_EQ(b->differenceRangeWithCache_storageUID(a.get(), "s"), c.expected) << c.name << " (the other way)";
        }
    }
}

TEST(HXAnnotationCache, RangeWalksStopAtTheRangesEndAndAnswerTheStoragePredicates) {
    Lesson lesson;
    // These cover 2 to 6, 10 to 14 and 14 to 16, end excluded, so the last two touch. They go into
    // the cache out of order, and the first carries an empty note on purpose.
    auto first = make({2, 4}, 3, std::string(""), 2, lesson.uid), second = make({10, 4}, 6, std::nullopt, 2, lesson.uid),
         third = make({14, 2}, 1, std::nullopt, 2, lesson.uid);
    Ref<HXAnnotationCache> cache = cacheOf({third, first, second}, lesson.node.get());
    HXWPStorage* s = lesson.storage.get();
    EXPECT_EQ(cache->annotationsForStorage_range(s, {6, 4}).size(), 0u) << "one ends where the range starts, one starts at its end";
    // The range covers 5 to 10 inclusive, so it shares one character with the first highlight and
    // one with the second.
    EXPECT_EQ(cache->annotationsForStorage_range(s, {5, 6}).size(), 2u);
    // In the case {13, 10} the range runs up to 23 while the last highlight ends at 16, so its
    // tail is bare text.
    struct Case {
        const char* name;
        OBRange range;
        bool unhighlighted;
    } cases[] = {
        {"inside one highlight", {3, 2}, false},
        {"past the last highlight", {13, 10}, true},
        {"two highlights with a gap between", {3, 10}, false},
        {"no highlight at all", {20, 3}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(cache->storage_containsSomeUnhighlightedTextInRange(s, c.range), c.unhighlighted) << c.name;
    EXPECT_TRUE(cache->storage_hasAnnotationWithNoteInRange(s, {2, 1})) << "an empty note is a note";
    EXPECT_FALSE(cache->storage_hasAnnotationWithNoteInRange(s, {2, 0})) << "an empty range has nothing";
    // {3, 2} has room on both sides inside {2, 4}. The equal range in the next check does not
    // count as strictly contained.
    EXPECT_TRUE(cache->storage_hasAnnotationStrictlyContainingRange(s, {3, 2}));
    EXPECT_FALSE(cache->storage_hasAnnotationStrictlyContainingRange(s, {2, 4}));
    EXPECT_TRUE(cache->storage_hasAnnotationWithExactRange(s, {2, 4}));
    EXPECT_TRUE(cache->storage_hasAnnotationThatMatchesStyle_inRange(s, 6, {11, 2}));
    // The storage does hold a highlight of style 3, but it ends at 6, outside the asked range.
    // Style and range must match on the same annotation.
    EXPECT_FALSE(cache->storage_hasAnnotationThatMatchesStyle_inRange(s, 3, {11, 2}));
    // The text editor asks these by name, its arguments boxed.
    auto asked = [&](const char* selector, OBArray args) {
        // Each selector starts with "storage:", so the storage goes in front of the listed
        // arguments. The array is taken by value, so inserting changes only this copy.
        args.insert(args.begin(), OBValue(static_cast<OBObject*>(s)));
        return obSendBoxed(cache.get(), obSel(selector), args).boolValue();
    };
    EXPECT_TRUE(asked("storage:hasAnnotationInRange:", {obBox(OBRange{3, 2})}));
    EXPECT_FALSE(asked("storage:containsSomeUnhighlightedTextInRange:", {obBox(OBRange{3, 2})}));
    EXPECT_TRUE(asked("storage:hasAnnotationWithNoteInRange:", {obBox(OBRange{2, 1})}));
    EXPECT_TRUE(asked("storage:hasAnnotationStrictlyContainingRange:", {obBox(OBRange{3, 2})}));
    EXPECT_TRUE(asked("storage:hasAnnotationWithExactRange:", {obBox(OBRange{2, 4})}));
    EXPECT_TRUE(asked("storage:hasAnnotationThatMatchesStyle:inRange:", {OBValue(6), obBox(OBRange{11, 2})}));
    EXPECT_FALSE(cache->hasAnnotationWithNoteInAbsolutePhysicalPageIndex(first->annotationAbsolutePhysicalPageIndex()))
        << "an empty note is no note on a page";
    int visited = 0;
    // The walk goes by position and stops at the first annotation that passes. The first, of style
    // 3, fails; the second, of style 6, is an underline; the third is never visited, hence two
    // visits.
    EXPECT_TRUE(cache->checkIfOneOrMoreAnnotationsForStorage_range_passesTest(s, {0, 30}, [&](HXCachedAnnotation* a) {
        visited++;
        return a->annotationIsUnderline();
    }));
    EXPECT_EQ(visited, 2);
    // A null test answers false, whereas calling an empty std::function would throw.
    EXPECT_FALSE(cache->checkIfOneOrMoreAnnotationsForStorage_range_passesTest(s, {0, 30}, nullptr));
}

TEST(HXAnnotationCache, SortsForStackingAndByPageStorageAndRange) {
    // Declarators are initialised left to right, so the underline has the earliest date here and
    // still has to come last: kind is compared before date.
    auto under = make({0, 4}, 6), older = make({5, 1}, 1), newer = make({1, 1}, 2);
    EXPECT_EQ(HXAnnotationCache::annotationsOrderedForVisualStacking({under, older, newer}), (HXAnnotationCache::List{older, newer, under}));
    // None of these is given a page, so storage UID decides first: z in "a" leads despite its
    // location 9. x and y both start at 5, so the shorter y precedes x.
    auto x = make({5, 2}, 1, std::nullopt, 2, "b"), y = make({5, 1}, 1, std::nullopt, 2, "b"), z = make({9, 1}, 1, std::nullopt, 2, "a");
    EXPECT_EQ(HXAnnotationCache::sortAnnotationsByPageStorageRange({x, y, z}), (HXAnnotationCache::List{z, y, x}));
}
