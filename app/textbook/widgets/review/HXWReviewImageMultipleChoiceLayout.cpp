/*
 * Lays out a question's picture answers as a grid of equal cells. The number of choices, the
 * delegate's layout mode and the first picture's size decide the rows and columns, and the grid is
 * then shrunk into the room the delegate gives and centred there. One pass works out the content
 * frame and both counts together, on first demand, and a null content frame marks them as stale.
 * The answer buttons are created at set-up, and their frames are computed from the grid when a
 * button's geometry is asked for.
 */
#include "app/textbook/widgets/review/HXWReviewImageMultipleChoiceLayout.h"

#include "app/textbook/model/additions/HXGeometry.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewImageMultipleChoiceLayout);

namespace {
GFSize sane(GFSize s) { return hxwReviewSaneSize(s); }
// Rounds up so that no choice is left without a place: 5 gives 3.
uint64_t halfUp(uint64_t n) { return (n + 1) / 2; }
// Rounds up likewise: 9 gives 3 and 10 gives 4.
uint64_t thirdUp(uint64_t n) { return (n + 2) / 3; }
}  // namespace

Ref<HXWReviewImageMultipleChoiceLayout> HXWReviewImageMultipleChoiceLayout::makeWithQuestion_index_delegate(HXWReviewQuestion* question,
                                                                                                           uint64_t index,
                                                                                                           OBObject* delegate) {
    Ref<HXWReviewImageMultipleChoiceLayout> layout = adopt(new HXWReviewImageMultipleChoiceLayout());
    layout->setUp(question, index, delegate);
    return layout;
}

// The way in for an object made by the registered factory. A question of another class becomes
// null here, and the layout then has no answers.
void HXWReviewImageMultipleChoiceLayout::initWithQuestion_index_delegate(OBObject* question, uint64_t index, OBObject* delegate) {
    setUp(dynamic_cast<HXWReviewQuestion*>(question), index, delegate);
}

void HXWReviewImageMultipleChoiceLayout::setUp(HXWReviewQuestion* question, uint64_t index, OBObject* delegate) {
    initWithInfo(nullptr);
    // A null frame, unlike an empty one, means not laid out yet. An empty one can be a real
    // result, for example when the room is zero.
    _contentFrame = GFRectNull;
    _questionIndex = index;
    _question = Ref<HXWReviewQuestion>(question);
    _delegate = Weak<OBObject>(delegate);
    // Without the first test, a second initialisation would append another set of buttons with the
    // same indexes.
    if (!_answerLayouts.empty() || !question) return;
    // The button's index is its choice's index, which layoutGeometryForLayout later uses to find
    // its cell.
    for (uint64_t i = 0; i < question->choiceCount(); ++i) _answerLayouts.push_back(HXWButtonControlLayout::makeWithTag_index(kAnswerTag, i));
}

HXWReviewImageMultipleChoiceLayout::~HXWReviewImageMultipleChoiceLayout() = default;

OBClass* HXWReviewImageMultipleChoiceLayout::impl_repClassOverride() { return obClassNamed("HXWReviewImageMultipleChoiceRep"); }

std::vector<Ref<RVDLayout>> HXWReviewImageMultipleChoiceLayout::impl_additionalLayouts() {
    return {_answerLayouts.begin(), _answerLayouts.end()};
}

// The counts are dropped with the frame because they belong to the same pass. They are worked out
// again by the next call that needs the grid.
void HXWReviewImageMultipleChoiceLayout::invalidateSize() {
    RVDLayout::invalidateSize();
    _contentFrame = GFRectNull;
    _rowCount = _columnCount = 0;
}

// Despite its name this serves as the room the grid must fit. The cast is needed because the
// message takes a non-const object.
GFSize HXWReviewImageMultipleChoiceLayout::minContentSize() const {
    return sane(hxwAsk<GFSize>(delegate(), "questionAnswersLayoutSize:",
                               static_cast<OBObject*>(const_cast<HXWReviewImageMultipleChoiceLayout*>(this))));
}

// Sent as a message instead of called directly, so the implementation registered for the object's
// class answers.
GFSize HXWReviewImageMultipleChoiceLayout::p_imageSize() { return obSend<GFSize>(this, OB_SEL("p_imageSize")); }

// The first choice that has a picture sets the proportions for the whole grid. With no pictures
// the size is zero, and the callers must cope with that.
GFSize HXWReviewImageMultipleChoiceLayout::impl_imageSize() {
    if (_question)
        for (const Ref<HXWReviewChoice>& choice : _question->choices())
            if (Ref<RVUImage> image = choice ? choice->contentImage() : nullptr) return sane(image->size());
    return {0, 0};
}

