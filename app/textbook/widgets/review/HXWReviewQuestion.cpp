/*
 * Builds a review question, collects its choices and scores its stored answer. The question type
 * drives most of it: the same type switch picks the layout class, the evaluator class, the
 * cardinality and the kind of answer state that is accepted. Choices arrive one at a time through
 * addChoice, and when the announced number is reached the text styles of a multiple-choice
 * question are evened out. Evaluation then looks up the response by question ID, checks its answer
 * against the choices, hands both to the evaluator and turns the summary into a question state.
 * Cardinality and image info are worked out on first request and kept, so the choices and
 * reference content should be in place before they are asked for.
 */
#include "app/textbook/widgets/review/HXWReviewQuestion.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceResponseEvaluator.h"
#include "app/textbook/widgets/review/RVWReviewOrderedResponseEvaluator.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluationSummary.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluatorDataSource.h"

#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/values/RVDMediaStyle.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <algorithm>

OB_REGISTERS(HXWReviewQuestion);

namespace {

// The engine's style properties a text choice must set on its first paragraph.
constexpr int32_t kFontNameProperty = 16;
constexpr int32_t kFontSizeProperty = 17;
constexpr double kFallbackFontSize = 20;

// Null when there is no storage, so callers can pass a choice's or the prompt's storage without
// testing it first. The null argument declines the effective range, which nobody here needs.
Ref<RVSStyle> firstParagraphStyle(RVWPStorage* storage) {
    return storage ? storage->paragraphStyleAtParIndex_effectiveRange(0, nullptr) : nullptr;
}

// Looks at the style's own overrides, and both properties must be there. A style that overrides
// the size but not the font name counts as lacking, and so does one with no override map.
bool setsFont(const RVSStyle* style) {
    const RVSPropertyMap* map = style ? style->overridePropertyMap().get() : nullptr;
    return map && map->containsProperty(kFontNameProperty) && map->containsProperty(kFontSizeProperty);
}

// Comparing the highest index is enough, since the other indexes in the set are lower. With 4
// choices {0, 3} passes and {1, 4} fails. A null or empty set means nothing is selected and
// passes; it is tested first because it has no last index to compare.
bool namesOnlyChoices(const OBIndexSet* chosen, uint64_t choiceCount) {
    return !chosen || chosen->count() == 0 || chosen->lastIndex() < choiceCount;
}

// The order of the tests decides mixed results. With 2 correct, 1 incorrect and 1 missing the
// answer is SomeRightSomeWrong, because incorrect marks are looked at before missing ones. With 2
// correct and 1 missing it is RightButIncomplete. No summary, or no correct mark at all, gives
// NoneRight whatever the other counts are.
HXWReviewQuestionState resultForSummary(const RVWReviewResponseEvaluationSummary* summary) {
    if (!summary || summary->correctCount() == 0) return HXWReviewQuestionStateNoneRight;
    if (summary->incorrectCount() > 0) return HXWReviewQuestionStateSomeRightSomeWrong;
    if (summary->missingCount() > 0) return HXWReviewQuestionStateRightButIncomplete;
    return HXWReviewQuestionStateAllRight;
}

}  // namespace

// Defined here, where the headers of the classes held by the Ref members are included; the class
// header merely forward declares them.
HXWReviewQuestion::~HXWReviewQuestion() = default;

Ref<HXWReviewQuestion>
HXWReviewQuestion::makeWithContext_type_text_numberOfChoices_titleAccessibilityDescription_imageAccessibilityDescription(
    RVPObjectContext* context, HXWReviewQuestionType type, bool text, uint64_t numberOfChoices, std::string titleDescription,
    std::string imageDescription) {
    Ref<HXWReviewQuestion> question = adopt(new HXWReviewQuestion());
    // Held weakly: the question does not keep its context alive, so context() gives null once the
    // context is gone.
    question->_context = context;
    question->_type = type;
    question->_text = text;
    question->_numberOfChoices = numberOfChoices;
    question->_titleAccessibilityDescription = std::move(titleDescription);
    question->_imageAccessibilityDescription = std::move(imageDescription);
    return question;
}

