#include "OBObject+FLRLSwizzle.h"

#include "FLThemedReferenceLibraryViewController.h"

#include "app/mediacore/themes/VXTheme.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/UXWebView.h"

namespace {

// The dictionary's inner screens, under the names the dictionary gives them, each doing the least of its own.
struct TShortDefinition : UXView {
    Ref<UXView> _definitionTextView;
    void init(GFRect frame) {
        obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
        _definitionTextView = UXView::make({{0, 0}, frame.size});
        _definitionTextView->setBackgroundColor(UXColor::whiteColor());
    }
};

struct TLongDefinition : UXViewController {
    Ref<UXWebView> web;
    void didLoad() {
        Ref<UXView> box = UXView::make({{0, 0}, {320, 400}});
        web = UXWebView::makeWithFrame({{0, 0}, {320, 400}});
        box->addSubview(web.get());
        view()->addSubview(box.get());
    }
};

struct TRemoteDictionary : UXViewController {
    Ref<UXTableView> table;
    UXTableView* tableView() const { return table.get(); }
    void initWithStyle(int64_t style) { table = UXTableView::makeWithFrame_style({{0, 0}, {320, 400}}, UXTableViewStyle(style)); }
    Ref<UXTableViewCell> cell(UXTableView*, OBIndexPath*) {
        Ref<UXTableViewCell> c = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, "dictionary");
        c->textLabel()->setText("English");
        c->detailTextLabel()->setText("12 MB");
        c->setAccessoryView(UXButton::buttonWithType(UXButtonTypeSystem));
        return c;
    }
};

struct TUnavailable : UXView {};

struct TNoDefinition : UXViewController {
    Ref<UXLabel> label;
    void didLoad() {
        Ref<UXView> unavailable = UXView::makeWithFrame<TUnavailable>({{0, 0}, {320, 200}});
        label = UXLabel::make({{0, 0}, {320, 40}});
        label->setText("No definition found");
        unavailable->addSubview(label.get());
        view()->addSubview(unavailable.get());
    }
};

void registerScreens() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TShortDefinition, UXView>("_UXShortDefinitionView")
            .dispatched("initWithFrame:", &TShortDefinition::init)
            .ivar("_definitionTextView", &TShortDefinition::_definitionTextView);
        r.def<TLongDefinition, UXViewController>("_UXLongDefinitionViewController").dispatched("viewDidLoad", &TLongDefinition::didLoad);
        r.def<TRemoteDictionary, UXViewController>("_UXRemoteDictionaryViewController")
            .dispatched("initWithStyle:", &TRemoteDictionary::initWithStyle)
            .exposed("tableView", &TRemoteDictionary::tableView)
            .dispatched("tableView:cellForRowAtIndexPath:", &TRemoteDictionary::cell);
        r.def<TUnavailable, UXView>("_UXContentUnavailableView");
        r.def<TNoDefinition, UXViewController>("_UXNoDefinitionViewController").dispatched("viewDidLoad", &TNoDefinition::didLoad);
        return true;
    }();
    (void)once;
}

// What each screen shows once made: the colours the hooks paint.
struct Painted {
    Ref<UXColor> shortText, webBackground, scrollerBackground, remoteTable, cellBackground, cellText, cellDetail, unavailable, label;
    std::string styleSheet;
    bool accessoryFiltered = false;
};

