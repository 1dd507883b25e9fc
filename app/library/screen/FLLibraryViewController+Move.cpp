// Moving books into a collection: each selected cover flies from its place in the books view to the
// collections list's row, shrinking and turning, fades out, and only then do the books move in the
// library. Whatever happens to the animations, the move concludes and the hidden views come back.
#include "FLLibraryViewController.h"

#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "app/library/screen/FLLibraryScreenHost.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

namespace {

// Carries a move through a chain of stages, each started by the completion of the one before:
// flight, fade, then the change in the library. The entry method picks between that chain and an
// immediate conclusion when there is nothing to animate or nowhere to show it. Between stages the
// books, covers and destination live in _moveContext, and its generation number tells a late
// completion whether its move is still the current one. Both routes end in the same concluding
// method, and rotation stays suspended from the start of a flight until its views are shown again.
constexpr double kFlightDuration = 0.5;
constexpr double kFadeDuration = 0.1;
// Multiplies the size the cover already has: one of 60 by 90 points lands at 6 by 9.
constexpr GFFloat kEndScale = 0.1;
constexpr float kEndRotation = 0.524646f;

// Null books and books with an empty asset ID are left out, so the result can be shorter than the
// input; the order is kept.
std::vector<std::string> assetIDsOf(const std::vector<Ref<FLLibraryAsset>>& books) {
    std::vector<std::string> ids;
    for (const Ref<FLLibraryAsset>& book : books)
        if (book && !book->assetID().empty()) ids.push_back(book->assetID());
    return ids;
}

// Called with false when a cover takes off and with true once the move has concluded, so the two
// calls must get the same parameters. A missing primary view or a null secondary view is skipped.
void showViewsOf(VXCollectionChangeParameters* parameters, bool shown) {
    if (UXView* primary = parameters->primaryView()) primary->setHidden(!shown);
    for (const Ref<UXView>& view : parameters->secondaryViews())
        if (view) view->setHidden(!shown);
}

}  // namespace

// Flying needs a presented controller, at least one cover image and a window. If one of them is
// missing, the books move at once by the same concluding step that ends an animated move. An empty
// selection changes nothing at all.
void FLLibraryViewController::collectionListView_moveSelected_toCollection_animationDestination(
    OBObject* list, const std::vector<Ref<FLLibraryAsset>>& books, FLCollection* collection, GFRect destination) {
    if (books.empty()) return;
    FLLibraryBooksViewController* booksView = topViewController();
    std::vector<Ref<VXCollectionChangeParameters>> parameters =
        booksView ? booksView->collectionChangeParametersForObjects(books) : std::vector<Ref<VXCollectionChangeParameters>>();
    const bool anyImage = std::any_of(parameters.begin(), parameters.end(), [](const Ref<VXCollectionChangeParameters>& p) {
        return p && p->imageView();
    });
    UXWindow* window = isViewLoaded() ? view()->window() : nullptr;
    // Null when the list is not a view controller or was passed as null; the destination is then
    // used as it came.
    auto* listController = dynamic_cast<UXViewController*>(list);
    if (!presentedViewController() || !anyImage || !window) {
        _concludeMovingBooks_toCollection(books, collection);
        return;
    }
    UXView* listView = listController && listController->isViewLoaded() ? listController->view() : nullptr;
    // Covers fly in the window, so the row's rectangle is converted from the list's coordinates; a
    // null target view means window coordinates. With the list's corner at (200, 50) in the window
    // and no scaling, a row at (0, 90) becomes (200, 140).
    const GFRect inWindow = listView ? listView->convertRect_toView(destination, nullptr) : destination;
    animatdEdora_parameters_destination_collection(books, parameters, inWindow, collection);
}

