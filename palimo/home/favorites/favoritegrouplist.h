#pragma once
// FavoriteGroupList: the favourites page's group column: "全部" and every stored group as
// FavoriteGroupItem rows with their counts, the current group checked, and the group menu
// ("编辑", "删除") behind each editable row's "...". Rows are rebuilt on every reload; their
// clicks go to the owning form. GUI thread only.
#include "foundation/widgets/frame/stylewidget.h"

#include <QPointer>
#include <QVector>

class FavoriteForm;
class FavoriteGroupItem;
class MenuEx;
class QSpacerItem;
class QVBoxLayout;

class FavoriteGroupList : public StyleWidget {
    Q_OBJECT
public:
    explicit FavoriteGroupList(QWidget* parent = nullptr);

    void setForm(FavoriteForm* form) { m_form = form; }
    void reload();
    // Moves the selected look from the old current group's rows to the new one's.
    void setCurrentCode(const QString& code);
    QString currentCode() const { return m_currentCode; }
    // The rows, in child order (old rows waiting for deletion are left out).
    QVector<FavoriteGroupItem*> items() const;
    MenuEx* menu() const { return m_menu; }

protected slots:
    void itemContextMenu();
    void remove();
    void edit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<FavoriteForm> m_form;
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QString m_currentCode = QStringLiteral("all");
    MenuEx* m_menu = nullptr;
    QPointer<FavoriteGroupItem> m_menuItem;
};
