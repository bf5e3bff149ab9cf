import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The body of each profile page by its view name.
QtObject {
    id: contents

    property Component aboutContent: Component {
        AboutContent {
        }
    }
    property Component appearanceContent: Component {
        AppearanceContent {
        }
    }
    property Component blockedContent: Component {
        BlockedContent {
        }
    }
    property Component editProfileContent: Component {
        EditProfileContent {
        }
    }
    property Component languageContent: Component {
        LanguageContent {
        }
    }
    property Component lastfmContent: Component {
        LastfmContent {
        }
    }
    property Component libraryArchiveContent: Component {
        LibraryArchiveContent {
        }
    }
    property Component notificationsContent: Component {
        NotificationsContent {
        }
    }
    property Component licensesContent: Component {
        LicensesContent {
        }
    }
    property Component licenseTextContent: Component {
        LicenseTextContent {
        }
    }
    property Component platformPickerContent: Component {
        PlatformPickerContent {
        }
    }

    function of(name) {
        return name ? contents[name.charAt(0).toLowerCase() + name.slice(1)] ?? null : null;
    }
}
