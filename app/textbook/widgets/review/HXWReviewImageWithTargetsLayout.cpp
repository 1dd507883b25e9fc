/*
 * Lays out a question in which placards are dragged from a drawer onto targets on a picture. The
 * arithmetic sits in a plain geometry struct that knows nothing of layouts; the layout collects
 * its inputs from the question, the delegate and the placards, and caches the resulting frames.
 * Placards and targets are made once, one of each per choice, before the children are first
 * updated. Afterwards the placards ask this layout, as their delegate, for origins and sizes, and
 * the stored answer decides whether a placard stands at a target or in the drawer.
 */
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsLayout.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/additions/HXGeometry.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewDragTargetLayout.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayout.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDFloorForMainScreen.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewImageWithTargetsLayout);

namespace {
constexpr const char* kSource = "Classes/Widgets/Review/HXWReviewImageWithTargetsLayout";
using G = HXWReviewImageWithTargetsGeometry;

// Book data and derived sizes: what is not finite or is negative reads as 0.
double sane(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
// Each side is mended on its own, so {NaN, 100} becomes {0, 100}.
GFSize sane(GFSize s) { return {sane(s.width), sane(s.height)}; }
// Rounds up: 5 over 3 is (5 + 2) / 3 = 2. A divisor of 0 gives 0.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return b == 0 ? 0 : (a + b - 1) / b; }
}  // namespace

// Numbers.

double G::padding() const { return mode == kCompactHeight ? 10 : 15; }
// Changes together with imagePlacardSide: in regular mode up to four placards take 58 + 14 = 72
// each, while five or more take 43 + 9 = 52.
double G::imagePadding() const { return mode == kRegular && count < 5 ? 14 : 9; }
double G::imagePlacardSide() const { return mode == kRegular && count < 5 ? 58 : 43; }
double G::largestColumnWidth() const { return mode == kCompactHeight ? kCompactHeightTextColumnWidth : kLargestTextColumnWidth; }

GFSize G::drawerSize() const {
    const double W = sane(size.width), H = sane(size.height), p = padding();
    if (count == 0) return {0, 0};  // nothing to drag: an empty drawer
    // In compact height the drawer stands beside the picture and takes the full height; in the
    // other modes it lies below and has a fixed height.
    const double height = mode == kCompactHeight ? H : p + kDrawerBaseHeight;
    if (imagePlacards) {
        const double side = imagePlacardSide(), pad = imagePadding();
        // Three columns of side plus 10, with padding at both ends: (43 + 10) × 3 + 2 × 9 = 177.
        if (mode == kCompactHeight) return {std::floor((side + 10) * 3 + 2 * pad), H};
        // Leaves room for two rows, 2 × (43 + 10) + 9 = 115, but is never lower than the usual
        // drawer.
        if (mode == kCompactWidth) return {W, std::max(p + kDrawerBaseHeight, std::floor(2 * (side + 10) + pad))};
        return {W, p + kDrawerBaseHeight};
    }
    // Compact height stacks up to three texts in a column, so 7 choices need 3 columns; the other
    // modes start with a single row.
    uint64_t columns = mode == kCompactHeight ? ceilDiv(count, 3) : count;
    // n columns have n − 1 gaps, so adding one padding makes n equal parts of column plus gap.
    // With W = 600, p = 15 and 4 columns, the width is 615 / 4 − 15 = 138.75.
    double w = (W + p) / double(columns) - p;
    if (mode != kCompactHeight && count >= 3 && w < kLargestTextColumnWidth) {
        // Columns too narrow for the largest text are folded into two rows: the 4 above become 2
        // columns of 615 / 2 − 15 = 292.5.
        columns = ceilDiv(count, 2);
        w = (W + p) / double(columns) - p;
    }
    // Takes off the padding after the last column. Capped columns make the drawer narrower than
    // the room, and frames then centres it.
    return {sane(double(columns) * (p + std::min(w, largestColumnWidth())) - p), height};
}

G::Frames G::frames() const {
    const double W = sane(size.width), H = sane(size.height), v = padding();
    const GFSize drawer = drawerSize();
    // The clamped height only decides how much room the picture gets; the drawer's frame keeps its
    // own height. An empty drawer skips the clamp, which would otherwise give it the minimum
    // height.
    const double clamped = count == 0 ? 0 : std::clamp(drawer.height, kDrawerMinHeight, kDrawerMaxHeight);
    const GFSize own = sane(imageSize);
    // An aspect of 0 stands for a picture without a usable size; it gets an empty frame and is
    // kept out of the divisions.
    const double aspect = own.width > 0 && own.height > 0 ? own.width / own.height : 0;
    double iw = aspect > 0 ? own.width : 0, ih = aspect > 0 ? own.height : 0, widest = W;
    if (mode == kCompactHeight) {
        // The picture is only ever shrunk, with its aspect kept, and never enlarged.
        if (ih > H) ih = H, iw = H * aspect;
        widest = sane(W - drawer.width - kSideGap);
    } else {
        const double room = sane(H - clamped - v);
        if (ih > room) ih = room, iw = aspect * room;
    }
    // The width limit comes after the height limit. Narrowing also lowers the height, so the first
    // limit still holds: 800 × 400 in a width of 600 becomes 600 × 300.
    if (iw > widest) iw = widest, ih = aspect > 0 ? widest / aspect : 0;
    const GFRect bounds{{0, 0}, {W, H}};
    Frames f;
    // Centred on whole pixels; the sizes stay what they are.
    f.image = {HXCenterRectOverRectRounded({{0, 0}, {iw, ih}}, bounds).origin, {iw, ih}};
    f.drawer = {HXCenterRectOverRectRounded({{0, 0}, drawer}, bounds).origin, drawer};
    if (mode == kCompactHeight) {
        // Shares the spare width equally between the left edge, the middle and the right edge.
        // With W = 900, a drawer of 177 and a picture of 400, the gap is floor(323 / 3) = 107,
        // which puts the drawer at 107 and the picture at 391.
        const double gap = std::floor((W - drawer.width - iw) / 3);
        if (gap > kSideGap) {
            f.drawer.origin.x = gap;
            f.image.origin.x = gap + f.drawer.origin.x + f.drawer.size.width;
        } else {
            // Too little spare width for three gaps: the two go to opposite edges, and the space
            // between them is what the width limit above reserved.
            f.drawer.origin.x = 0;
            f.image.origin.x = W - iw;
        }
    } else {
        // Picture, padding and drawer are centred as one block. With H = 700 and heights of 300,
        // 15 and 150, the picture starts at floor(235 / 2) = 117 and the drawer at 432.
        f.image.origin.y = std::floor((H - (ih + drawer.height + v)) / 2);
        f.drawer.origin.y = f.image.origin.y + ih + v;
    }
    return f;
}

// Divides the drawer into equal cells for text placards. With at least one choice the columns and
// rows are at least 1, so the divisions at the end have no zero divisor.
G::Grid G::textGrid(GFSize drawer) const {
    const double DW = sane(drawer.width), DH = sane(drawer.height), p = padding(), v = padding();
    Grid g;
    const uint64_t n = count;
    if (n == 0) return g;
    if (mode == kCompactHeight) {
        // Rounds n / 3 up, which keeps the grid to three rows: 5 choices give 2 columns and 3
        // rows.
        g.columns = (n + 2) / 3;
        g.rows = ceilDiv(n, g.columns);
        g.centreLastRow = n % 2 == 1 && n >= 4;
    } else if (n == 2) {
        // Two placards stand side by side in a drawer wider than it is high; otherwise, a square
        // one included, they are stacked.
        g.columns = DW > DH ? 2 : 1;
        g.rows = DW > DH ? 1 : 2;
    } else if (n == 1 || (DW + p) / double(n) - p >= kLargestTextColumnWidth) {
        g.columns = n, g.rows = 1;  // one choice: a cell of the whole drawer
    } else if (n <= 8) {
        // Two rows with the larger half on top: 7 choices give 4 columns, and the 3 left over are
        // centred under them.
        g.columns = (n + 1) / 2, g.rows = 2;
        g.centreLastRow = n % 2 == 1;
    } else if (n == 9) {
        g.columns = 3, g.rows = 3;
    } else {
        g.columns = n, g.rows = 1;
    }
    g.columnWidth = RVDFloorForMainScreen(sane((DW - p * double(g.columns - 1)) / double(g.columns)));
    // Rows in compact height have a fixed height and need not fill the drawer; drawerOrigin shares
    // out what is left.
    g.rowHeight = mode == kCompactHeight ? kTextRowHeight : RVDFloorForMainScreen(sane((DH - v * double(g.rows - 1)) / double(g.rows)));
    return g;
}

// The room for text in one cell, less the inset on both sides. Counts beyond the grid's limit get
// {0, 0}, and drawerOrigin treats such text placards the same way.
GFSize G::placardTextSize(GFSize drawer) const {
    if (count == 0 || count > kMostGridPlacards) return {0, 0};
    const Grid g = textGrid(drawer);
    return {sane(std::min(g.columnWidth, largestColumnWidth()) - 2 * kPlacardInset),
            sane(std::min(g.rowHeight, kTextRowHeight) - 2 * kPlacardInset)};
}

// The top left corner of placard i when it lies in the drawer. Text placards are centred in the
// cells of textGrid; picture placards are packed by their own size, and the block is centred.
GFPoint G::drawerOrigin(GFRect drawer, uint64_t i, GFSize placard) const {
    const double p = padding(), v = padding(), w = placard.width, h = placard.height;
    const double DW = sane(drawer.size.width), DH = sane(drawer.size.height);
    if (count == 0 || i >= count) return {0, 0};
    if (!imagePlacards) {
        if (count > kMostGridPlacards) return {0, 0};
        const Grid g = textGrid(drawer.size);
        const uint64_t row = i / g.columns, column = i % g.columns;
        // Half a cell including its gap: with columns of 138 and a padding of 15, the last row
        // moves by 76.5.
        const double shift = g.centreLastRow && row + 1 == g.rows ? (g.columnWidth + p) / 2 : 0;
        // Goes to the middle of the cell and back by half the placard, so placards of different
        // sizes in one column share a centre line.
        const double x = drawer.origin.x + double(column) * (g.columnWidth + p) + g.columnWidth / 2 + shift - w / 2;
        // The last term centres the rows in the drawer. Two rows of 60 with 15 between use 135, so
        // a drawer 150 high moves them down by 7.5.
        const double y = drawer.origin.y + double(row) * (g.rowHeight + v) + g.rowHeight / 2 - h / 2 +
                         (DH - (double(g.rows) * (g.rowHeight + v) - v)) / 2;
        return {RVDFloorForMainScreen(x), RVDFloorForMainScreen(y)};
    }
    const double pad = imagePadding();
    const GFSize cell{w + pad, h + pad};
    if (mode == kRegular) {
        // Regular mode has one row. Four placards of 58 with a padding of 14 take 4 × 72 − 14 =
        // 274, so in a drawer 600 wide the first stands 163 from its left edge and the next 72
        // further on.
        const double x = std::floor((DW - (double(count) * cell.width - pad)) / 2) + drawer.origin.x + std::floor(cell.width) * double(i % count);
        return {x, std::floor((DH - h) / 2) + drawer.origin.y};
    }
    // At most three columns, with the rows counted first: 5 placards give 2 rows, and 5 over 2
    // rounded up gives 3 columns.
    const uint64_t rows = (count + 2) / 3, columns = ceilDiv(count, rows);
    const uint64_t row = i / columns, column = i % columns;
    const double shift = row + 1 == rows && count % 2 == 1 && count >= 4 ? cell.width / 2 : 0;
    const double x = shift + std::floor((DW - (double(columns) * cell.width - pad)) / 2) + drawer.origin.x + double(column) * std::floor(cell.width);
    const double y = std::floor((DH - (double(rows) * cell.height - pad)) / 2) + drawer.origin.y + double(row) * std::floor(cell.height);
    return {x, y};
}

// Maps a point from the picture's own coordinates to the layout's. One factor serves both axes
// because frames keeps the aspect: a picture 800 wide shown at 400, starting at x = 100, puts 200
// at 200 × 0.5 + 100 = 200.
GFPoint G::targetPosition(GFRect imageFrame, GFPoint centre) const {
    const double own = sane(imageSize.width);
    // Without a width there is no scale, so the point is only moved by the frame's origin. It is
    // reported only when the question claims to have a picture.
    if (own == 0) {
        if (hasImage) OBAssertionHandler::reportFormat("-[HXWReviewImageWithTargetsLayout p_targetPositionForIndex:]", kSource, 322, "Invalid image width.");
        return {centre.x + imageFrame.origin.x, centre.y + imageFrame.origin.y};
    }
    const double scale = imageFrame.size.width / own;
    return {centre.x * scale + imageFrame.origin.x, centre.y * scale + imageFrame.origin.y};
}

// The origin of a placard of size s standing on the given side of the target P, with y growing
// downwards. It is centred on the other axis: for P = (100, 100) and 60 × 40, Top gives x = 70 and
// Right gives y = 80.
GFPoint G::placedOrigin(GFPoint P, GFSize s, int32_t placement) {
    switch (placement) {
        case HXWReviewPlacementTop: return {P.x - s.width / 2, P.y - s.height - kPlacedDistance};
        case HXWReviewPlacementRight: return {P.x + kPlacedDistance, P.y - s.height / 2};
        case HXWReviewPlacementBottom: return {P.x - s.width / 2, P.y + kPlacedDistance};
        case HXWReviewPlacementLeft: return {P.x - s.width - kPlacedDistance, P.y - s.height / 2};
        // An unspecified side is reported as an error, while an unknown number gives the same {0,
        // 0} silently.
        case HXWReviewPlacementUnspecified:
            OBAssertionHandler::reportFormat("-[HXWReviewImageWithTargetsLayout draggablePlacardLayout:originForSize:]", kSource, 702,
                                             "Invalid placardPlacement: %d", placement);
            return {0, 0};
        default: return {0, 0};
    }
}

// The arrow sits on the placard's edge that faces the target, opposite to the side the placard
// stands on; 0 means no arrow.
int32_t G::arrowForPlacement(int32_t placement) {
    switch (placement) {
        case HXWReviewPlacementTop: return 3;     // the wedge on the bottom edge points down at the target
        case HXWReviewPlacementRight: return 4;
        case HXWReviewPlacementBottom: return 1;
        case HXWReviewPlacementLeft: return 2;
        default: return 0;
    }
}

// The layout.

Ref<HXWReviewImageWithTargetsLayout> HXWReviewImageWithTargetsLayout::makeWithQuestion_index_delegate(HXWReviewQuestion* question,
                                                                                                      uint64_t index, OBObject* delegate) {
    Ref<HXWReviewImageWithTargetsLayout> l = adopt(new HXWReviewImageWithTargetsLayout());
    l->initWithQuestion_index_delegate(question, index, delegate);
    return l;
}

void HXWReviewImageWithTargetsLayout::initWithQuestion_index_delegate(OBObject* question, uint64_t index, OBObject* delegate) {
    // The layout has no info of its own; its question arrives here and its children come from the
    // methods below.
    initWithInfo(nullptr);
    // An object of another class leaves the question null, which the methods below read as a
    // question without choices or picture.
    _question = Ref<HXWReviewQuestion>(dynamic_cast<HXWReviewQuestion*>(question));
    _questionIndex = index;
    _delegate = Weak<OBObject>(delegate);
}

HXWReviewImageWithTargetsLayout::~HXWReviewImageWithTargetsLayout() = default;

HXWReviewDraggablePlacardLayout* HXWReviewImageWithTargetsLayout::layoutForChoiceIndex(uint64_t index) const {
    return index < _placardLayouts.size() ? _placardLayouts[index].get() : nullptr;
}

HXWReviewDragTargetLayout* HXWReviewImageWithTargetsLayout::layoutForTargetIndex(uint64_t index) const {
    return index < _targetLayouts.size() ? _targetLayouts[index].get() : nullptr;
}

int64_t HXWReviewImageWithTargetsLayout::mode() const {
    const int64_t m = hxwAsk<int64_t>(delegate(), "questionLayoutMode:", static_cast<OBObject*>(const_cast<HXWReviewImageWithTargetsLayout*>(this)));
    // An answer outside the known modes counts as regular, so the geometry does not meet a mode it
    // has no case for.
    return m >= G::kRegular && m <= G::kCompactHeight ? m : G::kRegular;
}

GFSize HXWReviewImageWithTargetsLayout::questionSize() const {
    // Once the layout has a geometry its size counts; before that the delegate is asked how much
    // room there will be.
    if (geometry()) return sane(geometry()->size());
    return sane(hxwAsk<GFSize>(delegate(), "questionAnswersLayoutSize:", static_cast<OBObject*>(const_cast<HXWReviewImageWithTargetsLayout*>(this))));
}

// Gathers the inputs afresh on each call. The kind of placard is read from the placard layouts, so
// these must have been made; until then the numbers are those of text placards.
HXWReviewImageWithTargetsGeometry HXWReviewImageWithTargetsLayout::geometryNumbers() const {
    G g;
    g.mode = mode();
    g.count = _question ? _question->choiceCount() : 0;
    g.size = questionSize();
    // The placards are all of one kind: the first one's decides (a question without choices has none).
    g.imagePlacards = !_placardLayouts.empty() && _placardLayouts.front()->contentImage();
    g.imageSize = _question ? _question->imageSize() : GFSize{0, 0};
    g.hasImage = _question && _question->hasReferenceImage();
    return g;
}

void HXWReviewImageWithTargetsLayout::computeFrames() {
    const G g = geometryNumbers();
    // The frames are kept while size and mode stay the same. The count, the kind of placard and
    // the picture are not compared, so a change in one of them needs invalidateSize to take
    // effect.
    if (!GFRectIsNull(_imageFrame) && !GFRectIsNull(_drawerFrame) && GFSizeEqualToSize(g.size, _framesSize) && g.mode == _framesMode) return;
    const G::Frames f = g.frames();
    _imageFrame = f.image;
    _drawerFrame = f.drawer;
    _framesSize = g.size;
    _framesMode = g.mode;
    // The text size is derived from the drawer, so it goes stale together with it.
    _placardTextSize = {0, 0};
}

GFRect HXWReviewImageWithTargetsLayout::imageFrame() {
    computeFrames();
    return _imageFrame;
}

GFRect HXWReviewImageWithTargetsLayout::drawerFrame() {
    computeFrames();
    return _drawerFrame;
}

GFSize HXWReviewImageWithTargetsLayout::placardTextSize() {
    // Comes first because it clears the stored text size when the frames have changed. A size of
    // {0, 0} means not yet worked out, so a result that really is zero is computed again on each
    // call.
    computeFrames();
    if (_placardTextSize.width > 0 || _placardTextSize.height > 0) return _placardTextSize;
    _placardTextSize = geometryNumbers().placardTextSize(_drawerFrame.size);
    return _placardTextSize;
}

void HXWReviewImageWithTargetsLayout::invalidateSize() {
    RVDLayout::invalidateSize();
    // Null frames make the next computeFrames work again even when size and mode are unchanged.
    _imageFrame = _drawerFrame = GFRectNull;
    _placardTextSize = {0, 0};
}

// The target is the middle of the region's bounds, carried over to the shown picture. A choice
// without a region, or with bounds that are not finite, gets the picture's top left corner.
GFPoint HXWReviewImageWithTargetsLayout::targetPositionForIndex(uint64_t index) {
    HXWReviewChoice* choice = _question ? _question->choiceAtIndex(index) : nullptr;
    if (!choice) return {0, 0};
    GFPoint centre{0, 0};
    if (RVDBezierPath* region = choice->targetRegion()) {
        const GFRect b = region->bounds();
        centre = {GFRectGetMidX(b), GFRectGetMidY(b)};
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) centre = {0, 0};
    }
    return geometryNumbers().targetPosition(imageFrame(), centre);
}

