// The whole-document translation records. The program answers through the page functions
// below; the page asks through CallBridge.invokeMethod. Names and every other text from the
// program go into the page as text nodes, never as markup.
var tlRows = [];          // row objects, newest first
var tlPaused = {};        // ids whose progress display is paused (display only)
var tlSearchTimer = null;
var tlToastTimer = null;
var tlPendingRemove = null;
var tlNext = 1;

function tlCall(method, args, handler) {
    var name = "tlReply" + (tlNext++);
    window[name] = function (answer) {
        delete window[name];
        if (handler) handler(tlParse(answer));
    };
    if (window.CallBridge)
        CallBridge.invokeMethod.apply(CallBridge, [method].concat(args || []).concat([name]));
}

function tlParse(answer) {
    if (typeof answer === "string") {
        try { return JSON.parse(answer); } catch (e) { return {}; }
    }
    return answer || {};
}

function tlEl(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
}

function tlTwo(n) { return (n < 10 ? "0" : "") + n; }

function tlTime(seconds) {
    var d = new Date(Number(seconds) * 1000);
    return d.getFullYear() + "-" + tlTwo(d.getMonth() + 1) + "-" + tlTwo(d.getDate()) + " " +
        tlTwo(d.getHours()) + ":" + tlTwo(d.getMinutes()) + ":" + tlTwo(d.getSeconds());
}

function tlToast(text) {
    var toast = document.getElementById("tlToast");
    document.getElementById("tlToastText").textContent = text;
    toast.classList.remove("tl_hidden");
    clearTimeout(tlToastTimer);
    tlToastTimer = setTimeout(function () { toast.classList.add("tl_hidden"); }, 1000);
}

// The name with the search match marked, built from text nodes.
function tlNameNode(name, filter) {
    var node = tlEl("span", "tl_name");
    var at = filter ? name.toLowerCase().indexOf(filter) : -1;
    if (at < 0) {
        node.textContent = name;
        return node;
    }
    node.appendChild(document.createTextNode(name.substring(0, at)));
    node.appendChild(tlEl("mark", "", name.substring(at, at + filter.length)));
    node.appendChild(document.createTextNode(name.substring(at + filter.length)));
    return node;
}

function tlStateNode(item) {
    var cell = tlEl("span", "tl_col_state");
    var state = Number(item.state);
    if (state === 0) {
        var failed = tlEl("img");
        failed.src = "img/failed.svg";
        failed.className = "tl_pause";
        cell.appendChild(tlEl("span", "tl_failed", "翻译失败"));
        cell.appendChild(failed);
    } else if (state === 1) {
        cell.appendChild(tlEl("span", "tl_done", "翻译成功"));
    } else {
        var paused = !!tlPaused[item.id];
        if (paused) cell.classList.add("tl_paused");
        var bar = tlEl("div", "tl_bar");
        var fill = tlEl("div");
        fill.style.width = Math.max(0, Math.min(100, Number(item.progress) || 0)) + "%";
        bar.appendChild(fill);
        cell.appendChild(bar);
        cell.appendChild(tlEl("span", "tl_percent", paused ? "已暂停" : (Number(item.progress) || 0) + "%"));
        var toggle = tlEl("img");
        toggle.className = "tl_pause";
        toggle.src = paused ? "img/start.svg" : "img/pause.svg";
        toggle.onclick = function () {
            tlPaused[item.id] = !tlPaused[item.id];
            tlRender();
        };
        cell.appendChild(toggle);
    }
    return cell;
}

function tlOpen(item) {
    if (item.isCloud && navigator.onLine === false) {
        tlToast("网络连接失败，请检查您的网络！");
        return;
    }
    tlCall("openTranslateFileOnTranslate", [item.id]);
}

// The PDF entry is not offered on Linux desktops.
function tlOffersPdf() {
    return !/Linux/i.test(navigator.platform || "");
}

function tlShowMenu(item, anchor) {
    var menu = document.getElementById("tlMenu");
    menu.textContent = "";
    var entries = [];
    if (Number(item.state) === 1) {
        entries.push(["导出TXT文档", function () { tlSave(item, "txt"); }]);
        if (tlOffersPdf())
            entries.push(["导出PDF文档", function () { tlSave(item, "pdf"); }]);
    }
    if (Number(item.state) === 0)
        entries.push(["重试", function () { tlRetry(item); }]);
    entries.push(["移除", function () { tlAskRemove(item); }]);
    entries.forEach(function (entry) {
        var line = tlEl("div", "", entry[0]);
        line.onclick = function () { tlHideMenu(); entry[1](); };
        menu.appendChild(line);
    });
    menu.classList.remove("tl_hidden");
    var box = anchor.getBoundingClientRect();
    var top = box.bottom;
    // Upwards when it would leave the window.
    if (top + menu.offsetHeight > window.innerHeight)
        top = Math.max(0, box.top - menu.offsetHeight);
    menu.style.top = top + "px";
    menu.style.left = Math.max(0, box.right - menu.offsetWidth) + "px";
}

function tlHideMenu() {
    document.getElementById("tlMenu").classList.add("tl_hidden");
}

function tlSave(item, type) {
    tlCall("saveToFile", [item.id, type], tlOperationDone);
}

