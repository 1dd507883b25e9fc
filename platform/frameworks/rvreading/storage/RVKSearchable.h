#pragma once
// A model object whose own text in-book search looks through: it starts a
// stepwise search of that text and continues it, hits arriving in the block.

#include "platform/frameworks/rvreading/storage/RVWPSearch.h"

#include <cstdint>
#include <string_view>

class OBRegistry;

class RVKSearchable {
public:
    virtual ~RVKSearchable() = default;
    // "searchForString:options:onHit:": none when the object holds no text to search.
    virtual Ref<RVWPSearch> searchForString_options_onHit(std::string_view needle, uint64_t options,
                                                          RVWPSearch::HitBlock onHit) = 0;
    // "continueSearch:": one more step of a search this object started.
    virtual void continueSearch(RVWPSearch* search) {
        if (search) search->continueSearch();
    }
};

void obRegisterSearchableProtocol(OBRegistry& r);