Ref<RVPObjectContext> HXWReviewQuestion::context() const { return _context.lock(); }

void HXWReviewQuestion::setPrompt(Ref<RVWPStorage> prompt) { _prompt = std::move(prompt); }

void HXWReviewQuestion::setChoiceNumberStyle(Ref<RVSStyle> style) { _choiceNumberStyle = std::move(style); }

void HXWReviewQuestion::setReferenceContent(Ref<OBObject> content) {
    _referenceContent = std::move(content);
    // The cached info was built from the previous content. Without this reset imageInfo() would go
    // on returning the old picture.
    _imageInfo = nullptr;
}

void HXWReviewQuestion::setQuestionID(const std::string& identifier) {
    if (&identifier != &_questionID) _questionID = identifier;
}

// The choices' styles are checked at the moment the count equals the announced number, because a
// choice lacking a font may borrow the style of any other choice. With 4 announced, the pass runs
// as the fourth is added and not before. Null choices are refused here, which lets the loops over
// _choices dereference each entry without a test.
void HXWReviewQuestion::addChoice(Ref<HXWReviewChoice> choice) {
    if (!choice || _choices.size() >= HXWReviewMaximumChoiceCount) return;
    _choices.push_back(std::move(choice));
    if (_choices.size() == _numberOfChoices && _type == HXWReviewQuestionTypeMultipleChoice) validateChoiceStyles();
}

// Builds a new vector of base-class references for the runtime, so changing the result leaves the
// question's own list as it was.
std::vector<Ref<OBObject>> HXWReviewQuestion::choiceObjects() const { return {_choices.begin(), _choices.end()}; }

HXWReviewChoice* HXWReviewQuestion::choiceAtIndex(uint64_t index) const {
    return index < _choices.size() ? _choices[index].get() : nullptr;
}

// A null argument gives OBNotFound, since addChoice keeps null out of the list.
uint64_t HXWReviewQuestion::indexForChoice(const HXWReviewChoice* choice) const {
    auto it = std::find_if(_choices.begin(), _choices.end(), [choice](const Ref<HXWReviewChoice>& c) { return c.get() == choice; });
    return it == _choices.end() ? OBNotFound : uint64_t(it - _choices.begin());
}

// HXWReviewQuestionCardinalityNone doubles as the mark for "not worked out yet". Once another
// value is found it is kept, so a choice added later no longer changes the answer.
HXWReviewQuestionCardinality HXWReviewQuestion::cardinality() {
    if (_cardinality != HXWReviewQuestionCardinalityNone) return _cardinality;
    switch (_type) {
    case HXWReviewQuestionTypeMultipleChoice: {
        const auto right = std::count_if(_choices.begin(), _choices.end(), [](const Ref<HXWReviewChoice>& c) { return c->isRight(); });
        // None or one right choice gives Single, two or more give Multiple.
        _cardinality = right > 1 ? HXWReviewQuestionCardinalityMultiple : HXWReviewQuestionCardinalitySingle;
        break;
    }
    case HXWReviewQuestionTypeImageWithTargets: _cardinality = HXWReviewQuestionCardinalityPlacardPerTarget; break;
    default: return HXWReviewQuestionCardinalityNone;
    }
    return _cardinality;
}

// Null for a type without a layout. The text flag matters for multiple choice alone.
OBClass* HXWReviewQuestion::layoutClass() const {
    // The question layouts are found by name: each question kind's drawing lives beside the review's layout.
    switch (_type) {
    case HXWReviewQuestionTypeMultipleChoice:
        return obClassNamed(_text ? "HXWReviewTextMultipleChoiceLayout" : "HXWReviewImageMultipleChoiceLayout");
    case HXWReviewQuestionTypeImageWithTargets: return obClassNamed("HXWReviewImageWithTargetsLayout");
    default: return nullptr;
    }
}