int32_t HXWReviewImageWithTargetsLayout::placardArrowPlacementforTarget(uint64_t target) const {
    HXWReviewChoice* choice = _question ? _question->choiceAtIndex(target) : nullptr;
    return choice ? G::arrowForPlacement(choice->placardPlacement()) : 0;
}

HXDocumentRoot* HXWReviewImageWithTargetsLayout::documentRoot() const {
    // A review layout as delegate knows its document; otherwise the root is found through the
    // canvas controller, which needs a layout controller.
    if (auto* review = dynamic_cast<HXWReviewLayout*>(delegate())) return review->documentRoot();
    RVDLayoutController* c = layoutController();
    return HXWReviewLayout::documentRootOfCanvasController(c ? hxwAsk<OBObject*>(c->canvas(), "canvasController") : nullptr);
}

// Reads the reader's answer through a temporary object context made for this call. Null stands for
// no document, no response or an answer of another kind, and the callers take it to mean that
// nothing has been placed.
Ref<RVWReviewMatchingAnswerState> HXWReviewImageWithTargetsLayout::storedMatchingState() const {
    HXDocumentRoot* root = documentRoot();
    if (!root || !_question) return nullptr;
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
    Ref<RVWReviewResponse> response = temporary ? responseForQuestionID_temporaryMOC(root, _question->questionID(), temporary.get()) : nullptr;
    Ref<RVWReviewAnswerState> state = response ? _question->validatedAnswerStateOfResponse(response.get()) : nullptr;
    return Ref<RVWReviewMatchingAnswerState>(dynamic_cast<RVWReviewMatchingAnswerState*>(state.get()));
}

