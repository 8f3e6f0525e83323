#pragma once
// WordCountDialog: shows a document's text statistics (pages, words, characters with and
// without spaces, Chinese characters, non-Chinese words, lines, punctuation marks). It computes
// nothing: the document window hands it the counts. Frameless, it is dragged by its own title
// frame. The caller runs it modally and destroys it. GUI thread only; nothing throws.
#include <QDialog>
#include <cstdint>

struct WordCounts {
    int32_t values[8]; // pages, words, chars with spaces, chars without, Chinese, non-Chinese, lines, punctuation
};

class WordCountDialog : public QDialog {
    Q_OBJECT
public:
    WordCountDialog(const WordCounts* counts, QWidget* parent, bool frameless);

public slots:
    void on_ptn_ok_clicked();
    void on_ptn_close_clicked();
};
