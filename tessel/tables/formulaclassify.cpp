// Classification of the runs before formula regions grow: the English abstract, the reference
// list and captions are fenced off, the other runs are scored as formula lines or prose, and
// runs inside a table or an image are fenced off last.
#include "tables/formuladetector.h"

#include "tables/formulatext.h"

#include <algorithm>
#include <cmath>

namespace {

bool HoldsAbstract(const std::u16string& text) {
    return ContainsText(text, u"Abstract") || ContainsText(text, u"Ａｂｓｔｒａｃｔ");
}

// The formula level of a run's text: its relation score, raised by an equation number.
int FormulaLevel(const std::u16string& t) {
    // A long text with one or two CJK characters falls through to the last return, where the
    // equation number alone guarantees level 10.
    const int score = GetRelationScore(t);
    if (!EndsWithEquationNumber(t))
        return score;
    const bool cjk = HasCjkChar(t);
    if (HasMoreCjkThan(t, 2) || t.size() <= 6) {
        if (!cjk)
            return std::max(10, score);
        // For Chinese text the number alone proves nothing: a score of 9 stays 9, while 10 becomes
        // 12, the level ClassifyRuns accepts whatever the share of Chinese.
        return score >= 10 ? 12 : score;
    }
    return std::max(10, score);
}

// The slack loosens only the top and bottom edges. With slack 1.0 an outer item from y 100 to 200
// encloses a run from 99.2 to 200.5; with 0.0 it does not.
bool Encloses(const FormulaItem& outer, const FormulaItem& run, double slack) {
    return outer.page == run.page && run.rect.x1 >= outer.rect.x1 &&
           run.rect.y1 >= outer.rect.y1 - slack && outer.rect.x2 >= run.rect.x2 &&
           outer.rect.y2 + slack >= run.rect.y2;
}

} // namespace

void CFormulaDetector::MarkAbstractRuns() {
    if (m_runs.size() < 2)
        return;
    bool seen = false;
    for (size_t i = 1; i < m_runs.size(); ++i) {
        FormulaItem& r = *m_runs[i];
        seen = seen || HoldsAbstract(r.text);
        if (!seen)
            continue;
        // The run that holds the heading is marked too, and so is the first run with a CJK
        // character, because the loop ends only after marking it.
        r.kind = GetRelationScore(r.text) >= 12 ? kRunAbstractFormula : kRunAbstract;
        if (HasCjkChar(r.text))
            break; // the Chinese text after the English abstract
    }
}

void CFormulaDetector::MarkReferenceRuns() {
    if (m_runs.size() < 2)
        return;
    bool inside = false;
    for (size_t i = 1; i < m_runs.size(); ++i) {
        FormulaItem& r = *m_runs[i];
        if (IsReferencesHeading(r.text))
            inside = true;
        // Tested after the references heading, so a run that matches both ends the list. The
        // references heading itself is marked like the entries below it.
        if (IsAppendixHeading(r.text))
            inside = false;
        if (HoldsAbstract(r.text))
            inside = false;
        else if (inside)
            r.kind = kRunReference;
    }
}

void CFormulaDetector::MarkCaptionRuns() {
    if (m_runs.size() < 2)
        return;
    for (size_t i = 1; i < m_runs.size(); ++i) {
        // q may have been marked one step earlier, so a caption spreads down line by line. Under a
        // caption from x 100 to 300, a line from 99.5 to 300.8 continues it, one starting at 98.9
        // does not.
        const FormulaItem& q = *m_runs[i - 1];
        FormulaItem& r = *m_runs[i];
        const bool caption = IsCaptionStart(r.text) || ContainsText(r.text, u"Fig") ||
                             ContainsText(r.text, u"Ｆｉｇ") || ContainsText(r.text, u"Tab") ||
                             ContainsText(r.text, u"Pic");
        // A line under a caption line in its type and within its edges continues it.
        const bool continuation = q.kind == kRunCaption &&
                                  std::abs(q.font.size - r.font.size) < 0.1 &&
                                  q.font.name == r.font.name && r.rect.x1 > q.rect.x1 - 1.0 &&
                                  q.rect.x2 + 1.0 > r.rect.x2;
        if (continuation || caption)
            r.kind = kRunCaption;
    }
}

void CFormulaDetector::ClassifyRuns() {
    for (auto& run : m_runs) {
        FormulaItem& r = *run;
        // Kinds below 4 were fenced off by the earlier passes and must survive; abstract formulas
        // are already decided.
        if (r.kind < kRunAllCjkProse || r.kind == kRunAbstractFormula)
            continue;
        const std::u16string& t = r.text;
        const int level = FormulaLevel(t);
        const bool cue = ContainsText(t, u"公式:") || ContainsText(t, u"对于公式");
        const bool cjk3 = HasMoreCjkThan(t, 2);
        const bool cjk = HasCjkChar(t);
        const bool endsValue = EndsWithChar(t, u'值') || EndsWithChar(t, u'量');
        // A CJK run that ends in one of the two value words keeps its plain kind, so the prose
        // rules of region growing do not apply to it.
        if (cjk && !endsValue && level != 12)
            r.kind = IsAllCjk(t) ? kRunAllCjkProse : kRunCjkProse;
        // The limit is cut to a whole number: of 7 characters more than 4 must be CJK, of 10 more
        // than 6.
        const bool mostlyCjk =
            HasMoreCjkThan(t, static_cast<int>(static_cast<double>(t.size()) * 0.6));
        bool formula = level == 12;
        // Level 10 is weaker evidence than 12: it counts only with at most two CJK characters or a
        // cue phrase, and not at all in mostly Chinese text without a cue. A formula found here
        // replaces the prose kind set above.
        if (!(mostlyCjk && !cue))
            formula = formula || (level == 10 && (!cjk3 || cue));
        if (formula)
            r.kind = kRunFormula;
    }
}

void CFormulaDetector::MarkRunsInTablesAndImages() {
    for (auto& run : m_runs) {
        const bool inTable = std::any_of(m_tableItems.begin(), m_tableItems.end(),
                                         [&](const auto& t) { return Encloses(*t, *run, 1.0); });
        const bool inImage = std::any_of(m_imageItems.begin(), m_imageItems.end(),
                                         [&](const auto& i) { return Encloses(*i, *run, 0.0); });
        // This overrides even kRunFormula, so the run can neither seed a candidate nor be taken in
        // by GrowDown or GrowUp, which stop at kinds up to 3.
        if (inTable || inImage)
            run->kind = kRunCaption;
    }
}
