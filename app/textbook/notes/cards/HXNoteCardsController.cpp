/*
 * Turns the highlights and glossary terms of one navigation unit into a deck of study cards, shows
 * it in a host view and lets the reader flip, drag and shuffle it. Infos flow from the unfiltered
 * list through the study options into the filtered one, and a small set of reused layers shows
 * that list's two ends. In both the info and layer lists the last element is the top card and the
 * first the bottom one, and a move turns both lists together. A move leaves one layer to be
 * refilled later, so reader actions settle that pending slot first. While the top card rests, real
 * views stand in for its interactive layers, and they have to be swapped out before cards move,
 * scale or go.
 */
#include "HXNoteCardsController.h"

#include "HXAnnotationNoteCardInfo.h"
#include "HXEmptyNoteCardInfo.h"
#include "HXGlossaryNoteCardInfo.h"
#include "HXLayerInteracting.h"
#include "HXNoteCardContentLayer.h"
#include "HXNoteCardInfo.h"
#include "HXNoteCardLayer.h"
#include "HXNoteCardLayoutContext.h"
#include "HXStudyOptions.h"

#include "app/textbook/annotations/HXAnnotationCache.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/annotations/canvas/HXDocumentRoot+Annotations.h"
#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

OB_REGISTERS(HXNoteCardsController);

namespace {
// Animation lengths in seconds. During a move the other cards use half of kMoveDuration.
constexpr double kMoveDuration = 0.6, kCancelDuration = 0.3, kPopDuration = 0.15, kFlipDuration = 0.5;
constexpr double kZoomedOutScale = 0.85;
// As the largest int64_t it compares as later than each real position, which unitPosition's
// callers rely on when they test from < to.
constexpr int64_t kNotFound = INT64_MAX;

HXNoteCardInfo* infoView(OBObject* info) { return dynamic_cast<HXNoteCardInfo*>(info); }

// The largest scale at which an 895 by 614 card fits the size without distortion: 1790 by 921
// gives min(2, 1.5) = 1.5.
double fitScale(GFSize size) { return std::min(size.width / 895, size.height / 614); }

// Scales are divided by and multiplied together, so zero, negative, infinite and NaN values are
// turned away before they can spread into the stored ones.
bool usableScale(double s) { return std::isfinite(s) && s > 0; }

// Sends the top card to the bottom: {a, b, c} becomes {c, a, b}. The size test matters because
// rbegin() + 1 isn't valid on an empty vector.
template <class T>
void moveLastToFirst(std::vector<T>& v) {
    if (v.size() > 1) std::rotate(v.rbegin(), v.rbegin() + 1, v.rend());
}
// The reverse turn, bringing the bottom card to the top: {a, b, c} becomes {b, c, a}.
template <class T>
void moveFirstToLast(std::vector<T>& v) {
    if (v.size() > 1) std::rotate(v.begin(), v.begin() + 1, v.end());
}

// The glossary lives in a later library: its controller and model are reached by name.
Ref<OBObject> objectBySending(OBObject* to, OBSel selector, const OBArray& args = {}) {
    // A missing target or one that doesn't answer the selector yields null, so callers can chain
    // lookups and go without a glossary.
    if (!to || !obRespondsToSelector(to, selector)) return nullptr;
    return obSendBoxed(to, selector, args).object();
}

// The paths of the entries a node uses, each path once over the whole unit: a term used in several nodes
// gives one card.
void addGlossaryPaths(OBObject* glossary, HXModelContentNode* node, std::vector<std::string>& paths, std::set<std::string>& seen) {
    if (!glossary || !obRespondsToSelector(glossary, OB_SEL("pathsForEntriesInContentNode:"))) return;
    const OBValue found = obSendBoxed(glossary, OB_SEL("pathsForEntriesInContentNode:"), {OBValue(Ref<OBObject>(node))});
    if (!found.isArray()) return;
    // insert() reports true only the first time a path is seen, so paths keeps the order of first
    // use while seen holds the same strings for the lookup.
    for (const OBValue& path : found.array())
        if (path.isString() && seen.insert(path.string()).second) paths.push_back(path.string());
}

void appendGlossaryCards(OBObject* glossary, const std::vector<std::string>& paths, std::vector<Ref<OBObject>>& deck) {
    for (const std::string& path : paths) {
        Ref<OBObject> entry = objectBySending(glossary, OB_SEL("entryForPath:"), {OBValue(path)});
        // A path the model has no entry for makes no card, so the deck can hold fewer glossary
        // cards than there are paths.
        if (!entry) continue;
        Ref<HXGlossaryNoteCardInfo> info = HXGlossaryNoteCardInfo::make();
        info->setGlossaryEntry(entry.get());
        info->setTitle(HXLocalizedString("GLOSSARY TERM"));
        info->setBackTitle(HXLocalizedString("DEFINITION"));
        deck.push_back(info);
    }
}

// Each position swaps with a uniformly chosen one at or before it.
void shuffle(std::vector<Ref<OBObject>>& v) {
    // One generator, seeded on the first call, serves later calls too, so shuffles that follow
    // closely on each other don't repeat. Starting at 1 makes lists of zero or one card a no-op.
    static std::mt19937_64 random{std::random_device{}()};
    for (size_t i = 1; i < v.size(); ++i) std::swap(v[i], v[std::uniform_int_distribution<size_t>(0, i)(random)]);
}
}  // namespace

Ref<HXNoteCardsController> HXNoteCardsController::makeWithDocumentRoot(HXDocumentRoot* root) {
    // Callers must be ready for a null controller: a missing document is reported and nothing is
    // built.
    if (!root) {
        RVU_ASSERT_FAILURE("-[HXNoteCardsController initWihxDocumentRoot:]", "invalid nil value for '%s'", "documentRoot");
        return nullptr;
    }
    Ref<HXNoteCardsController> c = adopt(new HXNoteCardsController());
    // Held weakly, so the controller doesn't keep the document alive. Code that needs the document
    // locks it and copes with null, as buildDeck does by returning an empty deck.
    c->_documentRoot = Weak<HXDocumentRoot>(root);
    c->_options = HXStudyOptions::makeWithUserDefaults(root->bookUserDefaults().get());
    // Paired with removeObserver in the destructor.
    if (c->_options) c->_options->addObserver(c.get());
    c->_noteCardsView = UXView::make();
    c->_noteCardsLayer = RVDNoDefaultImplicitActionLayer::make();
    c->_noteCardsView->layer()->addSublayer(c->_noteCardsLayer.get());
    // The perspective sits on the parent layer, so the cards share one vanishing point instead of
    // each being projected on its own.
    c->_noteCardsLayer->setSublayerTransform(perspectiveTransformForScale(1.0));
    return c;
}

