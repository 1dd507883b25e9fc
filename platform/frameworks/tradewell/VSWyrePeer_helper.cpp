// A second process for the messaging tests: connects to a socket, sends one
// message {"0": NUMBER} that wants a reply, prints the reply's description and
// exits 0 (1 when no reply came).   tw-wyre-peer SOCKET-PATH NUMBER
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <cstdio>
#include <cstdlib>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc != 3) return 2;
    auto channel = VSWyreChannel::connectToPath(argv[1], nullptr);
    if (!channel) return 1;
    channel->resume();
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(std::strtoll(argv[2], nullptr, 10)));
    auto reply = channel->sendMessageWithReplySync(request.get(), nullptr);
    if (!reply) return 1;
    std::printf("%s\n", VSWyreCreateCFObjectFromWyreObject(reply->dictionary()).description().c_str());
    return 0;
}
