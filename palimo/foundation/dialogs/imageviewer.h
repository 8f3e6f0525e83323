#pragma once
// Image viewers for web pages that ask the program to show a picture: a modal preview dialog
// ("图片预览") that scales a picture larger than the screen down to 80 % of the available area.
// GUI thread only; failures are warnings in the log, never dialogs.
#include <QPixmap>
#include <QSize>
#include <QString>

class QObject;
class QWidget;

// The size the preview shows an image of imageSize at, on a screen whose available area is
// `available`: unchanged when it fits, else within 80 % of it in each direction, aspect kept.
QSize imagePreviewSize(const QSize& imageSize, const QSize& available);

// Runs the preview modally (through the dialog seam); nothing for a null image.
void showImagePreview(const QPixmap& image, QWidget* parent);
// Loads the file (format from content or suffix) and previews it; a warning when it cannot.
void showLocalImage(const QString& path, QWidget* parent);
// Downloads the address and previews the picture; returns at once. parent must be a widget: it
// owns the download and becomes the preview's parent. A loading notice shows meanwhile.
void showNetworkImage(const QString& url, QObject* parent);
