#pragma once
// The runtime's descriptions of the chaptered player's item and chapter
// protocols, and the check an object claiming one of them passes: it answers
// every required message by name, since the audiobook screens and the
// accessibility layer send them by name, not only through the C++ interface.

#include <string>
#include <string_view>
#include <vector>

class OBObject;
class OBRegistry;

inline constexpr std::string_view VXMediaItemProtocol = "VXMediaItem";
inline constexpr std::string_view VXMediaChapterProtocol = "VXMediaChapter";

void VXRegisterMediaProtocols(OBRegistry& r);

// The required instance messages of the protocol (and its parents) that the object does not answer.
std::vector<std::string> VXUnansweredRequiredMessages(const OBObject* object, std::string_view protocol);
// Reports, for the method given, an object that claims the protocol and leaves required messages
// unanswered, naming them; answers whether it answers them all.
bool VXCheckAnswersProtocol(const OBObject* object, std::string_view protocol, const char* method);
