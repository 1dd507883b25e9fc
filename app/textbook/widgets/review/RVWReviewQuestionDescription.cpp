/*
 * Builds, changes and queries the persistent description of a review question. Creation by type
 * accepts a fixed list of type names, and the field setters go through one helper that announces
 * the change before writing. The cardinality is worked out from the type and the choices when it
 * is first asked for, then written back through key-value coding, so a read can modify the object.
 * The registration at the end supplies the names that such lookups by string depend on.
 */
#include "app/textbook/widgets/review/RVWReviewQuestionDescription.h"

#include "app/textbook/widgets/review/RVWReviewChoiceDescription.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>

OB_REGISTERS(RVWReviewQuestionDescription);

namespace {
// These strings are compared exactly, case included, and end up in the stored questionType.
// Changing one would leave descriptions stored with the old text without a derived cardinality.
constexpr const char* kMultichoice = "multichoice";
constexpr const char* kMultichoiceImage = "multichoice-image";
constexpr const char* kAssociativeToken = "associative-token";
constexpr const char* kAssociativeImage = "associative-image";
}  // namespace

Ref<RVWReviewQuestionDescription> RVWReviewQuestionDescription::makeWithContext(RVPObjectContext* context) {
    Ref<RVWReviewQuestionDescription> question = adopt(new RVWReviewQuestionDescription(context));
    // Goes through the setter, so even a fresh description has already announced a change.
    question->setChoiceDescriptions({});
    return question;
}

bool RVWReviewQuestionDescription::isKnownQuestionType(const std::string& type) {
    // Both the factory and questionCardinality depend on this set of types: one added here but not
    // there would be created and then keep a cardinality of 0.
    return type == kMultichoice || type == kMultichoiceImage || type == kAssociativeToken || type == kAssociativeImage;
}

Ref<RVWReviewQuestionDescription> RVWReviewQuestionDescription::createQuestionDescriptionForQuestionType_withContext(
    const std::string& type, RVPObjectContext* context) {
    // The check comes before anything is made, so an unknown type leaves no half-built question in
    // the context. setQuestionType itself does not check its argument.
    if (isKnownQuestionType(type)) {
        Ref<RVWReviewQuestionDescription> question = makeWithContext(context);
        obSetValueForKey(question.get(), OBValue(type), "questionType");  // through the setter, so it is a change
        return question;
    }
    // Reporting does not end the call; the caller still gets null and has to handle it.
    OBAssertionHandler::reportFormat("+[RVWReviewQuestionDescription createQuestionDescriptionForQuestionType:withContext:]",
                                     "Classes/Widgets/Review/RVWReviewQuestionDescription", 106, "Unknown question type: %s", type.c_str());
    return nullptr;
}

RVWReviewQuestionDescription::~RVWReviewQuestionDescription() = default;

// Stores any value, and 0 has a special effect: it makes the next questionCardinality call derive
// the number again.
void RVWReviewQuestionDescription::setQuestionCardinality(int64_t cardinality) { store(mCardinality, cardinality); }
void RVWReviewQuestionDescription::setQuestionCategoryName(std::string name) { store(mCategoryName, std::move(name)); }
void RVWReviewQuestionDescription::setQuestionGeneralFeedback(std::string text) { store(mGeneralFeedback, std::move(text)); }
void RVWReviewQuestionDescription::setQuestionID(std::string identifier) { store(mID, std::move(identifier)); }
// The new reference is held by the argument before the old one is released, so setting the prompt
// that is already there does not drop it in between.
void RVWReviewQuestionDescription::setQuestionPrompt(RVWPStorage* prompt) { store(mPrompt, Ref<RVWPStorage>(prompt)); }
void RVWReviewQuestionDescription::setQuestionPromptAlternateText(std::string text) { store(mPromptAlternateText, std::move(text)); }
void RVWReviewQuestionDescription::setQuestionReferenceContent(RVPObject* content) { store(mReferenceContent, Ref<RVPObject>(content)); }
void RVWReviewQuestionDescription::setQuestionReferenceContentPlacementHint(int32_t hint) { store(mReferenceContentPlacement, hint); }
void RVWReviewQuestionDescription::setQuestionReferenceContentSizeHint(GFSize size) { store(mReferenceContentSize, size); }
void RVWReviewQuestionDescription::setQuestionReferenceContentType(std::string type) { store(mReferenceContentType, std::move(type)); }
void RVWReviewQuestionDescription::setQuestionReferenceContentAlternateText(std::string text) {
    store(mReferenceContentAlternateText, std::move(text));
}
void RVWReviewQuestionDescription::setQuestionShuffle(bool shuffle) { store(mShuffle, shuffle); }
void RVWReviewQuestionDescription::setQuestionType(std::string type) { store(mType, std::move(type)); }
// Replaces the whole list. A cardinality that was already derived is left as it is, so it still
// reflects the earlier choices.
void RVWReviewQuestionDescription::setChoiceDescriptions(std::vector<Ref<RVWReviewChoiceDescription>> choices) {
    store(mChoiceDescriptions, std::move(choices));
}
void RVWReviewQuestionDescription::setQuestionChoiceNumberStyle(RVWPStorage* style) { store(mChoiceNumberStyle, Ref<RVWPStorage>(style)); }
void RVWReviewQuestionDescription::setQuestionFeedbackIfCorrect(std::string text) { store(mFeedbackCorrect, std::move(text)); }
void RVWReviewQuestionDescription::setQuestionFeedbackIfPartiallyCorrect(std::string text) { store(mFeedbackPartial, std::move(text)); }
void RVWReviewQuestionDescription::setQuestionFeedbackIfIncorrect(std::string text) { store(mFeedbackIncorrect, std::move(text)); }

