// The reading page: shows the book's spine documents one at a time in a frame, paginated to
// the frame's width with CSS columns, and talks to the program through the bridge object
// CallBridge. Everything it loads comes from the local book server that served it.
(function () {
    "use strict";

    var GAP = 48;
    var book = null;        // the package description: rootUrl, spine, title
    var spineIndex = -1;
    var page = 0;
    var pageCount = 1;
    var pendingFragment = null;
    var pendingLastPage = false;

    function send(parts) {
        if (window.CallBridge && window.CallBridge.invokeMethod)
            window.CallBridge.invokeMethod(JSON.stringify(parts));
    }

    function frame() { return document.getElementById("content"); }
    function frameDocument() {
        try { return frame().contentDocument; } catch (e) { return null; }
    }
    function pageWidth() { return frame().clientWidth || 1; }

    function itemUrl(path) {
        var root = book.rootUrl || "";
        return root + "/" + String(path).replace(/^\/+/, "");
    }

    function showPosition() {
        var text = book ? (spineIndex + 1) + "/" + book.spine.length + " · " + (page + 1) + "/" + pageCount : "";
        document.getElementById("position").textContent = text;
    }

    function scrollToPage() {
        var doc = frameDocument();
        if (doc && doc.scrollingElement)
            doc.scrollingElement.scrollLeft = page * pageWidth();
        showPosition();
        send(["pageDidChange", { spineIndex: spineIndex, page: page, pageCount: pageCount,
                                 idref: book && book.spine[spineIndex] ? book.spine[spineIndex].idref : "" }]);
    }

    // Lays the loaded document out in columns exactly one frame wide.
    function paginate() {
        var doc = frameDocument();
        if (!doc || !doc.documentElement)
            return;
        var width = pageWidth();
        var height = frame().clientHeight || 1;
        var style = doc.getElementById("palimo-pagination");
        if (!style) {
            style = doc.createElement("style");
            style.id = "palimo-pagination";
            (doc.head || doc.documentElement).appendChild(style);
        }
        style.textContent =
            "html { overflow: hidden !important; height: " + height + "px !important; margin: 0 !important; }" +
            "body { margin: 0 !important; padding: 24px " + (GAP / 2) + "px !important;" +
            " box-sizing: border-box !important; height: " + height + "px !important;" +
            " width: " + width + "px !important; column-width: " + (width - GAP) + "px !important;" +
            " column-gap: " + GAP + "px !important; column-fill: auto !important; }" +
            "img, svg { max-width: 100% !important; max-height: " + (height - 48) + "px !important; }";
        var total = doc.scrollingElement ? doc.scrollingElement.scrollWidth : width;
        pageCount = Math.max(1, Math.ceil((total - 1) / width));
    }

    function pageOfElement(id) {
        var doc = frameDocument();
        var target = doc && id ? doc.getElementById(id) : null;
        if (!target)
            return 0;
        var left = target.getBoundingClientRect().left + doc.scrollingElement.scrollLeft;
        return Math.max(0, Math.min(pageCount - 1, Math.floor(left / pageWidth())));
    }

    // A spine item's document inside the book, without a fragment.
    function itemFile(i) {
        return String(book.spine[i].path).replace(/^\/+/, "").split("#")[0];
    }

    // Whether spine items a and b show the same document: some books list one chapter file
    // several times, once for each of its sections.
    function sameFile(a, b) {
        return !!book && a >= 0 && b >= 0 && a < book.spine.length && b < book.spine.length &&
               itemFile(a) === itemFile(b);
    }

    // The spine item that matches, preferring the one shown now: where the spine lists a
    // document several times, taking the first would send the reader back to it.
    function findSpineIndex(matches) {
        if (book && spineIndex >= 0 && spineIndex < book.spine.length && matches(spineIndex))
            return spineIndex;
        for (var i = 0; book && i < book.spine.length; ++i) {
            if (matches(i))
                return i;
        }
        return -1;
    }

    // The spine item whose document lives at href (absolute), or -1.
    function spineIndexOfUrl(href) {
        var wanted;
        try { wanted = new URL(String(href), document.baseURI); } catch (e) { return -1; }
        return findSpineIndex(function (i) {
            var item = new URL(itemUrl(itemFile(i)), document.baseURI);
            return item.origin === wanted.origin &&
                   decodeURIComponent(item.pathname) === decodeURIComponent(wanted.pathname);
        });
    }

    // The next spine item (step 1) or the one before (step -1) that shows another document.
    function neighbourIndex(step) {
        var i = spineIndex + step;
        while (sameFile(i, spineIndex))
            i += step;
        return i;
    }

    // Links inside the book's own pages go through the reader, so the chapter counter and the
    // paging follow the chapter shown; links out of the book are left alone.
    function onContentClick(event) {
        var link = event.target && event.target.closest ? event.target.closest("a[href]") : null;
        if (!link || event.defaultPrevented)
            return;
        var target = link.href;
        var index = spineIndexOfUrl(target);
        if (index < 0)
            return;
        event.preventDefault();
        var hash = target.indexOf("#");
        var fragment = hash < 0 ? null : decodeURIComponent(target.substring(hash + 1));
        openSpineItem(index, fragment, false);
    }

    function onFrameLoaded() {
        var win = frame().contentWindow;
        var doc = frameDocument();
        if (!doc)
            return;
        // The frame may have been led to another chapter without the reader (a link, history).
        var shown = win ? spineIndexOfUrl(win.location.href) : -1;
        if (shown >= 0 && shown !== spineIndex) {
            spineIndex = shown;
            pendingLastPage = false;
            pendingFragment = win.location.hash ? decodeURIComponent(win.location.hash.substring(1)) : null;
        }
        if (win && typeof win.readium_set_epubReadingSystem === "function")
            win.readium_set_epubReadingSystem({ name: "palimo", version: "1.0", layoutStyle: "paginated",
                                                hasFeature: function () { return false; } });
        paginate();
        if (pendingFragment)
            page = pageOfElement(pendingFragment);
        else if (pendingLastPage)
            page = pageCount - 1;
        else
            page = 0;
        pendingFragment = null;
        pendingLastPage = false;
        doc.addEventListener("keydown", onKey);
        doc.addEventListener("click", onContentClick);
        doc.addEventListener("wheel", onWheel, { passive: false });
        doc.addEventListener("copy", function () {
            send(["setTextToClipboard", String(win.getSelection())]);
        });
        scrollToPage();
    }

    function openSpineItem(index, fragment, lastPage) {
        if (!book || index < 0 || index >= book.spine.length)
            return false;
        if (sameFile(index, spineIndex)) {
            // The document is in the frame already: only the page moves.
            spineIndex = index;
            if (lastPage)
                page = pageCount - 1;
            else if (fragment)
                page = pageOfElement(fragment);
            scrollToPage();
            return true;
        }
        spineIndex = index;
        pendingFragment = fragment || null;
        pendingLastPage = !!lastPage;
        frame().src = itemUrl(itemFile(index));
        return true;
    }

    function nextPage() {
        if (page + 1 < pageCount) {
            page += 1;
            scrollToPage();
            return;
        }
        openSpineItem(neighbourIndex(1), null, false);
    }

    function prevPage() {
        if (page > 0) {
            page -= 1;
            scrollToPage();
            return;
        }
        openSpineItem(neighbourIndex(-1), null, true);
    }

    function onKey(event) {
        var key = event.key;
        if (key === "ArrowRight" || key === "PageDown" || key === "ArrowDown" || key === " ") {
            nextPage();
            event.preventDefault();
        } else if (key === "ArrowLeft" || key === "PageUp" || key === "ArrowUp") {
            prevPage();
            event.preventDefault();
        }
    }

    var lastWheel = 0;
    function onWheel(event) {
        event.preventDefault();
        var now = Date.now();
        if (now - lastWheel < 250 || event.deltaY === 0)
            return;
        lastWheel = now;
        if (event.deltaY > 0)
            nextPage();
        else
            prevPage();
    }

    // A toc entry's href: a path inside the book, perhaps with "#fragment".
    function openHref(href) {
        var hash = String(href).indexOf("#");
        var path = hash < 0 ? href : href.substring(0, hash);
        var fragment = hash < 0 ? null : href.substring(hash + 1);
        path = path.replace(/^\/+/, "");
        var index = findSpineIndex(function (i) { return itemFile(i) === path; });
        return index >= 0 && openSpineItem(index, fragment, false);
    }

    function buildToc(entries, parent) {
        var list = document.createElement("ul");
        (entries || []).forEach(function (entry) {
            var item = document.createElement("li");
            var link = document.createElement("a");
            link.textContent = entry.title || "";
            link.setAttribute("data-href", entry.href || "");
            link.addEventListener("click", function (event) {
                event.preventDefault();
                if (entry.href)
                    openHref(entry.href);
            });
            item.appendChild(link);
            if (entry.children && entry.children.length)
                buildToc(entry.children, item);
            list.appendChild(item);
        });
        parent.appendChild(list);
    }

    window.ReadiumSDK = {
        reader: {
            openBook: function (description) {
                book = (description && description.package) || {};
                book.spine = (book.spine || []).filter(function (item) { return item.linear !== false; });
                document.getElementById("bookTitle").textContent = book.title || "";
                spineIndex = -1;
                openSpineItem(0, null, false);
            },
            nextPage: function () { nextPage(); },
            prevPage: function () { prevPage(); },
            openHref: function (href) { return openHref(href); },
            position: function () { return { spineIndex: spineIndex, page: page, pageCount: pageCount }; }
        }
    };

    window.setNavigationTree = function (toc) {
        var panel = document.getElementById("toc");
        panel.textContent = "";
        buildToc((toc && toc.children) || [], panel);
    };

    window.addEventListener("DOMContentLoaded", function () {
        frame().addEventListener("load", onFrameLoaded);
        document.getElementById("nextButton").addEventListener("click", nextPage);
        document.getElementById("prevButton").addEventListener("click", prevPage);
        document.getElementById("tocButton").addEventListener("click", function () {
            var panel = document.getElementById("toc");
            panel.hidden = !panel.hidden;
            setTimeout(function () { paginate(); if (page >= pageCount) page = pageCount - 1; scrollToPage(); }, 0);
        });
        document.addEventListener("keydown", onKey);
        document.getElementById("stage").addEventListener("wheel", onWheel, { passive: false });
        window.addEventListener("resize", function () {
            if (!book || spineIndex < 0)
                return;
            paginate();
            if (page >= pageCount)
                page = pageCount - 1;
            scrollToPage();
        });
        document.addEventListener("copy", function () {
            send(["setTextToClipboard", String(window.getSelection())]);
        });
        send(["readerDidInitialize"]);
    });
})();
