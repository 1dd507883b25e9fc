// The deck's animated changes: a chapter slides out sideways and the next slides in; a shuffle sends the
// shown cards to their new places; a filter change flies leaving cards out and joining cards in while the
// others move. Each ends with the layers recreated from the filtered deck, the rest state.

#include "HXNoteCardsController.h"

#include "HXNoteCardInfo.h"
#include "HXNoteCardLayer.h"
#include "HXStudyOptions.h"

#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <memory>

namespace {
constexpr double kChapterDuration = 0.5, kFlyDuration = 0.5, kFilterMoveDuration = 0.75, kRecreationDelay = 0.75;

using Infos = std::vector<Ref<OBObject>>;
using Cards = std::vector<Ref<HXNoteCardLayer>>;

bool contains(const Infos& infos, const OBObject* info) {
    return std::any_of(infos.begin(), infos.end(), [info](const Ref<OBObject>& i) { return i.get() == info; });
}

void eraseInfo(Infos& infos, const OBObject* info) {
    infos.erase(std::remove_if(infos.begin(), infos.end(), [info](const Ref<OBObject>& i) { return i.get() == info; }), infos.end());
}

// The infos of the first list that the second lacks.
Infos missingFrom(const Infos& from, const Infos& other) {
    Infos out;
    for (const Ref<OBObject>& info : from)
        if (!contains(other, info.get())) out.push_back(info);
    return out;
}

bool isEmptyDeck(const Infos& deck) {
    auto* info = deck.size() == 1 ? dynamic_cast<HXNoteCardInfo*>(deck.front().get()) : nullptr;
    return info && info->isEmptyCard();
}

bool holds(const Cards& cards, const HXNoteCardLayer* card) {
    return std::any_of(cards.begin(), cards.end(), [card](const Ref<HXNoteCardLayer>& c) { return c.get() == card; });
}

OBObject* infoOf(const HXNoteCardLayer* card) { return card->noteCardInfo().object.get(); }

int64_t ceilHalf(int64_t k) { return (k + 1) / 2; }
}  // namespace

struct HXNoteCardsController::FilterLayers {
    Cards added;    // fly in
    Cards removed;  // fly out
    Cards hidden;   // move hidden
};

// --- The delayed recreation ------------------------------------------------------------------------------

// The timer's block holds the deck weakly and the deck ends the timer: a recreation never outlives it.
void HXNoteCardsController::scheduleLayerRecreation() {
    cancelLayerRecreation();
    Weak<HXNoteCardsController> weak(this);
    _delayedRecreation = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kRecreationDelay, false, [weak](OBTimer*) {
        Ref<HXNoteCardsController> self = weak.lock();
        if (!self) return;
        self->_delayedRecreation = nullptr;
        self->recreateLayers();
    });
}

void HXNoteCardsController::cancelLayerRecreation() {
    if (!_delayedRecreation) return;
    _delayedRecreation->invalidate();
    _delayedRecreation = nullptr;
}

bool HXNoteCardsController::hasPendingLayerRecreation() const { return _delayedRecreation && _delayedRecreation->isValid(); }

// --- Chapter ---------------------------------------------------------------------------------------------

void HXNoteCardsController::chapterTransition(bool towardRight) {
    if (_noteCardInfos.empty()) {
        filterDeck();
        recreateLayers();
        return;
    }
    cancelLayerRecreation();
    makeTopCardNonInteractive();
    const GFPoint out{towardRight ? -1.0 : 1.0, 0};
    for (const Ref<HXNoteCardLayer>& card : _noteCards) card->setFilteredOut_direction_animated_duration_completion(true, out, true, kChapterDuration, {});
    // The old layers leave the list but stay in the tree until the recreation.
    _noteCards.clear();
    _draggingNoteCard = nullptr;
    _delayedUpdateNoteCardIndex = kNoSlot;
    filterDeck();
    const size_t count = std::min(_noteCardInfos.size(), kMaxLayers);
    for (size_t i = 0; i < count; ++i) {
        Ref<HXNoteCardLayer> card = makeCardLayer();
        _noteCards.push_back(card);
        _noteCardsLayer->addSublayer(card.get());
        card->setCardIndex(int64_t(i));
    }
    for (uint64_t slot : {3, 2, 1, 0}) populateSlot(slot);
    for (const Ref<HXNoteCardLayer>& card : _noteCards) card->setFilteredOut_direction(true, {-out.x, 0});
    Weak<HXNoteCardsController> weak(this);
    const HXNoteCardLayer* top = topNoteCard();
    for (const Ref<HXNoteCardLayer>& card : Cards(_noteCards)) {
        std::function<void()> done;
        if (card.get() == top) done = [weak] {
            if (Ref<HXNoteCardsController> self = weak.lock()) self->recreateLayers();
        };
        card->setFilteredOut_direction_animated_duration_completion(false, out, true, kChapterDuration, std::move(done));
    }
}