// Must stay in step with validatedAnswerStateOfResponse: the multiple-choice evaluator is paired
// there with a multi-choice answer state, the ordered evaluator with a matching one. A new
// question type needs a case in both.
OBClass* HXWReviewQuestion::evaluatorClass() const {
    switch (_type) {
    case HXWReviewQuestionTypeMultipleChoice: return obClassOf<RVWReviewMultiChoiceResponseEvaluator>();
    case HXWReviewQuestionTypeImageWithTargets: return obClassOf<RVWReviewOrderedResponseEvaluator>();
    default: return nullptr;
    }
}

// Both the declared type string and the object's real class must say image data. imageInfo()
// relies on this when it casts the content again without checking the result.
bool HXWReviewQuestion::hasReferenceImage() const {
    return _referenceContent && _referenceContentType == "RVPData" && dynamic_cast<RVPData*>(_referenceContent.get());
}

// Without a usable image the stored placement is hidden, so a caller cannot reserve room for a
// picture that will not be shown. imageSize() does the same with the size.
HXWReviewPlacement HXWReviewQuestion::imagePlacement() const {
    return hasReferenceImage() ? _referenceContentPlacement : HXWReviewPlacementUnspecified;
}

GFSize HXWReviewQuestion::imageSize() const { return hasReferenceImage() ? _referenceContentSize : GFSize{0, 0}; }

RVDImageInfo* HXWReviewQuestion::imageInfo() {
    if (_imageInfo || !hasReferenceImage()) return _imageInfo.get();
    // Holding the reference keeps the weakly held context alive across both make calls below.
    Ref<RVPObjectContext> objects = context();
    _imageInfo = RVDImageInfo::makeWithContext_geometry_imageData(objects.get(), RVDInfoGeometry::make(),
                                                                  Ref<RVPData>(dynamic_cast<RVPData*>(_referenceContent.get())));
    _imageInfo->setMediaStyle(RVDMediaStyle::makeWithContext_name_presetKind(objects.get(), "", "image"));
    _imageInfo->setAccessibilityDescription(_imageAccessibilityDescription);
    return _imageInfo.get();
}

// Makes a variation of base that sets both font properties. The font name comes from the prompt's
// first paragraph when that gives a string, otherwise from the system font; the size is the fixed
// fallback of 20 and not the prompt's own. base must not be null, which validateChoiceStyles
// ensures.
Ref<RVSStyle> HXWReviewQuestion::fallbackChoiceStyle(RVSStyle* base, RVWPStorage* baseStorage) const {
    const Ref<RVSStyle> promptStyle = firstParagraphStyle(_prompt.get());
    const OBValue promptFont = promptStyle ? promptStyle->valueForProperty(kFontNameProperty) : OBValue();
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setFloatValue_forProperty(kFallbackFontSize, kFontSizeProperty);
    map->setObject_forProperty(promptFont.isString() ? promptFont : OBValue(RVUFont::systemFontOfSize(kFallbackFontSize)->fontName()),
                               kFontNameProperty);
    // Through the stylesheet the base came from, so the variation is one of its sheet's.
    RVSStylesheet* sheet = baseStorage ? baseStorage->stylesheet().get() : nullptr;
    // With no stylesheet to go through, the base style makes the variation itself.
    return sheet ? sheet->variationOfStyle_propertyMap(base, map.get()) : base->makeVariationWithPropertyMap(map.get());
}

