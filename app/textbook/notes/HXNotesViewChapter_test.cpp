// The section providers over a book the test writes: a chapter's sections per lesson and its old notes,
// the orphans of lessons that are gone, and the all-chapters list.
#include "HXNotesViewChapter.h"

#include "HXNotesTesting.h"
#include "HXNotesViewAllChapters.h"
#include "HXNotesViewOrphans.h"

#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// Supplies a small book, a builder for notes that lost their place, and a compact form of the
// sections to compare with.
class HXNotesViewChapterTest : public UXToolkitTest {
protected:
    // A note of an earlier version of the book: it names its lesson but has no place in this version.
    Ref<HXCachedAnnotation> orphanOf(const std::string& nodeID, std::string uuid) {
        HXCachedAnnotation::Fields f;
        f.annotationUuid = std::move(uuid);
        f.annotationType = 2;
        f.annotationStyle = 1;
        // The lesson's ID is what ties an old note to a chapter; no text range is set, so the ID
        // is all there is to place it by.
        f.annotationContentNodeID = nodeID;
        f.annotationRepresentativeText = "old";
        return HXCachedAnnotation::makeWithFields(f);
    }
    // Writes a section as title and note count, such as "Cells:2", so one comparison checks order,
    // titles and counts together.
    std::vector<std::string> titles(const HXNotesViewSections& sections) {
        std::vector<std::string> t;
        for (const auto& s : sections) t.push_back(s->title() + ":" + std::to_string(s->notes().size()));
        return t;
    }
    // Gives two chapters of two lessons: lessons 0 and 1 belong to the first, 2 and 3 to the
    // second, as the all-chapters list below shows.
    Book book{2, nullptr, 2};
    HXDocumentNavigationModel* model() { return book.root->navigationModel().get(); }
};

}  // namespace

TEST_F(HXNotesViewChapterTest, AChapterHasASectionPerLessonThenItsOldNotes) {
    book.lessons[0]->setTitle("Cells");
    // The trailing blank and tab must be gone from the section title expected below.
    book.lessons[1]->setTitle("Tissues \t");
    const auto& units = model()->navigationUnits();
    ASSERT_EQ(units.size(), 2u);
    auto chapter = HXNotesViewChapter::makeWithNavigationUnit_navigationModel_tocModel_chapterIndex(units[0].get(), model(), nullptr, 0);
    EXPECT_EQ(chapter->annotationCount(), 0u) << "before the first refresh";
    EXPECT_EQ(titles(chapter->sectionArray()), (std::vector<std::string>{"Cells:0", "Section 1 - Tissues:0"}));

    // The highlight that starts at 10 is made and listed first, so finding the one that starts at
    // 0 in front proves the sorting.
    auto later = book.highlight(0, {10, 5}, 1), earlier = book.highlight(0, {0, 5}, 2);
    auto old = orphanOf(book.lessons[1]->nodeGUID(), "OLD-1");
    auto gone = orphanOf("{00000000-0000-4000-8000-999999999999}", "OLD-2");
    HXNotesViewSectionProvider::List all{later, earlier};
    // Both old notes are handed over, but the chapter takes just the one whose lesson it has: 2
    // highlights + 1 old note = 3.
    chapter->updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(all, {old, gone}, book.annotations.get(), model());
    const HXNotesViewSections sections = chapter->sectionArray();
    EXPECT_EQ(titles(sections), (std::vector<std::string>{"Cells:2", "Section 1 - Tissues:0", "Old Notes:1"}));
    EXPECT_EQ(sections[0]->notes().front(), earlier) << "by the start of their text";
    EXPECT_EQ(chapter->annotationCount(), 3u) << "the old note counts";
    EXPECT_EQ(chapter->annotationCountForStudyCards(), 2u) << "but makes no card";
    EXPECT_TRUE(chapter->shouldEnableStudyButton());

    auto orphans = HXNotesViewOrphans::make();
    EXPECT_FALSE(orphans->wantsVisibility());
    orphans->updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(all, {old, gone}, book.annotations.get(), model());
    EXPECT_TRUE(orphans->wantsVisibility());
    EXPECT_EQ(orphans->annotationCount(), 1u) << "only the note whose lesson is gone";
    ASSERT_EQ(orphans->sectionArray().size(), 1u);
    EXPECT_EQ(orphans->sectionArray()[0]->notes().front(), gone);
    EXPECT_FALSE(orphans->shouldEnableStudyButton());
    EXPECT_FALSE(orphans->navigationUnits());

    auto everything = HXNotesViewAllChapters::makeWithNavigationUnits_navigationModel(units, model());
    // Lesson 2 opens the second chapter, so this note must appear under "Lesson" there and leave
    // the first chapter's sections as they were.
    book.highlight(2, {0, 5}, 3);
    everything->updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(
        book.annotations->allAnnotations(), {old}, book.annotations.get(), model());
    // Sections run chapter by chapter, with a chapter's old notes before the next chapter starts;
    // the total is 2 + 1 + 1 = 4.
    EXPECT_EQ(titles(everything->sectionArray()),
              (std::vector<std::string>{"Cells:2", "Section 1 - Tissues:0", "Old Notes:1", "Lesson:1", "Section 1 - Lesson:0"}));
    EXPECT_EQ(everything->annotationCount(), 4u);
    EXPECT_TRUE(everything->isAllNotes());
}

TEST(HXNotesSectionHeaderString, TrimsBlanksButKeepsLineBreaks) {
    // Blanks go from the ends alone. A line break at an end stops the trimming, so the blanks
    // inside it stay, and a no-break space between words is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"Tissues \t", "Tissues"},
        {"\u00A0\u2009Cells\u3000", "Cells"},  // the space separators a synced or imported title may carry
        {"\n Cells \n", "\n Cells \n"},
        {" \t\u202F", ""},
        {"Section 1 - A\u00A0B", "Section 1 - A\u00A0B"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(HXNotesSectionHeaderString(in), out) << in;
}
