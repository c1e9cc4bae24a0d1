#pragma once

#include <QObject>

/** @short The document of the main window. It holds no data: the panels do the work. */
class CKestrixDoc : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
