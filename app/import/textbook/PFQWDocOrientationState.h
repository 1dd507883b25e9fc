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

    HXModelContentNodeBody* contentNodeBody() const noexcept { return _body.get(); }
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }

    static void obRegister(OBRegistry&);

private:
    PFQWDocOrientationState() = default;

    Ref<HXModelContentNodeBody> _body;
    Ref<HXPresentationType> _presentationType;
    int64_t _currentPageIndex = 0;
    std::vector<PageDrawableMap> _pageDrawableMaps;
};
