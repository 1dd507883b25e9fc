#pragma once
// The web form of a store link: http and https addresses as they are, the
// store's own schemes ("mdxs-books" and "mdxs-bookss") as http and https with
// only their host and path; anything else has none.

#include "platform/core/OBURL.h"

Ref<OBURL> httpURL(const OBURL* url);
// A link in one of the store's own schemes: the store opens it as a book's page.
bool isStoreBook(const OBURL* url);

// --- What an incoming URL names (the root tab controller routes by these) ---------------------------------------
// A page of the book store (an http or https address on one of its hosts, or the store's own schemes).
bool isStoreURL(const OBURL* url);
// A store page that is no book's: 1 a grouping, room or collection page, 2 an account page (purchases,
// redeeming); 0 for anything else (a book's page included).
int64_t storeURLType(const OBURL* url);
// "assetIDFromURL:": the library book a "folians" URL names, by its "assetid" query item or as host
// "assetid" with the identifier as first path component; empty when none (or when it is no plain
// identifier: at most 256 bytes of letters, digits, ".", "_", "-" and ":").
std::string assetIDFromURL(const OBURL* url);
// "libraryIDFromURL:": the media-library album a "folians" URL names by its "libraryid" query item
// (decimal, a positive 63-bit number); empty when none.
std::string libraryIDFromURL(const OBURL* url);
