#pragma once
// The study deck of one chapter: a card per highlight of the unit's content nodes and one per glossary term
// the unit uses, ordered or shuffled, filtered by the study options, at most four card layers on screen. It
// moves cards between the top and the bottom of the deck, flips the top card, drags it, swaps the top card's
// scrolling body and buttons into real views while it rests, and animates chapter, shuffle and filter
// changes (HXNoteCardsController+Transitions.cpp). Main thread only.
//
// Slots tie layers to deck positions: slot 0 is the first layer and card 0 (the bottom), slot 1 the second
// layer and card 1, slot 2 the second-to-last layer and card n-2, slot 3 the last layer and the top card.

#include "HXNoteCardLayerDelegate.h"
#include "HXNoteCardsControllerDelegate.h"
#include "HXStudyOptionsObserver.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

#include <functional>
#include <vector>

class HXDocumentRoot;
class HXModelContentNode;
class HXNavigationUnit;
class HXNoteCardInfo;
class HXNoteCardLayer;
class HXStudyOptions;
class OBRegistry;
class OBTimer;
class UXLayer;
class UXScrollView;
class UXView;

class HXNoteCardsController : public OBObject, public HXNoteCardLayerDelegate, public HXStudyOptionsObserver {
public:
    static constexpr uint64_t kNoSlot = uint64_t(INT64_MAX);
    static constexpr size_t kMaxLayers = 4;

    // "initWihxDocumentRoot:"; a nil root is reported and gives none.
    static Ref<HXNoteCardsController> makeWithDocumentRoot(HXDocumentRoot* root);
    ~HXNoteCardsController() override;

    void attachToView(UXView* view);
    void detachFromView(UXView* view);
    void updateWithNavigationUnit_contentNode(HXNavigationUnit* unit, HXModelContentNode* node);
    // The deck's cards before filtering, in deck order (the last on top); the deck is then filtered and drawn.
    void setUnfilteredNoteCardInfos(std::vector<Ref<OBObject>> infos);
    void updateFrame_insets_animated_duration(GFRect frame, GFEdgeInsets insets, bool animated, double duration);
    int32_t scalingMode() const noexcept { return _scalingMode; }
    void setScalingMode(int32_t mode);