void RVWReviewQuestionDescription::addChoice(RVWReviewChoiceDescription* choice) {
    // Null is dropped before willModify, so it neither counts as a change nor leaves an empty slot
    // that the loop in questionCardinality would read.
    if (!choice) return;
    // The vector is changed directly here and not through store, so the change has to be announced
    // by hand, and before the append.
    willModify();
    mChoiceDescriptions.emplace_back(choice);
}

RVWReviewChoiceDescription* RVWReviewQuestionDescription::choiceAtIndex(uint64_t index) const {
    // The index is unsigned, so one comparison covers both ends. With one choice, index 0 is
    // answered and index 1 is reported.
    if (index < mChoiceDescriptions.size()) return mChoiceDescriptions[index].get();
    OBAssertionHandler::reportFormat("-[RVWReviewQuestionDescription choiceAtIndex:]", "Classes/Widgets/Review/RVWReviewQuestionDescription",
                                     0, "index %llu beyond bounds [0 .. %zu)", static_cast<unsigned long long>(index),
                                     mChoiceDescriptions.size());
    return nullptr;
}

uint64_t RVWReviewQuestionDescription::indexOfChoice(const RVWReviewChoiceDescription* choice) const {
    // Compares addresses, so two choices with equal content stay distinct. If the same choice was
    // added twice, the first position is answered.
    auto it = std::find_if(mChoiceDescriptions.begin(), mChoiceDescriptions.end(), [&](const auto& c) { return c.get() == choice; });
    return it == mChoiceDescriptions.end() ? OBNotFound : uint64_t(it - mChoiceDescriptions.begin());
}

void RVWReviewQuestionDescription::storeCardinality(int64_t cardinality) {
    // By key instead of by a direct call, so the write runs the registered setter and with it
    // willModify. The key has to keep matching the setter name in obRegister.
    obSetValueForKey(this, OBValue(cardinality), "questionCardinality");
}

int64_t RVWReviewQuestionDescription::questionCardinality() {
    // 0 stands for not yet known. Any other stored value wins over the type: a multichoice
    // question with 3 stored answers 3.
    if (mCardinality != 0) return mCardinality;
    if (mType == kAssociativeToken || mType == kAssociativeImage) {
        // Needs no look at the choices, so a matching question without any still gets its value.
        storeCardinality(3);
        return mCardinality;
    }
    if (mType == kMultichoice || mType == kMultichoiceImage) {
        int correct = 0;
        // Walks a copy of the list, whose references keep the choices alive and the iteration
        // valid even if the key-value calls below were to change the member.
        for (const Ref<RVWReviewChoiceDescription>& choice : std::vector(mChoiceDescriptions)) {
            if (obValueForKey(choice.get(), "choiceFraction").doubleValue() > 0) ++correct;
            // Stored on each pass, so the last pass decides: credits 0.5, 0, 0.5 store 1, 1 and
            // then 2. With credits 0, 0 the result is 1. Without choices nothing is stored, the
            // answer is 0 and a later call tries again.
            storeCardinality(correct < 2 ? 1 : 2);
        }
    }
    return mCardinality;
}

