// Writes lines into a file inside coordinated writes, one write per line group, so that a
// test can check that two processes' writes never interleave: "ps-skyvault-writer ROOT FILE TAG COUNT".
#include "PSFileCoordinator.h"
#include "PSSkyvaultDevice.h"
#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBRuntime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc != 5) return 2;
    auto engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(argv[1], std::string(argv[1]) + "/cloud"));
    auto coordinator = PSFileCoordinator::make(engine.get());
    const std::string tag = argv[3];
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        coordinator->coordinateWritingItemAtURL_options_error_byAccessor(
            OBURL::fileURLWithPath(argv[2]).get(), 0, nullptr, [&](const Ref<OBURL>& url) {
                const int fd = ::open(url->filePath()->c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
                // Each character is its own write, so an unguarded writer would interleave.
                for (char ch : tag + " begin\n" + tag + " end\n") (void)!::write(fd, &ch, 1);
                ::close(fd);
            });
    }
    return 0;
}
