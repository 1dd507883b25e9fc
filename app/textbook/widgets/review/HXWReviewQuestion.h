#pragma once
// One question of a review widget: its type, prompt, optional reference image,
// choices, and the identifier its stored answer is kept under. It decides which
// layout class draws it, which evaluator scores it and how many answers it
// takes, and checks a stored answer against its choices.

#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <string>
#include <vector>

class HXDocumentRoot;
class HXWReviewChoice;
class OBClass;
class OBRegistry;
class RVDImageInfo;
class RVPObjectContext;
class RVSStyle;
class RVWPStorage;
class RVWReviewAnswerState;
class RVWReviewResponse;

class HXWReviewQuestion : public OBObject {
public:
    // "initWithContext:type:text:numberOfChoices:titleAccessibilityDescription:imageAccessibilityDescription:"
    static Ref<HXWReviewQuestion> makeWithContext_type_text_numberOfChoices_titleAccessibilityDescription_imageAccessibilityDescription(
        RVPObjectContext* context, HXWReviewQuestionType type, bool text, uint64_t numberOfChoices, std::string titleDescription,
        std::string imageDescription);
    ~HXWReviewQuestion() override;

    HXWReviewQuestionType type() const noexcept { return _type; }
    bool isText() const noexcept { return _text; }
    Ref<RVPObjectContext> context() const;
    uint64_t numberOfChoices() const noexcept { return _numberOfChoices; }
    RVWPStorage* prompt() const noexcept { return _prompt.get(); }
    void setPrompt(Ref<RVWPStorage> prompt);
    const std::string& alternatePrompt() const noexcept { return _alternatePrompt; }
    void setAlternatePrompt(std::string text) { _alternatePrompt = std::move(text); }
    RVSStyle* choiceNumberStyle() const noexcept { return _choiceNumberStyle.get(); }
    void setChoiceNumberStyle(Ref<RVSStyle> style);
    OBObject* referenceContent() const noexcept { return _referenceContent.get(); }
    void setReferenceContent(Ref<OBObject> content);
    const std::string& referenceContentType() const noexcept { return _referenceContentType; }
    void setReferenceContentType(std::string type) { _referenceContentType = std::move(type); }
    const std::string& referenceContentAlternate() const noexcept { return _referenceContentAlternate; }
    void setReferenceContentAlternate(std::string text) { _referenceContentAlternate = std::move(text); }
    GFSize referenceContentSize() const noexcept { return _referenceContentSize; }
    void setReferenceContentSize(GFSize size) { _referenceContentSize = size; }
    HXWReviewPlacement referenceContentPlacement() const noexcept { return _referenceContentPlacement; }
    void setReferenceContentPlacement(HXWReviewPlacement placement) { _referenceContentPlacement = placement; }
    const std::string& questionID() const noexcept { return _questionID; }
    void setQuestionID(const std::string& identifier);
    const std::string& titleAccessibilityDescription() const noexcept { return _titleAccessibilityDescription; }
    const std::string& imageAccessibilityDescription() const noexcept { return _imageAccessibilityDescription; }

    // "addChoice:": none is ignored, as is any past the most a question keeps. The last announced choice
    // gives the text choices their styles.
    void addChoice(Ref<HXWReviewChoice> choice);
    const std::vector<Ref<HXWReviewChoice>>& choices() const noexcept { return _choices; }
    std::vector<Ref<OBObject>> choiceObjects() const;
    uint64_t choiceCount() const noexcept { return _choices.size(); }
    HXWReviewChoice* choiceAtIndex(uint64_t index) const;     // none out of range
    uint64_t indexForChoice(const HXWReviewChoice* choice) const;  // by identity; OBNotFound when absent

    HXWReviewQuestionCardinality cardinality();
    OBClass* layoutClass() const;
    OBClass* evaluatorClass() const;
    // Made on the first request when the reference content is an image; none otherwise.
    RVDImageInfo* imageInfo();
    bool hasReferenceImage() const;
    HXWReviewPlacement imagePlacement() const;
    GFSize imageSize() const;

    // The stored answer when it is of this question's kind and names only its choices and targets;
    // none otherwise (a stored answer is outside data: it survives runs and comes back from backups).
    Ref<RVWReviewAnswerState> validatedAnswerStateOfResponse(RVWReviewResponse* response) const;

    using ChoiceBlock = std::function<void(uint64_t choiceIndex, HXWReviewChoiceState mark)>;
    // Checks the stored answer and answers a result code 3 to 6; with updateScore the scores are stored.
    HXWReviewQuestionState evaluateAnswerWithResponseController_updateScore_choiceBlock(HXDocumentRoot* controller, bool updateScore,
                                                                         const ChoiceBlock& choiceBlock);

    static void obRegister(OBRegistry&);

private:
    HXWReviewQuestion() = default;
    void validateChoiceStyles();
    Ref<RVSStyle> fallbackChoiceStyle(RVSStyle* base, RVWPStorage* baseStorage) const;

    HXWReviewQuestionType _type = HXWReviewQuestionTypeUnknown;
    bool _text = false;
    HXWReviewQuestionCardinality _cardinality = HXWReviewQuestionCardinalityNone;
    Weak<RVPObjectContext> _context;
    uint64_t _numberOfChoices = 0;
    Ref<RVWPStorage> _prompt;
    std::string _alternatePrompt;
    Ref<RVSStyle> _choiceNumberStyle;
    Ref<OBObject> _referenceContent;
    std::string _referenceContentType;
    std::string _referenceContentAlternate;
    GFSize _referenceContentSize{0, 0};
    HXWReviewPlacement _referenceContentPlacement = HXWReviewPlacementUnspecified;
    std::vector<Ref<HXWReviewChoice>> _choices;
    std::string _questionID;
    std::string _titleAccessibilityDescription;
    std::string _imageAccessibilityDescription;
    Ref<RVDImageInfo> _imageInfo;
};
