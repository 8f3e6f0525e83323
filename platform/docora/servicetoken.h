// The service token of entry 339, checked only by the project's own stand-in service:
//   <appId>.<timeMs>.<base64url(HMAC-SHA-256(key = appKey, data = identity "|" timeMs))>
// for an identity "appId|appKey|orgKey". Deterministic; empty for a malformed identity.
#pragma once

#include <string>

namespace docora {

std::string serviceToken(const std::string& identity, long long timeMs);

} // namespace docora
