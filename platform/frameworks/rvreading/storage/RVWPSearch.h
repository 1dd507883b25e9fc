#pragma once
// A search of a storage's text done in steps: each `continueSearch` looks at a
// bounded number of starting positions, so a long text never holds up its
// caller; a match across two steps is found whole. Hits arrive in text order.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <functional>
#include <string>

class OBRegistry;
class RVWPSearchReference;
class RVWPStorage;

enum RVWPSearchOptions : uint64_t {
    RVWPSearchOptionCaseInsensitive = 1,
    RVWPSearchOptionWholeWords = 2,
};

class RVWPSearch : public OBObject {
public:
    using HitBlock = std::function<void(RVWPSearchReference* hit)>;
    static Ref<RVWPSearch> make(RVWPStorage* storage, OBRange range, std::u16string needle, uint64_t options,
                                HitBlock onHit, uint64_t positionsPerStep);

    // "continueSearch": one step; answers isComplete afterwards.
    bool continueSearch();
    bool isComplete() const noexcept { return _complete; }
    uint64_t hitCount() const noexcept { return _hits; }
    // The first starting position not yet looked at: a step that moves neither
    // this nor the hit count made no progress.
    uint64_t searchLocation() const noexcept { return _cursor; }

    static void obRegister(OBRegistry&);

private:
    RVWPSearch() = default;
    Weak<RVWPStorage> _storage;
    OBRange _range{};
    std::u16string _needle;
    uint64_t _options = 0;
    HitBlock _onHit;
    uint64_t _step = 4096;
    uint64_t _cursor = 0;
    uint64_t _hits = 0;
    bool _complete = false;
};
