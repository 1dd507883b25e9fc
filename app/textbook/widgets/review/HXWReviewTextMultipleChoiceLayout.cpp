/*
 * Computes sizes and frames on demand, in one direction: the answers' size comes from the room and
 * the picture's natural size, the picture's size from the answers' size, the content size from
 * both, and the frames from those sizes. Each result is cached until invalidateSize() or a new
 * geometry computation clears them together. The room, the mode and the expanded state are not
 * stored but asked of the weakly held delegate each time. The layout is itself the delegate of the
 * answer stack and of the answer layouts, and serves them their width, origin and label style from
 * the same cached values.
 */
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayout.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayoutHelper.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/layout/RVDImageLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewTextMultipleChoiceLayout);

namespace {
constexpr const char* kSource = "Classes/Widgets/Review/HXWReviewTextMultipleChoiceLayout";

double sane(double v) { return hxwReviewSaneLength(v); }
GFSize sane(GFSize s) { return hxwReviewSaneSize(s); }
// A zero size doubles as the mark for "not computed yet" in the size caches, so a result that
// really is 0 by 0 is worked out again on each call.
bool isZero(GFSize s) { return s.width == 0 && s.height == 0; }
// Origin and size are rounded separately, so the far edge can differ from the rounded true edge: x
// 10.4 with width 20.4 becomes 10 and 20, ending at 30, although 30.8 would round to 31.
GFRect rounded(GFRect r) {
    return {{std::round(r.origin.x), std::round(r.origin.y)}, {std::round(r.size.width), std::round(r.size.height)}};
}
}  // namespace

Ref<HXWReviewTextMultipleChoiceLayout> HXWReviewTextMultipleChoiceLayout::makeWithQuestion_index_delegate(HXWReviewQuestion* question,
                                                                                                         uint64_t index,
                                                                                                         OBObject* delegate) {
    Ref<HXWReviewTextMultipleChoiceLayout> layout = adopt(new HXWReviewTextMultipleChoiceLayout());
    layout->setUp(question, index, delegate);
    return layout;
}

void HXWReviewTextMultipleChoiceLayout::initWithQuestion_index_delegate(OBObject* question, uint64_t index, OBObject* delegate) {
    // An object of another class becomes a null question here, which leaves the layout without
    // answers or picture.
    setUp(dynamic_cast<HXWReviewQuestion*>(question), index, delegate);
}

void HXWReviewTextMultipleChoiceLayout::setUp(HXWReviewQuestion* question, uint64_t index, OBObject* delegate) {
    initWithInfo(nullptr);
    // Sets the cached rectangles to the null rectangle, which the frame getters test for; this has
    // to happen before any of them is called.
    p_invalidateCachedGeometry();
    _questionIndex = index;
    _question = Ref<HXWReviewQuestion>(question);
    _answerStack = HXWStackedControlContainer::makeWithContext_delegate(question ? question->context().get() : nullptr, this);
    _delegate = Weak<OBObject>(delegate);
    // Comes last because it reads _question.
    p_setupAnswerLayouts();
}

HXWReviewTextMultipleChoiceLayout::~HXWReviewTextMultipleChoiceLayout() = default;

void HXWReviewTextMultipleChoiceLayout::p_setupAnswerLayouts() {
    // The answer layouts are made once per instance; a list that already has entries is left as it
    // is.
    if (!_answerLayouts.empty() || !_question) return;
    for (uint64_t i = 0; i < _question->choiceCount(); ++i)
        _answerLayouts.push_back(HXWReviewTextAnswerLayout::makeWithChoice_index_delegate(_question->choiceAtIndex(i), i, this));
}

// The six caches are cleared together because they derive from one another: a stale answers size,
// for example, would give a wrong picture size and wrong frames.
void HXWReviewTextMultipleChoiceLayout::p_invalidateCachedGeometry() {
    _answersSize = _imageSize = _contentSize = {0, 0};
    _imageFrame = _answersFrame = _contentFrame = GFRectNull;
}

void HXWReviewTextMultipleChoiceLayout::invalidateSize() {
    RVDLayout::invalidateSize();
    p_invalidateCachedGeometry();
}

OBClass* HXWReviewTextMultipleChoiceLayout::impl_repClassOverride() { return obClassNamed("HXWReviewTextMultipleChoiceRep"); }

GFSize HXWReviewTextMultipleChoiceLayout::minContentSize() const {
    return sane(hxwAsk<GFSize>(delegate(), "questionAnswersLayoutSize:",
                               static_cast<OBObject*>(const_cast<HXWReviewTextMultipleChoiceLayout*>(this))));
}

