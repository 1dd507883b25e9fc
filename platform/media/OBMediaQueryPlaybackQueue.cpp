/*
 * Turns the words of a set-playback-queue command into a query by persistent identifier and an
 * optional starting item. Words that are not positive numbers are skipped, the remaining numbers
 * become one filter, and the starting item is looked up at once by a query of its own. The main
 * query is only stored, for the receiver to run.
 */
#include "OBMediaQueryPlaybackQueue.h"

#include "platform/core/OBRuntime.h"

#include <charconv>

OB_REGISTERS(OBMediaQueryPlaybackQueue);

namespace {

// The whole word must be a positive number: 1e3 stops at the e, -3 fails the range check, and an
// empty or overflowing word gives an error.
std::optional<int64_t> persistentIDIn(std::string_view text) {
    int64_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

}  // namespace

Ref<OBMediaQueryPlaybackQueue> OBMediaQueryPlaybackQueue::makeWithQuery_firstItem(Ref<OBMediaQuery> query, Ref<OBMediaItem> firstItem) {
    Ref<OBMediaQueryPlaybackQueue> q = adopt(new OBMediaQueryPlaybackQueue());
    q->_query = std::move(query);
    q->_namesFirstItem = bool(firstItem);
    q->_firstItem = std::move(firstItem);
    return q;
}

Ref<OBMediaQueryPlaybackQueue> OBMediaQueryPlaybackQueue::makeWithIdentifiers(const std::vector<std::string>& identifiers) {
    std::vector<OBValue> ids;
    std::optional<int64_t> first;
    bool namesFirst = false;
    for (size_t i = 0; i < identifiers.size() && i < MaximumIdentifiers; ++i) {
        std::string_view word = identifiers[i];
        const bool isFirst = word.starts_with("first=");
        if (isFirst) word.remove_prefix(6);
        std::optional<int64_t> id = persistentIDIn(word);
        // Set before the number is checked, so first=x still counts as naming an item. Of several
        // valid first= words the last one wins.
        namesFirst |= isFirst;
        if (!id) continue;
        if (isFirst) first = id;
        ids.emplace_back(*id);
    }
    if (ids.empty() && !namesFirst) return nullptr;
    // addFilterPredicate refuses an empty list, which would leave the query unfiltered. The value
    // 0 fills the gap, as parsed identifiers are above 0.
    Ref<OBMediaQuery> query = OBMediaQuery::make();
    // No number at all: a query that matches nothing.
    query->addFilterPredicate("persistentID", ids.empty() ? std::vector<OBValue>{OBValue(int64_t(0))} : ids);
    Ref<OBMediaItem> firstItem;
    if (first) {
        Ref<OBMediaQuery> one = OBMediaQuery::make();
        one->addFilterPredicate("persistentID", {OBValue(*first)});
        std::vector<Ref<OBMediaItem>> found = one->items();
        if (!found.empty()) firstItem = found.front();
    }
    Ref<OBMediaQueryPlaybackQueue> q = makeWithQuery_firstItem(std::move(query), std::move(firstItem));
    // The factory sets this from the item alone, so a named but unknown item would read as not
    // named.
    q->_namesFirstItem = namesFirst;
    return q;
}

std::string OBMediaQueryPlaybackQueue::description() const {
    return "<OBMediaQueryPlaybackQueue first=" + (_firstItem ? std::to_string(_firstItem->persistentID()) : std::string(_namesFirstItem ? "unknown" : "none")) +
           ">";
}

void OBMediaQueryPlaybackQueue::obRegister(OBRegistry& r) {
    r.def<OBMediaQueryPlaybackQueue, OBObject>("OBMediaQueryPlaybackQueue")
        .factory(nullptr)
        .exposed("query", &OBMediaQueryPlaybackQueue::query)
        .exposed("firstItem", &OBMediaQueryPlaybackQueue::firstItem);
}
