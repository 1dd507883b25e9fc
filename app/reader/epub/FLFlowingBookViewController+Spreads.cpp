// The flowing-book reader's spreads: whole-book page positions (the count of a document, the page
// number of a position, moving a position across documents) and which pages face each other.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"

#include <algorithm>
#include <typeinfo>

namespace {
// Content with this ordinal takes no part in the page arithmetic below: partnerFollows answers
// false for it, and spreadSlotsFor skips the partner search and pairs it with the cover.
constexpr int64_t kDirectoryOrdinal = -101;

// A number the pagination controller answered, or none when it has no answer.
int64_t answeredNumber(OBObject* pagination, std::string_view selector, int64_t ordinal, int64_t none) {
    // An answer that is not a number counts as no answer, and each caller picks its own none: -1
    // for a page count, NotFound for a page number.
    const OBValue answer = flSendIfAnswered(pagination, selector, {OBValue(ordinal)});
    return answer.isNumber() ? answer.longLongValue() : none;
}
}  // namespace

bool FLFlowingBookViewController::isBlankContent(FLContentViewController* content) {
    // Compares the exact type, so a subclass such as a chapter's controller is not blank. A
    // dynamic_cast would match every content. Null is not blank either.
    return content && typeid(*content) == typeid(FLContentViewController);
}

int64_t FLFlowingBookViewController::firstLinearOrdinal() {
    if (!book() || book()->linearDocuments().empty()) return 0;
    return book()->linearDocuments().front()->documentOrdinal();
}

// Zero means the count is not known yet, not that the document is empty. The pagination's count
// wins when positive; otherwise a content already built gives its own total.
int64_t FLFlowingBookViewController::pageCountOfOrdinal(int64_t ordinal) {
    if (ordinal == upsellOrdinal()) return 1;
    const int64_t counted = answeredNumber(paginationController(), "pagesInDocumentOrdinal:", ordinal, -1);
    if (counted > 0) return counted;
    FLContentViewController* cached = _existingContentForOrdinal(ordinal);
    return cached ? cached->totalPages() : 0;
}

int64_t FLFlowingBookViewController::pageNumberForOrdinal_pageOffset(int64_t ordinal, int64_t offset) {
    if (offset == NotFound || ordinal < 0 || offset < 0) {
        // The end page has the book's last number.
        if (ordinal == upsellOrdinal() && offset != NotFound && offset >= 0) return pageCount();
        return NotFound;
    }
    // Both 0 and NotFound mean there is no usable start. A start of 12 with offset 3 gives 15, and
    // a sum that would overflow gives NotFound.
    const int64_t start = answeredNumber(paginationController(), "pageNumberForDocumentOrdinal:", ordinal, NotFound);
    if (start != 0 && start != NotFound) return start > std::numeric_limits<int64_t>::max() - offset ? NotFound : start + offset;
    return ordinal == upsellOrdinal() ? pageCount() : start;
}

// Moves a position by delta pages, writing ordinal and offset only on success. Forward, a step
// past the end lands on the next document's first page whatever is left of delta. Backward, the
// rest is carried: from offset 1 with delta -4, q is -3, a 2-page document makes it -1, and a
// 5-page one before it makes it 4.
bool FLFlowingBookViewController::calculateOffset_fromOrdinal_andPageOffset(int64_t delta, int64_t* ordinal, int64_t* offset) {
    if (delta == 0 || !ordinal || !offset || !book() || *offset == NotFound) return false;
    const std::vector<Ref<FLDocument>>& linear = book()->linearDocuments();
    const int64_t o = *ordinal, p = std::max<int64_t>(0, *offset);
    int64_t newOrdinal = o, newOffset = 0;
    if (delta > 0) {
        const int64_t count = pageCountOfOrdinal(o);
        // With no known count the position stays in this document, since its end can't be told.
        if (count < 1 || p + delta < count) {
            newOffset = p + delta;
        } else if (o == upsellOrdinal()) {
            return false;
        } else {
            const int64_t index = book()->linearIndexForOrdinal(o);
            // A document outside the linear order leads forward to the first linear one. Going
            // back from it fails instead.
            const int64_t next = index == NotFound ? 0 : index + 1;
            if (next < int64_t(linear.size())) newOrdinal = linear[size_t(next)]->documentOrdinal();
            else if (next == int64_t(linear.size()) && wantsUpsellPage()) newOrdinal = upsellOrdinal();
            else return false;
        }
    } else if (p + delta >= 0) {
        newOffset = p + delta;
    } else {
        // The upsell page stands one past the last linear document, so a step back from it enters
        // that document.
        const int64_t start = o == upsellOrdinal() ? int64_t(linear.size()) : book()->linearIndexForOrdinal(o);
        if (start == NotFound || start < 1) return false;
        int64_t q = p + delta;
        bool entered = false;
        for (int64_t j = start - 1; j >= 0; --j) {
            newOrdinal = linear[size_t(j)]->documentOrdinal();
            const int64_t count = pageCountOfOrdinal(newOrdinal);
            // An unknown count ends the walk. Right at the start that fails the move; later it
            // lands on this document's first page.
            if (count < 1) break;
            q += count;
            entered = true;
            if (q >= 0) break;
        }
        if (!entered) return false;
        newOffset = std::max<int64_t>(0, q);
    }
    if (newOrdinal < 0 && newOrdinal != upsellOrdinal()) return false;
    *ordinal = newOrdinal;
    *offset = std::max<int64_t>(0, newOffset);
    return true;
}