// Brings the placards in line with the stored answer, which is read once for all of them.
void HXWReviewImageWithTargetsLayout::updatePlacardLayouts() {
    Ref<RVWReviewMatchingAnswerState> state = storedMatchingState();
    for (const Ref<HXWReviewDraggablePlacardLayout>& placard : _placardLayouts) {
        placard->invalidatePlacement();
        // A placard under the finger keeps its state; otherwise an update in the middle of a drag
        // would send it back to the drawer or a target.
        if (placard->placement() == HXWReviewDraggablePlacardLayout::kDragging) continue;
        const bool placed = state && state->targetForPlacard(placard->index()) != OBNotFound;
        placard->setPlacement(placed ? HXWReviewDraggablePlacardLayout::kOnTarget : HXWReviewDraggablePlacardLayout::kInDrawer);
    }
}

void HXWReviewImageWithTargetsLayout::makePlacardsAndTargets() {
    if (_made) return;
    // Set before the work starts, so a nested call returns at once and cannot add the placards
    // twice.
    _made = true;
    const uint64_t n = _question ? _question->choiceCount() : 0;
    _placardLayouts.reserve(n);
    _targetLayouts.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        HXWReviewChoice* choice = _question->choiceAtIndex(i);
        Ref<HXWReviewDraggablePlacardLayout> placard = HXWReviewDraggablePlacardLayout::makeWithIndex_choice_delegate(i, choice, this);
        if (choice && choice->contentType() == HXWReviewContentTypeStorage) placard->setContentStorage(choice->contentStorage());
        else if (choice && choice->contentType() == HXWReviewContentTypeData) placard->setContentImage(choice->contentImage().get());
        _placardLayouts.push_back(placard);
        // Both lists grow in step, so one index names a choice, its placard and its target.
        _targetLayouts.push_back(HXWReviewDragTargetLayout::makeWithIndex(i));
    }
    // Has to follow the loop, since it goes through the finished list.
    updatePlacardLayouts();
}

