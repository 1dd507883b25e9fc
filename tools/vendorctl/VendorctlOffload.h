#pragma once
// vendorctl offload BUNDLE (message 168) and restore-offloaded [BUNDLE...] (169).

#include <string>

class ToolArguments;

int vendorctlOffload(const std::string& service, double timeout, ToolArguments& args);
int vendorctlRestoreOffloaded(const std::string& service, double timeout, ToolArguments& args);