// The strings are the interface for callers that go by name, including the key-value calls in this
// class, so renaming a method does not require renaming its string, while changing a string breaks
// those callers at run time. questionCardinality_original gives the stored number without deriving
// it. The factory builds with a null context.
void RVWReviewQuestionDescription::obRegister(OBRegistry& r) {
    using C = RVWReviewQuestionDescription;
    r.def<C, RVPObject>("RVWReviewQuestionDescription")
        .factory([] { return Ref<OBObject>(C::makeWithContext(nullptr)); })
        .ivar("mCardinality", &C::mCardinality)
        .ivar("mCategoryName", &C::mCategoryName)
        .ivar("mGeneralFeedback", &C::mGeneralFeedback)
        .ivar("mID", &C::mID)
        .ivar("mPrompt", &C::mPrompt)
        .ivar("mPromptAlternateText", &C::mPromptAlternateText)
        .ivar("mReferenceContent", &C::mReferenceContent)
        .ivar("mReferenceContentPlacement", &C::mReferenceContentPlacement)
        .ivar("mReferenceContentSize", &C::mReferenceContentSize)
        .ivar("mReferenceContentType", &C::mReferenceContentType)
        .ivar("mReferenceContentAlternateText", &C::mReferenceContentAlternateText)
        .ivar("mShuffle", &C::mShuffle)
        .ivar("mType", &C::mType)
        .ivar("mChoiceDescriptions", &C::mChoiceDescriptions)
        .ivar("mChoiceNumberStyle", &C::mChoiceNumberStyle)
        .ivar("mFeedbackCorrect", &C::mFeedbackCorrect)
        .ivar("mFeedbackPartial", &C::mFeedbackPartial)
        .ivar("mFeedbackIncorrect", &C::mFeedbackIncorrect)
        .classMethod("createQuestionDescriptionForQuestionType:withContext:", &C::createQuestionDescriptionForQuestionType_withContext)
        .exposed("questionCardinality_original", &C::questionCardinality_original)
        .exposed("setQuestionCardinality:", &C::setQuestionCardinality)
        .property("questionCategoryName", &C::questionCategoryName, &C::setQuestionCategoryName)
        .property("questionGeneralFeedback", &C::questionGeneralFeedback, &C::setQuestionGeneralFeedback)
        .property("questionID", &C::questionID, &C::setQuestionID)
        .property("questionPrompt", &C::questionPrompt, &C::setQuestionPrompt)
        .property("questionPromptAlternateText", &C::questionPromptAlternateText, &C::setQuestionPromptAlternateText)
        .property("questionReferenceContent", &C::questionReferenceContent, &C::setQuestionReferenceContent)
        .property("questionReferenceContentPlacementHint", &C::questionReferenceContentPlacementHint,
                  &C::setQuestionReferenceContentPlacementHint)
        .property("questionReferenceContentSizeHint", &C::questionReferenceContentSizeHint, &C::setQuestionReferenceContentSizeHint)
        .property("questionReferenceContentType", &C::questionReferenceContentType, &C::setQuestionReferenceContentType)
        .property("questionReferenceContentAlternateText", &C::questionReferenceContentAlternateText,
                  &C::setQuestionReferenceContentAlternateText)
        .property("questionShuffle", &C::questionShuffle, &C::setQuestionShuffle)
        .property("questionType", &C::questionType, &C::setQuestionType)
        .property("choiceDescriptions", &C::choiceDescriptions, &C::setChoiceDescriptions)
        .property("questionChoiceNumberStyle", &C::questionChoiceNumberStyle, &C::setQuestionChoiceNumberStyle)
        .property("questionFeedbackIfCorrect", &C::questionFeedbackIfCorrect, &C::setQuestionFeedbackIfCorrect)
        .property("questionFeedbackIfPartiallyCorrect", &C::questionFeedbackIfPartiallyCorrect, &C::setQuestionFeedbackIfPartiallyCorrect)
        .property("questionFeedbackIfIncorrect", &C::questionFeedbackIfIncorrect, &C::setQuestionFeedbackIfIncorrect)
        .exposed("addChoice:", &C::addChoice)
        .exposed("choiceAtIndex:", &C::choiceAtIndex)
        .exposed("indexOfChoice:", &C::indexOfChoice)
        .exposed("numberOfChoices", &C::numberOfChoices)
        .exposed("questionCardinality", &C::questionCardinality);
}
