// MediaplayerDialog: the read-aloud bar (play/pause, progress, an animation, close).
//
// It owns an AudioWorker on a thread of its own that turns the paragraphs of a full-text
// paragraph file into speech files; each file is queued in the player's playlist as it comes,
// and each queued item asks the worker for the next paragraph, so conversion runs one
// paragraph ahead. While an item plays, startPlayItem names its page and rectangle (the main
// window highlights it). requestChangeTextPath starts or resumes reading: mode 2 on the same
// file resumes a paused player; anything else starts a new conversion from the page given.
// The worker's results of an older conversion never reach the playlist.
//
// Ownership: a child of the main window, created once and hidden (not deleted) when closed; it
// owns its player, playlist and worker thread. Its destruction stops the player and waits for
// the worker thread without a time limit. GUI thread only.
#pragma once

#include "readingaids/readaloud/textforaudioinfo.h"

#include <QDialog>
#include <QMap>
#include <mediaplayer.h>
#include <QUrl>

class AudioWorker;
class QMovie;
class QThread;

namespace Ui {
class MediaplayerDialog;
}

class MediaplayerDialog : public QDialog {
    Q_OBJECT
public:
    explicit MediaplayerDialog(QWidget* parent = nullptr);
    ~MediaplayerDialog() override;

    // path: the paragraph XML; mode: 2 resumes, others restart; pageText: the start page index.
    void requestChangeTextPath(QString path, int mode, QString pageText);

    // For the main window and tests.
    MediaPlayer* player() const { return m_player; }
    AudioWorker* worker() const { return m_worker; }
    QString currentTextPath() const { return m_currentPath; }
    int queuedParagraphs() const { return m_items.size(); }
    bool conversionFinished() const { return m_conversionFinished; }

public slots:
    void addMedia(TextforAudioInfo paragraph, QString file);
    void play();
    void pause();
    void stop();
    void handleAudioWorkError(TextforAudioInfo paragraph, QString error);
    void onChangeTextPath(QString path, int mode, QString pageText);
    void on_pb_sound_clicked() {}
    void on_pb_stoporplay_clicked();
    void on_pb_close_clicked();

signals:
    void startPlayItem(int pageNum, QRectF rect);
    void changeTextPathEx(QString path, bool force, int pageIndex);
    void startNextParagraphWork(int pageIndex, QString conversionId);
    void requestClose();
    void noValidData();
    void playOver();
    // The speech service cannot be reached: the bar has stopped and closed itself.
    void serviceUnreachable();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initForm();
    void initConnect();
    void initWorker();
    void onStateChanged(MediaPlayer::State state);
    void onMediaStatusChanged(MediaPlayer::Status status);
    void onCurrentIndexChanged(int index);

    Ui::MediaplayerDialog* ui;
    MediaPlayer* m_player = nullptr;
    QMap<QUrl, TextforAudioInfo> m_items; // playlist item -> its paragraph
    QThread* m_workerThread = nullptr;
    AudioWorker* m_worker = nullptr;
    QMovie* m_movie = nullptr;
    QString m_currentPath;
    bool m_dragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
    bool m_conversionFinished = false;
};
