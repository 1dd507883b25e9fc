/*
 * Builds the record of one animation step, keeps its two end times in step with its duration, and
 * opens it to calls by selector. Direct callers fill a Parameters and go through make; the
 * selector form packs its long argument list into the same struct, so both meet in one
 * constructor. After that the data is mostly read back, with the delivery option and bounce looked
 * up in the attribute dictionary when asked for. obRegister binds the selectors to these same
 * methods.
 */
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(SWAnimatedBuild);

namespace {

// The names animation types have in descriptions.
std::string typeName(int32_t type) {
    // Type 3 has a name here but no constant in the class, and isBuildIn, isBuildOut and
    // isActionBuild are all false for it. A number outside 1 to 4 reads "unknown".
    switch (type) {
        case 1: return "buildIn";
        case 2: return "buildOut";
        case 3: return "transition";
        case 4: return "actionBuild";
        default: return "unknown";
    }
}

}  // namespace

// Both end times are worked out from p and not from members, so they don't hang on the order of
// initialisation. With start 2, event start 0.5 and duration 1 they come to 3 and 1.5. The two
// visibility flags are no parameters and start out false. Renderer, effect and attributes are
// moved out of p, which is the constructor's own copy.
SWAnimatedBuild::SWAnimatedBuild(Parameters p)
    : mEventIndex(p.eventIndex), mStageIndex(p.stageIndex), mRenderer(std::move(p.renderer)), mStartTime(p.startTime),
      mEventStartTime(p.eventStartTime), mDuration(p.duration), mEndTime(p.startTime + p.duration),
      mEventEndTime(p.eventStartTime + p.duration), mAutomatic(p.automatic),
      mAnimateAtEndOfPreviousBuild(p.animateAtEndOfPreviousBuild), mIsEmphasisBuild(p.isEmphasisBuild),
      mBuildType(p.buildType), mStageCount(p.stageCount), mDeliveryStyle(p.deliveryStyle), mEffect(std::move(p.effect)),
      mAttributes(std::move(p.attributes)), mDirection(p.direction) {}

// The constructor is private, so this is the way to a new build; adopt takes over the reference
// that new yields.
Ref<SWAnimatedBuild> SWAnimatedBuild::make(Parameters p) { return adopt(new SWAnimatedBuild(std::move(p))); }

Ref<SWAnimatedBuild> SWAnimatedBuild::initWithBuildType_attributes_direction_effect_deliveryStyle_stageCount_eventIndex_stageIndex_startTime_eventStartTime_duration_automatic_renderer_animateAtEndOfPreviousBuild_isEmphasisBuild(
    int32_t buildType, const OBDictionary& attributes, uint64_t direction, const std::string& effect,
    uint64_t deliveryStyle, uint64_t stageCount, int64_t eventIndex, int64_t stageIndex, double startTime,
    double eventStartTime, double duration, bool automatic, const Ref<OBObject>& renderer,
    bool animateAtEndOfPreviousBuild, bool isEmphasisBuild) {
    // The struct is filled by position, so this list must match the field order of Parameters.
    // Neighbours of one type, such as deliveryStyle and stageCount, would trade places without a
    // word from the compiler if a field were moved.
    return make({buildType, attributes, direction, effect, deliveryStyle, stageCount, eventIndex, stageIndex, startTime,
                 eventStartTime, duration, automatic, renderer, animateAtEndOfPreviousBuild, isEmphasisBuild});
}

// The starts stay put and both ends move. With starts of 2 and 0.5, a duration of 1.5 gives ends
// of 3.5 and 2.0. Setting mDuration alone would leave the stored ends stale.
void SWAnimatedBuild::setDuration(double duration) {
    mDuration = duration;
    mEndTime = mStartTime + duration;
    mEventEndTime = mEventStartTime + duration;
}

uint64_t SWAnimatedBuild::deliveryOption() const {
    const OBValue& v = mAttributes[SWBuildCustomAttributesDeliveryOption];
    // An absent key reads as null and gives 0, so callers cannot tell it from a stored 0.
    return v.isNull() ? 0 : v.unsignedLongLongValue();
}

bool SWAnimatedBuild::hasBounce() const {
    const OBValue& v = mAttributes[SWBuildCustomAttributesBounce];
    // The null test comes first, so a build without the key has no bounce and boolValue is asked
    // of a real value.
    return !v.isNull() && v.boolValue();
}