HXNoteCardsController::~HXNoteCardsController() {
    cancelLayerRecreation();
    // The options object is reference counted and may outlive this controller, so the registration
    // must be taken back or it would be left with a dangling observer.
    if (_options) _options->removeObserver(this);
    for (const Ref<HXNoteCardLayer>& card : _noteCards) card->removeCardFromSuperlayer();
    if (_noteCardsLayer) _noteCardsLayer->removeFromSuperlayer();
}

UXTransform3D HXNoteCardsController::perspectiveTransformForScale(double scale) {
    // Only x and y are scaled. With z left at 1, the depth effect of a turning card is the same at
    // each scale.
    UXTransform3D t = UXTransform3DMakeScale(GFFloat(scale), GFFloat(scale), 1);
    // Puts the viewer 3500 units in front of the cards; a smaller number would make flips look
    // more distorted.
    t.m34 = GFFloat(-1.0 / 3500);
    return t;
}

// --- Attachment and the deck's frame ---------------------------------------------------------------------

void HXNoteCardsController::attachToView(UXView* view) {
    // A layer is required because point and frame conversions between the cards and the host go
    // through host->layer().
    if (!view || !view->layer()) {
        RVU_ASSERT_FAILURE("-[HXNoteCardsController attachToView:]", "can't attach to a view without a layer");
        return;
    }
    // Index 0 puts the deck beneath the host's other subviews, including the real views that
    // makeTopCardInteractive adds to the host itself.
    view->insertSubview_atIndex(_noteCardsView.get(), 0);
    _hostView = Weak<UXView>(view);
}

// Goes through the selector, so the implementation registered under that name is the one that
// runs. The static looks the selector up once.
void HXNoteCardsController::detachFromView(UXView* view) {
    static const OBSel sel = obSel("detachFromView:");
    obSend<void>(this, sel, view);
}

void HXNoteCardsController::impl_detachFromView(UXView*) {
    // The swapped-in views are children of the host, not of the deck's view, so removing the deck
    // alone would leave them behind. The argument isn't used: the deck leaves whichever host it is
    // in.
    makeTopCardNonInteractive();
    _noteCardsView->removeFromSuperview();
    _hostView = Weak<UXView>();
}

void HXNoteCardsController::updateFrame_insets_animated_duration(GFRect frame, GFEdgeInsets insets, bool animated, double duration) {
    // Swapping the resting card's views in and out lays the host out again: an unchanged frame must not
    // unsettle the cards, or the two would never rest.
    const bool same = GFRectEqualToRect(frame, _lastFrame) && insets.top == _lastInsets.top && insets.left == _lastInsets.left &&
                      insets.bottom == _lastInsets.bottom && insets.right == _lastInsets.right;
    // _framedCards remembers which layer was at the bottom when the frame was last applied. If
    // another layer is there now, the deck was rebuilt or turned, and the pass runs even with an
    // unchanged frame.
    if (same && !animated && !_noteCards.empty() && _framedCards == _noteCards.front().get()) return;
    _lastFrame = frame;
    _lastInsets = insets;
    _framedCards = _noteCards.empty() ? nullptr : _noteCards.front().get();
    _noteCardsView->setFrame(frame);
    // Insets larger than the frame give an inner area of zero size, not a negative one.
    const GFRect inner{{insets.left, insets.top},
                       {std::max(0.0, frame.size.width - insets.left - insets.right), std::max(0.0, frame.size.height - insets.top - insets.bottom)}};
    _noteCardsLayer->setFrame(inner);
    // The deck area sets the scale within the limits given by the smallest and largest card sizes.
    // std::clamp needs its upper bound to be no less than its lower one, so the upper bound is
    // raised to the lower if the sizes are the wrong way round.
    const double target = std::clamp(fitScale(inner.size), fitScale(_minCardSize), std::max(fitScale(_minCardSize), fitScale(_maxCardSize)));
    // The visible size is layout scale times dynamic scale, and the mode picks which factor
    // absorbs the change. For a target of 1.2 with a layout scale of 0.8, the dynamic branch sets
    // 1.2 / 0.8 = 1.5 and the cards keep their layout.
    if (_scalingMode == 0) {
        if (animated) RVU_ASSERT_FAILURE("-[HXNoteCardsController updateFrame:insets:animated:duration:]", "should not animate note cards when in Layout mode");
        setLayoutScale(target / _dynamicScale);
    } else {
        setDynamicScale(target / _layoutScale, animated, duration);
    }
    for (const Ref<HXNoteCardLayer>& card : _noteCards) card->updateTransformAnimated_duration(animated, duration);
    // Told last, so a frame the delegate asks for from the callback already reflects the new scale
    // and transforms.
    if (auto d = _delegate.lock()) d->noteCardsControllerUpdatedTopCardFrame(this);
}

// A scale of no size (a deck area of zero, a zero card bound) is never taken: the cards keep theirs.
void HXNoteCardsController::setLayoutScale(double scale) {
    // The tolerance is relative, one millionth of the new scale, so rounding in target /
    // _dynamicScale doesn't give each card a new layout context for no visible change.
    if (!usableScale(scale) || std::fabs(scale - _layoutScale) < 0.000001 * scale) return;
    _layoutScale = scale;
    for (const Ref<HXNoteCardLayer>& card : _noteCards) card->setLayoutContext(HXNoteCardLayoutContext::contextWithScale(scale).get());
}

// Scales the whole deck through the parent's transform, without laying the cards out again.
void HXNoteCardsController::setDynamicScale(double scale, bool animated, double duration) {
    if (!usableScale(scale)) return;
    const UXTransform3D from = perspectiveTransformForScale(_dynamicScale);
    _dynamicScale = scale;
    const UXTransform3D to = perspectiveTransformForScale(scale);
    // The layer gets its final transform first and the animation only plays over it. Otherwise the
    // deck would jump back to the old scale once the animation was removed.
    _noteCardsLayer->setSublayerTransform(to);
    if (!animated) return;
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("sublayerTransform");
    a->setFromValue(obBox(from));
    a->setToValue(obBox(to));
    a->setDuration(duration);
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    // With a fixed key, a later scale change replaces a running animation instead of adding a
    // second one.
    _noteCardsLayer->addAnimation_forKey(a.get(), "noteCardsLayerSublayerTransform");
}

