/*
 * Pairs each service's host setting with its fixed path; the header's extern declarations give
 * these const objects external linkage.
 */
#include "readingaids/services/readingaidsservices.h"

#include "foundation/services/servicehosts.h"

const ServiceAddress g_sentenceTranslationUrl(ServiceHost::AppService,
                                              "/vozod/translate/pcsentence?srctext=");
// Same host as sentence translation, so one unset setting empties both addresses.
const ServiceAddress g_semanticSearchUrl(ServiceHost::AppService, "/vozod/semanticscholar/search");
const ServiceAddress g_literatureSearchUrl(ServiceHost::LiteratureHost, "/dededeziz/odata/search");
const ServiceAddress g_textToSpeechUrl(ServiceHost::SpeechHost, "/tts");