int64_t HXWReviewTextMultipleChoiceLayout::mode() const {
    return hxwAsk<int64_t>(delegate(), "questionLayoutMode:", static_cast<OBObject*>(const_cast<HXWReviewTextMultipleChoiceLayout*>(this)));
}

bool HXWReviewTextMultipleChoiceLayout::expanded() const { return hxwAsk<bool>(delegate(), "isExpanded"); }

bool HXWReviewTextMultipleChoiceLayout::hasImage() const { return _question && _question->hasReferenceImage(); }

GFSize HXWReviewTextMultipleChoiceLayout::naturalImageSize() const { return _question ? sane(_question->imageSize()) : GFSize{0, 0}; }

// Modes 1 and 2 override the question's own placement with the same number. The result says
// nothing about whether there is a picture, so callers that need one also check hasImage().
int64_t HXWReviewTextMultipleChoiceLayout::p_imagePlacement() const {
    switch (mode()) {
        case 2: return 2;
        case 1: return 1;
        default: return _question ? _question->imagePlacement() : 0;
    }
}

bool HXWReviewTextMultipleChoiceLayout::imageIsAtSide() const {
    const int64_t placement = p_imagePlacement();
    return hasImage() && (placement == 2 || placement == 4);
}

bool HXWReviewTextMultipleChoiceLayout::p_contentIsScrollable() const {
    const int64_t m = mode();
    return expanded() && (m == 1 || m == 2);
}

// Sends the selector instead of calling impl_answersSizeForWidth directly, so a replacement
// registered for it is used by the width search and the final measurement alike.
GFSize HXWReviewTextMultipleChoiceLayout::p_answersSizeForWidth(double width) {
    return obSend<GFSize>(this, OB_SEL("p_answersSizeForWidth:"), width);
}

GFSize HXWReviewTextMultipleChoiceLayout::impl_answersSizeForWidth(double width) {
    // The helper is made at the first measurement and then kept; clearing the cached geometry does
    // not drop it.
    if (!_helper) _helper = HXWReviewTextMultipleChoiceLayoutHelper::makeWithQuestion(_question.get());
    return sane(_helper->answerStackSizeForWidth(sane(width)));
}

// Halves the interval until it is narrower than 1 point and returns its upper end, the last width
// accepted. If the answers fit from 330 points up, 200 to 600 narrows to about 329.7 to 330.5 and
// gives 330.47. The initial upper end is taken on trust: when no width tried is accepted, the
// result ends up close to it even though the answers are still too tall.
double HXWReviewTextMultipleChoiceLayout::p_binSearchAnswersWidth_maxWidth_naturalWidth_height(double lo, double hi, double natural,
                                                                                            double height) {
    // Bounded: widths from the book may be huge or not numbers, and each step lays the answers out.
    for (int step = 0; step < kMaximumSearchSteps && std::isfinite(lo) && std::isfinite(hi) && hi - lo >= 1; ++step) {
        const double mid = (lo + hi) * 0.5;
        const GFSize s = p_answersSizeForWidth(mid);
        // Answers that have reached their natural width no longer wrap, so widening them further
        // would not make them shorter; such a width counts as accepted even when they are too
        // tall.
        if (s.height > height && s.width < natural) lo = mid;
        else hi = mid;
    }
    return hi;
}

// Limits the width to half the room and keeps the proportions: in a room 600 wide, 400 by 200
// becomes 300 by 150. Sizes with a zero side return early, which keeps the divisions below from
// dividing by zero.
GFSize HXWReviewTextMultipleChoiceLayout::p_maxSizeWithImageSize(GFSize size) const {
    const double half = minContentSize().width * 0.5;
    if (size.width <= half || size.width <= 0 || size.height <= 0) return size;
    return {GFFloat(half), GFFloat(half / (size.width / size.height))};
}

