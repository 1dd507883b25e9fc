/*
 * Registers the modal operation presenter protocol with two required methods; their selectors and
 * signatures must stay in step with the header's virtual methods.
 */
#include "RVDModalOperationPresenter.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterModalOperationPresenterProtocol);

void obRegisterModalOperationPresenterProtocol(OBRegistry& r) {
    r.protocol(RVDModalOperationPresenterProtocol)
        .required<void(const std::string&, OBObject*, std::function<void()>)>(
            "beginModalOperationWithLocalizedMessage:progress:cancelHandler:")
        .required<void()>("endModalOperation");
}