// True when the facing page is the next one, false when it is the one before: page 4 looks ahead
// to 5, and 5 looks back to 4. The content must not be null.
bool FLFlowingBookViewController::partnerFollows(FLContentViewController* content, int64_t offset) {
    const int64_t ordinal = content->ordinal();
    if (ordinal == kDirectoryOrdinal) return false;
    const int64_t number = pageNumberForOrdinal_pageOffset(ordinal, offset);
    if (number != NotFound && number % 2 != 0) return false;
    // The first page of the book stands alone.
    const int64_t first = firstLinearOrdinal();
    if (offset == 0 && ordinal == first) return false;
    // Ordinal -1 is treated as the first linear document, so its first page has no follower
    // either.
    const int64_t effective = ordinal == -1 ? first : ordinal;
    return offset != 0 || effective != first;
}

FLFlowingBookViewController::SpreadSlots FLFlowingBookViewController::spreadSlotsFor(FLContentViewController* content,
                                                                                      int64_t offset) {
    SpreadSlots slots;
    Ref<FLContentViewController> c(content);
    if (!flHasSpreadPages() || configuration()->isScroll() || offset == NotFound || offset < 0) {
        slots.primary = {c, offset};
        return slots;
    }
    const bool follows = partnerFollows(content, offset);
    int64_t partnerOrdinal = content->ordinal(), partnerOffset = offset;
    const bool found = content->ordinal() != kDirectoryOrdinal &&
                       calculateOffset_fromOrdinal_andPageOffset(follows ? 1 : -1, &partnerOrdinal, &partnerOffset);
    // The primary slot takes the earlier page when reading left to right and the later one when
    // reading right to left. For pages 4 and 5 that is 4, or 5 when rtl is true.
    const bool rtl = layoutDirection() == 1;
    if (found && partnerOrdinal == content->ordinal()) {
        // One chapter shows both pages of its spread.
        slots.primary = {c, follows != rtl ? offset : partnerOffset};
        return slots;
    }
    if (found) {
        Slot partner{contentViewControllerForOrdinal(partnerOrdinal), partnerOffset};
        if (!partner.content) {
            slots.primary = {c, offset};
        } else if (follows != rtl) {
            slots.primary = {c, offset};
            slots.secondary = partner;
        } else {
            slots.primary = partner;
            slots.secondary = {c, std::max<int64_t>(0, offset)};
        }
        return slots;
    }
    if (content->ordinal() == kDirectoryOrdinal) {
        if (layoutDirection() == 1) slots = {{c, offset}, {coverContentViewController(), 0}};
        else if (layoutDirection() == 0) slots = {{coverContentViewController(), offset}, {c, 0}};
        else slots.primary = {c, offset};
        return slots;
    }
    // The book's first page has no partner. Left to right it fills only the secondary slot;
    // otherwise a plain base-class content, which isBlankContent recognises, sits beside it.
    if (offset == 0 && content->ordinal() == firstLinearOrdinal()) {
        if (layoutDirection() == 0) {
            slots.secondary = {c, 0};
        } else {
            Ref<FLContentViewController> blank = FLContentViewController::make();
            blank->contentReady();
            slots = {{c, 0}, {blank, 0}};
        }
        return slots;
    }
    // No neighbour could be reached, as at the end of the book. The page keeps the slot it would
    // have as the earlier page of a spread, and the other slot stays empty.
    if (layoutDirection() == 1) slots.secondary = {c, offset};
    else slots.primary = {c, offset};
    return slots;
}