void HXWReviewImageWithTargetsLayout::impl_updateChildrenFromInfo() {
    // Placards and targets are made ahead of the inherited update, so additionalLayouts has them
    // ready when it is asked.
    makePlacardsAndTargets();
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("updateChildrenFromInfo"));
}

std::vector<Ref<RVDInfo>> HXWReviewImageWithTargetsLayout::impl_childInfosForLayout() {
    RVDImageInfo* image = _question ? _question->imageInfo() : nullptr;
    // A question without a picture has no child infos; its targets and placards are separate and
    // come from additionalLayouts.
    if (!image) return {};
    return {Ref<RVDInfo>(image)};
}

std::vector<Ref<RVDLayout>> HXWReviewImageWithTargetsLayout::impl_additionalLayouts() {
    std::vector<Ref<RVDLayout>> out;
    for (const auto& t : _targetLayouts) out.emplace_back(t.get());
    for (const auto& p : _placardLayouts) out.emplace_back(p.get());
    return out;
}

OBClass* HXWReviewImageWithTargetsLayout::impl_repClassOverride() { return obClassNamed("HXWReviewImageWithTargetsRep"); }

Ref<RVDLayoutGeometry> HXWReviewImageWithTargetsLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (auto* target = dynamic_cast<HXWReviewDragTargetLayout*>(child))
        return RVDLayoutGeometry::makeWithFrame({targetPositionForIndex(target->index()), {0, 0}});
    if (child && dynamic_cast<RVDImageInfo*>(child->info())) return RVDLayoutGeometry::makeWithFrame(imageFrame());
    // Placards get no geometry here; they ask for their origin through the delegate method below.
    return nullptr;
}

