// The cloud-drive page. It asks the program through CallBridge.invokeMethod(name, ...args,
// callbackName); the program answers by calling the named global function with one object.
// Every text from the drive goes into the page as text, never as markup.
var yunCrumbs = [];
var yunFirstLoad = true;
var yunFolderId = "";       // the folder the list shows (empty while a search shows)
var yunQuota = { all: 0, used: 0 };
var yunNotFound = "该文档已不存在，已在云端删除或重命名、移动目录。";
var yunDuplicate = "已有正在上传的同名文件，请检查是否重复上传！";

function yunCall() {
    if (window.CallBridge)
        CallBridge.invokeMethod.apply(CallBridge, arguments);
}

function yunShow(id) {
    ["offlineView", "loginView", "driveView"].forEach(function (view) {
        document.getElementById(view).hidden = view !== id;
    });
}

// Shows text for ms milliseconds (2 s by default; 0 keeps it until the next one).
function yunToast(text, ms) {
    var toast = document.getElementById("toast");
    toast.textContent = text;
    toast.hidden = false;
    clearTimeout(yunToast.timer);
    if (ms === 0) return;
    yunToast.timer = setTimeout(function () { toast.hidden = true; }, ms || 2000);
}

// Runs action when the program says the machine is online, else tells the user. The question
// goes through callCFunction; its "myParams" names the waiting action.
var yunWaiting = {};
var yunWaitingNext = 0;
function yunIfOnline(action) {
    var key = String(++yunWaitingNext);
    yunWaiting[key] = action;
    yunCall("callCFunction", JSON.stringify({
        fnName: "zekCheckNetWorkOnline", params: { param1: "yunOnlineAnswer" }, myParams: key }));
}

