#pragma once
// The web form of a store link: http and https addresses as they are, the
// store's own schemes ("mdxs-books" and "mdxs-bookss") as http and https with
// only their host and path; anything else has none.

#include "platform/core/OBURL.h"

Ref<OBURL> httpURL(const OBURL* url);
// A link in one of the store's own schemes: the store opens it as a book's page.
bool isStoreBook(const OBURL* url);
