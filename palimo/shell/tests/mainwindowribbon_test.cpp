// The ribbon in the real main window at the narrowest width it promises (1200 px) and wider:
// every tool button shows its whole label, apart from its neighbours.
#include "shownmainwindow.h"

#include "saribbonbar.h"
#include "saribboncategory.h"
#include "saribbonpannel.h"
#include "saribbontoolbutton.h"

#include <QFontMetrics>
#include <QLayout>
#include <QTest>
#include <QToolButton>

namespace {

class MainWindowRibbonLayout : public ShownMainWindow {};

// The width a button needs for its label (large buttons show it under the icon, small ones
// beside it).
int labelWidth(const QToolButton* button) {
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    return button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon
               ? text + button->iconSize().width()
               : text;
}

TEST_F(MainWindowRibbonLayout, EveryLabelIsWholeAndApartAtTwelveHundredPixelsAndWider) {
    auto* bar = window.findChild<SARibbonBar*>();
    ASSERT_TRUE(bar);
    for (int width : {1200, 1600}) {
        window.resize(width, 700);
        for (int index = 0; index < bar->categoryPages().size(); ++index) {
            SARibbonCategory* category = bar->categoryPages().at(index);
            if (!bar->isCategoryVisible(category))
                continue;
            bar->setCurrentIndex(bar->categoryPages().indexOf(category));
            // Laid out as when the tab is shown.
            for (SARibbonPannel* pannel : category->pannelList())
                pannel->layout()->activate();
            category->updateItemGeometry();
            const QString where =
                QString("%1 px, %2").arg(width).arg(category->windowTitle());
            QList<SARibbonToolButton*> buttons;
            for (SARibbonPannel* pannel : category->pannelList())
                for (auto* b : pannel->findChildren<SARibbonToolButton*>())
                    if (b->isVisibleTo(pannel) && !b->text().isEmpty())
                        buttons << b;
            for (SARibbonToolButton* b : buttons)
                EXPECT_GE(b->width(), labelWidth(b))
                    << where.toStdString() << ": " << b->text().toStdString();
            for (int i = 0; i < buttons.size(); ++i)
                for (int j = i + 1; j < buttons.size(); ++j) {
                    const QRect a(buttons[i]->mapTo(category, QPoint()), buttons[i]->size());
                    const QRect c(buttons[j]->mapTo(category, QPoint()), buttons[j]->size());
                    EXPECT_FALSE(a.intersects(c))
                        << where.toStdString() << ": " << buttons[i]->text().toStdString()

                        << " / " << buttons[j]->text().toStdString();
                }
        }
    }
}

} // namespace
