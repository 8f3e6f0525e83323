// The full-page downloads list of the built-in browser. The program answers through the page
// functions below; the page asks through CallBridge.invokeMethod.
var zekItems = {};

function zekCall() {
    if (window.CallBridge)
        CallBridge.invokeMethod.apply(CallBridge, arguments);
}

function zekSite(address) {
    var dot = address.indexOf(".");
    var slash = address.indexOf("/", dot < 0 ? address.length - 1 : dot);
    return slash < 0 ? "" : address.substring(0, slash + 1);
}

function zekSizeText(size) {
    var bytes = Number(size);
    if (!isFinite(bytes) || bytes < 0) return "";
    if (bytes < 1024) return bytes + " B";
    if (bytes < 1048576) return (bytes / 1024).toFixed(2) + " KB";
    if (bytes < 1073741824) return (bytes / 1048576).toFixed(2) + " MB";
    return (bytes / 1073741824).toFixed(2) + " GB";
}

function zekSuffix(name) {
    var dot = name.lastIndexOf(".");
    return dot < 0 ? "?" : name.substring(dot + 1);
}

function zekElement(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
}

function zekRender() {
    var list = document.getElementById("zekList");
    var filter = document.getElementById("zekFilter").value.substring(0, 35).toLowerCase();
    list.textContent = "";
    var items = Object.values(zekItems).filter(function (item) {
        return !filter || String(item.name).toLowerCase().indexOf(filter) >= 0;
    });
    items.sort(function (a, b) { return b.sort - a.sort; });
    var lastDate = null;
    items.forEach(function (item) {
        if (item.date !== lastDate) {
            list.appendChild(zekElement("div", "zek_date", item.date));
            lastDate = item.date;
        }
        var row = zekElement("div", "zek_item" + (item.isDeleted ? " zek_deleted" : ""));
        row.setAttribute("data-id", item.id);
        row.appendChild(zekElement("div", "zek_type", zekSuffix(item.name)));
        var body = zekElement("div", "zek_body");
        var name = zekElement("div", "zek_name", item.name);
        name.title = item.path + "/" + item.name;
        name.onclick = function () {
            if (!item.isDeleted) zekCall("zekOpenDownloadFile", item.path + "/" + item.name, item.id);
        };
        body.appendChild(name);
        var meta = zekElement("div", "zek_meta", zekSizeText(item.size) + "  " + zekSite(item.webpath));
        if (item.isDeleted) {
            meta.appendChild(zekElement("span", "zek_gone", "已删除"));
        } else {
            var folder = zekElement("a", "", "在文件夹中显示");
            folder.onclick = function () {
                zekCall("zekOpenDownloadFileDir", item.path + "/" + item.name, item.id);
            };
            meta.appendChild(folder);
        }
        body.appendChild(meta);
        row.appendChild(body);
        var remove = zekElement("button", "zek_remove", "×");
        remove.title = "从列表中移除";
        remove.onclick = function () {
            zekCall("zekDeleteDownloadList", item.id);
            delete zekItems[item.id];
            zekRender();
        };
        row.appendChild(remove);
        list.appendChild(row);
    });
    document.getElementById("zekEmpty").style.display = items.length ? "none" : "block";
}

function zekParse(info) {
    if (typeof info === "string") {
        try { return JSON.parse(info); } catch (e) { return {}; }
    }
    return info || {};
}

function callbackDownLoads(list) {
    zekItems = {};
    Object.values(zekParse(list)).forEach(function (item) {
        if (item && item.id) zekItems[item.id] = item;
    });
    zekRender();
}

function toZekaddNewDownload(item) {
    item = zekParse(item);
    if (item.id) {
        zekItems[item.id] = item;
        zekRender();
    }
}

function toZekdeleteFile(item) {
    item = zekParse(item);
    if (item.id && zekItems[item.id]) {
        delete zekItems[item.id];
        zekRender();
    }
}

function toZekFileIsDeleted(item) {
    item = zekParse(item);
    if (item.id && zekItems[item.id]) {
        zekItems[item.id].isDeleted = true;
        zekRender();
    }
}

function toZekClearDownList() {
    location.reload();
}

document.getElementById("zekFilter").oninput = zekRender;
document.getElementById("zekClearAll").onclick = function () {
    if (confirm("是否要从列表中移除全部下载记录？")) {
        zekCall("zekAllDeleteDownloadList");
        location.reload();
    }
};
zekRender();
zekCall("zekGetDownloadList", "callbackDownLoads");
