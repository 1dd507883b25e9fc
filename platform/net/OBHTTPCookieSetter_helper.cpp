// Sets one cookie in the shared storage of $VYN_ROOT and saves it, as another
// program of the device would: ob-cookie-setter NAME VALUE DOMAIN.
#include "platform/net/OBHTTPCookieStorage.h"

#include "platform/core/OBRuntime.h"

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    obRegisterAllLibraries(OBRegistry::shared());
    OBDictionary properties;
    properties.set(std::string(OBHTTPCookieName), std::string(argv[1]));
    properties.set(std::string(OBHTTPCookieValue), std::string(argv[2]));
    properties.set(std::string(OBHTTPCookieDomain), std::string(argv[3]));
    properties.set(std::string(OBHTTPCookieMaximumAge), int64_t(3600));
    auto cookie = OBHTTPCookie::cookieWithProperties(properties);
    auto* storage = OBHTTPCookieStorage::sharedHTTPCookieStorage();
    storage->setCookie(cookie.get());
    return storage->saveCookies() ? 0 : 1;
}
