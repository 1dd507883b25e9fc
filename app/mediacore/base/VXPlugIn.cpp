/*
 * Reads a plug-in's identifier out of its nested descriptor and registers the plug-in protocol,
 * with the messages a plug-in must answer apart from the optional ones.
 */
#include "VXPlugIn.h"

#include "platform/core/OBRuntime.h"

#include <string>

OB_REGISTERS_FN(obRegisterVXPlugInProtocol);

std::string VXPlugIn::identifierFromDescriptor(const OBDictionary& descriptor) {
    const OBValue& identifier = descriptor[kVXPlugInDescriptionKey][kVXPlugInIdentifierKey];
    // A value of another type, such as a number, counts as no identifier.
    return identifier.isString() ? identifier.string() : std::string();
}

void obRegisterVXPlugInProtocol(OBRegistry& r) {
    r.protocol("VXPlugIn")
        .required<void(const OBDictionary&)>("initWithPlugInInstanceDescriptor:")
        .required<int32_t()>("state")
        .required<void(int32_t)>("setState:")
        .optional<OBDictionary()>("plugInDescriptor")
        .optional<void()>("pluginDidOpen")
        .optional<void()>("pluginWillClose");
}
