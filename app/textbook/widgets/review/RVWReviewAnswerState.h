#pragma once
// One question's answer as the reader left it, archived into the question's
// stored response. A stored state is never changed: every change of an answer
// stores a new state object.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string_view>

class OBCoder;
class OBRegistry;

inline constexpr std::string_view RVWReviewAnswerStateVersionKey = "RVWReviewAnswerStateVersion";

class RVWReviewAnswerState : public OBObject, public OBSecureCoding {
public:
    static Ref<RVWReviewAnswerState> make() { return adopt(new RVWReviewAnswerState()); }

    uint64_t version() const noexcept { return _version; }
    virtual bool hasUserSelected() const { return false; }

    // The version is read when present and never written.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

protected:
    RVWReviewAnswerState() = default;

private:
    uint64_t _version = 0;
};
