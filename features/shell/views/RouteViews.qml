import QtQuick
import Lyrette.Core
import Lyrette.Shell
import Lyrette.Auth
import Lyrette.Profile
import Lyrette.Library
import Lyrette.Mail

// The view of every page, by the name the routes give it (its first letter in lower case).
QtObject {
    property Component shellScreen: Component {
        ShellScreen {
        }
    }
    property Component authScreen: Component {
        AuthScreen {
            id: auth
            PageBackInterceptor {
                handler: () => !auth.backRequested()
            }
        }
    }
    property Component conversationScreen: Component {
        ConversationRouteView {
        }
    }
    property Component settingsDetailPage: Component {
        SettingsDetailPage {
            id: settings
            property string titleKey
            property bool alwaysShowBack: false
            hasBack: settings.alwaysShowBack
            title: settings.titleKey !== "" ? LocaleScope.texts[settings.titleKey] : settings.license ? settings.license.name : ""
            navigator: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.profile : null
            openShortcuts: () => ShortcutsSheet.open(settings)
            // Pops the nearest navigator.
            backAction: () => {
                for (let item = settings.parent; item; item = item.parent) {
                    if (item instanceof AppNavigator) {
                        item.popPage();
                        return;
                    }
                }
            }
        }
    }
    property Component avatarCropPage: Component {
        AvatarCropPage {
            id: cropPage
            // Pops the root navigator, which holds the page.
            backAction: () => {
                for (let item = cropPage.parent; item; item = item.parent) {
                    if (item instanceof AppNavigator) {
                        item.popPage();
                        return;
                    }
                }
            }
        }
    }

    // The root views of the three spaces (the library screen, the mail list, the profile root).
    property Component libraryView: Component {
        LibraryRootView {
            objectName: "libraryView"
        }
    }
    property Component mailListView: Component {
        MailSpaceRoot {
            objectName: "mailListView"
        }
    }
    property Component profileRootView: Component {
        VisitBoundary {
            objectName: "profileRootView"
            tab: 2
            ProfileRoot {
                id: profileRoot
                anchors.fill: parent
                navigator: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.profile : null
            }
            SpaceRoot {
                navigator: profileRoot.navigator
                onRootReselected: profileRoot.scrollToTop()
            }
        }
    }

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
