/*
 * Declares the error presenter protocol to the runtime with both messages required, so a
 * conforming class has to take a single error as well as a described list.
 */
#include "RVDErrorPresenter.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterErrorPresenterProtocol);

void obRegisterErrorPresenterProtocol(OBRegistry& r) {
    r.protocol(RVDErrorPresenterProtocol)
        .required<void(OBError*, std::function<void()>)>("presentError:completionHandler:")
        .required<void(const std::vector<Ref<OBError>>&, const std::string&, std::function<void()>)>(
            "presentErrors:withLocalizedDescription:completionHandler:");
}
