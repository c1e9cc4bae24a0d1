#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

/// Renders a picture of the resources at a fixed size; a null image when it cannot be read.
QImage renderImage(const QString& path, QSize size);

/// An icon with the picture rendered at each of the sizes.
QIcon renderIcon(const QString& path, std::initializer_list<QSize> sizes);