    size_t noteCardCount() const noexcept { return _noteCardInfos.size(); }
    bool showingMultipleCards() const;
    bool canFlipTopCard() const;
    bool topNoteCardIsFlipped() override;
    bool isTopCardAtPoint(GFPoint point) const;
    bool isBottomCardAtPoint(GFPoint point) const;
    bool isPointInsideTopCardFlipGlyph(GFPoint point) const;
    int64_t bookPageIndexForTopCard() const;
    GFRect frameForTopCardInHostView() const;
    GFRect frameForBottomCardInHostView() const;
    GFRect frameForTopCardPageNumberInHostView() const;
    GFRect frameForTopCardFlipGlyphInHostView() const;
    bool isTopCardPageNumberPressed() const;
    bool isTopCardFlipAffordancePressed() const;
    bool draggingTopCard() const;
    bool isDraggingTopCard() override { return draggingTopCard(); }
    UXScrollView* topScrollView() const;
    HXStudyOptions* studyOptions() const noexcept { return _options.get(); }
    const std::vector<Ref<HXNoteCardLayer>>& noteCards() const noexcept { return _noteCards; }
    const std::vector<Ref<OBObject>>& noteCardInfos() const noexcept { return _noteCardInfos; }
    HXNoteCardLayer* topNoteCard() const;
    HXNoteCardLayer* bottomNoteCard() const;
    HXNoteCardInfo* topNoteCardInfo() const;
    OBObject* p_topNoteCardInfo() const;
    // The card layers showing the infos, in the infos' order.
    std::vector<Ref<HXNoteCardLayer>> p_noteCardsForInfos(const std::vector<Ref<OBObject>>& infos);
    // Fills the slot a move left showing the wrong card.
    void p_handleDelayedCardUpdate();
    double layoutScale() const noexcept { return _layoutScale; }
    double dynamicScale() const noexcept { return _dynamicScale; }
    GFSize minCardSize() const noexcept { return _minCardSize; }
    void setMinCardSize(GFSize size) { _minCardSize = size; }
    GFSize maxCardSize() const noexcept { return _maxCardSize; }
    void setMaxCardSize(GFSize size) { _maxCardSize = size; }
    UXView* noteCardsView() const noexcept { return _noteCardsView.get(); }
    const std::vector<std::pair<Ref<UXView>, Ref<UXLayer>>>& interactiveViews() const noexcept { return _interactiveViewsToLayers; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    OBWeakDelegate<HXNoteCardsControllerDelegate>::Held delegate() const { return _delegate.lock(); }
    // Whether a filter change's recreation of the layers is still to come.
    bool hasPendingLayerRecreation() const;

    // The deck's order at rest: glossary cards, then highlights, then the empty card, each kind by its own
    // comparison, so the last (the top) is the first highlight in reading order.
    static void sortNoteCardInfos(std::vector<Ref<OBObject>>& infos);

    void flipTopCard();
    void handleTopCardPageNumberHovered(bool on);
    void handleTopCardPageNumberPressed(bool on);
    void handleTopCardFlipAffordanceHovered(bool on);
    void handleTopCardFlipAffordancePressed(bool on);
    void shuffleCards();
    void animateTopCardToBottomInDirection(GFPoint direction);
    void animateBottomCardToTopInDirection(GFPoint direction);
    void beginDragAtPoint(GFPoint point);
    // The top or the bottom card, whatever lies under the point.
    void beginDraggingTopCardAtPoint(GFPoint point);
    void beginDraggingBottomCardAtPoint(GFPoint point);
    void setDragOffset(GFPoint offset);
    void endDragInDirection(GFPoint direction);
    void forceSwipeInDirection(GFPoint direction);
    // In: each card from 0.85 with the darker background to full size; out: each card down to 0.85.
    void zoomOutAndFadeCards_duration(bool in, double duration);

    // HXNoteCardLayerDelegate
    GFPoint shuffleOffset(bool odd) override;
    double offscreenNoteDistance() override;
    void noteCardWillUnsettle(HXNoteCardLayer* card) override;
    void noteCardDidSettle(HXNoteCardLayer* card) override;
    uint64_t noteCardLayerCount() override { return std::min(_noteCards.size(), kMaxLayers); }
    GFPoint dragOffset() override { return _dragOffset; }

    // HXStudyOptionsObserver: each change puts the deck at rest first, then animates to the new deck.
    void studyOptionsWillChangeShuffle(HXStudyOptions* options) override;
    void studyOptionsDidChangeShuffle(HXStudyOptions* options) override;
    void studyOptionsWillChangeFilterOptions(HXStudyOptions* options) override;
    void studyOptionsDidChangeFilterOptions(HXStudyOptions* options) override;

    // The perspective transform of the deck at a scale.
    static UXTransform3D perspectiveTransformForScale(double scale);

    static void obRegister(OBRegistry&);

private:
    std::vector<Ref<HXNoteCardLayer>> impl_p_noteCardsForInfos(const std::vector<Ref<OBObject>>&);
    void impl_p_handleDelayedCardUpdate();
    void impl_detachFromView(UXView*);
    HXNoteCardsController() = default;
    std::vector<Ref<OBObject>> buildDeck(HXNavigationUnit* unit);
    void orderUnfilteredDeck();
    void rotateToContentNode(HXModelContentNode* node);
    void filterDeck();
    void recreateLayers();
    Ref<HXNoteCardLayer> makeCardLayer();
    HXNoteCardLayer* cardWithIndex(int64_t index) const;
    int64_t unitPosition(HXNavigationUnit* unit) const;

    // The animated changes of the deck; each ends with the layers recreated at rest.
    void chapterTransition(bool towardRight);
    void shuffleTransition(std::function<void()> completion);
    void filterTransition();
    struct FilterLayers;
    void growDeckLayers(const std::vector<Ref<OBObject>>& oldDeck, const std::vector<Ref<OBObject>>& added, FilterLayers& layers);
    void shrinkDeckLayers(const std::vector<Ref<OBObject>>& oldDeck, const std::vector<Ref<OBObject>>& removed, FilterLayers& layers);
    Ref<HXNoteCardLayer> addFilteredCard(OBObject* info, int64_t index, size_t at, bool lowest);
    void settleFilteredCards(const FilterLayers& layers);
    void scheduleLayerRecreation();
    void cancelLayerRecreation();
    void populate(HXNoteCardLayer* layer, OBObject* info);
    void populateSlot(uint64_t slot);
    void applyDelayedUpdate();
    void moveCard(HXNoteCardLayer* card, GFPoint direction, double duration);
    void completeDrag(GFPoint direction, bool force);
    HXNoteCardLayer* cardAtPoint(GFPoint point) const;
    void beginDraggingCard(HXNoteCardLayer* card, GFPoint point);
    void setLayoutScale(double scale);
    void setDynamicScale(double scale, bool animated, double duration);
    void makeTopCardInteractive();
    void makeTopCardNonInteractive();

    Weak<HXDocumentRoot> _documentRoot;
    Ref<HXNavigationUnit> _currentNavigationUnit;
    std::vector<Ref<HXNoteCardLayer>> _noteCards;
    std::vector<Ref<OBObject>> _noteCardInfos;
    std::vector<Ref<OBObject>> _noteCardInfosUnrotated;
    std::vector<Ref<OBObject>> _unfilteredNoteCardInfos;
    Weak<UXView> _hostView;
    Ref<UXView> _noteCardsView;
    Ref<UXLayer> _noteCardsLayer;
    Weak<UXScrollView> _topScrollView;
    int32_t _scalingMode = 0;
    double _layoutScale = 1.0;
    double _dynamicScale = 1.0;
    Ref<HXNoteCardLayer> _draggingNoteCard;
    GFPoint _dragOffset{0, 0};
    uint64_t _delayedUpdateNoteCardIndex = kNoSlot;
    Ref<HXStudyOptions> _options;
    bool _isShufflingCards = false;
    std::vector<std::pair<Ref<UXView>, Ref<UXLayer>>> _interactiveViewsToLayers;
    OBWeakDelegate<HXNoteCardsControllerDelegate> _delegate;
    GFRect _lastFrame = GFRectNull;
    GFEdgeInsets _lastInsets{};
    const HXNoteCardLayer* _framedCards = nullptr;  // the deck's bottom layer when the frame was last applied
    Ref<OBTimer> _delayedRecreation;  // its block holds the deck weakly, and the deck ends it
    GFSize _minCardSize{10, 10};
    GFSize _maxCardSize{895 * 4.0 / 3, 614 * 4.0 / 3};
};
