/*
 * Lays out glossary entries on a canvas and checks what the screen reader finds there: the title
 * layer as an element, and a floating picture's content after the entry's other reps. The term
 * rows of the glossary list are checked with the same fixture, though they need no canvas. A test
 * fills the entry first and then calls show(), which makes the layout and returns the rep to
 * question. The fixture also remembers the screen reader's status, because hit testing depends on
 * it.
 */
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingRep.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryRep.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"
#include "app/textbook/glossary/terms/HXGlossaryTermTableViewCell.h"
#include "app/textbook/search/HXLabelWithWordHighlights.h"
#include "platform/ui/UXTextLayer.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An entry laid out on a canvas of its own, as the definitions pager shows it.
class HXGlossaryEntryRepAccessibility : public testing::Test {
protected:
    void SetUp() override {
        (void)hxaxNotesLoadSupportForTesting();
        // The status is global to the program and one test switches it, so it is saved here and
        // put back in TearDown.
        reader = UXAccessibilityStatus::isScreenReaderRunning();
    }
    void TearDown() override { UXAccessibilityStatus::setScreenReaderRunning(reader); }
    // Gives null when there is no layout or its rep is of another class, so callers assert the
    // result before using it. It also stores the layout, which the floating picture's test needs
    // afterwards to find the picture's rep.
    HXGlossaryEntryRep* show() {
        layout = entry.show(provider.get());
        return layout ? dynamic_cast<HXGlossaryEntryRep*>(entry.canvas->repForLayout(layout)) : nullptr;
    }
    // The package reader linked here would read the entry's package, which the test's entry has none of.
    HXGlossaryTestReader noPackage{{}};
    // Declared after noPackage, so it is built later and destroyed earlier, and the test reader is
    // there for the entry's whole life.
    THXGlossaryEntryCanvas entry{"Cell Wall"};
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
    HXGlossaryEntryLayout* layout = nullptr;
    bool reader = false;
};

}  // namespace

TEST_F(HXGlossaryEntryRepAccessibility, TheTitleLayerIsAnElement) {
    entry.fill("Cell Wall", "");
    entry.body->setBodyStorage(entry.storage("").get());
    HXGlossaryEntryRep* rep = show();
    ASSERT_TRUE(rep);
    std::vector<Ref<UXLayer>> layers;
    // The collected layers are not examined; the rep is asked for them before its title layer is
    // looked at.
    rep->addAdditionalChildLayersToArray(&layers);
    ASSERT_TRUE(rep->titleLayer());
    EXPECT_TRUE(UXAccessibility::isElement(rep->titleLayer()));
}

TEST_F(HXGlossaryEntryRepAccessibility, TheReaderReachesAFloatingPicturesContentAfterTheEntrysOwnReps) {
    entry.fill("Cell Wall", "A rigid layer.");
    entry.addDrawable({{0, 0}, {40, 40}});
    // Set before show(), since the layout made there takes its style from this provider.
    provider->style = HXGlossaryEntryFloatingStyleBeside;
    HXGlossaryEntryRep* rep = show();
    ASSERT_TRUE(rep);
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingRep*>(entry.canvas->repForLayout(layout->floatingLayout()));
    // Exactly one child is required, because the expected list below takes only the first one.
    ASSERT_TRUE(floating && floating->childReps().size() == 1u);

    // The same rep is asked twice with only the reader's status changed, so a difference between
    // the two lists can come from nothing else.
    UXAccessibilityStatus::setScreenReaderRunning(false);
    const std::vector<Ref<RVDRep>> own = rep->childRepsForHitTesting();
    UXAccessibilityStatus::setScreenReaderRunning(true);
    const std::vector<Ref<RVDRep>> read = rep->childRepsForHitTesting();
    std::vector<Ref<RVDRep>> expected;
    // The expected order is built from the rep's plain children, with the floating rep left out
    // and its single child put at the end.
    for (const Ref<RVDRep>& child : rep->childReps())
        if (child.get() != floating) expected.push_back(child);
    expected.push_back(floating->childReps().front());
    EXPECT_EQ(read, expected) << "the entry's reps in order, then the picture's";
    EXPECT_EQ(std::find(read.begin(), read.end(), Ref<RVDRep>(floating)), read.end());
    EXPECT_NE(own, read) << "with the reader off, the entry's own hit testing";
}

using HXGlossaryTermTableViewCellAccessibility = HXGlossaryEntryRepAccessibility;

TEST_F(HXGlossaryTermTableViewCellAccessibility, ATermRowReadsItsHighlightedTermBounded) {
    // The second term shows that percent signs are read as they stand. The third is cut from 1500
    // letters to 1024, while substr leaves the two shorter terms whole.
    for (const std::string& term : {std::string("Osmosis"), std::string("%@ 100%"), std::string(1500, 'x')}) {
        Ref<HXGlossaryTermTableViewCell> cell = HXGlossaryTermTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "term");
        cell->labelWithHighlights()->setText(term);
        EXPECT_EQ(UXAccessibility::label(cell.get()), term.substr(0, 1024));
        EXPECT_TRUE(UXAccessibility::isElement(cell.get()));
    }
}
