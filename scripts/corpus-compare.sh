#!/usr/bin/env bash
# Runs the analysis of two builds over the real documents of the corpus and lists every output
# that differs, so that a rule change is read on real papers before it lands:
#   scripts/corpus-compare.sh BEFORE_BIN AFTER_BIN [OUT]
# BEFORE_BIN and AFTER_BIN are folders holding tessel_textline, runnel and harrow_extract (a
# build's bin/, or a copy of it taken before the change: the programs find their libraries beside
# them). For each document it writes the text lines, runnel's mode 1 and mode 3 results and the
# reference list (harrow_extract on the text lines, references only) into OUT/before and
# OUT/after (default: $TMPDIR/palimo-compare), then prints how many outputs of each kind changed
# and names them; `diff OUT/before/NAME OUT/after/NAME` shows a change.
# The corpus comes from ../shared/corpus/fetch-corpus.sh (CORPUS=folder to use another one).
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
before=$(realpath "$1")
after=$(realpath "$2")
out=${3:-${TMPDIR:-/tmp}/palimo-compare}
corpus=${CORPUS:-$("$here/../../shared/corpus/fetch-corpus.sh")}
for bin in "$before" "$after"; do
  for tool in tessel_textline runnel harrow_extract; do
    [ -x "$bin/$tool" ] || { echo "$bin/$tool is missing" >&2; exit 2; }
  done
done
rm -rf "$out/before" "$out/after"
mkdir -p "$out/before" "$out/after"

# One document through one build: each output is written even when the step fails, as a line
# that says so, so that a step that starts or stops failing counts as a change.
analyse() {
  local bin=$1 pdf=$2 dest=$3
  local name work
  name=$(basename "$pdf" .pdf)
  work=$(mktemp -d)
  local b64pdf
  b64pdf=$(printf '%s' "$pdf" | base64 -w0)
  if ! timeout 300 "$bin/tessel_textline" "$pdf" "$dest/$name.textlines.xml" >/dev/null 2>&1; then
    echo "tessel_textline failed" >"$dest/$name.textlines.xml"
  fi
  if timeout 300 "$bin/harrow_extract" "$dest/$name.textlines.xml" "$work/refs.xml" 16 \
      >/dev/null 2>&1; then
    mv "$work/refs.xml" "$dest/$name.references.xml"
  else
    echo "harrow_extract failed" >"$dest/$name.references.xml"
  fi
  local mode
  for mode in 1 3; do
    mkdir -p "$work/tu"
    local result=$work/mode$mode.xml
    local status=0
    TMPDIR=$work timeout 300 "$bin/runnel" "$b64pdf" "$(printf '%s' "$result" | base64 -w0)" \
      "$mode" "$work/tu" >/dev/null 2>&1 || status=$?
    if [ -f "$result" ]; then
      mv "$result" "$dest/$name.mode$mode.xml"
    else
      echo "runnel mode $mode ended $status with no result" >"$dest/$name.mode$mode.xml"
    fi
  done
  rm -rf "$work"
}
export -f analyse

jobs=$(nproc)
for side in before after; do
  bin=$before
  [ "$side" = after ] && bin=$after
  find "$corpus" -maxdepth 1 -name '*.pdf' -print0 | sort -z |
    xargs -0 -P "$jobs" -I{} bash -c 'analyse "$1" "$2" "$3"' _ "$bin" {} "$out/$side"
done

changed=0
for kind in textlines mode1 mode3 references; do
  names=()
  for f in "$out/before"/*."$kind".xml; do
    n=$(basename "$f")
    cmp -s "$f" "$out/after/$n" || names+=("${n%%.*}")
  done
  echo "$kind: ${#names[@]} of $(ls "$out/before"/*."$kind".xml | wc -l) changed${names[*]:+: ${names[*]}}"
  changed=$((changed + ${#names[@]}))
done
echo "outputs in $out/before and $out/after"
[ "$changed" -eq 0 ]
