#pragma once
// Where the next target's layout starts: the character index, where the previous
// target would let a widow pull its last line down, and the list numbering there.
// The manager hands one back from each layout; none means the text ended.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>

class OBRegistry;
class RVWPTopicNumberHints;

class RVWPLayoutState : public OBObject {
public:
    static Ref<RVWPLayoutState> makeWithCharIndex_previousWidowIndex_topicNumbers(uint64_t charIndex,
                                                                                 uint64_t previousWidowIndex,
                                                                                 RVWPTopicNumberHints* topicNumbers);
    ~RVWPLayoutState() override;
    uint64_t charIndex() const noexcept { return _charIndex; }
    // The previous target's last line start when the next target may pull it down; not found otherwise.
    uint64_t previousWidowIndex() const noexcept { return _previousWidowIndex; }
    RVWPTopicNumberHints* topicNumbers() const noexcept { return _topicNumbers.get(); }
    // A destroyed state lays out nothing more.
    bool isDestroyed() const noexcept { return _destroyed; }
    void destroy();
    static void obRegister(OBRegistry&);

private:
    RVWPLayoutState() = default;
    uint64_t _charIndex = 0;
    uint64_t _previousWidowIndex = OBNotFound;
    Ref<RVWPTopicNumberHints> _topicNumbers;
    bool _destroyed = false;
};
