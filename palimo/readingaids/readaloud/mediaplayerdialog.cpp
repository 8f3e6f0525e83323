/*
 * Reads a text file aloud by feeding speech files from a worker thread into a playlist.
 * onChangeTextPath empties the playlist and sends changeTextPathEx to the worker; each finished
 * file comes back to addMedia, which queues it and asks for the next paragraph until the worker
 * reports the end. m_items links playlist URLs to their paragraphs, so that a change of the
 * current item can announce page and rectangle, and has to be kept in step with the playlist.
 * playOver needs both a finished conversion and a stopped player, in whichever order they come.
 */
#include "readingaids/readaloud/mediaplayerdialog.h"

#include "foundation/widgets/themehelper.h"
#include "readingaids/readaloud/audioworker.h"
#include "readingaids/readaloud/readaloudplayer.h"
#include "ui_mediaplayerdialog.h"

#include <QCloseEvent>
#include <QDebug>
#include <QMouseEvent>
#include <QMovie>
#include <QStyle>
#include <QThread>

namespace {
QString handleError(MediaPlayer::Error error) {
    switch (error) {
    case MediaPlayer::Error::None:
        return QStringLiteral("No error");
    case MediaPlayer::Error::Resource:
        return QStringLiteral("Resource error: Unable to access the media resource.");
    case MediaPlayer::Error::Format:
        return QStringLiteral("Format error: Unsupported media format.");
    case MediaPlayer::Error::Network:
        return QStringLiteral("Network error: Network connection lost.");
    case MediaPlayer::Error::AccessDenied:
        return QStringLiteral("Access denied error: Permission denied.");
    case MediaPlayer::Error::ServiceMissing:
        return QStringLiteral("Service missing error: Multimedia backend service not available.");
    case MediaPlayer::Error::Other:
        break;
    }
    return QStringLiteral("Unknown error.");
}
} // namespace

MediaplayerDialog::MediaplayerDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(new Ui::MediaplayerDialog) {
    registerTextforAudioInfo();
    // initForm comes first because the connections use the widgets, and the player has to exist
    // before initConnect; the worker starts last, when its results can be handled.
    initForm();
    m_player = ReadAloudPlayer::create(this);
    initConnect();
    initWorker();
}

MediaplayerDialog::~MediaplayerDialog() {
    // Stopping can still reach onStateChanged, which uses ui, so ui is deleted last. The thread
    // has to have ended before the base class deletes it as a child, hence the wait.
    m_player->stop();
    m_player->clear();
    m_workerThread->quit();
    m_workerThread->wait();
    delete ui;
}

