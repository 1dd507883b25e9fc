#pragma once
// The plug-ins every drive engine run takes part with: one new instance of each,
// at its position in the order they are notified. The positions whose plug-ins
// are not built yet are left out; those plug-ins come with their own work.

#include "platform/core/OBValue.h"

OBArray RKAllPlugins();
