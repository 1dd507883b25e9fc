/*
 * A review element is turned into a review info here, from the question objects its child elements
 * left in the media state. The start step hands the placement to the shared widget code; the end
 * step builds the info, adds the adornment, converts each question with its answers, and wraps the
 * result if the widget is shown expanded only. Identifiers are assigned last, once it is settled
 * which object is the result. Helpers in the unnamed namespace do the conversion, and
 * mapAnswer_toChoice_questionType fills one choice at a time.
 */
#include "app/import/widgets/PFXReviewWidget.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/widgets/PFXDrawablesWidget.h"
#include "app/import/widgets/PFXReviewWidgetImageAnswer2.h"
#include "app/import/widgets/PFXReviewWidgetQuestion2.h"
#include "app/import/widgets/PFXReviewWidgetText2.h"
#include "app/import/widgets/PFXWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <cstdio>
#include <cstring>

OB_REGISTERS(PFXReviewWidget);

namespace {

constexpr const char* kMethod = "+[PFXReviewWidget mapAnswer:toChoice:questionType:]";

// A missing or unparsable geometry gives an empty frame and a missing corner radius gives 0, so a
// stage geometry is always produced.
Ref<HXWStageGeometry> stageGeometryOf(PFXHtmlStackEntry* entry) {
    const char* text = entry->xmlValueForAttribute("data-stage-geometry");
    Ref<RVDInfoGeometry> stage = text ? PFXGeometryFromAffineGeometryString(text) : nullptr;
    return HXWStageGeometry::makeWithFrame_cornerRadius(stage ? GFRect{stage->position(), stage->size()} : GFRect{},
                                                        PFXDrawable::numberAttribute(entry, "data-stage-corner-radius").value_or(0));
}

// An association's text answer keeps its first paragraph only (its break included).
void keepFirstParagraph(RVWPStorage* storage) {
    if (!storage || storage->paragraphCount() <= 1) return;
    const OBRange first = storage->textRangeForParagraphAtIndex(0);
    // The first range includes the paragraph break, so the cut starts right after it. With "ab", a
    // break and "cd", the first range is {0, 3}, the length is 5, and {3, 2} is removed.
    const uint64_t end = first.location + first.length;
    if (end < storage->length()) storage->replaceCharactersInRange_withString({end, storage->length() - end}, "");
}

// Gives the object that carries an answer's identifier. For a picture this is the image info,
// whereas the choice itself holds only the image data.
Ref<OBObject> contentObjectOf(PFXReviewWidgetAnswer2* answer) {
    if (auto* image = dynamic_cast<PFXReviewWidgetImageAnswer2*>(answer)) return Ref<OBObject>(image->imageInfo());
    if (auto* text = dynamic_cast<PFXReviewWidgetText2*>(answer)) return Ref<OBObject>(text->textStorage());
    return nullptr;
}

// Builds the model question from the one that was read. The number of choices is fixed at creation
// from the answer count, so the loop below must add exactly one choice per answer. The index i is
// the child's position among the widget's results and feeds the answer identifiers.
Ref<HXWReviewQuestion> questionOf(PFXReviewWidgetQuestion2* read, size_t i, PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) {
    const bool text = read->answersAreText();
    Ref<HXWReviewQuestion> question =
        HXWReviewQuestion::makeWithContext_type_text_numberOfChoices_titleAccessibilityDescription_imageAccessibilityDescription(
            state->rvpContext(), HXWReviewQuestionType(read->type()), text, read->answers().size(), read->titleAccessibilityDescription(),
            read->imageAccessibilityDescription());
    if (PFXReviewWidgetText2* title = read->title()) question->setPrompt(Ref<RVWPStorage>(title->textStorage()));
    question->setAlternatePrompt(read->titleAccessibilityDescription());
    question->setChoiceNumberStyle(Ref<RVSStyle>(read->numberParagraphStyle()));
    if (RVDImageInfo* image = read->imageInfo()) {
        question->setReferenceContent(Ref<OBObject>(image->imageData()));
        question->setReferenceContentType("RVPData");
        question->setReferenceContentAlternate(read->imageAccessibilityDescription());
        question->setReferenceContentSize(image->geometry() ? image->geometry()->boundsBeforeRotation().size : GFSize{});
        // Placement 0 means no recognised alignment was read, and the question then keeps its own
        // default.
        if (read->contentRefPlacement()) question->setReferenceContentPlacement(HXWReviewPlacement(read->contentRefPlacement()));
    }
    for (size_t j = 0; j < read->answers().size(); ++j) {
        // An entry that is not an answer object casts to null; mapAnswer_toChoice_questionType
        // reports it and returns false. The blank choice is still added, so later choices keep
        // their positions and the count matches.
        auto* answer = dynamic_cast<PFXReviewWidgetAnswer2*>(read->answers()[j].get());
        Ref<HXWReviewChoice> choice = HXWReviewChoice::make();
        if (PFXReviewWidget::mapAnswer_toChoice_questionType(answer, choice.get(), read->type())) {
            char postfix[64];
            // Both numbers start at 1: the third answer of the child at index 0 gets
            // "question-1-answer-3". Changing this form changes the identifiers of the answers.
            std::snprintf(postfix, sizeof postfix, "question-%zu-answer-%zu", i + 1, j + 1);
            if (Ref<OBObject> content = contentObjectOf(answer)) state->setUniqueIdForInfo_withPostfix_fromStackEntry(content, postfix, entry);
        }
        question->addChoice(choice);
    }
    return question;
}

}  // namespace