double HXWReviewTextMultipleChoiceLayout::chooseAnswersWidth() {
    const GFSize room = minContentSize();
    // Uses the picture's natural width and not imageSize(), which itself needs answersSize() and
    // would recurse back into this method.
    const double W0 = room.width, H0 = room.height, iw = naturalImageSize().width;
    const bool side = imageIsAtSide();
    if (!side) return W0;
    // What is left beside a picture at natural width, but at least 150: a room of 600 with a
    // picture of 400 leaves 185.
    const double beside = std::max(W0 - iw - kImageGap, kMinimumAnswersWidth);
    if (p_contentIsScrollable()) {
        const double natural = p_answersSizeForWidth(kUnboundedWidth).width;
        // Answers that would wrap may take space from the picture, which for this purpose counts
        // as at most half the room. With a room of 600, a picture of 400 and a natural width of
        // 500, the answers get 600 - 300 - 15 = 285 instead of 185.
        return natural > beside ? std::min(natural, W0 - std::min(iw, W0 * 0.5) - kImageGap) : beside;
    }
    // When not expanded, the plain remainder is used, without the minimum of 150.
    if (!expanded()) return W0 - iw - kImageGap;
    if (p_answersHeightForWidth(beside) <= H0) return beside;
    const double natural = p_answersSizeForWidth(kUnboundedWidth).width;
    // Leaves the picture 150 points, or its own width if that is smaller: room 600 and picture 300
    // search between 285 and 435. The maximum keeps the upper end from falling below the lower one
    // in a narrow room, where the search then returns its start.
    const double widest = std::max(beside, W0 - kImageGap - std::min(iw, kMinimumAnswersWidth));
    return std::ceil(p_binSearchAnswersWidth_maxWidth_naturalWidth_height(beside, widest, natural, H0));
}

GFSize HXWReviewTextMultipleChoiceLayout::answersSize() {
    if (!isZero(_answersSize)) return _answersSize;
    const GFSize s = p_answersSizeForWidth(sane(chooseAnswersWidth()));
    // The frame is 2 points wider than the measured text. This also means that a measurement of 0
    // by 0 is stored as 2 by 0 and counts as cached.
    _answersSize = {GFFloat(s.width + 2), s.height};
    return _answersSize;
}

GFSize HXWReviewTextMultipleChoiceLayout::imageSize() {
    if (!isZero(_imageSize)) return _imageSize;
    const GFSize natural = naturalImageSize();
    const double iw = natural.width, ih = natural.height;
    // Returns the zero size when there is no picture or a side is zero, before the ratio below
    // divides by the height.
    if (!hasImage() || iw == 0 || ih == 0) return _imageSize;
    const GFSize room = minContentSize();
    const double W0 = room.width, H0 = room.height, a = iw / ih;
    const GFSize answers = answersSize();
    const int64_t m = mode();
    double w = iw, h = ih;
    if (expanded()) {
        if (!imageIsAtSide()) {
            // A picture on top gets the height the answers leave, but at least 150. With a room
            // 500 high and answers of 300 that is 194, so a 400 by 300 picture shrinks to about
            // 259 by 194.
            const double avail = std::max(H0 - answers.height - kStackedImageGap, kMinimumAnswersWidth);
            if (h > avail) w = a * avail, h = avail;
        } else if (m == 2) {
            const GFSize s = p_maxSizeWithImageSize({GFFloat(w), GFFloat(h)});
            w = s.width, h = s.height;
        } else {
            // Fills the width beside the answers, which may enlarge the picture at first; the
            // limits at the end bring it back to its natural size.
            w = std::max(0.0, W0 - answers.width - kImageGap), h = w / a;
        }
    }
    if (w > W0) w = W0, h = W0 / a;
    if (h > H0) {
        // In mode 2 a picture that is too tall is limited by half the room's width and not by the
        // height, so it can stay taller than the room; contentSize() then grows to hold it.
        if (m == 2) {
            const GFSize s = p_maxSizeWithImageSize({GFFloat(w), GFFloat(h)});
            w = s.width, h = s.height;
        } else {
            w = a * H0, h = H0;
        }
    }
    // These two limits come last so that no earlier step can leave the picture larger than its
    // natural size.
    if (w > iw) w = iw, h = iw / a;
    if (h > ih) w = a * ih, h = ih;
    _imageSize = sane(GFSize{GFFloat(w), GFFloat(h)});
    return _imageSize;
}

// The width is the room's, while the height grows when the content needs more. Side by side, the
// taller part counts; stacked, the heights add up with the gap: a picture of 200 and answers of
// 260 need 466, so a room of 400 is exceeded.
GFSize HXWReviewTextMultipleChoiceLayout::contentSize() {
    if (!isZero(_contentSize)) return _contentSize;
    const GFSize room = minContentSize();
    double height = room.height;
    const int64_t placement = p_imagePlacement();
    if (placement == 2 || placement == 4) height = std::max({height, double(answersSize().height), double(imageSize().height)});
    else if (placement == 1 || placement == 3)
        height = std::max(height, double(imageSize().height) + answersSize().height + kStackedImageGap);
    _contentSize = {room.width, GFFloat(height)};
    return _contentSize;
}

// Something larger than the room starts at 0 and overflows at the far side: a width of 340 in a
// room of 300 gives x 0, not -20.
GFRect HXWReviewTextMultipleChoiceLayout::centred(GFSize size) const {
    const GFSize room = minContentSize();
    return {{std::max<GFFloat>(0, (room.width - size.width) / 2), std::max<GFFloat>(0, (room.height - size.height) / 2)}, size};
}

