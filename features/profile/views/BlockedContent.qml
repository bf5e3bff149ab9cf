import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The blocked-people page: its own scope around the list, so the list lives with the page.
BlockedScope {
    id: scope

    objectName: "blockedContent"
    anchors.fill: parent

    readonly property var blocked: scope.state

    // The loading, error and empty states fill the room below the heading; made only while one
    // shows.
    Loader {
        anchors.fill: parent
        active: scope.blocked.view !== "list"
        sourceComponent: Component {
            SettingsBody {
                id: page

                Item {
                    height: Math.max(state.implicitHeight, page.height - 120)

                    Loader {
                        id: state
                        anchors.centerIn: parent
                        width: parent.width
                        sourceComponent: scope.blocked.view === "failed" ? failed : scope.blocked.view === "empty" ? empty : scope.blocked.view === "loading" ? loading : null
                    }
                }
            }
        }
    }

    // The people, one group of rows built only where they are seen.
    ListView {
        id: list

        readonly property real sideInset: SettingsMetrics.sideInset(list.width)

        objectName: "blockedList"
        anchors.fill: parent
        visible: scope.blocked.view === "list"
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: scope.rows
        // Tab follows the rows as they show, whichever were made first.
        ReadingOrder {
            container: list.contentItem
        }
        header: SettingsPageHeading {
            width: list.width
            inset: list.sideInset
        }
        footer: Item {
            width: list.width
            height: 56  // the group's own 24 and the scroll scaffold's bottom air
        }

        // One painted row a person: the group's ground, the avatar, the texts and the Unblock
        // button.
        delegate: SettingsTile {
            id: tile

            required property int index
            required property var model

            objectName: "blocked-" + tile.model.id
            x: list.sideInset
            width: list.width - 2 * list.sideInset
            groundEnds: (tile.index === 0 ? 1 : 0) | (tile.index === list.count - 1 ? 2 : 0)
            title: tile.model.title
            subtitle: tile.model.subtitle
            avatarName: tile.model.name
            avatarUrl: tile.model.avatarUrl
            avatarSize: UserAvatarSize.Inline
            // Keyboard focus in the row (on its button) brings it into view, so the next one is
            // built.
            onActiveFocusChanged: if (activeFocus)
                list.positionViewAtIndex(tile.index, ListView.Contain)
            trailing: Component {
                TextButton {
                    objectName: "unblock-" + tile.model.id
                    label: LocaleScope.texts.profileUnblockAction
                    accessibleName: LocaleScope.texts.profileUnblockAction + ", " + tile.model.title
                    action: tile.model.unblocking ? null : () => scope.unblockFrom(list, tile.model.id)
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
