/*
 * Looks up one term in the book's glossary and shows its definition on a small canvas inside a
 * scroll view, or a label when there is nothing to show. The initializer stores the term and the
 * weakly held glossary controller, makes the canvas controllers, then runs
 * p_updateGlossaryDefinitionSynchronous, which finds the entry, loads its info and ends in
 * showInfo or showNotFound. showInfo builds the layout with this object as its style provider, and
 * sizeToDefinition then carries the laid-out frame to the canvas, container, scroll view and
 * pop-over. The term, the canvas controllers and the current entry layout are the state these
 * steps share. p_cleanup cuts the links back to this object before it drops them.
 */
#include "app/textbook/glossary/entry/HXGlossaryPopoverViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/entry/HXGlossaryInteractiveCanvasController.h"
#include "app/textbook/glossary/entry/HXGlossaryVynCanvasViewController.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXToolbar.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXGlossaryPopoverViewController);

namespace {
// Infinities, NaN and negative values all become 0, so one bad measure from a layout cannot spread
// through the size arithmetic below.
double usable(double value) { return std::isfinite(value) && value > 0 ? value : 0; }
GFRect usableRect(GFRect r) {
    // Origins may be negative and stay so; a coordinate is replaced by 0 when it is not finite.
    // Sizes are held to the stricter rule of usable.
    return {{std::isfinite(r.origin.x) ? r.origin.x : 0, std::isfinite(r.origin.y) ? r.origin.y : 0},
            {usable(r.size.width), usable(r.size.height)}};
}
// The union of the layout's frame and every descendant's, in root coordinates.
GFRect unionInRoot(RVDAbstractLayout* layout) {
    GFRect all = GFRectNull;
    layout->visitSubtree([&](RVDAbstractLayout* node) {
        const GFRect frame = usableRect(node->frameInRoot());
        // The first frame is taken as it is, because a union begun from a zero rectangle would
        // reach back to the origin: a lone frame at (10, 10) of 50 by 20 must give itself, not 60
        // by 30 from (0, 0).
        all = GFRectIsNull(all) ? frame : GFRectUnion(all, frame);
        return true;
    });
    return GFRectIsNull(all) ? GFRectZero : all;
}
// A layout without geometry counts as an empty rectangle, so callers need no null check.
GFRect layoutFrame(RVDAbstractLayout* layout) { return usableRect(layout->geometry() ? layout->geometry()->frame() : GFRectZero); }
}  // namespace

// Construction has two steps, here and when the class is made by name: makeController gives a bare
// object, and the initializer fills it in. Until the second step there is no term, no canvas and
// no definition.
Ref<HXGlossaryPopoverViewController> HXGlossaryPopoverViewController::makeWithTerm_glossaryController(std::string term,
                                                                                                    OBObject* glossaryController) {
    Ref<HXGlossaryPopoverViewController> c = makeController<HXGlossaryPopoverViewController>();
    c->initWithTerm_glossaryController(std::move(term), glossaryController);
    return c;
}

// The order matters. The term and glossary controller must be set before the update at the end
// looks the entry up, and the canvas controllers must exist before this controller's view loads,
// because impl_loadView places the canvas view in the container. If the canvas cannot be made,
// mIcc and mCvc stay null and the update shows "Not found." instead.
void HXGlossaryPopoverViewController::initWithTerm_glossaryController(std::string term, OBObject* glossaryController) {
    mTerm = std::move(term);
    setGlossaryController(glossaryController);
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    if (HXCanvasCreateWithClass(this, &icc, &cvc, obClassOf<HXGlossaryInteractiveCanvasController>(),
                                obClassOf<HXGlossaryVynCanvasViewController>())) {
        mIcc = obCast<HXGlossaryInteractiveCanvasController>(icc);
        mCvc = obCast<HXGlossaryVynCanvasViewController>(cvc);
        mCvc->view();  // loads it: the recognizers go on the canvas view, and then off
        hxDisableAllGestures(mIcc.get());
    }
    setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierGrayTheme).get());
    // Synchronous, so that a found definition is asked for during creation; showing either outcome
    // calls view(), which means this controller's view is loaded here too, ahead of any
    // presentation.
    p_updateGlossaryDefinitionSynchronous(true);
}

// p_cleanup is also exposed by name and may have run already. A second run does no harm, since it
// checks each object before calling it and clears the pointers afterwards.
HXGlossaryPopoverViewController::~HXGlossaryPopoverViewController() { p_cleanup(); }

