/*
 * Checks the hooks without putting a screen in a window. One helper builds the inner screens
 * afresh and notes the colours they end up with; the main test calls it once while a themed
 * controller is held and once after that controller is let go, and compares the two results. The
 * screens have to be rebuilt because painting happens when they are made or loaded, so an existing
 * one would keep its colours. A second test covers the order of the view search alone.
 */
#include "OBObject+FLRLSwizzle.h"

#include "FLThemedReferenceLibraryViewController.h"

#include "app/mediacore/themes/VXTheme.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXContentUnavailableView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLongDefinitionViewController.h"
#include "platform/ui/UXNoDefinitionViewController.h"
#include "platform/ui/UXRemoteDictionaryViewController.h"
#include "platform/ui/UXShortDefinitionView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextView.h"
#include "platform/web/view/UXWebView.h"

namespace {

// A dictionary screen whose rows carry a button, as a download row does.
class TAccessoryLibrary : public UXReferenceLibraryViewController {
public:
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override {
        Ref<UXTableViewCell> cell = UXReferenceLibraryViewController::tableView_cellForRowAtIndexPath(table, path);
        // A system button without a background picture is the case in which the hook puts in the
        // clear pixel, so the row has to carry just this kind.
        cell->setAccessoryView(UXButton::buttonWithType(UXButtonTypeSystem));
        return cell;
    }
    static Ref<TAccessoryLibrary> make() {
        // Registers the class under its name on the first call only, before the first controller
        // is made.
        static bool once = [] {
            OBRegistry::shared().def<TAccessoryLibrary, UXReferenceLibraryViewController>("TAccessoryLibrary");
            return true;
        }();
        (void)once;
        return makeController<TAccessoryLibrary>();
    }
};

// What each of the dictionary's inner screens shows once made: the colours the hooks paint.
struct Painted {
    // A colour may be null when a screen sets none, which is why some of the checks on the plain
    // screens test the reference first.
    Ref<UXColor> shortText, longBackground, longText, remoteTable, cellBackground, cellText, unavailable, label;
    bool accessoryFiltered = false;
};

// Expects the hooks to be installed already; whether the result is themed depends only on the
// theme that is current during the call.
Painted makeScreens() {
    Painted p;
    Ref<UXShortDefinitionView> shortView = UXView::makeWithFrame<UXShortDefinitionView>({{0, 0}, {320, 88}});
    // Read by the same key as the hook uses, so the check looks at the very view that was painted.
    p.shortText = obValueForKey(shortView.get(), "_definitionTextView").objectAs<UXView>()->backgroundColor();

    Ref<UXLongDefinitionViewController> longView = UXLongDefinitionViewController::initWithDefinition({"English", "Four sheets folded."});
    // Loading the view runs viewDidLoad, where the hook does its painting; until then there is
    // nothing to compare.
    longView->loadViewIfNeeded();
    p.longBackground = longView->definitionTextView()->backgroundColor();
    p.longText = longView->definitionTextView()->textColor();

    Ref<TAccessoryLibrary> owner = TAccessoryLibrary::make();
    Ref<UXRemoteDictionaryViewController> remote = UXRemoteDictionaryViewController::initWithStyle_owner(UXTableViewStylePlain, owner.get());
    p.remoteTable = remote->tableView()->backgroundColor();
    // Sent by selector so that the call goes through the runtime's method table, where the
    // exchange took place.
    Ref<UXTableViewCell> cell = obSend<Ref<UXTableViewCell>>(remote.get(), OB_SEL("tableView:cellForRowAtIndexPath:"), remote->tableView(),
                                                             OBIndexPath::indexPathForRow_inSection(0, 0).get());
    p.cellBackground = cell->backgroundColor();
    p.cellText = cell->textLabel()->textColor();
    // Exactly one filter is the mark of a styled accessory.
    p.accessoryFiltered = cell->accessoryView()->layer()->filters().array().size() == 1;
    auto* button = static_cast<UXButton*>(cell->accessoryView());
    // The clear pixel is expected only on a styled row, since this helper also runs for the plain
    // screens.
    if (p.accessoryFiltered) {
        EXPECT_TRUE(button->backgroundImageForState(UXControlStateDisabled)) << "the clear pixel";
    }

    Ref<UXNoDefinitionViewController> none = UXNoDefinitionViewController::initWithTerm("folio");
    none->loadViewIfNeeded();
    p.unavailable = none->contentUnavailableView()->backgroundColor();
    p.label = none->contentUnavailableView()->titleLabel()->textColor();
    return p;
}

class FLRLSwizzleTest : public UXToolkitTest {};

TEST_F(FLRLSwizzleTest, TheInnerScreensTakeTheThemeOnlyWhileAThemedDictionaryShows) {
    Ref<VXTheme> night = VXTheme::themeWithIdentifier("VXThemePageNight");
    ASSERT_TRUE(night);
    // Holding the controller is enough to make its theme current; it is never presented here.
    Ref<FLThemedReferenceLibraryViewController> themed = FLThemedReferenceLibraryViewController::initWithTerm_theme("quire", night.get());
    ASSERT_TRUE(themed);
    // The answer is the total, so 5 means that the whole table is in, no matter which call put the
    // hooks there.
    EXPECT_EQ(flrl_OBObject_swizzle(), 5) << "every hook in, once";

    const Ref<UXColor> bg = night->dictionaryBackgroundColor(), fg = night->dictionaryForegroundColor();
    ASSERT_TRUE(bg && fg);
    Painted p = makeScreens();
    EXPECT_TRUE(p.shortText->isEqual(bg.get()));
    EXPECT_TRUE(p.longBackground->isEqual(bg.get()));
    EXPECT_TRUE(p.longText->isEqual(fg.get()));
    // Looks at the join of the two rules: the first must be closed and end its line before the
    // second begins.
    EXPECT_NE(flrlDefinitionStyleSheet("#000", "#fff", "#888").find("!important; }\nspan.etym"), std::string::npos);
    EXPECT_TRUE(p.remoteTable->isEqual(bg.get()));
    EXPECT_TRUE(p.cellBackground->isEqual(bg.get()));
    EXPECT_TRUE(p.cellText->isEqual(fg.get()));
    EXPECT_TRUE(p.accessoryFiltered);
    EXPECT_TRUE(p.unavailable->isEqual(bg.get()));
    EXPECT_TRUE(p.label->isEqual(fg.get()));

    // Gone: the screens keep their own colours, and a second install adds nothing.
    themed = nullptr;
    // Dropping the last reference clears the theme just as a dismissal does, and the screens built
    // below depend on it.
    ASSERT_EQ(FLThemedReferenceLibraryViewController::currentTheme(), nullptr);
    EXPECT_EQ(flrl_OBObject_swizzle(), 5);
    Painted plain = makeScreens();
    EXPECT_TRUE(plain.shortText->isEqual(UXColor::whiteColor().get()));
    EXPECT_TRUE(plain.longBackground->isEqual(UXColor::whiteColor().get()));
    EXPECT_TRUE(plain.longText->isEqual(UXColor::blackColor().get()));
    // A table with no background colour at all also counts as unpainted.
    EXPECT_FALSE(plain.remoteTable && plain.remoteTable->isEqual(bg.get()));
    EXPECT_FALSE(plain.accessoryFiltered);
    EXPECT_FALSE(plain.label && plain.label->isEqual(fg.get()));
}

TEST_F(FLRLSwizzleTest, TheViewSearchTakesDirectSubviewsFirst) {
    Ref<UXView> root = UXView::make({{0, 0}, {10, 10}});
    Ref<UXView> deepParent = UXView::make({{0, 0}, {10, 10}});
    Ref<UXLabel> deep = UXLabel::make({{0, 0}, {1, 1}});
    Ref<UXLabel> direct = UXLabel::make({{0, 0}, {1, 1}});
    deepParent->addSubview(deep.get());
    root->addSubview(deepParent.get());
    // With no label directly under the root, the search goes down and finds the nested one.
    EXPECT_EQ(flrlFirstSubviewOfClass(root.get(), obClassOf<UXLabel>()), deep.get());
    root->addSubview(direct.get());
    // The direct label was added last, after the view that holds the nested one, and still wins; a
    // plain depth-first walk would return the nested one.
    EXPECT_EQ(flrlFirstSubviewOfClass(root.get(), obClassOf<UXLabel>()), direct.get());
    EXPECT_EQ(flrlFirstSubviewOfClass(root.get(), obClassOf<UXWebView>()), nullptr);
    // A null root gives null, so callers can pass on a view they may not have.
    EXPECT_EQ(flrlFirstSubviewOfClass(nullptr, obClassOf<UXLabel>()), nullptr);
}

}  // namespace
