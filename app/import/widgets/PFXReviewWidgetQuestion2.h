#pragma once
// One review question as its part reads it: its type (1 multiple choice, 2
// association), prompt, reference image and where it stands, its answers in
// order and the style of its choice numbers.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;
class PFXReviewWidgetAnswer2;
class PFXReviewWidgetText2;
class RVDImageInfo;
class RVSStyle;

class PFXReviewWidgetQuestion2 : public OBObject {
public:
    static Ref<PFXReviewWidgetQuestion2> make() { return adopt(new PFXReviewWidgetQuestion2()); }
    ~PFXReviewWidgetQuestion2() override;

    // "answersAreText": the first answer is a text; with none, reported and NO.
    bool answersAreText() const;

    PFXReviewWidgetText2* title() const noexcept { return _title.get(); }
    void setTitle(Ref<PFXReviewWidgetText2> title);
    const std::string& titleAccessibilityDescription() const noexcept { return _titleAccessibilityDescription; }
    void setTitleAccessibilityDescription(std::string text) { _titleAccessibilityDescription = std::move(text); }
    RVDImageInfo* imageInfo() const noexcept { return _imageInfo.get(); }
    void setImageInfo(Ref<RVDImageInfo> image);
    const std::string& imageAccessibilityDescription() const noexcept { return _imageAccessibilityDescription; }
    void setImageAccessibilityDescription(std::string text) { _imageAccessibilityDescription = std::move(text); }
    const std::vector<Ref<OBObject>>& answers() const noexcept { return _answers; }
    void addAnswer(Ref<OBObject> answer) { _answers.push_back(std::move(answer)); }
    int64_t type() const noexcept { return _type; }
    void setType(int64_t type) { _type = type; }
    int64_t contentRefPlacement() const noexcept { return _contentRefPlacement; }
    void setContentRefPlacement(int64_t placement) { _contentRefPlacement = placement; }
    RVSStyle* numberParagraphStyle() const noexcept { return _numberParagraphStyle.get(); }
    void setNumberParagraphStyle(Ref<RVSStyle> style);

    static void obRegister(OBRegistry&);

private:
    PFXReviewWidgetQuestion2() = default;

    int64_t _type = 0;
    int64_t _contentRefPlacement = 0;
    Ref<PFXReviewWidgetText2> _title;
    std::string _titleAccessibilityDescription;
    Ref<RVDImageInfo> _imageInfo;
    std::string _imageAccessibilityDescription;
    std::vector<Ref<OBObject>> _answers;
    Ref<RVSStyle> _numberParagraphStyle;
};
