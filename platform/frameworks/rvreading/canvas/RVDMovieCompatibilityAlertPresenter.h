#pragma once
// What tells the reader that movies cannot play here (by their URLs, or by the
// pasteboard providers that would have made them). A host without a view
// refuses.

#include "platform/core/OBObject.h"

#include <functional>
#include <vector>

class OBRegistry;
class OBURL;

inline constexpr const char* RVDMovieCompatibilityAlertPresenterProtocol = "RVDMovieCompatibilityAlertPresenter";

class RVDMovieCompatibilityAlertPresenter {
public:
    virtual ~RVDMovieCompatibilityAlertPresenter() = default;
    // "presentMovieCompatibilityAlertForUnplayableMovieURLs:completionHandler:"
    virtual void presentMovieCompatibilityAlertForUnplayableMovieURLs_completionHandler(
        const std::vector<Ref<OBURL>>& urls, std::function<void()> completion) = 0;
    // "presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders:completionHandler:"
    virtual void presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders_completionHandler(
        const std::vector<Ref<OBObject>>& providers, std::function<void()> completion) = 0;
};

void obRegisterMovieCompatibilityAlertPresenterProtocol(OBRegistry& r);