// As the placards' delegate.

GFPoint HXWReviewImageWithTargetsLayout::draggablePlacardLayout_originForSize(OBObject* placardObject, GFSize size) {
    auto* placard = dynamic_cast<HXWReviewDraggablePlacardLayout*>(placardObject);
    if (!placard) return {0, 0};
    Ref<RVWReviewMatchingAnswerState> state = storedMatchingState();
    // The stored answer decides, not the placard's current placement. Without one the target is
    // OBNotFound, and the placard gets its place in the drawer.
    const uint64_t target = state ? state->targetForPlacard(placard->index()) : OBNotFound;
    HXWReviewChoice* targetChoice = target != OBNotFound && _question ? _question->choiceAtIndex(target) : nullptr;
    // The target's own choice decides the side: a placard on a wrong target stands where the right one would.
    if (targetChoice) return G::placedOrigin(targetPositionForIndex(target), size, targetChoice->placardPlacement());
    return geometryNumbers().drawerOrigin(drawerFrame(), placard->index(), size);
}

GFEdgeInsets HXWReviewImageWithTargetsLayout::draggablePlacardLayoutInsets(OBObject*) {
    return {G::kPlacardInset, G::kPlacardInset, G::kPlacardInset, G::kPlacardInset};
}

GFEdgeInsets HXWReviewImageWithTargetsLayout::draggablePlacardLayoutTextInsets(OBObject*) { return {5, 15, 5, 15}; }

