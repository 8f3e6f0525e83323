// The maker's web services as the reading aids call them: the addresses, the header names and
// the time-outs their callers share.
//
// Hosts are settings (servicehosts.h): the application service ("appService"), the literature
// search service ("literatureHost") and the text-to-speech service ("speechHost"). An address
// whose host is unset is empty, and the look-ups then quietly do nothing. The translation job's
// addresses live in translationtables.h. Requests to the application and literature services
// carry the service token (g_strCloudAuth) and send nothing while it is empty; text-to-speech
// carries none. TLS peers are verified. Read-only after load; any thread.
#pragma once

#include "foundation/services/serviceaddress.h"

// The application service's sentence translation ("?srctext=" is completed by the caller).
extern const ServiceAddress g_sentenceTranslationUrl;
// The application service's relay of the semantic literature search (GET).
extern const ServiceAddress g_semanticSearchUrl;
// The literature search service (POST, JSON body).
extern const ServiceAddress g_literatureSearchUrl;
// The text-to-speech service (POST).
extern const ServiceAddress g_textToSpeechUrl;

// The token header: "cloudAuth" for translation and word translation, "CloudAuth" for the
// look-ups (services compare header names without case).
inline constexpr char kTranslationAuthHeader[] = "cloudAuth";
inline constexpr char kLookupAuthHeader[] = "CloudAuth";
// Translation requests of versions 2 and 3 add the account's login token and the guid.
inline constexpr char kLoginTokenHeader[] = "zektoken";
inline constexpr char kGuidHeader[] = "guid";

// Time-outs of one call, in milliseconds (the wait is a nested event loop of the caller).
inline constexpr int kTranslationRequestTimeoutMs = 200000;
inline constexpr int kTranslationRetryDelayMs = 15000;
inline constexpr int kTranslationPollDefaultSeconds = 10; // unless the service advises another
inline constexpr int kWordTranslationTimeoutMs = 10000;
inline constexpr int kSpeechTimeoutMs = 30000;
inline constexpr int kLookupTimeoutMs = 5000;
