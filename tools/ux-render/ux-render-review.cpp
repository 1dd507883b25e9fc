/*
 * Builds a quiz widget's info from the "review" dictionary of a canvas info. readReviewInfo checks
 * the frame and the limits, then has each question made by question, which has its choices made by
 * choice; a key that cannot be read ends the whole read with false. Results are handed back at the
 * very end, so a failed read leaves the caller's reference as it was. A wanted page cannot be
 * turned to while reading, because the canvas has no rep for the info yet. It waits in a list
 * shared by the whole process until showReviewPages, called once the reps exist, turns the stages
 * and empties the list.
 */
#include "tools/ux-render/ux-render-review.h"
#include "tools/ux-render/ux-render-gallery.h"
#include "tools/ux-render/ux-render-numbers.h"

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The reviews read with a "page", until their reps are shown.
std::vector<std::pair<Weak<HXWReviewInfo>, uint64_t>>& pendingPages() {
    // Built on the first call and then shared by the reader, which adds to it, and
    // showReviewPages, which drains it. The references are weak so that a waiting page does not
    // keep its review alive; one that is gone by then is skipped.
    static std::vector<std::pair<Weak<HXWReviewInfo>, uint64_t>> pending;
    return pending;
}

// The error messages below spell out 100, 64 and 44 as text, so a changed limit needs its message
// changed as well.
constexpr size_t kMaxQuestions = 100;
constexpr size_t kMaxChoices = 64;
// Taken off the bottom of the frame: a frame 344 points high has a stage of 300.
constexpr GFFloat kControlsRoom = 44;
constexpr GFSize kColourPicture{200, 120};

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// Refuses a negative width or height but lets zero through, so a caller that needs room must ask
// for it, as readReviewInfo does for the height. The result is written on success alone.
bool finiteRect(const OBValue& v, GFRect& out) {
    double n[4];
    if (!uxRenderFiniteNumbers(v, 4, n) || n[2] < 0 || n[3] < 0) return false;
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return true;
}

// Text in the given size, as the importer's review texts are.
Ref<RVWPStorage> text(RVPObjectContext* context, const std::string& string, double size) {
    // Every call makes its own stylesheet and body style, so the size set here cannot change
    // another text's.
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Body", nullptr, false);
    body->setValue_forProperty(OBValue(size), 17);
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context, string, RVWPStorageKindTextBox,
                                                                                        sheet.get(), body.get());
}

// A picture of one colour (200 × 120), or a file's bytes, with its size.
bool picture(const OBValue& v, const std::string& folder, RVPObjectContext* context, Ref<RVPData>& out, GFSize& size) {
    // The bytes are decoded to prove that they are a picture and to learn its size; what the
    // widget gets is still the encoded data. When decoding fails, out is already filled, so
    // callers must go by the return value.
    if (!readPictureValue(v, kColourPicture, folder, context, out)) return false;
    Ref<GFImage> decoded = GFImage::makeWithData(out->data());
    if (!decoded) return fail("cannot decode the review picture " + v.string());
    size = decoded->size();
    return true;
}

// Makes one answer and reports through isText which kind it is, as the question needs to know that
// of all its answers before it can be made.
bool choice(const OBValue& c, RVPObjectContext* context, const std::string& folder, bool& isText, Ref<HXWReviewChoice>& out) {
    if (!c.isDictionary()) return fail("a review choice is a dictionary");
    Ref<HXWReviewChoice> made = HXWReviewChoice::make();
    // A string "text" wins over an "image" in the same dictionary.
    if (c["text"].isString()) {
        made->setContent(text(context, c["text"].string(), 20));
        made->setContentType(HXWReviewContentTypeStorage);
        isText = true;
    } else if (c.dictionary().contains("image")) {
        Ref<RVPData> data;
        GFSize size;
        if (!picture(c["image"], folder, context, data, size)) return false;
        made->setContent(data);
        made->setContentType(HXWReviewContentTypeData);
        isText = false;
    } else {
        return fail("a review choice has a \"text\" or an \"image\"");
    }
    // Presence is tested apart from type, here and for the target: an absent key leaves the choice
    // as it was made, while one of the wrong kind is an error.
    if (c.dictionary().contains("fraction")) {
        if (!c["fraction"].isNumber()) return fail("a review choice's fraction is a number");
        made->setFraction(c["fraction"].doubleValue());
    }
    if (c.dictionary().contains("target")) {
        GFRect target;
        if (!finiteRect(c["target"], target)) return fail("a review choice's target is [x, y, w, h]");
        made->setTargetRegion(RVDBezierPath::bezierPathWithRect(target));
    }
    out = made;
    return true;
}

