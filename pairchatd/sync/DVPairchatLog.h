#pragma once
// pairchatd's logging rule: a line has a category and a text; it goes at the
// info level to the system log under its category and to the messaging log
// (when that category is on there), and a line marked as an event is also
// recorded in the messaging log's events.

#include <string_view>

inline constexpr std::string_view DVPairchatLogSubsystem = "com.orivane.pairchatd";
inline constexpr std::string_view DVPairchatLogCategoryDaemon = "pairchatd";
inline constexpr std::string_view DVPairchatLogCategoryDeviceSaltSync = "DeviceSaltSync";
inline constexpr std::string_view DVPairchatLogCategoryAnswerlySync = "AnswerlySync";
inline constexpr std::string_view DVPairchatLogCategoryDuomirror = "Duomirror";
// The channel's file-send failures go under this spelling, the messaging log only.
inline constexpr std::string_view DVPairchatLogCategoryChannel = "pairchtd";

class DVPairchatLog {
public:
    static void line(std::string_view category, std::string_view text);
    static void event(std::string_view category, std::string_view text);
    // The two exceptions of the channel: the system log alone, and the messaging log alone.
    static void systemLogOnly(std::string_view category, std::string_view text);
    static void messagingLogOnly(std::string_view category, std::string_view text);
};
