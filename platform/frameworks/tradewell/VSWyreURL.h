#pragma once
// URLs between processes: a URL travels as its absolute string. Reading checks
// the string and, where asked, the scheme, so a peer cannot hand over a URL of
// a kind the reader never meant to follow.

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

// The wire form of a URL; null for none.
OBValue VSWyreCreateWyreEncodedURL(const OBURL* url);
// The URL of a wire form; none for anything that is not a URL string.
Ref<OBURL> VSWyreCreateURLFromWyreEncodedURL(const OBValue& wyreURL);
// As above, and none unless its scheme is "http" or "https".
Ref<OBURL> VSWyreCreateWebURLFromWyreEncodedURL(const OBValue& wyreURL);
