/*
 * Converts a view state to a JSON object and back, with the key names as the link between the two
 * directions. Reading is tolerant: the integer fields pass through wholeNumber, x and y keep their
 * fractions, and unusable values turn into 0.
 */
#include "pageview/navigation/hisview.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <climits>
#include <cmath>

namespace {

// A JSON number that is a whole number in int range; 0 otherwise.
int wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. 3.0 passes as 3, while 2.5 gives 0.
    if (std::floor(d) != d || d < INT_MIN || d > INT_MAX)
        return 0;
    return int(d);
}

} // namespace

HISView::HISView(int page, int scale, int rotate, int pageRotate, int scaleMode, int layoutMode,
                 const QPointF& xy)
    : page(page), scale(scale), rotate(rotate), page_rotate(pageRotate), scale_mode(scaleMode),
      layout_mode(layoutMode), x(xy.x()), y(xy.y())
{
}

HISView::HISView(const QString& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // Clears the member defaults of 2 and 1 before the early return, so unreadable text leaves no
    // mode behind.
    scale_mode = 0;
    layout_mode = 0;
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    page = wholeNumber(o.value("page"));
    scale = wholeNumber(o.value("scale"));
    rotate = wholeNumber(o.value("rotate"));
    page_rotate = wholeNumber(o.value("page_rotate"));
    scale_mode = wholeNumber(o.value("scale_mode"));
    layout_mode = wholeNumber(o.value("layout_mode"));
    x = o.value("x").toDouble(0);
    y = o.value("y").toDouble(0);
}

QJsonObject HISView::toJsonObject() const
{
    QJsonObject o;
    o.insert("page", page);
    o.insert("scale", scale);
    o.insert("rotate", rotate);
    o.insert("page_rotate", page_rotate);
    o.insert("scale_mode", scale_mode);
    o.insert("layout_mode", layout_mode);
    o.insert("x", x);
    o.insert("y", y);
    return o;
}

QString HISView::toJsonString() const
{
    return QString::fromUtf8(QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented));
}
