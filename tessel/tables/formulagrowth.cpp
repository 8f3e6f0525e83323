// Formula region growing: every formula line (and abstract run with an equation sign) seeds a
// candidate that takes in neighbouring runs until a rule says the formula has ended.
#include "tables/formuladetector.h"

#include "model/textutil.h"
#include "tables/formulatext.h"

#include <algorithm>
#include <cmath>

namespace {

// Only Latin letters and full-width forms, with an English word ending: a line of prose.
bool IsEnglishWordLine(const std::u16string& text) {
    // The full-width range also takes in digits from one to nine and some signs, while a space, an
    // ASCII digit or a hyphen rules the line out. The ending may stand anywhere in the text.
    const bool letters = std::all_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xFF11 && c <= 0xFF5B);
    });
    return letters && (ContainsText(text, u"tion") || ContainsText(text, u"ｔｉｏｎ"));
}

// A word that carries the argument on to a new sentence below the formula.
bool LeadsOn(const std::u16string& text) {
    // Any single one of the four characters is enough; they are not searched as a phrase.
    return text.find_first_of(u"可从而有") != std::u16string::npos || EndsWithChar(text, u'为');
}

enum class Step { kStop, kTake, kTakeAndStop };

} // namespace

void CFormulaDetector::GrowCandidates() {
    const size_t n = m_runs.size();
    if (n < 3)
        return;
    // The first and the last run never seed a candidate, though GrowDown can still take in the
    // last one.
    size_t pos = 1;
    while (pos < n - 1) {
        const FormulaItem& r = *m_runs[pos];
        if (r.kind <= kRunPlain) {
            ++pos;
            continue;
        }
        // The candidate is a copy, so joining text and rectangles into it leaves the seed run as
        // it was for the rules that measure against it.
        m_candidates.push_back(std::make_unique<FormulaItem>(r.CopyAs(r.kind)));
        FormulaItem& candidate = *m_candidates.back();
        const size_t seed = pos;
        if (candidate.kind == kRunAbstractFormula) {
            pos = GrowAbstract(seed, candidate);
        } else {
            // GrowDown goes first, so GrowUp measures its overlaps against a region that already
            // reaches down to the last line taken.
            pos = GrowDown(seed, candidate);
            GrowUp(seed, candidate);
        }
        ++pos;
    }
}

size_t CFormulaDetector::GrowAbstract(size_t seed, FormulaItem& f) {
    const CPDFRect r = m_runs[seed]->rect;
    // Stopping at 2 leaves runs 0 and 1 out of upward growth and keeps the unsigned index from
    // wrapping below zero.
    for (size_t j = seed - 1; j >= 2; --j) {
        FormulaItem& b = *m_runs[j];
        if (b.kind == kRunAbstractFormula) {
            JoinItems(b, f, f);
            break;
        }
        // A run is taken when it ends left of the seed, with 3.0 of overlap allowed (an end at 202
        // passes for a seed starting at 200), when it ends no further right and reaches below the
        // seed's top, when it is a lone sum sign, or when it has at most three characters near the
        // seed and no lower. All tests use the seed's rectangle, not the grown one.
        const bool takes = r.x1 > b.rect.x2 - 3.0 || (r.x2 >= b.rect.x2 && b.rect.y2 > r.y1) ||
                           b.text == u"∑" ||
                           (r.x2 > b.rect.x2 - 3.0 && b.text.size() <= 3 && r.y2 >= b.rect.y2);
        if (!takes)
            break;
        // The upper run goes first so that the joined text keeps reading order.
        JoinItems(b, f, f);
        b.kind = kRunAbstractFormula;
    }
    size_t pos = seed + 1;
    // Runs that start at or beyond the seed's right edge, less 3.0, are taken as the rest of its
    // line.
    while (pos < m_runs.size() && m_runs[pos]->rect.x1 > r.x2 - 3.0) {
        m_runs[pos]->kind = kRunAbstractFormula;
        JoinItems(f, *m_runs[pos], f);
        ++pos;
    }
    return pos;
}

