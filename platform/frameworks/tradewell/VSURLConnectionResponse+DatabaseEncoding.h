#pragma once
// The URL response of a purchase's result as the daemon keeps it in its
// purchase rows: a keyed archive of the response's message form, so a result
// read back after a restart is the response that was stored.

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"

// {"statusCode", "allHeaderFields", "body"}, as the response travels.
OBValue VSURLConnectionResponseCopyWyreEncoding(const VSURLConnectionResponse* response);
// databaseEncoding
OBData VSURLConnectionResponseDatabaseEncoding(const VSURLConnectionResponse* response);
// initWithDatabaseEncoding: null for data that is no archive of a response.
Ref<VSURLConnectionResponse> VSURLConnectionResponseWithDatabaseEncoding(const OBData& data);
