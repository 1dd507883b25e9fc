/*
 * Reads the version of a stored answer and registers the base answer state with the runtime. The
 * associative and matching states run this coding before their own.
 */
#include "app/textbook/widgets/review/RVWReviewAnswerState.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWReviewAnswerState);

void RVWReviewAnswerState::encodeWithCoder(OBCoder*) {}

bool RVWReviewAnswerState::initWithCoder(OBCoder* coder) {
    if (coder && coder->containsValueForKey(RVWReviewAnswerStateVersionKey)) {
        const int64_t version = coder->decodeInt64ForKey(RVWReviewAnswerStateVersionKey);
        // A negative version becomes 0; cast straight to the unsigned field, -1 would turn into
        // 18446744073709551615.
        _version = version > 0 ? uint64_t(version) : 0;
    }
    // A missing version is no failure: the field keeps its 0.
    return true;
}

void RVWReviewAnswerState::obRegister(OBRegistry& r) {
    using C = RVWReviewAnswerState;
    r.def<C, OBObject>("RVWReviewAnswerState")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("OBSecureCoding")
        .exposed("hasUserSelected", &C::hasUserSelected)
        .exposed("encodeWithCoder:", &C::encodeWithCoder)
        .exposed("initWithCoder:", &C::initWithCoder)
        .classMethod("supportsSecureCoding", &C::supportsSecureCoding);
}