// One pass over the choices notes the first style found (base), the first that sets its own font
// (valid) and the storages that need one (lacking). If the first and third of three choices lack a
// font and the second has one, both get the second's style. If none has one, all share a single
// fallback derived from the first choice's style.
void HXWReviewQuestion::validateChoiceStyles() {
    Ref<RVSStyle> base, valid;
    RVWPStorage* baseStorage = nullptr;
    std::vector<RVWPStorage*> lacking;
    for (const Ref<HXWReviewChoice>& choice : _choices) {
        RVWPStorage* storage = choice->contentStorage();
        Ref<RVSStyle> style = firstParagraphStyle(storage);
        // A choice without text storage or without a paragraph style is left out, so it neither
        // serves as base nor receives a style.
        if (!style) continue;
        if (!base) {
            base = style;
            baseStorage = storage;
        }
        if (setsFont(style.get())) {
            if (!valid) valid = style;
        } else {
            lacking.push_back(storage);
        }
    }
    // Past this point base is set, because a storage enters lacking after its style was found.
    if (lacking.empty()) return;
    Ref<RVSStyle> applied = valid ? valid : fallbackChoiceStyle(base.get(), baseStorage);
    // The range starts at paragraph 0 and has length 1, so later paragraphs of a choice keep their
    // styles.
    for (RVWPStorage* storage : lacking) storage->applyObject_toParagraphIndexRange_forKind(applied.get(), {0, 1}, RVWPAttributeKindParagraphStyle);
}

Ref<RVWReviewAnswerState> HXWReviewQuestion::validatedAnswerStateOfResponse(RVWReviewResponse* response) const {
    Ref<RVWReviewAnswerState> state = response ? response->answerState() : nullptr;
    switch (_type) {
    case HXWReviewQuestionTypeMultipleChoice: {
        auto chosen = obCast<RVWReviewMultiChoiceAnswerState>(state);
        // An answer of another kind casts to null and is refused like one with an index out of
        // range. An empty selection is valid and is returned.
        return chosen && namesOnlyChoices(chosen->selectedChoices(), _choices.size()) ? Ref<RVWReviewAnswerState>(chosen) : nullptr;
    }
    case HXWReviewQuestionTypeImageWithTargets: {
        auto placed = obCast<RVWReviewMatchingAnswerState>(state);
        if (!placed) return nullptr;
        // The same map, checked against this question's placards and targets.
        Ref<RVWReviewMatchingAnswerState> checked = RVWReviewMatchingAnswerState::makeWithChoiceCount(_choices.size());
        const std::vector<uint64_t> map = placed->placardToTargetMap();
        checked->setPlacardToTargetMap(map);
        // A map that was stored but not taken over by the new state did not fit this question, so
        // the answer is refused. A stored state that had no map is not an error: it comes back as
        // a state without a map, not as null.
        return placed->hasMap() && !checked->hasMap() ? nullptr : Ref<RVWReviewAnswerState>(checked);
    }
    default: return nullptr;
    }
}

HXWReviewQuestionState HXWReviewQuestion::evaluateAnswerWithResponseController_updateScore_choiceBlock(HXDocumentRoot* controller,
                                                                                        bool updateScore,
                                                                                        const ChoiceBlock& choiceBlock) {
    // Made when scores are not to be stored; with updateScore the lookup gets null instead. It is
    // declared before the response, so it is released after it.
    Ref<OBManagedObjectContext> temporary = updateScore ? nullptr : newTemporateReviewResponseMOC(controller);
    Ref<RVWReviewResponse> response = responseForQuestionID_temporaryMOC(controller, _questionID, temporary.get());
    Ref<RVWReviewResponseEvaluatorDataSource> source = RVWReviewResponseEvaluatorDataSource::makeWithResponse(response);
    // The source gets the checked answer, or null when the stored one was refused.
    source->setAnswerState(validatedAnswerStateOfResponse(response.get()));
    // Fractions go in list order, so an index reported by the evaluator is an index into _choices.
    for (const Ref<HXWReviewChoice>& choice : _choices) source->addFraction(choice->fraction());
    // Makes one callback per mark, each adding its fixed mark to the index it receives. The
    // callbacks refer to the caller's block by reference, so they must not outlive this call. An
    // empty block is allowed and is skipped.
    auto forward = [&choiceBlock](HXWReviewChoiceState result) {
        return [&choiceBlock, result](uint64_t index) {
            if (choiceBlock) choiceBlock(index, result);
        };
    };
    Ref<RVWReviewResponseEvaluationSummary> summary =
        RVWReviewResponseEvaluator::evaluateWithClass(evaluatorClass(), source, forward(HXWReviewChoiceStateCorrect),
                                                      forward(HXWReviewChoiceStateIncorrect), forward(HXWReviewChoiceStateMissing));
    // A question with no summary or no response is still given a state below, but no score is
    // written.
    if (updateScore && summary && response) {
        const double score = summary->score();
        mutateResponse_block(controller, response.get(), [&] {
            response->setLastTimeScore(score);
            // The last score is replaced at each scored evaluation, the first one is kept once
            // set. Scores of 0.5 and then 1 leave 0.5 as the first and 1 as the last.
            if (!response->firstTimeScore()) response->setFirstTimeScore(score);
        });
    }
    return resultForSummary(summary.get());
}

