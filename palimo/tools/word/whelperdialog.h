#pragma once
// "请选择一个WPS/Word文档": where a picture goes in the word processor — a new document, one of
// the documents open there, or a .doc/.docx picked on disk — and where inside it. The dialog
// inserts nothing; its caller reads the results after exec (the picture reader's send command).
// GUI thread only.
#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class WHelperDialog;
}

class WHelperDialog : public QDialog {
    Q_OBJECT
public:
    explicit WHelperDialog(QWidget* parent = nullptr);
    ~WHelperDialog() override;

    // The document the picture comes from; a new document is made in its folder.
    void setText(const QString& documentPath);

    QString documentPath() const { return m_documentPath; }
    // Empty until the user picks one or confirms a new document.
    QString targetPath() const { return m_targetPath; }
    // 1 at the cursor, 2 at the beginning, 3 at the end; 0 until confirmed.
    int position() const { return m_position; }
    bool isConfirmed() const { return m_confirmed; }

    // Tests fix the clock that names new documents.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private slots:
    void on_comboBox_currentIndexChanged(int index);
    void on_pbt_confirm_clicked();
    void on_pbt_cancel_clicked();

private:
    void fillDocumentList();
    QString makeNewDocumentPath() const;

    std::unique_ptr<Ui::WHelperDialog> ui;
    QString m_documentPath;
    QString m_targetPath;
    int m_position = 0;
    bool m_confirmed = false;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