// The controller is held weakly, so this gives null once it has gone; documentRoot and the term
// lookup both check for that.
HXGlossaryController* HXGlossaryPopoverViewController::glossaryController() const { return mGlossaryController.lock().get(); }
void HXGlossaryPopoverViewController::setGlossaryController(OBObject* controller) {
    // An object of another class leaves the reference null, and from then on the lookup finds no
    // entry for any term.
    mGlossaryController = Weak<HXGlossaryController>(dynamic_cast<HXGlossaryController*>(controller));
}

RVADocumentRoot* HXGlossaryPopoverViewController::documentRoot() const {
    HXGlossaryController* glossary = glossaryController();
    return glossary ? glossary->documentRoot().get() : nullptr;
}

// Goes from the glossary controller to the document root to its glossary, and a gap anywhere on
// that path gives null, which the update treats like an unknown term.
Ref<HXModelGlossaryEntry> HXGlossaryPopoverViewController::p_glossaryEntryForTerm(const std::string& term) const {
    HXGlossaryController* controller = glossaryController();
    Ref<HXDocumentRoot> root = controller ? controller->documentRoot() : nullptr;
    auto* glossary = root ? dynamic_cast<HXModelGlossary*>(root->glossary().get()) : nullptr;
    if (!glossary) return nullptr;
    // A plain scan in index order, so with duplicate terms the lowest index wins. Null entries are
    // passed over. The whole term is compared, with no trimming: "Osmo" or " Osmosis" does not
    // match "Osmosis".
    for (uint64_t i = 0; i < glossary->entryCount(); ++i) {
        Ref<HXModelGlossaryEntry> entry = glossary->entryAtIndex(int64_t(i));
        if (entry && obCaseInsensitiveCompare(entry->term(), term) == OBOrderedSame) return entry;
    }
    return nullptr;
}

// The view, made here.

void HXGlossaryPopoverViewController::impl_loadView() {
    // The root starts at the full 320 by 366 points. The subviews are laid out against that size
    // and follow later changes through their autoresizing masks, except for the container and
    // canvas, which sizeToDefinition handles.
    mGlossaryRootView = UXView::make({{0, 0}, {kWidth, kMaxHeight}});
    UXView* root = mGlossaryRootView.get();
    const auto flexible = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;
    root->setBackgroundColor(UXColor::whiteColor().get());
    root->setAutoresizingMask(flexible);

    // Starts 15 points in and is 290 wide, which leaves 15 points on the right of the 320 point
    // root as well.
    mNotFoundLabel = UXLabel::make({{15, 94}, {290, 30}});
    mNotFoundLabel->setBackgroundColor(UXColor::whiteColor().get());
    mNotFoundLabel->setTextColor(UXColor::colorWithRed_green_blue_alpha(33 / 255.0, 58 / 255.0, 105 / 255.0, 1));
    mNotFoundLabel->setFont(UXFont::fontWithName_size("Baskerville-Italic", 24));
    mNotFoundLabel->setText(HXLocalizedString("Not found."));
    // Hidden at first; showNotFound and showInfo switch the label and the scroll view in opposite
    // ways, so one of the two is visible after either has run.
    mNotFoundLabel->setHidden(true);
    mNotFoundLabel->setAutoresizingMask(flexible);
    root->addSubview(mNotFoundLabel.get());

    const GFRect bounds = root->bounds();
    // With the root at 366 points and the top strip at 22, the scroll view starts at y 22 and is
    // 344 high.
    const GFRect below{{root->frame().origin.x, kDefinitionTop}, {bounds.size.width, bounds.size.height - kDefinitionTop}};
    mDefinition = UXView::makeWithFrame<RVKScrollView>(below);
    mDefinition->setOpaque(false);
    // The scroll view calls back into this object, which passes scrolling on to the canvas
    // controller. p_cleanup must take the delegate away again.
    mDefinition->setDelegate(this);
    mDefinition->setAutoresizingMask(flexible);
    root->addSubview(mDefinition.get());

    // This is a starting size; sizeToDefinition replaces it with the entry layout's frame once
    // there is one.
    mContainer = UXView::make(mDefinition->bounds());
    mContainer->setBackgroundColor(UXColor::whiteColor().get());
    mDefinition->addSubview(mContainer.get());

    // The canvas view comes from the canvas controllers made in the initializer, so it is taken
    // out of its former superview and put into the container here. Without a canvas controller the
    // view still loads and can show the label.
    if (RVDCanvasView* canvas = mIcc ? mIcc->canvasView() : nullptr) {
        canvas->layer()->setBackgroundColor(UXColor::whiteColor()->gfColor());
        canvas->removeFromSuperview();
        // No autoresizing, so a new container frame does not stretch the canvas view along with
        // it.
        canvas->setAutoresizingMask(0);
        mContainer->addSubview(canvas);
        canvas->setFrame({{0, kDefinitionTop}, {bounds.size.width, bounds.size.height - kDefinitionTop}});
    }
    setView(root);
    // This size stands until sizeToDefinition runs inside a pop-over presentation; elsewhere
    // nothing here replaces it.
    setPreferredContentSize({kWidth, kMaxHeight});
}

