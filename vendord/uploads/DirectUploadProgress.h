#pragma once
// How far one upload's transfer has come.

#include <cstdint>

struct DirectUploadProgress {
    int64_t uploadDatabaseIdentifier = 0;
    int64_t countOfBytesExpectedToSend = 0;
    int64_t countOfBytesSent = 0;
};
