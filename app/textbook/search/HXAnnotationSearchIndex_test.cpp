/*
 * Checks the annotation index at two levels: first by feeding it annotations directly, then by
 * running the build operation over a book and querying the index its root holds. In the second
 * case the note texts handed to the delegate are used as the contexts of the query that follows,
 * so build and search are tested as one path.
 */
#include "app/textbook/search/HXAnnotationSearchIndex.h"

#include "app/textbook/notes/HXNotesTesting.h"
#include "app/textbook/search/HXAnnotationSearchIndexBuildOperation.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "platform/dispatch/OBOperationQueue.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TNotesDelegate : public OBObject, public HXAnnotationSearchIndexBuildOperationDelegate {
public:
    // Copied into an ordered map, so that the tests can compare it with a literal map.
    void setAnnotationSearchRefText(std::unordered_map<std::string, std::string> t) override { texts = {t.begin(), t.end()}; }
    std::map<std::string, std::string> texts;
};

// Runs a whole build and waits for it, so the texts are complete when they are read. The local
// reference to the delegate must last until then, because the operation holds its delegate weakly.
std::map<std::string, std::string> rebuild(hxnotestest::Book& book) {
    Ref<TNotesDelegate> delegate = adopt(new TNotesDelegate());
    Ref<HXAnnotationSearchIndexBuildOperation> op =
        HXAnnotationSearchIndexBuildOperation::makeWithDelegate_documentRoot(delegate.get(), book.root.get());
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->addOperation(op.get());
    op->waitUntilFinished();
    return delegate->texts;
}

// Null when the root's index is of another class, which the build test asserts against before it
// goes on.
HXAnnotationSearchIndex* indexOf(hxnotestest::Book& book) {
    return dynamic_cast<HXAnnotationSearchIndex*>(book.root->annotationSearchIndex().get());
}

}  // namespace

TEST(HXAnnotationSearchIndex, IndexesEachNotesWordsCountedOverTheNote) {
    Ref<HXAnnotationSearchIndex> index = HXAnnotationSearchIndex::makeWithContext(nullptr);
    HXCachedAnnotation::Fields a;
    a.annotationUuid = "A-1";
    a.annotationNote = "Light, light\nand LIGHT.";
    a.annotationAbsolutePhysicalPageIndex = 12;
    HXCachedAnnotation::Fields b = a;
    b.annotationUuid = "B-2";
    b.annotationNote = "The light bends";
    HXCachedAnnotation::Fields none = a;
    none.annotationUuid = "C-3";
    none.annotationNote.reset();
    for (const auto& f : {a, b, none}) index->addTermsForAnnotation(HXCachedAnnotation::makeWithFields(f).get());
    HXModelSearchIndexTerm* light = index->termWithStem("light");
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(light->inflections().size(), 1u);
    // The count runs across both notes while idx starts again at 1 in each: three instances in A-1
    // plus one in B-2 give 4. Case and punctuation make no new word form, and C-3, having no note,
    // adds no record.
    EXPECT_EQ(light->inflections()[0]->description(*index),
              "light[4]{rid=A-1,rk=100,idx=1,pgi=12,dp=},{rid=A-1,rk=100,idx=2,pgi=12,dp=},"
              "{rid=A-1,rk=100,idx=3,pgi=12,dp=},{rid=B-2,rk=100,idx=1,pgi=12,dp=}");
    // Results are notes: rank 100, no CFI; without an annotation controller the annotation is none.
    const auto results = index->resultsForQuery("light", index->occurrenceMapForQuery("light"), {{"A-1", *a.annotationNote}}, false);
    // Without this an empty result list would pass the loop below unchecked.
    ASSERT_FALSE(results.empty());
    for (const auto& r : results) {
        EXPECT_TRUE(r->isNotesResult());
        EXPECT_EQ(r->cfi(), "");
        EXPECT_EQ(r->annotation(), nullptr);
    }
}

TEST(HXAnnotationSearchIndex, TheBuildIndexesTheBooksNotesAndForgetsDeletedOnes) {
    hxnotestest::Book book(2);
    ASSERT_NE(indexOf(book), nullptr);
    Ref<HXCachedAnnotation> first = book.highlight(0, {0, 4}, 2, "Photons carry light");
    Ref<HXCachedAnnotation> second = book.highlight(1, {0, 4}, 3, "More light here");
    // Has no note, so it must be missing from the texts the build delivers.
    Ref<HXCachedAnnotation> plain = book.highlight(1, {5, 3}, 1);
    ASSERT_TRUE(first && second && plain);
    std::map<std::string, std::string> texts = rebuild(book);
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{first->annotationUuid(), "Photons carry light"},
                                                         {second->annotationUuid(), "More light here"}}));
    HXAnnotationSearchIndex* index = indexOf(book);
    // Lets a result find its annotation; in the test above, where no controller is set, the
    // annotation is null.
    index->setAnnotationStorageController(book.annotations.get());
    const HXSearchContextMap contexts(texts.begin(), texts.end());
    auto results = index->resultsForQuery("light", index->occurrenceMapForQuery("light"), contexts, false);
    std::set<std::string> found;
    for (const auto& r : results) {
        ASSERT_NE(r->annotation(), nullptr);
        found.insert(dynamic_cast<HXCachedAnnotation*>(r->annotation())->annotationUuid());
    }
    EXPECT_EQ(found, (std::set<std::string>{first->annotationUuid(), second->annotationUuid()}));

    // A note deleted since leaves nothing behind after the next build.
    book.annotations->destroyAnnotation_undoContext(second.get(), {});
    texts = rebuild(book);
    EXPECT_EQ(texts.size(), 1u);
    // "More" stood only in the deleted note, so a hit here would come from a term left over from
    // the first build.
    results = index->resultsForQuery("more", index->occurrenceMapForQuery("more"), {}, false);
    EXPECT_TRUE(results.empty());
}
