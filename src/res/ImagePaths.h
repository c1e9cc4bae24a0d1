#pragma once

#include <QSize>
#include <QString>

/** @short Paths of Kestrix's own pictures inside the Qt resources.
 *
 * Every picture is an SVG drawing, so it stays crisp at any device pixel ratio: load it with
 * QIcon(path) (QIcon::pixmap(size, devicePixelRatio) also keeps a banner's aspect) or with
 * QSvgRenderer, at the nominal size below. Call initResources() once before the first
 * picture is loaded.
 */
namespace images {

/// Head images are numbered 1 to kHeadImageCount, level images 1 to kLevelImageCount.
inline constexpr int kHeadImageCount = 24;
inline constexpr int kLevelImageCount = 10;

inline constexpr QSize kHeadImageSize{32, 32};
inline constexpr QSize kLevelImageSize{64, 12};
inline constexpr QSize kToolbarImageSize{32, 32};
inline constexpr QSize kMenuImageSize{16, 16};
inline constexpr QSize kTreeIconSize{16, 16};
inline constexpr QSize kProgramIconSize{32, 32};
/// The banners at the default dialog font, for 211 by 32 and 250 by 37 dialog units.
inline constexpr QSize kLoginBannerSize{317, 52};
inline constexpr QSize kUpdateBannerSize{375, 60};

/// Registers the picture resources; the program and the tests call it once at start.
void initResources();

/// Empty for a number outside 1 to kHeadImageCount.
QString headImage(int n);
/// Empty for a number outside 1 to kLevelImageCount.
QString levelImage(int n);

QString loginBanner();
QString registerBanner();
QString updateBanner();
/// The program's icon: window icons, the notification icon and the about box.
QString programIcon();

// Command pictures, one drawing per command for the toolbar (kToolbarImageSize) and the
// menu (kMenuImageSize).
QString saveThreadImage();
QString saveChatImage();
QString printThreadImage();
QString exitImage();
QString askImage();
QString answerImage();
QString awardPointsImage();
QString getPointsImage();
QString searchThreadImage();
QString sendChatImage();
QString myQuestionsImage();
QString threadsJoinedImage();
QString threadsScoredImage();
QString userInfoImage();
QString netSettingImage();
QString freshImage();
QString emailImage();
QString homeImage();
QString helpImage();
QString downloadImage();

// Category tree icons (kTreeIconSize): a column, a selected column, and the groups.
QString columnImage();
QString columnSelectedImage();
QString operatingSystemsImage();
QString applicationSoftwareImage();
QString pcHardwareImage();
QString nonPcHardwareImage();
QString singleGameImage();
QString multipleGameImage();
QString languageDatabaseImage();
QString webGraphicDesignImage();
/// The icon of group 1 or 2 of forum 1 to 4; empty outside those ranges.
QString forumGroupImage(int forum, int group);

} // namespace images
