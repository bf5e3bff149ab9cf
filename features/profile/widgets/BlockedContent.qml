import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The blocked-people page: its own scope around the list, so the list lives with the page.
BlockedScope {
    id: scope

    objectName: "blockedContent"
    anchors.fill: parent

    SettingsBody {
        id: page

        readonly property var blocked: scope.state

        // The error, loading and empty states fill the room below the heading.
        Item {
            visible: page.blocked.view !== "list"
            height: Math.max(state.implicitHeight, page.height - 120)

            Loader {
                id: state
                anchors.centerIn: parent
                width: parent.width
                sourceComponent: page.blocked.view === "failed" ? failed : page.blocked.view === "empty" ? empty : page.blocked.view === "loading" ? loading : null
            }
        }

        SettingsGroup {
            visible: page.blocked.view === "list"
            Repeater {
                model: page.blocked.rows
                delegate: SettingsTile {
                    required property var modelData
                    objectName: "blocked-" + modelData.id
                    title: modelData.title
                    subtitle: modelData.subtitle
                    leading: Component {
                        UserAvatar {
                            name: modelData.name
                            image: modelData.avatarUrl
                            size: UserAvatarSize.Inline
                        }
                    }
                    trailing: Component {
                        KitButton {
                            objectName: "unblock-" + modelData.id
                            variant: "outline"
                            accessibleName: LocaleScope.texts.profileUnblockAction + ", " + modelData.title
                            action: modelData.unblocking ? null : () => scope.unblockFrom(page, modelData.id)

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: LocaleScope.texts.profileUnblockAction
                                textFormat: Text.PlainText
                                color: AppThemeContext.colors.onSurface
                                font: AppThemeContext.textTheme.labelLarge.font
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: loading
        Item {
            implicitHeight: 96
            LoadingState {
                anchors.centerIn: parent
            }
        }
    }
    Component {
        id: failed
        ErrorState {
            objectName: "blockedFailed"
            message: LocaleScope.texts.profileBlockedLoadFailed
            retry: () => scope.startRetry()
        }
    }
    Component {
        id: empty
        EmptyState {
            objectName: "blockedEmpty"
            icon: "block"
            title: LocaleScope.texts.profileBlockedEmptyTitle
            body: LocaleScope.texts.profileBlockedEmptyDescription
        }
    }
}
