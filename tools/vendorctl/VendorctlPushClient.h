#pragma once
// vendorctl push-client register|pop|unregister: the store push client messages (82, 81, 83).

#include <string>

class ToolArguments;

// vendorctl push-client register | pop | unregister
//     Sends 82 (register this program as a push client), 81 (collect the messages kept for it: one line
//     "notification DESCRIPTION" each, then "notifications N") or 83 (unregister) and waits for the reply;
//     "registered" or "unregistered" once answered. Status 1 when no reply came.
int vendorctlPushClient(const std::string& service, double timeout, ToolArguments& args);
