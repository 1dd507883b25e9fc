/*
 * Lays a content view over a source view by converting the source's bounds into this view's
 * coordinates and using the result as the content's frame. The setters, layout, window changes and
 * geometry observations lead to updatePinnedFrame, which first brings the observations up to date
 * and then places the content. What is observed depends on the superview chains of both views, so
 * a source put under another parent is picked up at the next update.
 */
#include "platform/ui/UXPinningView.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(UXPinningView);

namespace {

// The view and every view above it, up to the root of its tree.
std::vector<UXView*> chainFrom(UXView* view) {
    // Ordered from the view itself to the root, so back() is the root of the tree. A null view
    // gives an empty vector, on which back() must not be called.
    std::vector<UXView*> chain;
    for (UXView* v = view; v; v = v->superview()) chain.push_back(v);
    return chain;
}

constexpr const char* kGeometryKeys[] = {"frame", "bounds", "center"};

}  // namespace

UXPinningView::~UXPinningView() { forgetSourceChain(); }

void UXPinningView::setSourceView(UXView* view) {
    _sourceView = Weak<UXView>(view);
    if (!view) forgetSourceChain();
    updatePinnedFrame();
}

void UXPinningView::setContentView(UXView* view) {
    if (view == _contentView.get()) return;
    // A content view that has since been moved under another parent is left there.
    if (_contentView && _contentView->superview() == this) _contentView->removeFromSuperview();
    _contentView = Ref<UXView>(view);
    if (view) addSubview(view);
    updatePinnedFrame();
}

void UXPinningView::updatePinnedFrame() {
    Ref<UXView> source = _sourceView.lock();
    // A source that was destroyed locks to null: its observations go and the content keeps its
    // last frame.
    if (!source) return forgetSourceChain();
    // Comes before the early returns below, so the chains are watched even while there is no
    // content or the trees differ.
    observeSourceChain();
    if (!_contentView) return;
    // A source in another tree has no place in this view's coordinates.
    const std::vector<UXView*> mine = chainFrom(this), theirs = chainFrom(source.get());
    if (mine.back() != theirs.back()) return;
    const GFRect pinned = source->convertRect_toView(source->bounds(), this);
    // Skipping an equal frame ends the cycle if setting it leads back here through layout or an
    // observation.
    if (_contentView->frame() != pinned) _contentView->setFrame(pinned);
}

void UXPinningView::observeSourceChain() {
    Ref<UXView> source = _sourceView.lock();
    std::vector<UXView*> chain = source ? chainFrom(source.get()) : std::vector<UXView*>{};
    // This view moving moves the content against the source as much as the source moving does.
    for (UXView* v : chainFrom(this))
        if (std::find(chain.begin(), chain.end(), v) == chain.end()) chain.push_back(v);
    // A destroyed view locks to null and so never matches, even if a new view has the same
    // address.
    const bool same = chain.size() == _observedChain.size() &&
                      std::equal(chain.begin(), chain.end(), _observedChain.begin(),
                                 [](UXView* v, const Weak<UXView>& w) { return w.lock().get() == v; });
    if (same) return;
    forgetSourceChain();
    // The callbacks are kept by observations that this view owns, so they hold it weakly to avoid
    // a reference cycle.
    Weak<UXPinningView> weak(this);
    for (UXView* v : chain) {
        _observedChain.emplace_back(v);
        for (const char* key : kGeometryKeys)
            _observations.push_back(obObserve(v, key, OBKeyValueObservingOptionNew, [weak](OBObject*, const OBDictionary&) {
                if (Ref<UXPinningView> self = weak.lock()) self->updatePinnedFrame();
            }));
    }
}

void UXPinningView::forgetSourceChain() {
    for (const Ref<OBKeyValueObservation>& o : _observations) o->invalidate();
    _observations.clear();
    _observedChain.clear();
}

void UXPinningView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    updatePinnedFrame();
}

void UXPinningView::impl_didMoveToWindow() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("didMoveToWindow"));
    // The views above may be different ones now, so the chains are compared again here.
    updatePinnedFrame();
}

void UXPinningView::obRegister(OBRegistry& r) {
    r.def<UXPinningView, UXView>("UXPinningView")
        .exposed("sourceView", &UXPinningView::sourceView)
        .exposed("setSourceView:", &UXPinningView::setSourceView)
        .exposed("contentView", &UXPinningView::contentView)
        .exposed("setContentView:", &UXPinningView::setContentView)
        .exposed("updatePinnedFrame", &UXPinningView::updatePinnedFrame)
        .dispatched("layoutSubviews", &UXPinningView::impl_layoutSubviews)
        .dispatched("didMoveToWindow", &UXPinningView::impl_didMoveToWindow);
}
