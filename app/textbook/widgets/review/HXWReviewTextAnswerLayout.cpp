/*
 * Lays out one answer's text at the width its delegate allows and derives the answer's height,
 * widest line and number label box from that result. The queries that need lines or a size go
 * through measureText first, so they read the text as laid out for the current width. The
 * horizontal offset is kept apart from the measuring: it shifts the text's frame and the label box
 * but not the wrapping. Without text there is no text layout, and the queries fall back to zero
 * sizes or null results.
 */
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFLine.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewTextAnswerLayout);

namespace {
double sane(double v) { return hxwReviewSaneLength(v); }
}  // namespace

Ref<HXWReviewTextAnswerLayout> HXWReviewTextAnswerLayout::makeWithChoice_index_delegate(HXWReviewChoice* choice, uint64_t index,
                                                                                       OBObject* delegate) {
    Ref<HXWReviewTextAnswerLayout> layout = adopt(new HXWReviewTextAnswerLayout());
    layout->setUp(choice, index, delegate);
    return layout;
}

// An object of another class becomes a null choice here, which gives an answer without a text
// layout instead of a failure.
void HXWReviewTextAnswerLayout::initWithChoice_index_delegate(OBObject* choice, uint64_t index, OBObject* delegate) {
    setUp(dynamic_cast<HXWReviewChoice*>(choice), index, delegate);
}

// Shared by the factory and the by-name initializer. The order matters: the delegate is handed
// this layout when asked for the label style, so index and choice are set before that, and the
// style provider must exist before the text layout takes it.
void HXWReviewTextAnswerLayout::setUp(HXWReviewChoice* choice, uint64_t index, OBObject* delegate) {
    initWithInfo(nullptr);
    _index = index;
    _choice = Ref<HXWReviewChoice>(choice);
    _delegate = Weak<OBObject>(delegate);
    RVWPStorage* text = choice ? choice->contentStorage() : nullptr;
    RVSStyle* label = hxwAsk<RVSStyle*>(delegate, "reviewTextAnswerLayoutListLabelParagraphStyle:", static_cast<OBObject*>(this));
    _styleProvider = HXWReviewTextAnswerStyleProvider::makeWithIndex_storage_listLabelStyle(index, text, label);
    if (text) {
        _textLayout = RVWPLayout::makeWithInfo_storage(nullptr, text);
        _textLayout->setStyleProvider(_styleProvider.get());
    }
}

HXWReviewTextAnswerLayout::~HXWReviewTextAnswerLayout() = default;

// Looking the class up by name spares this file a dependency on the rep's header.
OBClass* HXWReviewTextAnswerLayout::impl_repClassOverride() { return obClassNamed("HXWReviewTextAnswerRep"); }

std::vector<Ref<RVDLayout>> HXWReviewTextAnswerLayout::impl_additionalLayouts() {
    if (!_textLayout) return {};
    return {Ref<RVDLayout>(_textLayout)};
}

OBObject* HXWReviewTextAnswerLayout::styleProviderForLayout(OBObject*) const { return _styleProvider.get(); }

// The delegate is held weakly, so the default of 100 also applies once the delegate has gone, not
// just when none was given.
double HXWReviewTextAnswerLayout::p_maxTextWidth() const {
    OBObject* d = delegate();
    if (!d) return kDefaultWidth;
    return sane(hxwAsk<double>(d, "reviewTextAnswerLayoutWidth:", static_cast<OBObject*>(const_cast<HXWReviewTextAnswerLayout*>(this))));
}

// The height passed in is the drawing limit, so the text wraps by width alone and the returned
// height is what it needs. A delegate width of 300 lays out in 300 by that limit.
GFSize HXWReviewTextAnswerLayout::measureText() {
    if (!_textLayout) return {0, 0};
    // The drawing limit bounds the width too: a delegate's width may be anything.
    const GFFloat width = std::min<GFFloat>(GFFloat(p_maxTextWidth()), RVDMaximumDrawableDimension);
    return _textLayout->layoutTextInSize({width, RVDMaximumDrawableDimension}, true);
}

// Answers for the one child this layout owns and gives null for others. With an offset of 20 and
// text measuring 180 by 34, the frame is {{20, 0}, {180, 34}}.
Ref<RVDLayoutGeometry> HXWReviewTextAnswerLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child || child != _textLayout.get()) return nullptr;
    return RVDLayoutGeometry::makeWithFrame(autosizedFrameForTextLayout_textSize(child, measureText()));
}

// Empty or missing text measures 0 high and gives 6; text 34 high gives 34.
double HXWReviewTextAnswerLayout::answerHeight() { return std::max<double>(measureText().height, kMinimumHeight); }

// The answer takes the full width allowed even when its lines are short; textWidth gives the
// narrower figure.
Ref<RVDLayoutGeometry> HXWReviewTextAnswerLayout::impl_computeLayoutGeometry() {
    return hxwReviewPlacedGeometry(this, {GFFloat(p_maxTextWidth()), GFFloat(answerHeight())});
}

// Measures first because the columns and line fragments read below come from the layout pass.
double HXWReviewTextAnswerLayout::textWidth() {
    if (!_textLayout) return 0;
    measureText();
    double widest = 0;
    // A line's right edge counts, not its width alone: lines starting at 30 and measuring 120 and
    // 90 wide give 150. If 140 is allowed, the result is 140. The horizontal offset is not part of
    // it.
    for (const Ref<RVWPColumn>& column : _textLayout->columns())
        for (const RVWPLineFragment& line : column->lineFragments()) widest = std::max(widest, double(line.origin.x) + line.width);
    return std::min(sane(widest), p_maxTextWidth());
}

