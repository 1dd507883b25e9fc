#pragma once
// The plug-ins every drive engine run takes part with, one new instance of each,
// in the order they are notified. None of them exists yet: they come with the
// restore engine and the plug-ins of their own, so the list is empty until then.

#include "platform/core/OBValue.h"

OBArray RKDefaultPlugins();
