#pragma once
// vendorctl subscription: the music subscription's messages.

#include <string>

class ToolArguments;

int vendorctlSubscription(const std::string& service, double timeout, ToolArguments& args);
