// MainWindow and the off-screen page form: the hidden form in which result pages are printed
// into PDF files, and the busy flag of those exports.
#include "shell/window/mainwindow.h"

#include "web/showurlform.h"

void MainWindow::initOffScreenRender() {
    if (g_offScreenRenderForm)
        return;
    g_offScreenRenderForm = new ShowUrlForm(nullptr);
    g_offScreenRenderForm->setObjectName(QStringLiteral("offScreenRenderForm"));
    g_offScreenRenderForm->printMode = true;
    g_offScreenRenderForm->hide();
    // The closing sequence closes every page form, this one too, and the form then deletes
    // itself.
    QObject::connect(g_offScreenRenderForm, &QObject::destroyed, [] {
        g_offScreenRenderForm = nullptr;
        g_exportingPdf = false;
    });
    m_ownsOffScreenForm = true;
}

void MainWindow::releaseOffScreenRender() {
    if (!m_ownsOffScreenForm)
        return;
    // An export still running reports to nobody: the flag must not stay set for the next window.
    delete g_offScreenRenderForm;
    g_exportingPdf = false;
    m_ownsOffScreenForm = false;
}