GFRect HXWReviewTextAnswerLayout::labelFrame() {
    if (!_textLayout) return GFRectNull;
    measureText();
    // This local vector holds references to the columns, which keeps the one owning the line
    // fragment alive while the pointer below is in use.
    const std::vector<Ref<RVWPColumn>> columns = _textLayout->columns();
    const RVWPLineFragment* line = columns.empty() ? nullptr : columns.back()->lineFragmentAtIndex(0);
    if (!line) return GFRectNull;
    // The number's own box on the line's baseline; without one, the line's height at its start.
    const GFFloat x = GFFloat(_horizontalOffset + line->labelX);
    // A line without a label still gives a position, as a box of zero width, which callers can
    // tell from the null rectangle returned when there is no line.
    if (!line->label) return {{x, GFFloat(line->top)}, {0, GFFloat(line->height)}};
    const GFLine& label = *line->label;
    // The top is the baseline less the ascent: a baseline at 20 with ascent 11 and descent 3 gives
    // y 9 and height 14. Only x takes the offset, since the text's frame starts at y 0.
    return {{x, GFFloat(line->origin.y - label.ascent())}, {label.width(), label.ascent() + label.descent()}};
}

void HXWReviewTextAnswerLayout::setHorizontalOffset(double offset) {
    // A NaN must not be stored: it compares unequal to everything, so later differences would be
    // NaN too and the text could not be moved back.
    if (!std::isfinite(offset) || offset == _horizontalOffset) return;
    const double dx = offset - _horizontalOffset;
    _horizontalOffset = offset;
    // Geometry already set is moved by the difference, so going from 12 to 20 shifts it by 8
    // without laying the text out again. If there is none yet, nothing is lost:
    // autosizedFrameForTextLayout_textSize reads the stored offset when the frame is made.
    if (_textLayout && _textLayout->geometry()) _textLayout->setGeometry(_textLayout->geometry()->geometryByTranslating(GFFloat(dx), 0));
}

// The single column starts at 0 and fills the body: a width of 300 gives outWidth 300 and outGap
// 0. Either out pointer may be null.
double HXWReviewTextAnswerLayout::positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t index, double bodyWidth, double* outWidth,
                                                                                   double* outGap) const {
    if (index != 0)
        OBAssertionHandler::reportFormat("-[HXWReviewTextAnswerLayout positionForColumnIndex:bodyWidth:outWidth:outGap:]",
                                         "Classes/Widgets/Review/HXWReviewTextAnswerLayout", 258, "unexpected column index");
    if (outWidth) *outWidth = bodyWidth;
    if (outGap) *outGap = 0;
    return 0;
}

// The selector strings are what callers by name depend on, so they must stay as they are when a
// C++ method is renamed. The factory makes a bare instance, which has no text layout or style
// provider until initWithChoice:index:delegate: is sent.
void HXWReviewTextAnswerLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewTextAnswerLayout;
    r.def<C, HXWContainerLayout>("HXWReviewTextAnswerLayout")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("RVWPLayoutParent")
        .adopts("RVWPColumnMetrics")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .exposed("initWithChoice:index:delegate:", &C::initWithChoice_index_delegate)
        .exposed("choice", &C::choice)
        .exposed("horizontalOffset", &C::horizontalOffset)
        .exposed("setHorizontalOffset:", &C::setHorizontalOffset)
        .exposed("index", &C::index)
        .exposed("delegate", &C::delegate)
        .exposed("styleProvider", &C::styleProvider)
        .exposed("p_maxTextWidth", &C::p_maxTextWidth)
        .exposed("p_wpLayout", &C::textLayout)
        .exposed("textLayout", &C::textLayout)
        .exposed("textWidth", &C::textWidth)
        .exposed("answerHeight", &C::answerHeight)
        .exposed("labelFrame", &C::labelFrame)
        .exposed("autosizeFlagsForTextLayout:", &C::autosizeFlagsForTextLayout)
        .exposed("verticalAlignmentForTextLayout:", &C::verticalAlignmentForTextLayout)
        .exposed("invalidateForAutosizingTextLayout:", &C::invalidateForAutosizingTextLayout)
        .exposed("nonAutosizedFrameForTextLayout:", &C::nonAutosizedFrameForTextLayout)
        .exposed("autosizedFrameForTextLayout:textSize:", &C::autosizedFrameForTextLayout_textSize)
        .exposed("maxAutoGrowWidthForTextLayout:", &C::maxAutoGrowWidthForTextLayout)
        .exposed("dependentsOfTextLayout:", &C::dependentsOfTextLayout)
        .exposed("repClassForTextLayout:", &C::repClassForTextLayout)
        .exposed("styleProviderForLayout:", &C::styleProviderForLayout)
        .exposed("shouldHyphenateTextLayout:", &C::shouldHyphenateTextLayout)
        .exposed("adjustedInsets", &C::adjustedInsets)
        .exposed("columnCount", &C::columnCount)
        .exposed("widthForColumnIndex:bodyWidth:", &C::widthForColumnIndex_bodyWidth)
        .exposed("gapForColumnIndex:bodyWidth:", &C::gapForColumnIndex_bodyWidth)
        .exposed("positionForColumnIndex:bodyWidth:outWidth:outGap:", &C::positionForColumnIndex_bodyWidth_outWidth_outGap)
        .exposed("alwaysStartsNewTarget", &C::alwaysStartsNewTarget)
        .exposed("shrinkTextToFit", &C::shrinkTextToFit)
        .exposed("columnsAreLeftToRight", &C::columnsAreLeftToRight)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout);
}
