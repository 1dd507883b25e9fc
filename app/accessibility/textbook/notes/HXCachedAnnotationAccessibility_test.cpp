/*
 * Checks the spoken labels of stored highlights and of the notes sidebar's chapter cells. Both
 * groups share one fixture, which loads the accessibility support, and then build real objects and
 * question them through the platform's accessibility calls or by selector. Highlights are tried
 * without a controller and with one that goes away, while the chapter cells get their text through
 * their three labels.
 */
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/notes/HXNotesSidebarTableCell.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

class HXCachedAnnotationAccessibility : public ::testing::Test {
protected:
    // Runs before each test, but the support is loaded only once, since the reports live in a
    // function static.
    void SetUp() override { (void)hxaxNotesLoadSupportForTesting(); }
};
using HXNotesSidebarTableCellAccessibility = HXCachedAnnotationAccessibility;

}  // namespace

TEST_F(HXCachedAnnotationAccessibility, AHighlightReadsItsColourThenItsTextAndHasNoFrameWithoutItsController) {
    struct Case { int32_t style; std::string text; std::string label; };
    // Styles 9 and 0 lie outside 1 to 6 and read as a plain highlight; 0 with no text also shows
    // that no comma is left over. The percent signs must come through unchanged, which proves the
    // text is not used as a format, and 3000 letters are cut to 1024.
    const Case cases[] = {
        {1, "Cells divide", "green highlight, Cells divide"},
        {3, "Cells divide", "yellow highlight, Cells divide"},
        {6, "Cells divide", "underlined text, Cells divide"},
        {9, "Cells divide", "highlight, Cells divide"},
        {0, "", "highlight"},
        {2, "100%@ %d", "blue highlight, 100%@ %d"},
        {4, std::string(3000, 'a'), "pink highlight, " + std::string(1024, 'a')},
    };
    for (const Case& c : cases) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = c.style;
        f.annotationRepresentativeText = c.text;
        f.annotationNote = "see page 3";
        Ref<HXCachedAnnotation> annotation = HXCachedAnnotation::makeWithFields(f);
        EXPECT_TRUE(UXAccessibility::isElement(annotation.get()));
        EXPECT_EQ(UXAccessibility::label(annotation.get()), c.label) << c.style;
        EXPECT_EQ(obSend<std::string>(annotation.get(), obSel("hxaxNoteText")), "see page 3");
        // No controller was set, so the walk to the canvas stops at its first step and the frame
        // keeps its zero size.
        const GFRect frame = UXAccessibility::frame(annotation.get());
        EXPECT_EQ(frame.size.width, 0);
        EXPECT_FALSE(obSend<Ref<OBObject>>(annotation.get(), obSel("hxaxParentRep")));
    }
}

TEST_F(HXCachedAnnotationAccessibility, TheParentHighlightControllerIsHeldWeakly) {
    Ref<HXCachedAnnotation> annotation = HXCachedAnnotation::makeWithFields({});
    {
        // This Ref is the only lasting owner: the one returned for the comparison below ends with
        // its statement. Leaving the block therefore destroys the controller, and the getter must
        // then give null, not a stale pointer.
        Ref<OBObject> controller = adopt(new OBObject());
        obSend<void>(annotation.get(), obSel("hxaxSetParentHighlightController:"), controller.get());
        EXPECT_EQ(obSend<Ref<OBObject>>(annotation.get(), obSel("hxaxParentHighlightController")), controller);
    }
    EXPECT_FALSE(obSend<Ref<OBObject>>(annotation.get(), obSel("hxaxParentHighlightController")));
    EXPECT_EQ(UXAccessibility::frame(annotation.get()).size.width, 0);
}

TEST_F(HXNotesSidebarTableCellAccessibility, AChapterReadsItsNumberNameAndNoteCount) {
    struct Case { const char* number; const char* name; const char* count; const char* label; };
    // One note is singular, while 0 and 3 are plural. A count that is empty or not wholly a
    // number, such as "2x", is left out, and so is an empty chapter number. The long run of nines
    // is held at the largest unsigned 64-bit value and read with separators.
    const Case cases[] = {
        {"Chapter 1", "Cells", "1", "Chapter 1, Cells, 1 note"},
        {"Chapter 2", "Atoms", "3", "Chapter 2, Atoms, 3 notes"},
        {"Chapter 3", "Light", "0", "Chapter 3, Light, 0 notes"},
        {"", "Appendix", "", "Appendix"},
        {"Chapter 4", "Heat", "2x", "Chapter 4, Heat"},
        {"Chapter 5", "Sound", "99999999999999999999999", "Chapter 5, Sound, 18,446,744,073,709,551,615 notes"},
    };
    for (const Case& c : cases) {
        Ref<HXNotesSidebarTableCell> cell = HXNotesSidebarTableCell::makeWithReuseIdentifier("chapter");
        cell->chapterLabel()->setText(c.number);
        cell->chapterName()->setText(c.name);
        cell->countLabel()->setText(c.count);
        EXPECT_EQ(UXAccessibility::label(cell.get()), c.label) << c.count;
        EXPECT_TRUE(UXAccessibility::isElement(cell.get())) << "read as one, not its three labels";
    }
}
