/*
 * Holds which choices of a question are picked and carries that selection into an archive and
 * back. The set is absent until it is set, read or decoded, and encoding, decoding and the
 * user-selected check each handle that absent case. Decoding runs the stored value through one
 * checking function, so bad entries give an empty selection instead of a failed load.
 */
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"

#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWReviewMultiChoiceAnswerState);

namespace {

// The stored indexes, or none when any entry is not an index a question could have.
Ref<OBIndexSet> indexSetFromStored(const OBValue& stored) {
    // Checked before a set is built. An array of exactly HXWReviewMaximumChoiceCount entries still
    // passes; one more is refused.
    if (!stored.isArray() || stored.array().size() > HXWReviewMaximumChoiceCount) return nullptr;
    Ref<OBIndexSet> set = OBIndexSet::make();
    for (const OBValue& entry : stored.array()) {
        if (!entry.isInteger()) return nullptr;
        const int64_t index = entry.longLongValue();
        // One bad entry refuses the whole array: stored [0, -3] gives null, not the set {0}. The
        // sign is tested before the cast to unsigned, and the maximum itself is out of range
        // because indexes start at 0.
        if (index < 0 || uint64_t(index) >= HXWReviewMaximumChoiceCount) return nullptr;
        set->addIndex(uint64_t(index));
    }
    return set;
}

}  // namespace

RVWReviewMultiChoiceAnswerState::~RVWReviewMultiChoiceAnswerState() = default;

Ref<RVWReviewMultiChoiceAnswerState> RVWReviewMultiChoiceAnswerState::makeWithSelectedChoices(Ref<OBIndexSet> choices) {
    Ref<RVWReviewMultiChoiceAnswerState> state = make();
    state->setSelectedChoices(std::move(choices));
    return state;
}

OBIndexSet* RVWReviewMultiChoiceAnswerState::selectedChoices() {
    // A read can change what is archived later: without a set the key is left out, after this line
    // an empty array is written.
    if (!_selectedChoices) _selectedChoices = OBIndexSet::make();
    return _selectedChoices.get();
}

void RVWReviewMultiChoiceAnswerState::setSelectedChoices(Ref<OBIndexSet> choices) { _selectedChoices = std::move(choices); }

// Makes no set: an absent one and an empty one both answer false.
bool RVWReviewMultiChoiceAnswerState::hasUserSelected() const { return _selectedChoices && _selectedChoices->count() > 0; }

void RVWReviewMultiChoiceAnswerState::encodeWithCoder(OBCoder* coder) {
    RVWReviewAnswerState::encodeWithCoder(coder);
    if (!_selectedChoices) return;
    OBArray indexes;
    _selectedChoices->enumerateIndexesUsingBlock([&](uint64_t index, bool*) { indexes.emplace_back(index); });
    coder->encodeObject_forKey(OBValue(std::move(indexes)), RVWReviewAnswerStateSelectedChoicesKey);
}

bool RVWReviewMultiChoiceAnswerState::initWithCoder(OBCoder* coder) {
    if (!RVWReviewAnswerState::initWithCoder(coder)) return false;
    // A missing key is what encodeWithCoder leaves for an absent set, so decoding succeeds and the
    // set stays absent until it is read.
    if (!coder->containsValueForKey(RVWReviewAnswerStateSelectedChoicesKey)) return true;
    const OBValue stored = coder->decodeObjectOfClasses_forKey({"OBArray", "OBNumber"}, RVWReviewAnswerStateSelectedChoicesKey);
    _selectedChoices = indexSetFromStored(stored);
    if (!_selectedChoices) _selectedChoices = OBIndexSet::make();
    return true;
}

void RVWReviewMultiChoiceAnswerState::obRegister(OBRegistry& r) {
    using C = RVWReviewMultiChoiceAnswerState;
    r.def<C, RVWReviewAnswerState>("RVWReviewMultiChoiceAnswerState")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("OBSecureCoding")
        .property("selectedChoices", &C::selectedChoices, &C::setSelectedChoices)
        .exposed("hasUserSelected", &C::hasUserSelected)
        .exposed("encodeWithCoder:", &C::encodeWithCoder)
        .exposed("initWithCoder:", &C::initWithCoder)
        .classMethod("supportsSecureCoding", &C::supportsSecureCoding);
}
