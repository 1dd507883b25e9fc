#pragma once
// vendorctl offload BUNDLE (message 168), restore-offloaded [BUNDLE...] (169) and restore [--reason TEXT] ID... (37).

#include <string>

class ToolArguments;

int vendorctlOffload(const std::string& service, double timeout, ToolArguments& args);
int vendorctlRestoreOffloaded(const std::string& service, double timeout, ToolArguments& args);
int vendorctlRestore(const std::string& service, double timeout, ToolArguments& args);
