/*
 * Registers the movie compatibility alert protocol. Both required methods take a list and a
 * completion handler, one with URLs and the other with pasteboard providers, and must stay in step
 * with the header's virtual methods.
 */
#include "RVDMovieCompatibilityAlertPresenter.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterMovieCompatibilityAlertPresenterProtocol);

void obRegisterMovieCompatibilityAlertPresenterProtocol(OBRegistry& r) {
    r.protocol(RVDMovieCompatibilityAlertPresenterProtocol)
        .required<void(const std::vector<Ref<OBURL>>&, std::function<void()>)>(
            "presentMovieCompatibilityAlertForUnplayableMovieURLs:completionHandler:")
        .required<void(const std::vector<Ref<OBObject>>&, std::function<void()>)>(
            "presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders:completionHandler:");
}