function tlRetry(item) {
    tlCall("retryTranslateItemFromHomepage", [item.id]);
    item.state = 2;
    item.progress = 0;
    tlRender();
}

function tlAskRemove(item) {
    tlPendingRemove = item;
    document.getElementById("tlDialog").classList.remove("tl_hidden");
}

function tlOperationDone(answer) {
    var ok = answer.result === true;
    if (answer.operateName === "remove") {
        tlToast(ok ? "移除成功" : "移除失败");
        if (ok && tlPendingRemove) {
            var id = tlPendingRemove.id;
            tlRows = tlRows.filter(function (row) { return row.id !== id; });
            tlPendingRemove = null;
            tlRender();
        }
    } else {
        tlToast(ok ? "导出成功" : "导出失败");
    }
}

function tlRender() {
    var list = document.getElementById("tlList");
    var filter = document.getElementById("tlSearch").value.toLowerCase();
    list.textContent = "";
    var shown = 0;
    tlRows.forEach(function (item) {
        var name = String(item.filename === undefined ? "" : item.filename);
        if (filter && name.toLowerCase().indexOf(filter) < 0) return;
        ++shown;
        var row = tlEl("div", "tl_row");
        row.setAttribute("data-id", item.id);
        var nameCell = tlEl("span", "tl_col_name");
        var type = String(item.type || "").toUpperCase();
        nameCell.appendChild(tlEl("span", "tl_type tl_" + type.replace(/[^A-Z0-9]/g, ""), type));
        var nameNode = tlNameNode(name, filter);
        nameNode.title = name;
        nameNode.onclick = function () { tlOpen(item); };
        nameCell.appendChild(nameNode);
        if (item.isCloud) nameCell.appendChild(tlEl("span", "tl_cloud", "云"));
        row.appendChild(nameCell);
        row.appendChild(tlEl("span", "tl_col_time", tlTime(item.timest)));
        row.appendChild(tlStateNode(item));
        var ops = tlEl("span", "tl_col_ops");
        var more = tlEl("span", "tl_more", "···");
        more.onclick = function (event) {
            event.stopPropagation();
            tlShowMenu(item, more);
        };
        ops.appendChild(more);
        row.appendChild(ops);
        list.appendChild(row);
    });
    document.getElementById("tlEmpty").classList.toggle("tl_hidden", shown > 0);
}

function tlFind(id) {
    for (var i = 0; i < tlRows.length; ++i)
        if (tlRows[i].id === id) return i;
    return -1;
}

function tlListArrived(answer) {
    document.getElementById("tlLoading").classList.add("tl_hidden");
    tlRows = answer.result === true && Array.isArray(answer.translateList) ? answer.translateList : [];
    tlRender();
}

// Page functions the program calls.
function initData() {
    document.getElementById("tlLoading").classList.remove("tl_hidden");
    document.getElementById("tlEmpty").classList.add("tl_hidden");
    tlCall("getTranslatedItemsByNum", [0], tlListArrived);
}

function addTranslateFilesOnTranslate(item) {
    item = tlParse(item);
    if (item.id === undefined) return;
    var at = tlFind(item.id);
    if (at >= 0) tlRows.splice(at, 1);
    tlRows.unshift(item);
    tlRender();
}

function updateTranslateProgressOnTranslate(info) {
    info = tlParse(info);
    var at = tlFind(info.id);
    if (at < 0) return;
    if (info.state !== undefined) tlRows[at].state = info.state;
    if (info.progress !== undefined && Number(info.progress) >= 0) tlRows[at].progress = info.progress;
    tlRender();
}

function updateTranslateFilesOnTranslate(info) {
    info = tlParse(info);
    if (info.result !== true) return;
    var at = tlFind(info.resFileId);
    if (at < 0) return;
    tlRows[at].id = info.fileId;
    tlRows[at].filename = info.name;
    tlRender();
}

function updateListSort(info) {
    info = tlParse(info);
    var at = tlFind(info.id === undefined ? info : info.id);
    if (at <= 0) return;
    tlRows.unshift(tlRows.splice(at, 1)[0]);
    tlRender();
}

function createNoLineMsg(info) {
    info = tlParse(info);
    if (info.message) tlToast(info.message);
}

document.getElementById("tlSearch").oninput = function () {
    clearTimeout(tlSearchTimer);
    tlSearchTimer = setTimeout(tlRender, 300);
};
document.getElementById("tlSearch").onkeydown = function (event) {
    if (event.key === "Enter") {
        clearTimeout(tlSearchTimer);
        tlRender();
    }
};
document.getElementById("tlConfirm").onclick = function () {
    document.getElementById("tlDialog").classList.add("tl_hidden");
    if (tlPendingRemove) tlCall("removeTranslateItemFromHomepage", [tlPendingRemove.id], tlOperationDone);
};
document.getElementById("tlCancel").onclick = function () {
    document.getElementById("tlDialog").classList.add("tl_hidden");
    tlPendingRemove = null;
};
document.addEventListener("click", tlHideMenu);

// The bridge object appears once the channel is set up.
(function waitForBridge() {
    if (window.CallBridge) initData();
    else setTimeout(waitForBridge, 50);
})();