Painted makeScreens() {
    Painted p;
    Ref<TShortDefinition> shortView = UXView::makeWithFrame<TShortDefinition>({{0, 0}, {320, 100}});
    p.shortText = shortView->_definitionTextView->backgroundColor();

    Ref<TLongDefinition> longView = UXViewController::makeController<TLongDefinition>();
    longView->view();
    p.webBackground = longView->web->backgroundColor();
    p.scrollerBackground = longView->web->scroller()->backgroundColor();
    p.styleSheet = longView->web->userStyleSheet();

    Ref<TRemoteDictionary> remote = UXViewController::makeController<TRemoteDictionary>();
    obSend<void>(remote.get(), OB_SEL("initWithStyle:"), int64_t(UXTableViewStylePlain));
    p.remoteTable = remote->table->backgroundColor();
    Ref<UXTableViewCell> cell = obSend<Ref<UXTableViewCell>>(remote.get(), OB_SEL("tableView:cellForRowAtIndexPath:"), remote->table.get(),
                                                             static_cast<OBIndexPath*>(nullptr));
    p.cellBackground = cell->backgroundColor();
    p.cellText = cell->textLabel()->textColor();
    p.cellDetail = cell->detailTextLabel()->textColor();
    p.accessoryFiltered = cell->accessoryView()->layer()->filters().array().size() == 1;
    auto* button = static_cast<UXButton*>(cell->accessoryView());
    if (p.accessoryFiltered) {
        EXPECT_TRUE(button->backgroundImageForState(UXControlStateDisabled)) << "the clear pixel";
    }

    Ref<TNoDefinition> none = UXViewController::makeController<TNoDefinition>();
    none->view();
    p.unavailable = none->view()->subviews().front()->backgroundColor();
    p.label = none->label->textColor();
    return p;
}

class FLRLSwizzleTest : public UXToolkitTest {
protected:
    void SetUp() override { registerScreens(); }
};

TEST_F(FLRLSwizzleTest, TheInnerScreensTakeTheThemeOnlyWhileAThemedDictionaryShows) {
    Ref<VXTheme> night = VXTheme::themeWithIdentifier("VXThemePageNight");
    ASSERT_TRUE(night);
    Ref<FLThemedReferenceLibraryViewController> themed = FLThemedReferenceLibraryViewController::initWithTerm_theme("quire", night.get());
    ASSERT_TRUE(themed);
    EXPECT_EQ(flrl_OBObject_swizzle(), 5) << "every hook in, once";

    const Ref<UXColor> bg = night->dictionaryBackgroundColor(), fg = night->dictionaryForegroundColor();
    ASSERT_TRUE(bg && fg);
    Painted p = makeScreens();
    EXPECT_TRUE(p.shortText->isEqual(bg.get()));
    EXPECT_TRUE(p.webBackground->isEqual(bg.get()));
    EXPECT_TRUE(p.scrollerBackground->isEqual(bg.get()));
    EXPECT_EQ(p.styleSheet, flrlDefinitionStyleSheet(night->dictionaryBackgroundCSSColor(), night->dictionaryForegroundCSSColor(),
                                                     night->dictionarySeparatorLineCSSColor()));
    EXPECT_NE(p.styleSheet.find("!important; }\nspan.etym"), std::string::npos);
    EXPECT_TRUE(p.remoteTable->isEqual(bg.get()));
    EXPECT_TRUE(p.cellBackground->isEqual(bg.get()));
    EXPECT_TRUE(p.cellText->isEqual(fg.get()));
    EXPECT_TRUE(p.cellDetail->isEqual(fg.get()));
    EXPECT_TRUE(p.accessoryFiltered);
    EXPECT_TRUE(p.unavailable->isEqual(bg.get()));
    EXPECT_TRUE(p.label->isEqual(fg.get()));

    // Gone: the screens keep their own colours, and a second install adds nothing.
    themed = nullptr;
    ASSERT_EQ(FLThemedReferenceLibraryViewController::currentTheme(), nullptr);
    EXPECT_EQ(flrl_OBObject_swizzle(), 5);
    Painted plain = makeScreens();
    EXPECT_TRUE(plain.shortText->isEqual(UXColor::whiteColor().get()));
    EXPECT_FALSE(plain.webBackground && plain.webBackground->isEqual(bg.get()));
    EXPECT_TRUE(plain.styleSheet.empty());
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
    EXPECT_EQ(flrlFirstSubviewOfClass(root.get(), obClassOf<UXLabel>()), deep.get());
    root->addSubview(direct.get());
    EXPECT_EQ(flrlFirstSubviewOfClass(root.get(), obClassOf<UXLabel>()), direct.get());
    EXPECT_EQ(flrlFirstSubviewOfClass(root.get(), obClassOf<UXWebView>()), nullptr);
    EXPECT_EQ(flrlFirstSubviewOfClass(nullptr, obClassOf<UXLabel>()), nullptr);
}

}  // namespace