void HXWReviewTextMultipleChoiceLayout::reportPlacement(const char* method, int line, int64_t placement) const {
    OBAssertionHandler::reportFormat(method, kSource, line, "Unsupported image placement: %d", int(placement));
}

GFRect HXWReviewTextMultipleChoiceLayout::imageFrame() {
    if (!GFRectIsNull(_imageFrame)) return _imageFrame;
    const GFSize image = imageSize();
    // The zero rectangle is a cached answer here, unlike the null rectangle, so a question without
    // a picture is not worked out again.
    if (!hasImage() || !(image.width > 0 && image.height > 0)) return _imageFrame = GFRectZero;
    const GFSize content = contentSize(), answers = answersSize();
    GFRect frame = centred(image);
    switch (const int64_t placement = p_imagePlacement()) {
        case 1:
            frame.origin.y = 0;
            // A quarter of the spare height goes above the picture: content 500, picture 200 and
            // answers 214 leave 500 - 200 - 214 - 6 = 80, so the picture starts at 20.
            if (expanded()) frame.origin.y += std::max<GFFloat>(content.height - image.height - answers.height - GFFloat(kStackedImageGap), 0) * 0.25f;
            break;
        case 2:
            // The picture sits at the right edge and, when expanded, moves left by a quarter of
            // the spare width.
            frame.origin.x = content.width - frame.size.width;
            if (expanded()) frame.origin.x -= std::max<GFFloat>(content.width - image.width - answers.width - GFFloat(kImageGap), 0) * 0.25f;
            break;
        case 0:
        case 3:
        case 4:
            reportPlacement("-[HXWReviewTextMultipleChoiceLayout imageFrame]", 442, placement);
            frame = GFRectZero;
            break;
        default: break;
    }
    return _imageFrame = rounded(frame);
}

GFRect HXWReviewTextMultipleChoiceLayout::answersFrame() {
    if (!GFRectIsNull(_answersFrame)) return _answersFrame;
    const GFSize answers = answersSize();
    GFRect frame = centred(answers);
    if (hasImage()) {
        const GFSize content = contentSize();
        switch (const int64_t placement = p_imagePlacement()) {
            case 1:
                frame.origin.y = GFRectGetMaxY(imageFrame()) + GFFloat(kStackedImageGap);
                // Has to follow the line above, since the frame's bottom edge depends on the new
                // origin. Continuing the example from imageFrame(), the answers start at 226 and
                // end at 440, and half of the remaining 60 moves them down to 256.
                frame.origin.y += std::max<GFFloat>((content.height - GFRectGetMaxY(frame)) * 0.5f, 0);
                frame.origin.x = (content.width - answers.width) * 0.5f;
                break;
            case 2: {
                const GFFloat x = (content.width - answers.width - imageSize().width - GFFloat(kImageGap)) * 0.5f;
                frame.origin.x = x > 0 ? x : 0;
                break;
            }
            case 0:
            case 3:
            // After the report the answers keep their centred frame, whereas imageFrame() falls
            // back to the zero rectangle.
            case 4: reportPlacement("-[HXWReviewTextMultipleChoiceLayout answersFrame]", 492, placement); break;
            default: break;
        }
    }
    return _answersFrame = rounded(frame);
}

GFRect HXWReviewTextMultipleChoiceLayout::contentFrame() {
    if (!GFRectIsNull(_contentFrame)) return _contentFrame;
    // The content is as wide as the room and at least as tall, so the origin comes out at 0, 0.
    return _contentFrame = centred(contentSize());
}

std::vector<Ref<RVDInfo>> HXWReviewTextMultipleChoiceLayout::impl_childInfosForLayout() {
    std::vector<Ref<RVDInfo>> out;
    if (_answerStack) out.emplace_back(_answerStack);
    // hasImage() also covers a missing question, so _question can be used here; a null image info
    // is left out.
    if (RVDImageInfo* image = hasImage() ? _question->imageInfo() : nullptr) out.emplace_back(image);
    return out;
}

std::vector<Ref<RVDLayout>> HXWReviewTextMultipleChoiceLayout::dependentLayouts() {
    std::vector<Ref<RVDLayout>> out(_answerLayouts.begin(), _answerLayouts.end());
    for (Ref<RVDLayout>& l : hxwReviewDescendantLayouts(this)) out.push_back(std::move(l));
    return out;
}