// Mode 1 is the phase of scaling by transform, during which the top card's real views are swapped
// out, since they sit in the host and don't follow the deck's transform. Leaving it folds both
// factors into the layout scale: 0.8 × 1.5 becomes a layout scale of 1.2 and a dynamic scale of 1,
// the same visible size but laid out for it.
void HXNoteCardsController::setScalingMode(int32_t mode) {
    if (mode == _scalingMode) return;
    _scalingMode = mode;
    if (mode == 1) {
        makeTopCardNonInteractive();
        return;
    }
    // Must be computed before setDynamicScale overwrites one of the factors.
    const double folded = _layoutScale * _dynamicScale;
    setDynamicScale(1.0, false, 0);
    setLayoutScale(folded);
    // Comes last because makeTopCardInteractive checks the mode and places the views by the cards'
    // final frames.
    makeTopCardInteractive();
}

// --- Building the deck -----------------------------------------------------------------------------------

std::vector<Ref<OBObject>> HXNoteCardsController::buildDeck(HXNavigationUnit* unit) {
    std::vector<Ref<OBObject>> deck;
    Ref<HXDocumentRoot> root = _documentRoot.lock();
    if (!root || !unit) return deck;
    // held keeps the controller alive while the raw pointer from the cast is in use; the same
    // pattern is in rotateToContentNode.
    Ref<OBObject> held = root->annotationController();
    auto* annotations = dynamic_cast<HXAnnotationController*>(held.get());
    Ref<OBObject> glossary = objectBySending(root->glossaryController().get(), OB_SEL("model"));
    std::vector<std::string> glossaryPaths;
    std::set<std::string> seenPaths;
    uint64_t k = 0;
    for (const Ref<HXModelContentNode>& node : unit->contentNodes()) {
        // The unit's first node shows its bare title and later ones are numbered from 1, so the
        // third node gets number 2. k grows before the continue below, so nodes without
        // annotations still take a number.
        const std::string title = k == 0 ? obStringWithFormat(HXLocalizedString("%@"), node->title())
                                         : obStringWithFormat(HXLocalizedString("SECTION: %lu \\U2014 %@"), k, node->title());
        ++k;
        addGlossaryPaths(glossary.get(), node.get(), glossaryPaths, seenPaths);
        Ref<HXAnnotationCache> cache = annotations ? annotations->cachedAnnotationsForContentNode(node.get()) : nullptr;
        // The node's glossary paths were gathered above, so a node without cached annotations
        // still contributes its terms.
        if (!cache) continue;
        Ref<HXWPStorage> body;
        bool fetched = false;
        cache->enumerateAnnotationsWithBlock([&](HXCachedAnnotation* a) {
            // Only highlights that still have their place in the text become cards.
            if (!a || a->annotationIsOrphan() || a->annotationType() != HXAnnotationKindHighlight) return;
            // The body storage is fetched at most once per node, and only if the node has a
            // suitable highlight. A separate flag is used because the fetch itself may give null,
            // which would otherwise be tried again for each highlight.
            if (!fetched) {
                body = node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(root->context()).get());
                fetched = true;
            }
            Ref<HXWPStorage> storage = storageForAnnotation(root.get(), a);
            if (!storage) return;
            Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
            info->setStorage(storage.get());
            info->setAnnotation(a);
            info->setTitle(title);
            info->setPageIndex(int64_t(absolutePageIndexForAnnotation(root.get(), a)));
            // An offset means something only within its own storage. A highlight that lies outside
            // the body text gets kNotFound, so its offset isn't taken for a body position.
            info->setBodyPosition(storage == body ? int64_t(a->annotationStorageRange().location) : kNotFound);
            info->setPageNumberString(pageNumberStringForAnnotation(root.get(), a));
            deck.push_back(info);
        });
    }
    appendGlossaryCards(glossary.get(), glossaryPaths, deck);
    return deck;
}

void HXNoteCardsController::orderUnfilteredDeck() {
    // Ordering works on the unfiltered list, so cards that a changed filter brings back return to
    // their old places and a shuffled deck isn't shuffled again.
    if (_options && _options->shuffle()) shuffle(_unfilteredNoteCardInfos);
    else sortNoteCardInfos(_unfilteredNoteCardInfos);
}

// Kind first (glossary, highlights, the empty card), then each kind's own order; the last is the top card.
void HXNoteCardsController::sortNoteCardInfos(std::vector<Ref<OBObject>>& infos) {
    // A stable sort keeps cards that compare equal in the order buildDeck produced them.
    std::stable_sort(infos.begin(), infos.end(), [](const Ref<OBObject>& a, const Ref<OBObject>& b) {
        HXNoteCardInfo *x = infoView(a.get()), *y = infoView(b.get());
        if (!x || !y) return false;
        if (x->noteCardTypeSortOrder() != y->noteCardTypeSortOrder()) return x->noteCardTypeSortOrder() < y->noteCardTypeSortOrder();
        return x->compareToNoteCard(y) < 0;
    });
}

// The node's first card, counted from the top, comes to the top.
void HXNoteCardsController::rotateToContentNode(HXModelContentNode* node) {
    Ref<HXDocumentRoot> root = _documentRoot.lock();
    Ref<OBObject> held = root ? root->annotationController() : nullptr;
    auto* annotations = dynamic_cast<HXAnnotationController*>(held.get());
    Ref<HXAnnotationCache> cache = annotations ? annotations->cachedAnnotationsForContentNode(node) : nullptr;
    if (!cache) return;
    std::set<std::string> ids;
    // Cards are matched by annotation identifier, since the deck's infos and the cache's
    // annotations need not be the same objects.
    for (const Ref<HXCachedAnnotation>& a : cache->highlightAnnotations()) ids.insert(a->annotationUuid());
    if (ids.empty() || _unfilteredNoteCardInfos.empty()) return;
    // Turns the deck one card at a time until the top card belongs to the node: with N as the
    // node's card, {a, N, c} becomes {c, a, N} after one turn. If the filter kinds or storages
    // left the node without a card, a full round of turns restores the starting order.
    for (size_t i = 0; i < _unfilteredNoteCardInfos.size(); ++i) {
        auto* card = dynamic_cast<HXAnnotationNoteCardInfo*>(_unfilteredNoteCardInfos.back().get());
        auto* a = card ? dynamic_cast<HXAnnotation*>(card->annotation()) : nullptr;
        if (a && ids.count(a->annotationUuid())) return;
        moveLastToFirst(_unfilteredNoteCardInfos);
    }
}

// Rebuilds the shown list from the unfiltered one, keeping its order. It leaves at least one info,
// so there is a layer to show even when nothing passes the options.
void HXNoteCardsController::filterDeck() {
    _noteCardInfos.clear();
    for (const Ref<OBObject>& info : _unfilteredNoteCardInfos)
        if (HXNoteCardInfo* v = infoView(info.get()); v && v->shouldShowWithStudyOptions(_options.get())) _noteCardInfos.push_back(info);
    if (_noteCardInfos.empty()) {
        Ref<HXEmptyNoteCardInfo> empty = HXEmptyNoteCardInfo::make();
        empty->setStudyOptions(_options.get());
        // Lets the empty card tell a unit with no cards at all from one whose cards are all hidden
        // by the options.
        empty->setIsUnfilteredContentAvailable(!_unfilteredNoteCardInfos.empty());
        _noteCardInfos.push_back(empty);
    }
    // Moves turn _noteCardInfos but not this copy, which is why a card keeps its number as the
    // reader goes through the deck.
    _noteCardInfosUnrotated = _noteCardInfos;
}

