#pragma once
// The web form of a store link: http and https addresses as they are, the
// store's own schemes ("mdxs-books" and "mdxs-bookss") as http and https with
// only their host and path; anything else has none.

#include "platform/core/OBURL.h"

Ref<OBURL> httpURL(const OBURL* url);
