#pragma once
// The records an OwnMessageBox is laid out from. Plain values the caller owns; the box keeps a
// pointer to the layout record (and reads it again after construction), so it must outlive the
// box. Rectangles are (x, y, width, height) in pixels; the message-part rectangles other than
// boxRect are relative to the box's inner frame.
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

struct OwnMessageBoxButton {
    QRect geometry{235, 70, 100, 35};
    QString text = QStringLiteral("确定");
    QString backgroundColor = QStringLiteral("#FF5F19"); // carried for callers, not applied
    QString textColor = QStringLiteral("white");         // carried for callers, not applied
    QString iconFile;
    QString secondName; // set as object name first; objectName below always wins
    QSize iconSize;
    QString objectName;
};

struct OwnMessageBoxLayout {
    // Message part.
    bool frameless = true;
    QRect boxRect{200, 100, 551, 185}; // x = y = 0 with a parent: centre on the parent
    bool showCloseButton = true;
    QRect closeButtonRect{520, 5, 20, 20};
    bool titleLine = false;
    QString titleLineColor = QStringLiteral("#E0E0E0"); // carried for callers
    QString title = QStringLiteral("提示");
    int titleFlag = 1; // carried for callers
    QRect titleRect{21, 5, 500, 70};
    int titleHeight = 36;
    QString titleBackground = QStringLiteral("#FFF7F1"); // carried for callers
    QString titleTextColor = QStringLiteral("white");    // carried for callers
    int iconKind = 2; // 1 success, 2 exclamation, 3 failure, 4 repair failure, else none
    QRect iconRect{35, 64, 40, 40};
    QString text = QStringLiteral("全文翻译暂时仅支持英译中，且最多翻译前20页。");
    // True only for markup the program wrote itself: the text is then rich text and its links
    // open through the link policy. Any other text (names, paths, messages from outside) is
    // shown as it stands, so markup in it draws nothing and offers no link.
    bool textIsOwnMarkup = false;
    int textAlignment = 1; // Qt::Alignment flags
    bool wordWrap = true;
    QRect textRect{82, 70, 440, 60};
    bool autoHeight = false;
    bool autoWidth = false;
    int buttonCount = 2;
    // Null: the default buttons for a count of 1 or 2. Otherwise at least buttonCount records.
    QList<OwnMessageBoxButton*>* buttons = nullptr;
    bool checkBox = false; // the box has a check box only when asked for one
    QRect checkBoxRect{28, 124, 70, 16};
    QString checkBoxText = QStringLiteral("不再提示");

    // Progress part.
    QRect progressBoxRect{300, 200, 320, 105};
    QRect progressCloseButtonRect{297, 2, 13, 13};
    QString progressTitle = QStringLiteral("致用户的一封信");
    QRect progressTitleRect{23, 33, 280, 15};
    QRect progressBarRect{20, 56, 240, 8};
    QRect percentageRect{267, 54, 50, 12};
    QString statusText = QStringLiteral("正在翻译中...");
    QRect statusRect{20, 76, 81, 12};
    int progressButtonCount = 0;
    QList<OwnMessageBoxButton*>* progressButtons = nullptr; // at least progressButtonCount
};
