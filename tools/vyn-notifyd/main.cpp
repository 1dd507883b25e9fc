// vyn-notifyd: the hub of system-wide notifications for one device root.
//   vyn-notifyd [--root PATH] [--idle SECONDS] [--daemonize]
// Programs start it on demand; it exits when no program has used it for a while.
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSHelperProgram.h"
#include "platform/system/PSNotifyHub.h"
#include "tools/support/ToolArguments.h"

#include <limits>
#include <string>

namespace {

int serve(ToolArguments& args) {
    std::string root = OBDeviceRoot::path();
    double idle = 30;
    bool daemonize = false;
    while (!args.atEnd()) {
        if (args.take("--root")) root = args.takeWord("--root");
        else if (args.take("--idle")) idle = args.takeNumber("--idle", 0, std::numeric_limits<double>::max());
        else if (args.take("--daemonize")) daemonize = true;
        else args.failUnexpected();
    }
    if (daemonize && PSHelperProgram::detachFromStarter()) return 0;
    return PSNotifyHub::serve(root, idle) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return ToolArguments::run("vyn-notifyd", argc, argv, serve); }
