/*
 * Reads the parts inside a review widget: questions, titles and text answers, chosen by the
 * element's "data-widget-object-type". The start step checks the limits on questions and answers
 * and gives texts a storage of their own; the end step turns the element into a result in the
 * media state. Inner elements end first, so a question assembles itself from the results its
 * children have left. The finished question is in turn picked up by the review widget's reader.
 */
#include "app/import/widgets/PFXReviewWidgetType.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/PFXString.h"
#include "app/import/widgets/PFXReviewWidgetImageAnswer2.h"
#include "app/import/widgets/PFXReviewWidgetQuestion2.h"
#include "app/import/widgets/PFXReviewWidgetText2.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <cstdlib>
#include <cstring>
#include <functional>

OB_REGISTERS(PFXReviewWidgetType);

namespace {

constexpr const char* kAnswers = "Answers";
constexpr const char* kQuestions = "Questions";

// The view points into the entry's attribute text and is valid only as long as that is; a missing
// entry or attribute gives an empty view, which matches no type.
std::string_view objectTypeOf(const PFXHtmlStackEntry* entry) {
    const char* type = entry ? entry->xmlValueForAttribute("data-widget-object-type") : nullptr;
    return type ? std::string_view(type) : std::string_view();
}

// The result doubles as a test: 0 means the element is not a question, and both the start and end
// steps branch on that.
int64_t questionTypeOf(std::string_view type) {
    if (type == "multiple-choice-question") return 1;
    if (type == "associate-question") return 2;
    return 0;
}

// Sorts the child results into the question by their type, keeping answers in reading order. If
// several titles, reference pictures or number styles occur, the last one wins.
Ref<PFXReviewWidgetQuestion2> questionOf(const PFXHtmlStackEntry* entry, const PFXHtmlEntryMediaState* media, int64_t type,
                                         const PFXHtmlReaderState* state) {
    Ref<PFXReviewWidgetQuestion2> question = PFXReviewWidgetQuestion2::make();
    question->setType(type);
    question->setTitleAccessibilityDescription(entry->valueForAttribute("title").value_or(""));
    // Text answers past the bound were skipped unread; pictures are read before the question sees them.
    auto full = [&] {
        // Tested before an answer is added, so a question holds at most kMaximumParts. The message
        // appears once per question, because both callers leave the loop when this returns true.
        if (question->answers().size() < PFXWidgetPartBound::kMaximumParts) return false;
        PFXDrawable::importLog()->error("%s past the first %u of a question in '%s' not read", kAnswers,
                                        PFXWidgetPartBound::kMaximumParts, state ? state->entryURI() : std::string());
        return true;
    };
    for (const auto& child : media->childResults()) {
        OBObject* result = child.second.get();
        if (auto* image = dynamic_cast<RVDImageInfo*>(result)) {
            // The object type attribute separates the two uses of a picture: with it the picture
            // is an answer, without it the question's reference image.
            if (media->xmlAttributeValueForResult(image, "data-widget-object-type")) {
                if (full()) break;
                Ref<PFXReviewWidgetImageAnswer2> answer = PFXReviewWidgetImageAnswer2::make();
                answer->setImageInfo(Ref<RVDImageInfo>(image));
                // The picture's element has already ended, so there is no entry to pass; its
                // attributes come from those the media state recorded for the result.
                PFXReviewWidgetType::mapAnswerAttributes_stackEntry_result_orientationState(answer.get(), nullptr, image, media);
                question->addAnswer(answer);
            } else {
                if (PFXString* align = media->xmlAttributeValueForResult(image, "data-review-question-align"))
                    question->setContentRefPlacement(PFXReviewWidgetType::mapContentRefPlacehment(align->nsString()));
                question->setImageInfo(Ref<RVDImageInfo>(image));
                PFXString* alt = media->xmlAttributeValueForResult(image, "alt");
                question->setImageAccessibilityDescription(alt ? alt->nsString() : std::string());
            }
        } else if (auto* text = dynamic_cast<PFXReviewWidgetText2*>(result); text && text->isTitle()) {
            question->setTitle(Ref<PFXReviewWidgetText2>(text));
        } else if (auto* style = dynamic_cast<RVSStyle*>(result)) {
            question->setNumberParagraphStyle(Ref<RVSStyle>(style));
        } else if (result) {
            // Text answers arrive here, and so does any other result that matched nothing above.
            // Its kind is not checked until the widget's reader maps the answers.
            if (full()) break;
            question->addAnswer(child.second);
        }
    }
    return question;
}

}  // namespace

// Claims "Answers" only once the start step has recognised a question, so the same reader used for
// a title or text never takes the count.
PFXWidgetPartBound* PFXReviewWidgetType::boundForParts(const char* what) {
    return _question && std::strcmp(what, kAnswers) == 0 ? this : nullptr;
}

