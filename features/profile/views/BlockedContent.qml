import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The blocked-people page: its own scope around the list, so the list lives with the page.
BlockedScope {
    id: scope

    objectName: "blockedContent"
    anchors.fill: parent

    // The loading, error and empty states fill the room below the heading.
    SettingsBody {
        id: page

        readonly property var blocked: scope.state

        visible: page.blocked.view !== "list"

        Item {
            height: Math.max(state.implicitHeight, page.height - 120)

            Loader {
                id: state
                anchors.centerIn: parent
                width: parent.width
                sourceComponent: page.blocked.view === "failed" ? failed : page.blocked.view === "empty" ? empty : page.blocked.view === "loading" ? loading : null
            }
        }
    }

    // The people, one group of rows built only where they are seen.
    ListView {
        id: list

        readonly property real sideInset: SettingsMetrics.sideInset(list.width)

        objectName: "blockedList"
        anchors.fill: parent
        visible: page.blocked.view === "list"
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: scope.rows
        header: SettingsPageHeading {
            width: list.width
            inset: list.sideInset
        }
        footer: Item {
            width: list.width
            height: 56  // the group's own 24 and the scroll scaffold's bottom air
        }

        delegate: Item {
            id: row

            required property int index
            required property var model
            readonly property bool first: row.index === 0
            readonly property bool last: row.index === list.count - 1

            x: list.sideInset
            width: list.width - 2 * list.sideInset
            height: tile.implicitHeight

            // The group's rounded box, cut so that only its first and last rows round off.
            Item {
                anchors.fill: parent
                clip: true
                Rectangle {
                    y: row.first ? 0 : -16
                    width: parent.width
                    height: row.height + (row.first ? 0 : 16) + (row.last ? 0 : 16)
                    radius: 16
                    color: AppThemeContext.colors.surfaceContainer
                }
            }

            SettingsTile {
                id: tile
                objectName: "blocked-" + row.model.id
                width: parent.width
                title: row.model.title
                subtitle: row.model.subtitle
                // Keyboard focus brings the row into view, so the next one is built.
                onActiveFocusChanged: if (activeFocus)
                    list.positionViewAtIndex(row.index, ListView.Contain)
                leading: Component {
                    UserAvatar {
                        name: row.model.name
                        image: row.model.avatarUrl
                        size: UserAvatarSize.Inline
                    }
                }
                trailing: Component {
                    KitButton {
                        objectName: "unblock-" + row.model.id
                        variant: "outline"
                        accessibleName: LocaleScope.texts.profileUnblockAction + ", " + row.model.title
                        action: row.model.unblocking ? null : () => scope.unblockFrom(list, row.model.id)
                        onActiveFocusChanged: if (activeFocus)
                            list.positionViewAtIndex(row.index, ListView.Contain)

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
