/*
 * Creates choice descriptions and changes their fields, with every setter passing through store()
 * so that willModify() runs before the assignment. The type-checked creator asks
 * RVWReviewQuestionDescription whether the type name is known and builds the same kind of object
 * for each accepted one. Registration lists each field twice: as an ivar under its member name and
 * as a property that goes through the accessors.
 */
#include "app/textbook/widgets/review/RVWReviewChoiceDescription.h"

#include "app/textbook/widgets/review/RVWReviewQuestionDescription.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

OB_REGISTERS(RVWReviewChoiceDescription);

// The constructor is private, so the type-checked creator and the registry's factory both come
// through here.
Ref<RVWReviewChoiceDescription> RVWReviewChoiceDescription::makeWithContext(RVPObjectContext* context) {
    return adopt(new RVWReviewChoiceDescription(context));
}

// The type only decides whether a choice is made; it is not recorded in the choice. Callers must
// be ready for null.
Ref<RVWReviewChoiceDescription> RVWReviewChoiceDescription::createChoiceDescriptionForQuestionType_withContext(const std::string& type,
                                                                                                         RVPObjectContext* context) {
    if (RVWReviewQuestionDescription::isKnownQuestionType(type)) return makeWithContext(context);
    OBAssertionHandler::reportFormat("+[RVWReviewChoiceDescription createChoiceDescriptionForQuestionType:withContext:]",
                                     "Classes/Widgets/Review/RVWReviewChoiceDescription", 84, "Unknown question type: %s", type.c_str());
    return nullptr;
}

RVWReviewChoiceDescription::~RVWReviewChoiceDescription() = default;

// store() does not compare old and new, so setting an equal text still calls willModify().
void RVWReviewChoiceDescription::setChoiceAlternateText(std::string text) { store(mAlternateText, std::move(text)); }
void RVWReviewChoiceDescription::setChoiceTargetAlternateText(std::string text) { store(mTargetAlternateText, std::move(text)); }
void RVWReviewChoiceDescription::setChoiceFeedback(std::string text) { store(mFeedback, std::move(text)); }
void RVWReviewChoiceDescription::setChoiceFixed(bool fixed) { store(mFixed, fixed); }
// Kept as given, without clamping: 0.25 makes this a correct choice, 0 does not.
void RVWReviewChoiceDescription::setChoiceFraction(float fraction) { store(mFraction, fraction); }
// store() deduces a single type from both arguments, so the raw pointer has to be wrapped to match
// the Ref field; passed bare, it would not compile.
void RVWReviewChoiceDescription::setChoiceContent(RVPObject* content) { store(mContent, Ref<RVPObject>(content)); }
void RVWReviewChoiceDescription::setChoiceContentType(std::string type) { store(mContentType, std::move(type)); }
// Any int32_t is kept, so whoever reads the hint must cope with values it does not know.
void RVWReviewChoiceDescription::setChoicePlacardPlacementHint(int32_t hint) { store(mPlacardPlacementHint, hint); }
void RVWReviewChoiceDescription::setChoiceTargetRegion(RVDBezierPath* region) { store(mTargetRegion, Ref<RVDBezierPath>(region)); }

void RVWReviewChoiceDescription::obRegister(OBRegistry& r) {
    using C = RVWReviewChoiceDescription;
    // The factory takes no arguments and so has no context to pass on; a choice made by the
    // registry starts with a null one.
    r.def<C, RVPObject>("RVWReviewChoiceDescription")
        .factory([] { return Ref<OBObject>(C::makeWithContext(nullptr)); })
        .ivar("mAlternateText", &C::mAlternateText)
        .ivar("mTargetAlternateText", &C::mTargetAlternateText)
        .ivar("mFeedback", &C::mFeedback)
        .ivar("mFixed", &C::mFixed)
        .ivar("mFraction", &C::mFraction)
        .ivar("mContent", &C::mContent)
        .ivar("mContentType", &C::mContentType)
        .ivar("mPlacardPlacementHint", &C::mPlacardPlacementHint)
        .ivar("mTargetRegion", &C::mTargetRegion)
        .classMethod("createChoiceDescriptionForQuestionType:withContext:", &C::createChoiceDescriptionForQuestionType_withContext)
        .property("choiceAlternateText", &C::choiceAlternateText, &C::setChoiceAlternateText)
        .property("choiceTargetAlternateText", &C::choiceTargetAlternateText, &C::setChoiceTargetAlternateText)
        .property("choiceFeedback", &C::choiceFeedback, &C::setChoiceFeedback)
        .property("choiceFixed", &C::choiceFixed, &C::setChoiceFixed)
        .property("choiceFraction", &C::choiceFraction, &C::setChoiceFraction)
        .property("choiceContent", &C::choiceContent, &C::setChoiceContent)
        .property("choiceContentType", &C::choiceContentType, &C::setChoiceContentType)
        .property("choicePlacardPlacementHint", &C::choicePlacardPlacementHint, &C::setChoicePlacardPlacementHint)
        .property("choiceTargetRegion", &C::choiceTargetRegion, &C::setChoiceTargetRegion);
}
