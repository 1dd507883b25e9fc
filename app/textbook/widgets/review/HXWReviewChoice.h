#pragma once
// One answer choice of a review question: its text or picture, its weight (a
// choice with a weight above 0 is a right answer) and, for a drag-and-drop
// question, its target region on the reference image and the side of that
// target on which a dropped placard shows.

#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <string>

class OBRegistry;
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
class RVPData;
class RVWPStorage;

inline constexpr const char* HXWReviewContentTypeStorage = "RVWPStorage";
inline constexpr const char* HXWReviewContentTypeData = "RVPData";

class HXWReviewChoice : public OBObject {
public:
    static Ref<HXWReviewChoice> make() { return adopt(new HXWReviewChoice()); }
    ~HXWReviewChoice() override;

    // "fraction": a weight that is not finite reads as 0 (it comes from the book's markup).
    double fraction() const noexcept { return _fraction; }
    void setFraction(double fraction);
    bool isRight() const noexcept { return _fraction > 0; }
    HXWReviewPlacement placardPlacement() const noexcept { return _placardPlacement; }
    void setPlacardPlacement(HXWReviewPlacement placement) { _placardPlacement = placement; }
    RVDBezierPath* targetRegion() const noexcept { return _targetRegion.get(); }
    void setTargetRegion(Ref<RVDBezierPath> region);
    OBObject* content() const noexcept { return _content.get(); }
    // An empty text storage gains a single space, so every text choice has a paragraph with a style.
    void setContent(Ref<OBObject> content);
    const std::string& contentType() const noexcept { return _contentType; }
    void setContentType(std::string type) { _contentType = std::move(type); }
    const std::string& accessibilityDescription() const noexcept { return _accessibilityDescription; }
    void setAccessibilityDescription(std::string text) { _accessibilityDescription = std::move(text); }
    // "targetAccesibilityDescription" (so spelled by its callers).
    const std::string& targetAccesibilityDescription() const noexcept { return _targetAccessibilityDescription; }
    void setTargetAccesibilityDescription(std::string text) { _targetAccessibilityDescription = std::move(text); }

    // The content as text when its type says so, else none.
    RVWPStorage* contentStorage() const;
    // The content as a picture when its type says it is image data, else none.
    Ref<RVUImage> contentImage() const;

    static void obRegister(OBRegistry&);

private:
    HXWReviewChoice() = default;

    double _fraction = 0;
    HXWReviewPlacement _placardPlacement = HXWReviewPlacementUnspecified;
    Ref<RVDBezierPath> _targetRegion;
    Ref<OBObject> _content;
    std::string _contentType;
    std::string _accessibilityDescription;
    std::string _targetAccessibilityDescription;
};