function yunOnlineAnswer(answer) {
    var key = answer && answer.myParams;
    var action = yunWaiting[key];
    delete yunWaiting[key];
    if (!action) return;
    if (answer.result) action();
    else yunToast("网络连接失败，请检查您的网络！");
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

function yunShowQuota(answer) {
    var data = (answer && answer.data) || {};
    if (data.cloudMemoryAll === undefined) return;
    yunQuota.all = Number(data.cloudMemoryAll) || 0;
    yunQuota.used = Number(data.cloudMemory) || 0;
    document.getElementById("quotaText").textContent =
        yunQuota.used.toFixed(2) + "GB / " + yunQuota.all + "GB";
    document.getElementById("quotaUsed").style.width =
        (yunQuota.all > 0 ? Math.min(100, yunQuota.used / yunQuota.all * 100) : 0) + "%";
}

function yunUserInfo(answer) {
    var data = (answer && answer.data) || {};
    var person = data.person || {};
    document.getElementById("userName").textContent = person.name || "";
    if (person.headImg) document.getElementById("userPicture").src = person.headImg;
    yunShowQuota(answer);
    if (yunFirstLoad) yunCall("zekHWCSynchdataToLocal", "yunSynced");
}

function yunQuotaOnly(answer) {
    yunShowQuota(answer);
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

function yunTwo(n) {
    return (n < 10 ? "0" : "") + n;
}

// A drive time as "yyyy-MM-dd hh:mm"; a text that is no time stays as it is.
function yunDateText(text) {
    var date = new Date(text);
    if (!text || isNaN(date.getTime())) return text || "";
    return date.getFullYear() + "-" + yunTwo(date.getMonth() + 1) + "-" + yunTwo(date.getDate()) +
        " " + yunTwo(date.getHours()) + ":" + yunTwo(date.getMinutes());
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

function yunCloseMenus() {
    Array.prototype.forEach.call(document.querySelectorAll(".rowMenu"), function (menu) {
        menu.hidden = true;
    });
}

function yunMenuItem(menu, text, action) {
    var item = document.createElement("div");
    item.className = "menuItem";
    item.textContent = text;
    item.onclick = function (event) {
        event.stopPropagation();
        yunCloseMenus();
        action();
    };
    menu.appendChild(item);
}

function yunRender(answer) {
    var body = document.getElementById("fileRows");
    body.textContent = "";
    var rows = ((answer && answer.data && answer.data.cloudList) || []).slice();
    rows.sort(function (a, b) { return String(b.editDate).localeCompare(String(a.editDate)); });
    rows.forEach(function (row) {
        var tr = document.createElement("tr");
        tr.dataset.id = row.id;
        var name = document.createElement("td");
        name.className = "name";
        name.textContent = row.name;
        var date = document.createElement("td");
        date.className = "date";
        date.textContent = yunDateText(row.editDate);
        var size = document.createElement("td");
        var actions = document.createElement("td");
        actions.className = "actions";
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
            name.onclick = function () { yunOpen(row); };
            var button = document.createElement("button");
            button.type = "button";
            button.className = "menuButton";
            button.textContent = "···";
            var menu = document.createElement("div");
            menu.className = "rowMenu";
            menu.hidden = true;
            yunMenuItem(menu, "打开", function () { yunOpen(row); });
            yunMenuItem(menu, "下载", function () { yunDownload(row); });
            yunMenuItem(menu, "删除", function () { yunDelete(row, tr); });
            button.onclick = function (event) {
                event.stopPropagation();
                var wasHidden = menu.hidden;
                yunCloseMenus();
                menu.hidden = !wasHidden;
            };
            actions.appendChild(button);
            actions.appendChild(menu);
        }
        tr.appendChild(name);
        tr.appendChild(date);
        tr.appendChild(size);
        tr.appendChild(actions);
        body.appendChild(tr);
    });
    yunRenderCrumbs();
}

function yunListed(answer) {
    if (answer && answer.result) {
        yunFolderId = answer.id || "";
        yunRender(answer);
    }
}

function yunSearched(answer) {
    if (answer && answer.result) {
        yunFolderId = "";
        yunRender(answer);
    }
}

// Lists the folder again when the list still shows it.
function yunRelist(folderId) {
    if (folderId && folderId === yunFolderId)
        yunCall("zekHWCGetFilesInfoInFolder", folderId, "yunListed");
}

// --- Open ---------------------------------------------------------------------------------

function yunOpen(row) {
    yunIfOnline(function () { yunCall("zekHWCOpenFile", row.id, "yunOpened"); });
}

function yunOpened(answer) {
    if (answer && !answer.result && answer.errorNo === -1) yunToast(yunNotFound);
}

// --- Pop-ups for downloads and uploads ------------------------------------------------------

var yunJobs = {};   // key -> pop-up element, while shown

function yunJob(key) {
    var job = yunJobs[key];
    if (job) return job;
    job = document.createElement("div");
    job.className = "job";
    job.dataset.key = key;
    var text = document.createElement("span");
    text.className = "jobText";
    job.appendChild(text);
    var close = document.createElement("span");
    close.className = "jobClose";
    close.textContent = "×";
    close.onclick = function () { yunEndJob(key); };
    job.appendChild(close);
    document.getElementById("jobs").appendChild(job);
    yunJobs[key] = job;
    return job;
}

function yunJobText(key, text) {
    yunJob(key).querySelector(".jobText").textContent = text;
}

function yunEndJob(key) {
    var job = yunJobs[key];
    if (!job) return;
    delete yunJobs[key];
    job.parentNode.removeChild(job);
}

// --- Download -------------------------------------------------------------------------------

var yunDownloading = null;   // the row waiting for its save path

function yunDownload(row) {
    yunIfOnline(function () {
        yunDownloading = row;
        var dot = row.name.lastIndexOf(".");
        var type = dot >= 0 ? row.name.substring(dot + 1) : "";
        yunCall("zekHWCGetSaveFilePath", type, row.name, "yunSavePathChosen");
    });
}

function yunSavePathChosen(answer) {
    var row = yunDownloading;
    yunDownloading = null;
    if (!row || !answer || !answer.result || !answer.path) return;
    var key = "download:" + answer.path;
    if (yunJobs[key]) { yunToast(yunDuplicate); return; }
    yunJobText(key, row.name + " 下载中请稍等...");
    yunCall("zekHWCSaveFileToLocal", row.id, answer.path, "yunSaved");
}

function yunSaved(answer) {
    if (!answer) return;
    var key = "download:" + answer.path;
    var job = yunJob(key);
    if (answer.result === 1) {
        yunJobText(key, "下载成功");
        var open = document.createElement("button");
        open.type = "button";
        open.className = "jobOpen";
        open.textContent = "打开文件";
        open.onclick = function () {
            yunCall("zekOpenLocalFile", answer.path, "yunLocalOpened");
            yunEndJob(key);
        };
        job.insertBefore(open, job.querySelector(".jobClose"));
    } else {
        yunJobText(key, answer.errorNo === -1 ? yunNotFound : "下载失败");
    }
}

function yunLocalOpened() {}

// --- Delete ---------------------------------------------------------------------------------

// An in-page question with "确定" and "取消"; onYes runs on "确定".
function yunAsk(title, text, onYes) {
    var box = document.getElementById("question");
    document.getElementById("questionTitle").textContent = title;
    document.getElementById("questionText").textContent = text;
    box.hidden = false;
    document.getElementById("questionYes").onclick = function () { box.hidden = true; onYes(); };
    document.getElementById("questionNo").onclick = function () { box.hidden = true; };
}

var yunDeleting = {};   // file id -> its row, while the drive deletes it

function yunDelete(row, tr) {
    if (yunIsFolder(row)) { yunToast("文件夹暂不支持删除"); return; }
    yunAsk("是否删除该文档？", "该文件在云盘中将被永久删除，请慎重操作。", function () {
        yunIfOnline(function () {
            yunDeleting[row.id] = tr;
            yunToast("正在删除，请稍等...", 0);
            yunCall("zekHWCDeleteFile", row.id, "yunDeleted");
        });
    });
}

function yunDeleted(answer) {
    if (!answer) return;
    var tr = yunDeleting[answer.resFileID];
    delete yunDeleting[answer.resFileID];
    if (answer.result) {
        yunToast("删除成功", 3000);
        if (tr && tr.parentNode) tr.parentNode.removeChild(tr);
        yunCall("zekHWCGetUserInfo", "yunQuotaOnly");
    } else {
        yunToast("删除失败", 3000);
    }
}

// --- Upload ---------------------------------------------------------------------------------

var yunUploadFolder = "";   // the folder the chosen file goes to

function yunUploadStart() {
    yunIfOnline(function () {
        yunUploadFolder = yunFolderId;
        var inSubFolder = yunCrumbs.length > 1 && !yunCrumbs[yunCrumbs.length - 1].search;
        if (!inSubFolder) {
            yunCall("zekHWCSelectFileToUpload", "yunUploadChosen");
            return;
        }
        var folder = yunCrumbs[yunCrumbs.length - 1];
        yunCall("callCFunction", JSON.stringify({
            fnName: "zekCheckFolderExistInHWCloud",
            params: { param1: "yunUploadFolderChecked", param2: folder.id, param3: folder.name },
            myParams: folder.id }));
    });
}

function yunUploadFolderChecked(answer) {
    if (!answer || !answer.fileExist) {
        yunToast("无法在该路径上传文档，当前文件夹已不存在，已在云端删除或重命名、移动目录，请刷新同步数据。");
        return;
    }
    yunCall("zekHWCSelectFileToUpload", "yunUploadChosen");
}

var yunChosen = null;   // the chosen file, waiting for the quota

function yunUploadChosen(answer) {
    if (!answer || !answer.result) return;
    if (yunJobs["upload:" + answer.resFileId]) { yunToast(yunDuplicate); return; }
    yunChosen = answer;
    yunCall("zekHWCGetUserInfo", "yunUploadQuota");
}

function yunUploadQuota(answer) {
    yunShowQuota(answer);
    var chosen = yunChosen;
    yunChosen = null;
    if (!chosen) return;
    var free = (yunQuota.all - yunQuota.used) * 1024 * 1024 * 1024;
    if (free < Number(chosen.fileSize)) {
        yunToast("当前云盘空间不足，无法上传该文档！");
        return;
    }
    yunJobText("upload:" + chosen.resFileId, "上传中请稍等...");
    yunCall("zekHWCUploadfileToCloud", chosen.path, yunUploadFolder, "yunUploaded");
}

function yunUploaded(answer) {
    if (!answer) return;
    var key = "upload:" + answer.resFileId;
    if (answer.result === 2) {
        yunJobText(key, "上传中请稍等... " + answer.progress + "%");
    } else if (answer.result === 1) {
        yunJobText(key, "上传成功");
        yunRelist(answer.parentId);
        yunCall("zekHWCGetUserInfo", "yunQuotaOnly");
    } else {
        yunJobText(key, answer.message || "上传失败");
    }
}

// The program reports a note's new edit time for the row with this id.
function changeEditDate(answer) {
    if (!answer || !answer.id) return;
    Array.prototype.forEach.call(document.querySelectorAll("#fileRows tr"), function (tr) {
        if (tr.dataset.id === answer.id)
            tr.querySelector(".date").textContent = yunDateText(answer.NoteEditTime);
    });
}

// --- Controls -------------------------------------------------------------------------------

document.addEventListener("click", yunCloseMenus);
document.getElementById("retryButton").onclick = yunStart;
document.getElementById("loginButton").onclick = function () {
    yunIfOnline(function () { yunCall("zekHWCLogIn", "yunLoggedIn"); });
};
document.getElementById("syncButton").onclick = function () {
    yunCall("zekHWCGetUserInfo", "yunQuotaOnly");
    yunIfOnline(function () {
        yunToast("正在刷新，请稍等...");
        yunCall("zekHWCSynchdataToLocal", "yunSynced");
    });
};
document.getElementById("uploadButton").onclick = yunUploadStart;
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