// The four appearance calls go to the superclass first and then to the canvas view controller, if
// there is one, so that it passes through the same appearance states as this controller.
void HXGlossaryPopoverViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillAppear:"), animated);
    if (mCvc) mCvc->viewWillAppear(animated);
}
void HXGlossaryPopoverViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (mCvc) mCvc->viewDidAppear(animated);
}
void HXGlossaryPopoverViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    if (mCvc) mCvc->viewWillDisappear(animated);
}
void HXGlossaryPopoverViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    if (mCvc) mCvc->viewDidDisappear(animated);
}

// Looks the term up and builds the layouts again. It is synchronous so that the new definition is
// asked for within the trait change and not at some later time.
void HXGlossaryPopoverViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    p_updateGlossaryDefinitionSynchronous(true);
}

// The definition.

void HXGlossaryPopoverViewController::p_updateGlossaryDefinitionSynchronous(bool synchronous) {
    // An empty term is never looked up, so it cannot match an entry whose own term is empty.
    Ref<HXModelGlossaryEntry> entry = mTerm.empty() ? nullptr : p_glossaryEntryForTerm(mTerm);
    if (!entry || !mIcc) return showNotFound();
    // An asynchronous load may finish after the pop-over has gone. The weak reference keeps the
    // pending load from holding the pop-over alive, and the lock in the callback keeps it alive
    // just while it shows the result.
    Weak<HXGlossaryPopoverViewController> weak(this);
    auto show = [weak](HXModelGlossaryEntry*, HXGlossaryEntryInfo* info) {
        Ref<HXGlossaryPopoverViewController> self = weak.lock();
        if (!self) return;
        if (info) self->showInfo(info);
        else self->showNotFound();
    };
    if (synchronous) entry->synchronouslyLoadInfoOnComplete(show);
    else entry->loadInfoOnComplete(show);
}

void HXGlossaryPopoverViewController::showNotFound() {
    // Loads the view if need be, because the label and scroll view are made in impl_loadView. The
    // null checks below cover a call after p_cleanup, which clears both while the view itself can
    // remain loaded.
    view();
    if (mNotFoundLabel) mNotFoundLabel->setHidden(false);
    if (mDefinition) mDefinition->setHidden(true);
}

// The steps depend on each other: the info must be set before layouts can be made for it, the
// layout must have its style provider before layoutIfNeeded, and the sizes are read from the
// finished layout at the end.
void HXGlossaryPopoverViewController::showInfo(HXGlossaryEntryInfo* info) {
    view();
    mNotFoundLabel->setHidden(true);
    mDefinition->setHidden(false);
    mIcc->setInfosToDisplay({Ref<RVDInfo>(info)});
    mIcc->recreateAllLayoutsAndReps();
    // mGlossaryEntryLayout still names the former layout here. Someone else may hold on to it, so
    // it must lose its pointer to this object before it is replaced.
    if (mGlossaryEntryLayout) mGlossaryEntryLayout->setLayoutStyleProvider(nullptr);
    // A layout of another class leaves this null; no provider is set then and sizeToDefinition
    // returns at once.
    mGlossaryEntryLayout = Ref<HXGlossaryEntryLayout>(dynamic_cast<HXGlossaryEntryLayout*>(mIcc->validatedLayoutForInfo(info)));
    if (mGlossaryEntryLayout) mGlossaryEntryLayout->setLayoutStyleProvider(this);
    mIcc->layoutIfNeeded();
    p_insetScrollerContentEdges();
    sizeToDefinition();
}

