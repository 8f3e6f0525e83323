// Lays FlowData out as rows of source and translation side by side. Texts go in as text, never
// as markup.
(function () {
  var title = typeof FlowTitle === "string" ? FlowTitle : "";
  var data = typeof FlowData === "object" && FlowData ? FlowData : {};
  document.getElementById("flow-title").textContent = data.title || title;
  var rows = document.getElementById("flow-rows");
  (Array.isArray(data.pages) ? data.pages : []).forEach(function (page, pageIndex) {
    var header = document.createElement("div");
    header.className = "flow-page";
    header.textContent = "第 " + ((typeof page.page === "number" ? page.page : pageIndex) + 1) + " 页";
    rows.appendChild(header);
    (Array.isArray(page.paragraphs) ? page.paragraphs : []).forEach(function (paragraph) {
      var row = document.createElement("div");
      row.className = "flow-row";
      var source = document.createElement("div");
      source.className = "flow-source";
      source.textContent = paragraph.source || "";
      var translation = document.createElement("div");
      translation.className = "flow-translation";
      translation.textContent = paragraph.translation || "";
      row.appendChild(source);
      row.appendChild(translation);
      rows.appendChild(row);
    });
  });
})();
