/*
 * Turns image numbers into pixmaps and sidebar image lists, and creates and fills labels for
 * server values. Text is shown as plain text, and each label's accessible name carries its caption
 * plus the shown value or picture number. Each label created here is owned by the parent passed
 * in.
 */
#include "chat/PersonDisplay.h"

#include "controls/AccessibleCaption.h"
#include "res/ImagePaths.h"

#include <QIcon>
#include <QLabel>

namespace person_display {

namespace {

QPixmap picture(const QString& path, QSize size) {
    // An empty path gives a null pixmap without loading an icon, so callers can test isNull.
    return path.isEmpty() ? QPixmap() : QIcon(path).pixmap(size);
}

OutBarImageList list(QString (*path)(int), int count, QSize size) {
    OutBarImageList images;
    images.size = size;
    // Numbers start at 1, so index n - 1 holds image n: a count of 3 gives images 1, 2 and 3 at
    // indexes 0, 1 and 2.
    for (int n = 1; n <= count; ++n)
        images.images << QIcon(path(n));
    return images;
}

} // namespace

QPixmap head(int number) {
    return picture(images::headImage(number), images::kHeadImageSize);
}

QPixmap level(int number) {
    return picture(images::levelImage(number), images::kLevelImageSize);
}

OutBarImageList headList() {
    return list(&images::headImage, images::kHeadImageCount, images::kHeadImageSize);
}

OutBarImageList levelList() {
    return list(&images::levelImage, images::kLevelImageCount, images::kLevelImageSize);
}

QLabel* valueLabel(int id, const char* caption, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    // Plain text makes markup inside a server value show literally instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(accessibleNameOf(caption));
    return label;
}

void showValue(QLabel* label, const char* caption, const QString& value) {
    label->setText(value);
    label->setAccessibleName(accessibleNameOf(caption) + QLatin1Char(' ') + value);
}

void showPicture(QLabel* label, const char* caption, const QPixmap& picture, int number) {
    // A null picture clears the label and leaves the number out of the accessible name.
    if (picture.isNull()) {
        label->clear();
        label->setAccessibleName(accessibleNameOf(caption));
        return;
    }
    label->setPixmap(picture);
    label->setAccessibleName(accessibleNameOf(caption) + QLatin1Char(' ') +
                             QString::number(number));
}

} // namespace person_display