// Adds the 22 point top strip to the layout's height and holds the result between 200 and 366. A
// layout of 320 by 250 gives 320 by 272; one of 320 by 900 gives 320 by 366 and scrolls.
GFSize HXGlossaryPopoverViewController::popoverSizeForLayoutFrame_union(GFRect layoutFrame, GFRect unionFrame, bool* scrolls) {
    const GFRect l = usableRect(layoutFrame);
    // Content that reaches past the layout widens the pop-over, rounded up to a whole point so
    // that its edge is not cut: a union 330.2 wide gives 331.
    const double width = std::max(l.size.width, std::ceil(usable(unionFrame.size.width)));
    const double height = l.size.height + kDefinitionTop;
    // Reaching the limit already counts as tall: a layout 344 high makes exactly 366 and is
    // reported as scrolling, while 343.5 is not.
    const bool tall = !(height < kMaxHeight);
    if (scrolls) *scrolls = tall;
    // A scrolling definition keeps the layout's own width, however far the union reaches.
    if (tall) return {l.size.width, kMaxHeight};
    // The minimum takes effect for layouts under 178 points, since 178 and the strip of 22 make
    // 200.
    return {width, std::max(height, kMinHeight)};
}

// Needs a finished layout, because it reads the frames and does no layout itself.
void HXGlossaryPopoverViewController::sizeToDefinition() {
    if (!mGlossaryEntryLayout) return;
    const GFRect l = layoutFrame(mGlossaryEntryLayout.get());
    // This frame is in root coordinates and the one above comes from the layout's own geometry,
    // but just the union's width is used, so the differing origins do not matter.
    const GFRect u = unionInRoot(mGlossaryEntryLayout.get());
    const double unionWidth = std::ceil(usable(u.size.width));
    // The canvas takes the union's width so that drawables reaching past the text still lie on it.
    // The height is the layout's alone, the same height the container and the scrollable content
    // get.
    mIcc->canvas()->setUnscaledSize({unionWidth, l.size.height});
    mContainer->setFrame(l);
    mDefinition->setContentSize({std::max(l.size.width, unionWidth), l.size.height});
    // Outside a pop-over the content is sized but the preferred size stays as it was.
    if (!shownAsPopover()) return;
    bool scrolls = false;
    const GFSize size = popoverSizeForLayoutFrame_union(l, u, &scrolls);
    // A short definition stays still; a long one scrolls within the tallest pop-over.
    if (!scrolls) mDefinition->setBounces(false);
    setPreferredContentSize(size);
    if (UXNavigationController* nav = navigationController()) nav->setPreferredContentSize(size);
}

// The pop-over is presented inside its navigation controller, so that is the one in the presentation.
bool HXGlossaryPopoverViewController::shownAsPopover() {
    UXNavigationController* nav = navigationController();
    return isInPopoverPresentation() || (nav && nav->isInPopoverPresentation());
}

// Keeps the definition clear of the bars over it. With a status bar of 20, a navigation bar of 44
// and a toolbar of 44, the top inset is 64 and the bottom one 44.
void HXGlossaryPopoverViewController::p_insetScrollerContentEdges() {
    if (!mDefinition) return;
    UXNavigationController* nav = navigationController();
    // In a pop-over the status bar is not counted, so the same 44 point navigation bar gives a top
    // inset of 44.
    UXApplication* app = shownAsPopover() ? nullptr : UXApplication::sharedApplication();
    const double status = app ? app->statusBarFrame().size.height : 0;
    const double bar = nav && nav->navigationBar() ? nav->navigationBar()->frame().size.height : 0;
    const double tools = nav && !nav->isToolbarHidden() && nav->toolbar() ? nav->toolbar()->frame().size.height : 0;
    const double top = !nav || nav->isNavigationBarHidden() ? status : status + bar;
    mDefinition->setContentInset({GFFloat(top), 0, GFFloat(tools), 0});
    mDefinition->setScrollIndicatorInsets({GFFloat(bar), 0, GFFloat(tools), 0});
    const GFPoint offset = mDefinition->contentOffset();
    // Moves the content down by the new inset but never past its start. With a top of 64, an
    // offset of 0 becomes -64 and one of 100 becomes 36; an offset already at -64 stays there.
    mDefinition->setContentOffset({offset.x, GFFloat(std::max(offset.y - top, -top))});
}

// The ways out.

