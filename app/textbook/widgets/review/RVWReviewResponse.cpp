/*
 * Translates between the typed values callers use and the loosely typed ones in the managed
 * record. Each read checks the stored value's kind first and falls back to none or false, while an
 * empty OBValue is what clears a field. The answer state is kept as an archive and decoded anew on
 * each read, so a change to a returned state is stored only by passing it to setAnswerState.
 */
#include "app/textbook/widgets/review/RVWReviewResponse.h"

#include "app/textbook/widgets/review/RVWReviewAnswerState.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(RVWReviewResponse);

namespace {

constexpr std::string_view kAnswerStateKey = "answerState";

// The kinds a stored state may be; anything else in the archive is refused before it is made.
const std::vector<std::string>& answerStateClassNames() {
    // A new kind of state has to be listed here too: setAnswerState does not consult this list, so
    // it could store a state that answerState then refuses.
    static const std::vector<std::string> names = {"RVWReviewAnswerState", "RVWReviewMultiChoiceAnswerState",
                                                   "RVWReviewAssociativeAnswerState", "RVWReviewMatchingAnswerState"};
    return names;
}

}  // namespace

Ref<RVWReviewAnswerState> RVWReviewResponse::answerState() {
    const OBValue stored = valueForKey(kAnswerStateKey);
    // Length is tested before decoding, so an oversized archive costs no unarchiving: 262144 bytes
    // are still read, 262145 are not.
    if (!stored.isData() || stored.data().length() == 0 || stored.data().length() > RVWReviewAnswerStateMaximumArchiveLength)
        return nullptr;
    Ref<OBError> error;
    const OBValue state = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(answerStateClassNames(), stored.data(), &error);
    return state.objectAs<RVWReviewAnswerState>();
}

void RVWReviewResponse::setAnswerState(RVWReviewAnswerState* state) {
    if (!state) {
        setValue_forKey(OBValue(), kAnswerStateKey);
        return;
    }
    Ref<OBError> error;
    std::optional<OBData> archive =
        OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(state), true, &error);
    if (!archive)
        OBAssertionHandler::reportFormat("-[RVWReviewResponse setAnswerState:]", __FILE__, __LINE__,
                                         "Archiving the answer state failed: %s",
                                         error ? error->description().c_str() : "(null)");
    // Storing an empty value after a failure keeps the previous answer from passing for the
    // current one.
    setValue_forKey(archive ? OBValue(std::move(*archive)) : OBValue(), kAnswerStateKey);
}

OBValue RVWReviewResponse::answerStateValue() { return OBValue(answerState()); }

void RVWReviewResponse::setAnswerStateValue(const OBValue& state) {
    // A value holding no answer state turns into null and so clears the stored one. The temporary
    // Ref lives until the call returns, which keeps the raw pointer valid.
    setAnswerState(state.objectAs<RVWReviewAnswerState>().get());
}

bool RVWReviewResponse::userHasCheckedAnswer() {
    const OBValue checked = valueForKey("userHasCheckedAnswer");
    return checked.isNumber() && checked.boolValue();
}

std::optional<double> RVWReviewResponse::score(std::string_view key) {
    const OBValue stored = valueForKey(key);
    if (!stored.isNumber() || !std::isfinite(stored.doubleValue())) return std::nullopt;
    return stored.doubleValue();
}

void RVWReviewResponse::setScore(std::optional<double> score, std::string_view key) {
    // The test is for presence, not for value: a score of 0 is stored as 0, and only nullopt
    // clears the field.
    setValue_forKey(score ? OBValue(*score) : OBValue(), key);
}

void RVWReviewResponse::obRegister(OBRegistry& r) {
    using C = RVWReviewResponse;
    r.def<C, OBManagedObject>("RVWReviewResponse")
        .exposed("answerState", &C::answerStateValue)
        .exposed("setAnswerState:", &C::setAnswerStateValue);
}