Ref<RVDLayoutGeometry> HXWReviewTextMultipleChoiceLayout::impl_computeLayoutGeometry() {
    // The room, the mode or the book's data may have changed since the geometry was cached.
    p_invalidateCachedGeometry();
    return hxwReviewPlacedGeometry(this, contentSize());
}

Ref<RVDLayoutGeometry> HXWReviewTextMultipleChoiceLayout::layoutGeometryForLayout(RVDLayout* child) {
    // A null answer means that this layout has no geometry to give for that child; the answer
    // stack gets its place through the container methods instead.
    if (!dynamic_cast<RVDImageLayout*>(child)) return nullptr;
    return RVDLayoutGeometry::makeWithFrame(imageFrame());
}

std::vector<Ref<OBObject>> HXWReviewTextMultipleChoiceLayout::controlContainerChildrenForLayout(OBObject*) {
    return {_answerLayouts.begin(), _answerLayouts.end()};
}

GFFloat HXWReviewTextMultipleChoiceLayout::stackedControlContainerMinHeight(OBObject*) {
    // Long answers ask for no more than the room: 700 points of answers in a room of 500 give 500.
    return std::min(answersSize().height, minContentSize().height);
}

GFFloat HXWReviewTextMultipleChoiceLayout::stackedControlContainer_minHeightForChildLayout(OBObject*, RVDLayout* child) {
    auto* answer = dynamic_cast<HXWReviewTextAnswerLayout*>(child);
    // Layouts other than text answers get -1 in place of a height.
    return answer ? GFFloat(answer->answerHeight()) : -1;
}

RVSStyle* HXWReviewTextMultipleChoiceLayout::reviewTextAnswerLayoutListLabelParagraphStyle(OBObject*) const {
    return _question ? _question->choiceNumberStyle() : nullptr;
}

OBObject* HXWReviewTextMultipleChoiceLayout::layoutForChoiceIndex(uint64_t index) const {
    return index < _answerLayouts.size() ? _answerLayouts[index].get() : nullptr;
}

OBObject* HXWReviewTextMultipleChoiceLayout::questionObject() const { return _question.get(); }

void HXWReviewTextMultipleChoiceLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewTextMultipleChoiceLayout;
    // The factory only constructs the object, so an instance made by class name needs
    // "initWithQuestion:index:delegate:" before use. The string for p_answersSizeForWidth: has to
    // match the selector sent above, so the two must be renamed together.
    r.def<C, HXWContainerLayout>("HXWReviewTextMultipleChoiceLayout")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWStackedControlContainerLayoutDelegate")
        .adopts("HXWReviewTextAnswerLayoutDelegate")
        .adopts("HXWReviewQuestionLayout")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("p_answersSizeForWidth:", &C::impl_answersSizeForWidth)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .exposed("initWithQuestion:index:delegate:", &C::initWithQuestion_index_delegate)
        .exposed("invalidateSize", &C::invalidateSize)
        .exposed("minContentSize", &C::minContentSize)
        .exposed("p_imagePlacement", &C::p_imagePlacement)
        .exposed("imageIsAtSide", &C::imageIsAtSide)
        .exposed("p_contentIsScrollable", &C::p_contentIsScrollable)
        .exposed("p_answersHeightForWidth:", &C::p_answersHeightForWidth)
        .exposed("p_binSearchAnswersWidth:maxWidth:naturalWidth:height:", &C::p_binSearchAnswersWidth_maxWidth_naturalWidth_height)
        .exposed("p_maxSizeWithImageSize:", &C::p_maxSizeWithImageSize)
        .exposed("answersSize", &C::answersSize)
        .exposed("imageSize", &C::imageSize)
        .exposed("contentSize", &C::contentSize)
        .exposed("imageFrame", &C::imageFrame)
        .exposed("answersFrame", &C::answersFrame)
        .exposed("contentFrame", &C::contentFrame)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("stackedControlContainerWidth:", &C::stackedControlContainerWidth)
        .exposed("stackedControlContainerOrigin:", &C::stackedControlContainerOrigin)
        .exposed("stackedControlContainerMinHeight:", &C::stackedControlContainerMinHeight)
        .exposed("reviewTextAnswerLayoutWidth:", &C::reviewTextAnswerLayoutWidth)
        .exposed("reviewTextAnswerLayoutListLabelParagraphStyle:", &C::reviewTextAnswerLayoutListLabelParagraphStyle)
        .exposed("layoutForChoiceIndex:", &C::layoutForChoiceIndex)
        .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
        .exposed("questionIndex", &C::questionIndex)
        .exposed("question", &C::questionObject)
        .exposed("answerStack", &C::answerStack)
        .exposed("delegate", &C::delegate);
}