// The numbers agree with those of placementHint: 1 above, 2 right, 3 below, 4 left. Any other word
// gives 0, which leaves the placement at its default.
int64_t PFXReviewWidgetType::mapContentRefPlacehment(std::string_view value) {
    if (value == "top") return 1;
    if (value == "right") return 2;
    if (value == "bottom") return 3;
    if (value == "left") return 4;
    return 0;
}

void PFXReviewWidgetType::mapAnswerAttributes_stackEntry_result_orientationState(PFXReviewWidgetAnswer2* answer,
                                                                                 const PFXHtmlStackEntry* entry,
                                                                                 const OBObject* result,
                                                                                 const PFXHtmlEntryMediaState* media) {
    if (!answer) return;
    // One lookup serves both callers: text elements are still open and are read from their entry,
    // while pictures are read from the recorded attributes. When an entry is given, the result and
    // media are not consulted.
    std::function<std::optional<std::string>(const char*)> attribute = [&](const char* name) -> std::optional<std::string> {
        if (entry) return entry->valueForAttribute(name);
        PFXString* value = media && result ? media->xmlAttributeValueForResult(result, name) : nullptr;
        return value ? std::optional<std::string>(value->nsString()) : std::nullopt;
    };
    if (std::optional<std::string> region = attribute("data-review-target-region"))
        answer->setTargetRegion(PFXBezierPathFromSVGPathString(region->c_str()));
    if (std::optional<std::string> geometry = attribute("data-review-answer-geometry"))
        answer->setAnswerGeometry(PFXGeometryFromAffineGeometryString(geometry->c_str()));
    if (std::optional<std::string> weight = attribute("data-review-answer-weight")) {
        // The end pointer tells "0" from text without a number. "0.5x" gives 0.5, while "abc" and
        // "inf" leave the weight as it was, 0 for a new answer.
        char* end = nullptr;
        const double value = std::strtod(weight->c_str(), &end);
        // A weight that is not finite reads as absent.
        if (end != weight->c_str() && std::isfinite(value)) answer->setAnswerWeight(value);
    }
    std::optional<std::string> title = attribute("title");
    // An empty title counts as missing, so title="" with alt="A cat" gives "A cat".
    answer->setAccessibilityDescription(title && !title->empty() ? title : attribute("alt"));
    answer->setTargetAccessibilityDescription(attribute("data-additional-alt"));
}

bool PFXReviewWidgetType::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    if (!entry || !media) return false;
    const std::string_view type = objectTypeOf(entry);
    if (questionTypeOf(type)) {
        // Set before the children are read, since boundForParts depends on it when a text answer
        // inside asks for its bound.
        _question = true;
        PFXWidgetPartBound* bound = boundAbove(state, kQuestions);
        // With no bound above, the question is accepted without a limit; otherwise the widget's
        // count decides, and false turns the element away.
        return !bound || bound->admitPart(kQuestions, state);
    }
    // Only answers are charged to the bound. Titles pass freely, so a question's title does not
    // reduce the number of answers it can hold.
    if (type == "review-text")
        if (PFXWidgetPartBound* bound = boundAbove(state, kAnswers); bound && !bound->admitPart(kAnswers, state)) return false;
    if (type == "review-title" || type == "review-text") {
        PFXHtmlDocMediaState* document = state->currentHtmlDocMediaState();
        // Gives the text a fresh, empty text box storage apart from the surrounding document's;
        // the end step takes media->storage() as the finished text. Without a document state it is
        // made without a stylesheet.
        media->setOverriddenStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
            state->rvpContext(), "", RVWPStorageKindTextBox, document ? document->stylesheet() : nullptr));
    }
    return true;
}

void PFXReviewWidgetType::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    if (!entry || !media) return;
    const std::string_view type = objectTypeOf(entry);
    // The children have already left their results in this element's media state, so the question
    // can be put together in one pass.
    if (const int64_t question = questionTypeOf(type)) {
        media->setResult(questionOf(entry, media, question, state));
    } else if (type == "review-title" || type == "review-text") {
        Ref<PFXReviewWidgetText2> text = PFXReviewWidgetText2::make();
        text->setTextStorage(media->storage());
        text->setIsTitle(type == "review-title");
        if (const char* geometry = entry->xmlValueForAttribute("data-geometry"))
            text->setTextGeometry(PFXGeometryFromAffineGeometryString(geometry));
        // The element is still open, so the entry alone supplies the attributes. Titles go through
        // the same mapping as answers.
        mapAnswerAttributes_stackEntry_result_orientationState(text.get(), entry, nullptr, nullptr);
        media->setResult(text);
    }
}

void PFXReviewWidgetType::obRegister(OBRegistry& r) {
    r.def<PFXReviewWidgetType, PFXElementReader>("PFXReviewWidgetType").factory([] { return Ref<OBObject>(make()); });
}
