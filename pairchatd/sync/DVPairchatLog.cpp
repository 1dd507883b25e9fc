#include "DVPairchatLog.h"

#include "platform/core/OBLog.h"
#include "platform/frameworks/natterbase/NBMessagingLog.h"

#include <string>

void DVPairchatLog::systemLogOnly(std::string_view category, std::string_view text) {
    // The text is written as it is, never taken as a format.
    Ref<OBLog> log = OBLog::logWithSubsystem_category(DVPairchatLogSubsystem, category);
    if (log->isEnabledForLevel(OBLogLevel::Info)) log->write(OBLogLevel::Info, std::string(text));
}

void DVPairchatLog::messagingLogOnly(std::string_view category, std::string_view text) {
    NBMessagingLog::sharedLog()->logLine_category(text, category);
}

void DVPairchatLog::line(std::string_view category, std::string_view text) {
    systemLogOnly(category, text);
    messagingLogOnly(category, text);
}

void DVPairchatLog::event(std::string_view category, std::string_view text) {
    line(category, text);
    NBMessagingLog::sharedLog()->logEvent_category(text, category);
}
