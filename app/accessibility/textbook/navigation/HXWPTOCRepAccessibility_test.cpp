/*
 * Checks how a table-of-contents rep presents its text to the screen reader, with real storage,
 * layout and canvas from the reading engine's fixture. showContents builds the text, links the
 * chosen lines and puts a contents rep over the layout that the fixture made; entries() then asks
 * that rep for its children. The tests cover a text without links, the indexes of linked lines
 * across two columns, and entries that outlive their rep. No chapter browser is set up, so the
 * tile and link lookups are seen in their empty outcome.
 */
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/layout/reps/HXWPTOCRep.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "app/accessibility/textbook/navigation/HXWPTOCRepEntryAccessibilityElement.h"
#include "app/textbook/widgets/HXWPTOCStorage.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

// Nine contents lines in the fixture's box of two six-line columns.
constexpr std::string_view kContents = "Cells\nTissues\nOrgans\nBlood\nBones\nSkin\nNerves\nMuscles\nGlossary";

// The contents text in the engine's two-column box, read by a table-of-contents rep over the box's text layout.
class HXWPTOCRepAccessibility : public RVAAppTest {
protected:
    void SetUp() override {
        // A static local, so the categories are installed once however many tests run, and before
        // the base fixture sets anything up.
        static const bool installed = [] {
            RVAccessibilityValidationCapture::setPreferences(false, false);
            RVAccessibilityInstallSafeCategories({"RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
                                                  "RVDInteractiveCanvasControllerAccessibility", "RVWPRepAccessibility",
                                                  "RVWPColumnAccessibility", "RVWPStorageAccessibility", "RVWPSmartFieldAccessibility",
                                                  "RVWPHyperlinkFieldAccessibility", "RVWPLayoutAccessibility", "HXRVWPRepAccessibility",
                                                  "HXRVWPHyperlinkFieldAccessibility", "HXWPRepAccessibility", "HXRVDRepAccessibility",
                                                  "HXWPTOCRepAccessibility"});
            return true;
        }();
        (void)installed;
        RVAAppTest::SetUp();
    }
    void TearDown() override {
        // Lets go of the contents rep while the fixture's canvas and layout, which it was made
        // with, are still there.
        tocRep = nullptr;
        RVAAppTest::TearDown();
    }
    // Can be called again within a test: it makes a new storage and replaces the rep. Pass names
    // that occur in kContents, since each is looked up there to find the range to link.
    void showContents(std::initializer_list<std::string_view> linked) {
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context(), false);
        Ref<HXWPTOCStorage> toc = HXWPTOCStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
            context(), kContents, RVWPStorageKindBody, sheet.get(), bodyStyle().get());
        for (std::string_view line : linked) {
            // The range comes from the first match in the text. "Blood" follows "Cells", "Tissues"
            // and "Organs" with their line breaks, 6 + 8 + 7 characters, so its range is {21, 5}.
            const size_t at = kContents.find(line);
            toc->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("#s")).get(), {at, line.size()});
        }
        showStorage(toc);
        ASSERT_TRUE(rep);
        // showStorage has already made a rep of the fixture's own. The contents rep is made by
        // class name and takes over that rep's layout and canvas, so it reads the same laid out
        // text.
        tocRep = obCast<RVWPRep>(obClassNamed("HXWPTOCRep")->makeInstance());
        ASSERT_TRUE(tocRep);
        tocRep->initWithLayout_canvas(rep->layout(), rep->canvas());
        // tocRep owns the new rep and rep merely points to it, so tocRep must stay set for as long
        // as rep is used.
        rep = tocRep.get();
    }
    template <class R = OBValue, class... A>
    static R ask(OBObject* object, const char* selector, A... args) {
        return obSend<R>(object, obSel(selector), args...);
    }
    std::vector<Ref<OBObject>> entries() { return rvaxChildren(rep); }
    Ref<RVWPRep> tocRep;
};

}  // namespace

