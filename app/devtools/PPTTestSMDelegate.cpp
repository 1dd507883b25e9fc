/*
 * Registers the protocol under its runtime name with its two required getters, so that classes can
 * declare they adopt it.
 */
#include "app/devtools/PPTTestSMDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS_FN(obRegisterPPTTestSMDelegateProtocol);

void obRegisterPPTTestSMDelegateProtocol(OBRegistry& r) {
    r.protocol("PPTTestSMDelegate").required<OBDispatchQueue*()>("queue").required<OBObject*()>("testDelegate");
}
