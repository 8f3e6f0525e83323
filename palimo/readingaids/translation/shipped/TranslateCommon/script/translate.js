// Shared behaviour of the translation result pages: the version selector opens its list.
document.addEventListener("click", function (event) {
  var selected = event.target.closest ? event.target.closest(".select .selected") : null;
  if (!selected) return;
  var list = selected.parentNode.querySelector("ul");
  if (list) list.style.display = list.style.display === "block" ? "none" : "block";
});
