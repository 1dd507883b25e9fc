// A second program for the notification tests: under the root in $VYN_ROOT it
// sets a name's state and posts it, marked to be delivered at once when asked;
// with the name alone it only posts, and exits at once.
//   ps-notify-poster NAME [STATE [immediate]]
#include "platform/core/OBRuntime.h"
#include "platform/system/PSNotifyCenter.h"

#include <cstdlib>
#include <string_view>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc < 2 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "immediate")) return 2;
    PSNotifyCenter* center = PSNotifyCenter::shared();
    if (argc == 2) return center->post(argv[1]) == PSNotifyStatusOK ? 0 : 1;
    int token = 0;
    if (center->registerCheck(argv[1], &token) != PSNotifyStatusOK) return 1;
    if (center->setState(token, std::strtoull(argv[2], nullptr, 10)) != PSNotifyStatusOK) return 1;
    uint64_t echoed = 0;
    // The state travels through the hub; asking for it back makes sure it arrived before the post.
    if (center->getState(token, &echoed) != PSNotifyStatusOK) return 1;
    return center->post(argv[1], argc == 4) == PSNotifyStatusOK ? 0 : 1;
}
