/*
 * Turns a short key into a drawn icon. A lookup picks the drawing, its SVG shapes are spliced into
 * a shared frame in memory, and the result is rasterised at the physical pixel size of the target
 * screen. Buttons get the finished image wrapped in an icon, while the widget keeps just the key
 * and its enabled flag and renders again on each paint. Nothing rendered is cached here, so a
 * changed key or screen scale needs no invalidation.
 */
#include "shell/ui/ModuleIcon.h"

#include "shell/ui/AppResources.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tinctoria {

namespace {

// Gives back an empty array when the resource can't be opened, so callers get no error to check.
QByteArray resourceBytes(const QString& path)
{
    initAppResources();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The frame with the drawing's shapes inside it.
QByteArray composedSvg(const QString& drawing)
{
    QByteArray frame = resourceBytes(QStringLiteral(":/icons/modules/frame.svg"));
    QByteArray shapes = resourceBytes(QStringLiteral(":/icons/modules/%1.svg").arg(drawing));
    // The marker in the frame decides where the shapes land, and thus what they cover. With empty
    // shapes the marker is merely removed and the bare frame still renders.
    return frame.replace("<!--shapes-->", shapes);
}

// Grey by luminance, alpha kept, then half transparent.
void greyOut(QImage& image)
{
    // Works on the pixels in place and reads each one as a QRgb, which needs a 32-bit format
    // without premultiplied alpha, such as the ARGB32 that renderModuleIcon creates. Opaque pure
    // red becomes grey 54 (0.2126 × 255) with alpha 128.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgba(line[x]);
            const int grey = qRound(0.2126 * colour.red() + 0.7152 * colour.green() + 0.0722 * colour.blue());
            line[x] = qRgba(grey, grey, grey, qRound(colour.alpha() * 0.5));
        }
    }
}

} // namespace

QString moduleIconDrawing(const QString& key)
{
    // Built once, on the first call. Several keys may map to one drawing: "equipment" and
    // "settings" both give "cog".
    static const QHash<QString, QString> drawings{
        {QStringLiteral("home"), QStringLiteral("home")},
        {QStringLiteral("orders"), QStringLiteral("orders")},
        {QStringLiteral("clients"), QStringLiteral("clients")},
        {QStringLiteral("stock"), QStringLiteral("stock")},
        {QStringLiteral("equipment"), QStringLiteral("cog")},
        {QStringLiteral("settings"), QStringLiteral("cog")},
        {QStringLiteral("chart"), QStringLiteral("chart")},
        {QStringLiteral("help"), QStringLiteral("help")},
        {QStringLiteral("supplier"), QStringLiteral("supplier")},
        {QStringLiteral("factory"), QStringLiteral("factory")},
        {QStringLiteral("check"), QStringLiteral("check")},
        {QStringLiteral("paid"), QStringLiteral("check")},
        {QStringLiteral("idea"), QStringLiteral("idea")},
        {QStringLiteral("calendar"), QStringLiteral("calendar")},
        {QStringLiteral("ledger"), QStringLiteral("ledger")},
        {QStringLiteral("catalog"), QStringLiteral("catalog")},
        {QStringLiteral("recurring"), QStringLiteral("recurring")},
        {QStringLiteral("accountant"), QStringLiteral("accountant")},
        {QStringLiteral("wallet"), QStringLiteral("wallet")},
        {QStringLiteral("refund"), QStringLiteral("refund")},
        {QStringLiteral("printer"), QStringLiteral("printer")},
        {QStringLiteral("mail"), QStringLiteral("mail")},
        {QStringLiteral("cloud"), QStringLiteral("cloud")},
        {QStringLiteral("edit"), QStringLiteral("edit")},
        {QStringLiteral("search"), QStringLiteral("search")},
        {QStringLiteral("copy"), QStringLiteral("copy")},
        {QStringLiteral("pdf"), QStringLiteral("pdf")},
        {QStringLiteral("xml"), QStringLiteral("xml")},
        {QStringLiteral("new"), QStringLiteral("new")},
        {QStringLiteral("correction"), QStringLiteral("correction")},
        {QStringLiteral("advance"), QStringLiteral("advance")},
        {QStringLiteral("proforma"), QStringLiteral("proforma")},
        {QStringLiteral("purchase"), QStringLiteral("purchase")},
        {QStringLiteral("error"), QStringLiteral("error")},
        {QStringLiteral("delete"), QStringLiteral("error")},
        {QStringLiteral("partial"), QStringLiteral("partial")},
        {QStringLiteral("draft"), QStringLiteral("draft")},
    };
    // The value must name an SVG under the modules resource folder, since composedSvg builds the
    // path from it. "invoice" has no entry above and gets its picture through this fallback.
    return drawings.value(key, QStringLiteral("document"));
}

