#pragma once

#include <QString>

/** @short The logged-in user as the main frame read him from the user document. */
struct LoginIdentity {
    int userId = 0;
    QString userName;
    QString password;
    QString nickName;
    int credit = 0;
    int points = 0;
    int level = 0; ///< 1 to 10 for a valid document
    int role = 0;  ///< role number; administrators are below 4
};
