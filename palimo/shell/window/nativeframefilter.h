#pragma once
// NativeFrameFilter: on Windows, native child windows of the frameless main window let the frame
// questions (WM_NCHITTEST) through to the main window where the main window must answer them:
// over the title bar, near the edges of the main window's direct children, and over the central
// widget. Elsewhere the child answers for itself.
//
// Installed on the application by the main window and owned by it (a Qt child); destroying it
// uninstalls it. GUI thread only. Compiled on Windows only.
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

class NativeFrameFilter : public QObject, public QAbstractNativeEventFilter {
public:
    NativeFrameFilter(QWidget* mainWindow, QWidget* titleBar, QWidget* centralWidget);

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    QWidget* m_mainWindow;
    QWidget* m_titleBar;
    QWidget* m_centralWidget;
};
#endif
