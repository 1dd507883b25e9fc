#pragma once
// A review widget's model: the quiz stage on the page, the widget style, the
// adornment (title, caption, background), the style of the question numbers
// and the questions in order, with the identifier the widget's stored record
// is kept under. Filled by the importer, then read only.

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include <string>
#include <vector>

class HXWReviewQuestion;
class OBRegistry;
class RVSStyle;

class HXWReviewInfo : public RVDDrawableInfo, public RVDContainerInfo, public HXWWidgetInfo {
public:
    // "initWithContext:geometry:style:stageGeometry:"
    static Ref<HXWReviewInfo> makeWithContext_geometry_style_stageGeometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                         Ref<RVWWidgetStyle> style,
                                                                         Ref<HXWStageGeometry> stageGeometry);
    ~HXWReviewInfo() override;

    // "addQuestion:": none is ignored, as is any past the most a widget keeps.
    void addQuestion(Ref<HXWReviewQuestion> question);
    const std::vector<Ref<HXWReviewQuestion>>& questions() const noexcept { return _questions; }
    std::vector<Ref<OBObject>> questionObjects() const;
    uint64_t questionCount() const noexcept { return _questions.size(); }
    HXWReviewQuestion* questionAtIndex(uint64_t index) const;      // none out of range
    uint64_t indexOfQuestion(const HXWReviewQuestion* question) const;  // by identity; OBNotFound when absent

    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornmentInfo.get(); }
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override;
    RVWWidgetStyle* style() const noexcept { return _style.get(); }
    HXWStageGeometry* stageGeometry() const noexcept { return _stageGeometry.get(); }
    double contentPadding() const noexcept { return _contentPadding; }  // 0 when not finite
    void setContentPadding(double padding);
    RVSStyle* questionNumberStyle() const noexcept { return _questionNumberStyle.get(); }
    void setQuestionNumberStyle(Ref<RVSStyle> style);
    const std::string& reviewID() const noexcept { return _reviewID; }
    // Always none, so the layout derives its colour.
    Ref<OBObject> primaryColor() const { return nullptr; }

    // "updateWithUniqueID:contentNodeGUID:": the identifiers of the widget's record ("rwi:G:w") and of
    // each question's response ("rwiqd:G:w:i"), which stay the same for the same book, widget and order.
    void updateWithUniqueID_contentNodeGUID(const std::string& uniqueID, const std::string& contentNodeGUID);

    // "childEnumerator": the adornment only.
    std::vector<Ref<OBObject>> childEnumerator() const;
    std::vector<Ref<OBObject>> childInfos() override;
    std::vector<Ref<OBObject>> childModelObjects() const override { return childEnumerator(); }

    static void obRegister(OBRegistry&);

private:
    HXWReviewInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    OBClass* impl_layoutClass() { return classNamed("HXWReviewLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWReviewRep"); }

    std::vector<Ref<HXWReviewQuestion>> _questions;
    Ref<HXWWidgetAdornmentInfo> _adornmentInfo;
    Ref<RVWWidgetStyle> _style;
    Ref<HXWStageGeometry> _stageGeometry;
    double _contentPadding = 0;
    Ref<RVSStyle> _questionNumberStyle;
    std::string _reviewID;
};

// The most questions a review widget keeps: a book's markup past it cannot grow the quiz without bound.
inline constexpr uint64_t HXWReviewMaximumQuestionCount = 1024;
