#pragma once
// One layout of a textbook content document being read: the content-node body
// it fills, its presentation type, and the page being filled with the drawables
// placed on each page. Page indices come from the document, so an index at or
// past kMaximumPages is reported and ignored.

#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXPresentationType.h"

#include <cstdint>
#include <map>
#include <vector>

class HXModelPageInfo;
class OBRegistry;

class PFQWDocOrientationState : public PFXHtmlDocMediaState {
public:
    static constexpr int64_t kMaximumPages = 100'000;
    // z-index → drawable infos placed on one page.
    using PageDrawableMap = std::map<int64_t, std::vector<Ref<OBObject>>>;

    // "initWitContentNodeBody:presentationType:readerState:"
    static Ref<PFQWDocOrientationState> makeWithContentNodeBody(Ref<HXModelContentNodeBody> body,
                                                                Ref<HXPresentationType> type, PFXHtmlReaderState* state);

    void setCurrentPageIndex(int64_t index);
    int64_t currentPageIndex() const noexcept { return _currentPageIndex; }
    PageDrawableMap* currentPageDrawableMap();
    const std::vector<PageDrawableMap>& pageDrawableMaps() const noexcept { return _pageDrawableMaps; }
    Ref<HXModelPageInfo> pageAtRelativeIndex(uint64_t index) const;

    // The line-hint cursor over a hint file's "positions". "setLineHints:" with the file's root
    // dictionary, or a null value for none.
    void setLineHints(const OBValue& hints);
    void clearHints();
    void takeHintsFromState(PFQWDocOrientationState* other);
    bool hasHints() const override { return _hintLocations.isArray() || _hintsExhausted; }
    void popHint() override;
    uint64_t nextHintLocation() const override { return _nextHintLocation; }
    std::string nextHintShapeRef() const override { return _nextHintShapeRef; }
    const OBData* hintsData() const override { return _hintsData.isData() ? &_hintsData.data() : nullptr; }
    uint64_t lastHintLocation() const override { return _lastHintLocation; }
    void invalidateLineHints() override;

    HXModelContentNodeBody* contentNodeBody() const noexcept { return _body.get(); }
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }

    static void obRegister(OBRegistry&);

private:
    PFQWDocOrientationState() = default;

    Ref<HXModelContentNodeBody> _body;
    Ref<HXPresentationType> _presentationType;
    int64_t _currentPageIndex = 0;
    std::vector<PageDrawableMap> _pageDrawableMaps;
    OBValue _nextHintEntry;
    size_t _hintEnumerator = 0;  // the next element of the positions
    uint64_t _nextHintLocation = kNotFound;
    std::string _nextHintShapeRef;
    uint64_t _lastHintLocation = kNotFound;
    OBValue _hintsData;
    OBValue _hintLocations;
    bool _hintsExhausted = false;
};