// The strings are the names callers use at run time, so renaming a C++ method is harmless while
// changing a string breaks lookups by that name. Entries made with property have a setter; the
// members made with exposed have none.
void HXWReviewQuestion::obRegister(OBRegistry& r) {
    using C = HXWReviewQuestion;
    r.def<C, OBObject>("HXWReviewQuestion")
        .classMethod("initWithContext:type:text:numberOfChoices:titleAccessibilityDescription:imageAccessibilityDescription:",
                     &C::makeWithContext_type_text_numberOfChoices_titleAccessibilityDescription_imageAccessibilityDescription)
        .exposed("type", &C::type)
        .exposed("isText", &C::isText)
        .exposed("context", &C::context)
        .exposed("numberOfChoices", &C::numberOfChoices)
        .property("prompt", &C::prompt, &C::setPrompt)
        .property("alternatePrompt", &C::alternatePrompt, &C::setAlternatePrompt)
        .property("choiceNumberStyle", &C::choiceNumberStyle, &C::setChoiceNumberStyle)
        .property("referenceContent", &C::referenceContent, &C::setReferenceContent)
        .property("referenceContentType", &C::referenceContentType, &C::setReferenceContentType)
        .property("referenceContentAlternate", &C::referenceContentAlternate, &C::setReferenceContentAlternate)
        .property("referenceContentSize", &C::referenceContentSize, &C::setReferenceContentSize)
        .property("referenceContentPlacement", &C::referenceContentPlacement, &C::setReferenceContentPlacement)
        .property("questionID", &C::questionID, &C::setQuestionID)
        .exposed("titleAccessibilityDescription", &C::titleAccessibilityDescription)
        .exposed("imageAccessibilityDescription", &C::imageAccessibilityDescription)
        .exposed("addChoice:", &C::addChoice)
        .exposed("choices", &C::choiceObjects)
        .exposed("choiceAtIndex:", &C::choiceAtIndex)
        .exposed("indexForChoice:", &C::indexForChoice)
        .exposed("cardinality", &C::cardinality)
        .exposed("layoutClass", &C::layoutClass)
        .exposed("evaluatorClass", &C::evaluatorClass)
        .exposed("imageInfo", &C::imageInfo)
        .exposed("imagePlacement", &C::imagePlacement)
        .exposed("imageSize", &C::imageSize)
        .function("evaluateAnswerWithResponseController:updateScore:choiceBlock:",
                  +[](OBObject* self, OBSel, OBObject* controller, bool updateScore, ChoiceBlock block) {
                      // Adapts the runtime's untyped call to the typed method: the receiver has to
                      // be a question, and a controller of another class arrives as null.
                      return dynamic_cast<C*>(self)->evaluateAnswerWithResponseController_updateScore_choiceBlock(
                          dynamic_cast<HXDocumentRoot*>(controller), updateScore, block);
                  });
}
