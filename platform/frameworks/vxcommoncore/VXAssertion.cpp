/*
 * Registers the VXAssertion protocol with the runtime, with invalidate as a required method.
 */
#include "platform/frameworks/vxcommoncore/VXAssertion.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterVXAssertion);

void obRegisterVXAssertion(OBRegistry& r) { r.protocol("VXAssertion").required<void()>("invalidate"); }
