import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The body of each profile page by its view name; pages not built yet show an empty body.
QtObject {
    id: contents

    property Component aboutContent: Component { AboutContent {} }
    property Component appearanceContent: Component { AppearanceContent {} }
    property Component blockedContent: Component { BlockedContent {} }
    property Component editProfileContent: Component { EditProfileContent {} }
    property Component languageContent: Component { LanguageContent {} }
    property Component lastfmContent: Component { LastfmContent {} }
    property Component libraryArchiveContent: Component { LibraryArchiveContent {} }
    property Component notificationsContent: Component { NotificationsContent {} }
    property Component licensesContent: Component { LicensesContent {} }
    property Component licenseTextContent: Component { LicenseTextContent {} }
    property Component platformPickerContent: Component { PlatformPickerContent {} }
    property Component pending: Component { SettingsBody {} }

    function of(name) {
        const found = name ? contents[name.charAt(0).toLowerCase() + name.slice(1)] : null;
        return found ? found : contents.pending;
    }
}
