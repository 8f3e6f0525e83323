// Auto-size of a pop-up page: measures the page and asks the program once, through the bridge
// call "zekSetViewSize", to size the window `level` parents above the page host. The program
// runs this file as "(<this function>)(level);".
function (level) {
    if (window._zekSizeSent === true)
        return;
    window._zekSizeSent = false;

    function sendSize(width, height) {
        if (!window.CallBridge)
            return false;
        CallBridge.invokeMethod("zekSetViewSize", String(width), String(height), level);
        window._zekSizeSent = true;
        return true;
    }

    function isShown(el) {
        var style = window.getComputedStyle(el);
        if (style.display === "none" || style.visibility === "hidden" || style.opacity === "0")
            return false;
        var r = el.getBoundingClientRect();
        return r.width > 0 || r.height > 0;
    }

    function measurePage() {
        var html = document.documentElement, body = document.body || html;
        var hr = html.getBoundingClientRect(), br = body.getBoundingClientRect();
        var widths = [hr.width, br.width, html.scrollWidth, body.scrollWidth, html.offsetWidth,
                      body.offsetWidth, window.innerWidth];
        var heights = [hr.height, br.height, html.scrollHeight, body.scrollHeight,
                       html.offsetHeight, body.offsetHeight, window.innerHeight];
        var left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
        var all = body.getElementsByTagName("*");
        for (var i = 0; i < all.length; ++i) {
            if (!isShown(all[i]))
                continue;
            var r = all[i].getBoundingClientRect();
            left = Math.min(left, r.left);
            top = Math.min(top, r.top);
            right = Math.max(right, r.right);
            bottom = Math.max(bottom, r.bottom);
        }
        if (right > left)
            widths.push(right - left);
        if (bottom > top)
            heights.push(bottom - top);
        var w = 0, h = 0;
        widths.forEach(function (v) { w = Math.max(w, Math.ceil(v) || 0); });
        heights.forEach(function (v) { h = Math.max(h, Math.ceil(v) || 0); });
        return { width: w + 12, height: h + 12 };
    }

    var pageTries = 0, pageMaxW = 0, pageMaxH = 0, sendTimer = null;
    function probePage() {
        if (window._zekSizeSent)
            return;
        ++pageTries;
        var m = measurePage();
        pageMaxW = Math.max(pageMaxW, m.width);
        pageMaxH = Math.max(pageMaxH, m.height);
        if ((pageMaxW > 400 && pageMaxH > 200) || pageTries >= 6) {
            clearTimeout(sendTimer);
            sendTimer = setTimeout(function () { sendSize(pageMaxW, pageMaxH); }, 300);
        } else if (pageTries < 20) {
            setTimeout(probePage, 200);
        }
    }

    var boxTries = 0, boxMaxW = 0, boxMaxH = 0;
    function probeContainer() {
        if (window._zekSizeSent)
            return;
        ++boxTries;
        var box = document.querySelector(".zek_login_wrap") || document.body ||
                  document.documentElement;
        var r = box.getBoundingClientRect();
        var w = Math.ceil(r.width) + 10, h = Math.ceil(r.height) + 10;
        boxMaxW = Math.max(boxMaxW, w);
        boxMaxH = Math.max(boxMaxH, h);
        if (window.CallBridge && (boxTries >= 6 || (w > 200 && h > 100)))
            sendSize(boxMaxW, boxMaxH);
        else
            setTimeout(probeContainer, 200);
    }

    function watchImages() {
        var images = document.images;
        for (var i = 0; i < images.length; ++i) {
            if (!images[i].complete) {
                images[i].addEventListener("load", probePage, { once: true });
                images[i].addEventListener("error", probePage, { once: true });
            }
        }
    }

    function start() {
        watchImages();
        new MutationObserver(probePage).observe(document.documentElement,
                                                { childList: true, subtree: true, attributes: true });
        probePage();
        setTimeout(probeContainer, 200);
        setTimeout(function () {
            if (window._zekSizeSent)
                return;
            probePage();
            setTimeout(probeContainer, 200);
        }, 8000);
    }

    if (document.readyState === "complete")
        start();
    else
        window.addEventListener("load", start, { once: true });
}