// Takes the list in the order given: no sorting or shuffling happens here.
void HXNoteCardsController::setUnfilteredNoteCardInfos(std::vector<Ref<OBObject>> infos) {
    _unfilteredNoteCardInfos = std::move(infos);
    filterDeck();
    recreateLayers();
}

// Position in the document's reading order. A null or unknown unit, or a document that is gone,
// gives kNotFound.
int64_t HXNoteCardsController::unitPosition(HXNavigationUnit* unit) const {
    Ref<HXDocumentRoot> root = _documentRoot.lock();
    HXDocumentNavigationModel* model = root && unit ? root->navigationModel().get() : nullptr;
    if (!model) return kNotFound;
    const auto& units = model->navigationUnits();
    const auto at = std::find_if(units.begin(), units.end(), [unit](const auto& u) { return u.get() == unit; });
    return at == units.end() ? kNotFound : int64_t(at - units.begin());
}

// A changed unit builds and orders a new deck, while the same unit only turns, refilters and
// redraws the existing one, so a shuffle survives the call.
void HXNoteCardsController::updateWithNavigationUnit_contentNode(HXNavigationUnit* unit, HXModelContentNode* node) {
    // Both positions are read before _currentNavigationUnit is replaced. On the first call there
    // is no current unit, so from is kNotFound and from < to is false; going from unit 2 to unit 5
    // gives true.
    const int64_t from = unitPosition(_currentNavigationUnit.get()), to = unitPosition(unit);
    const bool sameUnit = unit == _currentNavigationUnit.get();
    if (!sameUnit) {
        _unfilteredNoteCardInfos = buildDeck(unit);
        orderUnfilteredDeck();
        _currentNavigationUnit = Ref<HXNavigationUnit>(unit);
    }
    if (node) rotateToContentNode(node);
    if (!sameUnit) return chapterTransition(from < to);
    filterDeck();
    recreateLayers();
}

// --- Layers ----------------------------------------------------------------------------------------------

Ref<HXNoteCardLayer> HXNoteCardsController::makeCardLayer() {
    Ref<HXNoteCardLayer> card = HXNoteCardLayer::makeWithDelegate(this);
    // setLayoutScale reaches only the layers already in _noteCards, so a new layer has to be given
    // the current scale here.
    card->setLayoutContext(HXNoteCardLayoutContext::contextWithScale(_layoutScale).get());
    return card;
}

HXNoteCardLayer* HXNoteCardsController::cardWithIndex(int64_t index) const {
    for (const Ref<HXNoteCardLayer>& card : _noteCards)
        if (card->cardIndex() == index) return card.get();
    return nullptr;
}

// The rest state: every card layer in the tree goes, also those a transition let fly off the list.
void HXNoteCardsController::recreateLayers() {
    // Real views must be swapped back while their layers still exist, and before _noteCards loses
    // track of the top card.
    makeTopCardNonInteractive();
    // A copy, because removing a layer changes the sublayer list being walked.
    const std::vector<Ref<UXLayer>> old = _noteCardsLayer->sublayers();
    for (const Ref<UXLayer>& layer : old) {
        if (auto* card = dynamic_cast<HXNoteCardLayer*>(layer.get())) card->removeCardFromSuperlayer();
        else layer->removeFromSuperlayer();
    }
    _noteCards.clear();
    _draggingNoteCard = nullptr;
    // A refill still pending is dropped: its slot number refers to the old layers, and the slots
    // are all filled below.
    _delayedUpdateNoteCardIndex = kNoSlot;
    // Only a few layers exist however long the deck is; moves reuse them with new infos.
    const size_t count = std::min(_noteCardInfos.size(), kMaxLayers);
    for (size_t i = 0; i < count; ++i) {
        Ref<HXNoteCardLayer> card = makeCardLayer();
        _noteCards.push_back(card);
        _noteCardsLayer->addSublayer(card.get());
    }
    // Done once the list is complete, so a question about the top card or the layer count that
    // comes back to this controller meanwhile gets its final answer.
    for (size_t i = 0; i < count; ++i) _noteCards[i]->setCardIndex(int64_t(i));
    // The top slot is filled first. With fewer than four cards the slots overlap, and a layer may
    // be filled twice with the same info, to the same result.
    for (uint64_t slot : {3, 2, 1, 0}) populateSlot(slot);
    for (const Ref<HXNoteCardLayer>& card : _noteCards) card->setDragAnchor({0, 0});
    // Asked by name: the screen reader keeps the new cards as the deck view's elements.
    (void)p_noteCardsForInfos(_noteCardInfos);
    // New cards start at rest with no animation to report it, so the settled state is entered by
    // hand to swap in the top card's views.
    if (HXNoteCardLayer* top = topNoteCard()) noteCardDidSettle(top);
}

// Reuses a layer for another info. Only the front is filled; the back stays clear until
// flipTopCard needs it.
void HXNoteCardsController::populate(HXNoteCardLayer* layer, OBObject* info) {
    HXNoteCardInfo* v = infoView(info);
    if (!layer || !v) return;
    // The layer may still show the previous card's back, so it is turned front up before it gets
    // new contents.
    if (layer->isFlipped()) layer->setFlipped(false);
    layer->frontLayer()->clearContents();
    layer->backLayer()->clearContents();
    v->populateNoteCardFront(layer->frontLayer());
    layer->setNoteCardInfo(info);
    // The faces' look depends on the info (a back to flip to).
    layer->setCardIndex(layer->cardIndex());
    // The empty card stands for no real one and gets no number.
    if (v->isEmptyCard()) return;
    const auto at = std::find(_noteCardInfosUnrotated.begin(), _noteCardInfosUnrotated.end(), Ref<OBObject>(info));
    // A card leaving the deck (a filter change flies it out) has no number in it.
    if (at == _noteCardInfosUnrotated.end()) return;
    // Numbers count from the top, which is the end of the list: of 10 cards, index 9 is number 1
    // and index 0 is number 10.
    const uint64_t number = _noteCardInfosUnrotated.size() - uint64_t(at - _noteCardInfosUnrotated.begin());
    const std::string text = obStringWithFormat(HXLocalizedString("%lu of %lu"), number, uint64_t(_noteCardInfos.size()));
    layer->frontLayer()->setCardNumberString(text);
    layer->backLayer()->setCardNumberString(text);
}

