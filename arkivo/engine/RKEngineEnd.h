#pragma once
// The end of an engine's run as the plug-ins hear it, last to first. The run's own
// error stands; without one, a plug-in's error (or the error of an exception a
// plug-in raised) becomes the answer, logged as "<kind> error - …".

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBValue.h"

#include <string_view>

Ref<OBError> RKEndRunWithPlugins(const OBArray& plugins, std::string_view hook,
                                 Ref<OBError> (RKPlugin::*method)(RKEngine*, OBError*), RKEngine* engine, OBError* error,
                                 const char* file, const char* function, const char* kind);
