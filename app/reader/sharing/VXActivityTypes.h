#pragma once
// The built-in share activities, by the platform's identifiers. Any other type
// is an activity of another application: never excluded, served by the generic
// text providers.

#include <string_view>

inline constexpr std::string_view VXActivityTypePostToFacebook = "com.orivane.Panekit.activity.PostToFacebook";
inline constexpr std::string_view VXActivityTypePostToTwitter = "com.orivane.Panekit.activity.PostToTwitter";
inline constexpr std::string_view VXActivityTypePostToWeibo = "com.orivane.Panekit.activity.PostToWeibo";
inline constexpr std::string_view VXActivityTypeMessage = "com.orivane.Panekit.activity.Message";
inline constexpr std::string_view VXActivityTypeMail = "com.orivane.Panekit.activity.Mail";
inline constexpr std::string_view VXActivityTypePrint = "com.orivane.Panekit.activity.Print";
inline constexpr std::string_view VXActivityTypeCopyToPasteboard = "com.orivane.Panekit.activity.CopyToPasteboard";
inline constexpr std::string_view VXActivityTypeAssignToContact = "com.orivane.Panekit.activity.AssignToContact";
inline constexpr std::string_view VXActivityTypeSaveToCameraRoll = "com.orivane.Panekit.activity.SaveToCameraRoll";
inline constexpr std::string_view VXActivityTypeAddToReadingList = "com.orivane.Panekit.activity.AddToReadingList";
inline constexpr std::string_view VXActivityTypePostToFlickr = "com.orivane.Panekit.activity.PostToFlickr";
inline constexpr std::string_view VXActivityTypePostToVimeo = "com.orivane.Panekit.activity.PostToVimeo";
// The identifier ends in "TencentWeibo", not in the constant's "PostToTencentWeibo".
inline constexpr std::string_view VXActivityTypePostToTencentWeibo = "com.orivane.Panekit.activity.TencentWeibo";
inline constexpr std::string_view VXActivityTypeNearshare = "com.orivane.Panekit.activity.Nearshare";
inline constexpr std::string_view VXActivityTypeOpenInFolians = "com.orivane.Panekit.activity.OpenInFolians";
