// vyn-pushd: the push service for one device root.
//   vyn-pushd [--root PATH] [--idle SECONDS] [--daemonize]
// Programs start it on demand; it exits when no program has been connected for a while.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSHelperProgram.h"
#include "platform/system/PSPushServer.h"
#include "tools/support/ToolArguments.h"

#include <limits>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int serve(ToolArguments& args) {
    double idle = 30;
    bool daemonize = false;
    while (!args.atEnd()) {
        if (args.take("--root")) OBDeviceRoot::setPath(args.takeWord("--root"));
        else if (args.take("--idle")) idle = args.takeNumber("--idle", 0, std::numeric_limits<double>::max());
        else if (args.take("--daemonize")) daemonize = true;
        else args.failUnexpected();
    }
    if (daemonize && PSHelperProgram::detachFromStarter()) return 0;
    obRegisterAllLibraries(OBRegistry::shared());
    return PSPushServer::serve(idle) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return ToolArguments::run("vyn-pushd", argc, argv, serve); }