// Claims only the "Questions" count. Other kinds get null here; "Answers", for instance, is
// claimed by the question's own reader.
PFXWidgetPartBound* PFXReviewWidget::boundForParts(const char* what) {
    return std::strcmp(what, "Questions") == 0 ? this : nullptr;
}

// Fills the choice from the answer and tells whether it holds usable content. A null choice fails
// silently and a null answer is reported. With an answer of an unknown kind, the weight and target
// region have already been written when false is returned.
bool PFXReviewWidget::mapAnswer_toChoice_questionType(PFXReviewWidgetAnswer2* answer, HXWReviewChoice* choice, int64_t type) {
    if (!choice) return false;
    if (!answer) {
        OB_REPORT(kMethod, "PFXReviewWidget: bad answer type");
        return false;
    }
    choice->setFraction(answer->answerWeight());
    // Only associations (type 2) have placards to place. A hint of 0 means the target region or
    // the answer geometry is missing, so the placement is left alone.
    if (type == 2 && answer->placementHint()) choice->setPlacardPlacement(HXWReviewPlacement(answer->placementHint()));
    choice->setTargetRegion(Ref<RVDBezierPath>(answer->targetRegion()));
    if (auto* image = dynamic_cast<PFXReviewWidgetImageAnswer2*>(answer)) {
        choice->setContent(Ref<OBObject>(image->imageInfo() ? image->imageInfo()->imageData() : nullptr));
        choice->setContentType("RVPData");
    } else if (auto* text = dynamic_cast<PFXReviewWidgetText2*>(answer)) {
        // This edits the answer's own storage in place, before the choice receives it and before
        // the caller gives it an identifier.
        if (type == 2) keepFirstParagraph(text->textStorage());
        choice->setContent(Ref<OBObject>(text->textStorage()));
        choice->setContentType("RVWPStorage");
    } else {
        OB_REPORT(kMethod, "PFXReviewWidget: bad answer type");
        return false;
    }
    choice->setAccessibilityDescription(answer->accessibilityDescription().value_or(""));
    choice->setTargetAccesibilityDescription(answer->targetAccessibilityDescription().value_or(""));
    return true;
}

bool PFXReviewWidget::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    return PFXWidget::startWidgetElement(this, mPlacement, state);
}

void PFXReviewWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    // Without a placement no info can be positioned, so the element ends with no result.
    if (!entry || !media || !mPlacement) return;
    Ref<RVWWidgetStyle> style = newStyle<RVWWidgetStyle>(state, nullptr);
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWReviewInfo> info = HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(state->rvpContext(), geometry, style,
                                                                                        stageGeometryOf(entry));
    Ref<PFXWidgetPlacement> placement = PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(mPlacement.get(), state);
    Ref<HXWWidgetAdornmentInfo> adornment;
    // The adornment is kept in a local as well, because it may have to move to the wrapper below
    // and needs its parent set afterwards.
    if (placement->hasChildrenForAdornmentInfo()) {
        adornment = PFXDrawablesWidget::adornmentInfoWithWidgetPlacement_readerState(placement.get(), state);
        info->setAdornmentInfo(adornment);
    }
    const auto& results = media->childResults();
    // Children are told apart by type: questions are added in reading order, a bare style becomes
    // the question number style, and anything else is ignored.
    for (size_t i = 0; i < results.size(); ++i) {
        if (auto* question = dynamic_cast<PFXReviewWidgetQuestion2*>(results[i].second.get()))
            info->addQuestion(questionOf(question, i, entry, state));
        else if (auto* numbers = dynamic_cast<RVSStyle*>(results[i].second.get()))
            info->setQuestionNumberStyle(Ref<RVSStyle>(numbers));
    }
    Ref<RVDInfo> result = info;
    // An expanded-only widget is shown through a wrapper that shares the review's geometry and
    // contains the review info. The wrapper then becomes the result.
    if (PFXWidget::isWidgetExpandedOnly(state)) {
        Ref<HXWDrawablesWidgetInfo> wrapper = PFXWidget::drawableWidgetWithContext_infoGeometry_widgetTitle_stageDrawable_widgetInfo(
            state->rvpContext(), geometry, entry->valueForAttribute("title"), Ref<RVDInfo>(placement->stageDrawable()), info);
        if (adornment) {
            // The adornment belongs to the outermost info, so it is taken off the review before
            // the wrapper gets it; otherwise both would hold it.
            info->setAdornmentInfo(nullptr);
            wrapper->setAdornmentInfo(adornment);
        }
        result = wrapper;
    }
    // This has to wait until the wrapping is decided, since the parent is either the review info
    // or its wrapper.
    if (adornment) adornment->updateParentInfo(result.get());
    const std::string identifier = state->setUniqueIdForInfo_fromStackEntry(result, entry);
    media->setResult(result);
    // The review info receives the identifier given to the result even when that result is the
    // wrapper, so the identifier must be obtained first.
    info->updateWithUniqueID_contentNodeGUID(identifier, state->nodeGUID());
    PFXDrawable::mapEndElementWithState(state);
}

void PFXReviewWidget::obRegister(OBRegistry& r) {
    r.def<PFXReviewWidget, PFXDrawable>("PFXReviewWidget").factory([] { return Ref<OBObject>(make()); });
}