// --- Shuffle ---------------------------------------------------------------------------------------------

void HXNoteCardsController::shuffleTransition(std::function<void()> completion) {
    const size_t n = _noteCardInfos.size();
    if (n < 2) return;
    applyDelayedUpdate();
    orderUnfilteredDeck();
    struct Move {
        HXNoteCardLayer* card;
        uint64_t to;
        double delay, duration;
    };
    std::vector<Move> moves;
    if (n == 2) {
        HXNoteCardLayer *top = cardWithIndex(1), *other = cardWithIndex(0);
        const Ref<OBObject> oldTop = _noteCardInfos.back();
        filterDeck();
        const bool kept = _noteCardInfos.back() == oldTop;
        moves = {{top, kept ? 1u : 0u, 0, kept ? 0.5 : 0.625}, {other, kept ? 0u : 1u, 0.125, kept ? 0.5 : 0.375}};
    } else if (n == 3) {
        const Infos old = _noteCardInfos;
        filterDeck();
        for (int64_t p = 2; p >= 0; --p) {
            const auto at = std::find(_noteCardInfos.begin(), _noteCardInfos.end(), old[size_t(p)]);
            const int64_t q = at == _noteCardInfos.end() ? p : int64_t(at - _noteCardInfos.begin());
            moves.push_back({cardWithIndex(p), uint64_t(q), 0.125 * double(2 - p), 0.5 + 0.125 * double(p - q)});
        }
    } else {
        HXNoteCardLayer *l3 = cardWithIndex(3), *l2 = cardWithIndex(2), *l1 = cardWithIndex(1), *l0 = cardWithIndex(0);
        const Ref<OBObject> oldTop = _noteCardInfos.back(), oldBottom = _noteCardInfos.front();
        filterDeck();
        const bool topChanged = _noteCardInfos.back() != oldTop, bottomChanged = _noteCardInfos.front() != oldBottom;
        // The cards that come up from inside the deck show the new top and bottom.
        if (topChanged) populate(l2, _noteCardInfos.back().get());
        if (bottomChanged) populate(l1, _noteCardInfos.front().get());
        moves = {{l3, topChanged ? 2u : 3u, 0, topChanged ? 0.625 : 0.5},
                 {l2, topChanged ? 3u : 2u, 0.125, topChanged ? 0.375 : 0.5},
                 {l1, bottomChanged ? 0u : 1u, 0.25, bottomChanged ? 0.625 : 0.5},
                 {l0, bottomChanged ? 1u : 0u, 0.375, bottomChanged ? 0.375 : 0.5}};
    }
    moves.erase(std::remove_if(moves.begin(), moves.end(), [](const Move& m) { return !m.card; }), moves.end());
    makeTopCardNonInteractive();
    auto finished = std::make_shared<size_t>(0);
    const size_t expected = moves.size();
    Weak<HXNoteCardsController> weak(this);
    auto done = [weak, finished, expected, completion = std::move(completion)] {
        if (++*finished != expected) return;
        Ref<HXNoteCardsController> self = weak.lock();
        if (!self) return;
        self->recreateLayers();
        if (completion) completion();
    };
    for (const Move& m : moves) m.card->shuffleToIndex_animated_delay_duration_completion(m.to, true, m.delay, m.duration, done);
}

// --- Filter ----------------------------------------------------------------------------------------------

