#pragma once
// Configuration values of the build (server address, cipher key and IV, purchase salt, table key,
// patch, banner, terms and options-page addresses), with run-time overrides from the desktop host.

#include <string>

namespace AppConfig {

inline constexpr const char* kServerBaseUrl = "SERVER_BASE_URL";
// Seconds without a byte of a game-server reply before the transfer fails.
inline constexpr const char* kServerReadTimeout = "SERVER_READ_TIMEOUT";
inline constexpr const char* kCipherKey = "CIPHER_KEY";
inline constexpr const char* kCipherIv = "CIPHER_IV";
inline constexpr const char* kPurchaseSalt = "PURCHASE_SALT";
inline constexpr const char* kAppPackageId = "APP_PACKAGE_ID";  // the store page of the review link
inline constexpr const char* kTableKey = "TABLE_KEY";
inline constexpr const char* kPatchBaseUrl = "PATCH_BASE_URL";
// The banner server: the notice, banner and intro documents and pages lie at fixed paths below it.
inline constexpr const char* kBannerBaseUrl = "BANNER_BASE_URL";
// The terms page, one whole address.
inline constexpr const char* kTermsUrl = "TERMS_URL";
// The options' pages: support site and coupon site (fixed paths below each), the prologue video
// and the community page (whole addresses).
inline constexpr const char* kSupportUrl = "SUPPORT_URL";
inline constexpr const char* kCouponUrl = "COUPON_URL";
inline constexpr const char* kPrologueUrl = "PROLOGUE_URL";
inline constexpr const char* kCommunityUrl = "COMMUNITY_URL";
// The photo the area detail panel asks for when a ranking entry has none; empty: none is asked.
inline constexpr const char* kDefaultPhotoUrl = "DEFAULT_PHOTO_URL";
// The mobile event report: the endpoint's whole base address with its scheme, and the salt of its
// digest; while either is empty no report is sent.
inline constexpr const char* kEventUrl = "EVENT_URL";
inline constexpr const char* kEventSalt = "EVENT_SALT";
// Seconds a boot document (notice, banners, version file) may take in all; package transfers have
// no such cap.
inline constexpr const char* kDocumentTimeout = "DOCUMENT_TIMEOUT";

// The value of a key: the override when one is set, else the build's value, else empty.
std::string get(const std::string& key);
// Whether the build's configuration has this key.
bool isKnown(const std::string& key);
// Main thread only, before the values are read.
void set(const std::string& key, const std::string& value);
// "KEY=VALUE"; false when the text has no '='.
bool setFromAssignment(const std::string& assignment);
void clearOverrides();

}  // namespace AppConfig
