/*
 * Renders SVG resources into images and icons of given pixel sizes; a null image marks a failure,
 * and renderIcon skips such sizes.
 */
#include "app/frame/SvgImages.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QImage renderImage(const QString& path, QSize size) {
    if (path.isEmpty())
        return QImage();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Draws the picture stretched over the whole image, whatever its own aspect ratio.
    renderer.render(&painter);
    painter.end();
    return image;
}

QIcon renderIcon(const QString& path, std::initializer_list<QSize> sizes) {
    QIcon icon;
    for (QSize size : sizes) {
        const QImage image = renderImage(path, size);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
