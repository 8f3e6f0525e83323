/*
 * Runs a repair from the engine call to finished character maps. startFix copies the service token
 * and hands doWork to a thread; doWork has the engine fill the work folder, sends the strips
 * through ocr in numeric order, joins their texts per font and gives each text to applyMap. Both
 * helpers delete the files they consume, so a strip or map is used once. m_token is written only
 * after the previous job was joined, so it does not change under a running job.
 */
#include "search/autofix/autofixfont.h"

#include "docora.h"
#include "foundation/files/notepaths.h"
#include "foundation/network/httprequest.h"
#include "foundation/process/processstate.h"
#include "foundation/process/workerguard.h"
#include "foundation/services/servicehosts.h"
#include "search/autofix/fragmentorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>
#include <QVector>
#include <algorithm>

Q_LOGGING_CATEGORY(lcAutoFix, "autofix")

namespace {
// An empty function means that the library's own entry is called. The function-local static exists
// from its first use, whatever the order of static initialisation.
AutoFixFont::GlyphEngine& glyphEngine() {
    static AutoFixFont::GlyphEngine engine;
    return engine;
}

int runEntry89(const QString& path, int flags, const QString& folder) {
    if (glyphEngine())
        return glyphEngine()(path, flags, folder);
    const std::u16string path16 = path.toStdU16String();
    const std::u16string folder16 = folder.toStdU16String();
    return docora_89(path16.c_str(), flags, folder16.c_str());
}

// A part that is missing or not a number counts as 0, so an odd file name still gets a place in
// the order.
int namePart(const QStringList& parts, int i) { return parts.value(i).toInt(); }

// The strips "*_*_*.jpg" of the folder, by their first number, then their second.
QFileInfoList stripsInOrder(const QString& folder) {
    QFileInfoList strips = QDir(folder).entryInfoList({QStringLiteral("*_*_*.jpg")},
                                                      QDir::Files | QDir::NoSymLinks);
    // Comparing numbers rather than names puts 3_2_2.jpg before 10_1_1.jpg, which a string order
    // would reverse. Strips of one font must stay in sequence, because their texts are
    // concatenated in this order.
    std::stable_sort(strips.begin(), strips.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QStringList pa = a.baseName().split(QLatin1Char('_'));
        const QStringList pb = b.baseName().split(QLatin1Char('_'));
        if (namePart(pa, 0) != namePart(pb, 0))
            return namePart(pa, 0) < namePart(pb, 0);
        return namePart(pa, 1) < namePart(pb, 1);
    });
    return strips;
}
} // namespace

void AutoFixFont::setGlyphEngine(GlyphEngine engine) { glyphEngine() = std::move(engine); }

AutoFixFont::AutoFixFont(QObject* parent) : QObject(parent) {}

AutoFixFont::~AutoFixFont() {
    // A joinable std::thread must not reach its own destructor, which would terminate the program.
    // When the object is destroyed on the job's own thread a join cannot work, so the thread is
    // detached.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();
}

void AutoFixFont::startFix(const QString& path, bool extra, bool enhanced) {
    if (m_thread.joinable())
        m_thread.join(); // from the job's own thread this fails as joining itself does
    // The GUI thread renews the token meanwhile: the job keeps the one it started with.
    m_token = g_strCloudAuth;
    // A job that throws ends as a failed one: its asker hears of it either way.
    m_thread = std::thread([this, path, extra, enhanced] {
        if (!workerguard::run("font repair", [&] { doWork(path, extra, true, enhanced); }))
            emit jobDone(false, 0);
    });
}

void AutoFixFont::doWork(const QString& path, bool extra, bool recognise, bool enhanced) {
    const QString folder = getToUnicodeDir(path);
    // With extra and recognise the value is 1 + 2 + 8 = 11, and enhanced makes it 27; without
    // recognise, 4 takes the place of 8.
    const int flags = 1 | (extra ? 2 : 0) | (recognise ? 8 : 4) | (enhanced ? 16 : 0);
    const int result = runEntry89(path, flags, folder);
    qCDebug(lcAutoFix) << "entry 89 gave" << result << "with flags" << flags;
    int written = 0;
    if (result == 2 && recognise) {
        QMap<QString, QString> texts;
        QMap<QString, bool> complete;
        for (const QFileInfo& strip : stripsInOrder(folder)) {
            if (!strip.isFile())
                continue;
            bool ok = false;
            QString text = ocr(strip.absoluteFilePath(), &ok);
            text.remove(QRegularExpression(QStringLiteral("\\s+")));
            const QStringList parts = strip.baseName().split(QLatin1Char('_'));
            if (parts.size() != 3)
                continue; // recognised and deleted, but belongs to no map
            const int n = parts[2].toInt();
            // The number in the strip's name fixes how many characters it contributes: with 4,
            // "abc" becomes "abc ", with 2, "xyz" becomes "xy". A short or long reading therefore
            // does not shift the characters of the strips that follow against the map's codes.
            text = text.leftJustified(n, QLatin1Char(' '), true);
            // Both 3_1_4.jpg and 3_2_2.jpg lead to the key 3.jpg in the same folder, so their
            // texts meet in one entry.
            const QString key = strip.absolutePath() + QDir::separator() + parts[0] +
                                QStringLiteral(".jpg");
            texts[key] += text;
            // The first strip starts from true; one failed strip turns the whole font to false,
            // and later successes do not bring it back.
            complete[key] = complete.value(key, true) && ok;
        }
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            written += applyMap(it.key(), it.value(), complete.value(it.key())) ? 1 : 0;
        // Whatever the job left besides the maps goes: only ".tounicode" files stay.
        for (const QFileInfo& rest : QDir(folder).entryInfoList(
                 {QStringLiteral("*.map"), QStringLiteral("*.jpg")}, QDir::Files))
            QFile::remove(rest.absoluteFilePath());
    }
    // A run in which the engine gave 2 but no map was written is reported as a failure with code
    // 2.
    emit jobDone(result == 2 && written > 0, result);
}

