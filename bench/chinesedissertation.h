// A generated Chinese dissertation for the runnel and export benchmarks: a document runnel's
// mode 3 extracts at any length (cover with title and author, abstract and keywords, a printed
// table of contents, chapters spread over the whole body), with a figure every fourth body page
// for mode 2 to save.
#pragma once

#include "benchtemp.h"
#include "pdffixture.h"

#include <iterator>
#include <string>

namespace bench {

// The chapter count of the contents; each chapter's heading stands in the body.
constexpr int kDissertationChapters = 9;

// pages: at least 20. Body pages carry a running head, 30 lines of 10.5 pt text and the page
// number. The file goes to TempPath(prefix) + ".pdf" and is removed when the program ends.
inline std::string WriteChineseDissertation(int pages, const char* prefix) {
    static const char* const chapters[kDissertationChapters] = {
        "绪论", "相关工作", "文本表示方法", "分类模型设计", "实验与分析",
        "系统实现", "应用案例", "讨论", "总结与展望"};
    // One sentence in six names a keyword, as a body mentions its subject now and then.
    static const char* const sentences[] = {
        "本节讨论文本分类方法在实际语料上的表现，并分析其中的原因和规律",
        "实验数据来自公开语料库，经过清洗、分词和去除停用词等处理步骤",
        "模型能够关注句子中对类别判断最重要的词语和短语，从而提高效果",
        "与传统方法相比，该模型在准确率和召回率两个指标上均有明显提高",
        "为了验证方法的有效性，我们在三个不同领域的数据集上进行了对比",
        "参数设置参考了已有文献的经验，并通过交叉验证选择最优的组合"};
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(180, 120, 22, "某某大学硕士学位论文");
    pdf.text(110, 220, 18, "基于深度学习的文本分类方法研究");
    pdf.text(200, 400, 14, "作者姓名：张明");
    pdf.text(200, 430, 14, "指导教师：李华教授");
    pdf.addPage(595, 842);
    pdf.text(270, 80, 16, "摘要");
    pdf.text(72, 120, 12, "本文研究文本分类问题，提出一种结合注意力机制的深度学习方法");
    for (int i = 1; i < 8; ++i)
        pdf.text(72, 120 + 20 * i, 12, sentences[i % std::size(sentences)]);
    pdf.text(72, 300, 12, "关键词：文本分类；深度学习；注意力机制");
    const int bodyPages = pages - 4;
    const int step = bodyPages / kDissertationChapters > 0 ? bodyPages / kDissertationChapters : 1;
    pdf.addPage(595, 842);
    pdf.text(270, 80, 16, "目录");
    for (int c = 0; c < kDissertationChapters; ++c)
        pdf.text(72, 120 + 22 * c, 12,
                 "第" + std::to_string(c + 1) + "章 " + chapters[c] + "……" +
                     std::to_string(1 + c * step));
    pdf.addPage(595, 842);
    pdf.text(72, 120, 12, "符号说明与缩略语表");
    for (int p = 5; p <= pages; ++p) {
        pdf.addPage(595, 842);
        pdf.text(200, 40, 9, "某某大学硕士学位论文");
        const int printed = p - 4;
        double y = 90;
        if ((printed - 1) % step == 0 && (printed - 1) / step < kDissertationChapters) {
            const int c = (printed - 1) / step;
            pdf.text(72, 80, 16, "第" + std::to_string(c + 1) + "章 " + chapters[c]);
            y = 120;
        }
        const bool figure = printed % 4 == 0;
        const int lines = figure ? 18 : 30;
        for (int i = 0; i < lines; ++i, y += 22)
            pdf.text(72, y, 10.5, sentences[(p + i) % std::size(sentences)]);
        if (figure)
            pdf.image(150, y + 10, 300, 200, 320, 240);
        pdf.text(290, 810, 9, std::to_string(printed));
    }
    const std::string file = TempPath(prefix) + ".pdf";
    pdf.save(file);
    RemoveAtExit(file);
    return file;
}

} // namespace bench
