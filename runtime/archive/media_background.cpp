// Where each kind keeps its background in a saver's settings and strings.
#include "runtime/archive/media_background.h"

namespace glowmere {
namespace {

using Field = int32_t SaverSettings::*;

// Each kind's fields as pointers to members of SaverSettings, so that one read routine and one
// write routine serve Picture, Movie and Flash alike.
struct StoredLayout {
    Field startColor, randomStartColor, endColor, randomEndColor, randomAngle, angle, gradient;
    // Null and -1 for a kind without an image.
    Field useImage;
    // An index into the saver's strings, not a settings field; it is used only when useImage is
    // not null.
    int imagePath;
};

constexpr StoredLayout kPictureLayout = {
    &SaverSettings::PictureBgStartColor,
    &SaverSettings::PictureBgRandomStartColor,
    &SaverSettings::PictureBgEndColor,
    &SaverSettings::PictureBgRandomEndColor,
    &SaverSettings::PictureBgRandomAngle,
    &SaverSettings::PictureBgAngle,
    &SaverSettings::PictureBgGradient,
    &SaverSettings::PictureBgUseImage,
    PictureBgImagePath,
};
constexpr StoredLayout kMovieLayout = {
    &SaverSettings::MovieBgStartColor,
    &SaverSettings::MovieBgRandomStartColor,
    &SaverSettings::MovieBgEndColor,
    &SaverSettings::MovieBgRandomEndColor,
    &SaverSettings::MovieBgRandomAngle,
    &SaverSettings::MovieBgAngle,
    &SaverSettings::MovieBgGradient,
    &SaverSettings::MovieBgUseImage,
    MovieBgImagePath,
};
// Flash has a null useImage and -1 for imagePath. Both routines test useImage first, so the
// strings are never indexed with -1.
constexpr StoredLayout kFlashLayout = {
    &SaverSettings::FlashBgStartColor,
    &SaverSettings::FlashBgRandomStartColor,
    &SaverSettings::FlashBgEndColor,
    &SaverSettings::FlashBgRandomEndColor,
    &SaverSettings::FlashBgRandomAngle,
    &SaverSettings::FlashBgAngle,
    &SaverSettings::FlashBgGradient,
    nullptr,
    -1,
};

// Null for Music and Other. StoredBackground then returns the MediaBackground defaults and
// StoreBackground writes nothing.
const StoredLayout* LayoutOf(MediaKind kind) {
    switch (kind) {
        case MediaKind::Picture:
            return &kPictureLayout;
        case MediaKind::Movie:
            return &kMovieLayout;
        case MediaKind::Flash:
            return &kFlashLayout;
        case MediaKind::Music:
        case MediaKind::Other:
            break;
    }
    return nullptr;
}

}  // namespace

MediaBackground StoredBackground(MediaKind kind, const SaverSettings& settings,
                                 const SaverStrings& strings) {
    MediaBackground background;
    const StoredLayout* layout = LayoutOf(kind);
    if (layout == nullptr)
        return background;
    // Settings keep colours as int32_t and the background keeps them as COLORREF. The casts either
    // way keep the number: 0xAAAAAA read in is 0xAAAAAA written back.
    background.StartColor = static_cast<COLORREF>(settings.*layout->startColor);
    background.RandomStartColor = settings.*layout->randomStartColor;
    background.EndColor = static_cast<COLORREF>(settings.*layout->endColor);
    background.RandomEndColor = settings.*layout->randomEndColor;
    background.RandomAngle = settings.*layout->randomAngle;
    background.Angle = settings.*layout->angle;
    background.Gradient = settings.*layout->gradient;
    // For Flash this is skipped, so UseImage stays 0 and ImagePath stays empty, as in a default
    // MediaBackground.
    if (layout->useImage != nullptr) {
        background.UseImage = settings.*layout->useImage;
        background.ImagePath = strings[layout->imagePath];
    }
    return background;
}

void StoreBackground(MediaKind kind, const MediaBackground& background, SaverSettings& settings,
                     SaverStrings& strings) {
    const StoredLayout* layout = LayoutOf(kind);
    if (layout == nullptr)
        return;
    settings.*layout->startColor = static_cast<int32_t>(background.StartColor);
    settings.*layout->randomStartColor = background.RandomStartColor;
    settings.*layout->endColor = static_cast<int32_t>(background.EndColor);
    settings.*layout->randomEndColor = background.RandomEndColor;
    settings.*layout->randomAngle = background.RandomAngle;
    settings.*layout->angle = background.Angle;
    settings.*layout->gradient = background.Gradient;
    // The same guard as in StoredBackground. A Flash background's UseImage and ImagePath are
    // dropped rather than stored.
    if (layout->useImage != nullptr) {
        settings.*layout->useImage = background.UseImage;
        strings[layout->imagePath] = background.ImagePath;
    }
}

}  // namespace glowmere
