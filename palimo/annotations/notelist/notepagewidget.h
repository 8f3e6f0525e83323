#pragma once
// The note list's page header row: "第%1页", the page's number of annotations and a button that
// collapses or expands the page's rows (its "expend" property follows the state).
#include <QWidget>

class QLabel;
class QPushButton;

class NotePageWidget : public QWidget {
    Q_OBJECT
public:
    explicit NotePageWidget(QWidget* parent = nullptr);

    void setPageInfo(int page, int count);
    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }
    int rowCount() const { return m_rowCount; }
    void setRowCount(int count) { m_rowCount = count; }
    bool isExpanded() const { return m_expanded; }

signals:
    void hidePageNotes(int page);
    void showPageNotes(int page);

public slots:
    void on_pbt_show_clicked();

private:
    bool m_expanded = true;
    int m_page = 0;
    int m_rowCount = 0;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_showButton = nullptr;
};