// Slots 0 and 1 are the two lowest cards, slots 2 and 3 the two uppermost. They are the ones that
// can be seen or reached by the next move, whatever lies between them in the deck.
void HXNoteCardsController::populateSlot(uint64_t slot) {
    const int64_t layers = int64_t(_noteCards.size()), infos = int64_t(_noteCardInfos.size());
    if (infos < layers) RVU_ASSERT_FAILURE("-[HXNoteCardsController p_populateSlot:]", "should have at least as many note card infos as layers");
    // Maps a slot to an index from the matching end of a list. With 4 layers and 10 infos, slot 1
    // is layer 1 and info 1, while slot 2 is layer 2 and info 10 - 2 = 8.
    auto position = [slot](int64_t count) -> int64_t { return slot < 2 ? int64_t(slot) : count - int64_t(4 - slot); };
    const int64_t layer = position(layers), info = position(infos);
    const bool layerValid = layer >= 0 && layer < layers, infoValid = info >= 0 && info < infos;
    // In a short deck a slot may not exist at all: with one card, slot 1 is past the end and slot
    // 2 is -1 in both lists, and nothing is filled. One valid and one invalid index would mean the
    // lists are out of step.
    if (layerValid != infoValid) {
        RVU_ASSERT_FAILURE("-[HXNoteCardsController p_populateSlot:]", "indexes should both be valid or invalid at the same time");
        return;
    }
    if (layerValid) populate(_noteCards[size_t(layer)].get(), _noteCardInfos[size_t(info)].get());
}

// Fills the slot that moveCard left stale, either when the move completes or earlier if the reader
// acts again. The index is cleared first, so the refill happens once.
void HXNoteCardsController::applyDelayedUpdate() {
    if (_delayedUpdateNoteCardIndex == kNoSlot) return;
    const uint64_t slot = _delayedUpdateNoteCardIndex;
    _delayedUpdateNoteCardIndex = kNoSlot;
    populateSlot(slot);
}

HXNoteCardLayer* HXNoteCardsController::topNoteCard() const { return _noteCards.empty() ? nullptr : _noteCards.back().get(); }
HXNoteCardLayer* HXNoteCardsController::bottomNoteCard() const { return _noteCards.empty() ? nullptr : _noteCards.front().get(); }

OBObject* HXNoteCardsController::p_topNoteCardInfo() const { return _noteCardInfos.empty() ? nullptr : _noteCardInfos.back().get(); }

void HXNoteCardsController::p_handleDelayedCardUpdate() {
    static const OBSel sel = obSel("p_handleDelayedCardUpdate");
    obSend<void>(this, sel);
}

void HXNoteCardsController::impl_p_handleDelayedCardUpdate() { applyDelayedUpdate(); }

std::vector<Ref<HXNoteCardLayer>> HXNoteCardsController::p_noteCardsForInfos(const std::vector<Ref<OBObject>>& infos) {
    static const OBSel sel = obSel("p_noteCardsForInfos:");
    return obSend<std::vector<Ref<HXNoteCardLayer>>>(this, sel, infos);
}

std::vector<Ref<HXNoteCardLayer>> HXNoteCardsController::impl_p_noteCardsForInfos(const std::vector<Ref<OBObject>>& infos) {
    std::vector<Ref<HXNoteCardLayer>> out;
    // The result follows the order of infos. Since only a few cards have layers, most infos of a
    // long deck add nothing.
    for (const Ref<OBObject>& info : infos)
        for (const Ref<HXNoteCardLayer>& card : _noteCards)
            if (card->noteCardInfo().object.get() == info.get()) out.push_back(card);
    return out;
}

HXNoteCardInfo* HXNoteCardsController::topNoteCardInfo() const {
    return _noteCardInfos.empty() ? nullptr : infoView(_noteCardInfos.back().get());
}

// --- Queries ---------------------------------------------------------------------------------------------

bool HXNoteCardsController::showingMultipleCards() const { return topNoteCard() != bottomNoteCard(); }

bool HXNoteCardsController::canFlipTopCard() const {
    HXNoteCardInfo* info = topNoteCardInfo();
    return info && info->hasBackContent();
}

bool HXNoteCardsController::topNoteCardIsFlipped() {
    HXNoteCardLayer* top = topNoteCard();
    return top && top->isFlipped();
}

// Takes a point in the host's coordinates. It walks the layer tree from the last sublayer, which
// is drawn uppermost, so the visible card wins where cards overlap.
HXNoteCardLayer* HXNoteCardsController::cardAtPoint(GFPoint point) const {
    Ref<UXView> host = _hostView.lock();
    if (!host) return nullptr;
    const std::vector<Ref<UXLayer>>& subs = _noteCardsLayer->sublayers();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        auto* card = dynamic_cast<HXNoteCardLayer*>(it->get());
        if (card && card->containsPoint(card->convertPoint_fromLayer(point, host->layer()))) return card;
    }
    return nullptr;
}

bool HXNoteCardsController::isTopCardAtPoint(GFPoint point) const {
    HXNoteCardLayer* card = cardAtPoint(point);
    return card && card == topNoteCard();
}

// A little past the bottom card's lower and right edges, where it peeks out from under the deck, counts too.
bool HXNoteCardsController::isBottomCardAtPoint(GFPoint point) const {
    HXNoteCardLayer* bottom = bottomNoteCard();
    if (!bottom) return false;
    HXNoteCardLayer* card = cardAtPoint(point);
    // The enlarged area counts only where no card was hit, so it can't take a point from a card
    // lying over it.
    if (card) return card == bottom;
    Ref<UXView> host = _hostView.lock();
    if (!host) return false;
    GFRect grown = bottom->bounds();
    // Growing the size leaves the origin where it is: bounds of 895 by 614 become 945 by 644,
    // extended to the right and downward only.
    grown.size.width += 50;
    grown.size.height += 30;
    return GFRectContainsPoint(grown, bottom->convertPoint_fromLayer(point, host->layer()));
}

bool HXNoteCardsController::isPointInsideTopCardFlipGlyph(GFPoint point) const {
    HXNoteCardLayer* top = topNoteCard();
    Ref<UXView> host = _hostView.lock();
    return top && host && top->isPointInsideFlipGlyph(top->convertPoint_fromLayer(point, host->layer()));
}

// Only highlight cards have a page. For a glossary or empty card on top this reports a failure and
// returns kNotFound, so check the kind of card first.
int64_t HXNoteCardsController::bookPageIndexForTopCard() const {
    auto* card = _noteCardInfos.empty() ? nullptr : dynamic_cast<HXAnnotationNoteCardInfo*>(_noteCardInfos.back().get());
    if (!card) {
        RVU_ASSERT_FAILURE("-[HXNoteCardsController bookPageIndexForTopCard]", "trying to get the page for a non annotation card info.");
        return kNotFound;
    }
    return card->pageIndex();
}

