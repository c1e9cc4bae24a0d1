#pragma once

#include "controls/COutBarCtrl.h"

#include <QPixmap>

class QLabel;
class QWidget;

/** @short How the chat panel and the information dialogs show a person: head and level
 *  pictures, and values that come from the server. */
namespace person_display {

/// The 32 by 32 head image of a number 1 to 24; a null pixmap for any other number.
QPixmap head(int number);
/// The 64 by 12 level image of a level 1 to 10; a null pixmap for any other level.
QPixmap level(int number);
/// All head images and all level images as the sidebar's image lists, index = number - 1.
OutBarImageList headList();
OutBarImageList levelList();

/// A label for a value from the server: plain text, never markup.
QLabel* valueLabel(int id, const char* caption, QWidget* parent);
/// Shows a value; the accessible name tells the caption and the value.
void showValue(QLabel* label, const char* caption, const QString& value);
/// Shows a picture (nothing for a null one); the accessible name tells the caption and, when
/// there is a picture, its number.
void showPicture(QLabel* label, const char* caption, const QPixmap& picture, int number);

} // namespace person_display
