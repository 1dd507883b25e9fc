#pragma once
// What presents the engine's errors to the reader: a canvas's layer host when
// it has a screen to show them on. A host without a view refuses (it reports
// and leaves the completion uncalled).

#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <vector>

class OBError;
class OBRegistry;

inline constexpr const char* RVDErrorPresenterProtocol = "RVDErrorPresenter";

class RVDErrorPresenter {
public:
    virtual ~RVDErrorPresenter() = default;
    // "presentError:completionHandler:"
    virtual void presentError_completionHandler(OBError* error, std::function<void()> completion) = 0;
    // "presentErrors:withLocalizedDescription:completionHandler:"
    virtual void presentErrors_withLocalizedDescription_completionHandler(const std::vector<Ref<OBError>>& errors,
                                                                          const std::string& description,
                                                                          std::function<void()> completion) = 0;
};

void obRegisterErrorPresenterProtocol(OBRegistry& r);
