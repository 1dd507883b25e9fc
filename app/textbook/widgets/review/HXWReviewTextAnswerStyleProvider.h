#pragma once
// The paragraph style, list style and number of one text answer of a review
// question: the answer's text indented 47 points (room for its number and radio
// button), listed under the shared "review-list-style" and numbered from its
// place among the question's choices.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

#include <cstdint>

class OBRegistry;
class RVSStyle;
class RVWPStorage;
struct RVWPListNumberingData;

class HXWReviewTextAnswerStyleProvider : public OBObject, public RVWPStyleProvider {
public:
    static constexpr const char* kListStyleIdentifier = "review-list-style";
    static constexpr double kTextIndent = 47;

    // "initWithIndex:storage:listLabelStyle:": finds the list style in the storage's stylesheet, or makes it there.
    static Ref<HXWReviewTextAnswerStyleProvider> makeWithIndex_storage_listLabelStyle(uint64_t index, RVWPStorage* storage,
                                                                                      RVSStyle* listLabelStyle);
    ~HXWReviewTextAnswerStyleProvider() override;

    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) override;
    Ref<RVSStyle> listStyleAtParIndex(uint64_t) override { return _listStyle; }
    // The first paragraph carries the answer's number (index + 1); later ones none.
    uint64_t listNumberAtParIndex_numberingData(uint64_t paragraph, RVWPListNumberingData* data) override;
    Ref<RVSStyle> listLabelParagraphStyleOverrideAtParIndex(uint64_t paragraph) override;
    uint64_t paragraphLevelAtParIndex(uint64_t) override { return 0; }

    uint64_t index() const noexcept { return _index; }
    RVSStyle* listStyle() const noexcept { return _listStyle.get(); }
    RVSStyle* listLabelStyle() const noexcept { return _listLabelStyle.get(); }
    RVWPStorage* storage() const noexcept { return _storage.get(); }

    static void obRegister(OBRegistry&);

private:
    HXWReviewTextAnswerStyleProvider() = default;
    static Ref<RVSStyle> findOrMakeListStyle(RVWPStorage* storage);

    uint64_t _index = 0;
    Ref<RVSStyle> _listStyle;
    Ref<RVSStyle> _listLabelStyle;
    Ref<RVWPStorage> _storage;
};