void HXWReviewImageMultipleChoiceLayout::chooseRowsAndColumns(uint64_t n, int64_t mode, GFSize image) {
    const GFSize room = minContentSize();
    const double iw = image.width, ih = image.height;
    // Zero choices also get a grid of one cell, so the counts stay usable as divisors.
    if (n < 2) {
        _rowCount = _columnCount = 1;
    } else if (n == 2) {
        // Side by side when that leaves the pictures at least as large as stacking them would.
        const bool sideBySide = mode == 2 || (mode == 0 && room.width / (2 * iw + kGap) >= room.height / (2 * ih + kGap));
        // Mode 2 forces one row and mode 1 forces a stack; mode 0 compares the scale each would
        // allow. Leaving the gap aside, two 200 by 100 pictures in a 600 by 400 room give 600 /
        // 400 = 1.5 beside each other and 400 / 200 = 2 stacked, so they are stacked. Two 100 by
        // 100 pictures give 3 against 2 and go side by side.
        _rowCount = sideBySide ? 1 : 2;
        _columnCount = sideBySide ? 2 : 1;
    } else if (n <= 8) {
        // Wide pictures get a row each in mode 1: 160 by 100 is 1.6 and qualifies, while 150 by
        // 100 is exactly 1.5 and does not. Testing the height first avoids dividing by zero when
        // there is no picture.
        if (mode == 1 && ih > 0 && iw / ih > 1.5) _rowCount = n, _columnCount = 1;
        else if (mode == 1) _rowCount = halfUp(n), _columnCount = 2;
        else _rowCount = 2, _columnCount = halfUp(n);
    } else {
        // Ten choices make 5 rows of 2 in mode 1, and otherwise 4 rows of 3.
        if (mode == 1) _rowCount = halfUp(n), _columnCount = 2;
        else _rowCount = thirdUp(n), _columnCount = 3;
    }
}

void HXWReviewImageMultipleChoiceLayout::p_layoutContentFrame() {
    const uint64_t n = _question ? _question->choiceCount() : 0;
    const int64_t mode = hxwAsk<int64_t>(delegate(), "questionLayoutMode:", static_cast<OBObject*>(this));
    const GFSize image = sane(p_imageSize());
    const GFSize room = minContentSize();
    // Has to run before the sizes below, which are built from the counts it sets.
    chooseRowsAndColumns(n, mode, image);
    const double rows = double(_rowCount), columns = double(_columnCount);
    double height = room.height;
    // In these modes the height limit comes from the rows, not from the room. Each row is as tall
    // as the picture, but no taller than the question's size or the room's width, so 3 rows of 100
    // allow 300 plus two gaps.
    if (mode == 1 || mode == 2) {
        const GFSize question = sane(hxwAsk<GFSize>(delegate(), "questionLayoutSize:", static_cast<OBObject*>(this)));
        const double row = std::min({double(image.height), double(question.height), double(room.width)});
        height = rows * row + (rows - 1) * kGap;
    }
    // The grid at the pictures' full size: 2 rows and 3 columns of 100 by 80 pictures take 300
    // plus two gaps by 160 plus one gap.
    const GFSize natural{GFFloat(image.width * columns + (columns - 1) * kGap), GFFloat(image.height * rows + (rows - 1) * kGap)};
    const GFSize fitted = sane(RVDShrinkSizeToFitInSize(natural, {room.width, GFFloat(height)}));
    // The area centred in is at least as tall as the grid, so a grid taller than the room starts
    // at the top and not above it. In a 400 by 450 room, a 300 by 500 grid lands at {50, 0} and a
    // 300 by 200 one at {50, 125}.
    _contentFrame = HXCenterRectOverRectRounded({{0, 0}, fitted}, {{0, 0}, {room.width, std::max(fitted.height, room.height)}});
}

GFRect HXWReviewImageMultipleChoiceLayout::contentFrame() {
    if (GFRectIsNull(_contentFrame)) p_layoutContentFrame();
    return _contentFrame;
}

// The counts are zero until a layout pass has run, so the frame is tested here too.
uint64_t HXWReviewImageMultipleChoiceLayout::rowCount() {
    if (GFRectIsNull(_contentFrame)) p_layoutContentFrame();
    return _rowCount;
}

uint64_t HXWReviewImageMultipleChoiceLayout::columnCount() {
    if (GFRectIsNull(_contentFrame)) p_layoutContentFrame();
    return _columnCount;
}