void HXNoteCardsController::filterTransition() {
    // No deck yet (the options changed before the first chapter): the first chapter builds it.
    if (_noteCardInfos.empty()) return;
    cancelLayerRecreation();
    applyDelayedUpdate();
    const Infos oldDeck = _noteCardInfos;
    filterDeck();
    if (isEmptyDeck(oldDeck) && isEmptyDeck(_noteCardInfos)) {
        recreateLayers();
        return;
    }
    makeTopCardNonInteractive();
    FilterLayers layers;
    if (_noteCardInfos.size() > oldDeck.size() || isEmptyDeck(oldDeck)) growDeckLayers(oldDeck, missingFrom(_noteCardInfos, oldDeck), layers);
    else shrinkDeckLayers(oldDeck, missingFrom(oldDeck, _noteCardInfos), layers);
    settleFilteredCards(layers);
    scheduleLayerRecreation();
}

// A card layer for a joining info: populated, off the deck, at the index, at that list position.
Ref<HXNoteCardLayer> HXNoteCardsController::addFilteredCard(OBObject* info, int64_t index, size_t at, bool lowest) {
    Ref<HXNoteCardLayer> card = makeCardLayer();
    if (lowest) _noteCardsLayer->insertSublayer_atIndex(card.get(), 0);
    else _noteCardsLayer->addSublayer(card.get());
    card->setCardIndex(index);
    populate(card.get(), info);
    card->setDragAnchor({0, 0});
    card->setDragOffset({0, 0});
    _noteCards.insert(_noteCards.begin() + std::ptrdiff_t(std::min(at, _noteCards.size())), card);
    return card;
}

// The deck grew (or the empty card gave way): new top, bottom and inner cards fly in over the old ones.
void HXNoteCardsController::growDeckLayers(const Infos& oldDeck, const Infos& added, FilterLayers& layers) {
    const Infos removed = missingFrom(oldDeck, _noteCardInfos);
    for (const Ref<HXNoteCardLayer>& card : _noteCards)
        if (contains(removed, infoOf(card.get()))) layers.hidden.push_back(card);
    const int64_t m = int64_t(_noteCardInfos.size());
    Infos fresh = _noteCardInfos, joining = added;
    auto take = [&](const Ref<OBObject>& info, int64_t index, auto at, bool flyIn) {
        Ref<OBObject> keep = info;
        Ref<HXNoteCardLayer> card = addFilteredCard(keep.get(), index, at(), false);
        card->setFilteredOut(true);
        if (flyIn) layers.added.push_back(card);
        eraseInfo(fresh, keep.get());
        eraseInfo(joining, keep.get());
    };
    if (!fresh.empty() && fresh.back() != oldDeck.back()) take(fresh.back(), std::min<int64_t>(m, 4), [&] { return _noteCards.size(); }, true);
    if (!fresh.empty() && fresh.front() != oldDeck.front()) take(fresh.front(), 0, [] { return size_t(0); }, true);
    if (!joining.empty())
        take(joining.back(), std::min<int64_t>(m - 1, 3), [&] { return _noteCards.empty() ? 0 : _noteCards.size() - 1; }, true);
    if (!joining.empty()) take(joining.front(), 1, [] { return size_t(1); }, true);
}

