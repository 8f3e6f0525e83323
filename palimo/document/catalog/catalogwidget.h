// CatalogWidget: the catalog page ("目录") of a document window's left area. It shows the
// document's own outline as a tree (mode 1) or, for a document without one, the catalog the
// background analysis extracted as a flat list under the tip "以下为自动提取目录" (mode 2), or a
// placeholder when the extraction found nothing; selecting an entry jumps the active page view
// to it, in percent of the page height.
//
// Ownership. The outline nodes stay the engine's (valid while the document is open); the
// extracted entries are the panel's. The page view is the window's and outlives the panel.
// GUI thread only; nothing throws.
#pragma once

#include "readingaids/info/analysisrecords.h"

#include <QList>
#include <QWidget>

struct DocoraCatalogNode;
class PageRender;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CatalogWidget : public QWidget {
    Q_OBJECT
public:
    enum Mode { Empty = 0, Outline = 1, Extracted = 2 };

    explicit CatalogWidget(QWidget* parent = nullptr);
    ~CatalogWidget() override;

    void setPageRender(PageRender* view) { m_pageRender = view; }
    // The tree of the engine's outline, all expanded; null adds nothing.
    void setOutline(DocoraCatalogNode* root);
    // The analysis's catalog as a flat list (appended to what was loaded); false and the
    // placeholder when it holds no entries.
    bool loadExtractedCatalog(const QString& xmlPath);
    // Selects the entry at index in pre-order; an index past the last selects nothing.
    void selectItemByIndex(int index);
    void setCloseButtonVisible(bool visible);
    int mode() const { return m_mode; }
    QTreeWidget* tree() const { return m_tree; }

signals:
    void requestClose();

public slots:
    void selectChanged();
    void on_CatalogWidget_windowTitleChanged(const QString& title);
    void on_pbt_close_clicked() { emit requestClose(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupForm();
    void addOutlineNodes(DocoraCatalogNode* first, QTreeWidgetItem* parent);
    PageRender* activeView() const;

    PageRender* m_pageRender = nullptr;
    QFrame* m_dividingLine = nullptr;
    int m_mode = Empty;
    QList<CatalogDatas*> m_catalogDatas;
    QLabel* m_title = nullptr;
    QWidget* m_tip = nullptr;
    QPushButton* m_close = nullptr;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_noCatalog = nullptr;
};
