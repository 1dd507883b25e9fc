#include "platform/frameworks/tradewell/VSWyreEntitlements.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"

namespace {

const char gIdentityKey = 0;

// The registry is asked once per connection; the answer stays with the connection.
OBValue identityOf(const VSWyreChannel* connection) {
    if (!connection) return OBValue(OBDictionary{});
    OBValue cached = obGetAssociatedObject(connection, &gIdentityKey);
    if (cached.isDictionary()) return cached;
    OBDictionary identity;
    if (auto entry = VSEntitlementRegistry::shared()->entryForPeer(connection->peer())) {
        identity.set("bundleIdentifier", entry->bundleIdentifier);
        identity.set("bundleVersion", entry->bundleVersion);
        identity.set("entitlements", entry->entitlements);
    }
    OBValue value(identity);
    obSetAssociatedObject(connection, &gIdentityKey, value);
    return value;
}

}  // namespace

OBValue VSWyreConnectionCopyValueForEntitlement(const VSWyreChannel* connection, std::string_view name) {
    return identityOf(connection)["entitlements"][name];
}

bool VSWyreConnectionHasEntitlement(const VSWyreChannel* connection, std::string_view name) {
    OBValue value = VSWyreConnectionCopyValueForEntitlement(connection, name);
    if (value.isBool()) return value.boolValue();
    if (value.isArray() || value.isDictionary() || value.isString()) return value.count() > 0;
    return false;
}

std::string VSWyreConnectionCopyExecutablePath(const VSWyreChannel* connection) {
    if (!connection || !connection->peer() || !connection->peer()->isIdentified()) return {};
    return connection->peer()->executablePath();
}

std::string VSWyreConnectionCopyClientIdentifier(const VSWyreChannel* connection) {
    return identityOf(connection)["bundleIdentifier"].string();
}

std::string VSWyreConnectionCopyClientVersion(const VSWyreChannel* connection) {
    return identityOf(connection)["bundleVersion"].string();
}
