#pragma once
// The host tool's commands, each the message it sends to the agent:
//   hello [VERSION...]                                  "Hello" (versions 2.0 and 2.1 by default)
//   backup --target ID [--password P] [--option K=V]... "Backup"
//   restore --source ID [--target ID] [--app ID]... [--password P] [--option K=V]...
//   change-password --target ID [--old P] [--new P]     "ChangePassword"
//   extract|remove --source ID [--target ID] --domain D --path P [--password P]
//   info|list|unback --source ID [--target ID] [--password P]
//   enable-cloud-backup on|off                          "EnableCloudBackup"
//   erase                                               "EraseDevice"
//   send NAME [KEY=VALUE]...                            any message (true/false and integers typed)
//   serve                                               no message: serve the drive until the agent leaves

#include "platform/core/OBValue.h"

#include <string>
#include <vector>

struct AHCommand {
    std::string name;
    OBDictionary message;  // empty for serve
    bool serveOnly = false;

    // Several commands may follow one another; false with the text when the words make none.
    static bool parse(const std::vector<std::string>& words, std::vector<AHCommand>* commands, std::string* error);
    static bool isCommandWord(const std::string& word);
    // Every command word, and a line per command for the usage ("  NAMES ARGUMENTS").
    static std::vector<std::string> words();
    static std::string usage();
};
