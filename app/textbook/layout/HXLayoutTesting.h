/*
 * Builds a small paginated chapter in memory and reads back the lines laid out on its pages. Book
 * is both the model's owner and the delegate the page controller asks for pages and storage. Text
 * is set and pages are added first, then a controller is made from the Book, and pageLines goes
 * through that controller to collect plain Line values. Two layouts can then be compared line by
 * line, without holding on to any layout object.
 */
#pragma once
// Test support: a content node's paginated body built in code (paragraphs of
// text over pages of one or two body boxes, floating pictures with each wrap
// type), on the test font at 8 points (each UTF-16 unit 4 wide, lines 9 high),
// and the delegate a section controller would be.

#include "app/textbook/layout/HXBodyLayout.h"
#include "app/textbook/layout/HXPageListDelegate.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXPaginatedPageController.h"

#include "app/textbook/model/HXDrawablesZOrder.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hxlayouttest {

// [location, length, x, baseline y] of a line in its body.
struct Line {
    uint64_t location, length;
    double x, y, width;
    // Equality is exact, doubles included: two layouts match only when each line has the same
    // place and width to the last bit.
    bool operator==(const Line&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Line& l) {
    return o << "[" << l.location << ", " << l.length << ", " << l.x << ", " << l.y << ", " << l.width << "]";
}

// Flattens the columns in order, so the lines come out as one list with no mark where a column
// ends.
inline std::vector<Line> linesOf(HXBodyLayout& body) {
    std::vector<Line> out;
    for (const Ref<RVWPColumn>& column : body.columns())
        for (const RVWPLineFragment& l : column->lineFragments())
            out.push_back({l.range.location, l.range.length, l.origin.x, l.origin.y, l.width});
    return out;
}

inline std::string paragraphs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "Paragraph " + std::to_string(i) + " has words";
        // Paragraphs get 12 to 22 extra words in a fixed, uneven pattern: 12 for paragraph 0, 19
        // for 1, 12 + 14 % 11 = 15 for 2. The text is the same on each run, yet paragraphs break
        // at different places.
        for (int w = 0; w < 12 + (i * 7) % 11; ++w) text += " word" + std::to_string(w);
        // Newlines only separate paragraphs; one after the last would add an empty paragraph.
        text += i + 1 < count ? "\n" : "";
    }
    return text;
}

// Turns the global test metrics on while it lives and off when destroyed, so two Books should not
// overlap: the first to go would change the metrics under the other.
struct Book : HXPageListDelegate {
    static constexpr GFSize kPageSize{460, 100};
    static constexpr GFRect kLeftBody{{10, 5}, {200, 90}};
    static constexpr GFRect kRightBody{{240, 5}, {200, 90}};

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVSStyle> style;
    Ref<HXWPStorage> storage;
    // A reference to the delegate's own list, not a second one: a page pushed here is a page the
    // controller sees.
    std::vector<Ref<HXModelPageInfo>>& pages = HXPageListDelegate::pages();
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context.get());
    std::vector<Ref<RVDImageInfo>> pictures;
    Ref<HXPresentationType> type;
    int needsLayoutCalls = 0;
    bool fillCharIndices = false;

    Book() : HXPageListDelegate(kPageSize) {
        GFFont::setUsesTestMetrics(true);
        style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        style->setValue_forProperty(OBValue(8.0), 17);
        type = HXPresentationType::paginatedPresentationTypeInContext(context.get());
        // The presentation type and the delegate must agree on the page size, so both take
        // kPageSize.
        type->setPageSize(kPageSize);
    }
    ~Book() override { GFFont::setUsesTestMetrics(false); }

    void setText(const std::string& text) {
        storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), text, RVWPStorageKindBody,
                                                                                     sheet.get(), style.get());
        body->setBodyStorage(storage);
        // The node's body and the delegate must share one storage, or the pages would be laid out
        // with text other than the node's.
        setStorage(storage);
    }
    HXModelPageInfo& addPage(std::vector<GFRect> boxes) {
        Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context.get());
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kPageSize));
        for (const GFRect& box : boxes) {
            auto info = HXModelBodyTextInfo::makeWithContext_geometry(
                context.get(), RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size));
            page->addBodyBoxInfo_insertContext(info);
            // A body box goes into the page's drawing order as well as its list of boxes; pictures
            // added later therefore lie in front of it.
            page->drawablesZOrder()->addDrawable(info);
        }
        body->addPageInfo(page);
        // The page goes into both the node's body and the delegate's list, in the same order, so
        // an index means the same page in either. The list's reference keeps the returned page
        // alive.
        pages.push_back(page);
        return *page;
    }
    // A picture over the text of the page with the wrap type, added in front.
    RVDImageInfo& addPicture(HXModelPageInfo& page, GFRect frame, int32_t wrapType, int32_t direction = 2) {
        Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr);
        // The wrap has to be on the picture before the page is laid out, since it decides how
        // lines run around the frame.
        picture->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(wrapType, direction, 0, 0));
        page.addFloatingDrawable_insertContext(picture);
        page.drawablesZOrder()->addDrawable(picture);
        pictures.push_back(picture);
        return *picture;
    }
    // The node: 40 paragraphs over pages of one and of two boxes, pictures of wrap types 1, 2, 3.
    void buildChapter(int pageCount = 30, bool withPictures = true) {
        setText(paragraphs(40));
        for (int i = 0; i < pageCount; ++i) {
            // Even pages have one box and odd pages two, so the text has to cross both from box to
            // box and from page to page.
            HXModelPageInfo& page = i % 2 ? addPage({kLeftBody, kRightBody}) : addPage({kLeftBody});
            // The page index doubles as the wrap type, so a chapter of fewer than four pages lacks
            // some types. The picture spans x 60 to 150 in a left box of 10 to 210, leaving 50
            // points of text width on its left and 60 on its right.
            if (withPictures && i >= 1 && i <= 3) addPicture(page, {{60, 30}, {90, 30}}, i);
        }
    }
    Ref<HXPaginatedPageController> controller(OBObject* paginationController = nullptr) {
        return HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
            this, nullptr, paginationController, type.get());
    }

    void pageControllerNeedsLayout(OBObject*) override { ++needsLayoutCalls; }
    // Says the optional question is answered, so that fillCharIndices, and not a missing method,
    // decides.
    bool respondsToWantsPageCharIndicesFilled() const override { return true; }
    bool wantsPageCharIndicesFilledForPageController(OBObject*) override { return fillCharIndices; }
};

// The lines of every body of a page, rebuilt through the controller.
inline std::vector<std::vector<Line>> pageLines(HXPaginatedPageController& controller, uint64_t page) {
    std::vector<std::vector<Line>> out;
    controller.p_performBlock_withPageLayoutAtRelativeIndex(
        [&](HXPageLayout* layout) {
            // With no layout for the page the result stays empty, which differs from a page whose
            // bodies hold no lines: that gives one empty list per body.
            if (!layout) return;
            // Lines are copied out as values inside the block, so the result does not depend on
            // the layout lasting beyond it.
            for (const Ref<HXBodyLayout>& body : layout->bodyLayouts()) out.push_back(linesOf(*body));
        },
        page);
    return out;
}

}  // namespace hxlayouttest
