/*
 * Answers with the real user ID of the calling process.
 */
#include "platform/frameworks/rekeep/RKMobileUID.h"

#include <unistd.h>

uid_t RKMobileUID() { return ::getuid(); }
