#pragma once
// What an audit token (VSWyrePeer::auditTokenData: uid, gid, pid, start time)
// says about a process: the bundle identifier the entitlement registry grants
// its executable, while that very process (not a later one with its pid) runs.

#include "platform/core/OBData.h"

#include <string>

// "" when the token is not 32 bytes, the process is gone or was replaced, or its
// executable is not in the registry.
std::string VSCopyBundleIdentifierForAuditToken(const OBData& auditToken);
