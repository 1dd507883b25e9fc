#pragma once
// The plug-ins every drive engine run takes part with: one new instance of each,
// in the order they are notified (usage statistics, event log, push service,
// data migrator, daemons, store, keychain, pairing values).

#include "platform/core/OBValue.h"

OBArray RKAllPlugins();