void HXGlossaryPopoverViewController::showGlossaryIndex() {
    static const OBSel sharedSel = obSel("sharedPlugin"), currentSel = obSel("currentBook"), entrySel = obSel("showGlossaryEntry:"),
                       glossarySel = obSel("showGlossary:"), dismissedSel = obSel("glossaryPopoverWasDismissed");
    // The plug-in is reached by name and each selector is checked before it is sent. If the class,
    // its shared object or the current book is missing, book is null and the pop-over is still
    // dismissed.
    OBClass* plugin = obClassNamed("HXOrivanePubAssetPlugin");
    Ref<OBObject> shared = plugin && obRespondsToSelector(plugin, sharedSel) ? obSend<Ref<OBObject>>(plugin, sharedSel) : nullptr;
    Ref<OBObject> book = shared && obRespondsToSelector(shared.get(), currentSel) ? obSend<Ref<OBObject>>(shared.get(), currentSel) : nullptr;
    // The completion uses this object after the dismissal, when the presenter may have let it go,
    // so the block holds a strong reference.
    Ref<HXGlossaryPopoverViewController> self(this);
    dismissViewControllerAnimated_completion(false, [self, book] {
        // A found entry opens the glossary at that entry, and without one the glossary opens with
        // this object as the sender. A book that cannot show a found entry is not asked for the
        // plain glossary instead.
        Ref<HXModelGlossaryEntry> entry = self->mTerm.empty() ? nullptr : self->p_glossaryEntryForTerm(self->mTerm);
        if (book && entry && obRespondsToSelector(book.get(), entrySel)) obSend<void>(book.get(), entrySel, static_cast<OBObject*>(entry.get()));
        else if (book && !entry && obRespondsToSelector(book.get(), glossarySel)) obSend<void>(book.get(), glossarySel, static_cast<OBObject*>(self.get()));
        // The presenter is told last, after the book has been asked, and also when there was no
        // book to ask.
        OBObject* presenter = self->glossaryPresenting();
        if (presenter && obRespondsToSelector(presenter, dismissedSel)) obSend<void>(presenter, dismissedSel);
    });
}

void HXGlossaryPopoverViewController::showDictionaryEntry() {
    static const OBSel replace = obSel("replaceGlossaryPopoverWithDictionaryForTerm:");
    // The presenter is held weakly by this object, so a strong reference keeps it alive through
    // the call.
    Ref<OBObject> presenter(glossaryPresenting());
    if (!presenter || !obRespondsToSelector(presenter.get(), replace)) return;
    Ref<HXGlossaryPopoverViewController> keep(this);  // the presenter lets it go during the call
    obSend<void>(presenter.get(), replace, mTerm);
}

// This object is the scroll view's delegate, so the canvas controller learns of scrolling through
// this call.
void HXGlossaryPopoverViewController::scrollViewDidScroll(OBObject* scrollView) {
    if (mIcc) mIcc->scrollViewDidScroll(dynamic_cast<UXScrollView*>(scrollView));
}

// Pointers back to this object go first: the layout's style provider, the scroll view's delegate
// and the canvas controller's delegate. Teardown then cannot call into a half-cleared object, and
// the references are dropped after that.
void HXGlossaryPopoverViewController::p_cleanup() {
    if (mGlossaryEntryLayout) mGlossaryEntryLayout->setLayoutStyleProvider(nullptr);
    if (mDefinition) mDefinition->setDelegate(nullptr);
    if (mIcc) {
        mIcc->setDelegate(nullptr);
        mIcc->teardown();
    }
    if (mCvc) mCvc->teardown();
    mGlossaryController = nullptr;
    mGlossaryEntryLayout = nullptr;
    mIcc = nullptr;
    mCvc = nullptr;
    mNotFoundLabel = nullptr;
    mTerm.clear();
    mDefinition = nullptr;
    mContainer = nullptr;
    mGlossaryRootView = nullptr;
}

// The style provider.

GFRect HXGlossaryPopoverViewController::glossaryEntryLayoutViewFrame() {
    // Uses viewIfLoaded so that a question from the layout does not itself load the view. The
    // fallback is the same 320 by 366 that impl_loadView starts with.
    UXView* shown = viewIfLoaded();
    return shown ? shown->frame() : GFRect{{0, 0}, {kWidth, kMaxHeight}};
}

