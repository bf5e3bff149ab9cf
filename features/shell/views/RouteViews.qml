import QtQuick
import Lyrette.Core
import Lyrette.Shell
import Lyrette.Auth
import Lyrette.Library
import Lyrette.Mail

// The view of every page, by the name the routes give it (its first letter in lower case). Screens that are not built yet show
// an empty themed page here; each one is swapped in on its own line when it lands.
QtObject {
    property Component shellScreen: Component { ShellScreen {} }
    property Component authScreen: Component {
        AuthScreen {
            id: auth
            PageBackInterceptor { handler: () => !auth.backRequested() }
        }
    }
    property Component conversationScreen: Component { ConversationRouteView {} }
    property Component settingsDetailPage: Component { PendingScreen { objectName: "settingsDetailPage" } }
    property Component avatarCropPage: Component { PendingScreen { objectName: "avatarCropPage" } }

    // The root views of the three spaces (the library screen, the mail list, the profile root).
    property Component libraryView: Component { LibraryRootView { objectName: "libraryView" } }
    property Component mailListView: Component { MailSpaceRoot { objectName: "mailListView" } }
    property Component profileRootView: Component { PendingSpaceRoot { objectName: "profileRootView"; tab: 2; title: LocaleScope.texts.navProfile } }

    // The detail panes' placeholders.
    property Component mailDetailPlaceholder: Component {
        DetailPlaceholder {
            objectName: "mailDetailPlaceholder"
            illustration: 2
            title: LocaleScope.texts.mailDetailPlaceholderTitle
            description: LocaleScope.texts.mailDetailPlaceholderDescription
        }
    }
    property Component profileDetailPlaceholder: Component {
        DetailPlaceholder {
            objectName: "profileDetailPlaceholder"
            illustration: 4
            title: LocaleScope.texts.profileDetailPlaceholder
            description: LocaleScope.texts.profileDetailPlaceholderDescription
        }
    }
}
