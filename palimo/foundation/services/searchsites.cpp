/*
 * Builds the default site list by value on each call, so nothing is cached between calls. The
 * outside sites are literals, while the maker's four entries are assembled first from settings and
 * then placed into the list by index. Two of those four are rewritten to pass through the redirect
 * page, and all four exist even when unconfigured, only with an empty address.
 */
#include "foundation/services/searchsites.h"
#include "foundation/services/servicehosts.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
SearchSite site(const QString& name, const QString& url, int selected) {
    SearchSite entry;
    entry.name = name;
    entry.url = url;
    entry.selected = selected;
    return entry;
}

// A maker's entry: name and address come from the "Services" settings.
SearchSite makerSite(const QString& settingPrefix, const QString& defaultName) {
    // The default name applies only when the setting is missing; a name stored as empty text stays
    // empty. With the prefix "duplicateCheck" the two settings read are
    // "Services/duplicateCheckName" and "Services/duplicateCheckUrl".
    return site(serviceSetting(settingPrefix + "Name", defaultName),
                serviceSetting(settingPrefix + "Url"), 1);
}

// Entries 16 and 17 go through the product site's redirect page, which takes the target as its
// "url" query item. Without the product site or the target the address stays empty.
SearchSite redirectedMakerSite(const QString& settingPrefix, const QString& defaultName) {
    SearchSite entry = makerSite(settingPrefix, defaultName);
    const QString redirect = serviceUrl(ServiceHost::ProductSite,
                                        serviceSetting("productRedirectPath", "/redirect"));
    // The entry is kept with its name, so the list length and the positions don't depend on the
    // configuration.
    if (entry.url.isEmpty() || redirect.isEmpty()) {
        entry.url.clear();
        return entry;
    }
    QUrl address(redirect);
    QUrlQuery query;
    // Encoding the target first turns its own "&" and "#" into %26 and %23, so they can't end the
    // item or the query early.
    query.addQueryItem("url", QString::fromUtf8(QUrl::toPercentEncoding(entry.url)));
    // setQuery() replaces any query that the configured redirect path already carries.
    address.setQuery(query);
    entry.url = address.toString(QUrl::FullyEncoded);
    return entry;
}
} // namespace

// searchSites() picks these by index, so a change of order or number here must be matched there.
QVector<SearchSite> makerServiceSites() {
    return {makerSite("literatureSite", "中国Mirelo"),
            redirectedMakerSite("duplicateCheck", "个人查重"),
            redirectedMakerSite("aigcCheck", "AIGC检测"), makerSite("aiAssistant", "Mirelo AI")};
}

QVector<SearchSite> searchSites() {
    const QVector<SearchSite> maker = makerServiceSites();
    return {
        maker[0],
        site("ArXiv", "https://arxiv.org/", 1),
        site("DOAJ", "https://doaj.org/", 1),
        site("Science Direct", "https://www.sciencedirect.com/", 1),
        site("Web of Science", "https://www.webofscience.com/", 1),
        site("Semantic scholar", "https://www.semanticscholar.org/", 0),
        site("PubMed", "https://pubmed.ncbi.nlm.nih.gov/", 0),
        site("Open J-Gate", "http://www.oalib.com/", 0),
        site("NASA Technical Reports Server", "https://ntrs.nasa.gov/", 0),
        site("PLoS公共科学图书馆", "https://plos.org/", 0),
        site("ProQuest", "https://www.proquest.com/index", 0),
        site("EBSCO", "https://search.ebscohost.com/", 0),
        site("Wiley Online Library", "https://onlinelibrary.wiley.com/", 0),
        site("Springer", "https://link.springer.com/", 0),
        site("Jisc Library Hub Discover", "https://discover.libraryhub.jisc.ac.uk/", 0),
        maker[1],
        maker[2],
        maker[3],
    };
}
