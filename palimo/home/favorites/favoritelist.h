#pragma once
// FavoriteList: the favourites of one group as FavoriteItem rows, newest first, rebuilt on every
// load. A row's click opens its document through the main window; a row's box leaves as
// itemChecked(row, checked). GUI thread only.
#include <QVector>
#include <QWidget>

class FavoriteItem;
class QSpacerItem;
class QVBoxLayout;

class FavoriteList : public QWidget {
    Q_OBJECT
public:
    explicit FavoriteList(QWidget* parent = nullptr);

    void load(const QString& code);
    // The rows, in child order (old rows waiting for deletion are left out).
    QVector<FavoriteItem*> items() const;
    QVector<FavoriteItem*> checkedItems() const;
    // True when every row is checked, also when there is none.
    bool allChecked() const;
    void setAllChecked(bool checked);
    // Deletes the checked rows' favourites through the main window (which reloads the page).
    void removeChecked();

signals:
    void itemChecked(FavoriteItem* item, bool checked);

private slots:
    void itemClicked();
    void itemToggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_spacer = nullptr;
};
