#pragma once
// The properties of an error-handler session: what a store answer that failed
// tells about its failure. The same keys name the fields of the answer.

#include <string_view>

inline constexpr std::string_view VSErrorSessionPropertyFailureType = "failureType";
inline constexpr std::string_view VSErrorSessionPropertyCustomerMessage = "customerMessage";
inline constexpr std::string_view VSErrorSessionPropertyCustomerMessageTitle = "customerMessageTitle";
inline constexpr std::string_view VSErrorSessionPropertyNextActionURL = "nextActionURL";
inline constexpr std::string_view VSErrorSessionPropertyFailureClientInfo = "failureClientInfo";
