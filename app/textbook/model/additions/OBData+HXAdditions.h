#pragma once
// A URL's whole contents, read plainly (the web widget reads its bundle files so).

#include "platform/core/OBData.h"

#include <optional>

class OBURL;

// "hx_dataWithContentsOfURL:": none when it cannot be read; nothing is reported.
std::optional<OBData> hx_dataWithContentsOfURL(const OBURL* url);