namespace {
// A rectangle in a card's upward face, in the host view's layer.
GFRect faceRectInHost(HXNoteCardLayer* card, UXView* host, const std::function<GFRect(HXNoteCardContentLayer*)>& rect) {
    if (!card || !host) return GFRectNull;
    return card->convertRect_toLayer(rect(card->upwardFacingLayer()), host->layer());
}
}  // namespace

// A face's frame is expressed in the card's coordinates, so the conversion starts at the card. The
// locked host is a temporary that lives until the whole call is done, which keeps the raw pointer
// valid.
GFRect HXNoteCardsController::frameForTopCardInHostView() const {
    return faceRectInHost(topNoteCard(), _hostView.lock().get(), [](HXNoteCardContentLayer* face) { return face->frame(); });
}

GFRect HXNoteCardsController::frameForBottomCardInHostView() const {
    return faceRectInHost(bottomNoteCard(), _hostView.lock().get(), [](HXNoteCardContentLayer* face) { return face->frame(); });
}

// The face's own rectangles, through the card to the host.
GFRect HXNoteCardsController::frameForTopCardPageNumberInHostView() const {
    HXNoteCardLayer* top = topNoteCard();
    Ref<UXView> host = _hostView.lock();
    if (!top || !host) return GFRectNull;
    HXNoteCardContentLayer* face = top->upwardFacingLayer();
    return face->convertRect_toLayer(face->pageNumberLabelFrame(), host->layer());
}

GFRect HXNoteCardsController::frameForTopCardFlipGlyphInHostView() const {
    HXNoteCardLayer* top = topNoteCard();
    Ref<UXView> host = _hostView.lock();
    if (!top || !host) return GFRectNull;
    HXNoteCardContentLayer* face = top->upwardFacingLayer();
    return face->convertRect_toLayer(face->flipGlyphFrame(), host->layer());
}

bool HXNoteCardsController::isTopCardPageNumberPressed() const {
    HXNoteCardLayer* top = topNoteCard();
    return top && top->upwardFacingLayer()->pageNumberPressed();
}

bool HXNoteCardsController::isTopCardFlipAffordancePressed() const {
    HXNoteCardLayer* top = topNoteCard();
    return top && top->upwardFacingLayer()->flipAffordancePressed();
}

// Null unless the top card's real views are swapped in and one of them reported a scroll view. The
// caller doesn't own the result.
UXScrollView* HXNoteCardsController::topScrollView() const { return _topScrollView.lock().get(); }

bool HXNoteCardsController::draggingTopCard() const { return _draggingNoteCard && _draggingNoteCard.get() == topNoteCard(); }

// --- Reader actions --------------------------------------------------------------------------------------

void HXNoteCardsController::flipTopCard() {
    // A refill still pending from the last move is done now, so the flip starts from settled
    // contents.
    applyDelayedUpdate();
    HXNoteCardLayer* top = topNoteCard();
    if (!top || !canFlipTopCard()) {
        RVU_ASSERT_FAILURE("-[HXNoteCardsController flipTopCard]", "shouldn't be flipping a card with no back content");
        return;
    }
    // The back is filled just before it is first shown. A card turning to its front, or one whose
    // back already has a body, skips this.
    if (!top->isFlipped() && !top->backLayer()->hasBody()) topNoteCardInfo()->populateNoteCardBack(top->backLayer());
    top->flipAnimated_duration(true, kFlipDuration);
}

void HXNoteCardsController::handleTopCardPageNumberHovered(bool on) {
    if (HXNoteCardLayer* top = topNoteCard()) top->upwardFacingLayer()->setPageNumberHovered(on);
}
void HXNoteCardsController::handleTopCardPageNumberPressed(bool on) {
    if (HXNoteCardLayer* top = topNoteCard()) top->upwardFacingLayer()->setPageNumberPressed(on);
}
void HXNoteCardsController::handleTopCardFlipAffordanceHovered(bool on) {
    if (HXNoteCardLayer* top = topNoteCard()) top->upwardFacingLayer()->setFlipAffordanceHovered(on);
}
void HXNoteCardsController::handleTopCardFlipAffordancePressed(bool on) {
    if (HXNoteCardLayer* top = topNoteCard()) top->upwardFacingLayer()->setFlipAffordancePressed(on);
}

void HXNoteCardsController::shuffleCards() { shuffleTransition(nullptr); }

void HXNoteCardsController::zoomOutAndFadeCards_duration(bool in, double duration) {
    for (const Ref<HXNoteCardLayer>& card : _noteCards) {
        if (!in) {
            card->setScaleFactor_darkerBackground_animated_duration(kZoomedOutScale, true, true, duration);
            continue;
        }
        // Coming in, the cards first jump to the small dark state without animation so that the
        // next call has something to grow from. Going out, they animate to that state from where
        // they are.
        card->setScaleFactor_darkerBackground_animated_duration(kZoomedOutScale, true, false, 0);
        card->setScaleFactor_darkerBackground_animated_duration(1.0, false, true, duration);
    }
}