void MediaplayerDialog::initForm() {
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->pb_sound->hide();
    ui->pb_sound->setText(QString());
    ui->pb_stoporplay->setText(QString());
    ui->pb_close->setText(QString());
    ui->pb_stoporplay->setProperty("state", QStringLiteral("play"));
    m_movie = new QMovie(ThemeHelper::picPath() + QStringLiteral("mediaplayer/playing.gif"), {},
                         this);
    connect(m_movie, &QMovie::frameChanged, this, [this] {
        ui->label_playstate->setPixmap(m_movie->currentPixmap().scaled(
            ui->label_playstate->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    });
    m_movie->jumpToFrame(0);
}

void MediaplayerDialog::initWorker() {
    m_workerThread = new QThread(this);
    // Made without a parent, since Qt does not move an object that has one to another thread.
    m_worker = new AudioWorker();
    m_worker->moveToThread(m_workerThread);
    connect(m_workerThread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &MediaplayerDialog::changeTextPathEx, m_worker, &AudioWorker::changeTextPath,
            Qt::QueuedConnection);
    connect(this, &MediaplayerDialog::startNextParagraphWork, m_worker,
            &AudioWorker::startNextParagraph, Qt::QueuedConnection);
    connect(m_worker, &AudioWorker::audioReady, this, &MediaplayerDialog::addMedia,
            Qt::QueuedConnection);
    connect(m_worker, &AudioWorker::errorOccurred, this, &MediaplayerDialog::handleAudioWorkError,
            Qt::QueuedConnection);
    connect(m_worker, &AudioWorker::serviceUnreachable, this, [this](TextforAudioInfo paragraph) {
        // A late report about a file no longer read changes nothing.
        if (paragraph.textPath != m_currentPath)
            return;
        // No next paragraph is requested here, which ends the chain. With the path cleared, a
        // later request for the same file starts a new conversion instead of resuming.
        m_player->stop();
        m_player->clear();
        m_items.clear();
        m_currentPath.clear();
        on_pb_close_clicked();
        emit serviceUnreachable();
    }, Qt::QueuedConnection);
    connect(m_worker, &AudioWorker::finishConversion, this, [this] {
        m_conversionFinished = true;
        if (m_player->state() == MediaPlayer::State::Stopped)
            emit playOver();
    }, Qt::QueuedConnection);
    connect(m_worker, &AudioWorker::noValidData, this, &MediaplayerDialog::noValidData,
            Qt::QueuedConnection);
    m_workerThread->start(QThread::InheritPriority);
}

void MediaplayerDialog::initConnect() {
    connect(m_player, &MediaPlayer::currentIndexChanged, this,
            &MediaplayerDialog::onCurrentIndexChanged);
    connect(m_player, &MediaPlayer::mediaStatusChanged, this,
            &MediaplayerDialog::onMediaStatusChanged);
    connect(m_player, &MediaPlayer::positionChanged, this, [this](qint64 position) {
        const qint64 duration = m_player->duration();
        // 15 000 ms of 60 000 gives 25. A paused player leaves the slider alone, so it does not
        // fight the user's drag, which pauses through sliderMoved.
        if (duration > 0 && m_player->state() == MediaPlayer::State::Playing)
            ui->slider_playprogress->setValue(int(position * 100 / duration));
    });
    connect(m_player, &MediaPlayer::stateChanged, this, &MediaplayerDialog::onStateChanged);
    connect(ui->slider_playprogress, &QSlider::sliderMoved, this, &MediaplayerDialog::pause);
    connect(ui->slider_playprogress, &QSlider::sliderReleased, this, [this] {
        QSlider* slider = ui->slider_playprogress;
        // The reverse: value 50 of 100 in a 60 000 ms item seeks to 30 000. play() then ends the
        // pause that the drag began.
        if (slider->maximum() > 0)
            m_player->setPosition(qint64(slider->value()) * m_player->duration() /
                                  slider->maximum());
        play();
    });
    connect(m_player, &MediaPlayer::errorOccurred, this, [](MediaPlayer::Error error) {
        qDebug() << "Error occurred: " + handleError(error);
    });
    // The player's other reports help only when reading a log of a silent bar.
    connect(m_player, &MediaPlayer::currentMediaChanged, this,
            [] { qDebug() << "currentMediaChanged change"; });
    connect(m_player, &MediaPlayer::audioAvailableChanged, this, [](bool available) {
        qDebug() << (available ? "Audio is now available." : "Audio is no longer available.");
    });
    connect(m_player, &MediaPlayer::audioRoleChanged, this, [](const QString& role) {
        qDebug() << "Audio role changed: " + role;
    });
}

void MediaplayerDialog::onCurrentIndexChanged(int index) {
    const QUrl item = m_player->media(index);
    const auto it = m_items.constFind(item);
    if (index >= 0 && it != m_items.constEnd())
        emit startPlayItem(it->pageNum, it->rect);
}

// An item that has been played goes once the next one is loaded: the list stays short.
void MediaplayerDialog::onMediaStatusChanged(MediaPlayer::Status status) {
    if (status == MediaPlayer::Status::EndOfMedia) {
        ui->slider_playprogress->setValue(100);
        return;
    }
    if (status != MediaPlayer::Status::Loaded)
        return;
    const int previous = m_player->previousIndex(1);
    if (previous < 0)
        return;
    // The URL is read before the removal, because afterwards the index no longer names this item.
    const QUrl item = m_player->media(previous);
    if (!m_items.contains(item))
        return;
    m_player->removeMedia(previous);
    m_items.remove(item);
}

void MediaplayerDialog::onStateChanged(MediaPlayer::State state) {
    QPushButton* button = ui->pb_stoporplay;
    switch (state) {
    case MediaPlayer::State::Stopped:
        button->setProperty("state", QStringLiteral("stop"));
        m_movie->stop();
        // While conversion goes on, a stop can mean that the playlist ran dry; addMedia then
        // starts playback again with the next file.
        if (m_conversionFinished)
            emit playOver();
        break;
    case MediaPlayer::State::Playing:
        button->setProperty("state", QStringLiteral("play"));
        if (m_movie->state() == QMovie::Paused)
            m_movie->setPaused(false);
        else
            m_movie->start();
        break;
    case MediaPlayer::State::Paused:
        button->setProperty("state", QStringLiteral("pause"));
        m_movie->setPaused(true);
        break;
    }
    // The style evaluates the state property again only when the button is polished anew; without
    // this its look would not follow.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void MediaplayerDialog::requestChangeTextPath(QString path, int mode, QString pageText) {
    onChangeTextPath(path, mode, pageText);
}

void MediaplayerDialog::onChangeTextPath(QString path, int mode, QString pageText) {
    // Pausing first lets a mode 2 request during playback take the resume branch below, which also
    // announces the item again.
    if (m_player->state() == MediaPlayer::State::Playing)
        m_player->pause();
    if (path != m_currentPath || m_player->state() == MediaPlayer::State::Stopped || mode < 2) {
        // Reset before stop(), whose Stopped report would otherwise emit playOver for the reading
        // being replaced.
        m_conversionFinished = false;
        m_player->stop();
        m_player->clear();
        m_items.clear();
        ui->slider_playprogress->setValue(0);
        // force is true because the worker ignores a path it already has. Text that is not a
        // number gives page index 0.
        emit changeTextPathEx(path, true, pageText.toInt());
        m_currentPath = path;
        return;
    }
    if (m_player->state() == MediaPlayer::State::Paused && mode == 2) {
        m_player->play();
        // Resuming does not change the current index, so the page and rectangle are announced
        // here.
        const auto it = m_items.constFind(m_player->media(m_player->currentIndex()));
        if (it != m_items.constEnd())
            emit startPlayItem(it->pageNum, it->rect);
    }
}

void MediaplayerDialog::addMedia(TextforAudioInfo paragraph, QString file) {
    const QUrl item = QUrl::fromLocalFile(file);
    m_player->addMedia(item);
    // Entered before setCurrentIndex, whose signal makes onCurrentIndexChanged look the item up.
    m_items.insert(item, paragraph);
    if (m_player->state() == MediaPlayer::State::Stopped) {
        // The newest item is chosen, since earlier ones may have been played: with one old item
        // left the count is 2 and the index 1.
        m_player->setCurrentIndex(m_player->mediaCount() - 1);
        m_player->play();
    }
    // Asked for at once, without waiting for playback; the id lets the worker drop the request if
    // a new conversion has begun.
    emit startNextParagraphWork(paragraph.pageIndex, paragraph.conversionId);
}

void MediaplayerDialog::handleAudioWorkError(TextforAudioInfo paragraph, QString error) {
    qDebug() << "Error occurred:" << error;
    // The failed paragraph is skipped; without this request the conversion would stop there.
    emit startNextParagraphWork(paragraph.pageIndex, paragraph.conversionId);
}

void MediaplayerDialog::play() {
    m_player->play();
}

void MediaplayerDialog::pause() {
    m_player->pause();
}

void MediaplayerDialog::stop() {
    m_player->stop();
}

// setupUi connects this slot and on_pb_close_clicked by name, so renaming them or the buttons
// breaks the link.
void MediaplayerDialog::on_pb_stoporplay_clicked() {
    switch (m_player->state()) {
    case MediaPlayer::State::Paused:
        m_player->play();
        break;
    case MediaPlayer::State::Playing:
        m_player->pause();
        break;
    case MediaPlayer::State::Stopped:
        m_player->setPosition(0);
        m_player->play();
        break;
    }
}

void MediaplayerDialog::on_pb_close_clicked() {
    // Paused rather than stopped, so that a mode 2 request for the same file can resume at this
    // place.
    m_player->pause();
    hide();
    emit requestClose();
}

void MediaplayerDialog::closeEvent(QCloseEvent* event) {
    m_player->pause();
    QDialog::closeEvent(event);
}

void MediaplayerDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Grabbed at (510, 305) with the window at (500, 300), the offset is (10, 5); moving the
        // cursor to (610, 355) puts the window at (600, 350).
        const QPoint offset = event->globalPos() - frameGeometry().topLeft();
        m_dragX = offset.x();
        m_dragY = offset.y();
    }
    event->accept();
}

void MediaplayerDialog::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - QPoint(m_dragX, m_dragY));
    event->accept();
}

void MediaplayerDialog::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    event->accept();
}