// The deck shrank or kept its size: leaving top, bottom and inner cards fly out; the kept ones move; cards
// from inside the deck fill the places left.
void HXNoteCardsController::shrinkDeckLayers(const Infos& oldDeck, const Infos& removed, FilterLayers& layers) {
    Infos old = oldDeck, fresh = _noteCardInfos, leaving = removed;
    size_t filled = 0;
    auto end = [&](bool top) {
        HXNoteCardLayer* card = top ? topNoteCard() : bottomNoteCard();
        if (old.empty() || !card || holds(layers.removed, card)) return;
        const Ref<OBObject> oldInfo = top ? old.back() : old.front();
        if (!fresh.empty() && (top ? fresh.back() : fresh.front()) == oldInfo) {
            eraseInfo(fresh, oldInfo.get());
            ++filled;
        } else {
            layers.removed.push_back(Ref<HXNoteCardLayer>(card));
            eraseInfo(leaving, oldInfo.get());
        }
        eraseInfo(old, oldInfo.get());
    };
    end(true);
    end(false);
    // The inner cards show a leaving card to fly out, or else a staying one.
    auto inner = [&](size_t position, bool first) {
        if (_noteCards.size() <= std::max<size_t>(position, 2)) return;
        HXNoteCardLayer* card = _noteCards[position].get();
        Infos& from = leaving.empty() ? fresh : leaving;
        if (from.empty()) return;
        const Ref<OBObject> info = first ? from.front() : from.back();
        populate(card, info.get());
        if (&from == &leaving) layers.removed.push_back(Ref<HXNoteCardLayer>(card));
        else ++filled;
        eraseInfo(from, info.get());
    };
    inner(1, true);
    if (_noteCards.size() >= 4) inner(2, false);
    for (bool fromEnd = true; filled < kMaxLayers && !fresh.empty(); fromEnd = !fromEnd, ++filled) {
        const Ref<OBObject> info = fromEnd ? fresh.back() : fresh.front();
        addFilteredCard(info.get(), 1, _noteCards.size(), true);
        eraseInfo(fresh, info.get());
    }
    auto rank = [this](const Ref<HXNoteCardLayer>& card) {
        const auto at = std::find(_noteCardInfos.begin(), _noteCardInfos.end(), Ref<OBObject>(infoOf(card.get())));
        return at == _noteCardInfos.end() ? INT64_MAX : int64_t(at - _noteCardInfos.begin());
    };
    std::stable_sort(_noteCards.begin(), _noteCards.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
}

// The leaving cards go off the list; the rest take the indexes of a deck of their number and move there.
void HXNoteCardsController::settleFilteredCards(const FilterLayers& layers) {
    _noteCards.erase(std::remove_if(_noteCards.begin(), _noteCards.end(), [&](const auto& c) { return holds(layers.removed, c.get()); }),
                     _noteCards.end());
    const int64_t k = int64_t(_noteCards.size());
    for (int64_t i = 0; i < k; ++i) {
        const int64_t index = i == k - 1 ? std::min<int64_t>(k - 1, 3) : i == 0 ? 0 : i < ceilHalf(k) ? 1 : 2;
        HXNoteCardLayer* card = _noteCards[size_t(i)].get();
        if (holds(layers.added, card)) card->setCardIndex(index);
        else card->setCardIndex_forceHidden_animated_duration(index, holds(layers.hidden, card), true, kFilterMoveDuration);
    }
    for (const Ref<HXNoteCardLayer>& card : layers.added) card->setFilteredOut_direction_animated_duration_completion(false, {1, 0}, true, kFlyDuration, {});
    for (const Ref<HXNoteCardLayer>& card : layers.removed) card->setFilteredOut_direction_animated_duration_completion(true, {1, 0}, true, kFlyDuration, {});
}

// --- The study options' notices --------------------------------------------------------------------------

void HXNoteCardsController::studyOptionsWillChangeShuffle(HXStudyOptions*) {
    if (!_isShufflingCards) recreateLayers();
}

void HXNoteCardsController::studyOptionsDidChangeShuffle(HXStudyOptions* options) {
    if (_isShufflingCards) return;
    if (_noteCardInfos.empty()) return;
    if (_noteCardInfos.size() < 2) {
        // Nothing to animate, but the cards hidden now must come back in the order the option says.
        orderUnfilteredDeck();
        filterDeck();
        recreateLayers();
        return;
    }
    _isShufflingCards = true;
    const bool noted = options && options->shuffle();
    Weak<HXNoteCardsController> weak(this);
    Weak<HXStudyOptions> watched(options);
    shuffleTransition([weak, watched, noted] {
        Ref<HXNoteCardsController> self = weak.lock();
        if (!self) return;
        self->_isShufflingCards = false;
        // The option changed again during the animation: catch up with its latest value.
        Ref<HXStudyOptions> now = watched.lock();
        if (!now || now->shuffle() == noted) return;
        self->studyOptionsWillChangeShuffle(now.get());
        self->studyOptionsDidChangeShuffle(now.get());
    });
}

void HXNoteCardsController::studyOptionsWillChangeFilterOptions(HXStudyOptions*) { recreateLayers(); }

void HXNoteCardsController::studyOptionsDidChangeFilterOptions(HXStudyOptions*) { filterTransition(); }
