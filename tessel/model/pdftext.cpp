#include "model/pdftext.h"

CPDFText::CPDFText(const CPDFText& other) : CPDFTextBase(0), m_words(other.m_words) {
    id = other.id;
    rect = other.rect;
    font = other.font;
    m_text = other.m_text;
}

void CPDFText::AppendWords(std::vector<CPDFWord*> words) {
    m_words.insert(m_words.end(), words.begin(), words.end());
}
