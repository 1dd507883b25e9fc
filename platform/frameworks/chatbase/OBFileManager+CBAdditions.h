#pragma once
// Chatbase's additions to the file manager.

#include <string>
#include <string_view>

class OBFileManager;

// "_randomTemporaryPathWithFileName:": a path ending in the name's last component inside a folder
// made for it alone in the program's temporary folder (private to the user); "" when none can be made.
std::string cb_randomTemporaryPathWithFileName(OBFileManager* manager, std::string_view fileName);
