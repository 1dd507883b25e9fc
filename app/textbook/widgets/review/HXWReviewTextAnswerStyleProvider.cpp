/*
 * Supplies the styles and number for one answer's text, so that it sits 47 points in and its first
 * paragraph carries the answer's number. The list style is settled once, when the provider is
 * made, and may add styles to the storage's stylesheet. Paragraph styles are derived on request
 * from the storage's own, and numbers come from the answer's index, not from the text.
 */
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageStyleProvider.h"

OB_REGISTERS(HXWReviewTextAnswerStyleProvider);

namespace {
// Property numbers as the style engine knows them. The layout test writes 180 and 181 as bare
// numbers, so the two have to agree.
enum : int32_t {
    kFirstLineIndent = 80,
    kLeftIndent = 81,
    kRightIndent = 82,
    kAlignment = 86,
    kHyphenation = 93,
    kListLabelTypes = 180,
    kListNumberTypes = 181,
};
constexpr int64_t kNumberLabel = 3;
constexpr int64_t kAnswerNumberType = 9;

// Repeats one value for each list level, so a paragraph gets the same kind of label whatever its
// level.
OBValue everyLevel(int64_t value) {
    OBArray levels;
    for (size_t i = 0; i < RVWPListStyle::kLevelCount; ++i) levels.push_back(OBValue(value));
    return OBValue(std::move(levels));
}
}  // namespace

Ref<HXWReviewTextAnswerStyleProvider> HXWReviewTextAnswerStyleProvider::makeWithIndex_storage_listLabelStyle(uint64_t index,
                                                                                                           RVWPStorage* storage,
                                                                                                           RVSStyle* listLabelStyle) {
    Ref<HXWReviewTextAnswerStyleProvider> provider = adopt(new HXWReviewTextAnswerStyleProvider());
    provider->_index = index;
    provider->_storage = Ref<RVWPStorage>(storage);
    provider->_listLabelStyle = Ref<RVSStyle>(listLabelStyle);
    // With a null storage there is no stylesheet to search, so the list style is null, and
    // paragraph styles are null as well.
    provider->_listStyle = findOrMakeListStyle(storage);
    return provider;
}

HXWReviewTextAnswerStyleProvider::~HXWReviewTextAnswerStyleProvider() = default;

// A list style already registered under the identifier wins, which is how a book sets its own
// numbering. Otherwise a base style with number labels and a variation with the number type are
// made, and the variation is registered, so the next answer on the same stylesheet finds it
// instead of making another.
Ref<RVSStyle> HXWReviewTextAnswerStyleProvider::findOrMakeListStyle(RVWPStorage* storage) {
    RVSStylesheet* sheet = storage ? storage->stylesheet().get() : nullptr;
    if (!sheet) return nullptr;
    Ref<RVSStyle> found = sheet->styleWithIdentifier(kListStyleIdentifier);
    // The cast checks the kind as well as the presence: a style of another class under this
    // identifier is not used.
    if (dynamic_cast<RVWPListStyle*>(found.get())) return found;
    Ref<RVSPropertyMap> numbered = RVSPropertyMap::make();
    numbered->setObject_forProperty(everyLevel(kNumberLabel), kListLabelTypes);
    Ref<RVSStyle> base = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(storage->context(), "Default List Style",
                                                                                             numbered.get(), false);
    sheet->addStyle(base.get());
    Ref<RVSPropertyMap> kind = RVSPropertyMap::make();
    kind->setObject_forProperty(everyLevel(kAnswerNumberType), kListNumberTypes);
    Ref<RVSStyle> variation = sheet->variationOfStyle_propertyMap(base.get(), kind.get());
    sheet->addStyle_withIdentifier(variation.get(), kListStyleIdentifier);
    return variation;
}

Ref<RVSStyle> HXWReviewTextAnswerStyleProvider::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) {
    if (!_storage) return nullptr;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setIntValue_forProperty(0, kAlignment);
    // The engine's first-line indent adds to the left indent: 0 keeps every line 47 points in.
    map->setFloatValue_forProperty(0, kFirstLineIndent);
    // Leaves room for the radio button, 46 points wide, in front of the number.
    map->setFloatValue_forProperty(kTextIndent, kLeftIndent);
    map->setIntValue_forProperty(1, kHyphenation);
    map->setFloatValue_forProperty(0, kRightIndent);
    // The storage's own style is the starting point, so font and size survive and just the five
    // properties above are replaced. This call is also what receives effectiveRange.
    Ref<RVSStyle> own = RVWPStorageStyleProvider::makeWithStorage(_storage.get())->paragraphStyleAtParIndex_effectiveRange(paragraph,
                                                                                                                       effectiveRange);
    RVSStylesheet* sheet = _storage->stylesheet().get();
    // Without a style or a stylesheet there is nothing to derive a variation from, so the
    // storage's own result is returned as it is, null included.
    if (!own || !sheet) return own;
    return sheet->variationOfStyle_propertyMap(own.get(), map.get());
}

// Only paragraph 0 is numbered, with the index plus one: index 1 gives 2, shown as "B." in the
// default numbering. Later paragraphs get 0 and cleared data, so an answer of several paragraphs
// uses up one number. The data pointer may be null.
uint64_t HXWReviewTextAnswerStyleProvider::listNumberAtParIndex_numberingData(uint64_t paragraph, RVWPListNumberingData* data) {
    if (paragraph != 0) {
        if (data) *data = {};
        return 0;
    }
    if (data) *data = {3, 0, _index != 0};
    return _index + 1;
}

// The label style goes with the number, so it is given for paragraph 0 alone. It may be null there
// too, when the provider was made without one.
Ref<RVSStyle> HXWReviewTextAnswerStyleProvider::listLabelParagraphStyleOverrideAtParIndex(uint64_t paragraph) {
    return paragraph == 0 ? _listLabelStyle : nullptr;
}

void HXWReviewTextAnswerStyleProvider::obRegister(OBRegistry& r) {
    using C = HXWReviewTextAnswerStyleProvider;
    // No factory is registered here; makeWithIndex_storage_listLabelStyle builds the instances,
    // since they need an index and a storage.
    r.def<C, OBObject>("HXWReviewTextAnswerStyleProvider")
        .adopts("RVWPStyleProvider")
        .exposed("paragraphStyleAtParIndex:effectiveRange:", &C::paragraphStyleAtParIndex_effectiveRange)
        .exposed("listStyleAtParIndex:", &C::listStyleAtParIndex)
        .exposed("listNumberAtParIndex:numberingData:", &C::listNumberAtParIndex_numberingData)
        .exposed("listLabelParagraphStyleOverrideAtParIndex:", &C::listLabelParagraphStyleOverrideAtParIndex)
        .exposed("paragraphLevelAtParIndex:", &C::paragraphLevelAtParIndex)
        .exposed("index", &C::index)
        .exposed("listStyle", &C::listStyle)
        .exposed("listLabelStyle", &C::listLabelStyle)
        .exposed("storage", &C::storage);
}
