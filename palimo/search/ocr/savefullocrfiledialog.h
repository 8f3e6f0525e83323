// saveFullOcrFileDialog ("OCR 完成"): offers the temporary result of a whole-document OCR for
// saving. "保存" asks for a target (suggested in the Documents folder) and moves the result
// there; "保存并打开" also asks the owner to open it; "取消", the close button and Escape delete
// the temporary result.
//
// The result is first copied beside the target under a temporary name and then renamed over
// it, so a failed save leaves both the old target and the temporary result in place. A target
// that cannot be replaced (a folder of that name) gives the next free "<name>_<n>" instead.
// GUI thread only; every modal step goes through the dialog seam.
#pragma once

#include <QDialog>

class saveFullOcrFileDialog : public QDialog {
    Q_OBJECT
public:
    saveFullOcrFileDialog(const QString& outputPath, const QString& fileName,
                          QWidget* parent = nullptr);

    // The name offered in the file chooser: fileName with the suffix "pdf", "ocr_output.pdf"
    // for an empty name.
    static QString suggestedName(const QString& fileName);

    bool saveFileWithDialog();
    QString savedPath() const { return m_savedPath; }

signals:
    void openFileRequested(const QString& filePath);

public slots:
    void onSave();
    void onSaveAndOpen();
    void onCancel();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool moveResultTo(const QString& chosen);

    const QString m_outputPath;
    const QString m_fileName;
    QString m_savedPath;
};
