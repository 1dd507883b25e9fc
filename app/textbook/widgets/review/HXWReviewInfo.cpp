/*
 * Holds the data of one review widget and gives it, its questions and its adornment to the layout
 * and rep that draw it. The factory makes it with style and stage, questions are added in order,
 * and a question's position is its index from then on. The stored identifiers are built from that
 * position, so updateWithUniqueID_contentNodeGUID must run after the last question is added. The
 * questions are not reported as children; the adornment is.
 */
#include "app/textbook/widgets/review/HXWReviewInfo.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewInfo);

HXWReviewInfo::HXWReviewInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, std::move(geometry)) {}

HXWReviewInfo::~HXWReviewInfo() = default;

Ref<HXWReviewInfo> HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                               Ref<RVWWidgetStyle> style,
                                                                               Ref<HXWStageGeometry> stageGeometry) {
    // A missing geometry is replaced by a fresh one and a missing stage by an empty frame with
    // square corners, so stageGeometry() is set after this. The style is kept as given and may be
    // null.
    Ref<HXWReviewInfo> info = adopt(new HXWReviewInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
    info->_style = std::move(style);
    info->_stageGeometry = stageGeometry ? std::move(stageGeometry) : HXWStageGeometry::makeWithFrame_cornerRadius(GFRectZero, 0);
    return info;
}

void HXWReviewInfo::addQuestion(Ref<HXWReviewQuestion> question) {
    // Null never gets into the list, which lets the other methods use its entries without a check.
    // With 1,024 questions held, the next one is dropped without a report.
    if (!question || _questions.size() >= HXWReviewMaximumQuestionCount) return;
    _questions.push_back(std::move(question));
}

std::vector<Ref<OBObject>> HXWReviewInfo::questionObjects() const { return {_questions.begin(), _questions.end()}; }

HXWReviewQuestion* HXWReviewInfo::questionAtIndex(uint64_t index) const {
    return index < _questions.size() ? _questions[index].get() : nullptr;
}

uint64_t HXWReviewInfo::indexOfQuestion(const HXWReviewQuestion* question) const {
    // A question added twice is found at its first place. Null is never in the list, so asking for
    // it gives OBNotFound.
    auto it = std::find_if(_questions.begin(), _questions.end(), [question](const Ref<HXWReviewQuestion>& q) { return q.get() == question; });
    return it == _questions.end() ? OBNotFound : uint64_t(it - _questions.begin());
}

void HXWReviewInfo::setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) {
    _adornmentInfo = std::move(adornment);
    // The adornment is told its parent after it is stored; setting null just removes it.
    if (_adornmentInfo) _adornmentInfo->updateParentInfo(this);
}

// Not-a-number and infinities become 0, so they can't spread into layout sums. Negative values
// pass through.
void HXWReviewInfo::setContentPadding(double padding) { _contentPadding = std::isfinite(padding) ? padding : 0; }

void HXWReviewInfo::setQuestionNumberStyle(Ref<RVSStyle> style) { _questionNumberStyle = std::move(style); }

// The arguments come as widget then node, but the node goes first in the text: "w1" and "G" give
// "rwi:G:w1" and, for the third question, "rwiqd:G:w1:2". Stored answers are looked up by these
// strings, so a change of format or question order would part readers from their answers.
void HXWReviewInfo::updateWithUniqueID_contentNodeGUID(const std::string& uniqueID, const std::string& contentNodeGUID) {
    const std::string widget = contentNodeGUID + ":" + uniqueID;
    _reviewID = "rwi:" + widget;
    for (const Ref<HXWReviewQuestion>& question : _questions)
        question->setQuestionID("rwiqd:" + widget + ":" + std::to_string(indexOfQuestion(question.get())));
}

std::vector<Ref<OBObject>> HXWReviewInfo::childEnumerator() const {
    return _adornmentInfo ? std::vector<Ref<OBObject>>{_adornmentInfo} : std::vector<Ref<OBObject>>{};
}

// The adornment is asked to arrange its pieces around an empty list, so what comes back is its own
// pieces alone. Without an adornment there are no child infos.
std::vector<Ref<OBObject>> HXWReviewInfo::childInfos() {
    return _adornmentInfo ? _adornmentInfo->interleavedInfosWithInfos({}) : std::vector<Ref<OBObject>>{};
}

// The strings are the selectors by which other objects call these methods at run time; a changed
// string breaks such callers without a compile error.
void HXWReviewInfo::obRegister(OBRegistry& r) {
    using C = HXWReviewInfo;
    r.def<C, RVDDrawableInfo>("HXWReviewInfo")
        .adopts("RVDContainerInfo")
        .adopts("HXWWidgetInfo")
        .classMethod("initWithContext:geometry:style:stageGeometry:", &C::makeWithContext_geometry_style_stageGeometry)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("addQuestion:", &C::addQuestion)
        .exposed("questions", &C::questionObjects)
        .exposed("questionAtIndex:", &C::questionAtIndex)
        .exposed("indexOfQuestion:", &C::indexOfQuestion)
        .exposed("adornmentInfo", &C::adornmentInfo)
        .exposed("setAdornmentInfo:", &C::setAdornmentInfo)
        .exposed("style", &C::style)
        .exposed("stageGeometry", &C::stageGeometry)
        .property("contentPadding", &C::contentPadding, &C::setContentPadding)
        .property("questionNumberStyle", &C::questionNumberStyle, &C::setQuestionNumberStyle)
        .exposed("reviewID", &C::reviewID)
        .exposed("primaryColor", &C::primaryColor)
        .exposed("updateWithUniqueID:contentNodeGUID:", &C::updateWithUniqueID_contentNodeGUID)
        .exposed("childEnumerator", &C::childEnumerator)
        .exposed("childInfos", &C::childInfos);
}
