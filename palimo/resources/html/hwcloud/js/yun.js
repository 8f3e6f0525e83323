// The cloud-drive page. It asks the program through CallBridge.invokeMethod(name, ...args,
// callbackName); the program answers by calling the named global function with one object.
// Every text from the drive goes into the page as text, never as markup.
var yunCrumbs = [];
var yunFirstLoad = true;

function yunCall() {
    if (window.CallBridge)
        CallBridge.invokeMethod.apply(CallBridge, arguments);
}

function yunShow(id) {
    ["offlineView", "loginView", "driveView"].forEach(function (view) {
        document.getElementById(view).hidden = view !== id;
    });
}

function yunToast(text) {
    var toast = document.getElementById("toast");
    toast.textContent = text;
    toast.hidden = false;
    clearTimeout(yunToast.timer);
    yunToast.timer = setTimeout(function () { toast.hidden = true; }, 2000);
}

// Runs action when the program says the machine is online, else tells the user.
function yunIfOnline(action) {
    window.yunOnlineAnswer = function (answer) {
        if (answer && answer.result) action();
        else yunToast("网络链接失败，请检查您的网络！");
    };
    yunCall("zekCheckNetWorkOnline", "yunOnlineAnswer");
}

function yunStart() {
    if (!navigator.onLine) {
        yunShow("offlineView");
        return;
    }
    yunCall("zekHWCCheckLoginFinishedForInit", "yunInitChecked");
}

function yunInitChecked(answer) {
    if (!answer || !answer.result) {
        setTimeout(function () { yunCall("zekHWCCheckLoginFinishedForInit", "yunInitChecked"); }, 50);
        return;
    }
    yunCall("zekIsHWCLogIn", "yunLoginState");
}

function yunLoginState(answer) {
    if (answer && answer.result) {
        yunShow("driveView");
        yunCall("zekHWCGetUserInfo", "yunUserInfo");
    } else {
        yunShow("loginView");
    }
}

function yunLoggedIn(answer) {
    if (answer && answer.result) {
        yunFirstLoad = true;
        yunLoginState(answer);
    }
}

function yunUserInfo(answer) {
    var data = (answer && answer.data) || {};
    var person = data.person || {};
    document.getElementById("userName").textContent = person.name || "";
    if (person.headImg) document.getElementById("userPicture").src = person.headImg;
    var all = Number(data.cloudMemoryAll) || 0;
    var used = Number(data.cloudMemory) || 0;
    document.getElementById("quotaText").textContent =
        used.toFixed(2) + "GB / " + all + "GB";
    document.getElementById("quotaUsed").style.width = (all > 0 ? Math.min(100, used / all * 100) : 0) + "%";
    if (yunFirstLoad) yunCall("zekHWCSynchdataToLocal", "yunSynced");
}

function yunSynced(answer) {
    if (answer && answer.result) {
        if (!yunFirstLoad) yunToast("刷新成功");
        yunFirstLoad = false;
        yunCrumbs = [{ id: "", name: "Vozari云盘" }];
        yunCall("zekHWCGetFilesInfoInFolder", "", "yunListed");
    } else {
        yunFirstLoad = false;
        yunToast("同步失败!");
    }
}

function yunSizeText(size) {
    var kb = Number(size) / 1024;
    return kb > 600 ? (kb / 1024).toFixed(1) + "MB" : kb.toFixed(1) + "KB";
}

function yunIsFolder(row) {
    return row.type === "folder" || row.type === "dir";
}

function yunRenderCrumbs() {
    var crumbs = document.getElementById("crumbs");
    crumbs.textContent = "";
    yunCrumbs.forEach(function (crumb, index) {
        var span = document.createElement("span");
        span.textContent = crumb.name;
        span.onclick = function () {
            if (crumb.search) return;
            yunIfOnline(function () {
                yunCrumbs = yunCrumbs.slice(0, index + 1);
                yunCall("zekHWCGetFilesInfoInFolder", crumb.id, "yunListed");
            });
        };
        crumbs.appendChild(span);
    });
}

function yunRender(answer) {
    var body = document.getElementById("fileRows");
    body.textContent = "";
    var rows = ((answer && answer.data && answer.data.cloudList) || []).slice();
    rows.sort(function (a, b) { return String(b.editDate).localeCompare(String(a.editDate)); });
    rows.forEach(function (row) {
        var tr = document.createElement("tr");
        var name = document.createElement("td");
        name.textContent = row.name;
        var date = document.createElement("td");
        date.textContent = row.editDate || "";
        var size = document.createElement("td");
        if (yunIsFolder(row)) {
            tr.className = "folder";
            name.onclick = function () {
                yunIfOnline(function () {
                    yunCrumbs.push({ id: row.id, name: row.name });
                    yunCall("zekHWCGetFilesInfoInFolder", row.id, "yunListed");
                });
            };
        } else {
            size.textContent = yunSizeText(row.size);
        }
        tr.appendChild(name);
        tr.appendChild(date);
        tr.appendChild(size);
        body.appendChild(tr);
    });
    yunRenderCrumbs();
}

function yunListed(answer) {
    if (answer && answer.result) yunRender(answer);
}

function yunSearched(answer) {
    if (answer && answer.result) yunRender(answer);
}

document.getElementById("retryButton").onclick = yunStart;
document.getElementById("loginButton").onclick = function () {
    yunIfOnline(function () { yunCall("zekHWCLogIn", "yunLoggedIn"); });
};
document.getElementById("syncButton").onclick = function () {
    yunCall("zekHWCGetUserInfo", "yunUserInfo");
    yunIfOnline(function () {
        yunToast("正在刷新，请稍等...");
        yunCall("zekHWCSynchdataToLocal", "yunSynced");
    });
};
document.getElementById("searchButton").onclick = function () {
    var text = document.getElementById("searchBox").value;
    if (!text) { yunToast("请输入需要检索的内容"); return; }
    if (text.length > 35) { yunToast("检索文字过长请重新输入"); return; }
    yunIfOnline(function () {
        yunCrumbs = [yunCrumbs[0] || { id: "", name: "Vozari云盘" }, { name: text, search: true }];
        yunCall("zekHWCSearchFiles", text, "yunSearched");
    });
};
document.getElementById("logoutButton").onclick = function () {
    yunCall("zekHWCLogOut");
    yunShow("loginView");
};
yunStart();
