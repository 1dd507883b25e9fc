#pragma once
// What a player asks of its owner: to follow a hyperlink the player does not
// follow itself ("swxPlayer:handleURL:", answering whether it did). Sent
// through the runtime, only when the delegate answers it.

inline constexpr const char* SWXPlayerControllerDelegateProtocolName = "SWXPlayerControllerDelegateProtocol";
inline constexpr const char* SWXPlayerHandleURLSelector = "swxPlayer:handleURL:";
