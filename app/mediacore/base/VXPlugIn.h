#pragma once
// A plug-in the media core loads by description: it is made from an instance
// descriptor and keeps a state its host reads. The descriptor is a dictionary
// whose "plugInDescription" dictionary describes the plug-in ("identifier").

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string_view>

inline constexpr std::string_view kVXPlugInDescriptionKey = "plugInDescription";
inline constexpr std::string_view kVXPlugInIdentifierKey = "identifier";

class VXPlugIn {
public:
    virtual ~VXPlugIn() = default;

    virtual void initWithPlugInInstanceDescriptor(const OBDictionary& descriptor) = 0;  // "initWithPlugInInstanceDescriptor:"
    virtual int32_t state() = 0;                                                         // "state"
    virtual void setState(int32_t state) = 0;                                            // "setState:"

    // --- Optional (asked of the runtime before they are sent) ---------------------
    virtual OBDictionary plugInDescriptor() { return {}; }  // "plugInDescriptor"
    virtual void pluginDidOpen() {}                         // "pluginDidOpen"
    virtual void pluginWillClose() {}                       // "pluginWillClose"

    // The identifier a descriptor gives its plug-in; "" when it gives none.
    static std::string identifierFromDescriptor(const OBDictionary& descriptor);
};
