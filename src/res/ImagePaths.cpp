/*
 * Maps each named picture to a path in the Qt resource tree: numbered heads and levels, banners,
 * the program icon, command drawings under commands/ and category icons under tree/. Three local
 * helpers build the command, tree and numbered paths, so each path in a family follows one
 * pattern. forumGroupImage picks a tree getter from a fixed table. initResources() must run before
 * any of these paths is loaded, since it registers the compiled resource.
 */
#include "res/ImagePaths.h"

#include <array>

// Q_INIT_RESOURCE must be used outside any namespace; it also makes the linker keep the
// resource object of this static library.
static void registerKestrixImages() {
    Q_INIT_RESOURCE(kestrix_images);
}

namespace images {

namespace {

// The number is padded to two digits, so n = 7 with "heads/head" gives
// ":/images/heads/head07.svg". A number outside 1 to count gives a null string, which isEmpty()
// reports.
QString numbered(const char* folderAndStem, int n, int count) {
    if (n < 1 || n > count)
        return {};
    return QStringLiteral(":/images/%1%2.svg")
        .arg(QLatin1String(folderAndStem))
        .arg(n, 2, 10, QLatin1Char('0'));
}

QString command(const char* name) {
    return QStringLiteral(":/images/commands/%1.svg").arg(QLatin1String(name));
}

QString tree(const char* name) {
    return QStringLiteral(":/images/tree/%1.svg").arg(QLatin1String(name));
}

} // namespace

void initResources() {
    registerKestrixImages();
}

QString headImage(int n) {
    return numbered("heads/head", n, kHeadImageCount);
}

QString levelImage(int n) {
    return numbered("levels/level", n, kLevelImageCount);
}

QString loginBanner() {
    return QStringLiteral(":/images/banner-login.svg");
}

QString registerBanner() {
    return QStringLiteral(":/images/banner-register.svg");
}

QString updateBanner() {
    return QStringLiteral(":/images/banner-update.svg");
}

QString programIcon() {
    return QStringLiteral(":/images/kestrix.svg");
}

QString saveThreadImage() {
    return command("save-thread");
}
QString saveChatImage() {
    return command("save-chat");
}
QString printThreadImage() {
    return command("print-thread");
}
QString exitImage() {
    return command("exit");
}
QString askImage() {
    return command("ask");
}
QString answerImage() {
    return command("answer");
}
QString awardPointsImage() {
    return command("award-points");
}
QString getPointsImage() {
    return command("get-points");
}
QString searchThreadImage() {
    return command("search-thread");
}
QString sendChatImage() {
    return command("send-chat");
}
QString myQuestionsImage() {
    return command("my-questions");
}
QString threadsJoinedImage() {
    return command("threads-joined");
}
QString threadsScoredImage() {
    return command("threads-scored");
}
QString userInfoImage() {
    return command("user-info");
}
QString netSettingImage() {
    return command("net-setting");
}
QString freshImage() {
    return command("fresh");
}
QString emailImage() {
    return command("email");
}
QString homeImage() {
    return command("home");
}
QString helpImage() {
    return command("help");
}
QString downloadImage() {
    return command("download");
}

QString columnImage() {
    return tree("column");
}
QString columnSelectedImage() {
    return tree("column-selected");
}
QString operatingSystemsImage() {
    return tree("operating-systems");
}
QString applicationSoftwareImage() {
    return tree("application-software");
}
QString pcHardwareImage() {
    return tree("pc-hardware");
}
QString nonPcHardwareImage() {
    return tree("non-pc-hardware");
}
QString singleGameImage() {
    return tree("single-game");
}
QString multipleGameImage() {
    return tree("multiple-game");
}
QString languageDatabaseImage() {
    return tree("language-database");
}
QString webGraphicDesignImage() {
    return tree("web-graphic-design");
}

// forum picks the row and group the column of a 4 by 2 table of getters. For example, forum 3,
// group 2 calls kGroups[2][1], which is multipleGameImage.
QString forumGroupImage(int forum, int group) {
    using Drawing = QString (*)();
    static constexpr std::array<std::array<Drawing, 2>, 4> kGroups{{
        {operatingSystemsImage, applicationSoftwareImage},
        {pcHardwareImage, nonPcHardwareImage},
        {singleGameImage, multipleGameImage},
        {languageDatabaseImage, webGraphicDesignImage},
    }};
    // std::array's subscript does no bounds check, so the range test must come first; forum 0 or
    // group 3 gives an empty string.
    if (forum < 1 || forum > int(kGroups.size()) || group < 1 || group > 2)
        return {};
    return kGroups[forum - 1][group - 1]();
}

} // namespace images
