#pragma once
// PageLeftArea: the panel beside the left strip that holds a document's side panels as the
// pages of a tab widget whose tab bar is hidden; the strip chooses the page.
//
// Pages, by index: 0 catalog ("tab"), 1 annotation list ("tab_2"), 2 pictures ("tab_3"),
// 3 attachments ("tab_5"), 4 document information ("tab_4"). They are created with the area
// and never replaced; until their own panels exist they are empty widgets with these names.
//
// Created without a parent by the document window, which then makes it a child of its main
// splitter (fixed mode) or of its main page view (floating mode); it owns its pages. GUI thread
// only; nothing fails.
#include <QWidget>

class QFrame;
class QTabWidget;

class PageLeftArea : public QWidget {
    Q_OBJECT
public:
    enum Page { Catalog = 0, Notes = 1, Pictures = 2, Attachments = 3, DocumentInfo = 4 };
    static constexpr int kPageCount = 5;

    explicit PageLeftArea(QWidget* parent = nullptr);

    int currentIndex() const;
    // The page at index, or null outside 0..4.
    QWidget* widget(int index) const;
    // Makes the page current and emits tabActived, also when it was current already.
    void setCurrentTab(int index);
    QTabWidget* tabWidget() const { return m_tabWidget; }

signals:
    void tabActived(int index);
    void requestClose();
    void SigMouseHoverChanged(bool isHover);

public slots:
    // A panel asked to close the area; passed on as requestClose.
    void OnSubRequestClose();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupForm();

    QTabWidget* m_tabWidget = nullptr;
    QFrame* m_leftLine = nullptr;
    QFrame* m_rightLine = nullptr;
};
