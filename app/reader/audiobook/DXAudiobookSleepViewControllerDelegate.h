#pragma once
// What the sleep screen asks and tells the now-playing screen, which runs the
// timer. In the runtime the protocol is "DXAudiobookSleepViewControllerdDelegate";
// all three messages are optional and sent by name only when answered.
//   "currentStateForSleepViewController:"          the state now (0 without an answer)
//   "sleepViewController:didPickState:"            the listener's pick (the row in the first section)
//   "sleepViewController:updateCustomSleepTime:"   the picker's seconds, as the screen goes with the state 8

#include <string_view>

inline constexpr std::string_view DXAudiobookSleepViewControllerDelegateProtocol = "DXAudiobookSleepViewControllerdDelegate";