// The choices are read before the question is made, because its maker takes their number and
// whether they are texts.
bool question(const OBValue& q, RVPObjectContext* context, const std::string& folder, Ref<HXWReviewQuestion>& out) {
    if (!q.isDictionary()) return fail("a review question is a dictionary");
    const std::string type = q["type"].isString() ? q["type"].string() : "multipleChoice";
    if (type != "multipleChoice" && type != "imageWithTargets") return fail("a review question's type is multipleChoice or imageWithTargets");
    const OBValue& list = q["choices"];
    // An absent list is no array either, so presence has to be asked too. Without the key the
    // question simply has 0 choices.
    if (q.dictionary().contains("choices") && !list.isArray()) return fail("a review question's choices are a list");
    const size_t count = list.isArray() ? list.array().size() : 0;
    if (count > kMaxChoices) return fail("a review question has at most 64 choices");
    std::vector<Ref<HXWReviewChoice>> choices;
    // One picture makes the whole question a picture question: text, picture, text ends as false.
    // With no choices it stays true.
    bool textAnswers = true;
    for (const OBValue& c : list.isArray() ? list.array() : std::vector<OBValue>{}) {
        Ref<HXWReviewChoice> made;
        bool isText = true;
        if (!choice(c, context, folder, isText, made)) return false;
        textAnswers = textAnswers && isText;
        choices.push_back(made);
    }
    Ref<HXWReviewQuestion> made =
        HXWReviewQuestion::makeWithContext_type_text_numberOfChoices_titleAccessibilityDescription_imageAccessibilityDescription(
            context, type == "multipleChoice" ? HXWReviewQuestionTypeMultipleChoice : HXWReviewQuestionTypeImageWithTargets,
            textAnswers, count, "", "");
    if (q.dictionary().contains("prompt") && !q["prompt"].isString()) return fail("a review question's prompt is a string");
    made->setPrompt(text(context, q["prompt"].isString() ? q["prompt"].string() : "", 18));
    // The size goes in along with the bytes, 200 by 120 for a plain colour.
    if (q.dictionary().contains("image")) {
        Ref<RVPData> data;
        GFSize size;
        if (!picture(q["image"], folder, context, data, size)) return false;
        made->setReferenceContent(data);
        made->setReferenceContentType(HXWReviewContentTypeData);
        made->setReferenceContentSize(size);
        made->setReferenceContentPlacement(HXWReviewPlacementTop);
    }
    // Each entry of the list either gave a choice or ended the read, so as many are added here as
    // the count the question was made with, in the tree's order.
    for (const Ref<HXWReviewChoice>& c : choices) made->addChoice(c);
    out = made;
    return true;
}

}  // namespace

bool isReviewInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("review"); }

bool readReviewInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out) {
    GFRect frame;
    // A height of exactly 44 is refused too, as it would leave a stage of height 0.
    if (!finiteRect(d["frame"], frame) || !(frame.size.height > kControlsRoom))
        return fail("a review needs a frame [x, y, width, height] taller than its 44-point button row");
    const OBValue& r = d["review"];
    if (!r.isDictionary() || !r["questions"].isArray()) return fail("a review is a dictionary with questions");
    if (r["questions"].array().size() > kMaxQuestions) return fail("a review holds at most 100 questions");
    if (r.dictionary().contains("page") && !r["page"].isInteger()) return fail("a review's page is a whole number");
    // The frame's origin goes into the geometry, and the stage starts at 0, 0 within it. For [100,
    // 200, 400, 344] the stage is 400 by 300.
    Ref<HXWReviewInfo> info = HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius({{0, 0}, {frame.size.width, frame.size.height - kControlsRoom}}, 6));
    Ref<RVSStyle> number = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Number", nullptr, false);
    number->setValue_forProperty(OBValue(14.0), 17);
    info->setQuestionNumberStyle(number);
    for (const OBValue& q : r["questions"].array()) {
        Ref<HXWReviewQuestion> made;
        if (!question(q, context, folder, made)) return false;
        info->addQuestion(made);
    }
    info->updateWithUniqueID_contentNodeGUID("review", "ux-render");
    // Queued after every question has been read, so a review that fails leaves no page behind.
    // Page 0 needs no turn, and a negative number must not reach the unsigned conversion, where -1
    // would become a huge page.
    if (r["page"].isInteger() && r["page"].longLongValue() > 0) pendingPages().emplace_back(info, uint64_t(r["page"].longLongValue()));
    out = info;
    return true;
}

void showReviewPages(RVDInteractiveCanvasController* icc) {
    // Returns before the list is cleared, so the pages still wait for a later call with a canvas.
    if (!icc) return;
    for (const auto& [weak, page] : pendingPages()) {
        Ref<HXWReviewInfo> info = weak.lock();
        // A review that is gone, has no rep on this canvas or has a rep of another type ends up as
        // null here and is passed over.
        auto* rep = info ? dynamic_cast<HXWReviewRep*>(icc->repForInfo(info.get())) : nullptr;
        HXWPagedCanvasController* stage = rep ? rep->stageCanvasController() : nullptr;
        // Pages count from 0, so with two pages 1 is the last that is turned to and 9 leaves the
        // stage where it is.
        if (!stage || !rep->reviewLayout() || page >= rep->reviewLayout()->numberOfStagePages()) continue;
        // Without animation the stage is on the page at once. The rep is told afterwards, as it
        // would be after a scroll, so it hears of a page that the stage already shows.
        stage->setPageIndex_animated(page, false);
        rep->pagedCanvasController_didScrollToPageIndex(stage, page);
    }
    // Skipped reviews are dropped along with the turned ones: a page gets one try.
    pendingPages().clear();
}
