// ImageOcrDialog ("文字识别"): recognises the text of one picture with the OCR helper program and
// shows it in an editable box; the user may strip every blank and line break, copy the text, or
// copy it and close.
//
// Owners create it without parent, call startLocalOcr with the picture, give it the custom title
// bar and run it modally. The picture is written under a unique name to the "ocrFile" folder of
// the application data location and removed when the result has arrived. Closing the dialog
// while it recognises stops the OCR program at once. GUI thread only.
#pragma once

#include "web/qbaseshowdialog.h"

#include <QPointer>
#include <QStringList>

class ProcessOcrThread;
class QCheckBox;
class QPixmap;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class ImageOcrDialog : public QBaseShowDialog {
    Q_OBJECT
public:
    static constexpr int kCopyFeedbackMs = 1500;

    ImageOcrDialog(QWidget* parent, bool trimChecked);
    ~ImageOcrDialog() override;

    // Saves the picture and starts its recognition with the buttons disabled; when the picture
    // cannot be saved nothing starts and the dialog stays empty.
    void startLocalOcr(const QPixmap& picture);

    bool isTrimChecked() const;
    // True while the OCR program runs for this dialog.
    bool isRecognising() const;

public slots:
    void copyText();
    void trimText(bool trim);
    void localOcrFinish(bool succeeded, const QString& output, const QString& errorOutput,
                        const QString& imagePath);

private:
    void copyAndClose();

    QPlainTextEdit* m_edit = nullptr;
    QCheckBox* m_checkTrim = nullptr;
    QPushButton* m_btnCopy = nullptr;
    QPushButton* m_btnClose = nullptr;
    QTimer* m_copyFeedback = nullptr;
    QPointer<ProcessOcrThread> m_runner;
    QStringList m_lines;
};
