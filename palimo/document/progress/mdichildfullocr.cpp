// MdiChild's whole-document OCR: the command, the run on the OCR controller, its state (0 idle,
// 1 running, 3 paused, 4 finished with a result), the progress box's close with its reminder,
// and the offer to save the searchable PDF a run made.
#include "document/mdichild.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/safepaths.h"
#include "pageview/view/pagerender.h"
#include "search/ocr/ocrcontroller.h"
#include "search/ocr/ocrworker.h"
#include "search/ocr/savefullocrfiledialog.h"
#include "shell/window/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>

namespace {

MdiChild::OcrControllerFactory& controllerFactory() {
    static MdiChild::OcrControllerFactory factory;
    return factory;
}

} // namespace

void MdiChild::setOcrControllerFactory(OcrControllerFactory factory) {
    controllerFactory() = std::move(factory);
}

QString MdiChild::fullOcrOutputPath(const QString& documentPath, const QString& extension) {
    const QString folder = getPrivateTempDir();
    if (folder.isEmpty())
        return QString();
    // The file is made here, owner-only and under a name no other run has, so two documents of
    // the same name never share an output and nobody else can put one in its place.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("ocr_%1_XXXXXX.%2")
                                                  .arg(QFileInfo(documentPath).completeBaseName(),
                                                       extension)));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

QString MdiChild::activeDocumentPath() const {
    return getPageRender(2)->filePath();
}

void MdiChild::runFullOcrCommand() {
    if (m_ocrState == 4) {
        if (!m_ocrOutputPath.isEmpty() && QFileInfo::exists(m_ocrOutputPath)) {
            showFullOcrResult();
            return;
        }
        m_ocrState = 0;
    }
    showProgressBox(2, &m_ocrProgressBox);
    if (m_ocrState == 0)
        startFullOcr();
    else if (m_ocrState == 1)
        emit ocrFullFileSigToProgressBox(m_ocrProgress, 0);
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

void MdiChild::startFullOcr() {
    const QString document = activeDocumentPath();
    if (document.isEmpty())
        return;
    if (m_ocrState == 1) {
        showProgressBox(2, &m_ocrProgressBox);
        return;
    }
    if (m_ocrState == 4)
        m_ocrState = 0;
    if (!m_ocrController) {
        m_ocrController = controllerFactory() ? controllerFactory()(this) : new OcrController(this);
        connect(m_ocrController, &OcrController::progress, this, [this](int value) {
            m_ocrProgress = value;
            onOcrStateChanged(1, m_ocrProgress);
        });
        connect(m_ocrController, &OcrController::finished, this,
                [this](bool success, const QString& filePath, const QString& reason) {
                    if (success) {
                        m_ocrOutputPath = filePath;
                        onOcrStateChanged(4, 100);
                    } else {
                        m_ocrOutputPath.clear();
                        onOcrStateChanged(0, 0);
                        onFullOcrFailed(reason);
                    }
                });
    }
    m_ocrOutputPath.clear();
    m_ocrProgress = 0;
    onOcrStateChanged(1, 0);
    showProgressBox(2, &m_ocrProgressBox);
    const QString output = fullOcrOutputPath(document, QStringLiteral("pdf"));
    // Without an output file the controller's run fails at once and reports it as any failure.
    m_ocrController->startOcr(document, output);
}

void MdiChild::onOcrStateChanged(int state, int value) {
    m_ocrState = state;
    if (state == 1) {
        emit ocrFullFileSigToProgressBox(value, 0);
    } else if (state == 4) {
        emit ocrFullFileSigToProgressBox(100, 1, QStringLiteral("全文OCR成功"), QString());
        QTimer::singleShot(500, this, &MdiChild::showFullOcrResult);
    }
}

void MdiChild::onFullOcrFailed(const QString& reason) {
    // The box would stay at its last value as if the run went on.
    dropOcrProgressBox();
    emit m_pageRender->updateActionsSignal(m_pageRender);
    QString text = QStringLiteral("全文OCR失败。");
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    showMessageBox(this, QStringLiteral("全文OCR"), text);
}

void MdiChild::dropOcrProgressBox() {
    if (m_ocrProgressBox) {
        m_ocrProgressBox->hide();
        m_ocrProgressBox->deleteLater();
        m_ocrProgressBox = nullptr;
    }
}

void MdiChild::showFullOcrResult() {
    if (m_ocrProgressBox)
        m_ocrProgressBox->hide();
    const QString fileName = QFileInfo(activeDocumentPath()).fileName();
    saveFullOcrFileDialog dialog(m_ocrOutputPath, fileName);
    if (auto* main = qobject_cast<MainWindow*>(m_mainWindow)) {
        connect(&dialog, &saveFullOcrFileDialog::openFileRequested, main,
                [main](const QString& path) { main->openFileByPath(path); });
    }
    QPointer<MdiChild> self(this);
    const int result = DialogSeam::exec(&dialog);
    if (!self)
        return;
    if (result == 1)
        m_ocrOutputPath.clear();
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

void MdiChild::pauseFullOcr() {
    if (!m_ocrController)
        return;
    if (OcrWorker* worker = m_ocrController->worker())
        worker->pause();
    if (m_ocrState == 1)
        m_ocrState = 3;
}

void MdiChild::resumeFullOcr() {
    if (!m_ocrController)
        return;
    if (OcrWorker* worker = m_ocrController->worker())
        worker->resume();
    if (m_ocrState == 3)
        m_ocrState = 1;
}

void MdiChild::restoreOcrProgressBox() {
    // Behind another tab or page the box would float over what the user looks at.
    if (m_ocrState != 1 || !m_isActive)
        return;
    showProgressBox(2, &m_ocrProgressBox);
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

void MdiChild::onOcrProgressBoxClicked(int code) {
    if (code != -1)
        return;
    if (windowPreferences().remindFullOcrProgressClose) {
        pauseFullOcr();
        OwnMessageBoxLayout layout;
        layout.boxRect = QRect(0, 0, 551, 185);
        layout.text = QStringLiteral("关闭进度后，识别进程仍在进行，识别完成后提示您手动保存。");
        layout.checkBox = true;
        layout.buttonCount = 1;
        OwnMessageBoxButton ok;
        ok.geometry = QRect(418, 129, 90, 30);
        ok.objectName = QStringLiteral("ptn_ok");
        QList<OwnMessageBoxButton*> buttons{&ok};
        layout.buttons = &buttons;
        QPointer<MdiChild> self(this);
        OwnMessageBox reminder(1, &layout, this);
        if (m_ocrProgressBox) {
            const QRect corner = m_ocrProgressBox->frameGeometry();
            reminder.move(corner.right() - reminder.width() + 1,
                          corner.bottom() - reminder.height() + 1);
        }
        const int answer = DialogSeam::exec(&reminder);
        if (!self)
            return;
        if (answer == 10)
            windowPreferences().remindFullOcrProgressClose = false;
        resumeFullOcr();
    }
    emit m_pageRender->updateActionsSignal(m_pageRender);
    // The run goes on without a box; its end still offers the result.
    dropOcrProgressBox();
}
