#pragma once
// vendorctl kvs: the daemon's key-value store (messages 94, 95, 96).

#include <string>

class ToolArguments;

// vendorctl kvs get DOMAIN KEY... | set DOMAIN KEY TEXT | clear DOMAIN
//     get (94) prints "KEY TEXT" for each key with a value (its data read as UTF-8) and "KEY none" for the
//     others; set (95) stores the text's UTF-8 bytes and clear (96) removes every key of the domain, each
//     printing "success 0|1". Status 1 when the daemon refused or did not answer.
int vendorctlKeyValueStore(const std::string& service, double timeout, ToolArguments& args);