size_t CFormulaDetector::GrowDown(size_t seed, FormulaItem& f) {
    // The rules below measure against three rectangles: the fixed seed r, the last run taken ar,
    // and the growing region f.
    const CPDFRect r = m_runs[seed]->rect;
    size_t pos = seed;
    while (pos < m_runs.size() - 1) {
        const FormulaItem& a = *m_runs[pos];
        FormulaItem& b = *m_runs[pos + 1];
        const CPDFRect& ar = a.rect;
        const CPDFRect& br = b.rect;
        const bool aNumbered = EndsWithEquationNumber(a.text);
        Step step = Step::kTake;
        // The order of the tests decides. Fenced-off runs, and prose after a numbered line, stop
        // first. Overlap with the region then wins over the distance rules, so an overlapping
        // Chinese run is still taken. Of the distance rules, one spots a jump back up the page:
        // after a bottom at 400 a run at 120 stops growth, since 400 exceeds 390, and for prose
        // the limit is 50 instead of 270.
        if (b.kind <= 3 || (aNumbered && b.kind <= kRunCjkProse))
            step = Step::kStop;
        else if ((br.y1 > f.rect.y1 && f.rect.y2 > br.y1) ||
                 (br.y2 > f.rect.y1 && f.rect.y2 > br.y2) ||
                 (!HasMoreCjkThan(b.text, 4) && br.x1 > r.x1 && r.x2 > br.x2 &&
                  std::fabs(r.y2 - br.y1) < 2.0))
            step = Step::kTake;
        else if ((HasMoreCjkThan(b.text, 2) && br.x1 <= r.x2 - 2.0 && a.kind != b.kind) ||
                 (ar.x1 > br.x2 + 150.0 && br.y1 > ar.y2 && b.kind < kRunOverlapAbove) ||
                 ar.y2 > br.y1 + 270.0 || (ar.y2 > br.y1 + 50.0 && b.kind <= kRunCjkProse) ||
                 (br.y1 > ar.y2 + 30.0 && aNumbered && b.kind <= kRunPlain) ||
                 (br.x2 > ar.x2 + 150.0 && br.y1 > ar.y2 + 2.0 && !EndsWithChar(a.text, u'=')))
            step = Step::kStop;
        else if (LeadsOn(b.text))
            step = Step::kTakeAndStop;
        if (step == Step::kStop)
            break;
        // The new kind counts in the next step, where b becomes a and its kind is compared with
        // the next run's, and it makes a later GrowUp stop here.
        b.kind = kRunFormula;
        JoinItems(f, b, f);
        if (step == Step::kTakeAndStop)
            break; // b seeds the next candidate
        ++pos;
    }
    // Normally this is the last run taken, and the caller moves on past it. If growth from run 5
    // took 6 and then 7 led on, it is 6, so the caller lands on 7 and seeds from it.
    return pos;
}