// With no smart fields the rep is a leaf: an empty label and no children. The line count doesn't
// depend on links, so it is still 6 + 3 = 9.
TEST_F(HXWPTOCRepAccessibility, ATextWithoutLinksIsOnePlainElement) {
    showContents({});
    ASSERT_EQ(obClassNameOf(rep), "HXWPTOCRep");
    EXPECT_TRUE(UXAccessibility::isElement(rep));
    EXPECT_EQ(UXAccessibility::label(rep), "");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(ask<uint64_t>(rep, "hxaxLineCount"), 9u);
}

// Linked lines become entries; a line without a link still counts, and the second column counts from 0 again.
TEST_F(HXWPTOCRepAccessibility, LinkedLinesAreEntriesIndexedWithinTheirColumn) {
    // "Organs" and "Glossary" are the two lines left without a link.
    showContents({"Cells", "Tissues", "Blood", "Bones", "Skin", "Nerves", "Muscles"});
    EXPECT_FALSE(UXAccessibility::isElement(rep));
    EXPECT_EQ(UXAccessibility::label(rep), "table of contents");
    EXPECT_NE(UXAccessibility::traits(rep) & RVAccessibilityTraitTouchContainer, 0u);
    std::vector<uint64_t> indexes;
    for (const Ref<OBObject>& child : entries()) {
        auto* entry = dynamic_cast<HXWPTOCRepEntryAccessibilityElement*>(child.get());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->parentTOCRep().get(), rep);
        // The width comes from the rep's bounds for the entry's text range, so this fails if the
        // range or the link back to the rep is wrong.
        EXPECT_GT(UXAccessibility::frame(entry).size.width, 0);
        indexes.push_back(entry->index());
    }
    // The first column holds "Cells" to "Skin", where "Organs" takes 2 and leaves a gap. "Nerves"
    // and "Muscles" open the second column as 0 and 1, and "Glossary" would have been 2.
    EXPECT_EQ(indexes, (std::vector<uint64_t>{0, 1, 3, 4, 5, 0, 1}));
    // Outside the chapter browser the entries have no tile to read and follow nothing.
    auto* first = dynamic_cast<HXWPTOCRepEntryAccessibilityElement*>(entries().front().get());
    EXPECT_EQ(first->tileModelEntry(), nullptr);
    EXPECT_EQ(UXAccessibility::value(first), "");
    EXPECT_FALSE(first->accessibilityActivate());
}

// An entry the reader still holds after its rep went: no rep, the zero frame.
TEST_F(HXWPTOCRepAccessibility, AnEntryOutlivingItsRepAnswersTheZeroFrame) {
    showContents({"Cells"});
    std::vector<Ref<OBObject>> held = entries();
    ASSERT_EQ(held.size(), 1u);
    auto* entry = dynamic_cast<HXWPTOCRepEntryAccessibilityElement*>(held.front().get());
    // The rep is still alive here, so the parent can only become null by the rep telling its
    // children that they are removed.
    rvaxInvalidateChildrenImmediately(rep);
    EXPECT_EQ(entry->parentTOCRep(), nullptr) << "dropped children forget their rep";
    showContents({"Cells"});
    held = entries();
    entry = dynamic_cast<HXWPTOCRepEntryAccessibilityElement*>(held.front().get());
    // Now the rep itself has to go. The weak parent clears when the last strong reference is
    // dropped, so the canvas is emptied, pending work is drained and tocRep is cleared before the
    // entry is asked again.
    icc()->setInfosToDisplay({});
    icc()->layoutIfNeeded();
    OBTestPump::drain();
    rep = nullptr;
    tocRep = nullptr;
    EXPECT_EQ(entry->parentTOCRep(), nullptr);
    EXPECT_TRUE(GFRectEqualToRect(entry->accessibilityFrame(), GFRectZero));
    EXPECT_FALSE(entry->accessibilityActivate());
}