// Sends the top card to the bottom or the bottom card to the top. The lists are turned at once,
// and the animation only catches up with them.
void HXNoteCardsController::moveCard(HXNoteCardLayer* card, GFPoint direction, double duration) {
    // Decided before the lists turn. A lone card is both top and bottom and counts as the top.
    const bool fromTop = card == topNoteCard();
    if (!card || (!fromTop && card != bottomNoteCard())) {
        RVU_ASSERT_FAILURE("-[HXNoteCardsController p_completeDrag:]", "shouldn't complete dragging anything other than the top or bottom note cards");
        return;
    }
    Ref<HXNoteCardLayer> moved(card);
    topNoteCard()->reset();
    if (fromTop) {
        moveLastToFirst(_noteCards);
        moveLastToFirst(_noteCardInfos);
    } else {
        moveFirstToLast(_noteCards);
        moveFirstToLast(_noteCardInfos);
    }
    // After a turn one layer shows the wrong info. With layers showing cards 0, 1, 8, 9 of ten,
    // top to bottom gives layers 9, 0, 1, 8 where 9, 0, 7, 8 belong, so slot 2 is stale. Bottom to
    // top gives 1, 8, 9, 0 instead of 1, 2, 9, 0, so slot 1 is. The refill waits for the move to
    // finish.
    _delayedUpdateNoteCardIndex = fromTop ? 2 : 1;
    int64_t newIndex = 0;
    for (size_t i = 0; i < _noteCards.size(); ++i) {
        // The moved card flies on its own path below. The others shift by one place in half the
        // time, 0.3 of 0.6 seconds.
        if (_noteCards[i] == moved) newIndex = int64_t(i);
        else _noteCards[i]->setCardIndex_animated_duration(int64_t(i), true, duration * 0.5);
    }
    // The completion can run after the controller is gone, so it holds only a weak reference.
    Weak<HXNoteCardsController> weak(this);
    moved->completeDragInDirection_newCardIndex_animated_duration_completion(direction, newIndex, true, duration, [weak] {
        Ref<HXNoteCardsController> self = weak.lock();
        if (!self) return;
        self->applyDelayedUpdate();
        // When the bottom card came up, the former top lies just beneath it and may still show its
        // back, so it is turned front up, ready for its next turn.
        if (self->_noteCards.size() >= 2)
            if (HXNoteCardLayer* below = self->_noteCards[self->_noteCards.size() - 2].get(); below->isFlipped()) below->setFlipped(false);
    });
    // The layer tree has to follow the order of _noteCards, because the last sublayer is drawn
    // uppermost and cardAtPoint searches by that order.
    if (fromTop) _noteCardsLayer->insertSublayer_atIndex(moved.get(), 0);
    else _noteCardsLayer->addSublayer(moved.get());
    const std::vector<Ref<UXLayer>>& subs = _noteCardsLayer->sublayers();
    if (subs.empty() || subs.back().get() != topNoteCard() || subs.front().get() != bottomNoteCard())
        RVU_ASSERT_FAILURE("-[HXNoteCardsController p_completeDrag:]", "note cards are out of order");
}

void HXNoteCardsController::animateTopCardToBottomInDirection(GFPoint direction) {
    if (_dragOffset.x != 0 || _dragOffset.y != 0) RVU_ASSERT_FAILURE("-[HXNoteCardsController animateTopCardToBottomInDirection:]", "need to reset _dragOffset here");
    // Has to run before the move, which sets a pending slot of its own and would overwrite the old
    // one.
    applyDelayedUpdate();
    if (HXNoteCardLayer* top = topNoteCard()) moveCard(top, direction, kMoveDuration);
}

void HXNoteCardsController::animateBottomCardToTopInDirection(GFPoint direction) {
    if (_dragOffset.x != 0 || _dragOffset.y != 0) RVU_ASSERT_FAILURE("-[HXNoteCardsController animateBottomCardToTopInDirection:]", "need to reset _dragOffset here");
    applyDelayedUpdate();
    if (HXNoteCardLayer* bottom = bottomNoteCard()) moveCard(bottom, direction, kMoveDuration);
}

void HXNoteCardsController::beginDragAtPoint(GFPoint point) {
    applyDelayedUpdate();
    beginDraggingCard(cardAtPoint(point), point);
}

void HXNoteCardsController::beginDraggingTopCardAtPoint(GFPoint point) {
    applyDelayedUpdate();
    beginDraggingCard(topNoteCard(), point);
}

void HXNoteCardsController::beginDraggingBottomCardAtPoint(GFPoint point) {
    applyDelayedUpdate();
    beginDraggingCard(bottomNoteCard(), point);
}

// Without a card under the point or an attached host no drag starts, and the later drag calls then
// move no card.
void HXNoteCardsController::beginDraggingCard(HXNoteCardLayer* card, GFPoint point) {
    Ref<UXView> host = _hostView.lock();
    if (!card || !host) return;
    _draggingNoteCard = Ref<HXNoteCardLayer>(card);
    const GFPoint inCard = card->convertPoint_fromLayer(point, host->layer());
    const GFRect b = card->bounds();
    // The anchor is measured from the card's centre: on an 895 by 614 card with its origin at
    // zero, a grab at (547.5, 307) gives (100, 0).
    card->setDragAnchor({inCard.x - GFRectGetMidX(b), inCard.y - GFRectGetMidY(b)});
}

// The offset is in the host's points; the cards move in the deck's, which the dynamic scale divides.
void HXNoteCardsController::setDragOffset(GFPoint offset) {
    const GFSize area = _noteCardsLayer->bounds().size;
    // Checked before anything is stored, as the division below needs a usable scale.
    if (!usableScale(_dynamicScale) || !(area.width > 0) || !(area.height > 0)) return;
    _dragOffset = offset;
    // At a dynamic scale of 1.5, 30 host points become 20 deck units, which show as 30 again, so
    // the card stays under the pointer.
    if (_draggingNoteCard) _draggingNoteCard->setDragOffset({offset.x / _dynamicScale, offset.y / _dynamicScale});
    for (const Ref<HXNoteCardLayer>& card : _noteCards)
        if (card != _draggingNoteCard) card->updateTransformAnimated_duration(false, 0);
    // Offsets arrive many times during a drag. Testing for the resting state starts the pop once
    // instead of restarting it with each one.
    if (_draggingNoteCard && _draggingNoteCard->isTopCard() && _draggingNoteCard->poppedState() == HXNoteCardLayer::kResting)
        _draggingNoteCard->popAnimated_duration(true, kPopDuration);
}

// Ends a drag either by moving the card to the other end of the deck or by letting it slide back.
// force skips both the distance test and the test for a second card.
void HXNoteCardsController::completeDrag(GFPoint direction, bool force) {
    // Cleared even when no card is held, since the animate methods expect a zero offset.
    _dragOffset = {0, 0};
    Ref<HXNoteCardLayer> card = _draggingNoteCard;
    if (!card) return;
    if (force || (card->draggedPastThreshold() && noteCardLayerCount() > 1)) {
        moveCard(card.get(), direction, kMoveDuration);
    } else {
        card->cancelDragAnimated_duration(true, kCancelDuration);
        for (const Ref<HXNoteCardLayer>& other : _noteCards)
            if (other != card) other->updateTransformAnimated_duration(true, kCancelDuration);
    }
    // Undoes the pop that setDragOffset started, whether the card moved or slid back.
    const int32_t popped = card->poppedState();
    if (popped == HXNoteCardLayer::kPopping || popped == HXNoteCardLayer::kPopped) card->unpopAnimated_duration(true, kPopDuration);
    _draggingNoteCard = nullptr;
}

void HXNoteCardsController::endDragInDirection(GFPoint direction) { completeDrag(direction, false); }
void HXNoteCardsController::forceSwipeInDirection(GFPoint direction) { completeDrag(direction, true); }

// --- Card-layer delegate ---------------------------------------------------------------------------------

GFPoint HXNoteCardsController::shuffleOffset(bool odd) {
    Ref<UXView> host = _hostView.lock();
    // Cards travel one full host width, to the left for odd ones and to the right for the rest.
    // With no host the distance is zero.
    const double w = host ? host->bounds().size.width : 0;
    return odd ? GFPoint{-w, 0} : GFPoint{w, 0};
}

