#pragma once
// The stored record of one question the reader has touched: the answer state
// (archived), whether it was checked, and the first and the latest score.

#include "platform/core/OBDate.h"
#include "platform/persist/OBManagedObject.h"

#include <optional>
#include <string>

class OBRegistry;
class RVWReviewAnswerState;

inline constexpr const char* RVWReviewResponseEntityName = "RVWReviewResponse";
// The longest stored answer state read back; a state of the most choices a question can have is a few KiB.
inline constexpr size_t RVWReviewAnswerStateMaximumArchiveLength = 256 * 1024;

class RVWReviewResponse : public OBManagedObject {
public:
    RVWReviewResponse() = default;

    std::string uniqueID() { return valueForKeyAs<std::string>("uniqueID"); }
    void setUniqueID(const std::string& identifier) { setValue_forKey(identifier, "uniqueID"); }
    // The stored state, read back from its archive; none when there is none or it does not read as an
    // answer state (the store is outside data), or is longer than any state could be. Which question it fits
    // is the question's to check.
    Ref<RVWReviewAnswerState> answerState();
    // None clears it. A state that cannot be archived is reported and clears it too.
    void setAnswerState(RVWReviewAnswerState* state);
    bool userHasCheckedAnswer();
    void setUserHasCheckedAnswer(bool checked) { setValue_forKey(checked, "userHasCheckedAnswer"); }
    // Scores read 0 to 1; a stored one that is not finite reads as none.
    std::optional<double> firstTimeScore() { return score("firstTimeScore"); }
    void setFirstTimeScore(std::optional<double> score) { setScore(score, "firstTimeScore"); }
    std::optional<double> lastTimeScore() { return score("lastTimeScore"); }
    void setLastTimeScore(std::optional<double> score) { setScore(score, "lastTimeScore"); }
    OBDate creationDate() { return valueForKey("creationDate").date(); }
    void setCreationDate(OBDate date) { setValue_forKey(date, "creationDate"); }
    OBDate modificationDate() { return valueForKey("modificationDate").date(); }
    void setModificationDate(OBDate date) { setValue_forKey(date, "modificationDate"); }

    static void obRegister(OBRegistry&);

private:
    std::optional<double> score(std::string_view key);
    void setScore(std::optional<double> score, std::string_view key);
    OBValue answerStateValue();
    void setAnswerStateValue(const OBValue& state);
};
