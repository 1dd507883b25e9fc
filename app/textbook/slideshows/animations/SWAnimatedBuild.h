/*
 * Holds one build's settings and answers questions about them. Callers fill a Parameters, make
 * turns it into a counted object, and effects then read it through plain getters. Start times and
 * duration are given, while the two end times are derived and stored, so the constructor and
 * setDuration are the places that must keep them right. A few fields can still change after
 * construction: the duration, the event index, the flag for following the previous build and the
 * two visibility flags.
 */
#pragma once
// One build of an object on a slide as its effect sees it: in, out or action,
// the effect and its attributes, the direction, and where it lies in time both
// in the show and within its event.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class SWAnimatedBuild : public OBObject {
public:
    // The animation types a build carries.
    static constexpr int32_t BuildIn = 1, BuildOut = 2, ActionBuild = 4;

    // The field order is part of the contract: the selector form fills this struct by position, in
    // the order of its own arguments. New fields belong at the end, with a default.
    struct Parameters {
        // A Parameters left as it is describes a build in with no effect name, no renderer and
        // zero times.
        int32_t buildType = BuildIn;
        OBDictionary attributes;
        uint64_t direction = 0;
        std::string effect;
        uint64_t deliveryStyle = 0;
        uint64_t stageCount = 0;
        int64_t eventIndex = 0;
        int64_t stageIndex = 0;
        double startTime = 0;
        double eventStartTime = 0;
        double duration = 0;
        bool automatic = false;
        Ref<OBObject> renderer;
        bool animateAtEndOfPreviousBuild = false;
        bool isEmphasisBuild = false;
    };

    // initWithBuildType:…:isEmphasisBuild: and its class form createWithBuildType:…; the record keeps the renderer.
    static Ref<SWAnimatedBuild> make(Parameters p);
    // The name spells out the selector, one part for each argument; it does no work beyond passing
    // them to make.
    static Ref<SWAnimatedBuild> initWithBuildType_attributes_direction_effect_deliveryStyle_stageCount_eventIndex_stageIndex_startTime_eventStartTime_duration_automatic_renderer_animateAtEndOfPreviousBuild_isEmphasisBuild(
        int32_t buildType, const OBDictionary& attributes, uint64_t direction, const std::string& effect,
        uint64_t deliveryStyle, uint64_t stageCount, int64_t eventIndex, int64_t stageIndex, double startTime,
        double eventStartTime, double duration, bool automatic, const Ref<OBObject>& renderer,
        bool animateAtEndOfPreviousBuild, bool isEmphasisBuild);

    // The ends are stored and not summed on reading, so a new duration has to come through here.
    void setDuration(double duration);
    // Gives 0 when the attributes hold no such key.
    uint64_t deliveryOption() const;
    bool hasBounce() const;
    // At most one of these three is true, and for a type such as 3 none is.
    bool isBuildIn() const noexcept { return mBuildType == BuildIn; }
    bool isBuildOut() const noexcept { return mBuildType == BuildOut; }
    bool isActionBuild() const noexcept { return mBuildType == ActionBuild; }
    // Hands back the caller's dictionary unchanged; the build's own attributes and effect play no
    // part.
    OBDictionary applyActionEffectToAttributes(const OBDictionary& attributes) const { return attributes; }

    int64_t eventIndex() const noexcept { return mEventIndex; }
    // Changes the number alone; the start and end times stay as they were.
    void setEventIndex(int64_t index) { mEventIndex = index; }
    int64_t stageIndex() const noexcept { return mStageIndex; }
    // A borrowed pointer, null when the build has no renderer. It is good for as long as the
    // build, which holds the reference, is alive.
    OBObject* renderer() const noexcept { return mRenderer.get(); }
    double startTime() const noexcept { return mStartTime; }
    double eventStartTime() const noexcept { return mEventStartTime; }
    double duration() const noexcept { return mDuration; }
    double endTime() const noexcept { return mEndTime; }
    double eventEndTime() const noexcept { return mEventEndTime; }
    bool automatic() const noexcept { return mAutomatic; }
    bool animateAtEndOfPreviousBuild() const noexcept { return mAnimateAtEndOfPreviousBuild; }
    void setAnimateAtEndOfPreviousBuild(bool value) { mAnimateAtEndOfPreviousBuild = value; }
    bool isVisibleAtBeginning() const noexcept { return mIsVisibleAtBeginning; }
    void setIsVisibleAtBeginning(bool value) { mIsVisibleAtBeginning = value; }
    bool isVisibleAtEnd() const noexcept { return mIsVisibleAtEnd; }
    void setIsVisibleAtEnd(bool value) { mIsVisibleAtEnd = value; }
    bool isEmphasisBuild() const noexcept { return mIsEmphasisBuild; }
    // Nothing here makes drift, movie-start, chart-morph or vertical-text builds.
    bool isDriftBuild() const noexcept { return false; }
    bool isMovieStartBuild() const noexcept { return false; }
    bool isChartmorphBuild() const noexcept { return false; }
    bool isVerticalText() const noexcept { return false; }
    int32_t buildType() const noexcept { return mBuildType; }
    uint64_t stageCount() const noexcept { return mStageCount; }
    uint64_t deliveryStyle() const noexcept { return mDeliveryStyle; }
    // Effect and attributes are returned by reference into the build, so copy them if they must
    // outlive it.
    const std::string& effect() const noexcept { return mEffect; }
    const OBDictionary& attributes() const noexcept { return mAttributes; }
    uint64_t direction() const noexcept { return mDirection; }

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    // Private, so that builds come into being through make and are held by a Ref from the start.
    explicit SWAnimatedBuild(Parameters p);

    int64_t mEventIndex;
    int64_t mStageIndex;
    Ref<OBObject> mRenderer;
    double mStartTime;
    double mEventStartTime;
    double mDuration;
    // Always mStartTime + mDuration; mEventEndTime is likewise mEventStartTime + mDuration.
    double mEndTime;
    double mEventEndTime;
    bool mAutomatic;
    bool mAnimateAtEndOfPreviousBuild;
    // Not among the Parameters: both flags are false until a setter says otherwise.
    bool mIsVisibleAtBeginning = false;
    bool mIsVisibleAtEnd = false;
    bool mIsEmphasisBuild;
    int32_t mBuildType;
    uint64_t mStageCount;
    uint64_t mDeliveryStyle;
    std::string mEffect;
    OBDictionary mAttributes;
    uint64_t mDirection;
};
