#pragma once

#include "app/CredentialStore.h"
#include "session/AccountService.h"

#include <QString>

#include <array>
#include <optional>

/// Icon resources of the head images, in the order the registration dialog offers them.
inline constexpr std::array<int, 24> kHeadImageIds = {160, 161, 162, 163, 164, 165, 166, 167,
                                                      168, 169, 170, 171, 172, 173, 174, 175,
                                                      176, 177, 178, 179, 247, 248, 249, 250};
/// The head image a new form starts with.
inline constexpr int kInitialHeadImageId = 160;

/// What the registration dialog reads from its controls.
struct RegistrationForm {
    QString userName;
    QString password;
    QString confirmation;
    QString nickName;
    QString email;
    QString trueName;
    QString phone;
    QString address;
    QString recommender;
    bool male = true;
    int headImageId = kInitialHeadImageId;
};

/// Why a form was refused: the message, its caption and the field that must change.
struct FieldRefusal {
    QString message;
    QString caption;
    int field = 0;          ///< control id; 0 names no field
    bool selectAll = false; ///< select the field's whole text before focusing it
};

/// How a registration ends after the account call.
struct RegistrationEnd {
    enum class Result { StayOpen, Accepted, Rejected };
    Result result = Result::StayOpen;
    QString message; ///< empty: nothing is shown
    bool okEnabled = false;
};

/// True when a character's code is above 128 (what "English letters only!" refuses).
bool hasCharacterAbove128(const QString& text);

/// True when the text holds a match of ".+@.+\.[a-z]+" anywhere, case-sensitively.
bool matchesEmailRule(const QString& text);

/// The value sent as face: the 1-based position of the head image, "1" when unknown.
QString faceOf(int headImageId);

/** @short The registration's checks in their order, each server question on a fresh object.
 *
 * Returns the first refusal, or nothing when the form may be sent.
 */
std::optional<FieldRefusal> checkRegistration(const RegistrationForm& form,
                                              const AccountServiceFactory& services);

/// The record CreateNewUser receives for the form (empty optional fields as empty texts).
NewUserRecord newUserRecord(const RegistrationForm& form, const QString& machineId);

/// The end of a registration whose account call failed (nullopt) or answered.
/// @param save stores the login; called only when the account was created.
RegistrationEnd finishRegistration(std::optional<bool> created,
                                   const std::function<SaveOutcome()>& save);