// Expects the destination in window coordinates and the view available. Parameters without a cover
// image don't fly and their views stay visible, but their books still move, because the context
// keeps the whole list of books.
void FLLibraryViewController::animatdEdora_parameters_destination_collection(const std::vector<Ref<FLLibraryAsset>>& books,
                                                                               const std::vector<Ref<VXCollectionChangeParameters>>& parameters,
                                                                               GFRect destination, FLCollection* collection) {
    UXWindow* window = view()->window();
    // The start and target points are computed once for the present layout, and a rotation in
    // mid-flight would leave them out of date.
    _moveAutorotationSuspended = true;
    UXViewController* root = window ? window->rootViewController() : nullptr;
    const GFAffineTransform rootTransform = root && root->isViewLoaded() ? root->view()->transform() : GFAffineTransformIdentity;
    std::vector<Ref<VXCollectionChangeParameters>> flying;
    for (const Ref<VXCollectionChangeParameters>& p : parameters) {
        UXImageView* image = p ? p->imageView() : nullptr;
        if (!image || !window) continue;
        // The cover becomes a direct child of the window, beside the root view, and so doesn't
        // inherit the root view's transform; it is added here to keep the cover turned like the
        // rest of the screen.
        image->setTransform(GFAffineTransformConcat(image->transform(), rootTransform));
        UXView* primary = p->primaryView();
        // Starts the cover where the primary view appears in the window. Without a superview to
        // convert from, the image's own frame serves. Only the origin is taken over; the cover
        // keeps its own size.
        const GFRect from = primary && primary->superview() ? primary->superview()->convertRect_toView(primary->frame(), nullptr)
                                                            : image->frame();
        image->setFrame({from.origin, image->frame().size});
        window->addSubview(image);
        window->bringSubviewToFront(image);
        showViewsOf(p.get(), false);
        flying.push_back(p);
    }
    // Must be filled before the animation starts, as the later stages read everything from it. The
    // counter goes up with each flight, so a completion from an earlier flight no longer matches.
    _moveContext = {books, flying, Ref(collection), ++_moveGeneration};
    const uint64_t generation = _moveContext.generation;
    // The centre of the row: {{200, 100}, {100, 45}} gives (250, 122.5).
    const GFPoint target{destination.origin.x + destination.size.width / 2, destination.origin.y + destination.size.height / 2};
    Weak<FLLibraryViewController> weak(this);
    // The animations block runs during this call and may capture locals by reference. The
    // completion runs later, so it holds a weak reference and its own copy of the generation.
    UXView::animateWithDuration_animations_completion(
        kFlightDuration,
        [&] {
            for (const Ref<VXCollectionChangeParameters>& p : flying) _animationPathForView_toPoint_duration(p->imageView(), target, kFlightDuration);
        },
        [weak, generation](bool finished) {
            // A flight concluded early (or replaced by another) has nothing left for this step.
            Ref<FLLibraryViewController> self = weak.lock();
            if (self && self->_moveContext.generation == generation) self->animateMoveComplete_finished_context("AnimateMovdEdora", finished);
        });
}

// Moves the view's centre along a curve whose control point lies at the top of the window,
// straight above the target. From (70, 345) to (250, 122.5) the control point is (250, 0), and
// halfway through the curve the cover is at about (205, 117), already higher than its target, onto
// which it then drops.
void FLLibraryViewController::_animationPathForView_toPoint_duration(UXView* view, GFPoint point, double duration) {
    const GFRect frame = view->frame();
    // Half sizes are rounded to whole points: a width of 61 gives 31, not 30.5.
    const GFPoint start{frame.origin.x + std::round(frame.size.width / 2), frame.origin.y + std::round(frame.size.height / 2)};
    Ref<GFPath> path = GFPath::make();
    path->moveToPoint(start);
    path->addQuadCurveToPoint({point.x, 0}, point);
    Ref<UXKeyframeAnimation> animation = UXKeyframeAnimation::animationWithKeyPath("position");
    animation->setPath(path);
    animation->setDuration(duration);
    animation->setCalculationMode(std::string(UXAnimationPaced));
    // The animation doesn't change the layer's own position. Without the forward fill and without
    // keeping the animation after its end, the cover would jump back to its start before fading.
    animation->setFillMode(std::string(UXFillModeForwards));
    animation->setRemovedOnCompletion(false);
    animation->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    view->layer()->addAnimation_forKey(animation.get(), "move");
    // Animated by the surrounding view animation, in step with the path because both get the same
    // duration. It builds on the current transform, so the root view's orientation added earlier
    // is kept.
    view->setTransform(GFAffineTransformScale(GFAffineTransformRotate(view->transform(), kEndRotation), kEndScale, kEndScale));
}

