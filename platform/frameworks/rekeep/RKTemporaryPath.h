#pragma once
// A new temporary file for the framework: a unique device path in
// "/var/tmp/com.orivane.Rekeep", made empty (mode 0600) so no other caller gets
// it; the caller removes it. Empty when no file could be made.

#include <string>

std::string RKTemporaryPath();
// The folder that holds them.
std::string RKTemporaryDirectory();