double HXGlossaryPopoverViewController::glossaryEntryLayoutValueForDistance(int32_t kind) {
    // A kind not listed gives 0, so an unknown one adds no distance.
    switch (kind) {
    case 0:
    case 1: return 15;
    case 2: return 220;
    default: return 0;
    }
}

double HXGlossaryPopoverViewController::glossaryEntryLayoutDefaultHeightForPortion(int32_t portion) {
    static constexpr double heights[] = {0, 35, 335, 50, 80};
    // The range check comes before the lookup, and its 5 must follow the length of the table.
    // Portions 3 and 4 have heights here although glossaryEntryLayoutIncludePortion leaves them
    // out.
    return portion >= 0 && portion < 5 ? heights[portion] : 0;
}

double HXGlossaryPopoverViewController::glossaryEntryLayoutTopMarginForPortion(int32_t portion) {
    static constexpr double margins[] = {0, 0, 18, 71, 71};
    // Same scheme as the heights: portion 2 gets 18, portion 1 gets 0, and so does anything
    // outside 0 to 4.
    return portion >= 0 && portion < 5 ? margins[portion] : 0;
}

Ref<RVUColor> HXGlossaryPopoverViewController::glossaryEntryLayoutBackgroundColor() { return RVUColor::whiteColor(); }

void HXGlossaryPopoverViewController::obRegister(OBRegistry& r) {
    using C = HXGlossaryPopoverViewController;
    // These strings are how callers reach the class at run time, so a changed name fails there and
    // not in the compiler. The dispatched entries tie the inherited view controller calls to the
    // impl_ methods: traitCollectionDidChange on the object ends in impl_traitCollectionDidChange.
    r.def<C, VXViewController>("HXGlossaryPopoverViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("RVWPInteractiveCanvasControllerDelegate")
        .adopts(HXGlossaryEntryLayoutStyleProviderProtocol)
        .ivar("mTerm", &C::mTerm)
        .classMethod("toolbarButtonHInset", &C::toolbarButtonHInset)
        .exposed("initWithTerm:glossaryController:", &C::initWithTerm_glossaryController)
        .exposed("term", &C::term)
        .exposed("setTerm:", &C::setTerm)
        .exposed("glossaryPresenting", &C::glossaryPresenting)
        .exposed("setGlossaryPresenting:", &C::setGlossaryPresenting)
        .exposed("glossaryController", &C::glossaryController)
        .exposed("glossaryRootView", &C::glossaryRootView)
        .exposed("notFoundLabel", &C::notFoundLabel)
        .exposed("glossaryEntryLayout", &C::glossaryEntryLayout)
        .exposed("icc", &C::icc)
        .exposed("cvc", &C::cvc)
        .exposed("definition", &C::definition)
        .exposed("container", &C::container)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("isCanvasInteractive", &C::isCanvasInteractive)
        .exposed("wpEditorClassOverride", &C::wpEditorClassOverride)
        .exposed("p_updateGlossaryDefinitionSynchronous:", &C::p_updateGlossaryDefinitionSynchronous)
        .exposed("p_insetScrollerContentEdges", &C::p_insetScrollerContentEdges)
        .exposed("p_cleanup", &C::p_cleanup)
        .exposed("showGlossaryIndex", &C::showGlossaryIndex)
        .exposed("showDictionaryEntry", &C::showDictionaryEntry)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("glossaryEntryLayoutFloatingStyle", &C::glossaryEntryLayoutFloatingStyle)
        .exposed("glossaryEntryLayoutViewFrame", &C::glossaryEntryLayoutViewFrame)
        .exposed("glossaryEntryLayoutContentSize", &C::glossaryEntryLayoutContentSize)
        .exposed("glossaryEntryLayoutValueForDistance:", &C::glossaryEntryLayoutValueForDistance)
        .exposed("glossaryEntryLayoutDefaultHeightForPortion:", &C::glossaryEntryLayoutDefaultHeightForPortion)
        .exposed("glossaryEntryLayoutTopMarginForPortion:", &C::glossaryEntryLayoutTopMarginForPortion)
        .exposed("glossaryEntryLayoutBackgroundColor", &C::glossaryEntryLayoutBackgroundColor)
        .exposed("glossaryEntryLayoutHasFooter", &C::glossaryEntryLayoutHasFooter)
        .exposed("glossaryEntryLayoutIncludePortion:", &C::glossaryEntryLayoutIncludePortion)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange);
}