QString AutoFixFont::ocr(const QString& imagePath, bool* ok) {
    bool recognised = false;
    QString result;
    QFile file(imagePath);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray body = file.readAll();
        file.close();
        bool sent = false;
        const QByteArray reply = sendPostRequest(
            serviceUrl(QString::fromLatin1(ServiceHost::AppService),
                       QStringLiteral("/vozod/ocr/smyocrjson")),
            body, QStringLiteral("application/octet-stream"), &sent);
        // A reply that is not JSON or lacks either level yields an undefined value here rather
        // than an error, and the isArray test then rejects it.
        const QJsonValue mirelo =
            QJsonDocument::fromJson(reply).object().value(QStringLiteral("json")).toObject().value(
                QStringLiteral("Mirelo"));
        if (sent && mirelo.isArray()) {
            QVector<OcrFragment> fragments;
            for (const QJsonValue& element : mirelo.toArray())
                if (element.isObject())
                    fragments.append({element[QStringLiteral("content")].toString(),
                                      element[QStringLiteral("position")].toString()});
            sortFragments(fragments);
            for (const OcrFragment& f : fragments) {
                qCDebug(lcAutoFix).noquote()
                    << "std::pair(" << f.content << "," << f.position << ")";
                result += f.content;
            }
            // An empty list counts as unrecognised, while a fragment with empty content still
            // counts as recognised.
            recognised = !fragments.isEmpty();
        }
    }
    QFile::remove(imagePath);
    if (ok)
        *ok = recognised;
    return result;
}

QByteArray AutoFixFont::sendPostRequest(const QString& url, const QByteArray& body,
                                        const QString& contentType, bool* ok) {
    // Made on this thread: the client serves only the thread that made it.
    HttpRequest request;
    request.addHeader(QStringLiteral("Content-Type"), contentType);
    request.addHeader(QStringLiteral("Accept"), QStringLiteral("text/plain"));
    request.addHeader(QStringLiteral("Accept-Charset"), QStringLiteral("UTF-8"));
    request.addHeader(QStringLiteral("CloudAuth"), m_token);
    request.setBody(body);
    QByteArray reply;
    bool success = false;
    // The handlers write to this function's locals by reference, and both are read right after
    // requestToServer, so the answer has to be handled before that call returns.
    connect(&request, &HttpRequest::on_response, &request,
            [&](RequestPersonInfo, QByteArray bytes) {
                reply = bytes;
                success = true;
                qCDebug(lcAutoFix) << "request protobufHttp NoError";
            });
    connect(&request, &HttpRequest::on_response_error, &request,
            [&](RequestPersonInfo, QJsonObject error) {
                reply = error.value(QStringLiteral("RESULT")).toString().toUtf8();
                qCWarning(lcAutoFix) << "request protobufHttp handle errors here";
                qCWarning(lcAutoFix).noquote()
                    << QStringLiteral("request protobufHttp found error ....code: %1 %2.\n")
                           .arg(0)
                           .arg(error.value(QStringLiteral("ERRORNO")).toInt())
                    << error.value(QStringLiteral("ERRORMSG")).toString();
            });
    if (!url.isEmpty())
        request.requestToServer(RequestPersonInfo(), url, HttpRequest::Post, m_timeoutMs, true);
    if (ok)
        *ok = success;
    return reply;
}

bool AutoFixFont::applyMap(const QString& key, const QString& text, bool recognised) {
    QString mapPath = key;
    mapPath.replace(QStringLiteral(".jpg"), QStringLiteral(".map"));
    QString outPath = key;
    outPath.replace(QStringLiteral(".jpg"), QStringLiteral(".tounicode"));
    bool written = false;
    QFile map(mapPath);
    if (recognised && map.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&map);
        in.setCodec("UTF-8");
        // The first ten characters of the first line are skipped: "012345678942" gives 42.
        const int leading = in.readLine().mid(10).toInt();
        std::vector<int> codes;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Codes are hexadecimal, one to a line: "00e9" becomes 233.
            if (!line.isEmpty())
                codes.push_back(line.toInt(nullptr, 16));
        }
        map.close();
        const std::u16string text16 = text.toStdU16String();
        const std::u16string out16 = outPath.toStdU16String();
        // Codes and characters pair up by position, and only a result of 1 counts as written.
        written = docora_362(leading, codes.data(), int(codes.size()), text16.c_str(),
                             int(text16.size()), out16.c_str()) == 1;
    } else if (!recognised) {
        qCWarning(lcAutoFix).noquote() << "not written, a strip was not recognised:" << outPath;
    }
    QFile::remove(key);
    QFile::remove(mapPath);
    return written;
}