// Ignores whether the flight finished, so an interrupted flight still goes on to the fade and the
// move.
void FLLibraryViewController::animateMoveComplete_finished_context(const std::string&, bool) {
    Weak<FLLibraryViewController> weak(this);
    const std::vector<Ref<VXCollectionChangeParameters>> flying = _moveContext.parameters;
    const uint64_t generation = _moveContext.generation;
    UXView::animateWithDuration_animations_completion(
        kFadeDuration,
        [&] {
            for (const Ref<VXCollectionChangeParameters>& p : flying)
                if (UXImageView* image = p->imageView()) image->setAlpha(0);
        },
        [weak, generation](bool finished) {
            Ref<FLLibraryViewController> self = weak.lock();
            if (self && self->_moveContext.generation == generation) self->animateFadeComplete_finished_context("AnimateHideBounce", finished);
        });
}

void FLLibraryViewController::animateFadeComplete_finished_context(const std::string&, bool) {
    // Takes the context out and resets it before anything else, so a stage still pending for this
    // move finds another generation and stops.
    MoveContext context = std::move(_moveContext);
    _moveContext = {};
    _concludeMovingBooks_toCollection(context.books, context.collection.get());
    // Runs even if the concluding step returned early for want of a library or collection, so the
    // hidden views don't depend on the move succeeding.
    for (const Ref<VXCollectionChangeParameters>& p : context.parameters) {
        if (UXImageView* image = p->imageView()) image->removeFromSuperview();
        showViewsOf(p.get(), true);
    }
    _moveAutorotationSuspended = false;
}

// Without a library or a destination it returns with the screen unchanged, still editing if it
// was.
void FLLibraryViewController::_concludeMovingBooks_toCollection(const std::vector<Ref<FLLibraryAsset>>& books, FLCollection* collection) {
    FLLibrary* library = mainLibrary();
    FLCollection* current = currentCollection();
    if (!library || !collection) return;
    const std::vector<std::string> ids = assetIDsOf(books);
    // Read before the screen switches below, after which the current collection would be the
    // destination instead of the source.
    const std::string from = current ? current->collectionID() : std::string();
    const std::string to = collection->collectionID();
    // The completion may come after the library is gone, so it holds the library weakly and then
    // does nothing.
    Weak<FLLibrary> weakLibrary(library);
    auto moved = [weakLibrary] {
        if (Ref<FLLibrary> l = weakLibrary.lock()) l->significantCollectionChange();
    };
    // A series screen is about to be dismissed, so it doesn't switch its own collection; the
    // screen revealed underneath does, if the host returns one.
    if (current && current->isSeriesCollection()) {
        library->collectionController()->moveAssetIDs_fromCollectionID_toCollectionID_completion(ids, from, to, moved);
        if (viewType() == 0)
            if (auto* grid = dynamic_cast<FLLibraryBookshelfViewController*>(topViewController())) grid->hideCellsForBooks(books);
        hideOverlayViewController(nullptr);
        // Leaving the series shows the regular library, which then shows the destination.
        if (FLLibraryScreenHost* host = screenHost())
            if (FLLibraryViewController* revealed = host->libraryScreen_dismissSeriesIncludingAllBooks(this, false))
                revealed->setCollection_animated(collection, true);
        return;
    }
    // Keeps the destination alive through the switch and the closing of the overlay.
    Ref<FLCollection> destination(collection);
    setCollection_animated(destination.get(), true);
    library->collectionController()->moveAssetIDs_fromCollectionID_toCollectionID_completion(ids, from, to, moved);
    hideOverlayViewController(nullptr);
    setEmbeddedHeaderSearchText("");
    setEditing_animated(false, true);
}

// While a move is in the air the answer is false without asking further; otherwise the inherited
// implementation decides, looked up from FLViewController.
bool FLLibraryViewController::impl_shouldAutorotate() {
    return !_moveAutorotationSuspended && obSendSuper<bool>(this, obClassOf<FLViewController>(), OB_SEL("shouldAutorotate"));
}
