#pragma once
// vendorctl assets: the updatable-asset messages 159 and 160, and the cache as a client reads it.

#include <string>

class ToolArguments;

// vendorctl assets refresh CLIENT [--manifest URL] [--bundled URL] | clear | show CLIENT
int vendorctlAssets(const std::string& service, double timeout, ToolArguments& args);