void CFormulaDetector::GrowUp(size_t seed, FormulaItem& f) {
    const CPDFRect r = m_runs[seed]->rect;
    for (size_t q = seed - 1; q >= 2; --q) {
        FormulaItem& c = *m_runs[q];
        const CPDFRect& cr = c.rect;
        // The last test catches an earlier run far lower on the page, as at the foot of a previous
        // column: with the seed's bottom at 100, a run starting at 650 ends the growth.
        if ((f.rect.x2 > cr.x2 + 150.0 && f.rect.y1 > cr.y2 + 2.0 &&
             (HasCjkChar(c.text) || HasCjkChar(f.text))) ||
            cr.y1 > r.y2 + 300.0)
            return;
        // A run that is already a formula is joined but not passed, since the runs above it were
        // open to its own candidate. The shared rectangle lets MergeOverlappingCandidates unite
        // the two.
        if (c.kind >= kRunFormula) {
            c.kind = kRunFormula;
            JoinItems(c, f, f);
            return;
        }
        if (c.kind <= 3)
            return;
        // Nearly equal top and bottom edges mean a piece of the same line, so it is taken before
        // any look at its text.
        if (std::fabs(cr.y1 - f.rect.y1) < 0.5 && std::fabs(cr.y2 - f.rect.y2) < 0.5) {
            c.kind = kRunFormula;
            JoinItems(c, f, f);
            continue;
        }
        if (ContainsText(c.text, u"http") || ContainsText(c.text, u"ｈｔｔｐ") ||
            IsEnglishWordLine(c.text))
            return;
        // Without spaces, a trailing blank cannot hide a closing mark and the length test in
        // UpwardStops counts real characters.
        const std::u16string t = RemoveSpaces(c.text);
        const bool topIn = cr.y1 > f.rect.y1 && f.rect.y2 > cr.y1;
        const bool bottomIn = cr.y2 > f.rect.y1 && f.rect.y2 >= cr.y2;
        const bool cjk2 = HasMoreCjkThan(t, 2);
        // This comes before the overlap test: a citation mark ends the growth even when the run
        // overlaps the region, and a finished Chinese sentence does so if it reaches at most 2.0
        // below the region's top.
        if ((EndsWithChar(t, u'。') && f.rect.y1 + 2.0 >= cr.y2 && cjk2) || HasCitationMark(t))
            return;
        // Each join can raise the region's top and so bring the next run into overlap. The kind
        // set here is below kRunFormula, so a later GrowUp may pass through this run instead of
        // ending at it.
        if (topIn || bottomIn) {
            JoinItems(c, f, f);
            c.kind = kRunOverlapAbove;
            continue;
        }
        if (UpwardStops(c, t, cjk2, f, r))
            return;
        JoinItems(c, f, f);
    }
}

bool CFormulaDetector::UpwardStops(const FormulaItem& c, const std::u16string& t, bool cjk2,
                                   const FormulaItem& f, const CPDFRect& r) {
    const CPDFRect& cr = c.rect;
    // GrowUp has already returned for kinds up to 3, so this means the two CJK prose kinds.
    const bool prose = c.kind <= kRunCjkProse;
    // The text rules hold for any kind, the distance rules only for prose. Most of them measure
    // from the seed, so growth does not loosen them: with the seed's top at 300 and left edge at
    // 200, prose ending at y 290 and x 165 stops, as 300 exceeds 295 and 200 exceeds 195. Only the
    // 60.0 gap is taken from the grown region.
    return IsAppendixHeading(t) || ContainsText(t, u"可") || EndsWithChar(t, u'.') ||
           EndsWithChar(t, u':') || EndsWithChar(t, u'：') || (prose && cjk2) ||
           (f.rect.x1 - cr.x2 > 60.0 && prose && t.size() > 1) ||
           (cr.x1 > r.x2 + 25.0 && r.y1 > cr.y2 + 10.0 && prose) ||
           (r.x1 > cr.x2 + 30.0 && r.y1 > cr.y2 + 5.0 && prose) ||
           (r.y1 > cr.y2 + 5.0 && c.kind == kRunAllCjkProse) ||
           (r.y1 > cr.y2 + 5.0 && cr.x2 > r.x1 + 5.0 && prose);
}

void CFormulaDetector::RemoveKeywordCandidates() {
    // The text searched is that of all joined runs, so one keyword or figure line taken in during
    // growth discards the whole candidate.
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [](const std::unique_ptr<FormulaItem>& c) {
                                          return ContainsText(c->text, u"Ｋｅｙｗｏｒｄｓ") ||
                                                 ContainsText(c->text, u"KeyWords") ||
                                                 ContainsText(c->text, u"Fig") ||
                                                 ContainsText(c->text, u"Ｆｉｇ");
                                      }),
                       m_candidates.end());
}