std::string SWAnimatedBuild::description() const {
    // The arguments must keep the order of the format's fields. Flags are cast to int for %d, and
    // a build without a renderer prints "(null)" instead of calling through a null reference. The
    // qualified OBObject::description() call gives the base text; an unqualified one would call
    // this method again without end.
    return obStringWithFormat(
        "<%@: %@ event(%ld), stage(%ld) start(%.1f) eventStart(%.1f) duration(%.1f) end(%.1f) eventEnd(%.1f) "
        "automatic(%d) animateAtEndOfPrevious(%d) isVisibleAtBeginning(%d) isVisibleAtEnd(%d) renderer:(%@)>",
        OBObject::description(), typeName(mBuildType), mEventIndex, mStageIndex, mStartTime, mEventStartTime, mDuration,
        mEndTime, mEventEndTime, int(mAutomatic), int(mAnimateAtEndOfPreviousBuild), int(mIsVisibleAtBeginning),
        int(mIsVisibleAtEnd), mRenderer ? mRenderer->description() : std::string("(null)"));
}

void SWAnimatedBuild::obRegister(OBRegistry& r) {
    // One function serves both the init and the create selector, so the two cannot drift apart.
    constexpr auto init = &SWAnimatedBuild::initWithBuildType_attributes_direction_effect_deliveryStyle_stageCount_eventIndex_stageIndex_startTime_eventStartTime_duration_automatic_renderer_animateAtEndOfPreviousBuild_isEmphasisBuild;
    // A property entry brings a getter and a setter, so setIsVisibleAtEnd: can be sent too, while
    // an exposed entry binds the one method it names. Duration is exposed as a getter with
    // setDuration: beside it, and the start times have no setter at all.
    r.def<SWAnimatedBuild, OBObject>("SWAnimatedBuild")
        .factory(nullptr)
        .classMethod("initWithBuildType:attributes:direction:effect:deliveryStyle:stageCount:eventIndex:stageIndex:"
                     "startTime:eventStartTime:duration:automatic:renderer:animateAtEndOfPreviousBuild:isEmphasisBuild:",
                     init)
        .classMethod("createWithBuildType:attributes:direction:effect:deliveryStyle:stageCount:eventIndex:stageIndex:"
                     "startTime:eventStartTime:duration:automatic:renderer:animateAtEndOfPreviousBuild:isEmphasisBuild:",
                     init)
        .exposed("setDuration:", &SWAnimatedBuild::setDuration)
        .exposed("deliveryOption", &SWAnimatedBuild::deliveryOption)
        .exposed("hasBounce", &SWAnimatedBuild::hasBounce)
        .exposed("isBuildIn", &SWAnimatedBuild::isBuildIn)
        .exposed("isBuildOut", &SWAnimatedBuild::isBuildOut)
        .exposed("isActionBuild", &SWAnimatedBuild::isActionBuild)
        .exposed("applyActionEffectToAttributes:", &SWAnimatedBuild::applyActionEffectToAttributes)
        .property("eventIndex", &SWAnimatedBuild::eventIndex, &SWAnimatedBuild::setEventIndex)
        .exposed("stageIndex", &SWAnimatedBuild::stageIndex)
        .exposed("renderer", &SWAnimatedBuild::renderer)
        .exposed("startTime", &SWAnimatedBuild::startTime)
        .exposed("eventStartTime", &SWAnimatedBuild::eventStartTime)
        .exposed("duration", &SWAnimatedBuild::duration)
        .exposed("endTime", &SWAnimatedBuild::endTime)
        .exposed("eventEndTime", &SWAnimatedBuild::eventEndTime)
        .exposed("automatic", &SWAnimatedBuild::automatic)
        .property("animateAtEndOfPreviousBuild", &SWAnimatedBuild::animateAtEndOfPreviousBuild,
                  &SWAnimatedBuild::setAnimateAtEndOfPreviousBuild)
        .property("isVisibleAtBeginning", &SWAnimatedBuild::isVisibleAtBeginning, &SWAnimatedBuild::setIsVisibleAtBeginning)
        .property("isVisibleAtEnd", &SWAnimatedBuild::isVisibleAtEnd, &SWAnimatedBuild::setIsVisibleAtEnd)
        .exposed("isEmphasisBuild", &SWAnimatedBuild::isEmphasisBuild)
        .exposed("isDriftBuild", &SWAnimatedBuild::isDriftBuild)
        .exposed("isMovieStartBuild", &SWAnimatedBuild::isMovieStartBuild)
        .exposed("isChartmorphBuild", &SWAnimatedBuild::isChartmorphBuild)
        .exposed("isVerticalText", &SWAnimatedBuild::isVerticalText)
        .exposed("buildType", &SWAnimatedBuild::buildType)
        .exposed("stageCount", &SWAnimatedBuild::stageCount)
        .exposed("deliveryStyle", &SWAnimatedBuild::deliveryStyle)
        .exposed("effect", &SWAnimatedBuild::effect)
        .exposed("attributes", &SWAnimatedBuild::attributes)
        .exposed("direction", &SWAnimatedBuild::direction);
}
