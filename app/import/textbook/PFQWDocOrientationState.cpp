#include "app/import/textbook/PFQWDocOrientationState.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDocOrientationState);

Ref<PFQWDocOrientationState> PFQWDocOrientationState::makeWithContentNodeBody(Ref<HXModelContentNodeBody> body,
                                                                              Ref<HXPresentationType> type,
                                                                              PFXHtmlReaderState* state) {
    auto media = adopt(new PFQWDocOrientationState());
    Ref<RVWPStorage> storage = body ? Ref<RVWPStorage>(body->bodyStorage()) : nullptr;
    media->setUp(std::move(storage), state, "paragraph-style-default");
    media->_body = std::move(body);
    media->_presentationType = std::move(type);
    return media;
}

void PFQWDocOrientationState::setCurrentPageIndex(int64_t index) {
    if (index < 0 || index >= kMaximumPages) {
        OB_REPORT(__func__, "A page index %lld outside the node's %lld pages is ignored.", static_cast<long long>(index),
                  static_cast<long long>(kMaximumPages));
        return;
    }
    _currentPageIndex = index;
    if (_pageDrawableMaps.size() <= size_t(index)) _pageDrawableMaps.resize(size_t(index) + 1);
}

PFQWDocOrientationState::PageDrawableMap* PFQWDocOrientationState::currentPageDrawableMap() {
    return size_t(_currentPageIndex) < _pageDrawableMaps.size() ? &_pageDrawableMaps[size_t(_currentPageIndex)] : nullptr;
}

Ref<HXModelPageInfo> PFQWDocOrientationState::pageAtRelativeIndex(uint64_t index) const {
    std::vector<Ref<HXModelPageInfo>> pages = _body ? _body->pages() : std::vector<Ref<HXModelPageInfo>>();
    return index < pages.size() ? pages[index] : nullptr;
}

void PFQWDocOrientationState::obRegister(OBRegistry& r) {
    r.def<PFQWDocOrientationState, PFXHtmlDocMediaState>("PFQWDocOrientationState")
        .ivar("mCurrentPageIndex", &PFQWDocOrientationState::_currentPageIndex)
        .exposed("currentPageIndex", &PFQWDocOrientationState::currentPageIndex)
        .factory(nullptr);
}