// The host's width in deck units: 1200 points at a dynamic scale of 1.5 is 800 units, which the
// scale turns back into 1200 on screen.
double HXNoteCardsController::offscreenNoteDistance() {
    Ref<UXView> host = _hostView.lock();
    const double w = host ? host->bounds().size.width : 0;
    return usableScale(_dynamicScale) ? w / _dynamicScale : w;
}

void HXNoteCardsController::noteCardWillUnsettle(HXNoteCardLayer* card) {
    // The real views don't follow a moving layer, so the top card gets its own layers back before
    // it leaves its resting place. Other cards have no views to swap.
    if (card && card->isTopCard()) makeTopCardNonInteractive();
}

void HXNoteCardsController::noteCardDidSettle(HXNoteCardLayer* card) {
    if (card && card->isTopCard()) makeTopCardInteractive();
}

// Puts real views over the resting top card's interactive layers. It does nothing if views are
// already in place, outside mode 0 or without a host, so it can be called repeatedly.
void HXNoteCardsController::makeTopCardInteractive() {
    if (!_interactiveViewsToLayers.empty() || _scalingMode != 0) return;
    HXNoteCardLayer* top = topNoteCard();
    Ref<UXView> host = _hostView.lock();
    if (!top || !host) return;
    Weak<HXNoteCardsController> weak(this);
    OBDictionary options;
    // Handed to the layers so that a view with a scroller can report it. The block may outlive the
    // controller, so it holds a weak reference and records the scroll view only while the
    // controller exists.
    options.set("scrollViewBlock", OBValue(Ref<OBObject>(OBBlock::make(std::function<void(UXScrollView*)>([weak](UXScrollView* scroll) {
                    if (!scroll) return;
                    scroll->flashScrollIndicators();
                    if (Ref<HXNoteCardsController> self = weak.lock()) self->_topScrollView = Weak<UXScrollView>(scroll);
                })))));
    for (const Ref<UXLayer>& layer : top->interactiveLayers()) {
        auto* swappable = dynamic_cast<HXLayerInteracting*>(layer.get());
        if (!swappable) continue;
        // Layout must be up to date before the swap, because the view's frame is taken from the
        // layer's.
        layer->layoutIfNeeded();
        Ref<UXView> view = swappable->swapIntoView(&options);
        if (!view) continue;
        // A layer's frame is in its superlayer's coordinates, so the conversion to the host starts
        // there.
        if (UXLayer* super = layer->superlayer()) view->setFrame(super->convertRect_toLayer(layer->frame(), host->layer()));
        host->addSubview(view.get());
        // Hidden so that the same content isn't drawn twice. The pair stored next is what
        // makeTopCardNonInteractive uses to undo this.
        layer->setHidden(true);
        _interactiveViewsToLayers.emplace_back(view, layer);
    }
    // The body now lays out in its real view; the face's colour bar follows what it shows there.
    top->upwardFacingLayer()->setNeedsLayout();
    top->upwardFacingLayer()->layoutIfNeeded();
}

// Reverses makeTopCardInteractive for each stored pair. Having nothing to undo is fine, so callers
// needn't check first.
void HXNoteCardsController::makeTopCardNonInteractive() {
    if (_interactiveViewsToLayers.empty()) return;
    for (auto& [view, layer] : _interactiveViewsToLayers) {
        // The layer gets its view back before that view leaves the host, and it is shown again
        // only after that.
        if (auto* swappable = dynamic_cast<HXLayerInteracting*>(layer.get())) swappable->swapOutOfView(view.get());
        view->removeFromSuperview();
        layer->setHidden(false);
    }
    _topScrollView = Weak<UXScrollView>();
    // An empty list is what allows makeTopCardInteractive to run again.
    _interactiveViewsToLayers.clear();
}

// Other code reaches these members by the names given here, so a renamed string fails only at run
// time. For dispatched entries the impl_ method must be the one registered: the public method
// sends the selector, so registering that one would make it call itself without end.
void HXNoteCardsController::obRegister(OBRegistry& r) {
    using C = HXNoteCardsController;
    // Being optional, this method may be left out by a delegate.
    r.protocol("HXNoteCardsControllerDelegate").optional<void(OBObject*)>("noteCardsControllerUpdatedTopCardFrame:");
    r.def<C, OBObject>("HXNoteCardsController")
        .factory({})
        .adopts("HXNoteCardLayerDelegate")
        .adopts("HXStudyOptionsObserver")
        .ivar("_noteCards", &C::_noteCards)
        .ivar("_noteCardsView", &C::_noteCardsView)
        .ivar("_scalingMode", &C::_scalingMode)
        .ivar("_layoutScale", &C::_layoutScale)
        .ivar("_dynamicScale", &C::_dynamicScale)
        .ivar("_options", &C::_options)
        .ivar("_isShufflingCards", &C::_isShufflingCards)
        .exposed("p_topNoteCard", &C::topNoteCard)
        .exposed("p_topNoteCardInfo", &C::p_topNoteCardInfo)
        .dispatched("p_noteCardsForInfos:", &C::impl_p_noteCardsForInfos)
        .dispatched("p_handleDelayedCardUpdate", &C::impl_p_handleDelayedCardUpdate)
        .exposed("noteCardCount", &C::noteCardCount)
        .exposed("showingMultipleCards", &C::showingMultipleCards)
        .exposed("canFlipTopCard", &C::canFlipTopCard)
        .exposed("flipTopCard", &C::flipTopCard)
        .exposed("shuffleCards", &C::shuffleCards)
        .exposed("animateTopCardToBottomInDirection:", &C::animateTopCardToBottomInDirection)
        .exposed("animateBottomCardToTopInDirection:", &C::animateBottomCardToTopInDirection)
        .dispatched("detachFromView:", &C::impl_detachFromView)
        .exposed("setScalingMode:", &C::setScalingMode)
        .exposed("zoomOutAndFadeCards:duration:", &C::zoomOutAndFadeCards_duration)
        .exposed("frameForTopCardInHostView", &C::frameForTopCardInHostView)
        .exposed("frameForBottomCardInHostView", &C::frameForBottomCardInHostView)
        .exposed("bookPageIndexForTopCard", &C::bookPageIndexForTopCard)
        .exposed("topNoteCardIsFlipped", &C::topNoteCardIsFlipped)
        .exposed("isDraggingTopCard", &C::isDraggingTopCard)
        .exposed("noteCardLayerCount", &C::noteCardLayerCount)
        .exposed("offscreenNoteDistance", &C::offscreenNoteDistance);
}
