#pragma once
// One review answer as its part reads it: its weight, target region, where it
// sits, and its accessibility texts; the placement of its placard follows from
// where it sits against its target.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

class PFXReviewWidgetAnswer2 : public OBObject {
public:
    static Ref<PFXReviewWidgetAnswer2> make() { return adopt(new PFXReviewWidgetAnswer2()); }
    ~PFXReviewWidgetAnswer2() override;

    // "placementHint": 0 without a target region or a geometry; else 4 left, 2 right, 3 below, 1 above.
    int32_t placementHint() const;

    double answerWeight() const noexcept { return _answerWeight; }
    void setAnswerWeight(double weight) { _answerWeight = weight; }
    RVDBezierPath* targetRegion() const noexcept { return _targetRegion.get(); }
    void setTargetRegion(Ref<RVDBezierPath> region);
    RVDInfoGeometry* answerGeometry() const noexcept { return _answerGeometry.get(); }
    void setAnswerGeometry(Ref<RVDInfoGeometry> geometry) { _answerGeometry = std::move(geometry); }
    const std::optional<std::string>& accessibilityDescription() const noexcept { return _accessibilityDescription; }
    void setAccessibilityDescription(std::optional<std::string> text) { _accessibilityDescription = std::move(text); }
    const std::optional<std::string>& targetAccessibilityDescription() const noexcept { return _targetAccessibilityDescription; }
    void setTargetAccessibilityDescription(std::optional<std::string> text) { _targetAccessibilityDescription = std::move(text); }

    static void obRegister(OBRegistry&);

protected:
    PFXReviewWidgetAnswer2() = default;

private:
    double _answerWeight = 0;
    Ref<RVDBezierPath> _targetRegion;
    Ref<RVDInfoGeometry> _answerGeometry;
    std::optional<std::string> _accessibilityDescription;
    std::optional<std::string> _targetAccessibilityDescription;
};