GFRect HXWReviewImageMultipleChoiceLayout::p_frameForChoiceIndex(uint64_t index) {
    // Must come before the counts are read, because this call is what fills them in.
    const GFRect content = contentFrame();
    // Never a division by an empty grid, whatever the counts became.
    const uint64_t rows = std::max<uint64_t>(_rowCount, 1), columns = std::max<uint64_t>(_columnCount, 1);
    const uint64_t n = _question ? _question->choiceCount() : 0;
    // The gaps come off first and the rest is divided and rounded down: 320 wide with 3 columns
    // and a gap of 10 would give cells of 100. The maximum with zero covers content narrower than
    // its gaps.
    const GFFloat cellWidth = std::max<GFFloat>(0, std::floor((content.size.width - GFFloat(columns - 1) * GFFloat(kGap)) / GFFloat(columns)));
    const GFFloat cellHeight = std::max<GFFloat>(0, std::floor((content.size.height - GFFloat(rows - 1) * GFFloat(kGap)) / GFFloat(rows)));
    // Cells fill row by row: with 3 columns, index 4 is in row 1, column 1.
    const uint64_t row = index / columns, column = index % columns;
    GFFloat x = content.origin.x + (cellWidth + GFFloat(kGap)) * GFFloat(column);
    const GFFloat y = content.origin.y + (cellHeight + GFFloat(kGap)) * GFFloat(row);
    // A last row that isn't full moves right by half a cell. With 5 choices in 2 rows of 3, cells
    // of 100 and a gap of 10, indexes 3 and 4 start at 50 and 160 instead of 0 and 110.
    if (row == rows - 1 && rows * columns != n) x += std::floor(cellWidth / 2);
    return {{x, y}, {cellWidth, cellHeight}};
}

Ref<RVDLayoutGeometry> HXWReviewImageMultipleChoiceLayout::impl_computeLayoutGeometry() {
    // The room or the mode may have changed since the grid was laid out.
    _contentFrame = GFRectNull;
    // Reading the frame after the reset forces a new pass, which brings the counts up to date
    // before the buttons ask for their cells.
    return hxwReviewPlacedGeometry(this, contentFrame().size);
}

// Answers for this layout's own buttons, known by their tag. Another child gets null, meaning no
// geometry from here.
Ref<RVDLayoutGeometry> HXWReviewImageMultipleChoiceLayout::layoutGeometryForLayout(RVDLayout* child) {
    auto* control = dynamic_cast<HXWControl*>(child);
    if (!control || control->tag() != kAnswerTag) return nullptr;
    return RVDLayoutGeometry::makeWithFrame(p_frameForChoiceIndex(control->index()));
}

std::vector<Ref<RVDLayout>> HXWReviewImageMultipleChoiceLayout::dependentLayouts() {
    return hxwReviewDescendantLayouts(this);
}

// An index past the end, OBNotFound included, gives null. The layout keeps ownership of the button
// it returns.
OBObject* HXWReviewImageMultipleChoiceLayout::layoutForChoiceIndex(uint64_t index) const {
    return index < _answerLayouts.size() ? _answerLayouts[index].get() : nullptr;
}

OBObject* HXWReviewImageMultipleChoiceLayout::questionObject() const { return _question.get(); }

void HXWReviewImageMultipleChoiceLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewImageMultipleChoiceLayout;
    // The factory's object has no question until initWithQuestion:index:delegate: is sent. The
    // dispatched selectors must name the impl_ methods: p_imageSize bound to itself would send its
    // own message without end.
    r.def<C, HXWContainerLayout>("HXWReviewImageMultipleChoiceLayout")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWControlContainerLayoutDelegate")
        .adopts("HXWReviewQuestionLayout")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("p_imageSize", &C::impl_imageSize)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .exposed("initWithQuestion:index:delegate:", &C::initWithQuestion_index_delegate)
        .exposed("invalidateSize", &C::invalidateSize)
        .exposed("minContentSize", &C::minContentSize)
        .exposed("contentFrame", &C::contentFrame)
        .exposed("rowCount", &C::rowCount)
        .exposed("columnCount", &C::columnCount)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("layoutForChoiceIndex:", &C::layoutForChoiceIndex)
        .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
        .exposed("p_frameForChoiceIndex:", &C::p_frameForChoiceIndex)
        .exposed("questionIndex", &C::questionIndex)
        .exposed("question", &C::questionObject)
        .exposed("delegate", &C::delegate);
}