const QStringList& moduleIconKeys()
{
    // Kept by hand beside the table in moduleIconDrawing, so a new key has to be added in both
    // places to be drawn and listed.
    static const QStringList keys{
        QStringLiteral("home"),      QStringLiteral("orders"),     QStringLiteral("clients"),
        QStringLiteral("stock"),     QStringLiteral("equipment"),  QStringLiteral("settings"),
        QStringLiteral("chart"),     QStringLiteral("help"),       QStringLiteral("supplier"),
        QStringLiteral("factory"),   QStringLiteral("check"),      QStringLiteral("idea"),
        QStringLiteral("calendar"),  QStringLiteral("ledger"),     QStringLiteral("catalog"),
        QStringLiteral("recurring"), QStringLiteral("accountant"), QStringLiteral("wallet"),
        QStringLiteral("refund"),    QStringLiteral("printer"),    QStringLiteral("mail"),
        QStringLiteral("cloud"),     QStringLiteral("edit"),       QStringLiteral("search"),
        QStringLiteral("copy"),      QStringLiteral("pdf"),        QStringLiteral("xml"),
        QStringLiteral("new"),       QStringLiteral("correction"), QStringLiteral("advance"),
        QStringLiteral("proforma"),  QStringLiteral("purchase"),   QStringLiteral("paid"),
        QStringLiteral("error"),     QStringLiteral("delete"),     QStringLiteral("partial"),
        QStringLiteral("draft"),     QStringLiteral("invoice"),
    };
    return keys;
}

QIcon moduleButtonIcon(const QString& key, int size, const QWidget* widget)
{
    // The widget is dereferenced for its scale and must not be null. The pixmap is fixed at that
    // scale, so a later move to another screen doesn't redraw it.
    return QIcon(QPixmap::fromImage(renderModuleIcon(key, size, true, widget->devicePixelRatioF())));
}

QImage renderModuleIcon(const QString& key, int size, bool enabled, qreal devicePixelRatio)
{
    // Physical pixels: size 28 at a ratio of 1.25 gives 35. The lower bound of 1 keeps the image
    // valid for a zero or tiny size.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(composedSvg(moduleIconDrawing(key)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    // Painting has to be finished before greyOut changes the pixels directly.
    painter.end();
    if (!enabled)
        greyOut(image);
    // Set after painting on purpose: a painter on an image that already has a ratio works in
    // logical units, and the rectangle of side × side would then be scaled a second time and
    // overrun the image.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

ModuleIcon::ModuleIcon(const QString& key, int size, bool enabled, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_enabled(enabled)
{
    // The fixed size also carries the icon size: paintEvent reads it back through width().
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ModuleIcon::setKey(const QString& key)
{
    if (key == m_key)
        return;
    m_key = key;
    update();
}

void ModuleIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The image carries its pixel ratio, so drawing it at the origin fills exactly the widget's
    // logical square.
    painter.drawImage(QPoint(0, 0), renderModuleIcon(m_key, width(), m_enabled, devicePixelRatioF()));
}

} // namespace tinctoria