double HXWReviewImageWithTargetsLayout::draggablePlacardLayoutTextMaxWidth(OBObject* placardObject) {
    auto* placard = dynamic_cast<HXWReviewDraggablePlacardLayout*>(placardObject);
    const int32_t placement = placard ? placard->placement() : 0;
    // In the drawer a text must fit its grid cell. A dragged one may take the largest width in
    // each mode, and one on a target only in regular mode.
    if (placement == HXWReviewDraggablePlacardLayout::kInDrawer) return placardTextSize().width;
    if (placement == HXWReviewDraggablePlacardLayout::kDragging || mode() == G::kRegular) return G::kLargestTextColumnWidth;
    return G::kCompactHeightTextColumnWidth;
}

// The offered size is ignored: picture placards are squares of 58 or 43, so the grid can count on
// equal cells.
GFSize HXWReviewImageWithTargetsLayout::draggablePlacardLayout_imageSizeForSize(OBObject*, GFSize) {
    const double side = geometryNumbers().imagePlacardSide();
    return {side, side};
}

void HXWReviewImageWithTargetsLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewImageWithTargetsLayout;
    // The placards call their delegate through these selectors, so the strings must stay as they
    // are. Methods that return a derived pointer are wrapped in small functions that return it as
    // OBObject*, the type a caller by name expects.
    r.def<C, HXWContainerLayout>("HXWReviewImageWithTargetsLayout")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWReviewQuestionLayout")
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWReviewDraggablePlacardLayoutDelegate")
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .exposed("initWithQuestion:index:delegate:", &C::initWithQuestion_index_delegate)
        .exposed("questionIndex", &C::questionIndex)
        .function("question", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->question(); })
        .exposed("delegate", &C::delegate)
        .function("layoutForChoiceIndex:", +[](OBObject* self, OBSel, uint64_t i) -> OBObject* { return static_cast<C*>(self)->layoutForChoiceIndex(i); })
        .function("layoutForTargetIndex:", +[](OBObject* self, OBSel, uint64_t i) -> OBObject* { return static_cast<C*>(self)->layoutForTargetIndex(i); })
        .exposed("imageFrame", &C::imageFrame)
        .exposed("drawerFrame", &C::drawerFrame)
        .exposed("placardTextSize", &C::placardTextSize)
        .exposed("invalidateSize", &C::invalidateSize)
        .exposed("placardArrowPlacementforTarget:", &C::placardArrowPlacementforTarget)
        .exposed("updatePlacardLayouts", &C::updatePlacardLayouts)
        .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("draggablePlacardLayout:originForSize:", &C::draggablePlacardLayout_originForSize)
        .exposed("draggablePlacardLayoutInsets:", &C::draggablePlacardLayoutInsets)
        .exposed("draggablePlacardLayoutTextInsets:", &C::draggablePlacardLayoutTextInsets)
        .exposed("draggablePlacardLayoutTextMaxWidth:", &C::draggablePlacardLayoutTextMaxWidth)
        .exposed("draggablePlacardLayoutTextHeight:", &C::draggablePlacardLayoutTextHeight)
        .exposed("draggablePlacardLayoutTextWidth:", &C::draggablePlacardLayoutTextWidth)
        .exposed("draggablePlacardLayout:imageSizeForSize:", &C::draggablePlacardLayout_imageSizeForSize);
}
